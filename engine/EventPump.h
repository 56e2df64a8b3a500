#pragma once

#include "engine/JobObserver.h"

#include <chrono>

namespace zarvok {

// Hands control to the front end's event processing while bytes move, at most
// once per EventInterval of the observer, so the window stays live without a
// repaint after every chunk. The clock is read at every Pump call.
class EventPump {
public:
    explicit EventPump(JobObserver& observer);

    // Processes events when the interval has passed since the last time.
    void Pump();
    // Processes events now.
    void PumpNow();

private:
    using Clock = std::chrono::steady_clock;

    JobObserver& observer_;
    Clock::duration interval_;
    Clock::time_point last_;
};

} // namespace zarvok
