// Steady, boot and wall clocks over the platform's absolute time and timebase.
// The tick clock caches its timebase in one 64-bit word (numerator, denominator × 100), so
// a reader sees either nothing or the complete pair and never divides by the unscaled
// denominator. The boot clock keeps its own copy behind an initialised flag and a barrier.
#include "utils/os/vorn-time.h"

#include "eglib/glib.h"

#include <atomic>
#include <sys/time.h>

namespace {

std::atomic<uint64_t> tick_timebase{0}; // numerator << 32 | denominator × 100; 0 until known

mach_timebase_info_data_t boot_timebase;
std::atomic<int> boot_timebase_initialized{0};

// Distance from the 1601 origin to the Unix epoch in 100 ns units: 134,774 days of 86,400 seconds.
constexpr int64_t kFileTimeOfUnixEpoch = 116444736000000000LL;

uint64_t scaled_tick_timebase()
{
    uint64_t packed = tick_timebase.load(std::memory_order_acquire);
    if (packed)
        return packed;
    mach_timebase_info_data_t info = {1, 1};
    // On failure the clock unit is taken as one nanosecond. Rejecting a zero denominator keeps the
    // packed word non-zero, since 0 means not yet known, and keeps the later division valid.
    if (mach_timebase_info(&info) != KERN_SUCCESS || info.denom == 0)
        info = {1, 1};
    // The scaled denominator has to fit the low 32 bits, or it would spill into the numerator. A
    // timebase of 125/3 is stored as 125 and 300.
    packed = (uint64_t(info.numer) << 32) | (uint64_t(info.denom) * 100);
    tick_timebase.store(packed, std::memory_order_release);
    return packed;
}

const mach_timebase_info_data_t& boot_clock_timebase()
{
    if (!boot_timebase_initialized.load(std::memory_order_acquire)) {
        kern_return_t machRet = mach_timebase_info(&boot_timebase);
        g_assert(machRet == KERN_SUCCESS);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        // The flag is raised only after both fields are filled, so a reader that sees 1 through
        // the acquire load also sees the complete pair.
        boot_timebase_initialized.store(1, std::memory_order_release);
    }
    return boot_timebase;
}

} // namespace

int64_t vorn_100ns_ticks(void)
{
    uint64_t packed = scaled_tick_timebase();
    uint64_t numer = packed >> 32;
    uint64_t denom_100 = packed & 0xFFFFFFFFu;
    // Multiplying first keeps the fraction. With 125 and 300, 24 clock units give 3000 / 300 = 10
    // ticks, which is 1000 ns.
    return static_cast<int64_t>(mach_absolute_time() * numer / denom_100);
}

int64_t vorn_msec_ticks(void) { return vorn_100ns_ticks() / 10000; }

int64_t vorn_time_track_start(void) { return vorn_100ns_ticks(); }

void vorn_time_track_end(int64_t *counter, int64_t start)
{
    // Relaxed order is enough because only the sum must be exact; the counter publishes no other
    // data.
    __atomic_fetch_add(counter, vorn_100ns_ticks() - start, __ATOMIC_RELAXED);
}

int64_t vorn_msec_boottime(void)
{
    const mach_timebase_info_data_t& base = boot_clock_timebase();
    // The timebase turns clock units into nanoseconds, and the last division turns those into
    // whole milliseconds, rounding down.
    return static_cast<int64_t>(mach_absolute_time() * base.numer / base.denom / 1000000);
}

int64_t vorn_100ns_datetime(void)
{
    struct timeval now;
    if (gettimeofday(&now, nullptr) != 0)
        return 0;
    // Seconds are widened before scaling. 1 s and 5 µs become 1,000,005 µs, then 10,000,050 units
    // past the Unix epoch. A failed read returns 0 instead.
    return (int64_t(now.tv_sec) * 1000000 + now.tv_usec) * 10 + kFileTimeOfUnixEpoch;
}

void vorn_clock_init(VornClockId* clock)
{
    kern_return_t ret;
    do {
        // The clock received here is a port right that the caller owns until it passes it to
        // vorn_clock_cleanup, after which it must not be read.
        ret = host_get_clock_service(mach_host_self(), SYSTEM_CLOCK, clock);
    } while (ret == KERN_ABORTED);
    if (ret != KERN_SUCCESS)
        g_error("%s: host_get_clock_service () returned %d", "vorn_clock_init", ret);
}

uint64_t vorn_clock_get_time_ns(VornClockId clock)
{
    mach_timespec_t now;
    kern_return_t ret;
    do {
        ret = clock_get_time(clock, &now);
    } while (ret == KERN_ABORTED);
    if (ret != KERN_SUCCESS)
        g_error("%s: clock_get_time () returned %d", "vorn_clock_get_time_ns", ret);
    // The casts make the arithmetic 64-bit, because 5 s is already 5,000,000,000 ns and exceeds 32
    // bits.
    return uint64_t(now.tv_sec) * 1000000000ull + uint64_t(now.tv_nsec);
}

void vorn_clock_cleanup(VornClockId clock)
{
    kern_return_t ret;
    do {
        ret = mach_port_deallocate(mach_task_self(), clock);
    } while (ret == KERN_ABORTED);
    if (ret != KERN_SUCCESS)
        g_error("%s: mach_port_deallocate () returned %d", "vorn_clock_cleanup", ret);
}
