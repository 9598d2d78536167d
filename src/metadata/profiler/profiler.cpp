// Profiler state and loading. Records are published at the head of the list with a release
// store and never freed, so raising walks the list without a lock. Counters and the legacy
// forwarding slots change only by atomic operations.
#include "metadata/profiler/profiler.h"

#include <cerrno>
#include <pthread.h>
#include <semaphore.h>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-free.h"
#include "utils/memory/vorn-codeman.h"
#include "utils/os/vorn-dl.h"
#include "utils/diagnostics/vorn-logger.h"

// Keeps the registered profilers and delivers runtime events to them. Loading finds an init
// function by name, first in the running program and then in a library, and calls it with the
// description; creating a record puts it on the shared list, where the raise functions find its
// callbacks. Events are dropped until start-up has been marked finished. Sampling has one owner,
// whose mode changes wake a waiting thread through a semaphore, while legacy profilers receive
// collection events through forwarders placed in an ordinary record.
VornProfilerCounters vorn_profiler_counters;

namespace {

// One instance serves the whole process. The list head, the start-up flag and the sampling owner
// are published atomically, while the mutex covers only the coverage table.
struct ProfilerState {
    int32_t startup_done;
    VornProfilerRecord *profilers;
    bool code_coverage;
    pthread_mutex_t coverage_mutex;
    GHashTable *coverage_hash;
    // Null until a profiler claims sampling; the first claim wins.
    VornProfilerRecord *sampling_owner;
    // Reach it through sampling_semaphore(), which initialises it on first use.
    sem_t sampling_semaphore;
    uint32_t sample_mode;
    uint32_t sample_freq;
    VornProfilerContextAccessors context;
};
ProfilerState state = {0, nullptr, false, PTHREAD_MUTEX_INITIALIZER, nullptr, nullptr, {}, 0, 0, {}};

bool started(void) { return __atomic_load_n(&state.startup_done, __ATOMIC_ACQUIRE) != 0; }

VornProfilerRecord *first_profiler(void) { return __atomic_load_n(&state.profilers, __ATOMIC_ACQUIRE); }

// The zeroed record has no callbacks or filters, so it is inert when it appears on the list and
// each slot can be filled in later. The handle is set before publication because raising passes it
// to every callback.
VornProfilerRecord *new_profiler_record(void *handle)
{
    VornProfilerRecord *record = g_new0(VornProfilerRecord, 1);
    record->handle = handle;
    VornProfilerRecord *head = first_profiler();
    // A failed exchange reloads head with the current value, so next has to be set again on each
    // pass. Otherwise a record added by another thread in between would drop off the list.
    do {
        record->next = head;
    } while (!__atomic_compare_exchange_n(&state.profilers, &head, record, true, __ATOMIC_RELEASE, __ATOMIC_ACQUIRE));
    // From now on a freed method is reported, and kept: the profiler may still hold it.
    vorn_method_free_install_profiler_hook(vorn_profiler_raise_method_free);
    vorn_code_manager_install_chunk_hooks(vorn_profiler_raise_jit_chunk_created, vorn_profiler_raise_jit_chunk_destroyed);
    return record;
}

// Receives the whole description, including the name and colon, not just the options.
typedef void (*VornProfilerInitFunc)(const char *description);

// Modules a profiler was started from: they stay open for the life of the process.
GPtrArray *profiler_modules;

// Starts the profiler from module, keeping the module open on success and closing it otherwise.
bool start_from_module(VornDl *module, const char *name, const char *description);

// Returns true once the init function has been called; that function returns nothing, so its own
// failures are not seen here. The caller keeps ownership of the module.
bool load_profiler(VornDl *module, const char *name, const char *description)
{
    VornError error;
    error_init(&error);
    // Looked up before the init function, so a module exporting both symbols is still refused.
    void *old_startup = vorn_dl_symbol(module, "vorn_profiler_startup", &error);
    vorn_error_cleanup(&error);
    if (old_startup) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_PROFILER,
                   "Found old-style startup symbol '%s' for the '%s' profiler; it has not been migrated to the new API.",
                   "vorn_profiler_startup", name);
        return false;
    }
    // For the name "log" this gives "vorn_profiler_init_log".
    char *symbol = vorneg_g_strdup_printf("vorn_profiler_init_%s", name);
    error_init(&error);
    auto init = reinterpret_cast<VornProfilerInitFunc>(vorn_dl_symbol(module, symbol, &error));
    vorn_error_cleanup(&error);
    vorneg_g_free(symbol);
    if (!init)
        return false;
    init(description);
    return true;
}

