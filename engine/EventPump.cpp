/*
 * Compares a steady clock with the last hand-over to decide whether the observer gets its turn.
 */
#include "engine/EventPump.h"

namespace zarvok {

EventPump::EventPump(JobObserver& observer)
    : observer_(observer), interval_(observer.EventInterval()) {}

void EventPump::Pump() {
    const Clock::time_point now = Clock::now();
    if (pumped_ && now - last_ < interval_)
        return;
    observer_.ProcessEvents();
    pumped_ = true;
    // Read again after the events, so the time spent handling them does not count toward the next
    // interval.
    last_ = Clock::now();
}

} // namespace zarvok
