// Large object space: allocation from chunk runs of 1 MiB sections (or whole pages for huge
// objects), freeing into per-size run lists, the sweep that frees dead objects and empty
// sections and merges free chunks, marking and pinning by the header's bit 0, and the card
// support for large objects. Allocation runs under the GC lock; sweep and pinning run with the
// world stopped; parallel markers use compare-and-swap on the size word.
#include "sgen/spaces/sgen-los.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-log.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "utils/memory/vorn-mmap.h"

// Tracks large objects in one array list whose entries carry a tag in bit 0 for objects with
// references, so card work can pass over the others without touching their headers. Section
// objects take chunks from the free lists, and freeing gives the chunks back unmerged. Each
// section's chunk map is the lasting record of what is free, and the sweep rebuilds the lists from
// it. Marking or pinning must come before the sweep, which frees every unmarked object and clears
// the bit on the survivors.
SgenArrayList sgen_los_object_array_list =
    SGEN_ARRAY_LIST_INIT(nullptr, sgen_array_list_default_is_slot_set, nullptr, INTERNAL_MEM_PIN_QUEUE);
// Sum of the object sizes alone, without headers or rounding; the total below counts the memory
// obtained from the system.
size_t sgen_los_memory_usage;
size_t sgen_los_memory_usage_total;
int los_num_objects;
int los_num_sections;
LOSSectionHeader *los_sections;

// List n holds runs of exactly n chunks. List 0 takes the longer ones, as no run has zero chunks.
static LOSFreeRun *los_fast_free_lists[LOS_NUM_FAST_SIZES];
// Set when the sweep empties a slot, so the array is compacted only when it has gaps.
static bool compact_los_objects;

constexpr uint64_t LOS_PLACEMENT_HASH = 2654435761ull;
constexpr size_t LOS_MAX_REQUEST = 0x7fffffffffffffefull;

LOSFreeRun *sgen_los_free_list(size_t index) { return los_fast_free_lists[index]; }

static size_t free_list_index(size_t bytes)
{
    size_t chunks = bytes >> LOS_CHUNK_BITS;
    return chunks >= LOS_NUM_FAST_SIZES ? 0 : chunks;
}

static void push_free_run(char *start, size_t bytes)
{
    // The list node is written into the free memory itself, so the caller must be done with
    // whatever was stored there.
    LOSFreeRun *run = (LOSFreeRun *)start;
    size_t index = free_list_index(bytes);
    run->run_bytes = bytes;
    run->next_run = los_fast_free_lists[index];
    los_fast_free_lists[index] = run;
}

