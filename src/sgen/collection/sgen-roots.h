// Registered roots (areas outside the heap whose references the runtime declares, in three
// tables: precise, pinned and write-barrier), their precise and conservative scans, the heap's
// address range, pinning after a failed promotion, the global remembered set, the linear walk
// over a run of objects, and the nursery canaries.
// Invariant: a root's start address is its key in exactly one table, and roots_size is the
// sum of the sizes of all registered areas.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/attrs/custom-attrs-services.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-gray.h"

// Root sources the runtime files its roots under, and those of the roots without an
// address reported to a profiler (finalizer queues, ephemerons, toggle references).
constexpr VornGCRootSource VORN_ROOT_SOURCE_FINALIZER_QUEUE = 2;
constexpr VornGCRootSource VORN_ROOT_SOURCE_EPHEMERON = 15;
constexpr VornGCRootSource VORN_ROOT_SOURCE_TOGGLEREF = 16;
constexpr VornGCRootSource VORN_ROOT_SOURCE_STATIC = 3;
constexpr VornGCRootSource VORN_ROOT_SOURCE_THREAD_STATIC = 4;
constexpr VornGCRootSource VORN_ROOT_SOURCE_THREADING = 8;
constexpr VornGCRootSource VORN_ROOT_SOURCE_DOMAIN = 9;
constexpr VornGCRootSource VORN_ROOT_SOURCE_REFLECTION_TYPE = 10;
constexpr VornGCRootSource VORN_ROOT_SOURCE_STACK = 1;
constexpr VornGCRootSource VORN_ROOT_SOURCE_HANDLE = 14;

enum RootKind : int {
    ROOT_TYPE_NORMAL = 0,
    ROOT_TYPE_PINNED = 1,
    ROOT_TYPE_WBARRIER = 2,
    ROOT_TYPE_NUM = 3,
};

struct RootRecord {
    char *end_root;
    SgenRootDescriptor root_desc;
    VornGCRootSource source;
    const char *msg;
};

extern size_t roots_size;
extern mword lowest_heap_address;
extern mword highest_heap_address;
extern bool enable_nursery_canaries;
extern uint64_t objects_pinned;
extern size_t bytes_pinned_from_failed_allocation;

typedef void (*IterateObjectsCallbackFunc)(GCObject *obj, size_t size, void *user_data);

bool sgen_register_root(char *start, size_t size, SgenRootDescriptor descr, int root_type, VornGCRootSource source,
                        void *key, const char *msg);
void sgen_deregister_root(char *addr);
// The record of a registered root in the table of the kind, or null.
RootRecord *sgen_roots_lookup(int root_type, char *start);
void sgen_conservatively_pin_objects_from(void **start, void **end, void *start_nursery, void *end_nursery,
                                          int pin_type);
void sgen_pin_object(GCObject *object, SgenGrayQueue *queue);
void sgen_add_to_global_remset(void *ptr, GCObject *obj);
void sgen_scan_area_with_callback(char *start, char *end, IterateObjectsCallbackFunc callback, void *data,
                                  bool allow_flags, bool fail_on_canaries);
void sgen_check_canary_for_object(void *addr);
void sgen_set_pinned_from_failed_allocation(size_t objsize);
// Precise scan of one root through the operations' copy-or-mark (or pointer-field) function.
void sgen_scan_root_precisely(char *start, RootRecord *root, SgenObjectOperations *ops, SgenGrayQueue *queue);
// Card scan of the write-barrier roots in a nursery collection: every slot on a card marked in
// the shadow table goes to the operations' pointer-field scan.
void sgen_wbroots_scan_card_table(SgenObjectOperations *ops, SgenGrayQueue *queue);
// The roots of one kind, in table order, for the scans of a collection.
template <typename Visit>
void sgen_roots_foreach(int root_type, Visit visit);
void sgen_roots_foreach_impl(int root_type, void (*visit)(char *start, RootRecord *root, void *data), void *data);

template <typename Visit>
void sgen_roots_foreach(int root_type, Visit visit)
{
    sgen_roots_foreach_impl(
        root_type, [](char *start, RootRecord *root, void *data) { (*static_cast<Visit *>(data))(start, root); },
        &visit);
}
