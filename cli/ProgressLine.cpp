/*
 * Formats the figures of a job as one line of text, for a terminal or for a log. Both lines share
 * the helpers for percentage, amount and speed, which mark an unknown figure with -1 or an empty
 * string so that the caller leaves it out. The terminal line hands out its columns by priority and
 * then joins the parts in a fixed order; the log line has no width to keep to and appends each
 * known part in turn.
 */
#include "cli/ProgressLine.h"

#include "cli/PieceSize.h"
#include "cli/TerminalWidth.h"
#include "platform/Translate.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zarvok::cli {

namespace {

constexpr int kAssumedColumns = 80;
constexpr std::size_t kShortestName = 8;
constexpr std::size_t kShortestBar = 10;
constexpr std::size_t kLongestBar = 40;
constexpr const char* kGap = "  ";
constexpr std::size_t kGapColumns = 2;

int Percent(const ProgressFigures& figures) {
    // Avoids a division by zero; -1 tells the callers to show neither percentage nor bar.
    if (figures.totalBytes <= 0)
        return -1;
    return static_cast<int>(
        std::min<std::int64_t>(100, figures.doneBytes * 100 / figures.totalBytes));
}

// doneOfTotal: "{0} / {1}" or its like; the total is left out when unknown.
std::string Amount(const ProgressFigures& figures, const char* doneOfTotal) {
    if (figures.totalBytes <= 0)
        return ReadableSize(figures.doneBytes);
    return FillPlaceholders(doneOfTotal,
                            {ReadableSize(figures.doneBytes), ReadableSize(figures.totalBytes)});
}

std::string Speed(double bytesPerSecond) {
    return bytesPerSecond > 0 ? ReadableSize(static_cast<std::int64_t>(bytesPerSecond)) + "/s"
                              : std::string();
}

std::string Bar(int percent, std::size_t width) {
    // The width counts the two brackets, so it must be at least 2: 40 columns at 50% give 38
    // inside, 19 of them filled. A percentage above 100 would make the count of dashes wrap
    // around.
    const std::size_t inside = width - 2;
    const std::size_t filled = inside * static_cast<std::size_t>(percent) / 100;
    std::string bar = "[";
    bar.append(filled, '#').append(inside - filled, '-') += ']';
    return bar;
}

} // namespace

std::string Duration(std::int64_t seconds) {
    char text[32];
    // 3723 seconds: 3723 / 3600 is 1, 62 % 60 is 2 and 3723 % 60 is 3, so "1:02:03".
    if (seconds >= 3600)
        std::snprintf(
            text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                      static_cast<long long>(seconds % 60));
    return text;
}

std::string TerminalProgressLine(const ProgressFigures& figures, int columns) {
    const std::size_t room =
        static_cast<std::size_t>(std::max(1, (columns > 0 ? columns : kAssumedColumns) - 1));
    const int percent = Percent(figures);
    // The order of the slots is the order on the line, left to right; the order of the place calls
    // below is the priority. The label is thus printed first though it is placed almost last.
    enum Slot { Label, Amount_, Percent_, Bar_, Speed_, Left, Name, SlotCount };
    std::vector<std::string> shown(SlotCount);
    std::size_t used = 0;
    auto place = [&](Slot slot, const std::string& text) {
        if (text.empty())
            return;
        // The first part placed needs no gap before it. A part that is too wide is skipped whole,
        // and a shorter one after it may still get in.
        const std::size_t width = DisplayColumns(text) + (used > 0 ? kGapColumns : 0);
        if (used + width > room)
            return;
        shown[slot] = text;
        used += width;
    };
    // The most useful first; each takes its place only when it fits whole.
    place(Percent_, percent >= 0 ? std::to_string(percent) + "%" : std::string());
    place(Amount_, Amount(figures, "{0} / {1}"));
    place(Speed_, Speed(figures.bytesPerSecond));
    place(Left, figures.secondsLeft >= 0 ? TrFormat("{0} left", {Duration(figures.secondsLeft)})
                                         : std::string());
    // The name alone is shortened to fit, keeping its end. The test leaves it at least 8 columns
    // and keeps the unsigned subtraction below from wrapping around.
    if (!figures.current.empty() && used + kGapColumns + kShortestName <= room)
        place(Name, KeepEnd(figures.current, room - used - (used > 0 ? kGapColumns : 0)));
    place(Label, figures.label);
    // The bar takes what is left over, between 10 and 40 columns, so it has to be placed last.
    if (percent >= 0 && used + kGapColumns + kShortestBar <= room)
        place(Bar_, Bar(percent, std::min(kLongestBar, room - used - kGapColumns)));

    std::string line;
    for (const std::string& part : shown) {
        if (part.empty())
            continue;
        if (!line.empty())
            line += kGap;
        line += part;
    }
    // Even the percentage may not fit a terminal a few columns wide.
    return DisplayColumns(line) <= room ? line : KeepEnd(line, room);
}

std::string PlainProgressLine(const ProgressFigures& figures) {
    // Appended part by part: GCC 12 at -O3 warns (wrongly) of overlap on
    // "text" + std::string.
    std::string line = "zarvok-cli: ";
    line.append(figures.label) += ':';
    const int percent = Percent(figures);
    if (percent >= 0)
        line.append(" ").append(std::to_string(percent)) += "%,";
    line.append(" ").append(Amount(figures, Tr("{0} of {1}")));
    if (figures.secondsTaken >= 0)
        line.append(" ").append(TrFormat("in {0}", {Duration(figures.secondsTaken)}));
    const std::string speed = Speed(figures.bytesPerSecond);
    if (!speed.empty())
        line.append(", ").append(speed);
    if (figures.secondsLeft >= 0)
        line.append(", ").append(TrFormat("{0} left", {Duration(figures.secondsLeft)}));
    if (!figures.current.empty())
        line.append(", ").append(figures.current);
    return line;
}

} // namespace zarvok::cli
