#pragma once

#include "cli/ProgressBar.h"
#include "platform/Gauge.h"

namespace zarvok::cli {

// A gauge that holds its values like the window's and shows them on the progress bar.
class TerminalGauge : public Gauge {
public:
    explicit TerminalGauge(ProgressBar& bar) : bar_(bar) {}

    void SetProgress(std::int64_t progress) override;
    std::int64_t Progress() const override { return progress_; }
    void SetMaxValue(std::int64_t maxValue) override;
    std::int64_t MaxValue() const override { return maxValue_; }

private:
    ProgressBar& bar_;
    std::int64_t progress_ = 0;
    std::int64_t maxValue_ = 100;
};

} // namespace zarvok::cli
