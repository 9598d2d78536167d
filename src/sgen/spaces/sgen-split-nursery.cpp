// The split nursery (see the header): creating the two spaces, allocation for promotion through
// the age buffers, preparing to-space before a collection, the three fragment hooks that split the
// rebuilt free list at the barrier, its options and its copy and scan family. Everything here
// runs on the collecting thread with the world stopped, or at start-up.
// Invariant: a granule of the allocation space has age 0; a granule of the aging space has the
// age of the age buffer that last took it; every age buffer lies inside one granule-aligned
// aging fragment.
#include "sgen/spaces/sgen-split-nursery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "sgen/collection/sgen-copy-object.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-scan-object.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"

constexpr size_t GRANULE = SGEN_TO_SPACE_GRANULE_SIZE;
constexpr size_t AGE_BUFFER_DESIRED_SIZE = 4096;
constexpr size_t AGE_BUFFER_MIN_SIZE = GRANULE;
constexpr int DEFAULT_PROMOTE_AGE = 2;
constexpr float DEFAULT_ALLOC_RATIO = 0.6f;
constexpr char ALLOC_RATIO_OPTION[] = "alloc-ratio=";
constexpr char PROMOTION_AGE_OPTION[] = "promotion-age=";

namespace {

struct AgeAllocationBuffer {
    char *next;
    char *end;
};

int promote_age = DEFAULT_PROMOTE_AGE;
float alloc_ratio = DEFAULT_ALLOC_RATIO;
char *promotion_barrier;
int8_t *region_age;
AgeAllocationBuffer age_alloc_buffers[SGEN_SPLIT_AGE_COUNT];
SgenFragmentAllocator collector_allocator;

char *align_up_to_granule(char *p) { return (char *)(((uintptr_t)p + GRANULE - 1) & ~(uintptr_t)(GRANULE - 1)); }
char *align_down_to_granule(char *p) { return (char *)((uintptr_t)p & ~(uintptr_t)(GRANULE - 1)); }
size_t granule_of(const void *p) { return (size_t)((const char *)p - sgen_nursery_start) / GRANULE; }

int object_age(GCObject *obj) { return region_age[granule_of(obj)]; }

void set_region_age(char *start, size_t length, int age)
{
    memset(region_age + granule_of(start), age, length / GRANULE);
}

// The to-space bit of a nursery object, tested inline on the copy path.
inline bool in_to_space(GCObject *obj)
{
    size_t granule = granule_of(obj);
    size_t byte = granule >> 3;
    if (byte >= sgen_space_bitmap_size)
        g_error("byte index %zud out of range (%zud)", byte, sgen_space_bitmap_size);
    return ((uint8_t)sgen_space_bitmap[byte] >> (granule & 7)) & 1;
}

void clear_if_not_empty(char *start, char *end)
{
    if (start < end)
        sgen_clear_range(start, end);
}

GCObject *promote(GCVTable *vtable, size_t objsize, bool has_references)
{
    sgen_total_promoted_size += objsize;
    return sgen_major_collector.alloc_object(vtable, objsize, has_references);
}

GCObject *start_object(char *p, GCVTable *vtable)
{
    *(GCVTable **)p = vtable;
    return (GCObject *)p;
}

// A fresh age buffer for the target age from the aging fragments; null when none has room.
GCObject *alloc_for_promotion_slow_path(int age, size_t objsize, GCVTable *vtable)
{
    size_t aligned = (objsize + GRANULE - 1) & ~(GRANULE - 1);
    size_t got = 0;
    char *p = (char *)sgen_fragment_allocator_serial_range_alloc(
        &collector_allocator, std::max(aligned, AGE_BUFFER_DESIRED_SIZE), std::max(aligned, AGE_BUFFER_MIN_SIZE), &got);
    if (!p)
        return nullptr;
    set_region_age(p, got, age);
    AgeAllocationBuffer *buffer = &age_alloc_buffers[age];
    clear_if_not_empty(buffer->next, buffer->end);
    buffer->next = p + objsize;
    buffer->end = p + got;
    return start_object(p, vtable);
}

// Aging-space room for a nursery object one age older, else the major heap.
GCObject *alloc_with_age(GCVTable *vtable, GCObject *obj, size_t objsize, bool has_references)
{
    int age = object_age(obj);
    if (age >= promote_age)
        return promote(vtable, objsize, has_references);
    AgeAllocationBuffer *buffer = &age_alloc_buffers[age + 1];
    if (buffer->end && objsize <= (size_t)(buffer->end - buffer->next)) {
        char *p = buffer->next;
        buffer->next = p + objsize;
        return start_object(p, vtable);
    }
    if (GCObject *copy = alloc_for_promotion_slow_path(age + 1, objsize, vtable))
        return copy;
    return promote(vtable, objsize, has_references);
}

GCObject *minor_alloc_for_promotion(GCVTable *vtable, GCObject *obj, size_t objsize, bool has_references)
{
    if (!sgen_ptr_in_nursery(obj))
        return sgen_major_collector.alloc_object(vtable, objsize, has_references);
    return alloc_with_age(vtable, obj, objsize, has_references);
}

// The barrier at the allocation ratio of [start, end), the length computed in 64 bits and the
// barrier clamped so each space keeps at least one granule.
char *barrier_for(char *start, char *end)
{
    int64_t size = end - start;
    int64_t length = (int64_t)((float)size * alloc_ratio) & ~(int64_t)7;
    length = std::clamp(length, (int64_t)GRANULE, size - (int64_t)GRANULE);
    return start + length;
}

void init_nursery(SgenFragmentAllocator *allocator, char *start, char *end)
{
    g_assert((size_t)(end - start) >= 2 * GRANULE);
    promotion_barrier = barrier_for(start, end);
    sgen_fragment_allocator_add(allocator, start, promotion_barrier);
    sgen_fragment_allocator_add(&collector_allocator, promotion_barrier, end);
    region_age = (int8_t *)vorneg_malloc0((size_t)(end - start) / GRANULE);
}

void mark_to_space(char *bitmap, char *start, char *end)
{
    for (size_t granule = granule_of(start); granule < granule_of(end); ++granule) {
        size_t byte = granule >> 3;
        g_assert(byte < sgen_space_bitmap_size);
        bitmap[byte] = (char)((uint8_t)bitmap[byte] | (1u << (granule & 7)));
    }
}

// Trims the fragment to whole granules, fillers around; false when not one granule is left.
bool trim_to_granules(SgenFragment *frag, char *bitmap)
{
    char *s = align_up_to_granule(frag->fragment_next);
    char *e = align_down_to_granule(frag->fragment_end);
    if (e <= s) {
        sgen_clear_range(frag->fragment_next, frag->fragment_end);
        frag->fragment_next = frag->fragment_start;
        frag->fragment_end = frag->fragment_start;
        return false;
    }
    sgen_clear_range(s, e);
    clear_if_not_empty(frag->fragment_next, s);
    clear_if_not_empty(e, frag->fragment_end);
    frag->fragment_start = s;
    frag->fragment_next = s;
    frag->fragment_end = e;
    mark_to_space(bitmap, s, e);
    return true;
}

void prepare_to_space(char *bitmap, size_t bitmap_size)
{
    memset(bitmap, 0, bitmap_size);
    memset(age_alloc_buffers, 0, sizeof age_alloc_buffers);
    SgenFragment *volatile *previous = &collector_allocator.alloc_head;
    for (SgenFragment *frag = *previous; frag; frag = *previous) {
        if (trim_to_granules(frag, bitmap))
            previous = &frag->next;
        else
            *previous = frag->next;
    }
}

void clear_fragments(void) { sgen_clear_allocator_fragments(&collector_allocator); }

SgenFragment *build_fragments_get_exclude_head(void)
{
    for (AgeAllocationBuffer &buffer : age_alloc_buffers)
        if (buffer.end)
            clear_if_not_empty(buffer.next, buffer.end);
    return collector_allocator.region_head;
}

void build_fragments_release_exclude_head(void) { sgen_fragment_allocator_release(&collector_allocator); }

void set_heads(SgenFragmentAllocator *allocator, SgenFragment *head)
{
    allocator->alloc_head = head;
    allocator->region_head = head;
}

void end_list_at(SgenFragment *last)
{
    last->next = nullptr;
    last->next_in_order = nullptr;
}

// Cuts frag at the barrier: the part above becomes the collector's first fragment.
void cut_at_barrier(SgenFragment *frag)
{
    SgenFragment *res = sgen_fragment_allocator_alloc();
    res->fragment_start = promotion_barrier;
    res->fragment_next = promotion_barrier;
    res->fragment_end = frag->fragment_end;
    res->next = frag->next;
    res->next_in_order = frag->next_in_order;
    g_assert(res->fragment_end > res->fragment_start);
    frag->fragment_end = promotion_barrier;
    end_list_at(frag);
    set_region_age(frag->fragment_start, (size_t)(promotion_barrier - frag->fragment_start), 0);
    set_heads(&collector_allocator, res);
}

// Splits the rebuilt ascending list at the barrier. With no free fragment below the barrier the
// mutator gets none (a fully pinned nursery for this cycle): the records are the collector's.
void build_fragments_finish(SgenFragmentAllocator *allocator)
{
    SgenFragment *prev = nullptr;
    for (SgenFragment *frag = allocator->region_head; frag; prev = frag, frag = frag->next_in_order) {
        if (frag->fragment_end <= promotion_barrier) {
            set_region_age(frag->fragment_start, (size_t)(frag->fragment_end - frag->fragment_start), 0);
            continue;
        }
        if (frag->fragment_start < promotion_barrier) {
            cut_at_barrier(frag);
            return;
        }
        if (prev)
            end_list_at(prev);
        else
            set_heads(allocator, nullptr);
        set_heads(&collector_allocator, frag);
        return;
    }
    set_heads(&collector_allocator, nullptr);
}

// The leading decimal digits of text (none read as 0), saturating above every valid value.
int leading_number(const char *text)
{
    int value = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; ++p)
        value = std::min(value * 10 + (*p - '0'), 1000);
    return value;
}

