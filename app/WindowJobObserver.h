#pragma once

#include "engine/JobObserver.h"

#include <chrono>
#include <string>

namespace zarvok {

class Gauge;
class MainWindow;

// A job's reports turned into the window's behaviour: its progress on the gauge
// of the page that started it, its questions and messages in the window's boxes,
// each piece started in the target field and on the merge list, and after each
// full piece the merge page in front with the source as the merge output. Events
// are processed at most once per the window's event interval.
class WindowJobObserver : public JobObserver {
public:
    WindowJobObserver(MainWindow& window, Gauge& gauge, std::string source = {})
        : window_(window), gauge_(gauge), source_(std::move(source)) {}

    void Progress(std::int64_t doneKb, std::int64_t totalKb) override;
    bool Ask(const Question& question) override;
    void Message(const std::string& text, MessageKind kind) override;
    void PieceStarted(const std::string& piece) override;
    void PieceCompleted(const std::string& piece) override;
    void ProcessEvents() override;
    std::chrono::milliseconds EventInterval() const override;
    bool CancelRequested() const override;

private:
    using Clock = std::chrono::steady_clock;

    MainWindow& window_;
    Gauge& gauge_;
    const std::string source_;
    // When events were last processed, to keep them at most one an interval.
    bool processed_ = false;
    Clock::time_point last_;
};

} // namespace zarvok
