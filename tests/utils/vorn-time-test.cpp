// Clocks: steady ticks never go back and follow real time, the boot clock, the wall clock in
// the managed epoch, and the system clock service with its retry and fatal paths.
#include "utils/os/vorn-time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <sys/time.h>

namespace {

// Compares each clock with an independent reading of the same time taken through the C library,
// within tolerances wide enough for a busy machine. The clock service has no such reference, so
// scripted kernel answers drive it through init, reads and cleanup, in that order. Aborted calls
// must be retried unseen, while other error codes must end the process.
TEST(VornTime, SteadyTicksAdvanceWithRealTime)
{
    int64_t ticks = vorn_100ns_ticks();
    int64_t ms = vorn_msec_ticks();
    struct timespec pause = {0, 20 * 1000000};
    nanosleep(&pause, nullptr);
    int64_t ticks_after = vorn_100ns_ticks();
    int64_t ms_after = vorn_msec_ticks();
    // 20 ms is 200000 ticks of 100 ns. The upper bound of 20000000 ticks, two seconds, leaves room
    // for a late wake-up but catches a wrong unit.
    EXPECT_GE(ticks_after - ticks, 200000);
    EXPECT_LT(ticks_after - ticks, 20000000);
    EXPECT_GE(ms_after - ms, 19);
    int64_t previous = vorn_100ns_ticks();
    for (int i = 0; i < 100000; i++) {
        int64_t now = vorn_100ns_ticks();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(VornTime, BootClockCountsMillisecondsSinceBoot)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t expected = now.tv_sec * 1000 + now.tv_nsec / 1000000;
    EXPECT_NEAR(static_cast<double>(vorn_msec_boottime()), static_cast<double>(expected), 50.0);
}

TEST(VornTime, WallClockUsesTheManagedEpoch)
{
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // Microseconds times 10 give 100 ns ticks; the constant then moves the Unix epoch to the
    // managed one. The tolerance of 1e7 ticks is one second.
    int64_t expected = (int64_t(tv.tv_sec) * 1000000 + tv.tv_usec) * 10 + 116444736000000000LL;
    EXPECT_NEAR(static_cast<double>(vorn_100ns_datetime()), static_cast<double>(expected), 1e7);
    EXPECT_GT(vorn_100ns_datetime(), 116444736000000000LL);
}

TEST(VornTime, ClockServiceReadsAndRetriesAbortedCalls)
{
    VornClockId clock;
    // Each script must be in place before the call it affects: init meets two aborted answers and
    // the first read three, yet both must succeed.
    vorn_mach_host_script_answer(VORN_MACH_HOST_GET_CLOCK_SERVICE, KERN_ABORTED, 2);
    vorn_clock_init(&clock);
    vorn_mach_host_script_answer(VORN_MACH_CLOCK_GET_TIME, KERN_ABORTED, 3);
    uint64_t first = vorn_clock_get_time_ns(clock);
    uint64_t second = vorn_clock_get_time_ns(clock);
    EXPECT_GE(second, first);
    EXPECT_GT(first, 0u);
    vorn_mach_host_script_answer(VORN_MACH_PORT_DEALLOCATE, KERN_ABORTED, 1);
    vorn_clock_cleanup(clock);
}

TEST(VornTimeDeathTest, ClockServiceFailuresAreFatal)
{
    VornClockId clock;
    // The failing answer is scripted inside the death-test child, so the parent's own
    // vorn_clock_init below still succeeds and supplies the clock for the next two cases. The
    // number in each message is the kernel's return code.
    EXPECT_DEATH(
        {
            vorn_mach_host_script_answer(VORN_MACH_HOST_GET_CLOCK_SERVICE, KERN_FAILURE, 1);
            vorn_clock_init(&clock);
        },
        "vorn_clock_init: host_get_clock_service \\(\\) returned 5");
    vorn_clock_init(&clock);
    EXPECT_DEATH(
        {
            vorn_mach_host_script_answer(VORN_MACH_CLOCK_GET_TIME, KERN_INVALID_ARGUMENT, 1);
            vorn_clock_get_time_ns(clock);
        },
        "vorn_clock_get_time_ns: clock_get_time \\(\\) returned 4");
    EXPECT_DEATH(
        {
            vorn_mach_host_script_answer(VORN_MACH_PORT_DEALLOCATE, KERN_INVALID_NAME, 1);
            vorn_clock_cleanup(clock);
        },
        "vorn_clock_cleanup: mach_port_deallocate \\(\\) returned 15");
}

} // namespace
