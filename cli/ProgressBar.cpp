/*
 * Draws a percentage bar on stderr that rewrites its own line: Update starts each drawing with a
 * carriage return, Clear wipes the line, and the destructor clears what is left.
 */
#include "cli/ProgressBar.h"

#include <cstdio>
#include <string>

namespace zarvok::cli {

namespace {
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr int kWidth = 30;
} // namespace

ProgressBar::ProgressBar(bool enabled) : enabled_(enabled) {}

ProgressBar::~ProgressBar() {
    Clear();
}

void ProgressBar::Update(std::int64_t progress, std::int64_t maxValue) {
    if (!enabled_ || maxValue <= 0)
        return;
    const int percent = static_cast<int>(progress * 100 / maxValue);
    if (percent == shownPercent_)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && percent < 100 && now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    shownPercent_ = percent;
    shown_ = true;
    // Rounded down: 45% of 30 columns fills 13, and 99% still leaves one dash.
    const int filled = percent * kWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kWidth - filled), '-');
    std::fprintf(stderr, "\r%s [%s] %3d%%", label_.c_str(), bar.c_str(), percent);
    std::fflush(stderr);
}

void ProgressBar::Clear() {
    if (!shown_)
        return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    shown_ = false;
    // With the old percentage kept, an Update at the same figure would draw nothing on the erased
    // line.
    shownPercent_ = -1;
}

} // namespace zarvok::cli
