#include "cli/JobProgress.h"

#include "engine/Sizes.h"

#include <algorithm>
#include <utility>

namespace zarvok::cli {

namespace {
constexpr std::int64_t kKbBytes = kBlock;
} // namespace

void JobProgress::SetPlan(std::vector<PlannedItem> items) {
    plan_ = std::move(items);
    itemized_ = true;
    planBytes_ = 0;
    for (const PlannedItem& item : plan_)
        planBytes_ += item.bytes;
}

void JobProgress::Update(std::int64_t doneKb, std::int64_t totalKb) {
    // Each item starts from 0 with its own total. Items below 1 KB report 0 of 0
    // and cannot be told apart: the plan's sizes place the next item that can.
    const bool nextItem = !started_ || doneKb < doneKb_ || (doneKb == 0 && totalKb != totalKb_);
    if (nextItem && started_) {
        if (item_ < plan_.size()) {
            finishedBytes_ += plan_[item_].bytes;
            ++item_;
        } else {
            finishedBytes_ += totalKb_ * kKbBytes;
        }
    }
    if (nextItem) {
        for (std::size_t i = item_; i < plan_.size(); ++i) {
            if (plan_[i].bytes / kKbBytes != totalKb)
                continue;
            for (; item_ < i; ++item_)
                finishedBytes_ += plan_[item_].bytes;
            break;
        }
    }
    started_ = true;
    doneKb_ = doneKb;
    totalKb_ = totalKb;
}

std::int64_t JobProgress::DoneBytes() const {
    std::int64_t current = doneKb_ * kKbBytes;
    // Without items each run is the whole (repair checks, then rebuilds): a
    // later run starts again from 0, never from the end of the one before.
    if (!itemized_)
        return totalKb_ > 0 ? std::min(doneKb_, totalKb_) * kKbBytes : current;
    if (item_ < plan_.size()) {
        // Whole KB are reported; a finished item counts its every byte.
        current = doneKb_ >= totalKb_ && totalKb_ > 0 ? plan_[item_].bytes
                                                      : std::min(current, plan_[item_].bytes);
    }
    const std::int64_t done = finishedBytes_ + current;
    return planBytes_ > 0 ? std::min(done, planBytes_) : done;
}

std::int64_t JobProgress::TotalBytes() const {
    // One run: its own total; items: the plan's, when it is known.
    return itemized_ ? planBytes_ : totalKb_ * kKbBytes;
}

std::string JobProgress::Current() const {
    if (!piece_.empty())
        return piece_;
    return item_ < plan_.size() ? plan_[item_].name : std::string();
}

} // namespace zarvok::cli
