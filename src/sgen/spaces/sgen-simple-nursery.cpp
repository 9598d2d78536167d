// The simple nursery's promotion and its four tracing tables: serial and parallel, each plain and
// beside a concurrent major collection. The plain table and the one used beside a concurrent
// major collection behave alike; they are separate instances all the same so the nursery
// collection can choose by situation.
#include "sgen/spaces/sgen-simple-nursery.h"

#include <cstring>

#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-copy-object.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-scan-object.h"
#include "sgen/core/sgen-workers.h"
#include "utils/os/vorn-proclib.h"

// Moves live nursery objects into the major heap and updates the slots that refer to them. A copy
// gets its memory from the major collector through one of two allocation hooks, which also count
// the promoted bytes; slots outside the nursery that still point at an object left in place can go
// to the global remembered set. One template supplies the tracing code for four instances, named
// functions wrap each instance, and the initialiser stores those in the operations table. Parallel
// promotion counts per thread, so the total is complete only after each worker's flush.
uint64_t sgen_total_promoted_size;

// The size is counted before the allocation, whether or not that succeeds. The plain addition
// suits a single promoting thread; parallel promotion uses alloc_for_promotion_par.
static GCObject *alloc_for_promotion(GCVTable *vtable, GCObject *, size_t objsize, bool has_references)
{
    sgen_total_promoted_size += objsize;
    return sgen_major_collector.alloc_object(vtable, objsize, has_references);
}

// What this worker promoted and has not yet added to the shared total (see
// WORKER_TALLY_FLUSH_BYTES); it is added before the collecting thread reads the total.
static thread_local uint64_t worker_promoted_bytes;

// Adds only the calling thread's tally, so each worker has to run it for itself. Relaxed order is
// enough to keep the sum exact, but publishes no other data.
void sgen_simple_nursery_flush_worker_tally(void)
{
    if (!worker_promoted_bytes)
        return;
    __atomic_add_fetch(&sgen_total_promoted_size, worker_promoted_bytes, __ATOMIC_RELAXED);
    worker_promoted_bytes = 0;
}

// Only workers promote in parallel.
static GCObject *alloc_for_promotion_par(GCVTable *vtable, GCObject *, size_t objsize, bool has_references)
{
    // Tallying per thread keeps workers from contending for the shared total at each object. A
    // tally below WORKER_TALLY_FLUSH_BYTES stays out of the total until the next flush.
    worker_promoted_bytes += objsize;
    if (worker_promoted_bytes >= WORKER_TALLY_FLUSH_BYTES)
        sgen_simple_nursery_flush_worker_tally();
    return sgen_major_collector.alloc_object_par(vtable, objsize, has_references);
}

namespace {

// One instance of the copy and scan family; Tag only makes the instances distinct functions.
// Par instances promote with the racing copy, push and pop in parallel and drain 32 objects at
// most per call.
template <int Tag, bool Par> struct SimpleNursery {
    static GCObject *promote(GCObject *obj, SgenGrayQueue *queue)
    {
        return Par ? copy_object_no_checks_par(obj, queue) : copy_object_no_checks(obj, queue);
    }

    // The rule for a root slot: nothing is remembered for roots.
    static void copy_object(GCObject **slot, SgenGrayQueue *queue)
    {
        GCObject *obj = *slot;
        if (!sgen_ptr_in_nursery(obj))
            return;
        // Another slot already caused the copy, so this one only takes the new address; a second
        // promotion would split one object into two.
        if (GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj)) {
            *slot = forwarded;
            return;
        }
        if (SGEN_OBJECT_IS_PINNED(obj))
            return;
        *slot = promote(obj, queue);
    }

    // The remembered set is for pointers into the nursery from outside it, so a slot that itself
    // lies in the nursery is left out, as is one that refers to a cemented object.
    static void remember_if_old(GCObject **slot, GCObject *obj)
    {
        if (!sgen_ptr_in_nursery(slot) && !SGEN_OBJECT_IS_CEMENTED(obj))
            sgen_add_to_global_remset(slot, obj);
    }

