/*
 * Keeps a job's final state, in which Failed outranks Cancelled and Cancelled outranks Done.
 */
#include "engine/JobOutcome.h"

namespace zarvok {

bool JobOutcome::Fail(const std::string& text, MessageKind kind) {
    // After a mere cancel the text is still shown, and the outcome becomes Failed.
    if (outcome_ != Outcome::Failed)
        observer_.Message(text, kind);
    outcome_ = Outcome::Failed;
    return false;
}

void JobOutcome::Report(const std::string& text, MessageKind kind) {
    observer_.Message(text, kind);
    outcome_ = Outcome::Failed;
}

bool JobOutcome::Cancel() {
    if (outcome_ == Outcome::Done)
        outcome_ = Outcome::Cancelled;
    return false;
}

} // namespace zarvok
