#pragma once

#include "engine/JobObserver.h"

#include <chrono>

namespace zarvok {

// The one place that paces a job's hand-overs to the front end's event
// processing: the first at once, then at most once per EventInterval of the
// observer, so the window stays live without a repaint after every chunk or
// piece. The clock is read at every Pump call.
class EventPump {
public:
    explicit EventPump(JobObserver& observer);

    // Processes events when none were yet or the interval has passed since.
    void Pump();

private:
    using Clock = std::chrono::steady_clock;

    JobObserver& observer_;
    Clock::duration interval_;
    bool pumped_ = false;
    Clock::time_point last_;
};

} // namespace zarvok
