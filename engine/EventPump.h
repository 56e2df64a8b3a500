#pragma once

#include "engine/EngineHost.h"

#include <chrono>

namespace zarvok {

// Hands control to the host's event processing while bytes move, at most once
// per EventInterval of the host, so the window stays live without a repaint
// after every chunk. The clock is read at every Pump call.
class EventPump {
public:
    explicit EventPump(EngineHost& host);

    // Processes events when the interval has passed since the last time.
    void Pump();
    // Processes events now.
    void PumpNow();

private:
    using Clock = std::chrono::steady_clock;

    EngineHost& host_;
    Clock::duration interval_;
    Clock::time_point last_;
};

} // namespace zarvok
