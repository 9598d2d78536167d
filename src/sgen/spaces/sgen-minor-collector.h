// The minor collector operations table the nursery code calls through. One instance,
// sgen_minor_collector, zero until a minor collector's initialiser fills it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-gray.h"

// A table of function pointers through which nursery code reaches the collector-specific steps of
// promotion, tracing and fragment rebuilding; the fragment types are only declared here because
// the hooks take them by pointer.
struct SgenFragment;
struct SgenFragmentAllocator;

struct SgenMinorCollector {
    int32_t is_split;
    int32_t is_parallel;
    GCObject *(*alloc_for_promotion)(GCVTable *vtable, GCObject *obj, size_t objsize, bool has_references);
    GCObject *(*alloc_for_promotion_par)(GCVTable *vtable, GCObject *obj, size_t objsize, bool has_references);
    SgenObjectOperations serial_ops;
    SgenObjectOperations serial_ops_with_concurrent_major;
    SgenObjectOperations parallel_ops;
    SgenObjectOperations parallel_ops_with_concurrent_major;
    void (*prepare_to_space)(char *to_space_bitmap, size_t space_bitmap_size);
    void (*clear_fragments)(void);
    // A rebuild calls these three in order: fetch the ranges to leave occupied, linked through
    // next_in_order, release them after the walk, then finish on the reversed list.
    SgenFragment *(*build_fragments_get_exclude_head)(void);
    void (*build_fragments_release_exclude_head)(void);
    void (*build_fragments_finish)(SgenFragmentAllocator *allocator);
    void (*init_nursery)(SgenFragmentAllocator *allocator, char *start, char *end);
    bool (*handle_gc_param)(const char *opt);
    void (*print_gc_param_usage)(void);
};

extern SgenMinorCollector sgen_minor_collector;