// Takes over the module in both outcomes, so callers must not close it. After a successful start
// the profiler may have registered callbacks that point into the module's code, which is why it
// has to stay open.
bool start_from_module(VornDl *module, const char *name, const char *description)
{
    if (!load_profiler(module, name, description)) {
        vorn_dl_close(module);
        return false;
    }
    if (!profiler_modules)
        profiler_modules = vorneg_g_ptr_array_new();
    vorneg_g_ptr_array_add(profiler_modules, module);
    return true;
}

bool load_from_main_executable(const char *name, const char *description)
{
    VornError error;
    error_init(&error);
    VornDl *self = vorn_dl_open(nullptr, 0, &error);
    if (!self) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_PROFILER, "Could not open main executable: %s",
                   vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        return false;
    }
    vorn_error_cleanup(&error);
    return start_from_module(self, name, description);
}

// Tries the candidate paths in turn. Only a failure to open moves on to the next; the first module
// that opens decides the result, even if it lacks the init function.
bool load_from_library(const char *name, const char *library, const char *description)
{
    void *iter = nullptr;
    while (char *path = vorn_dl_build_path(nullptr, library, &iter)) {
        VornError error;
        error_init(&error);
        VornDl *module = vorn_dl_open(path, 0, &error);
        if (!module) {
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_PROFILER, "Could not open from directory \"%s\": %s", path,
                       vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
            vorneg_g_free(path);
            continue;
        }
        vorn_error_cleanup(&error);
        vorneg_g_free(path);
        return start_from_module(module, name, description);
    }
    return false;
}

// Legacy installation: one current legacy profiler whose record forwards collection events.
struct LegacyProfiler {
    // Its handle points back to this structure, which is how the forwarders find the legacy
    // callbacks.
    VornProfilerRecord *record;
    VornLegacyProfiler *profiler;
    VornLegacyProfileFunc shutdown_callback;
    VornLegacyProfileGCFunc gc_event;
    VornLegacyProfileGCResizeFunc gc_heap_resize;
};
// The most recently installed one; vorn_profiler_install_gc acts on it.
LegacyProfiler *current_legacy;

// The old signature has no is_serial, so that argument is dropped; the event code passes through
// unchanged.
void legacy_gc_event(void *handle, uint32_t event, uint32_t generation, uint32_t)
{
    auto *legacy = static_cast<LegacyProfiler *>(handle);
    legacy->gc_event(legacy->profiler, static_cast<int>(event), static_cast<int>(generation));
}

void legacy_gc_resize(void *handle, uintptr_t size)
{
    auto *legacy = static_cast<LegacyProfiler *>(handle);
    legacy->gc_heap_resize(legacy->profiler, static_cast<int64_t>(size));
}

// Swaps a forwarder into a callback slot and keeps the event's counter at one per holder.
template <typename Callback>
void install_forwarder(Callback *slot, Callback forwarder, uint32_t *counter)
{
    // Exchanging rather than storing tells exactly one caller what was in the slot. Installing
    // over an existing forwarder takes one off and adds one, so a counter at 1 ends at 1.
    Callback previous = __atomic_exchange_n(slot, forwarder, __ATOMIC_ACQ_REL);
    if (previous)
        __atomic_fetch_sub(counter, 1, __ATOMIC_ACQ_REL);
    __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
}

}  // namespace

// Copies the structure, so the caller's need not outlive the call.
void vorn_profiler_set_context_accessors(const VornProfilerContextAccessors *accessors)
{
    state.context = *accessors;
}

const VornProfilerContextAccessors *vorn_profiler_get_context_accessors(void) { return &state.context; }

// "log:report" gives the name "log" and the fallback library "vorn-profiler-log"; a description
// without a colon is itself the name. Null is tested before the string comparison.
void vorn_profiler_load(const char *description)
{
    if (!description || strcmp(description, "default") == 0)
        description = "log:report";
    const char *colon = strchr(description, ':');
    char *name = colon ? vorneg_g_strndup(description, static_cast<size_t>(colon - description))
                       : vorneg_strdup(description);
    if (!load_from_main_executable(name, description)) {
        char *library = vorneg_g_strdup_printf("vorn-profiler-%s", name);
        if (!load_from_library(name, library, description))
            vorn_trace(G_LOG_LEVEL_CRITICAL, VORN_TRACE_PROFILER,
                       "The '%s' profiler wasn't found in the main executable nor could it be loaded from '%s'.", name,
                       library);
        vorneg_g_free(library);
    }
    vorneg_g_free(name);
}

