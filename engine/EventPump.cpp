#include "engine/EventPump.h"

namespace zarvok {

EventPump::EventPump(EngineHost& host)
    : host_(host), interval_(host.EventInterval()), last_(Clock::now()) {}

void EventPump::Pump() {
    if (Clock::now() - last_ >= interval_)
        PumpNow();
}

void EventPump::PumpNow() {
    host_.ProcessMessages();
    last_ = Clock::now();
}

} // namespace zarvok
