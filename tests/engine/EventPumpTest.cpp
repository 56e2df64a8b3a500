#include "engine/EventPump.h"

#include "FakeObserver.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace zarvok;
using namespace zarvok::test;

namespace {

// The first call hands control over at once (the window repaints as the job
// starts); within an interval no more follow, however many chunks or pieces ask.
TEST(EventPumpTest, PumpsAtOnceThenAtMostOncePerInterval) {
    FakeObserver observer;
    observer.eventInterval = std::chrono::hours(1);
    EventPump pump(observer);
    for (int i = 0; i < 100; ++i)
        pump.Pump();
    EXPECT_EQ(observer.pumps, 1);
}

TEST(EventPumpTest, ZeroIntervalPumpsAtEveryCall) {
    FakeObserver observer;
    EventPump pump(observer);
    for (int i = 0; i < 5; ++i)
        pump.Pump();
    EXPECT_EQ(observer.pumps, 5);
}

// Once the interval has passed, the next call hands control over again.
TEST(EventPumpTest, PumpsAgainOnceTheIntervalHasPassed) {
    FakeObserver observer;
    observer.eventInterval = std::chrono::milliseconds(1);
    EventPump pump(observer);
    pump.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    pump.Pump();
    EXPECT_EQ(observer.pumps, 2);
}

} // namespace
