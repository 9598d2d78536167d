// Memory, random bytes, clocks, CPU usage and process identity. The timestamp clock is
// CLOCK_MONOTONIC: it never decreases and, like the other platform's uptime clock, does not
// advance while the machine is suspended. CPU usage samples are kept in the caller's record.
#include "native/libs/System.Native/process-calls.h"

#include "utils/os/vorn-random.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace {

constexpr uint64_t kNanosecondsPerSecond = 1000000000;

// Seconds and microseconds are both scaled to nanoseconds, so 2 s and 500000 µs give 2500000000.
uint64_t nanoseconds_of(const struct timeval &tv)
{
    return static_cast<uint64_t>(tv.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(tv.tv_usec) * 1000;
}

} // namespace

extern "C" void *SystemNative_Malloc(uintptr_t size)
{
    return malloc(size);
}

extern "C" void SystemNative_Free(void *pointer)
{
    free(pointer);
}

extern "C" void SystemNative_GetNonCryptographicallySecureRandomBytes(uint8_t *buffer, int32_t bufferLength)
{
    // A null buffer or a length of zero or less returns without writing anything, and the caller
    // gets no sign of it.
    if (!buffer || bufferLength <= 0)
        return;
    minipal_get_non_cryptographically_secure_random_bytes(buffer, static_cast<size_t>(bufferLength));
}

extern "C" int32_t SystemNative_GetCryptographicallySecureRandomBytes(uint8_t *buffer, int32_t bufferLength)
{
    // Only a null buffer with a positive length is rejected; null with length 0 passes here and
    // succeeds below without asking for random bytes.
    if (bufferLength < 0 || (!buffer && bufferLength > 0))
        return -1;
    if (bufferLength == 0)
        return 0;
    return minipal_get_cryptographically_secure_random_bytes(buffer, static_cast<size_t>(bufferLength));
}

extern "C" uint64_t SystemNative_GetTimestamp(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * kNanosecondsPerSecond + static_cast<uint64_t>(ts.tv_nsec);
}

// Gives the CPU time used since the sample in the record as a percentage of the time elapsed since
// then. Time from all threads is summed, so 150 ms used within 100 ms gives 150.0. A null record
// or a failed getrusage gives 0.0 and leaves the record as it was.
extern "C" double SystemNative_GetCpuUtilization(CpuUsageRecord *previousCpuInfo)
{
    struct rusage usage;
    if (!previousCpuInfo || getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    uint64_t kernel = nanoseconds_of(usage.ru_stime);
    uint64_t user = nanoseconds_of(usage.ru_utime);
    uint64_t now = SystemNative_GetTimestamp();

    uint64_t last_time = previousCpuInfo->lastRecordedCurrentTime;
    uint64_t last_kernel = previousCpuInfo->lastRecordedKernelTime;
    uint64_t last_user = previousCpuInfo->lastRecordedUserTime;
    // The values are unsigned, so a clock reading at or before the stored one must become 0 here,
    // or the subtraction would wrap to a huge interval. The next line guards the CPU counters
    // likewise: if either went backwards, both differences are dropped.
    uint64_t elapsed = now > last_time ? now - last_time : 0;
    uint64_t used = (kernel >= last_kernel && user >= last_user) ? (kernel - last_kernel) + (user - last_user) : 0;

    double result = (used != 0 && elapsed != 0) ? static_cast<double>(used) * 100.0 / static_cast<double>(elapsed) : 0.0;
    // The new sample is stored even when the result is 0.0, so the next call measures from this
    // one.
    previousCpuInfo->lastRecordedCurrentTime = now;
    previousCpuInfo->lastRecordedKernelTime = kernel;
    previousCpuInfo->lastRecordedUserTime = user;
    return result;
}

int64_t sysnative_ticks_of(const struct timeval &tv)
{
    // One tick is 100 ns: 1 s and 500000 µs give 15000000 ticks, counted from the same starting
    // point as the timeval.
    return static_cast<int64_t>(tv.tv_sec) * 10000000 + static_cast<int64_t>(tv.tv_usec) * 10;
}

extern "C" int64_t SystemNative_GetSystemTimeAsTicks(void)
{
    struct timeval tv;
    if (gettimeofday(&tv, nullptr) != 0)
        return 0;
    return sysnative_ticks_of(tv);
}

extern "C" int32_t SystemNative_GetDomainName(char *name, int32_t nameLength)
{
    if (!name || nameLength < 0) {
        errno = EINVAL;
        return -1;
    }
    return getdomainname(name, static_cast<size_t>(nameLength));
}

extern "C" int32_t SystemNative_GetPid(void)
{
    return getpid();
}

extern "C" char *SystemNative_GetCwd(char *buffer, int32_t size)
{
    // A null buffer would make the C library allocate one that the managed caller never frees.
    if (size < 0 || !buffer) {
        errno = EINVAL;
        return nullptr;
    }
    // A path that does not fit, with its terminator, gives null with errno ERANGE.
    return getcwd(buffer, static_cast<size_t>(size));
}

extern "C" int32_t SystemNative_SchedGetCpu(void)
{
    return sched_getcpu(); // −1 where the kernel cannot say
}

extern "C" uint32_t SystemNative_GetEUid(void)
{
    return geteuid();
}

extern "C" uint32_t SystemNative_GetEGid(void)
{
    return getegid();
}

extern "C" int32_t SystemNative_GetGroups(int32_t ngroups, uint32_t *groups)
{
    // A count of 0 may come with a null array: getgroups then writes nothing and returns how many
    // groups there are.
    if (ngroups < 0 || (ngroups > 0 && !groups)) {
        errno = EINVAL;
        return -1;
    }
    static_assert(sizeof(gid_t) == sizeof(uint32_t));
    return getgroups(ngroups, reinterpret_cast<gid_t *>(groups));
}

extern "C" char *SystemNative_GetEnv(const char *variable)
{
    // The result points into the process environment, so the caller must not free it, and a later
    // change to the variable may invalidate it.
    return variable ? getenv(variable) : nullptr;
}
