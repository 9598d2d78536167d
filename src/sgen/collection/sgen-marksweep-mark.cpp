// The serial major tracing operations (the serial table, and the finishing table of a concurrent
// collection's collecting thread), written once as a copy-or-mark step and a slot rule and
// instantiated with and without evacuation; both forms are inlined into the one reference
// enumeration, so there is no indirect call per slot.
// Evacuation copies an object out of a block of a flagged size class; when the copy finds no
// space the object stays in its block, marked, and its class stops evacuating for the collection.
#include "sgen/collection/sgen-marksweep-mark.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/collection/sgen-copy-object.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/collection/sgen-marksweep-scan.h"
#include "sgen/collection/sgen-marksweep-trace.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-scan-object.h"

bool sgen_nursery_is_to_space(GCObject *obj)
{
    if (!sgen_ptr_in_nursery(obj))
        g_error("object %p is not in nursery [%p - %p]", (void *)obj, (void *)sgen_nursery_start,
                (void *)sgen_nursery_end);
    size_t granule = (size_t)((char *)obj - sgen_nursery_start) / SGEN_TO_SPACE_GRANULE_SIZE;
    size_t byte = granule >> 3;
    if (byte >= sgen_space_bitmap_size)
        g_error("byte index %zud out of range (%zud)", byte, sgen_space_bitmap_size);
    return ((uint8_t)sgen_space_bitmap[byte] >> (granule & 7)) & 1;
}

bool sgen_safe_object_is_small(GCObject *obj, int type)
{
    if (type < (int)DESC_TYPE_COMPLEX)
        return true;
    return sgen_safe_object_get_size_aligned(obj) <= SGEN_MAX_SMALL_OBJ_SIZE;
}

namespace {

// The copy step; true when the object in the slot stays in the nursery. A refused evacuation
// leaves the object in its block: its class stops evacuating and it is marked where it is.
inline bool copy_step(GCObject **slot, GCObject *obj, SgenGrayQueue *queue)
{
    GCObject *copy = copy_object_no_checks(obj, queue);
    if (copy == obj) {
        if (sgen_ptr_in_nursery(obj))
            return true;
        ms_stop_evacuating_class_of(obj);
        ms_mark_and_push<false>(obj, sgen_obj_get_descriptor_safe(obj), queue);
        return false;
    }
    *slot = copy;
    if (sgen_ptr_in_nursery(copy))
        return true;
    ms_mark_object<false>(copy);
    return false;
}

inline bool copy_or_mark_nursery(GCObject **slot, GCObject *obj, SgenGrayQueue *queue)
{
    mword word = sgen_vtable_word(obj);
    if (word & SGEN_PINNED_BIT)
        return true;
    if (word & SGEN_FORWARDED_BIT) {
        GCObject *forwarded = (GCObject *)(word & ~SGEN_VTABLE_BITS_MASK);
        *slot = forwarded;
        return sgen_ptr_in_nursery(forwarded);
    }
    if (sgen_minor_collector.is_split && sgen_nursery_is_to_space(obj))
        return true;
    return copy_step(slot, obj, queue);
}

// Copy-or-mark of the non-null object in a slot; true when it stays in the nursery.
template <bool Evacuate> inline bool copy_or_mark(GCObject **slot, GCObject *obj, SgenGrayQueue *queue)
{
    if (sgen_ptr_in_nursery(obj))
        return copy_or_mark_nursery(slot, obj, queue);
    mword word = sgen_vtable_word(obj);
    // Followed without evacuation too: a class that evacuated earlier in this collection and
    // then stopped (a refused copy) leaves forwarded objects behind.
    if (word & SGEN_FORWARDED_BIT) {
        *slot = (GCObject *)(word & ~SGEN_VTABLE_BITS_MASK);
        return false;
    }
    SgenDescriptor desc = ms_descriptor_of_word(word);
    if (ms_object_is_large(obj, desc)) {
        ms_mark_large<false>(obj, desc, queue);
        return false;
    }
    if (Evacuate && ms_block_is_evacuating(MS_BLOCK_FOR_OBJ(obj)))
        return copy_step(slot, obj, queue);
    ms_mark_and_push<false>(obj, desc, queue);
    return false;
}

template <bool Evacuate> inline void visit_slot(GCObject **slot, SgenGrayQueue *queue)
{
    GCObject *obj = *slot;
    if (!obj)
        return;
    if (copy_or_mark<Evacuate>(slot, obj, queue) && !sgen_ptr_in_nursery(slot) &&
        !SGEN_OBJECT_IS_CEMENTED(*slot))
        sgen_add_to_global_remset(slot, *slot);
}

template <bool Evacuate> inline void scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    sgen_scan_object_slots(obj, desc, [queue](GCObject **slot, GCObject *) { visit_slot<Evacuate>(slot, queue); });
}

} // namespace