[[noreturn]] void bad_option(const char *message, int limit)
{
    fprintf(stderr, message, limit);
    fflush(stderr);
    _exit(1);
}

bool handle_gc_param(const char *opt)
{
    const char *value = strchr(opt, '=');
    if (!value)
        return false;
    ++value;
    if (!strncmp(opt, ALLOC_RATIO_OPTION, sizeof ALLOC_RATIO_OPTION - 1)) {
        int percent = leading_number(value);
        if (percent < 1 || percent > 100)
            bad_option("alloc-ratio must be an integer in the range 1-%d.\n", 100);
        alloc_ratio = (float)percent / 100.0f;
        return true;
    }
    if (!strncmp(opt, PROMOTION_AGE_OPTION, sizeof PROMOTION_AGE_OPTION - 1)) {
        int age = leading_number(value);
        if (age < 1 || age > SGEN_SPLIT_MAX_AGE)
            bad_option("promotion-age must be an integer in the range 1-%d.\n", SGEN_SPLIT_MAX_AGE);
        promote_age = age;
        return true;
    }
    return false;
}

void print_gc_param_usage(void)
{
    fprintf(stderr,
            "  alloc-ratio=P (where P is a percentage, an integer in 1-100)\n"
            "  promotion-age=P (where P is a number, an integer in 1-%d)\n",
            SGEN_SPLIT_MAX_AGE);
}