    // The rule for a slot inside an object (or a write-barrier root).
    static inline void visit_slot(GCObject **slot, SgenGrayQueue *queue)
    {
        GCObject *obj = *slot;
        if (!sgen_ptr_in_nursery(obj))
            return;
        // A forwarded object now lies in the major heap, where both promotion hooks allocate, so
        // the slot no longer points into the nursery and needs no entry.
        if (GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj)) {
            *slot = forwarded;
            return;
        }
        // The object keeps its nursery address, so an old slot must be remembered or the next
        // nursery collection could miss this reference.
        if (SGEN_OBJECT_IS_PINNED(obj)) {
            remember_if_old(slot, obj);
            return;
        }
        GCObject *copy = promote(obj, queue);
        *slot = copy;
        // Getting the same address back means the object wasn't moved, which puts the slot in the
        // same position as one that refers to a pinned object.
        if (copy == obj)
            remember_if_old(slot, obj);
    }

    static void scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
    {
        sgen_scan_object_slots(obj, desc, [queue](GCObject **slot, GCObject *) { visit_slot(slot, queue); });
    }

    static void scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue)
    {
        sgen_scan_vtype_slots(full_object, start, desc,
                              [queue](GCObject **slot, GCObject *) { visit_slot(slot, queue); });
    }

    static void scan_ptr_field(GCObject *, GCObject **slot, SgenGrayQueue *queue) { visit_slot(slot, queue); }

    // True means the queue had nothing left to take. Serial instances loop until then; parallel
    // ones return false after their limit, so the caller has to call again. With 32 queued objects
    // that push nothing, the first parallel call scans all 32 and returns false, and the next one
    // finds none and returns true.
    static bool drain_gray_stack(SgenGrayQueue *queue)
    {
        GCObject *obj;
        SgenDescriptor desc;
        for (int scanned = 0; !Par || scanned < SGEN_BOUNDED_DRAIN_OBJECTS; ++scanned) {
            if (!GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, Par))
                return true;
            scan_object(obj, desc, queue);
        }
        return false;
    }

    static SgenObjectOperations ops(void)
    {
        return {copy_object, scan_object, scan_vtype, scan_ptr_field, drain_gray_stack};
    }
};

using Plain = SimpleNursery<0, false>;
using BesideConcurrentMajor = SimpleNursery<1, false>;
using Parallel = SimpleNursery<2, true>;
using ParallelBesideConcurrentMajor = SimpleNursery<3, true>;

} // namespace

// Ordinary functions around the template instances, which are local to the unnamed namespace; the
// operations tables point at these.
void simple_nursery_serial_copy_object(GCObject **slot, SgenGrayQueue *queue) { Plain::copy_object(slot, queue); }
void simple_nursery_serial_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    Plain::scan_object(obj, desc, queue);
}
void simple_nursery_serial_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue)
{
    Plain::scan_vtype(full_object, start, desc, queue);
}
void simple_nursery_serial_scan_ptr_field(GCObject *full_object, GCObject **slot, SgenGrayQueue *queue)
{
    Plain::scan_ptr_field(full_object, slot, queue);
}
bool simple_nursery_serial_drain_gray_stack(SgenGrayQueue *queue) { return Plain::drain_gray_stack(queue); }

void simple_nursery_serial_with_concurrent_major_copy_object(GCObject **slot, SgenGrayQueue *queue)
{
    BesideConcurrentMajor::copy_object(slot, queue);
}
void simple_nursery_serial_with_concurrent_major_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    BesideConcurrentMajor::scan_object(obj, desc, queue);
}
void simple_nursery_serial_with_concurrent_major_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc,
                                                            SgenGrayQueue *queue)
{
    BesideConcurrentMajor::scan_vtype(full_object, start, desc, queue);
}
void simple_nursery_serial_with_concurrent_major_scan_ptr_field(GCObject *full_object, GCObject **slot,
                                                                SgenGrayQueue *queue)
{
    BesideConcurrentMajor::scan_ptr_field(full_object, slot, queue);
}
bool simple_nursery_serial_with_concurrent_major_drain_gray_stack(SgenGrayQueue *queue)
{
    return BesideConcurrentMajor::drain_gray_stack(queue);
}

void simple_par_nursery_copy_object(GCObject **slot, SgenGrayQueue *queue) { Parallel::copy_object(slot, queue); }
// The word serial in this name and the next ones doesn't describe them: they run the Parallel
// instance, with the racing copy and the bounded drain.
void simple_par_nursery_serial_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    Parallel::scan_object(obj, desc, queue);
}
void simple_par_nursery_serial_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue)
{
    Parallel::scan_vtype(full_object, start, desc, queue);
}
void simple_par_nursery_serial_scan_ptr_field(GCObject *full_object, GCObject **slot, SgenGrayQueue *queue)
{
    Parallel::scan_ptr_field(full_object, slot, queue);
}
bool simple_par_nursery_serial_drain_gray_stack(SgenGrayQueue *queue) { return Parallel::drain_gray_stack(queue); }

