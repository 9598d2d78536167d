// The serial and the parallel object copy (see the header). A parallel copier whose space was
// refused claims the object in place by setting the pinned tag on the vtable word it read, with
// the same compare-and-swap that a winning copier uses to install its forwarding address, so
// exactly one outcome holds; a losing copy is zeroed (dead space until the next sweep).
#include "sgen/collection/sgen-copy-object.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/collection/sgen-marksweep-scan.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/collection/sgen-pinning.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "sgen/collection/sgen-roots.h"
#include "utils/memory/vorn-gc-memfuncs.h"
#include "utils/locks/vorn-os-mutex.h"
#include "sgen/core/gc-profiler-hooks.h"
#include "sgen/core/sgen-object-layout.h"

// Objects kept in place by workers, for the collecting thread; rare, so one lock serves.
static SgenPointerQueue objects_kept_by_workers = {nullptr, 0, 0, INTERNAL_MEM_PIN_QUEUE};
static vorn_mutex_t objects_kept_lock = PTHREAD_MUTEX_INITIALIZER;

void sgen_move_array_bounds(GCVTable *vtable, GCObject *from, GCObject *to)
{
    if (!vtable->rank)
        return;
    VornArrayBounds *bounds = ((VornArray *)from)->bounds;
    if (bounds)
        ((VornArray *)to)->bounds = (VornArrayBounds *)((char *)to + ((char *)bounds - (char *)from));
}

// Every word but the vtable word (the allocation wrote it), the bounds pointer moved along.
static void fill_copy(GCVTable *vtable, GCObject *obj, GCObject *destination, size_t objsize)
{
    memcpy((char *)destination + sizeof(mword), (char *)obj + sizeof(mword), objsize - sizeof(mword));
    sgen_move_array_bounds(vtable, obj, destination);
}

static void report_move(GCObject *obj, GCObject *destination)
{
    if (vorn_sgen_moves_wanted())
        vorn_sgen_register_moved_object(obj, destination);
}

// The serial outcome of a refused copy: the object stays where it is.
static void keep_in_place(GCObject *obj, size_t objsize, SgenGrayQueue *queue)
{
    if (sgen_ptr_in_nursery(obj)) {
        sgen_pin_object(obj, queue);
    } else {
        g_assert(objsize <= SGEN_MAX_SMALL_OBJ_SIZE);
        // A concurrent collector's block pinning does not exist: its caller marks and pushes.
        if (!sgen_major_collector.is_concurrent)
            sgen_major_collector.pin_major_object(obj, queue);
    }
    sgen_set_pinned_from_failed_allocation(objsize);
}

GCObject *copy_object_no_checks(GCObject *obj, SgenGrayQueue *queue)
{
    GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
    SgenDescriptor desc = sgen_vtable_get_descriptor(vtable);
    bool has_references = SGEN_DESC_HAS_REFERENCES(desc);
    size_t objsize = sgen_align_up(sgen_client_par_object_get_size(vtable, obj));
    GCObject *destination = sgen_minor_collector.alloc_for_promotion(vtable, obj, objsize, has_references);
    if (!destination) {
        keep_in_place(obj, objsize, queue);
        return obj;
    }
    fill_copy(vtable, obj, destination, objsize);
    report_move(obj, destination);
    SGEN_FORWARD_OBJECT(obj, destination);
    if (has_references)
        GRAY_OBJECT_ENQUEUE(queue, destination, desc, false);
    return destination;
}

static bool cas_vtable_word(GCObject *obj, mword *expected, mword value)
{
    return __atomic_compare_exchange_n((mword *)obj, expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// The outcome a vtable word already holds: the forwarding address, the object itself when it
// was claimed in place, or null when the word is still plain.
static GCObject *settled_outcome(GCObject *obj, mword word)
{
    if (word & SGEN_FORWARDED_BIT)
        return (GCObject *)(word & ~SGEN_VTABLE_BITS_MASK);
    if (word & SGEN_PINNED_BIT)
        return obj;
    return nullptr;
}

// Installs value (a forwarding address or the pinned tag) unless another copier settled the
// object first; true when this call installed it, else *outcome is the outcome in force.
static bool settle(GCObject *obj, mword value, GCObject **outcome)
{
    mword word = sgen_vtable_word(obj);
    for (;;) {
        if ((*outcome = settled_outcome(obj, word)))
            return false;
        if (cas_vtable_word(obj, &word, value))
            return true;
    }
}

// A refused parallel copier claims the object in place: it stays, pinned in the nursery or
// marked in its block, and is pushed once, by the claimant.
static GCObject *claim_in_place(GCObject *obj, mword word, SgenDescriptor desc, SgenGrayQueue *queue)
{
    GCObject *outcome;
    if (!settle(obj, word | SGEN_PINNED_BIT, &outcome))
        return outcome;
    vorn_os_mutex_lock(&objects_kept_lock);
    sgen_pointer_queue_add(&objects_kept_by_workers, obj);
    vorn_os_mutex_unlock(&objects_kept_lock);
    if (sgen_ptr_in_nursery(obj))
        GRAY_OBJECT_ENQUEUE(queue, obj, desc, true);
    else if (ms_mark_object<true>(obj) && ms_object_needs_scan(obj, desc))
        GRAY_OBJECT_ENQUEUE(queue, obj, desc, true);
    return obj;
}

GCObject *copy_object_no_checks_par(GCObject *obj, SgenGrayQueue *queue)
{
    // The forwarding compare-and-swap below needs the line for writing; asking for it now lets
    // the ownership transfer overlap the allocation and the copy instead of stalling the swap.
    __builtin_prefetch(obj, 1, 3);
    mword word = sgen_vtable_word(obj);
    if (GCObject *outcome = settled_outcome(obj, word))
        return outcome;
    // Size, descriptor and vtable come from this one read: another copier may overwrite the
    // object's first word at any time.
    GCVTable *vtable = (GCVTable *)(word & ~SGEN_VTABLE_BITS_MASK);
    SgenDescriptor desc = sgen_vtable_get_descriptor(vtable);
    bool has_references = SGEN_DESC_HAS_REFERENCES(desc);
    size_t objsize = sgen_align_up(sgen_client_par_object_get_size(vtable, obj));
    GCObject *destination = sgen_minor_collector.alloc_for_promotion_par(vtable, obj, objsize, has_references);
    if (!destination)
        return claim_in_place(obj, word, desc, queue);
    fill_copy(vtable, obj, destination, objsize);
    GCObject *winner;
    if (!settle(obj, (mword)destination | SGEN_FORWARDED_BIT, &winner)) {
        vorn_gc_bzero_aligned(destination, objsize);
        return winner;
    }
    // Only the winner is reported: a losing copy never existed for the profiler.
    report_move(obj, destination);
    if (has_references)
        GRAY_OBJECT_ENQUEUE(queue, destination, desc, true);
    return destination;
}

void sgen_settle_objects_kept_by_workers(void)
{
    while (!sgen_pointer_queue_is_empty(&objects_kept_by_workers)) {
        GCObject *obj = (GCObject *)sgen_pointer_queue_pop(&objects_kept_by_workers);
        sgen_set_pinned_from_failed_allocation(sgen_safe_object_get_size_aligned(obj));
        if (!sgen_ptr_in_nursery(obj)) {
            *(mword *)obj &= ~SGEN_PINNED_BIT;
            continue;
        }
        sgen_pin_stage_ptr(obj);
        ++objects_pinned;
        sgen_pin_stats_register_object(obj, GENERATION_NURSERY);
    }
}
