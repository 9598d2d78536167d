// Memory, random bytes, clocks, CPU usage and process identity.
#include "native/libs/System.Native/process-calls.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Burns user CPU for about `ms` milliseconds of process time.
void burn_cpu(int ms)
{
    // clock() counts CPU time of the process, not wall time, so the loop runs longer when the
    // process is preempted. For 200 ms and a CLOCKS_PER_SEC of 1000000 the target lies 200000
    // ticks ahead.
    clock_t until = clock() + static_cast<clock_t>(ms) * CLOCKS_PER_SEC / 1000;
    // Volatile forces every addition to happen; without it the compiler could drop the loop and
    // leave only the clock() calls.
    volatile uint64_t sink = 0;
    while (clock() < until) {
        // A batch between two clock() calls keeps most of the time in this loop rather than in
        // reading the clock.
        for (int i = 0; i < 10000; ++i)
            sink = sink + static_cast<uint64_t>(i) * 31;
    }
}

TEST(ProcessCalls, CpuUtilizationSamples)
{
    burn_cpu(50);
    CpuUsageRecord record{};
    // The first sample divides the whole CPU time used so far by the time since boot.
    struct rusage before, after;
    // The usage is read on both sides of the sample, so the CPU time the sample saw lies between
    // the two readings.
    ASSERT_EQ(getrusage(RUSAGE_SELF, &before), 0);
    double first = SystemNative_GetCpuUtilization(&record);
    ASSERT_EQ(getrusage(RUSAGE_SELF, &after), 0);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // This clock is read after the sample, so it is no smaller than the time the sample divided
    // by.
    double uptime_ns = static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
    // Adds user and kernel time in nanoseconds: 1 s and 500 us become 1000500000.
    auto cpu_ns = [](const struct rusage &u) {
        return (static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)) * 1e9 +
               static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e3;
    };
    // The lower bound pairs the smaller CPU reading with the later clock. The upper bound pairs
    // the larger CPU reading with a clock one second earlier, which allows for a delay between the
    // sample and the clock read. The factors 0.99 and 1.01 leave one percent of slack.
    EXPECT_GE(first, cpu_ns(before) * 100.0 / uptime_ns * 0.99);
    EXPECT_LE(first, cpu_ns(after) * 100.0 / (uptime_ns - 1e9) * 1.01);
    EXPECT_EQ(record.lastRecordedKernelTime + record.lastRecordedUserTime >= static_cast<uint64_t>(cpu_ns(before)), true);
    uint64_t first_time = record.lastRecordedCurrentTime;

    // On a loaded machine the burn takes longer than its CPU time, so the lower bound is the
    // CPU measured around the burn over the wall time measured after the second sample.
    struct rusage burn_start, burn_end;
    ASSERT_EQ(getrusage(RUSAGE_SELF, &burn_start), 0);
    burn_cpu(200);
    ASSERT_EQ(getrusage(RUSAGE_SELF, &burn_end), 0);
    double busy = SystemNative_GetCpuUtilization(&record);
    struct timespec sampled;
    clock_gettime(CLOCK_MONOTONIC, &sampled);
    double sampled_ns = static_cast<double>(sampled.tv_sec) * 1e9 + static_cast<double>(sampled.tv_nsec);
    // Runs from the first recorded time to a moment after the second sample, so it is at least as
    // long as the interval the call divided by, and the quotient below stays a lower bound.
    double wall_ns = sampled_ns - static_cast<double>(first_time);
    EXPECT_GE(busy, (cpu_ns(burn_end) - cpu_ns(burn_start)) * 100.0 / wall_ns * 0.99);
    EXPECT_GT(busy, 0.0);
    // One fully busy processor counts as 100, so the ceiling corresponds to 64 of them.
    EXPECT_LT(busy, 100.0 * 64);
    EXPECT_GT(record.lastRecordedCurrentTime, first_time);

    // A sample whose recorded time lies in the future reports nothing and records the present.
    CpuUsageRecord future{UINT64_MAX, 0, 0};
    EXPECT_EQ(SystemNative_GetCpuUtilization(&future), 0.0);
    EXPECT_LT(future.lastRecordedCurrentTime, UINT64_MAX);
    // Recorded CPU times above the present ones count as no use.
    CpuUsageRecord ahead{0, UINT64_MAX, 0};
    EXPECT_EQ(SystemNative_GetCpuUtilization(&ahead), 0.0);
    EXPECT_EQ(SystemNative_GetCpuUtilization(nullptr), 0.0);
}