void simple_par_nursery_with_concurrent_major_copy_object(GCObject **slot, SgenGrayQueue *queue)
{
    ParallelBesideConcurrentMajor::copy_object(slot, queue);
}
void simple_par_nursery_serial_with_concurrent_major_scan_object(GCObject *obj, SgenDescriptor desc,
                                                                 SgenGrayQueue *queue)
{
    ParallelBesideConcurrentMajor::scan_object(obj, desc, queue);
}
void simple_par_nursery_serial_with_concurrent_major_scan_vtype(GCObject *full_object, char *start,
                                                                SgenDescriptor desc, SgenGrayQueue *queue)
{
    ParallelBesideConcurrentMajor::scan_vtype(full_object, start, desc, queue);
}
void simple_par_nursery_serial_with_concurrent_major_scan_ptr_field(GCObject *full_object, GCObject **slot,
                                                                    SgenGrayQueue *queue)
{
    ParallelBesideConcurrentMajor::scan_ptr_field(full_object, slot, queue);
}
bool simple_par_nursery_serial_with_concurrent_major_drain_gray_stack(SgenGrayQueue *queue)
{
    return ParallelBesideConcurrentMajor::drain_gray_stack(queue);
}

// Objects are promoted straight to the major heap, so there is no to-space to prepare and there
// are no extra fragments to clear or exclude. A null exclude head leaves the rebuild with pinned
// objects alone.
static void do_nothing(void) {}
static void prepare_to_space(char *, size_t) {}
static SgenFragment *get_exclude_head(void) { return nullptr; }
static void build_fragments_finish(SgenFragmentAllocator *) {}

// The usable limit splits the first fragments so none straddles it.
static void init_nursery(SgenFragmentAllocator *allocator, char *start, char *end)
{
    // Reads the global bounds, so those must be set first. With a 4 MB current size and a 64 MB
    // maximum this adds 0 to 4 MB, then 4 to 64 MB; the upper one heads the list, and allocation
    // skips it until the nursery grows. With equal sizes there is one fragment.
    char *limit = sgen_nursery_start + sgen_nursery_size;
    if (start < limit && limit < end) {
        sgen_fragment_allocator_add(allocator, start, limit);
        sgen_fragment_allocator_add(allocator, limit, end);
    } else {
        sgen_fragment_allocator_add(allocator, start, end);
    }
}

// For sgen_minor_collector this has to run before sgen_nursery_allocator_set_nursery_bounds, which
// calls init_nursery only if it is already set; otherwise the allocator would start with no
// fragments.
void sgen_simple_nursery_init(SgenMinorCollector *collector, bool parallel)
{
    // When vorn_cpu_limit reports fewer than two, the request for parallel work is dropped before
    // is_parallel is stored, so the flag and the creation of the worker context agree.
    if (vorn_cpu_limit() < 2)
        parallel = false;
    collector->is_split = false;
    collector->is_parallel = parallel;
    collector->alloc_for_promotion = alloc_for_promotion;
    collector->alloc_for_promotion_par = alloc_for_promotion_par;
    collector->serial_ops = {simple_nursery_serial_copy_object, simple_nursery_serial_scan_object,
                             simple_nursery_serial_scan_vtype, simple_nursery_serial_scan_ptr_field,
                             simple_nursery_serial_drain_gray_stack};
    collector->serial_ops_with_concurrent_major = {
        simple_nursery_serial_with_concurrent_major_copy_object, simple_nursery_serial_with_concurrent_major_scan_object,
        simple_nursery_serial_with_concurrent_major_scan_vtype, simple_nursery_serial_with_concurrent_major_scan_ptr_field,
        simple_nursery_serial_with_concurrent_major_drain_gray_stack};
    // The parallel tables are filled in even when parallel is false; only is_parallel and the
    // worker context depend on it.
    collector->parallel_ops = {simple_par_nursery_copy_object, simple_par_nursery_serial_scan_object,
                               simple_par_nursery_serial_scan_vtype, simple_par_nursery_serial_scan_ptr_field,
                               simple_par_nursery_serial_drain_gray_stack};
    collector->parallel_ops_with_concurrent_major = {
        simple_par_nursery_with_concurrent_major_copy_object, simple_par_nursery_serial_with_concurrent_major_scan_object,
        simple_par_nursery_serial_with_concurrent_major_scan_vtype,
        simple_par_nursery_serial_with_concurrent_major_scan_ptr_field,
        simple_par_nursery_serial_with_concurrent_major_drain_gray_stack};
    collector->prepare_to_space = prepare_to_space;
    collector->clear_fragments = do_nothing;
    collector->build_fragments_get_exclude_head = get_exclude_head;
    collector->build_fragments_release_exclude_head = do_nothing;
    collector->build_fragments_finish = build_fragments_finish;
    collector->init_nursery = init_nursery;
    // Null marks these two hooks as absent, so they must be tested before a call.
    collector->handle_gc_param = nullptr;
    collector->print_gc_param_usage = nullptr;
    if (parallel)
        sgen_workers_create_context(GENERATION_NURSERY, vorn_cpu_count());
}
