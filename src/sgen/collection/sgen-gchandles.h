// GC handles: five lock-free slot tables (weak, weak-track, normal, pinned, weak-fields), the
// handle value (slot index × 8 + type + 1), and the collection steps over them: marking normal
// handles, clearing weak handles whose objects died, the weak-fields step and predicate clearing.
// Invariant: a non-zero slot has bit 0 set; bits 0 and 1 both set mean it holds an object
// (bitwise inverted for the weak types), bit 1 clear means it holds only the runtime's metadata.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-array-list.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-gray.h"

enum GCHandleType : uint8_t {
    HANDLE_WEAK = 0,
    HANDLE_WEAK_TRACK = 1,
    HANDLE_NORMAL = 2,
    HANDLE_PINNED = 3,
    HANDLE_WEAK_FIELDS = 4,
    HANDLE_TYPE_MAX = 5,
};

struct SgenHandleData {
    SgenArrayList slots;
    uint8_t type;
};
extern SgenHandleData gc_handles[HANDLE_TYPE_MAX];

// The handle value of the collector: 0 is never a handle.
typedef uint32_t SgenGCHandle;
// Root-source code of handle buckets, and the key of the pinned buckets' roots.
constexpr int VORN_ROOT_SOURCE_GC_HANDLE = 6;

void sgen_init_gchandles(void);
SgenGCHandle sgen_gchandle_new(GCObject *obj, bool pinned);
SgenGCHandle sgen_gchandle_new_weakref(GCObject *obj, bool track_resurrection);
// A weak-fields handle; its object's weak fields follow the collections while it lives.
SgenGCHandle sgen_gchandle_new_weak_fields(GCObject *obj);
GCObject *sgen_gchandle_get_target(SgenGCHandle gchandle);
void sgen_gchandle_set_target(SgenGCHandle gchandle, GCObject *obj);
void sgen_gchandle_free(SgenGCHandle gchandle);
// Whether the value names an occupied slot below its table's next_slot (never fatal).
bool sgen_gchandle_is_occupied(SgenGCHandle gchandle);

// The user-marking function of the normal-handle root.
void sgen_mark_normal_gc_handles(void *addr, SgenUserMarkFunc mark_func, void *gc_data);
typedef void (*SgenGCHandleReportFunc)(void *slot, GCObject *obj, void *data);
void sgen_gc_handles_report_roots(SgenGCHandleReportFunc report, void *data);
void sgen_null_link_in_range(int generation, ScanCopyContext ctx, bool track);
typedef bool (*SgenObjectPredicateFunc)(GCObject *obj, void *data);
void sgen_null_links_if(SgenObjectPredicateFunc predicate, void *data, int generation, bool track);
// Per-class handle counts, written to the debug stream after every nursery collection once enabled.
void sgen_gchandle_stats_enable(void);
void sgen_gchandle_stats_report(void);