TEST(ProcessCalls, NoCpuUsedBetweenSamplesGivesZero)
{
    CpuUsageRecord record{};
    SystemNative_GetCpuUtilization(&record);
    // The same counters again: nothing used (the clock moved, the CPU times did not).
    CpuUsageRecord same = record;
    // Moves the recorded time back by 1000 ns, so that the interval is above zero and the result
    // does not come from an empty one.
    same.lastRecordedCurrentTime -= 1000;
    struct rusage usage;
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    // The record holds nanoseconds, kernel time from ru_stime and user time from ru_utime. They
    // are read afresh because the process may have used CPU since the first sample.
    same.lastRecordedKernelTime = static_cast<uint64_t>(usage.ru_stime.tv_sec) * 1000000000 + usage.ru_stime.tv_usec * 1000ull;
    same.lastRecordedUserTime = static_cast<uint64_t>(usage.ru_utime.tv_sec) * 1000000000 + usage.ru_utime.tv_usec * 1000ull;
    double result = SystemNative_GetCpuUtilization(&same);
    // Only what this one call itself used can show up; it is a sliver of one processor.
    EXPECT_GE(result, 0.0);
    struct rusage after;
    ASSERT_EQ(getrusage(RUSAGE_SELF, &after), 0);
    // An exact zero is demanded only if the counters read the same before and after the call. They
    // do not run backwards, so the call must then have seen those same values.
    if (after.ru_stime.tv_sec == usage.ru_stime.tv_sec && after.ru_stime.tv_usec == usage.ru_stime.tv_usec &&
        after.ru_utime.tv_sec == usage.ru_utime.tv_sec && after.ru_utime.tv_usec == usage.ru_utime.tv_usec) {
        EXPECT_EQ(result, 0.0);
    }
}

TEST(ProcessCalls, ClocksMoveForwardAndTicksMatchWallClock)
{
    uint64_t a = SystemNative_GetTimestamp();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    uint64_t b = SystemNative_GetTimestamp();
    // The sleep lasts at least 20 ms, which is 20000000 ns. The 10 s ceiling leaves room for a
    // busy machine.
    EXPECT_GE(b - a, 20000000u);
    EXPECT_LT(b - a, 10000000000u);

    struct timeval tv;
    gettimeofday(&tv, nullptr);
    // A second is 10000000 ticks and a microsecond 10. The wall clock is read before the ticks, so
    // the ticks may be ahead of it but not behind, unless the clock is set back in between.
    int64_t expected = static_cast<int64_t>(tv.tv_sec) * 10000000 + tv.tv_usec * 10;
    int64_t ticks = SystemNative_GetSystemTimeAsTicks();
    EXPECT_GE(ticks, expected);
    EXPECT_LT(ticks - expected, 10000000); // within a second
    EXPECT_EQ(ticks % 10, 0);              // microsecond resolution
}

TEST(ProcessCalls, TicksCountFromTheUnixEpoch)
{
    struct Case {
        struct timeval tv;
        int64_t ticks;
    };
    // Seconds and microseconds are checked apart and then together: 1 s and 999999 us give
    // 10000000 + 9999990 = 19999990. The last row needs 64-bit arithmetic.
    const Case cases[] = {
        {{0, 0}, 0},
        {{1, 0}, 10000000},
        {{0, 1}, 10},
        {{1, 999999}, 19999990},
        {{1700000000, 250000}, 17000000002500000},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sysnative_ticks_of(c.tv), c.ticks) << c.tv.tv_sec << "." << c.tv.tv_usec;
}

