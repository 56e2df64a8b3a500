#include "cli/TerminalGauge.h"

#include "platform/Errors.h"

#include <algorithm>

namespace zarvok::cli {

void TerminalGauge::SetProgress(std::int64_t progress) {
    progress_ = std::clamp<std::int64_t>(progress, 0, maxValue_);
    bar_.Update(progress_, maxValue_);
}

void TerminalGauge::SetMaxValue(std::int64_t maxValue) {
    // The window's gauge refuses a maximum below its minimum with this text.
    if (maxValue < 0)
        throw RangeError("Value must be between 1 and 2147483647");
    maxValue_ = maxValue;
    SetProgress(progress_);
}

} // namespace zarvok::cli