// Works because sections are aligned to their own size: with 1 MiB sections, 0x7f0000345678
// belongs to the one at 0x7f0000300000.
static LOSSectionHeader *section_of(void *p) { return (LOSSectionHeader *)((mword)p & ~(LOS_SECTION_SIZE - 1)); }
static size_t chunk_index(void *p) { return ((mword)p >> LOS_CHUNK_BITS) & 255; }
// The alignment must be a power of two. With 4096, 5000 becomes 8192 and 4096 stays as it is.
static size_t align_up(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// The header's offset inside reserved bytes with slack: spread by a multiplicative hash of the
// base address, 8-aligned and below the slack.
static size_t placement_offset(char *base, size_t slack)
{
    // Without this test the remainder below would divide by zero.
    if (!slack)
        return 0;
    uint64_t product = ((uint64_t)(mword)base - 1) * LOS_PLACEMENT_HASH;
    // Rounding down keeps the result below the slack: a remainder of 61 gives offset 56.
    return (size_t)(product % slack) & ~(size_t)7;
}

// Takes k chunks from a run: the remainder becomes a run again, the chunks become used.
static char *take_run(LOSFreeRun **link, size_t bytes)
{
    LOSFreeRun *run = *link;
    *link = run->next_run;
    char *start = (char *)run;
    // The front of the run is handed out and the tail is filed under its new length: 2 chunks
    // taken from 5 leave a run of 3.
    if (run->run_bytes > bytes)
        push_free_run(start + bytes, run->run_bytes - bytes);
    LOSSectionHeader *section = section_of(start);
    size_t first = chunk_index(start), count = bytes >> LOS_CHUNK_BITS;
    for (size_t i = first; i < first + count; ++i) {
        // Stops at once if a list offers a chunk that the map holds as used, before two objects
        // can share it.
        g_assert(section->free_chunk_map [i]);
        section->free_chunk_map[i] = 0;
    }
    section->num_free_chunks -= count;
    return start;
}

static char *get_from_size_list(size_t index, size_t bytes)
{
    for (LOSFreeRun **link = &los_fast_free_lists[index]; *link; link = &(*link)->next_run) {
        // The length test matters for list 0, where lengths vary; in the other lists the caller
        // starts at an index where each run fits.
        if ((*link)->run_bytes >= bytes)
            return take_run(link, bytes);
    }
    return nullptr;
}

static char *find_free_run(size_t bytes)
{
    size_t chunks = bytes >> LOS_CHUNK_BITS;
    // Starts at the exact length and goes up, so long runs are split only when no shorter one will
    // do. Requests too long for these lists go straight to list 0.
    if (chunks < LOS_NUM_FAST_SIZES) {
        for (size_t index = chunks; index < LOS_NUM_FAST_SIZES; ++index) {
            if (char *p = get_from_size_list(index, bytes))
                return p;
        }
    }
    return get_from_size_list(0, bytes);
}

static bool add_section(void)
{
    // A refused reservation is tried once more after asking for free space; a second refusal makes
    // the allocation fail.
    if (!sgen_memgov_try_alloc_space(LOS_SECTION_SIZE, SPACE_LOS)) {
        sgen_ensure_free_space(LOS_SECTION_SIZE, GENERATION_OLD);
        if (!sgen_memgov_try_alloc_space(LOS_SECTION_SIZE, SPACE_LOS))
            return false;
    }
    LOSSectionHeader *section = (LOSSectionHeader *)sgen_alloc_os_memory_aligned(
        LOS_SECTION_SIZE, LOS_SECTION_SIZE, SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE, nullptr, VORN_MEM_ACCOUNT_SGEN_LOS);
    if (!section) {
        // The reservation was made before the mapping, so a failed mapping has to give it back.
        sgen_memgov_release_space(LOS_SECTION_SIZE, SPACE_LOS);
        return false;
    }
    section->num_free_chunks = LOS_SECTION_NUM_CHUNKS;
    // The map sits right behind the header in chunk 0. That chunk is therefore marked used, left
    // out of num_free_chunks and kept out of the free run.
    section->free_chunk_map = (uint8_t *)section + sizeof(LOSSectionHeader);
    section->free_chunk_map[0] = 0;
    memset(section->free_chunk_map + 1, 1, LOS_SECTION_NUM_CHUNKS);
    push_free_run((char *)section + LOS_CHUNK_SIZE, LOS_SECTION_NUM_CHUNKS * LOS_CHUNK_SIZE);
    section->next = los_sections;
    los_sections = section;
    sgen_los_memory_usage_total += LOS_SECTION_SIZE;
    ++los_num_sections;
    return true;
}

static LOSObject *alloc_in_section(size_t size)
{
    size_t bytes = align_up(size, LOS_CHUNK_SIZE);
    g_assert(size > 0 && size - sizeof (LOSObject) <= LOS_SECTION_OBJECT_LIMIT);
    char *run;
    // Each round adds a section and searches again; the loop ends when a run fits or no section
    // can be had.
    while (!(run = find_free_run(bytes))) {
        if (!add_section())
            return nullptr;
    }
    // The slack is less than one chunk, so the header always lies in the first chunk of its run.
    // sgen_los_free_object relies on this to find the start of the run.
    LOSObject *obj = (LOSObject *)(run + placement_offset(run, bytes - size));
    // A reused run still holds old data. Clearing from the header on also makes mod_union start as
    // null.
    memset(obj, 0, size);
    return obj;
}

static LOSObject *alloc_huge(size_t alloc_size)
{
    size_t pagesize = (size_t)vorn_pagesize();
    size_t bytes = align_up(alloc_size, pagesize);
    // Space is reserved for the whole pages, and sgen_los_free_object releases the same rounded
    // amount.
    if (!sgen_memgov_try_alloc_space(bytes, SPACE_LOS))
        return nullptr;
    char *pages = (char *)sgen_alloc_os_memory(bytes, SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE, nullptr,
                                               VORN_MEM_ACCOUNT_SGEN_LOS);
    if (!pages) {
        sgen_memgov_release_space(bytes, SPACE_LOS);
        return nullptr;
    }
    sgen_los_memory_usage_total += bytes;
    size_t slack = bytes - alloc_size;
    // The header must stay in the first page, because freeing finds the mapping by rounding the
    // header address down to a page.
    if (slack >= pagesize)
        g_error("Why are we wasting one entire chunk for a los object ?");
    return (LOSObject *)(pages + placement_offset(pages, slack));
}

GCObject *sgen_los_alloc_large_inner(GCVTable *vtable, size_t size)
{
    g_assert(size > SGEN_MAX_SMALL_OBJ_SIZE);
    // Bit 0 of the stored size serves as the mark, so an odd size would look like a marked object.
    g_assert((size & 1) == 0);
    // Sizes near the top of the range are turned down before the header and page rounding are
    // added to them.
    if (size > LOS_MAX_REQUEST - ((size_t)vorn_pagesize() - 1))
        return nullptr;
    sgen_ensure_free_space(size, GENERATION_OLD);
    size_t alloc_size = size + sizeof(LOSObject);
    LOSObject *obj = size > LOS_SECTION_OBJECT_LIMIT ? alloc_huge(alloc_size) : alloc_in_section(alloc_size);
    // Nothing has been counted or listed yet, so a failure leaves no trace in the bookkeeping.
    if (!obj)
        return nullptr;
    g_assert(!((mword)obj->data & (SGEN_ALLOC_ALIGN - 1)));
    obj->size_word = size;
    *(GCVTable **)obj->data = vtable;
    sgen_update_heap_boundaries((mword)obj->data, (mword)obj->data + size);
    // This bit in the list entry means the object has references. It is separate from bit 0 of
    // size_word, which is the mark.
    void *tagged = (void *)((mword)obj | (SGEN_DESC_HAS_REFERENCES(vtable->gc_descr) ? 1 : 0));
    sgen_array_list_add(&sgen_los_object_array_list, tagged, 0, false);
    sgen_los_memory_usage += size;
    ++los_num_objects;
    return obj->data;
}

void sgen_los_free_object(LOSObject *obj)
{
    // Read before any memory is given back, since the free-run node may overwrite the header.
    size_t size = sgen_los_object_size(obj);
    if (obj->mod_union)
        sgen_card_table_free_mod_union(obj->mod_union, (char *)obj->data, size);
    sgen_los_memory_usage -= size;
    --los_num_objects;
    // The same limit chose the path at allocation, so it tells which kind of memory the object
    // occupies.
    if (size > LOS_SECTION_OBJECT_LIMIT) {
        size_t pagesize = (size_t)vorn_pagesize();
        size_t bytes = align_up(size + sizeof(LOSObject), pagesize);
        sgen_free_os_memory((void *)((mword)obj & ~(pagesize - 1)), bytes, SGEN_ALLOC_HEAP, VORN_MEM_ACCOUNT_SGEN_LOS);
        sgen_los_memory_usage_total -= bytes;
        sgen_memgov_release_space(bytes, SPACE_LOS);
        return;
    }
    // The number of chunks is not stored but derived by the same rounding as in alloc_in_section;
    // the two must stay in step.
    size_t chunks = align_up(size + sizeof(LOSObject), LOS_CHUNK_SIZE) >> LOS_CHUNK_BITS;
    LOSSectionHeader *section = section_of(obj);
    section->num_free_chunks += chunks;
    g_assert(section->num_free_chunks <= LOS_SECTION_NUM_CHUNKS);
    size_t first = chunk_index(obj);
    for (size_t i = first; i < first + chunks; ++i) {
        g_assert(!section->free_chunk_map [i]);
        section->free_chunk_map[i] = 1;
    }
    // The run is filed alone even if its neighbours are free; merging waits for the next sweep.
    push_free_run((char *)((mword)obj & ~(LOS_CHUNK_SIZE - 1)), chunks << LOS_CHUNK_BITS);
}

// Removes the reference tag; an empty slot yields null.
static LOSObject *entry_object(volatile void **slot) { return (LOSObject *)((mword)*slot & ~(mword)1); }

static void sweep_objects(void)
{
    sgen_array_list_foreach(&sgen_los_object_array_list, [](volatile void **slot, uint32_t) {
        LOSObject *obj = entry_object(slot);
        if (!obj)
            return;
        // Large objects are pinned through size_word, so a pin in the object's own header is a
        // fatal error.
        if (SGEN_OBJECT_IS_PINNED(obj->data))
            g_error("Who pinned a LOS object?");
        size_t size = sgen_los_object_size(obj);
        if (obj->size_word & 1) {
            // The mod union belongs to the marking that has just ended; its array is kept and
            // zeroed for the next one.
            if (obj->mod_union)
                memset(obj->mod_union, 0, sgen_card_table_number_of_cards_in_range((mword)obj->data, size));
            // Storing the plain size clears the mark, so the object starts the next cycle
            // unmarked.
            obj->size_word = size;
            sgen_update_heap_boundaries((mword)obj->data, (mword)obj->data + size);
        } else {
            *slot = nullptr;
            sgen_los_free_object(obj);
            compact_los_objects = true;
        }
    });
}

// Rebuilds the free runs of one section from its chunk map: each maximal stretch of free
// chunks becomes one run.
static void rebuild_runs(LOSSectionHeader *section)
{
    // Chunk 0 holds the section header. If chunks 1, 2 and 5 are free, the result is one run of 2
    // at chunk 1 and one run of 1 at chunk 5.
    size_t i = 1;
    while (i <= LOS_SECTION_NUM_CHUNKS) {
        if (!section->free_chunk_map[i]) {
            ++i;
            continue;
        }
        size_t start = i;
        while (i <= LOS_SECTION_NUM_CHUNKS && section->free_chunk_map[i])
            ++i;
        push_free_run((char *)section + start * LOS_CHUNK_SIZE, (i - start) * LOS_CHUNK_SIZE);
    }
}

static void sweep_sections(void)
{
    int num_sections = 0;
    LOSSectionHeader **link = &los_sections;
    while (*link) {
        LOSSectionHeader *section = *link;
        // Not one chunk is in use, so the section goes back to the system. link stays put, as it
        // already leads to the following section.
        if (section->num_free_chunks == LOS_SECTION_NUM_CHUNKS) {
            *link = section->next;
            sgen_free_os_memory(section, LOS_SECTION_SIZE, SGEN_ALLOC_HEAP, VORN_MEM_ACCOUNT_SGEN_LOS);
            sgen_memgov_release_space(LOS_SECTION_SIZE, SPACE_LOS);
            --los_num_sections;
            sgen_los_memory_usage_total -= LOS_SECTION_SIZE;
            continue;
        }
        rebuild_runs(section);
        ++num_sections;
        link = &section->next;
    }
    g_assert(los_num_sections == num_sections);
}

void sgen_los_sweep(void)
{
    // Objects go first, because their freed chunks decide which sections are empty and where the
    // merged runs lie.
    sweep_objects();
    if (compact_los_objects) {
        sgen_array_list_remove_nulls(&sgen_los_object_array_list);
        compact_los_objects = false;
    }
    // The old lists have to go before the sections are swept: they would keep runs inside unmapped
    // sections and list each remaining free chunk twice.
    memset(los_fast_free_lists, 0, sizeof(los_fast_free_lists));
    sweep_sections();
}

bool sgen_los_object_is_pinned(GCObject *obj) { return sgen_los_header_for_object(obj)->size_word & 1; }

void sgen_los_pin_object(GCObject *obj)
{
    LOSObject *header = sgen_los_header_for_object(obj);
    // A plain read and write, for callers with no rival markers; parallel ones use
    // sgen_los_pin_object_par.
    header->size_word = header->size_word | 1;
}

bool sgen_los_pin_object_par(GCObject *obj)
{
    LOSObject *header = sgen_los_header_for_object(obj);
    mword old = header->size_word;
    if (old & 1)
        return false;
    // If several markers race, the exchange succeeds for one, and only that one gets true. A loser
    // needs no retry, because the mark it wanted is already set.
    return __atomic_compare_exchange_n(&header->size_word, &old, old | 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

void sgen_los_pin_objects(SgenGrayQueue *gray_queue, bool finish_concurrent_mode)
{
    sgen_array_list_foreach(&sgen_los_object_array_list, [&](volatile void **slot, uint32_t) {
        LOSObject *obj = entry_object(slot);
        if (!obj)
            return;
        size_t size = sgen_los_object_size(obj);
        size_t first, last;
        // Objects with no entry of the pin queue inside their data range are left alone.
        if (!sgen_find_optimized_pin_queue_area(obj->data, (char *)obj->data + size, &first, &last))
            return;
        // When concurrent marking finishes, an object may already be marked and needs no second
        // visit. In other modes a mark at this point is fatal.
        if (obj->size_word & 1) {
            if (!finish_concurrent_mode)
                g_error("LOS objects can only be pinned here after concurrent marking.");
            return;
        }
        sgen_los_pin_object(obj->data);
        SgenDescriptor desc = sgen_obj_get_descriptor_safe(obj->data);
        // An object without references has nothing to trace, so the mark alone keeps it alive.
        if (SGEN_DESC_HAS_REFERENCES(desc))
            GRAY_OBJECT_ENQUEUE(gray_queue, obj->data, desc, false);
        sgen_pin_stats_register_object(obj->data, GENERATION_OLD);
        sgen_client_pinned_los_object(obj->data);
    });
}

static uint8_t *get_cardtable_mod_union_for_object(LOSObject *obj)
{
    uint8_t *mod_union = obj->mod_union;
    if (mod_union)
        return mod_union;
    size_t size = sgen_los_object_size(obj);
    mod_union = sgen_card_table_alloc_mod_union((char *)obj->data, size);
    uint8_t *expected = nullptr;
    // Several threads may find the field null and each allocate an array; the exchange lets just
    // one of them install its own.
    if (__atomic_compare_exchange_n(&obj->mod_union, &expected, mod_union, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
        if (obj->mod_union != mod_union)
            g_error("Why did CAS not replace?");
        return mod_union;
    }
    // Another thread won. The failed exchange has put its array into expected, so the private one
    // is freed and the shared one returned.
    sgen_card_table_free_mod_union(mod_union, (char *)obj->data, size);
    return expected;
}

// Calls f(object header) for each entry of a job's slice tagged as having references.
template <typename F> static void foreach_slice_with_refs(int job_index, int job_split_count, F &&f)
{
    uint32_t used = sgen_los_object_array_list.next_slot;
    // The last job also takes the remainder: 10 slots over 4 jobs give 0-1, 2-3, 4-5 and 6-9. With
    // 3 slots the share is 0 and the last job does them all.
    uint32_t per = job_split_count > 0 ? used / (uint32_t)job_split_count : used;
    uint32_t start = per * (uint32_t)job_index;
    uint32_t end = job_index + 1 >= job_split_count ? used : per * (uint32_t)(job_index + 1);
    for (uint32_t i = start; i < end; ++i) {
        mword entry = (mword)*sgen_array_list_get_slot(&sgen_los_object_array_list, i);
        // Empty slots are zero and fail this test too, so f does not see a null object.
        if (entry & 1)
            f((LOSObject *)(entry & ~(mword)1));
    }
}

static void scan_object_with_mod_union(LOSObject *obj, int mode, ScanCopyContext ctx)
{
    // Unmarked objects are passed over, and without a mod union there are no recorded cards to
    // scan by.
    if (!(obj->size_word & 1) || !obj->mod_union)
        return;
    size_t size = sgen_los_object_size(obj);
    if (mode == CARDTABLE_SCAN_MOD_UNION) {
        sgen_cardtable_scan_object(obj->data, size, obj->mod_union, ctx);
        return;
    }
    size_t num_cards = sgen_card_table_number_of_cards_in_range((mword)obj->data, size);
    // The scan works on a private copy, so marks set in the mod union meanwhile are kept for a
    // later pass.
    uint8_t *preclean = (uint8_t *)sgen_alloc_internal_dynamic(num_cards, INTERNAL_MEM_CARDTABLE_MOD_UNION, true);
    sgen_card_table_preclean_mod_union(obj->mod_union, preclean, num_cards);
    sgen_cardtable_scan_object(obj->data, size, preclean, ctx);
    sgen_free_internal_dynamic(preclean, num_cards, INTERNAL_MEM_CARDTABLE_MOD_UNION);
}

void sgen_los_scan_card_table(int mode, ScanCopyContext ctx, int job_index, int job_split_count)
{
    foreach_slice_with_refs(job_index, job_split_count, [&](LOSObject *obj) {
        // Null cards make the scan use the shadow table; the other modes go by the object's own
        // mod union.
        if (mode == CARDTABLE_SCAN_GLOBAL)
            sgen_cardtable_scan_object(obj->data, sgen_los_object_size(obj), nullptr, ctx);
        else
            scan_object_with_mod_union(obj, mode, ctx);
    });
}

void sgen_los_update_cardtable_mod_union(void)
{
    foreach_slice_with_refs(0, 1, [](LOSObject *obj) {
        // The array is created on first use, so large objects pay for one only once such an update
        // or a card mark reaches them.
        uint8_t *mod_union = get_cardtable_mod_union_for_object(obj);
        sgen_card_table_update_mod_union(mod_union, (char *)obj->data, sgen_los_object_size(obj), nullptr);
    });
}

void sgen_los_mark_mod_union_card(GCObject *mono_obj, void **ptr)
{
    LOSObject *obj = sgen_los_header_for_object(mono_obj);
    uint8_t *mod_union = get_cardtable_mod_union_for_object(obj);
    if (!mod_union)
        g_error("FIXME: optionally allocate the mod union if it's not here and CAS it in.");
    // Counted from the start of the object's first card: an object at 0x10210 and a slot at
    // 0x10450 give 0x250 >> 9, entry 1.
    mod_union[((mword)ptr - sgen_card_table_align_pointer((mword)mono_obj)) >> CARD_BITS] = 1;
}

void sgen_los_iterate_live_block_range_jobs(SgenBlockRangeCallback callback, int job_index, int job_split_count)
{
    // Objects without references are left out, as they have no cards worth moving or clearing.
    foreach_slice_with_refs(job_index, job_split_count,
                            [&](LOSObject *obj) { callback((char *)obj->data, sgen_los_object_size(obj)); });
}

void sgen_los_iterate_live_block_ranges(SgenBlockRangeCallback callback)
{
    sgen_los_iterate_live_block_range_jobs(callback, 0, 1);
}

void sgen_los_iterate_objects(IterateObjectCallbackFunc cb, void *user_data)
{
    sgen_array_list_foreach(&sgen_los_object_array_list, [&](volatile void **slot, uint32_t) {
        LOSObject *obj = entry_object(slot);
        // Unlike the card functions, this one also reports objects that hold no references.
        if (obj)
            cb(obj->data, sgen_los_object_size(obj), user_data);
    });
}

static LOSObject *object_containing(char *ptr)
{
    LOSObject *found = nullptr;
    // A linear walk over the whole list, which goes on after a hit; the cost grows with the number
    // of large objects.
    sgen_array_list_foreach(&sgen_los_object_array_list, [&](volatile void **slot, uint32_t) {
        LOSObject *obj = entry_object(slot);
        // The range is half open and starts at the data, so a pointer to the header or just past
        // the end does not match.
        if (obj && !found && ptr >= (char *)obj->data && ptr < (char *)obj->data + sgen_los_object_size(obj))
            found = obj;
    });
    return found;
}

bool sgen_ptr_is_in_los(char *ptr, char **start)
{
    LOSObject *obj = object_containing(ptr);
    // start is optional and is left unwritten when no object contains ptr.
    if (obj && start)
        *start = (char *)obj->data;
    return obj != nullptr;
}

bool sgen_los_is_valid_object(char *object)
{
    LOSObject *obj = object_containing(object);
    // Only the exact start of an object counts; interior pointers are turned down.
    return obj && (char *)obj->data == object;
}

bool vorn_sgen_los_describe_pointer(char *ptr)
{
    LOSObject *obj = object_containing(ptr);
    // Nothing is logged for a pointer outside the large objects, so the caller can try other
    // spaces.
    if (!obj)
        return false;
    size_t size = sgen_los_object_size(obj);
    const char *los_kind = size > LOS_SECTION_OBJECT_LIMIT ? "huge-los-ptr" : "los-ptr";
    int pinned = (int)(obj->size_word & 1);
    if ((char *)obj->data == ptr)
        sgen_debug_log(0, "%s (size %d pin %d)\n\n", los_kind, (int)size, pinned);
    else
        sgen_debug_log(0, "%s (interior-ptr offset %zud size %d pin %d)\n", los_kind,
                       (size_t)(ptr - (char *)obj->data), (int)size, pinned);
    return true;
}
