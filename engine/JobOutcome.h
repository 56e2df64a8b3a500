#pragma once

#include "engine/JobObserver.h"
#include "engine/Jobs.h"

#include <string>

namespace zarvok {

// How a job ends, kept one way in every job: the first failure wins and sets the
// outcome (over a cancel: what was written may be damaged); later failures of
// the run are its consequences and stay unsaid.
class JobOutcome {
public:
    explicit JobOutcome(JobObserver& observer) : observer_(observer) {}

    // Shows text, unless the job failed before, and makes it Failed; returns
    // false, so a step can end with `return Fail(...)`.
    bool Fail(const std::string& text, MessageKind kind = MessageKind::Error);
    // Shows text whatever came before (a merge goes on past an item it cannot
    // open, and says so for each) and makes the job Failed.
    void Report(const std::string& text, MessageKind kind = MessageKind::Error);
    // The user said Cancel or No; false, as Fail.
    bool Cancel();

    Outcome Get() const { return outcome_; }
    bool Stopped() const { return outcome_ != Outcome::Done; }

private:
    JobObserver& observer_;
    Outcome outcome_ = Outcome::Done;
};

} // namespace zarvok
