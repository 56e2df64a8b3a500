#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zarvok::cli {

// One line of progress on stderr, drawn only when stderr is a terminal, at most
// every 100 ms and only when the percentage shown changes.
class ProgressBar {
public:
    explicit ProgressBar(bool enabled);
    ~ProgressBar();

    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void SetLabel(std::string label) { label_ = std::move(label); }
    void Update(std::int64_t progress, std::int64_t maxValue);
    // Erases the line, so a message can be printed in its place.
    void Clear();

private:
    bool enabled_;
    bool shown_ = false;
    int shownPercent_ = -1;
    std::string label_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

} // namespace zarvok::cli
