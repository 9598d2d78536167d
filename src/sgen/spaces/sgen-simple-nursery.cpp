// The simple nursery's promotion and its serial tracing tables. The plain table and the one used
// beside a concurrent major collection behave alike; they are separate instances all the same so
// the nursery collection can choose by situation.
#include "sgen/spaces/sgen-simple-nursery.h"

#include <cstring>

#include "sgen/core/sgen-client.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-scan-object.h"
#include "vm/objects/object-layout.h"

uint64_t sgen_total_promoted_size;

static GCObject *alloc_for_promotion(GCVTable *vtable, GCObject *, size_t objsize, bool has_references)
{
    sgen_total_promoted_size += objsize;
    return sgen_major_collector.alloc_object(vtable, objsize, has_references);
}

// Array bounds live inside the object, so a copy's bounds pointer must follow the copy.
static void move_array_bounds(GCVTable *vtable, GCObject *from, GCObject *to)
{
    if (!vtable->rank)
        return;
    VornArrayBounds *bounds = ((VornArray *)from)->bounds;
    if (bounds)
        ((VornArray *)to)->bounds = (VornArrayBounds *)((char *)to + ((char *)bounds - (char *)from));
}

GCObject *copy_object_no_checks(GCObject *obj, SgenGrayQueue *queue)
{
    GCVTable *vtable = SGEN_LOAD_VTABLE(obj);
    SgenDescriptor desc = sgen_vtable_get_descriptor(vtable);
    bool has_references = SGEN_DESC_HAS_REFERENCES(desc);
    size_t objsize = sgen_align_up(sgen_client_par_object_get_size(vtable, obj));
    GCObject *destination = sgen_minor_collector.alloc_for_promotion(vtable, obj, objsize, has_references);
    if (!destination) {
        sgen_pin_object(obj, queue);
        sgen_set_pinned_from_failed_allocation(objsize);
        return obj;
    }
    memcpy((char *)destination + sizeof(mword), (char *)obj + sizeof(mword), objsize - sizeof(mword));
    move_array_bounds(vtable, obj, destination);
    SGEN_FORWARD_OBJECT(obj, destination);
    if (has_references)
        GRAY_OBJECT_ENQUEUE(queue, destination, desc, false);
    return destination;
}

namespace {

// One serial instance; Tag only makes the instances distinct functions.
template <int Tag> struct SerialNursery {
    // The rule for a root slot: nothing is remembered for roots.
    static void copy_object(GCObject **slot, SgenGrayQueue *queue)
    {
        GCObject *obj = *slot;
        if (!sgen_ptr_in_nursery(obj))
            return;
        if (GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj)) {
            *slot = forwarded;
            return;
        }
        if (SGEN_OBJECT_IS_PINNED(obj))
            return;
        *slot = copy_object_no_checks(obj, queue);
    }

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
        if (GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj)) {
            *slot = forwarded;
            return;
        }
        if (SGEN_OBJECT_IS_PINNED(obj)) {
            remember_if_old(slot, obj);
            return;
        }
        GCObject *copy = copy_object_no_checks(obj, queue);
        *slot = copy;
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

    static void scan_ptr_field(GCObject *, GCObject **slot, SgenGrayQueue *queue)
    {
        visit_slot(slot, queue);
    }

    static bool drain_gray_stack(SgenGrayQueue *queue)
    {
        GCObject *obj;
        SgenDescriptor desc;
        while (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, false))
            scan_object(obj, desc, queue);
        return true;
    }
};

using Plain = SerialNursery<0>;
using BesideConcurrentMajor = SerialNursery<1>;

} // namespace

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

static void do_nothing(void) {}
static void prepare_to_space(char *, size_t) {}
static SgenFragment *get_exclude_head(void) { return nullptr; }
static void build_fragments_finish(SgenFragmentAllocator *) {}

// The usable limit splits the first fragments so none straddles it.
static void init_nursery(SgenFragmentAllocator *allocator, char *start, char *end)
{
    char *limit = sgen_nursery_start + sgen_nursery_size;
    if (start < limit && limit < end) {
        sgen_fragment_allocator_add(allocator, start, limit);
        sgen_fragment_allocator_add(allocator, limit, end);
    } else {
        sgen_fragment_allocator_add(allocator, start, end);
    }
}

void sgen_simple_nursery_init(SgenMinorCollector *collector, bool)
{
    collector->is_split = false;
    collector->is_parallel = false;
    collector->alloc_for_promotion = alloc_for_promotion;
    collector->alloc_for_promotion_par = nullptr;
    collector->serial_ops = {simple_nursery_serial_copy_object, simple_nursery_serial_scan_object,
                             simple_nursery_serial_scan_vtype, simple_nursery_serial_scan_ptr_field,
                             simple_nursery_serial_drain_gray_stack};
    collector->serial_ops_with_concurrent_major = {
        simple_nursery_serial_with_concurrent_major_copy_object, simple_nursery_serial_with_concurrent_major_scan_object,
        simple_nursery_serial_with_concurrent_major_scan_vtype, simple_nursery_serial_with_concurrent_major_scan_ptr_field,
        simple_nursery_serial_with_concurrent_major_drain_gray_stack};
    collector->parallel_ops = {};
    collector->parallel_ops_with_concurrent_major = {};
    collector->prepare_to_space = prepare_to_space;
    collector->clear_fragments = do_nothing;
    collector->build_fragments_get_exclude_head = get_exclude_head;
    collector->build_fragments_release_exclude_head = do_nothing;
    collector->build_fragments_finish = build_fragments_finish;
    collector->init_nursery = init_nursery;
    collector->handle_gc_param = nullptr;
    collector->print_gc_param_usage = nullptr;
}
