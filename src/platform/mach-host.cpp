// Host, clock and system-control services answered from clock_gettime, sysconf, sysinfo and
// uname.
// The steady clock is CLOCK_MONOTONIC in nanoseconds, so the timebase is 1/1; the system
// clock service reads the same clock and the calendar clock reads CLOCK_REALTIME.
#include "platform/mach-host.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace {

// The port values are plain numbers that the calls below compare for equality. A clock port is
// kClockPortBase plus the clock id.
constexpr host_t kHostPort = 0x103;
constexpr task_t kTaskPort = 0x203;
constexpr clock_serv_t kClockPortBase = 0x1000;

// An answer a test has queued for one service; answer counts only while remaining is above zero.
struct ScriptedAnswer {
    std::atomic<int> remaining{0};
    std::atomic<kern_return_t> answer{KERN_SUCCESS};
};

// One slot per service, indexed by the enum value. All start with nothing queued.
ScriptedAnswer scripted[VORN_MACH_HOST_SERVICE_COUNT];

// True (with the answer) when a test scripted the next call of this service.
bool take_scripted(VornMachHostService service, kern_return_t* answer)
{
    ScriptedAnswer& entry = scripted[service];
    int left = entry.remaining.load(std::memory_order_acquire);
    while (left > 0) {
        // Claiming a call by compare-and-exchange means that times = 2 yields two scripted answers
        // even when threads race. A failed exchange reloads left, and the loop ends once it
        // reaches zero.
        if (entry.remaining.compare_exchange_weak(left, left - 1, std::memory_order_acq_rel)) {
            *answer = entry.answer.load(std::memory_order_relaxed);
            return true;
        }
    }
    return false;
}

long page_size_from_system()
{
    // sysconf gives -1 on failure. The fallback keeps the result positive, which host_statistics
    // relies on when it divides by it.
    long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? size : 4096;
}

uint64_t read_clock_ns(clockid_t id)
{
    struct timespec now;
    clock_gettime(id, &now);
    // Seconds are widened before multiplying, so the product is computed in 64 bits: 3 s and 5 ns
    // give 3000000005.
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// Accepts just the two ports that host_get_clock_service hands out.
bool valid_clock_port(clock_serv_t clock)
{
    return clock == kClockPortBase + SYSTEM_CLOCK || clock == kClockPortBase + CALENDAR_CLOCK;
}

int fail_with_errno(int error)
{
    errno = error;
    return -1;
}

// Copies a value of `size` bytes out, or reports the size needed when no buffer is given.
int copy_out(const void* value, size_t size, void* oldp, size_t* oldlenp)
{
    // The length pointer is required even for a size query, because the size is returned through
    // it.
    if (!oldlenp)
        return fail_with_errno(EINVAL);
    if (!oldp) {
        *oldlenp = size;
        return 0;
    }
    // A buffer that is too small receives nothing, and *oldlenp keeps the caller's value.
    if (*oldlenp < size)
        return fail_with_errno(ENOMEM);
    memcpy(oldp, value, size);
    *oldlenp = size;
    return 0;
}

int hw_control(int which, void* oldp, size_t* oldlenp)
{
    switch (which) {
    case HW_NCPU: {
        // Counts configured processors, which can include ones that are offline.
        long count = sysconf(_SC_NPROCESSORS_CONF);
        if (count <= 0)
            return fail_with_errno(ENOENT);
        // The processor count and page size are copied out as int, while HW_MEMSIZE below is 64
        // bits wide, so the size a caller must provide depends on the selector.
        int value = static_cast<int>(count);
        return copy_out(&value, sizeof value, oldp, oldlenp);
    }
    case HW_PAGESIZE: {
        int value = static_cast<int>(page_size_from_system());
        return copy_out(&value, sizeof value, oldp, oldlenp);
    }
    case HW_MEMSIZE: {
        long pages = sysconf(_SC_PHYS_PAGES);
        if (pages <= 0)
            return fail_with_errno(ENOENT);
        // Both factors are widened first: 4194304 pages of 4096 bytes make 17179869184, too large
        // for 32 bits.
        uint64_t value = static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size_from_system());
        return copy_out(&value, sizeof value, oldp, oldlenp);
    }
    default:
        return fail_with_errno(ENOENT);
    }
}

} // namespace

