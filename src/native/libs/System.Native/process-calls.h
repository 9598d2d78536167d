// Exported memory, random-byte, clock, CPU-usage and process-identity calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/time.h>
#include <sys/types.h>

// CPU usage at the previous sample (layout fixed by the managed library); zero-filled before
// the first call and passed again on each.
struct CpuUsageRecord {
    uint64_t lastRecordedCurrentTime;
    uint64_t lastRecordedKernelTime;
    uint64_t lastRecordedUserTime;
};
static_assert(offsetof(CpuUsageRecord, lastRecordedCurrentTime) == 0);
static_assert(offsetof(CpuUsageRecord, lastRecordedKernelTime) == 8);
static_assert(offsetof(CpuUsageRecord, lastRecordedUserTime) == 16);
static_assert(sizeof(CpuUsageRecord) == 24);

extern "C" {
void *SystemNative_Malloc(uintptr_t size);
void SystemNative_Free(void *pointer);
void SystemNative_GetNonCryptographicallySecureRandomBytes(uint8_t *buffer, int32_t bufferLength);
int32_t SystemNative_GetCryptographicallySecureRandomBytes(uint8_t *buffer, int32_t bufferLength);
uint64_t SystemNative_GetTimestamp(void);
double SystemNative_GetCpuUtilization(CpuUsageRecord *previousCpuInfo);
int64_t SystemNative_GetSystemTimeAsTicks(void);
int32_t SystemNative_GetDomainName(char *name, int32_t nameLength);
int32_t SystemNative_GetPid(void);
char *SystemNative_GetCwd(char *buffer, int32_t size);
int32_t SystemNative_SchedGetCpu(void);
uint32_t SystemNative_GetEUid(void);
uint32_t SystemNative_GetEGid(void);
int32_t SystemNative_GetGroups(int32_t ngroups, uint32_t *groups);
char *SystemNative_GetEnv(const char *variable);
}

// Wall-clock time in 100-nanosecond ticks since 1970-01-01 UTC: seconds × 10,000,000 plus
// microseconds × 10.
int64_t sysnative_ticks_of(const struct timeval &tv);
