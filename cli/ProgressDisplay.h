#pragma once

#include "cli/JobProgress.h"
#include "cli/ProgressLine.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zarvok::cli {

enum class ProgressMode {
    Off,
    TerminalLine, // one line redrawn in place, at most every 100 ms
    LogLines,     // a plain line every few seconds and one at the end
};

// The progress of a job on stderr: bytes done of the total, speed, time left
// and the current piece.
class ProgressDisplay {
public:
    explicit ProgressDisplay(ProgressMode mode);
    ~ProgressDisplay();

    ProgressDisplay(const ProgressDisplay&) = delete;
    ProgressDisplay& operator=(const ProgressDisplay&) = delete;

    void SetLabel(std::string label) { label_ = std::move(label); }
    void SetPlan(std::vector<PlannedItem> items);
    void PieceStarted(const std::string& piece);
    void Update(std::int64_t doneKb, std::int64_t totalKb);
    // The job waited for an answer: the wait is no part of its speed.
    void Paused();
    // Erases the terminal line, so a message can be printed in its place.
    void Clear();
    // The job has ended: the log gets its last line.
    void Finish();

private:
    using Clock = std::chrono::steady_clock;
    struct Sample {
        Clock::time_point at;
        std::int64_t bytes;
    };
    ProgressFigures Figures(Clock::time_point now);
    void Draw(Clock::time_point now);

    ProgressMode mode_;
    std::string label_;
    JobProgress job_;
    bool shown_ = false;
    bool finished_ = false;
    Clock::time_point start_{};
    Clock::time_point lastDraw_{};
    std::deque<Sample> samples_; // the last few seconds, for the speed
};

} // namespace zarvok::cli
