// Nursery fragments. Mutators claim bytes by compare-and-swap of a fragment's fragment_next
// and unlink exhausted fragments lock-free (mark the node's own link, then swing the
// predecessor's); readers clear the two low tag bits of every link. Building, clearing,
// releasing and resizing run with the world stopped.
#include "sgen/spaces/sgen-nursery-allocator.h"

#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"

// Hands out nursery memory from fragments, free ranges that threads bump-allocate from until less
// than SGEN_MAX_NURSERY_WASTE remains. An allocator keeps two lists over the same records: the
// allocation list, from which exhausted fragments are unlinked, and the region list, which holds
// them until a release recycles them. Once the bounds are set, each rebuild releases the old
// records, walks the pinned objects and excluded ranges, and turns the gaps into new fragments, or
// into filler objects where a gap is too small.
char *sgen_nursery_start;
char *sgen_nursery_end;
size_t sgen_nursery_size;
size_t sgen_nursery_min_size;
size_t sgen_nursery_max_size;
int sgen_nursery_bits;
char *sgen_space_bitmap;
size_t sgen_space_bitmap_size;
GCMemSection *sgen_nursery_section;
SgenFragmentAllocator mutator_allocator;
size_t fragment_total;
int sgen_nursery_clear_policy = CLEAR_AT_TLAB_CREATION;

static SgenFragment *fragment_freelist;

// Links carry tags in their two low bits, which alignment leaves zero in a real address. Bit 0 on
// a fragment's own next means that this fragment is being removed, not the one it points to.
static SgenFragment *unmask(SgenFragment *p) { return (SgenFragment *)((uintptr_t)p & ~(uintptr_t)3); }
static bool is_marked(SgenFragment *p) { return (uintptr_t)p & 1; }
static SgenFragment *marked(SgenFragment *p) { return (SgenFragment *)((uintptr_t)p | 1); }