void vorn_mach_host_script_answer(VornMachHostService service, kern_return_t answer, int times)
{
    if (service >= VORN_MACH_HOST_SERVICE_COUNT)
        return;
    // The answer is stored before the count. The release store of remaining pairs with the acquire
    // load in take_scripted, so a thread that sees the new count also sees this answer. A times of
    // zero or less cancels what was queued.
    scripted[service].answer.store(answer, std::memory_order_relaxed);
    scripted[service].remaining.store(times > 0 ? times : 0, std::memory_order_release);
}

extern "C" {

host_t mach_host_self(void) { return kHostPort; }

task_t mach_task_self(void) { return kTaskPort; }

kern_return_t mach_port_deallocate(task_t task, mach_port_t name)
{
    kern_return_t answer;
    // As in the other scriptable services, the queued answer comes before any argument check, so a
    // call with bad arguments uses one up too, and outputs stay untouched.
    if (take_scripted(VORN_MACH_PORT_DEALLOCATE, &answer))
        return answer;
    if (task != kTaskPort)
        return KERN_INVALID_ARGUMENT;
    // No port references are tracked: any name but the null one succeeds, however often it is
    // passed.
    return name == MACH_PORT_NULL ? KERN_INVALID_NAME : KERN_SUCCESS;
}

kern_return_t host_page_size(host_t host, vm_size_t* out_page_size)
{
    kern_return_t answer;
    if (take_scripted(VORN_MACH_HOST_PAGE_SIZE, &answer))
        return answer;
    if (host != kHostPort || !out_page_size)
        return KERN_INVALID_ARGUMENT;
    *out_page_size = static_cast<vm_size_t>(page_size_from_system());
    return KERN_SUCCESS;
}

kern_return_t host_statistics(host_t host, host_flavor_t flavor, host_info_t info,
                              mach_msg_type_number_t* count)
{
    kern_return_t answer;
    if (take_scripted(VORN_MACH_HOST_STATISTICS, &answer))
        return answer;
    if (host != kHostPort || flavor != HOST_VM_INFO || !info || !count)
        return KERN_INVALID_ARGUMENT;
    // count is the caller's capacity on entry and the amount filled in on success.
    if (*count < HOST_VM_INFO_COUNT)
        return KERN_FAILURE;
    vm_statistics_data_t stats = {};
    // One query for both counts: the collector asks after every collection.
    struct sysinfo system = {};
    // If sysinfo fails, the counts stay zero and the call still reports success.
    if (sysinfo(&system) == 0) {
        // Memory amounts come in multiples of mem_unit, with 0 read as 1. A freeram of 1048576
        // with unit 1 and 4096-byte pages gives 256 free pages.
        uint64_t unit = system.mem_unit ? system.mem_unit : 1;
        uint64_t page = static_cast<uint64_t>(page_size_from_system());
        uint64_t free_pages = static_cast<uint64_t>(system.freeram) * unit / page;
        uint64_t all_pages = static_cast<uint64_t>(system.totalram) * unit / page;
        stats.free_count = static_cast<natural_t>(free_pages);
        // The guard stops the unsigned subtraction from wrapping. All memory that is not free is
        // reported as active, and the other fields stay zero.
        if (all_pages > free_pages)
            stats.active_count = static_cast<natural_t>(all_pages - free_pages);
    }
    memcpy(info, &stats, sizeof stats);
    *count = HOST_VM_INFO_COUNT;
    return KERN_SUCCESS;
}

kern_return_t host_get_clock_service(host_t host, clock_id_t clock_id, clock_serv_t* out_clock)
{
    kern_return_t answer;
    if (take_scripted(VORN_MACH_HOST_GET_CLOCK_SERVICE, &answer))
        return answer;
    if (host != kHostPort || !out_clock || (clock_id != SYSTEM_CLOCK && clock_id != CALENDAR_CLOCK))
        return KERN_INVALID_ARGUMENT;
    *out_clock = kClockPortBase + static_cast<clock_serv_t>(clock_id);
    return KERN_SUCCESS;
}

kern_return_t clock_get_time(clock_serv_t clock, mach_timespec_t* out_time)
{
    kern_return_t answer;
    if (take_scripted(VORN_MACH_CLOCK_GET_TIME, &answer))
        return answer;
    if (!valid_clock_port(clock) || !out_time)
        return KERN_INVALID_ARGUMENT;
    // The port check above leaves two possibilities, so whatever is not the system clock is the
    // calendar clock.
    clockid_t id = clock == kClockPortBase + SYSTEM_CLOCK ? CLOCK_MONOTONIC : CLOCK_REALTIME;
    uint64_t ns = read_clock_ns(id);
    out_time->tv_sec = static_cast<unsigned int>(ns / 1000000000ull);
    out_time->tv_nsec = static_cast<int>(ns % 1000000000ull);
    return KERN_SUCCESS;
}

kern_return_t clock_sleep(clock_serv_t clock, int sleep_type, mach_timespec_t wakeup, mach_timespec_t* remaining)
{
    kern_return_t answer;
    if (take_scripted(VORN_MACH_CLOCK_SLEEP, &answer))
        return answer;
    if (!valid_clock_port(clock) || (sleep_type != TIME_ABSOLUTE && sleep_type != TIME_RELATIVE) ||
        wakeup.tv_nsec < 0 || wakeup.tv_nsec >= 1000000000)
        return KERN_INVALID_ARGUMENT;
    clockid_t id = clock == kClockPortBase + SYSTEM_CLOCK ? CLOCK_MONOTONIC : CLOCK_REALTIME;
    struct timespec request = {static_cast<time_t>(wakeup.tv_sec), wakeup.tv_nsec};
    struct timespec left = {};
    // An absolute wakeup is a point on the chosen clock, and one already past returns at once; a
    // relative wakeup is a duration.
    int flags = sleep_type == TIME_ABSOLUTE ? TIMER_ABSTIME : 0;
    // clock_nanosleep returns the error number itself and does not set errno.
    int error = clock_nanosleep(id, flags, &request, &left);
    if (error == EINTR) {
        // The kernel fills left for relative sleeps only, so an interrupted absolute sleep reports
        // the zeros it was initialised with.
        if (remaining)
            *remaining = {static_cast<unsigned int>(left.tv_sec), static_cast<int>(left.tv_nsec)};
        return KERN_ABORTED;
    }
    return error == 0 ? KERN_SUCCESS : KERN_FAILURE;
}

// Reads the same clock as the SYSTEM_CLOCK service, so values from the two can be compared. It has
// no error result and cannot be scripted.
uint64_t mach_absolute_time(void) { return read_clock_ns(CLOCK_MONOTONIC); }

kern_return_t mach_timebase_info(mach_timebase_info_data_t* info)
{
    kern_return_t answer;
    if (take_scripted(VORN_MACH_TIMEBASE_INFO, &answer))
        return answer;
    if (!info)
        return KERN_INVALID_ARGUMENT;
    info->numer = 1;
    info->denom = 1;
    return KERN_SUCCESS;
}

int sysctl(int* name, unsigned int namelen, void* oldp, size_t* oldlenp, void* newp, size_t newlen)
{
    kern_return_t answer;
    // Here a scripted answer is an errno value: non-zero returns -1 with that errno, and 0 returns
    // success without writing to oldp or oldlenp. sysctlbyname draws on the same queue.
    if (take_scripted(VORN_MACH_SYSCTL, &answer))
        return answer == 0 ? 0 : fail_with_errno(answer);
    // Values are read-only, so an attempt to set one is refused before the name is looked at.
    if (newp || newlen)
        return fail_with_errno(EPERM);
    if (!name || namelen != 2 || name[0] != CTL_HW)
        return fail_with_errno(ENOENT);
    return hw_control(name[1], oldp, oldlenp);
}

int sysctlbyname(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen)
{
    kern_return_t answer;
    if (take_scripted(VORN_MACH_SYSCTL, &answer))
        return answer == 0 ? 0 : fail_with_errno(answer);
    if (newp || newlen)
        return fail_with_errno(EPERM);
    if (!name || strcmp(name, "kern.osrelease") != 0)
        return fail_with_errno(ENOENT);
    struct utsname names;
    // uname has already set errno when it fails.
    if (uname(&names) != 0)
        return -1;
    // The size includes the terminating null: a release of "6.1.0" needs 6 bytes.
    return copy_out(names.release, strlen(names.release) + 1, oldp, oldlenp);
}

} // extern "C"
