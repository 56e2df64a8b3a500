#pragma once

#include <cstdint>
#include <string>

namespace zarvok::cli {

// What a progress line shows; a figure that is not known is left out.
struct ProgressFigures {
    std::string label; // the command
    std::int64_t doneBytes = 0;
    std::int64_t totalBytes = 0;    // 0: not known
    double bytesPerSecond = 0;      // 0: not known yet
    std::int64_t secondsLeft = -1;  // below 0: not known
    std::int64_t secondsTaken = -1; // the end line: how long it took
    std::string current;            // the piece or item, control characters quoted
};

// "0:32", "12:05", "1:02:03".
std::string Duration(std::int64_t seconds);

// The line for a terminal of that many columns (0: not known, taken as 80); it
// never reaches the last column, so no terminal wraps it. What does not fit is
// left out, least useful first: the bar, the label, the piece name (shortened
// first), the time left, the speed.
std::string TerminalProgressLine(const ProgressFigures& figures, int columns);

// A line for a log: every known figure, no bar.
std::string PlainProgressLine(const ProgressFigures& figures);

} // namespace zarvok::cli