// The release store pairs with the acquire load in started(), so a thread that sees the flag also
// sees what was written before it.
void vorn_profiler_started(void) { __atomic_store_n(&state.startup_done, 1, __ATOMIC_RELEASE); }

VornProfilerRecord *vorn_profiler_list(void) { return first_profiler(); }

// For jit_done this yields (record->handle, method, jinfo). For an event without arguments
// __VA_OPT__ leaves out the comma, giving (record->handle).
#define VORN_PROFILER_ARGS_WITH_HANDLE(...) (record->handle __VA_OPT__(, ) __VA_ARGS__)
// The callback is loaded once into a local, so a slot cleared by another thread between test and
// call cannot lead to a null call. Profilers run newest first, on the raising thread. The counters
// are not consulted here; testing them beforehand is the producer's shortcut.
#define VORN_PROFILER_RAISE_DEF(name, params, args)                                           \
    void vorn_profiler_raise_##name params                                                    \
    {                                                                                         \
        if (!started())                                                                       \
            return;                                                                           \
        for (VornProfilerRecord *record = first_profiler(); record; record = record->next) { \
            auto callback = __atomic_load_n(&record->callbacks.name, __ATOMIC_ACQUIRE);       \
            if (callback)                                                                     \
                callback VORN_PROFILER_ARGS_WITH_HANDLE args;                                 \
        }                                                                                     \
    }
VORN_PROFILER_EVENTS(VORN_PROFILER_RAISE_DEF)
#undef VORN_PROFILER_RAISE_DEF

// The type layer asks once for its three class events: whether any of them has a subscriber.
bool vorn_profiler_class_events_enabled(void)
{
    return __atomic_load_n(&vorn_profiler_counters.class_loading_count, __ATOMIC_RELAXED) != 0 ||
           __atomic_load_n(&vorn_profiler_counters.class_failed_count, __ATOMIC_RELAXED) != 0 ||
           __atomic_load_n(&vorn_profiler_counters.class_loaded_count, __ATOMIC_RELAXED) != 0;
}

// Every filter is called, even after one has said yes, because |= does not short-circuit.
bool vorn_profiler_coverage_instrumentation_enabled(VornMethod *method)
{
    bool enabled = false;
    for (VornProfilerRecord *record = first_profiler(); record; record = record->next)
        if (record->coverage_filter)
            enabled |= record->coverage_filter(record->handle, method);
    return enabled;
}

VornProfilerCoverageInfo *vorn_profiler_coverage_alloc(VornMethod *method, uint32_t entries)
{
    if (!state.code_coverage || !first_profiler() || !vorn_profiler_coverage_instrumentation_enabled(method))
        return nullptr;
    // The count is widened before the addition; three entries need 8 + 48 = 56 bytes. Zeroed
    // memory starts every entry at zero.
    auto *info = static_cast<VornProfilerCoverageInfo *>(
        vorneg_malloc0(sizeof(VornProfilerCoverageInfo) + 16 * static_cast<size_t>(entries)));
    info->entries = entries;
    pthread_mutex_lock(&state.coverage_mutex);
    // Null functions make the table compare keys by address, so each VornMethod pointer is its own
    // key.
    if (!state.coverage_hash)
        state.coverage_hash = vorneg_g_hash_table_new(nullptr, nullptr);
    g_hash_table_replace(state.coverage_hash, method, info);
    pthread_mutex_unlock(&state.coverage_mutex);
    return info;
}

// Filters returning 0x2 and 0x40 give 0x42; without any filter the result is 0.
uint32_t vorn_profiler_get_call_instrumentation_flags(VornMethod *method)
{
    uint32_t flags = 0;
    for (VornProfilerRecord *record = first_profiler(); record; record = record->next)
        if (record->call_instrumentation_filter)
            flags |= record->call_instrumentation_filter(record->handle, method);
    return flags;
}

// Mode and frequency are filled in for any caller; only the return value depends on who owns
// sampling. Either output may be null. Mode is loaded before frequency, the reverse of the order
// in which they are stored.
bool vorn_profiler_get_sample_mode(VornProfilerRecord *profiler, uint32_t *mode, uint32_t *frequency)
{
    if (mode)
        *mode = __atomic_load_n(&state.sample_mode, __ATOMIC_ACQUIRE);
    if (frequency)
        *frequency = __atomic_load_n(&state.sample_freq, __ATOMIC_ACQUIRE);
    return __atomic_load_n(&state.sampling_owner, __ATOMIC_ACQUIRE) == profiler;
}