// expected is taken by value, so what the builtin writes back on failure is lost; callers read the
// location again before they retry.
template <typename T> static bool cas_ptr(T *volatile *target, T *expected, T *value)
{
    return __atomic_compare_exchange_n(target, &expected, value, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

static void full_barrier(void) { __atomic_thread_fence(__ATOMIC_SEQ_CST); }

void sgen_init_nursery_allocator(void)
{
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_FRAGMENT, sizeof(SgenFragment));
}

// Keeps the lowest known object start for each 8192-byte stretch: an object at offset 20000 goes
// to index 20000 / 8192 = 2, and replaces the entry only if that was empty or higher. p must lie
// in the section.
void sgen_set_nursery_scan_start(char *p)
{
    GCMemSection *section = sgen_nursery_section;
    size_t index = (size_t)(p - section->data) / SGEN_SCAN_START_SIZE;
    char *old = section->scan_starts[index];
    if (!old || old > p)
        section->scan_starts[index] = p;
}

SgenFragment *sgen_fragment_allocator_alloc(void)
{
    SgenFragment *frag = fragment_freelist;
    if (frag) {
        fragment_freelist = frag->next_in_order;
        frag->next = nullptr;
        frag->next_in_order = nullptr;
        return frag;
    }
    return (SgenFragment *)sgen_alloc_internal(INTERNAL_MEM_FRAGMENT);
}

// Prepends to both lists, so ranges added in ascending address order end up descending, which
// reverse_fragment_list undoes after a rebuild. The range must not be empty.
SgenFragment *sgen_fragment_allocator_add(SgenFragmentAllocator *allocator, char *start, char *end)
{
    SgenFragment *fragment = sgen_fragment_allocator_alloc();
    fragment->fragment_start = start;
    fragment->fragment_next = start;
    fragment->fragment_end = end;
    fragment->next = unmask(allocator->region_head);
    fragment->next_in_order = unmask(allocator->region_head);
    allocator->alloc_head = fragment;
    allocator->region_head = fragment;
    g_assert(fragment->fragment_end > fragment->fragment_start);
    return fragment;
}

// Walks the region list because fragments that mutators unlinked are still on it. The whole chain
// is spliced onto the free list at once, and an empty allocator is left as it is.
void sgen_fragment_allocator_release(SgenFragmentAllocator *allocator)
{
    SgenFragment *last = allocator->region_head;
    if (!last)
        return;
    while (last->next_in_order)
        last = last->next_in_order;
    last->next_in_order = fragment_freelist;
    fragment_freelist = allocator->region_head;
    allocator->alloc_head = allocator->region_head = nullptr;
}

// The link that points at frag on the allocation list, helping to finish removals met on the
// way; null when frag is no longer on the list.
static SgenFragment *volatile *find_previous_pointer_fragment(SgenFragmentAllocator *allocator, SgenFragment *frag)
{
restart:
    SgenFragment *volatile *prev = &allocator->alloc_head;
    SgenFragment *cur = unmask(*prev);
    while (cur) {
        SgenFragment *next = cur->next;
        // A mark on the link means the predecessor is itself being removed, and a different
        // pointer means the list moved; either way prev is no longer a usable link, so the walk
        // starts over.
        if (*prev != cur)
            goto restart;
        if (!is_marked(next)) {
            if (cur == frag)
                return prev;
            prev = &cur->next;
        } else if (!cas_ptr(prev, cur, unmask(next))) {
            goto restart;
        }
        cur = unmask(next);
    }
    return nullptr;
}

// Marking frag's own next first freezes it: a competing removal of the following fragment has to
// swing that link, and its compare-and-swap now fails. Without the mark that update could be lost
// and a removed successor come back. When the swing fails, the search finds a new predecessor or
// that the removal is already finished.
static void unlink_fragment(SgenFragmentAllocator *allocator, SgenFragment *frag)
{
    SgenFragment *volatile *prev = find_previous_pointer_fragment(allocator, frag);
    if (!prev)
        return;
    for (;;) {
        SgenFragment *next = frag->next;
        if (!is_marked(next)) {
            if (!cas_ptr(&frag->next, next, marked(next)))
                continue;
        }
        if (cas_ptr(prev, frag, unmask(next)))
            return;
        prev = find_previous_pointer_fragment(allocator, frag);
        if (!prev)
            return;
    }
}

// Returns null both when the range doesn't fit and when another thread moved fragment_next first,
// so callers search again instead of treating null as a full nursery.
static void *par_alloc_from_fragment(SgenFragmentAllocator *allocator, SgenFragment *frag, size_t size)
{
    char *p = frag->fragment_next;
    char *end = p + size;
    if (end > frag->fragment_end || end > sgen_nursery_usable_end())
        return nullptr;
    full_barrier();
    if (!cas_ptr(&frag->fragment_next, p, end))
        return nullptr;
    // With 1000 bytes free and a request of 600, the 400 left are under the 512 limit, so the
    // fragment is retired. The second compare-and-swap claims the tail before filling it, since
    // another thread may still hold this fragment and allocate from it. Under CLEAR_AT_GC no
    // filler is written here.
    if ((size_t)(frag->fragment_end - end) < SGEN_MAX_NURSERY_WASTE) {
        if (sgen_get_nursery_clear_policy() != CLEAR_AT_GC && frag->fragment_end > end &&
            cas_ptr(&frag->fragment_next, end, frag->fragment_end))
            sgen_clear_range(end, frag->fragment_end);
        unlink_fragment(allocator, frag);
    }
    return p;
}

static size_t fragment_free(SgenFragment *frag) { return (size_t)(frag->fragment_end - frag->fragment_next); }

static bool fragment_usable(SgenFragment *frag) { return frag->fragment_next < sgen_nursery_usable_end(); }

void *sgen_nursery_alloc(size_t size)
{
    if (size < sizeof(VornObject) + sizeof(mword) || size > SGEN_MAX_SMALL_OBJ_SIZE + CANARY_SIZE)
        g_error("Invalid nursery object size");
    size = sgen_align_up(size);
restart:
    for (SgenFragment *frag = unmask(mutator_allocator.alloc_head); frag; frag = unmask(frag->next)) {
        if (!fragment_usable(frag) || fragment_free(frag) < size)
            continue;
        void *p = par_alloc_from_fragment(&mutator_allocator, frag, size);
        if (p)
            return p;
        goto restart;
    }
    return nullptr;
}

// Takes the first fragment that holds desired_size, otherwise all that is free in the largest one
// of at least minimum_size. With 4096 desired, 600 minimum and fragments of 700, 1500 and 1000
// bytes, the caller gets 1500. out_alloc_size has meaning only with a non-null result.
void *sgen_nursery_alloc_range(size_t desired_size, size_t minimum_size, size_t *out_alloc_size)
{
restart:
    SgenFragment *min_frag = nullptr;
    size_t current_minimum = minimum_size;
    for (SgenFragment *frag = unmask(mutator_allocator.alloc_head); frag; frag = unmask(frag->next)) {
        if (!fragment_usable(frag))
            continue;
        size_t frag_size = fragment_free(frag);
        if (frag_size >= desired_size) {
            *out_alloc_size = desired_size;
            void *p = par_alloc_from_fragment(&mutator_allocator, frag, desired_size);
            if (!p)
                goto restart;
            return p;
        }
        if (frag_size >= current_minimum) {
            min_frag = frag;
            current_minimum = frag_size;
        }
    }
    full_barrier();
    if (!min_frag)
        return nullptr;
    // Other threads may have allocated from min_frag since the scan, so its free size is read
    // again, and a size now below the minimum sends the search back to the start.
    size_t frag_size = fragment_free(min_frag);
    if (frag_size < minimum_size)
        goto restart;
    *out_alloc_size = frag_size;
    full_barrier();
    void *p = par_alloc_from_fragment(&mutator_allocator, min_frag, frag_size);
    if (!p)
        goto restart;
    return p;
}

void sgen_nursery_retire_region(void *, ptrdiff_t) {}

// Tests for room without reserving it, so true can be outdated once other threads allocate. The
// first check keeps the rounding from wrapping a huge size to a small one.
bool sgen_can_alloc_size(size_t size)
{
    if (size > SIZE_MAX - 7)
        return false;
    size = sgen_align_up(size);
    for (SgenFragment *frag = unmask(mutator_allocator.alloc_head); frag; frag = unmask(frag->next)) {
        if (fragment_free(frag) >= size)
            return true;
    }
    return false;
}

// When the client writes a filler array over the range, its start is recorded and its size must
// match the range exactly; otherwise a linear walk would step to a wrong address.
void sgen_clear_range(char *start, char *end)
{
    if (start > end || (start && !end))
        g_error("Invalid range [%p %p]", (void *)start, (void *)end);
    if (sgen_client().array_fill_range(start, (size_t)(end - start))) {
        sgen_set_nursery_scan_start(start);
        if (start + sgen_safe_object_get_size((GCObject *)start) != end)
            g_error("Array fill produced wrong size");
    }
}

void sgen_clear_allocator_fragments(SgenFragmentAllocator *allocator)
{
    for (SgenFragment *frag = unmask(allocator->alloc_head); frag; frag = unmask(frag->next))
        sgen_clear_range(frag->fragment_next, frag->fragment_end);
}

static void clear_all_fragments(void)
{
    sgen_clear_allocator_fragments(&mutator_allocator);
    if (sgen_minor_collector.clear_fragments)
        sgen_minor_collector.clear_fragments();
}

void sgen_clear_nursery_fragments(void)
{
    if (sgen_get_nursery_clear_policy() != CLEAR_AT_GC)
        clear_all_fragments();
}

// Fills free space under every clear policy, unlike sgen_clear_nursery_fragments, which leaves
// fragments alone under CLEAR_AT_GC.
void sgen_nursery_allocator_prepare_for_pinning(void) { clear_all_fragments(); }

// A range under 512 bytes becomes filler and isn't counted in fragment_total. A kept range is
// zeroed for CLEAR_AT_GC, set to 0xff for the debug policy, and keeps its old contents for
// CLEAR_AT_TLAB_CREATION.
static void add_nursery_frag(SgenFragmentAllocator *allocator, char *start, char *end)
{
    size_t size = (size_t)(end - start);
    if (size < SGEN_MAX_NURSERY_WASTE) {
        sgen_clear_range(start, end);
        return;
    }
    if (sgen_get_nursery_clear_policy() == CLEAR_AT_GC)
        memset(start, 0, size);
    else if (sgen_get_nursery_clear_policy() == CLEAR_AT_TLAB_CREATION_DEBUG)
        memset(start, 0xff, size);
    sgen_fragment_allocator_add(allocator, start, end);
    fragment_total += size;
}

// A free range after a collection, split at the usable limit when it crosses it.
static void add_free_range(char *start, char *end)
{
    char *limit = sgen_nursery_usable_end();
    // Each part is judged on its own: a range that starts 200 bytes below the limit gives a filler
    // of 200 bytes and, if at least 512 bytes remain above it, a fragment for the rest.
    if (start < limit && limit < end) {
        add_nursery_frag(&mutator_allocator, start, limit);
        add_nursery_frag(&mutator_allocator, limit, end);
        return;
    }
    add_nursery_frag(&mutator_allocator, start, end);
}

static void reverse_fragment_list(SgenFragmentAllocator *allocator)
{
    SgenFragment *prev = nullptr;
    SgenFragment *cur = unmask(allocator->region_head);
    while (cur) {
        SgenFragment *next = unmask(cur->next_in_order);
        cur->next = cur->next_in_order = prev;
        prev = cur;
        cur = next;
    }
    allocator->alloc_head = allocator->region_head = prev;
}


// The occupied range of the next pinned object: its tags are cleared for the mutator.
static size_t take_pinned_object(char *obj)
{
    *(mword *)obj &= ~SGEN_VTABLE_BITS_MASK;
    size_t size = sgen_safe_object_get_size_aligned((GCObject *)obj);
    if (sgen_nursery_canaries_enabled())
        size += CANARY_SIZE;
    sgen_set_nursery_scan_start(obj);
    return size;
}

// Merges pinned objects and excluded ranges by address and frees what lies between. With pins at
// offsets 1000 to 1100 and 1300 to 1400, the free ranges are 0 to 1000, 1100 to 1300, which
// becomes filler, and 1400 to the end. Both sources must be ascending, or an occupied range could
// be handed out.
size_t sgen_build_nursery_fragments(GCMemSection *nursery_section)
{
    sgen_fragment_allocator_release(&mutator_allocator);
    char *frag_start = sgen_nursery_start;
    fragment_total = 0;
    SgenFragment *exclude = sgen_minor_collector.build_fragments_get_exclude_head
                                ? sgen_minor_collector.build_fragments_get_exclude_head()
                                : nullptr;
    memset(nursery_section->scan_starts, 0, sizeof(char *) * nursery_section->num_scan_start);
    size_t pin_entry = nursery_section->pin_queue_first_entry;
    size_t pin_end = nursery_section->pin_queue_last_entry;
    while (pin_entry < pin_end || exclude) {
        // An exhausted source reports the nursery end, so the other one wins the comparison.
        char *pinned = pin_entry < pin_end ? (char *)*sgen_pinning_get_entry(pin_entry) : sgen_nursery_end;
        char *excluded = exclude ? exclude->fragment_start : sgen_nursery_end;
        char *start, *end;
        if (pinned < excluded) {
            start = pinned;
            end = pinned + take_pinned_object(pinned);
            ++pin_entry;
        } else {
            start = exclude->fragment_start;
            end = exclude->fragment_next;
            exclude = exclude->next_in_order;
        }
        if (start == end)
            continue;
        if (frag_start < start)
            add_free_range(frag_start, start);
        if (end > frag_start)
            frag_start = end;
    }
    if (frag_start < sgen_nursery_end)
        add_free_range(frag_start, sgen_nursery_end);
    if (sgen_minor_collector.build_fragments_release_exclude_head)
        sgen_minor_collector.build_fragments_release_exclude_head();
    reverse_fragment_list(&mutator_allocator);
    if (sgen_minor_collector.build_fragments_finish)
        sgen_minor_collector.build_fragments_finish(&mutator_allocator);
    if (!unmask(mutator_allocator.alloc_head))
        sgen_debug_log(1, "Nursery fully pinned\n");
    return fragment_total;
}

void sgen_nursery_alloc_prepare_for_minor(void)
{
    if (sgen_minor_collector.prepare_to_space)
        sgen_minor_collector.prepare_to_space(sgen_space_bitmap, sgen_space_bitmap_size);
}

void sgen_nursery_alloc_prepare_for_major(void) { sgen_nursery_alloc_prepare_for_minor(); }

// Takes at most one doubling or halving per call, steering towards a quarter of the major heap. At
// 4 MB with a 40 MB heap the quarter is 10 MB, above 8, so it doubles; at 8 MB it then stays,
// since 10 is neither above 16 nor below 8. need_shrink rules out growth and halves whatever the
// ratio.
void sgen_resize_nursery(bool need_shrink)
{
    if (sgen_nursery_min_size == sgen_nursery_max_size)
        return;
    size_t sections = sgen_major_collector.get_num_major_sections ? sgen_major_collector.get_num_major_sections() : 0;
    double quarter = ((double)sections * (double)sgen_major_collector.block_bytes + (double)sgen_los_memory_usage) * 0.25;
    double size = (double)sgen_nursery_size;
    if (!need_shrink && quarter > 2 * size && 2 * sgen_nursery_size <= sgen_nursery_max_size) {
        GCMemSection *section = sgen_nursery_section;
        // end_data records the largest extent reached: halving leaves it alone, so growing again
        // after a shrink finds it already far enough.
        if (section && (size_t)(section->end_data - section->data) == sgen_nursery_size)
            section->end_data += sgen_nursery_size;
        sgen_nursery_size *= 2;
    } else if (need_shrink || size > quarter) {
        if (sgen_nursery_size / 2 >= sgen_nursery_min_size)
            sgen_nursery_size /= 2;
    }
}

void sgen_nursery_allocator_set_nursery_bounds(char *start, size_t min_size, size_t max_size)
{
    sgen_nursery_start = start;
    sgen_nursery_end = start + max_size;
    sgen_nursery_size = sgen_nursery_min_size = min_size;
    sgen_nursery_max_size = max_size;
    // Finds the smallest power of two covering max_size, for instance 22 bits for 4 MB.
    // sgen_ptr_in_nursery compares by these bits, so start must be aligned to that power.
    int bits = 1;
    while (bits < 63 && ((size_t)1 << bits) < max_size)
        ++bits;
    sgen_nursery_bits = bits;
    sgen_space_bitmap_size = (max_size + SGEN_SPACE_BITMAP_BYTE_SPAN - 1) / SGEN_SPACE_BITMAP_BYTE_SPAN;
    sgen_space_bitmap = (char *)vorneg_malloc0(sgen_space_bitmap_size);
    if (sgen_minor_collector.init_nursery)
        sgen_minor_collector.init_nursery(&mutator_allocator, sgen_nursery_start, sgen_nursery_end);
}

// For an allocator that one thread uses alone: links are read without clearing tags and
// fragment_next is moved by a plain store. Without a full fit it falls back on the largest
// fragment of at least minimum_size.
void *sgen_fragment_allocator_serial_range_alloc(SgenFragmentAllocator *allocator, size_t desired_size,
                                                 size_t minimum_size, size_t *out_alloc_size)
{
    SgenFragment *volatile *min_previous = nullptr;
    SgenFragment *min_frag = nullptr;
    size_t current_minimum = minimum_size;
    bool fits = false;
    SgenFragment *volatile *previous = &allocator->alloc_head;
    for (SgenFragment *frag = *previous; frag; previous = &frag->next, frag = frag->next) {
        size_t frag_size = fragment_free(frag);
        if (frag_size >= desired_size || frag_size >= current_minimum) {
            min_frag = frag;
            min_previous = previous;
            current_minimum = frag_size;
            fits = frag_size >= desired_size;
            if (fits)
                break;
        }
    }
    if (!min_frag)
        return nullptr;
    size_t size = fits ? desired_size : fragment_free(min_frag);
    *out_alloc_size = size;
    char *p = min_frag->fragment_next;
    char *end = p + size;
    if (end > min_frag->fragment_end)
        return nullptr;
    min_frag->fragment_next = end;
    // The remainder is zeroed rather than covered with a filler object, and the fragment leaves
    // the allocation list through the link that led to it. It stays on the region list.
    if ((size_t)(min_frag->fragment_end - end) < SGEN_MAX_NURSERY_WASTE) {
        *min_previous = min_frag->next;
        memset(end, 0, (size_t)(min_frag->fragment_end - end));
    }
    return p;
}
