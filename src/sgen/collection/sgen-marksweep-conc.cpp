// The concurrent, concurrent-parallel and parallel tracing operations of the major collector,
// each a copy-or-mark step and a slot rule inlined into the one reference enumeration, with and
// without evacuation; the drain picks the form once per call and scans 32 objects at most.
// A concurrent marker reads each slot once: the program may store into it at any time, and
// whatever value it read is either marked now or recorded as a mod-union card.
#include "sgen/collection/sgen-marksweep-conc.h"

#include "eglib/goutput.h"
#include "sgen/collection/sgen-copy-object.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/collection/sgen-marksweep-mark.h"
#include "sgen/collection/sgen-marksweep-trace.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-scan-object.h"

void mark_mod_union_card(GCObject *full_object, void **slot, GCObject *)
{
    if (ms_object_is_large(full_object, ms_descriptor_of_word(sgen_vtable_word(full_object)))) {
        sgen_los_mark_mod_union_card(full_object, slot);
        return;
    }
    if (MS_BLOCK_FOR_OBJ(full_object) != MS_BLOCK_FOR_OBJ(slot))
        g_error("How can an object and a reference inside it not be in the same block?");
    *sgen_major_collector.get_cardtable_mod_union_for_reference((char *)slot) = 1;
}

namespace {

// Concurrent copy-or-mark of an object outside the nursery: marks it, or nothing when its block
// is evacuating (the finishing pause reaches it again). Nothing moves and no slot is written.
template <bool Par, bool Evacuate> inline void concurrent_mark(GCObject *obj, SgenGrayQueue *queue)
{
    SgenDescriptor desc = ms_descriptor_of_word(sgen_vtable_word(obj));
    if (ms_object_is_large(obj, desc)) {
        ms_mark_large<Par>(obj, desc, queue);
        return;
    }
    if (Evacuate && ms_block_is_evacuating(MS_BLOCK_FOR_OBJ(obj)))
        return;
    ms_mark_and_push<Par>(obj, desc, queue);
}

template <bool Par> inline void concurrent_copy_or_mark(GCObject **slot, SgenGrayQueue *queue)
{
    GCObject *obj = __atomic_load_n(slot, __ATOMIC_RELAXED);
    if (obj && !sgen_ptr_in_nursery(obj))
        concurrent_mark<Par, true>(obj, queue);
}

// Whether the referent sits in an evacuating block: it is then left for the finishing pause.
template <bool Evacuate> inline bool left_for_finish(GCObject *value)
{
    if (!Evacuate)
        return false;
    SgenDescriptor desc = ms_descriptor_of_word(sgen_vtable_word(value));
    return !ms_object_is_large(value, desc) && ms_block_is_evacuating(MS_BLOCK_FOR_OBJ(value));
}

// The concurrent slot rule for a slot of container (null for a root: no card is marked).
template <bool Par, bool Evacuate> inline void concurrent_visit(GCObject **slot, GCObject *container, SgenGrayQueue *queue)
{
    GCObject *value = __atomic_load_n(slot, __ATOMIC_RELAXED);
    bool slot_is_old = container && !sgen_ptr_in_nursery(slot);
    if (value && !sgen_ptr_in_nursery(value)) {
        if (slot_is_old && left_for_finish<Evacuate>(value)) {
            mark_mod_union_card(container, (void **)slot, value);
            return;
        }
        __builtin_prefetch(value, 0, 1);
        concurrent_mark<Par, Evacuate>(value, queue);
        return;
    }
    if (value && slot_is_old && !sgen_cement_is_forced(value))
        mark_mod_union_card(container, (void **)slot, value);
}

template <bool Par, bool Evacuate> inline void concurrent_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    sgen_scan_object_slots(obj, desc, [queue](GCObject **slot, GCObject *container) {
        concurrent_visit<Par, Evacuate>(slot, container, queue);
    });
}

// The parallel (finishing pause) copy step; true when the object in the slot stays in the
// nursery. The racing copy never returns the object unmoved unless a copier whose space was
// refused kept it in place.
inline bool par_copy_step(GCObject **slot, GCObject *obj, SgenGrayQueue *queue)
{
    GCObject *copy = copy_object_no_checks_par(obj, queue);
    if (copy == obj) {
        if (sgen_ptr_in_nursery(obj))
            return true;
        ms_stop_evacuating_class_of(obj);
        ms_mark_and_push<true>(obj, ms_descriptor_of_word(sgen_vtable_word(obj)), queue);
        return false;
    }
    *slot = copy;
    if (sgen_ptr_in_nursery(copy))
        return true;
    ms_mark_object<true>(copy);
    return false;
}

template <bool Evacuate> inline bool par_copy_or_mark(GCObject **slot, GCObject *obj, SgenGrayQueue *queue)
{
    mword word = sgen_vtable_word(obj);
    if (sgen_ptr_in_nursery(obj)) {
        if (word & SGEN_PINNED_BIT)
            return true;
        if (word & SGEN_FORWARDED_BIT) {
            GCObject *forwarded = (GCObject *)(word & ~SGEN_VTABLE_BITS_MASK);
            *slot = forwarded;
            return sgen_ptr_in_nursery(forwarded);
        }
        if (sgen_minor_collector.is_split && sgen_nursery_is_to_space(obj))
            return true;
        return par_copy_step(slot, obj, queue);
    }
    // Followed without evacuation too: see the serial rule.
    if (word & SGEN_FORWARDED_BIT) {
        *slot = (GCObject *)(word & ~SGEN_VTABLE_BITS_MASK);
        return false;
    }
    SgenDescriptor desc = ms_descriptor_of_word(word);
    if (ms_object_is_large(obj, desc)) {
        ms_mark_large<true>(obj, desc, queue);
        return false;
    }
    if (Evacuate && ms_block_is_evacuating(MS_BLOCK_FOR_OBJ(obj)))
        return par_copy_step(slot, obj, queue);
    ms_mark_and_push<true>(obj, desc, queue);
    return false;
}

