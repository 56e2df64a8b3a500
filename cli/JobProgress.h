#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarvok::cli {

// A file a merge or join copies, in the order it copies them.
struct PlannedItem {
    std::string name;
    std::int64_t bytes = 0;
};

// The progress of a whole job from what the engine reports: a split or an
// extraction reports one run; a merge or join reports each item from 0 to its
// own size, and the plan, when known, makes them one total. Without a plan
// every run (a repair's check, then its rebuild) is counted on its own.
class JobProgress {
public:
    // The job copies items one after the other (merge, join); the list may be
    // empty when they are not known beforehand.
    void SetPlan(std::vector<PlannedItem> items);
    void PieceStarted(const std::string& piece) { piece_ = piece; }
    void Update(std::int64_t doneKb, std::int64_t totalKb);

    std::int64_t DoneBytes() const;
    // 0 while not known.
    std::int64_t TotalBytes() const;
    // The piece or item being written or copied; empty when not known.
    std::string Current() const;
    bool Started() const { return started_; }

private:
    std::vector<PlannedItem> plan_;
    bool itemized_ = false;
    std::int64_t planBytes_ = 0;
    std::string piece_;
    bool started_ = false;
    std::size_t item_ = 0;           // items finished before the current one
    std::int64_t finishedBytes_ = 0; // their bytes
    std::int64_t doneKb_ = 0;
    std::int64_t totalKb_ = 0;
};

} // namespace zarvok::cli