TEST(ProcessCalls, RandomBytes)
{
    std::vector<uint8_t> a(64, 0), b(64, 0);
    SystemNative_GetNonCryptographicallySecureRandomBytes(a.data(), 64);
    SystemNative_GetNonCryptographicallySecureRandomBytes(b.data(), 64);
    // Two random fills of 64 bytes practically never coincide, while two calls that wrote nothing
    // would leave both vectors zero and fail here.
    EXPECT_NE(a, b);
    EXPECT_EQ(SystemNative_GetCryptographicallySecureRandomBytes(a.data(), 64), 0);
    EXPECT_EQ(SystemNative_GetCryptographicallySecureRandomBytes(b.data(), 64), 0);
    EXPECT_NE(a, b);
    // Nothing to fill, or nothing to fill it with.
    std::vector<uint8_t> untouched(8, 0xEE);
    // No result is examined for this call, so the unchanged 0xEE bytes below are the evidence that
    // a negative length writes nothing.
    SystemNative_GetNonCryptographicallySecureRandomBytes(untouched.data(), -8);
    EXPECT_EQ(SystemNative_GetCryptographicallySecureRandomBytes(untouched.data(), -8), -1);
    EXPECT_EQ(untouched, std::vector<uint8_t>(8, 0xEE));
    // Zero length is a success, unlike the negative length above.
    EXPECT_EQ(SystemNative_GetCryptographicallySecureRandomBytes(untouched.data(), 0), 0);
    EXPECT_EQ(SystemNative_GetCryptographicallySecureRandomBytes(nullptr, 4), -1);
    SystemNative_GetNonCryptographicallySecureRandomBytes(nullptr, 4);
}

TEST(ProcessCalls, MemoryAndEnvironment)
{
    void *block = SystemNative_Malloc(100);
    ASSERT_NE(block, nullptr);
    memset(block, 1, 100);
    SystemNative_Free(block);
    SystemNative_Free(nullptr);

    setenv("SYSNATIVE_TEST_VARIABLE", "value-1", 1);
    EXPECT_STREQ(SystemNative_GetEnv("SYSNATIVE_TEST_VARIABLE"), "value-1");
    // Since the pointer leads into the environment itself, a caller must not free it, and a later
    // setenv or unsetenv may invalidate it.
    EXPECT_EQ(SystemNative_GetEnv("SYSNATIVE_TEST_VARIABLE"), getenv("SYSNATIVE_TEST_VARIABLE")); // not a copy
    unsetenv("SYSNATIVE_TEST_VARIABLE");
    EXPECT_EQ(SystemNative_GetEnv("SYSNATIVE_TEST_VARIABLE"), nullptr);
    EXPECT_EQ(SystemNative_GetEnv(nullptr), nullptr);
}

TEST(ProcessCalls, WorkingDirectory)
{
    char buffer[4096];
    EXPECT_EQ(SystemNative_GetCwd(buffer, sizeof buffer), buffer);
    char expected[4096];
    ASSERT_NE(getcwd(expected, sizeof expected), nullptr);
    EXPECT_STREQ(buffer, expected);
    EXPECT_EQ(SystemNative_GetCwd(buffer, -1), nullptr);
    EXPECT_EQ(errno, EINVAL);
    // One byte cannot hold even "/" and its terminator, so the path is too long for any working
    // directory.
    EXPECT_EQ(SystemNative_GetCwd(buffer, 1), nullptr);
    EXPECT_EQ(errno, ERANGE);
    // glibc's getcwd would allocate a buffer for a null pointer and size 0; this call is expected
    // to refuse instead.
    EXPECT_EQ(SystemNative_GetCwd(nullptr, 0), nullptr);
    EXPECT_EQ(errno, EINVAL);
}

TEST(ProcessCalls, IdentityAndGroups)
{
    EXPECT_EQ(SystemNative_GetPid(), getpid());
    EXPECT_EQ(SystemNative_GetEUid(), geteuid());
    EXPECT_EQ(SystemNative_GetEGid(), getegid());
    // Size 0 asks only for the number of groups and writes nothing.
    int32_t count = SystemNative_GetGroups(0, nullptr);
    ASSERT_GE(count, 0);
    // The extra element keeps the size above zero for a process without groups; a size of 0 would
    // be another count query instead of a fill.
    std::vector<uint32_t> groups(static_cast<size_t>(count) + 1);
    EXPECT_EQ(SystemNative_GetGroups(static_cast<int32_t>(groups.size()), groups.data()), count);
    EXPECT_EQ(SystemNative_GetGroups(-1, groups.data()), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(SystemNative_GetGroups(4, nullptr), -1);

    char domain[256];
    EXPECT_EQ(SystemNative_GetDomainName(domain, sizeof domain), 0);
    EXPECT_EQ(SystemNative_GetDomainName(domain, -1), -1);
    EXPECT_EQ(errno, EINVAL);

    int32_t cpu = SystemNative_SchedGetCpu();
    // sched_getcpu answers -1 when it fails, so the lower bound admits that.
    EXPECT_GE(cpu, -1);
    EXPECT_LT(cpu, 4096);
}

} // namespace
