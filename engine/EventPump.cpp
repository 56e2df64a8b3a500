#include "engine/EventPump.h"

namespace zarvok {

EventPump::EventPump(JobObserver& observer)
    : observer_(observer), interval_(observer.EventInterval()), last_(Clock::now()) {}

void EventPump::Pump() {
    if (Clock::now() - last_ >= interval_)
        PumpNow();
}

void EventPump::PumpNow() {
    observer_.ProcessEvents();
    last_ = Clock::now();
}

} // namespace zarvok
