// Host, clock and system-control services of the stand-in, checked against the Linux facts
// they are answered from, and the scripted answers tests use to reach callers' failure paths.
#include "platform/mach-host.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// Calls the Mach-style host, clock and sysctl functions and compares their answers with what Linux
// calls such as sysconf, time and uname report. Refusals are checked beside the successes, each
// with its own error code. The last test arms scripted answers with a use count and spends them
// all, so that the calls after them reach the real system again.
TEST(MachHost, TimebaseAndAbsoluteTimeFollowTheMonotonicClock)
{
    mach_timebase_info_data_t base = {};
    ASSERT_EQ(mach_timebase_info(&base), KERN_SUCCESS);
    EXPECT_EQ(base.numer, 1u);
    EXPECT_EQ(base.denom, 1u);
    uint64_t before = mach_absolute_time();
    struct timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
    uint64_t after = mach_absolute_time();
    // With a timebase of 1/1 the ticks are nanoseconds, so a sleep of 2000000 ns must show as at
    // least that many ticks.
    EXPECT_GE(after - before, 2000000u);
    EXPECT_EQ(mach_timebase_info(nullptr), KERN_INVALID_ARGUMENT);
}

TEST(MachHost, ClockServiceReadsSystemAndCalendarClocks)
{
    clock_serv_t system_clock, calendar;
    ASSERT_EQ(host_get_clock_service(mach_host_self(), SYSTEM_CLOCK, &system_clock), KERN_SUCCESS);
    ASSERT_EQ(host_get_clock_service(mach_host_self(), CALENDAR_CLOCK, &calendar), KERN_SUCCESS);
    mach_timespec_t now;
    ASSERT_EQ(clock_get_time(calendar, &now), KERN_SUCCESS);
    // The two clocks are read one after the other, so the second may turn in between; the slack of
    // two seconds absorbs that.
    EXPECT_NEAR(static_cast<double>(now.tv_sec), static_cast<double>(time(nullptr)), 2.0);
    ASSERT_EQ(clock_get_time(system_clock, &now), KERN_SUCCESS);
    EXPECT_LT(now.tv_nsec, 1000000000);
    EXPECT_EQ(clock_get_time(0x4242, &now), KERN_INVALID_ARGUMENT);
    EXPECT_EQ(host_get_clock_service(mach_host_self(), 7, &system_clock), KERN_INVALID_ARGUMENT);
    EXPECT_EQ(mach_port_deallocate(mach_task_self(), calendar), KERN_SUCCESS);
    EXPECT_EQ(mach_port_deallocate(mach_task_self(), MACH_PORT_NULL), KERN_INVALID_NAME);
}

TEST(MachHost, StatisticsNeedFifteenWordsAndReportFreePages)
{
    vm_statistics_data_t stats;
    mach_msg_type_number_t count = HOST_VM_INFO_COUNT;
    ASSERT_EQ(host_statistics(mach_host_self(), HOST_VM_INFO, reinterpret_cast<host_info_t>(&stats), &count),
              KERN_SUCCESS);
    // The count goes in as the room available, in words, and must come back as the full size of
    // the structure.
    EXPECT_EQ(count, HOST_VM_INFO_COUNT);
    EXPECT_GT(stats.free_count, 0u);
    EXPECT_LE(stats.free_count, static_cast<natural_t>(sysconf(_SC_PHYS_PAGES)));
    // Free and active pages come from one reading and add up to the machine's pages.
    EXPECT_EQ(stats.free_count + stats.active_count, static_cast<natural_t>(sysconf(_SC_PHYS_PAGES)));
    count = HOST_VM_INFO_COUNT - 1;
    EXPECT_EQ(host_statistics(mach_host_self(), HOST_VM_INFO, reinterpret_cast<host_info_t>(&stats), &count),
              KERN_FAILURE);
    vm_size_t page = 0;
    ASSERT_EQ(host_page_size(mach_host_self(), &page), KERN_SUCCESS);
    EXPECT_EQ(page, static_cast<vm_size_t>(sysconf(_SC_PAGESIZE)));
}

TEST(MachHost, SystemControlsAnswerHardwareFactsAndTheKernelRelease)
{
    int mib[2] = {CTL_HW, HW_MEMSIZE};
    uint64_t memsize = 0;
    size_t length = sizeof memsize;
    ASSERT_EQ(sysctl(mib, 2, &memsize, &length, nullptr, 0), 0);
    // Both factors are widened before multiplying, which keeps the product in 64 bits: 4194304
    // pages of 4096 bytes are 17179869184 bytes, too many for 32 bits.
    EXPECT_EQ(memsize, uint64_t(sysconf(_SC_PHYS_PAGES)) * uint64_t(sysconf(_SC_PAGESIZE)));

    mib[1] = HW_NCPU;
    int ncpu = 0;
    length = sizeof ncpu;
    ASSERT_EQ(sysctl(mib, 2, &ncpu, &length, nullptr, 0), 0);
    EXPECT_GE(ncpu, 1);
    // One byte cannot hold an int, so the call must fail with ENOMEM.
    length = 1;
    EXPECT_EQ(sysctl(mib, 2, &ncpu, &length, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOMEM);
    mib[1] = 999;
    // The length is restored first, so that the unknown selector and not a short buffer is what
    // makes the call fail.
    length = sizeof ncpu;
    EXPECT_EQ(sysctl(mib, 2, &ncpu, &length, nullptr, 0), -1);
    EXPECT_EQ(errno, ENOENT);

    // Zero filling keeps the text terminated for the string comparison, as long as the release is
    // shorter than the buffer.
    char release[256] = {};
    length = sizeof release;
    ASSERT_EQ(sysctlbyname("kern.osrelease", release, &length, nullptr, 0), 0);
    struct utsname names;
    uname(&names);
    EXPECT_STREQ(release, names.release);
    EXPECT_EQ(sysctlbyname("kern.nothing", release, &length, nullptr, 0), -1);
}

TEST(MachHost, ScriptedAnswersAreUsedThenTheSystemAgain)
{
    // The last argument is how many calls get the scripted answer: two calls abort and the third
    // takes a real reading.
    vorn_mach_host_script_answer(VORN_MACH_HOST_STATISTICS, KERN_ABORTED, 2);
    vm_statistics_data_t stats;
    mach_msg_type_number_t count = HOST_VM_INFO_COUNT;
    auto* info = reinterpret_cast<host_info_t>(&stats);
    EXPECT_EQ(host_statistics(mach_host_self(), HOST_VM_INFO, info, &count), KERN_ABORTED);
    EXPECT_EQ(host_statistics(mach_host_self(), HOST_VM_INFO, info, &count), KERN_ABORTED);
    EXPECT_EQ(host_statistics(mach_host_self(), HOST_VM_INFO, info, &count), KERN_SUCCESS);

    // For sysctl the scripted value arrives through errno, with -1 as the result, while
    // host_statistics returns it directly.
    vorn_mach_host_script_answer(VORN_MACH_SYSCTL, EIO, 1);
    char release[64];
    size_t length = sizeof release;
    EXPECT_EQ(sysctlbyname("kern.osrelease", release, &length, nullptr, 0), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(sysctlbyname("kern.osrelease", release, &length, nullptr, 0), 0);
}

} // namespace
