// The profiler interface: registered profiler records (a list, newest first, never freed), one
// subscriber counter per event that producers test before raising, the raise functions, code
// coverage records, the sampling owner and its semaphore, the engine's context accessors, and
// the legacy installers the platform bridge uses for collection events. Events raised before
// start-up finished (vorn_profiler_started) reach nobody.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/profiler/profiler-events.h"

struct VornAssembly;
struct VornClass;
struct VornDomain;
struct VornImage;
struct VornJitInfo;
struct VornMethod;
struct VornObject;
struct VornVtable;

#define VORN_PROFILER_WITH_HANDLE(...) (void *handle __VA_OPT__(, ) __VA_ARGS__)
#define VORN_PROFILER_CALLBACK_FIELD(name, params, args) void(*name) VORN_PROFILER_WITH_HANDLE params;

struct VornProfilerCallbacks {
    VORN_PROFILER_EVENTS(VORN_PROFILER_CALLBACK_FIELD)
};

struct VornProfilerRecord {
    VornProfilerRecord *next;
    void *handle;
    void *reserved;
    bool (*coverage_filter)(void *handle, VornMethod *method);
    uint32_t (*call_instrumentation_filter)(void *handle, VornMethod *method);
    VornProfilerCallbacks callbacks;
};
static_assert(offsetof(VornProfilerRecord, callbacks) == 5 * sizeof(void *));
static_assert(sizeof(VornProfilerCallbacks) == 63 * sizeof(void *));

#define VORN_PROFILER_COUNTER_FIELD(name, params, args) uint32_t name##_count;
struct VornProfilerCounters {
    VORN_PROFILER_EVENTS(VORN_PROFILER_COUNTER_FIELD)
};

// What a producer tests before raising an event (a plain load).
extern VornProfilerCounters vorn_profiler_counters;

// The engine's accessors for a method's call context, stored at start-up for profilers.
struct VornProfilerContextAccessors {
    bool (*enable)(void);
    void *(*get_this)(void *context);
    void *(*get_argument)(void *context, uint32_t position);
    void *(*get_local)(void *context, uint32_t position);
    void *(*get_result)(void *context);
    void (*free_buffer)(void *buffer);
};
void vorn_profiler_set_context_accessors(const VornProfilerContextAccessors *accessors);
const VornProfilerContextAccessors *vorn_profiler_get_context_accessors(void);

// Loads the profiler a description names (null or "default": "log:report").
void vorn_profiler_load(const char *description);
void vorn_profiler_started(void);
// The list head (newest first); tests and the sampler walk it.
VornProfilerRecord *vorn_profiler_list(void);

#define VORN_PROFILER_RAISE_DECL(name, params, args) void vorn_profiler_raise_##name params;
VORN_PROFILER_EVENTS(VORN_PROFILER_RAISE_DECL)
#undef VORN_PROFILER_RAISE_DECL

// Coverage: a 32-bit entry count then that many 16-byte entries.
struct VornProfilerCoverageInfo {
    uint32_t entries;
    uint32_t padding;
    uint8_t data[];
};
bool vorn_profiler_coverage_instrumentation_enabled(VornMethod *method);
VornProfilerCoverageInfo *vorn_profiler_coverage_alloc(VornMethod *method, uint32_t entries);
// The OR of every profiler's call-instrumentation flags for the method; the bit below asks for the
// exception-leave event of each frame an exception leaves (the JIT's own bits are 0x2-0x20).
uint32_t vorn_profiler_get_call_instrumentation_flags(VornMethod *method);
constexpr uint32_t VORN_PROFILER_CALL_EXCEPTION_LEAVE = 0x40;

// A profiler's own record (for a profiler module's init function) and its sampling requests. Only
// the one profiler that enabled sampling first owns it and may set the mode; frequency 0 is
// refused (the sampler divides by it). A change wakes the sampler.
// Mode "none" stops sampling; any other mode samples at the frequency.
constexpr uint32_t VORN_PROFILER_SAMPLE_MODE_NONE = 0;
typedef void (*VornProfilerSampleHitCallback)(void *handle, const uint8_t *ip, const void *context);
VornProfilerRecord *vorn_profiler_create(void *handle);
void vorn_profiler_set_sample_hit_callback(VornProfilerRecord *profiler, VornProfilerSampleHitCallback callback);
bool vorn_profiler_enable_sampling(VornProfilerRecord *profiler);
bool vorn_profiler_set_sample_mode(VornProfilerRecord *profiler, uint32_t mode, uint32_t frequency);

bool vorn_profiler_get_sample_mode(VornProfilerRecord *profiler, uint32_t *mode, uint32_t *frequency);
bool vorn_profiler_sampling_enabled(void);
// The sampler thread's wait for its next request; an interrupted wait is retried.
void vorn_profiler_sampling_thread_wait(void);
// Wakes that wait (the sampler's shutdown).
void vorn_profiler_sampling_thread_post(void);

// Legacy installation.
struct VornLegacyProfiler;
typedef void (*VornLegacyProfileFunc)(VornLegacyProfiler *profiler);
typedef void (*VornLegacyProfileGCFunc)(VornLegacyProfiler *profiler, int event, int generation);
typedef void (*VornLegacyProfileGCResizeFunc)(VornLegacyProfiler *profiler, int64_t new_size);
void vorn_profiler_install(VornLegacyProfiler *profiler, VornLegacyProfileFunc shutdown_callback);
void vorn_profiler_install_gc(VornLegacyProfileGCFunc callback, VornLegacyProfileGCResizeFunc heap_resize_callback);