void major_copy_or_mark_object_canonical(GCObject **ptr, SgenGrayQueue *queue)
{
    copy_or_mark<true>(ptr, *ptr, queue);
}

void major_scan_object_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    scan_object<true>(obj, desc, queue);
}

void major_scan_vtype_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue)
{
    sgen_scan_vtype_slots(full_object, start, desc, [queue](GCObject **slot, GCObject *) { visit_slot<true>(slot, queue); });
}

void major_scan_ptr_field_with_evacuation(GCObject *, GCObject **ptr, SgenGrayQueue *queue)
{
    visit_slot<true>(ptr, queue);
}

void major_copy_or_mark_object_concurrent_finish_canonical(GCObject **ptr, SgenGrayQueue *queue)
{
    copy_or_mark<true>(ptr, *ptr, queue);
}

namespace {

// Marking without evacuation runs as a pipeline, because the pause is bound by loads, not by
// instructions: a popped object waits OBJECT_RING pops before it is scanned (its first line
// prefetched meanwhile), and each reference slot it holds waits SLOT_RING slots before its
// referent is marked (the referent's header prefetched meanwhile). The order objects are marked
// and scanned in does not change what is marked, and a delayed slot is still in place: without
// evacuation nothing in the major heap moves, and nursery objects are scanned in their copies.
// Only slots inside objects are delayed; the loader allocator's local slot is visited at once.
constexpr unsigned OBJECT_RING = 8;
constexpr unsigned SLOT_RING = 16;
static_assert((OBJECT_RING & (OBJECT_RING - 1)) == 0 && (SLOT_RING & (SLOT_RING - 1)) == 0);

struct SlotRing {
    GCObject **slots[SLOT_RING];
    unsigned head = 0, count = 0;

    // Queues a slot whose referent is not null; visits the oldest one when the ring is full.
    inline void push(GCObject **slot, SgenGrayQueue *queue)
    {
        __builtin_prefetch(*slot);
        if (count == SLOT_RING) {
            GCObject **oldest = slots[head];
            slots[head] = slot;
            head = (head + 1) & (SLOT_RING - 1);
            visit_slot<false>(oldest, queue);
            return;
        }
        slots[(head + count++) & (SLOT_RING - 1)] = slot;
    }

    // Visits the oldest slot; false when the ring is empty.
    inline bool pop(SgenGrayQueue *queue)
    {
        if (!count)
            return false;
        GCObject **oldest = slots[head];
        head = (head + 1) & (SLOT_RING - 1);
        --count;
        visit_slot<false>(oldest, queue);
        return true;
    }
};

void drain_marking_prefetched(SgenGrayQueue *queue)
{
    GrayQueueEntry ring[OBJECT_RING];
    unsigned head = 0, count = 0;
    SlotRing slots;
    for (;;) {
        GCObject *obj;
        SgenDescriptor desc;
        if (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, false)) {
            __builtin_prefetch(obj);
            ring[(head + count++) & (OBJECT_RING - 1)] = {obj, desc};
            if (count < OBJECT_RING)
                continue;
        } else if (!count) {
            // Visiting a queued slot may gray more objects; done when neither has work.
            if (!slots.pop(queue))
                return;
            continue;
        }
        GrayQueueEntry next = ring[head];
        head = (head + 1) & (OBJECT_RING - 1);
        --count;
        auto queue_slot = [&](GCObject **slot, GCObject *) { slots.push(slot, queue); };
        sgen_scan_object_own_slots(next.obj, next.desc, queue_slot);
        // The loader allocator is handed over in a local slot: it is visited at once.
        auto visit_now = [queue](GCObject **slot, GCObject *) { visit_slot<false>(slot, queue); };
        sgen_scan_loader_allocator(next.obj, visit_now);
    }
}

} // namespace

bool drain_gray_stack(SgenGrayQueue *queue)
{
    if (ms_any_class_evacuating()) {
        GCObject *obj;
        SgenDescriptor desc;
        while (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, false))
            major_scan_object_with_evacuation(obj, desc, queue);
    } else {
        drain_marking_prefetched(queue);
    }
    return true;
}

void sgen_marksweep_fill_serial_operations(SgenMajorCollector *collector)
{
    collector->major_ops_serial = {major_copy_or_mark_object_canonical, major_scan_object_with_evacuation, nullptr,
                                   major_scan_ptr_field_with_evacuation, drain_gray_stack};
    if (collector->is_concurrent)
        collector->major_ops_concurrent_finish = {major_copy_or_mark_object_concurrent_finish_canonical,
                                                  major_scan_object_with_evacuation, major_scan_vtype_with_evacuation,
                                                  major_scan_ptr_field_with_evacuation, drain_gray_stack};
}