// One instance of the copy and scan family; Tag only makes the instances distinct functions.
// Copies go through the shared serial copy, whose destination is minor_alloc_for_promotion.
template <int Tag> struct SplitNursery {
    static void remember_if_old(GCObject **slot, GCObject *obj)
    {
        if (!sgen_ptr_in_nursery(slot) && !SGEN_OBJECT_IS_CEMENTED(obj))
            sgen_add_to_global_remset(slot, obj);
    }

    // The rule for a root slot: copies of this collection (to-space) stay where they are.
    static void copy_object(GCObject **slot, SgenGrayQueue *queue)
    {
        GCObject *obj = *slot;
        if (!sgen_ptr_in_nursery(obj))
            return;
        if (GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj)) {
            *slot = forwarded;
            return;
        }
        if (SGEN_OBJECT_IS_PINNED(obj) || in_to_space(obj))
            return;
        *slot = copy_object_no_checks(obj, queue);
    }

    // The rule for a slot inside an object: an old slot to an object that stays in the nursery
    // is remembered however the object is met.
    static inline void visit_slot(GCObject **slot, SgenGrayQueue *queue)
    {
        GCObject *obj = *slot;
        if (!sgen_ptr_in_nursery(obj))
            return;
        GCObject *target;
        if (GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj))
            *slot = target = forwarded;
        else if (SGEN_OBJECT_IS_PINNED(obj) || in_to_space(obj))
            target = obj;
        else
            *slot = target = copy_object_no_checks(obj, queue);
        if (sgen_ptr_in_nursery(target))
            remember_if_old(slot, target);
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

    static bool drain_gray_stack(SgenGrayQueue *queue)
    {
        GCObject *obj;
        SgenDescriptor desc;
        while (GRAY_OBJECT_DEQUEUE(queue, &obj, &desc, false))
            scan_object(obj, desc, queue);
        return true;
    }
};

