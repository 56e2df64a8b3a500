/*
 * Turns a job's reports of KB done into progress on stderr, either one line redrawn in place or
 * plain log lines. Update passes the figures to JobProgress and, once the mode's interval has gone
 * by, Draw has Figures gather them and prints the formatted line. Speed and time left come from a
 * short queue of samples: each call of Figures adds one, and Paused empties it. Finish erases the
 * terminal line, or gives the log its closing line.
 */
#include "cli/ProgressDisplay.h"

#include "cli/TerminalText.h"
#include "cli/TerminalWidth.h"
#include "platform/LocaleText.h"

#include <cstdio>
#include <unistd.h>

namespace zarvok::cli {

namespace {

constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr auto kLogInterval = std::chrono::seconds(5);
// The speed is that of the last few seconds, so it follows a slower disk.
constexpr auto kSpeedWindow = std::chrono::seconds(5);
constexpr auto kShortestSpan = std::chrono::milliseconds(500);

double Seconds(std::chrono::steady_clock::duration span) {
    return std::chrono::duration<double>(span).count();
}

} // namespace

ProgressDisplay::ProgressDisplay(ProgressMode mode) : mode_(mode) {}

ProgressDisplay::~ProgressDisplay() {
    Clear();
}

void ProgressDisplay::SetPlan(std::vector<PlannedItem> items) {
    for (PlannedItem& item : items)
        item.name = QuoteControlCharacters(item.name);
    job_.SetPlan(std::move(items));
}

void ProgressDisplay::PieceStarted(const std::string& piece) {
    job_.PieceStarted(QuoteControlCharacters(piece));
}

void ProgressDisplay::Update(std::int64_t doneKb, std::int64_t totalKb) {
    if (mode_ == ProgressMode::Off)
        return;
    const auto now = Clock::now();
    // The clock starts with the first report, not at construction. Setting lastDraw_ too makes the
    // first draw wait a full interval, unless the terminal line is complete already.
    if (!job_.Started())
        start_ = lastDraw_ = now;
    job_.Update(doneKb, totalKb);
    const bool complete = job_.TotalBytes() > 0 && job_.DoneBytes() >= job_.TotalBytes();
    const auto interval = mode_ == ProgressMode::TerminalLine ? kRedrawInterval : kLogInterval;
    // A terminal shows completion at once; a log leaves it to Finish.
    if (now - lastDraw_ >= interval || (complete && mode_ == ProgressMode::TerminalLine))
        Draw(now);
}

void ProgressDisplay::Paused() {
    samples_.clear();
}

ProgressFigures ProgressDisplay::Figures(Clock::time_point now) {
    ProgressFigures figures;
    figures.label = label_;
    figures.doneBytes = job_.DoneBytes();
    figures.totalBytes = job_.TotalBytes();
    figures.current = job_.Current();
    samples_.push_back({now, figures.doneBytes});
    // The front sample goes only when the next one is old enough to span the window by itself.
    // With samples at 0, 3, 6 and 9 s and now at 9 s, the one at 0 goes and the speed is measured
    // from 3 s.
    while (samples_.size() > 2 && now - samples_[1].at >= kSpeedWindow)
        samples_.pop_front();
    const auto span = now - samples_.front().at;
    // Until the samples span half a second, as at the start or after Paused, speed and time left
    // stay at their "not known" values.
    if (span >= kShortestSpan) {
        figures.bytesPerSecond =
            static_cast<double>(figures.doneBytes - samples_.front().bytes) / Seconds(span);
        if (figures.bytesPerSecond > 0 && figures.totalBytes > 0)
            figures.secondsLeft = static_cast<std::int64_t>(
                static_cast<double>(figures.totalBytes - figures.doneBytes) /
                    figures.bytesPerSecond +
                0.5);
    }
    return figures;
}

void ProgressDisplay::Draw(Clock::time_point now) {
    lastDraw_ = now;
    const ProgressFigures figures = Figures(now);
    std::string text;
    if (mode_ == ProgressMode::TerminalLine) {
        // The width is read at every redraw, so a resized terminal gets a line
        // that fits at once.
        text.append("\r")
            .append(TerminalProgressLine(figures, TerminalColumns(STDERR_FILENO)))
            .append("\033[K");
        shown_ = true;
    } else {
        text.append(PlainProgressLine(figures)).append("\n");
    }
    std::fputs(ForTerminal(text).c_str(), stderr);
    std::fflush(stderr);
}

void ProgressDisplay::Clear() {
    if (!shown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
}

void ProgressDisplay::Finish() {
    Clear();
    if (mode_ != ProgressMode::LogLines || !job_.Started() || finished_)
        return;
    finished_ = true;
    const auto now = Clock::now();
    ProgressFigures figures = Figures(now);
    figures.secondsTaken = static_cast<std::int64_t>(Seconds(now - start_));
    const double seconds = Seconds(now - start_);
    figures.bytesPerSecond = seconds > 0 ? static_cast<double>(figures.doneBytes) / seconds : 0;
    // Figures may have set a time left from the recent speed; the closing line gives the time
    // taken and the average over the whole job instead, waits included.
    figures.secondsLeft = -1;
    figures.current.clear();
    std::fputs(ForTerminal(PlainProgressLine(figures) + "\n").c_str(), stderr);
    std::fflush(stderr);
}

} // namespace zarvok::cli
