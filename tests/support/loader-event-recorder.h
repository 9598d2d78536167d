// A profiler that records the loader's events (class, image and assembly), registered with the
// engine's real profiler the way a profiler module registers: one record in the profiler list,
// its loader callbacks set, and one subscriber counted for each of those events. Events may be
// raised on any thread (the finalizer, a compiling thread), so the log is guarded by a mutex.
// What a callback can read of its subject safely is recorded with the event: a class's names,
// an image's name until it closes, an assembly's simple name once it is loaded.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/image.h"
#include "metadata/profiler/profiler.h"

namespace loader_events {

struct Event {
    std::string kind;     // "image_loading", "class_failed", ...
    const void *subject;  // the image, class or assembly
    std::string name;     // "" when the subject's names are not readable at that point
};

inline std::mutex &log_lock()
{
    static std::mutex lock;
    return lock;
}

inline std::vector<Event> &log()
{
    static std::vector<Event> events;
    return events;
}

inline void record(const char *kind, const void *subject, const char *name)
{
    std::lock_guard<std::mutex> guard(log_lock());
    log().push_back({kind, subject, name ? name : ""});
}

inline std::string class_name(VornClass *klass)
{
    std::string space = klass->name_space ? klass->name_space : "";
    return (space.empty() ? "" : space + ".") + (klass->name ? klass->name : "");
}

inline void on_class_loading(void *, VornClass *klass) { record("class_loading", klass, class_name(klass).c_str()); }
inline void on_class_failed(void *, VornClass *klass) { record("class_failed", klass, class_name(klass).c_str()); }
inline void on_class_loaded(void *, VornClass *klass) { record("class_loaded", klass, class_name(klass).c_str()); }
inline void on_image_loading(void *, VornImage *image) { record("image_loading", image, image->name); }
inline void on_image_failed(void *, VornImage *image) { record("image_failed", image, image->name); }
inline void on_image_loaded(void *, VornImage *image) { record("image_loaded", image, image->name); }
inline void on_image_unloading(void *, VornImage *image) { record("image_unloading", image, image->name); }
// The image's names are freed by then.
inline void on_image_unloaded(void *, VornImage *image) { record("image_unloaded", image, nullptr); }
// The assembly's name is filled after the loading event.
inline void on_assembly_loading(void *, VornAssembly *assembly) { record("assembly_loading", assembly, nullptr); }
inline void on_assembly_loaded(void *, VornAssembly *assembly)
{
    record("assembly_loaded", assembly, assembly->aname.name);
}
inline void on_assembly_unloading(void *, VornAssembly *assembly) { record("assembly_unloading", assembly, nullptr); }
inline void on_assembly_unloaded(void *, VornAssembly *assembly) { record("assembly_unloaded", assembly, nullptr); }

template <typename Callback>
void subscribe(Callback *slot, Callback callback, uint32_t *counter)
{
    __atomic_store_n(slot, callback, __ATOMIC_RELEASE);
    __atomic_fetch_add(counter, 1, __ATOMIC_ACQ_REL);
}

// Registers the recording profiler; once per process (later calls do nothing).
inline void install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        static int handle;
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(&handle), nullptr);
        VornProfilerRecord *record = vorn_profiler_list();
        VornProfilerCallbacks &c = record->callbacks;
        VornProfilerCounters &n = vorn_profiler_counters;
        subscribe(&c.class_loading, on_class_loading, &n.class_loading_count);
        subscribe(&c.class_failed, on_class_failed, &n.class_failed_count);
        subscribe(&c.class_loaded, on_class_loaded, &n.class_loaded_count);
        subscribe(&c.image_loading, on_image_loading, &n.image_loading_count);
        subscribe(&c.image_failed, on_image_failed, &n.image_failed_count);
        subscribe(&c.image_loaded, on_image_loaded, &n.image_loaded_count);
        subscribe(&c.image_unloading, on_image_unloading, &n.image_unloading_count);
        subscribe(&c.image_unloaded, on_image_unloaded, &n.image_unloaded_count);
        subscribe(&c.assembly_loading, on_assembly_loading, &n.assembly_loading_count);
        subscribe(&c.assembly_loaded, on_assembly_loaded, &n.assembly_loaded_count);
        subscribe(&c.assembly_unloading, on_assembly_unloading, &n.assembly_unloading_count);
        subscribe(&c.assembly_unloaded, on_assembly_unloaded, &n.assembly_unloaded_count);
    });
}

// Empties the log.
inline void clear()
{
    std::lock_guard<std::mutex> guard(log_lock());
    log().clear();
}

// The kinds of the events about subject, in the order they were raised.
inline std::vector<std::string> kinds_for(const void *subject)
{
    std::lock_guard<std::mutex> guard(log_lock());
    std::vector<std::string> kinds;
    for (const Event &event : log())
        if (event.subject == subject)
            kinds.push_back(event.kind);
    return kinds;
}

// The events of one kind, in the order they were raised.
inline std::vector<Event> of_kind(const std::string &kind)
{
    std::lock_guard<std::mutex> guard(log_lock());
    std::vector<Event> events;
    for (const Event &event : log())
        if (event.kind == kind)
            events.push_back(event);
    return events;
}

// The number of events of one kind whose recorded name is name.
inline int count_named(const std::string &kind, const std::string &name)
{
    int n = 0;
    for (const Event &event : of_kind(kind))
        n += event.name == name;
    return n;
}

// The number of events of one kind about subject.
inline int count_about(const std::string &kind, const void *subject)
{
    int n = 0;
    for (const Event &event : of_kind(kind))
        n += event.subject == subject;
    return n;
}

// Everything recorded so far.
inline std::vector<Event> all()
{
    std::lock_guard<std::mutex> guard(log_lock());
    return log();
}

} // namespace loader_events