using Plain = SplitNursery<0>;
using BesideConcurrentMajor = SplitNursery<1>;

} // namespace

char *sgen_split_nursery_promotion_barrier(void) { return promotion_barrier; }
int sgen_split_nursery_age_of(const void *addr) { return region_age[granule_of(addr)]; }
int sgen_split_nursery_promote_age(void) { return promote_age; }
float sgen_split_nursery_alloc_ratio(void) { return alloc_ratio; }
SgenFragmentAllocator *sgen_split_nursery_collector_allocator(void) { return &collector_allocator; }

void split_nursery_serial_copy_object(GCObject **slot, SgenGrayQueue *queue) { Plain::copy_object(slot, queue); }
void split_nursery_serial_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    Plain::scan_object(obj, desc, queue);
}
void split_nursery_serial_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue)
{
    Plain::scan_vtype(full_object, start, desc, queue);
}
void split_nursery_serial_scan_ptr_field(GCObject *full_object, GCObject **slot, SgenGrayQueue *queue)
{
    Plain::scan_ptr_field(full_object, slot, queue);
}
bool split_nursery_serial_drain_gray_stack(SgenGrayQueue *queue) { return Plain::drain_gray_stack(queue); }

void split_nursery_serial_with_concurrent_major_copy_object(GCObject **slot, SgenGrayQueue *queue)
{
    BesideConcurrentMajor::copy_object(slot, queue);
}
void split_nursery_serial_with_concurrent_major_scan_object(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue)
{
    BesideConcurrentMajor::scan_object(obj, desc, queue);
}
void split_nursery_serial_with_concurrent_major_scan_vtype(GCObject *full_object, char *start, SgenDescriptor desc,
                                                           SgenGrayQueue *queue)
{
    BesideConcurrentMajor::scan_vtype(full_object, start, desc, queue);
}
void split_nursery_serial_with_concurrent_major_scan_ptr_field(GCObject *full_object, GCObject **slot,
                                                               SgenGrayQueue *queue)
{
    BesideConcurrentMajor::scan_ptr_field(full_object, slot, queue);
}
bool split_nursery_serial_with_concurrent_major_drain_gray_stack(SgenGrayQueue *queue)
{
    return BesideConcurrentMajor::drain_gray_stack(queue);
}

void sgen_split_nursery_init(SgenMinorCollector *collector)
{
    *collector = SgenMinorCollector{};
    collector->is_split = true;
    collector->is_parallel = false;
    collector->alloc_for_promotion = minor_alloc_for_promotion;
    collector->serial_ops = {split_nursery_serial_copy_object, split_nursery_serial_scan_object,
                             split_nursery_serial_scan_vtype, split_nursery_serial_scan_ptr_field,
                             split_nursery_serial_drain_gray_stack};
    collector->serial_ops_with_concurrent_major = {
        split_nursery_serial_with_concurrent_major_copy_object, split_nursery_serial_with_concurrent_major_scan_object,
        split_nursery_serial_with_concurrent_major_scan_vtype, split_nursery_serial_with_concurrent_major_scan_ptr_field,
        split_nursery_serial_with_concurrent_major_drain_gray_stack};
    collector->prepare_to_space = prepare_to_space;
    collector->clear_fragments = clear_fragments;
    collector->build_fragments_get_exclude_head = build_fragments_get_exclude_head;
    collector->build_fragments_release_exclude_head = build_fragments_release_exclude_head;
    collector->build_fragments_finish = build_fragments_finish;
    collector->init_nursery = init_nursery;
    collector->handle_gc_param = handle_gc_param;
    collector->print_gc_param_usage = print_gc_param_usage;
}
