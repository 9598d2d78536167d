// The inline steps every major tracer is built from, for one marker (Par false: plain
// read-modify-write of mark words, plain pushes) or several at once (Par true: mark bits and
// large-object marks by compare-and-swap, parallel pushes, so only the thread that marks an
// object pushes it).
// Invariant: an object is pushed at most once per collection, by the thread that marked it.
#pragma once

#include "sgen/core/sgen-gray.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"

// Objects of the block's size class are copied out of it in this collection.
inline bool ms_block_is_evacuating(MarkSweepBlock *block)
{
    return evacuate_block_obj_sizes[block->size_class] && !block->has_pinned && !block->to_space;
}

// Whether any size class is evacuating; a drain decides once per call which form it runs.
inline bool ms_any_class_evacuating(void)
{
    for (int i = 0; i < num_block_obj_sizes; ++i)
        if (__atomic_load_n(&evacuate_block_obj_sizes[i], __ATOMIC_RELAXED))
            return true;
    return false;
}

// A failed evacuation stops the class's evacuation for the rest of the collection; workers may
// clear the same flag at once.
inline void ms_stop_evacuating_class_of(GCObject *obj)
{
    __atomic_store_n(&evacuate_block_obj_sizes[MS_BLOCK_FOR_OBJ(obj)->size_class], 0, __ATOMIC_RELAXED);
}

// A block object newly marked is pushed when it has references or a collectible class.
template <bool Par> inline void ms_mark_and_push(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    if (ms_mark_object<Par>(obj) && ms_object_needs_scan(obj, desc))
        GRAY_OBJECT_ENQUEUE(queue, obj, desc, Par);
}

// A large object is marked by its pin; pushed when it has references.
template <bool Par> inline void ms_mark_large(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    if (Par) {
        if (!sgen_los_pin_object_par(obj))
            return;
    } else {
        if (sgen_los_object_is_pinned(obj))
            return;
        sgen_los_pin_object(obj);
    }
    if (SGEN_DESC_HAS_REFERENCES(desc))
        GRAY_OBJECT_ENQUEUE(queue, obj, desc, Par);
}

// The descriptor behind a vtable word whose tag bits may be set.
inline SgenDescriptor ms_descriptor_of_word(mword word)
{
    return sgen_vtable_get_descriptor((GCVTable *)(word & ~SGEN_VTABLE_BITS_MASK));
}

// Whether an object outside the nursery with this descriptor lives in the large object space.
inline bool ms_object_is_large(GCObject *obj, SgenDescriptor desc)
{
    int type = (int)(desc & DESC_TYPE_MASK);
    return type >= (int)DESC_TYPE_COMPLEX && sgen_safe_object_get_size_aligned(obj) > SGEN_MAX_SMALL_OBJ_SIZE;
}