// Reports ownership, not activity: an owner whose mode is none still gives true.
bool vorn_profiler_sampling_enabled(void) { return state.sampling_owner != nullptr; }

namespace {

sem_t *sampling_semaphore(void)
{
    // A local static is initialised once even when several threads arrive together. The count
    // starts at 0, so the first wait blocks until a post.
    static bool initialised = [] { return sem_init(&state.sampling_semaphore, 0, 0) == 0; }();
    g_assert(initialised);
    return &state.sampling_semaphore;
}

}  // namespace

VornProfilerRecord *vorn_profiler_create(void *handle) { return new_profiler_record(handle); }

// The counter follows the slot: null to a callback adds one, a replacement nets zero, and a
// callback to null removes one.
void vorn_profiler_set_sample_hit_callback(VornProfilerRecord *profiler, VornProfilerSampleHitCallback callback)
{
    auto previous = __atomic_exchange_n(&profiler->callbacks.sample_hit, callback, __ATOMIC_ACQ_REL);
    if (previous)
        __atomic_fetch_sub(&vorn_profiler_counters.sample_hit_count, 1, __ATOMIC_ACQ_REL);
    if (callback)
        __atomic_fetch_add(&vorn_profiler_counters.sample_hit_count, 1, __ATOMIC_ACQ_REL);
}

// The exchange succeeds only while nobody owns sampling. Reading the owner back makes a repeated
// call by the owner return true, while a second profiler gets false.
bool vorn_profiler_enable_sampling(VornProfilerRecord *profiler)
{
    VornProfilerRecord *expected = nullptr;
    __atomic_compare_exchange_n(&state.sampling_owner, &expected, profiler, false, __ATOMIC_ACQ_REL,
                                __ATOMIC_ACQUIRE);
    return __atomic_load_n(&state.sampling_owner, __ATOMIC_ACQUIRE) == profiler;
}

bool vorn_profiler_set_sample_mode(VornProfilerRecord *profiler, uint32_t mode, uint32_t frequency)
{
    if (__atomic_load_n(&state.sampling_owner, __ATOMIC_ACQUIRE) != profiler || frequency == 0)
        return false;
    bool changed = mode != state.sample_mode || frequency != state.sample_freq;
    // Frequency goes first, so a reader that sees the new mode also sees a frequency at least as
    // new.
    __atomic_store_n(&state.sample_freq, frequency, __ATOMIC_RELEASE);
    __atomic_store_n(&state.sample_mode, mode, __ATOMIC_RELEASE);
    // Repeating the current settings succeeds without waking the sampler.
    if (changed)
        sem_post(sampling_semaphore());
    return true;
}

// A post made before the thread waits is counted, not lost; the next wait returns at once.
void vorn_profiler_sampling_thread_post(void) { sem_post(sampling_semaphore()); }

void vorn_profiler_sampling_thread_wait(void)
{
    while (sem_wait(sampling_semaphore()) != 0) {
        // Saved at once, since later calls may overwrite errno.
        int error = errno;
        if (error != EINTR)
            g_error("%s: semaphore_wait failed with error %d", __func__, error);
    }
}

// The new record forwards nothing until vorn_profiler_install_gc fills its slots, so this must be
// called first.
void vorn_profiler_install(VornLegacyProfiler *profiler, VornLegacyProfileFunc shutdown_callback)
{
    LegacyProfiler *legacy = g_new0(LegacyProfiler, 1);
    legacy->profiler = profiler;
    legacy->shutdown_callback = shutdown_callback;
    legacy->record = new_profiler_record(legacy);
    current_legacy = legacy;
}

void vorn_profiler_install_gc(VornLegacyProfileGCFunc callback, VornLegacyProfileGCResizeFunc heap_resize_callback)
{
    LegacyProfiler *legacy = current_legacy;
    g_assert(legacy);
    // Both callbacks are stored before the forwarders go in, because a forwarder calls through
    // these fields without testing them.
    legacy->gc_event = callback;
    legacy->gc_heap_resize = heap_resize_callback;
    if (callback)
        install_forwarder(&legacy->record->callbacks.gc_event, legacy_gc_event, &vorn_profiler_counters.gc_event_count);
    if (heap_resize_callback)
        install_forwarder(&legacy->record->callbacks.gc_resize, legacy_gc_resize,
                          &vorn_profiler_counters.gc_resize_count);
}
