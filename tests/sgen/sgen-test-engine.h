// What the collector's test binaries and benchmarks share once the engine runs: the runtime
// vtable of a class, and the collections the collector's GC trace reports, recorded with their
// reasons.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "sgen/core/sgen-gc.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/types/vtable.h"

namespace sgen_engine {

// The class's runtime vtable; null for a null class or one whose vtable cannot be made.
inline GCVTable *vtable_of(VornClass *klass)
{
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    bool ok = is_ok(&error);
    vorn_error_cleanup(&error);
    return ok ? vtable : nullptr;
}

// A collection the GC trace reported: generation, reason and overflow flag.
struct CollectionRecord {
    int generation;
    std::string reason;
    bool overflow;
};

inline std::vector<CollectionRecord> &recorded_collections()
{
    static std::vector<CollectionRecord> records;
    return records;
}

// "GC_MINOR: (reason) ...", "GC_MAJOR: (reason) ..." or either with "_OVERFLOW"; other lines go
// to stderr.
inline void record_trace_line(const char *, const char *, const char *message, int32_t fatal, void *)
{
    static const char minor[] = "GC_MINOR", major[] = "GC_MAJOR";
    const char *open = strchr(message, '(');
    const char *close = open ? strchr(open, ')') : nullptr;
    bool is_minor = !strncmp(message, minor, sizeof minor - 1);
    bool is_major = !strncmp(message, major, sizeof major - 1);
    const char *tail = message + sizeof minor - 1;
    bool overflow = !strncmp(tail, "_OVERFLOW", 9);
    if ((!is_minor && !is_major) || !close || (*tail != ':' && !overflow)) {
        fprintf(stderr, "%s\n", message);
        if (fatal)
            abort();
        return;
    }
    recorded_collections().push_back(
        {is_minor ? GENERATION_NURSERY : GENERATION_OLD, std::string(open + 1, close), overflow});
}

// From now on every collection is appended to recorded_collections(), with the reason the
// collector's GC trace prints for it (at the restart of the world). Takes over the process's log
// output: call it in fresh processes only.
inline void record_collections_from_trace()
{
    vorn_trace_set_log_handler(record_trace_line, nullptr);
    vorn_trace_set_mask_string("gc");
    __atomic_store_n(&vorn_internal_current_level, (int32_t)G_LOG_LEVEL_DEBUG, __ATOMIC_SEQ_CST);
}

} // namespace sgen_engine