template <bool Evacuate> inline void par_visit(GCObject **slot, SgenGrayQueue *queue)
{
    GCObject *obj = *slot;
    if (!obj)
        return;
    if (par_copy_or_mark<Evacuate>(slot, obj, queue) && !sgen_ptr_in_nursery(slot) && !SGEN_OBJECT_IS_CEMENTED(*slot))
        sgen_add_to_global_remset(slot, *slot);
}

template <bool Evacuate> inline void par_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    sgen_scan_object_slots(obj, desc, [queue](GCObject **slot, GCObject *) { par_visit<Evacuate>(slot, queue); });
}

// A bounded drain: true when a pop finds the queue empty, false right after the 32nd scan.
template <bool Par, typename Scan, typename ScanWithoutEvacuation>
inline bool bounded_drain(SgenGrayQueue *queue, Scan scan, ScanWithoutEvacuation scan_without_evacuation)
{
    bool evacuating = ms_any_class_evacuating();
    GCObject *obj;
    SgenDescriptor desc;
    for (int scanned = 0; scanned < SGEN_BOUNDED_DRAIN_OBJECTS; ++scanned) {
        if (!GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, Par))
            return true;
        if (evacuating)
            scan(obj, desc, queue);
        else
            scan_without_evacuation(obj, desc, queue);
    }
    return false;
}

} // namespace

void major_copy_or_mark_object_concurrent_canonical(GCObject **ptr, SgenGrayQueue *queue)
{
    concurrent_copy_or_mark<false>(ptr, queue);
}
void major_scan_object_concurrent_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    concurrent_scan_object<false, true>(obj, desc, queue);
}
void major_scan_vtype_concurrent_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc,
                                                 SgenGrayQueue *queue)
{
    sgen_scan_vtype_slots(full_object, start, desc, [queue](GCObject **slot, GCObject *container) {
        concurrent_visit<false, true>(slot, container, queue);
    });
}
void major_scan_ptr_field_concurrent_with_evacuation(GCObject *full_object, GCObject **ptr, SgenGrayQueue *queue)
{
    concurrent_visit<false, true>(ptr, full_object, queue);
}
bool drain_gray_stack_concurrent(SgenGrayQueue *queue)
{
    return bounded_drain<false>(queue, concurrent_scan_object<false, true>, concurrent_scan_object<false, false>);
}

void major_copy_or_mark_object_concurrent_par_canonical(GCObject **ptr, SgenGrayQueue *queue)
{
    concurrent_copy_or_mark<true>(ptr, queue);
}
void major_scan_object_concurrent_par_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    concurrent_scan_object<true, true>(obj, desc, queue);
}
void major_scan_vtype_concurrent_par_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc,
                                                     SgenGrayQueue *queue)
{
    sgen_scan_vtype_slots(full_object, start, desc, [queue](GCObject **slot, GCObject *container) {
        concurrent_visit<true, true>(slot, container, queue);
    });
}
void major_scan_ptr_field_concurrent_par_with_evacuation(GCObject *full_object, GCObject **ptr, SgenGrayQueue *queue)
{
    concurrent_visit<true, true>(ptr, full_object, queue);
}
bool drain_gray_stack_concurrent_par(SgenGrayQueue *queue)
{
    return bounded_drain<true>(queue, concurrent_scan_object<true, true>, concurrent_scan_object<true, false>);
}

void major_copy_or_mark_object_concurrent_par_finish_canonical(GCObject **ptr, SgenGrayQueue *queue)
{
    par_copy_or_mark<true>(ptr, *ptr, queue);
}
void major_scan_object_par_with_evacuation(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    par_scan_object<true>(obj, desc, queue);
}
void major_scan_vtype_par_with_evacuation(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue)
{
    sgen_scan_vtype_slots(full_object, start, desc, [queue](GCObject **slot, GCObject *) { par_visit<true>(slot, queue); });
}
void major_scan_ptr_field_par_with_evacuation(GCObject *, GCObject **ptr, SgenGrayQueue *queue)
{
    par_visit<true>(ptr, queue);
}
bool drain_gray_stack_par(SgenGrayQueue *queue)
{
    return bounded_drain<true>(queue, par_scan_object<true>, par_scan_object<false>);
}

void sgen_marksweep_fill_concurrent_operations(SgenMajorCollector *collector)
{
    collector->major_ops_concurrent_start = {
        major_copy_or_mark_object_concurrent_canonical, major_scan_object_concurrent_with_evacuation,
        major_scan_vtype_concurrent_with_evacuation, major_scan_ptr_field_concurrent_with_evacuation,
        drain_gray_stack_concurrent};
    if (!collector->is_parallel)
        return;
    collector->major_ops_conc_par_start = {
        major_copy_or_mark_object_concurrent_par_canonical, major_scan_object_concurrent_par_with_evacuation,
        major_scan_vtype_concurrent_par_with_evacuation, major_scan_ptr_field_concurrent_par_with_evacuation,
        drain_gray_stack_concurrent_par};
    collector->major_ops_conc_par_finish = {
        major_copy_or_mark_object_concurrent_par_finish_canonical, major_scan_object_par_with_evacuation,
        major_scan_vtype_par_with_evacuation, major_scan_ptr_field_par_with_evacuation, drain_gray_stack_par};
}
