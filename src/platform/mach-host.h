// Host, clock and system-control services of the Mach-style platform interface, answered on
// Linux from clock_gettime, sysconf and uname. Only what the runtime asks of them exists here.
// Ports are plain 32-bit names with no kernel object behind them; mach_port_deallocate is the
// one release call for every port name the stand-ins hand out.
// Tests may script the next answers of a service (vorn_mach_host_script_answer) to reach the
// retry and failure paths of the callers.
#pragma once

#include <cstddef>
#include <cstdint>

typedef int kern_return_t;
typedef uint32_t mach_port_t;
typedef mach_port_t host_t;
typedef mach_port_t task_t;
typedef mach_port_t clock_serv_t;
typedef int clock_id_t;
typedef unsigned int natural_t;
typedef natural_t mach_msg_type_number_t;
typedef int host_flavor_t;
typedef int* host_info_t;
typedef uintptr_t vm_size_t;

constexpr kern_return_t KERN_SUCCESS = 0;
constexpr kern_return_t KERN_INVALID_ARGUMENT = 4;
constexpr kern_return_t KERN_FAILURE = 5;
constexpr kern_return_t KERN_ABORTED = 14;
constexpr kern_return_t KERN_INVALID_NAME = 15;
constexpr kern_return_t KERN_OPERATION_TIMED_OUT = 49;

constexpr mach_port_t MACH_PORT_NULL = 0;

constexpr clock_id_t SYSTEM_CLOCK = 0;
constexpr int TIME_ABSOLUTE = 0;
constexpr int TIME_RELATIVE = 1;
constexpr clock_id_t CALENDAR_CLOCK = 1;

constexpr host_flavor_t HOST_VM_INFO = 2;
constexpr mach_msg_type_number_t HOST_VM_INFO_COUNT = 15;

// System-control names used by the runtime.
constexpr int CTL_HW = 6;
constexpr int HW_NCPU = 3;
constexpr int HW_PAGESIZE = 7;
constexpr int HW_MEMSIZE = 24;

struct mach_timespec_t {
    unsigned int tv_sec;
    int tv_nsec;
};

struct mach_timebase_info_data_t {
    uint32_t numer;
    uint32_t denom;
};

// The host's virtual-memory statistics, fifteen words; counts are in host pages.
struct vm_statistics_data_t {
    natural_t free_count;
    natural_t active_count;
    natural_t inactive_count;
    natural_t wire_count;
    natural_t zero_fill_count;
    natural_t reactivations;
    natural_t pageins;
    natural_t pageouts;
    natural_t faults;
    natural_t cow_faults;
    natural_t lookups;
    natural_t hits;
    natural_t purgeable_count;
    natural_t purges;
    natural_t speculative_count;
};
static_assert(sizeof(vm_statistics_data_t) == HOST_VM_INFO_COUNT * sizeof(natural_t));

extern "C" {
host_t mach_host_self(void);
task_t mach_task_self(void);
kern_return_t mach_port_deallocate(task_t task, mach_port_t name);

kern_return_t host_page_size(host_t host, vm_size_t* out_page_size);
kern_return_t host_statistics(host_t host, host_flavor_t flavor, host_info_t info,
                              mach_msg_type_number_t* count);
kern_return_t host_get_clock_service(host_t host, clock_id_t clock_id, clock_serv_t* out_clock);
kern_return_t clock_get_time(clock_serv_t clock, mach_timespec_t* out_time);
// Sleeps until the absolute time `wakeup` of the clock (TIME_ABSOLUTE) or for that long
// (TIME_RELATIVE); an interrupting signal answers KERN_ABORTED with the time still left in
// *remaining (when not null).
kern_return_t clock_sleep(clock_serv_t clock, int sleep_type, mach_timespec_t wakeup, mach_timespec_t* remaining);

// Steady time in timebase units; this platform's timebase is 1/1 (nanoseconds).
uint64_t mach_absolute_time(void);
kern_return_t mach_timebase_info(mach_timebase_info_data_t* info);

// System controls: CTL_HW with HW_NCPU (int), HW_PAGESIZE (int) and HW_MEMSIZE (uint64_t);
// sysctlbyname knows "kern.osrelease" (the kernel release string). Unknown names fail with
// ENOENT, a short buffer with ENOMEM, a write attempt with EPERM.
int sysctl(int* name, unsigned int namelen, void* oldp, size_t* oldlenp, void* newp, size_t newlen);
int sysctlbyname(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen);
}

// Services whose answers a test can script.
enum VornMachHostService : uint32_t {
    VORN_MACH_HOST_STATISTICS,
    VORN_MACH_HOST_PAGE_SIZE,
    VORN_MACH_HOST_GET_CLOCK_SERVICE,
    VORN_MACH_CLOCK_GET_TIME,
    VORN_MACH_CLOCK_SLEEP,
    VORN_MACH_PORT_DEALLOCATE,
    VORN_MACH_TIMEBASE_INFO,
    VORN_MACH_SYSCTL,
    VORN_MACH_HOST_SERVICE_COUNT,
};

// The next `times` calls of `service` answer `answer` without asking the system (for the
// system controls, a non-zero answer is the errno of a -1 result). A count of 0 clears it.
void vorn_mach_host_script_answer(VornMachHostService service, kern_return_t answer, int times);
