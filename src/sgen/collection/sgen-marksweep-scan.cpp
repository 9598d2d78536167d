// Card scanning, pinning and inspection of mark-and-sweep blocks, and the blocks' mod unions of
// concurrent marking. The card scan reads the shadow table copied at the start of the nursery
// collection, a block's mod union, or a precleaned copy of it, and clears nothing itself.
#include "sgen/collection/sgen-marksweep-scan.h"

#include <cstring>
#include <vector>

#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/core/sgen-log.h"
#include "sgen/collection/sgen-marksweep-trace.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/collection/sgen-pinning.h"

// Entries of allocated_blocks are tagged pointers: the low bits carry flags, so the mask must be
// applied before the address is used as a block.
static MarkSweepBlock *entry_block(volatile void **slot) { return (MarkSweepBlock *)((mword)*slot & ~MS_BLOCK_FLAGS_MASK); }
// Reads the flag in the entry itself, so a block without references can be passed over without
// touching its memory.
static bool entry_has_refs(volatile void **slot) { return (mword)*slot & MS_BLOCK_FLAG_REFS; }
static bool sweep_in_progress(void)
{
    // One read into a local makes the three comparisons judge the same value even if another
    // thread moves the sweep on in between.
    int32_t state = sweep_state;
    return state == 2 || state == 3 || state == 4;
}
// Must be a multiple of eight: block_cards_clear and next_dirty_card read cards in whole 64-bit
// words, so a remainder would be ignored by the first and read past by the second.
static size_t cards_per_block(void) { return ms_block_size / CARD_SIZE_IN_BYTES; }

// Calls f(slot, index) for every non-null entry of [first, end) of allocated_blocks.
template <typename F> static void foreach_block_entry(uint32_t first, uint32_t end, F &&f)
{
    for (uint32_t i = first; i < end; ++i) {
        volatile void **slot = sgen_array_list_get_slot(&allocated_blocks, i);
        // An entry can be null, so holes are skipped. The callback gets the slot's address, not
        // its value, so that it can read the flags and look at the entry again later.
        if (*slot)
            f(slot, i);
    }
}

template <typename F> static void foreach_block(F &&f)
{
    // next_slot is read once, before the walk, so entries appended during it are not visited.
    foreach_block_entry(0, allocated_blocks.next_slot, [&](volatile void **slot, uint32_t) { f(entry_block(slot)); });
}

// The slice of a job: c·j up to c·(j+1), the last job up to the list's end.
static void job_slice(int job_index, int job_split_count, int block_count, uint32_t *first, uint32_t *end)
{
    // With block_count 100, four jobs and 403 entries, job 3 takes 300 to 403, since the last job
    // also gets the remainder of the division.
    uint32_t used = allocated_blocks.next_slot;
    *first = (uint32_t)block_count * (uint32_t)job_index;
    *end = job_index == job_split_count - 1 ? used : (uint32_t)block_count * (uint32_t)(job_index + 1);
    // The list may be shorter than block_count suggests. With 250 entries in the same split, job 2
    // is cut to 200 to 250 and job 3 becomes the empty range 250 to 250.
    if (*end > used)
        *end = used;
    if (*first > *end)
        *first = *end;
}

// Whether every card of the block in a table (the card table or its shadow) is clear, tested
// eight at a time.
static bool block_cards_clear(const uint8_t *cards)
{
    const uint64_t *words = (const uint64_t *)cards;
    for (size_t i = 0; i < cards_per_block() / 8; ++i)
        if (words[i])
            return false;
    return true;
}

// The cards a scan of the block reads: its shadow cards, its mod union, or (preclean) a copy of
// its mod union taken into buffer; null when there is nothing to scan.
static uint8_t *cards_for_block(MarkSweepBlock *block, int mode, uint8_t *buffer)
{
    if (mode == CARDTABLE_SCAN_GLOBAL)
        return sgen_card_table_get_shadow_card_address((mword)block);
    // May be null, because a block gets its mod union only on first use; the caller then skips the
    // block.
    if (mode != CARDTABLE_SCAN_MOD_UNION_PRECLEAN)
        return block->mod_union;
    // The concurrent marker leaves objects in evacuating blocks unmarked, so precleaning passes
    // these blocks over and leaves their mod union as it is.
    if (ms_block_is_evacuating(block) || !block->mod_union)
        return nullptr;
    sgen_card_table_preclean_mod_union(block->mod_union, buffer, cards_per_block());
    return buffer;
}

// The first dirty card at or after index first, or the card count when none is.
static size_t next_dirty_card(const uint8_t *cards, size_t first)
{
    size_t count = cards_per_block();
    // Single steps up to a multiple of eight, then whole words. From 5, cards 5, 6 and 7 are
    // tested alone and the first word starts at card 8.
    while (first < count && (first & 7)) {
        if (cards[first])
            return first;
        ++first;
    }
    for (; first < count; first += 8) {
        uint64_t word;
        memcpy(&word, cards + first, 8);
        // The lowest set bit lies in the first non-zero byte, which relies on little-endian order.
        // If card 11 holds 1 and the word starts at 8, bit 24 is set, 24 >> 3 is 3, and the result
        // is 11.
        if (word)
            return first + (size_t)(__builtin_ctzll(word) >> 3);
    }
    return count;
}

static void scan_slot(MarkSweepBlock *block, char *obj, int mode, const uint8_t *cards, ScanCopyContext ctx)
{
    // Mod-union scans belong to a major collection, so only marked objects count: one that is
    // marked later is pushed on the gray queue and scanned whole then. A global scan takes
    // allocated objects whatever their mark.
    if (mode != CARDTABLE_SCAN_GLOBAL) {
        size_t word;
        int bit;
        MS_CALC_MARK_BIT(&word, &bit, obj);
        if (!MS_MARK_BIT(block, word, bit))
            return;
    }
    // An object smaller than a card is scanned whole, as testing its cards one by one would save
    // little. A larger one goes through the card-aware scan.
    if (block->slot_size < CARD_SIZE_IN_BYTES) {
        ctx.ops->scan_object((GCObject *)obj, sgen_obj_get_descriptor_safe((GCObject *)obj), ctx.queue);
        return;
    }
    // Points at the card holding the object's first byte, within the same table or precleaned copy
    // that the block scan reads. A global scan passes null instead.
    uint8_t *own_cards =
        mode == CARDTABLE_SCAN_GLOBAL ? nullptr : (uint8_t *)cards + ((obj - (char *)block) >> CARD_BITS);
    sgen_cardtable_scan_object((GCObject *)obj, block->slot_size, own_cards, ctx);
}

// Walks the dirty cards, turns each into the slots that overlap it, and scans the allocated ones.
// scan_front keeps an object that overlaps several dirty cards from being scanned more than once.
void scan_card_table_for_block(MarkSweepBlock *block, int mode, ScanCopyContext ctx)
{
    uint8_t preclean_buffer[MS_MAX_CARDS_PER_BLOCK];
    // The preclean copy goes into a fixed stack buffer, so a block with more cards than this would
    // overrun it.
    g_assert(cards_per_block() <= MS_MAX_CARDS_PER_BLOCK);
    uint8_t *cards = cards_for_block(block, mode, preclean_buffer);
    if (!cards)
        return;
    char *base = (char *)block;
    size_t slot_size = block->slot_size;
    size_t header = ms_block_header_size;
    char *last_slot_end = MS_BLOCK_FIRST_SLOT(block) + (size_t)MS_BLOCK_OBJ_COUNT(block) * slot_size;
    char *scan_front = base;
    size_t count = cards_per_block();
    // Cards that lie wholly inside the block header hold no slot, so the search starts at the card
    // where the header ends.
    for (size_t card = next_dirty_card(cards, header / CARD_SIZE_IN_BYTES); card < count;) {
        if (!cards[card]) {
            card = next_dirty_card(cards, card + 1);
            continue;
        }
        // Put off until a dirty card turns up, so a block with clean cards is not swept here. It
        // has to come before the first MS_OBJ_ALLOCATED test, which depends on the state of the
        // slots.
        if (block->state != BLOCK_STATE_SWEPT && block->state != BLOCK_STATE_MARKING)
            sweep_block(block);
        char *card_end = base + (card + 1) * CARD_SIZE_IN_BYTES;
        // Rounds down to the slot that covers the card's first byte, which may begin in an earlier
        // card. With 512-byte cards, a 64-byte header and 48-byte slots, card 1 gives (512 - 64) /
        // 48 = 9, and slot 9 spans 496 to 544.
        size_t index = card * CARD_SIZE_IN_BYTES <= header ? 0 : (card * CARD_SIZE_IN_BYTES - header) / slot_size;
        char *obj = MS_BLOCK_FIRST_SLOT(block) + index * slot_size;
        for (; obj < card_end && obj < last_slot_end; obj += slot_size) {
            if (obj < scan_front || !MS_OBJ_ALLOCATED(obj, block))
                continue;
            scan_slot(block, obj, mode, cards, ctx);
            scan_front = obj + slot_size;
        }
        // A large object was handled with all its cards, so the walk jumps to the card where the
        // next slot starts. With 512-byte cards, a 64-byte header and 2000-byte slots, the first
        // object ends at 2064 and the next card is 4.
        size_t next = slot_size < CARD_SIZE_IN_BYTES ? card + 1 : (size_t)(obj - base) / CARD_SIZE_IN_BYTES;
        // When the slots run out, obj can still lie in this card or before it; moving on by at
        // least one card keeps the loop from hanging.
        card = next > card ? next : card + 1;
    }
}

void major_scan_card_table(int scan_type, ScanCopyContext ctx, int job_index, int job_split_count, int block_count)
{
    // Mod unions are kept for a concurrent collector alone, so any other scan type with a serial
    // one ends in this assertion.
    if (scan_type != CARDTABLE_SCAN_GLOBAL && !sgen_major_collector.is_concurrent)
        g_assert(scan_type == CARDTABLE_SCAN_GLOBAL);
    if (scan_type != CARDTABLE_SCAN_GLOBAL && sweep_in_progress())
        g_error("Sweep should be finished when we scan mod union card table");
    // Remembered because the sweep can finish while this job is still walking, and entries may
    // have been emptied by then.
    bool sweeping_at_start = sweep_in_progress();
    uint32_t first, end;
    job_slice(job_index, job_split_count, block_count, &first, &end);
    foreach_block_entry(first, end, [&](volatile void **slot, uint32_t index) {
        if (!entry_has_refs(slot))
            return;
        MarkSweepBlock *block = entry_block(slot);
        if (scan_type == CARDTABLE_SCAN_GLOBAL) {
            // Needs just the block's address, so clean blocks drop out before the sweep checks
            // below and before the block's memory is read.
            if (block_cards_clear(sgen_card_table_get_shadow_card_address((mword)block)))
                return;
            // While the sweep runs, the block has to be checked for sweeping first, and a refusal
            // means that it must not be scanned. If the sweep ended after this job began, an entry
            // that is now null is skipped instead.
            if (sweep_in_progress()) {
                bool checked;
                if (!ensure_block_is_checked_for_sweeping(index, true, &checked))
                    return;
            } else if (sweeping_at_start && !*slot) {
                return;
            }
        }
        scan_card_table_for_block(block, scan_type, ctx);
    });
}

// The block's mod union, created on first use; threads that race to create it settle on one.
static uint8_t *get_cardtable_mod_union_for_block(MarkSweepBlock *block)
{
    uint8_t *mod_union = block->mod_union;
    if (mod_union)
        return mod_union;
    mod_union = sgen_card_table_alloc_mod_union((char *)block, ms_block_size);
    uint8_t *expected = nullptr;
    // A failed exchange stores the winner's table in expected. The loser then frees its own table
    // and returns the winner's, so all threads mark cards in the same one.
    if (__atomic_compare_exchange_n(&block->mod_union, &expected, mod_union, false, __ATOMIC_SEQ_CST,
                                    __ATOMIC_SEQ_CST)) {
        if (block->mod_union != mod_union)
            g_error("Why did CAS not replace?");
        return mod_union;
    }
    sgen_card_table_free_mod_union(mod_union, (char *)block, ms_block_size);
    return expected;
}

// Folds the live card table, not its shadow, into the mod unions. Clean blocks leave before the
// lookup, so no table is created for them here.
void update_cardtable_mod_union(void)
{
    foreach_block([](MarkSweepBlock *block) {
        if (block_cards_clear(sgen_card_table_get_card_address((mword)block)))
            return;
        sgen_card_table_update_mod_union(get_cardtable_mod_union_for_block(block), (char *)block, ms_block_size,
                                         nullptr);
    });
}

uint8_t *major_get_cardtable_mod_union_for_reference(char *ptr)
{
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(ptr);
    uint8_t *mod_union = get_cardtable_mod_union_for_block(block);
    if (!mod_union)
        g_error("FIXME: optionally allocate the mod union if it's not here and CAS it in.");
    // The card index is the offset in the block shifted by the card size: with CARD_BITS of 9,
    // offset 5000 gives card 9. The pointer refers to the table itself, so mark_mod_union_card can
    // store through it.
    return &mod_union[(size_t)(ptr - (char *)block) >> CARD_BITS];
}

void major_iterate_block_ranges(SgenBlockRangeCallback callback)
{
    foreach_block_entry(0, allocated_blocks.next_slot, [&](volatile void **slot, uint32_t) {
        if (entry_has_refs(slot))
            callback((char *)entry_block(slot), ms_block_size);
    });
}

void major_iterate_block_ranges_in_parallel(SgenBlockRangeCallback callback, int job_index, int job_split_count,
                                            int block_count)
{
    // Jobs cover the list once between them only if they are given the same block_count and
    // job_split_count and the list does not grow meanwhile.
    uint32_t first, end;
    job_slice(job_index, job_split_count, block_count, &first, &end);
    foreach_block_entry(first, end, [&](volatile void **slot, uint32_t) {
        if (entry_has_refs(slot))
            callback((char *)entry_block(slot), ms_block_size);
    });
}

static void pin_block_entries(MarkSweepBlock *block, SgenGrayQueue *queue)
{
    char *first_slot = MS_BLOCK_FIRST_SLOT(block);
    size_t first, last;
    // The search starts at the first slot, so addresses in the block header pin nothing and the
    // index below cannot be negative.
    if (!sgen_find_optimized_pin_queue_area(first_slot, (char *)block + ms_block_size, &first, &last))
        return;
    long last_index = -1;
    for (size_t i = first; i < last; ++i) {
        // Pin entries may point inside an object; the division rounds down to its slot. An address
        // 100 bytes past the first slot, with 48-byte slots, gives index 2, which starts at 96.
        long index = (long)(((char *)*sgen_pinning_get_entry(i) - first_slot) / block->slot_size);
        // Comparing with the last index alone removes duplicates because entries for one slot lie
        // next to each other in the address-ordered queue. An index past the count is in the
        // unused tail of the block.
        if (index == last_index || index >= MS_BLOCK_OBJ_COUNT(block))
            continue;
        GCObject *obj = (GCObject *)(first_slot + (size_t)index * block->slot_size);
        if (!MS_OBJ_ALLOCATED(obj, block))
            continue;
        ms_mark_and_push<false>(obj, sgen_obj_get_descriptor_safe(obj), queue);
        sgen_pin_stats_register_object(obj, GENERATION_OLD);
        sgen_client_pinned_major_heap_object(obj);
        last_index = index;
    }
    // last_index moves only when an object was really pinned, so entries that hit free slots or
    // the tail leave the flag alone.
    if (last_index >= 0)
        block->has_pinned = true;
}

void major_pin_objects(SgenGrayQueue *queue)
{
    foreach_block([&](MarkSweepBlock *block) { pin_block_entries(block, queue); });
}

void pin_major_object(GCObject *obj, SgenGrayQueue *queue)
{
    // Pinning a single object this way is reserved for the serial collector; with a concurrent one
    // the call aborts.
    if (sgen_major_collector.is_concurrent)
        g_assert_not_reached();
    MarkSweepBlock *block = MS_BLOCK_FOR_OBJ(obj);
    block->has_pinned = true;
    ms_mark_and_push<false>(obj, sgen_obj_get_descriptor_safe(obj), queue);
}

static void finish_sweep(void)
{
    // The hook is optional, and without it there is nothing to wait for. Callers run this first so
    // that the block list is settled before they walk it.
    if (sgen_major_collector.finish_sweep_checking)
        sgen_major_collector.finish_sweep_checking();
}

static void sweep_if_needed(MarkSweepBlock *block)
{
    if (lazy_sweep && block->state != BLOCK_STATE_SWEPT && block->state != BLOCK_STATE_MARKING)
        sweep_block(block);
}

template <typename F> static void foreach_allocated_slot(MarkSweepBlock *block, F &&f)
{
    char *obj = MS_BLOCK_FIRST_SLOT(block);
    for (int i = 0; i < MS_BLOCK_OBJ_COUNT(block); ++i, obj += block->slot_size)
        if (MS_OBJ_ALLOCATED(obj, block))
            f((GCObject *)obj);
}

void major_iterate_objects(int flags, IterateObjectCallbackFunc callback, void *data)
{
    finish_sweep();
    foreach_block([&](MarkSweepBlock *block) {
        // Pinned and non-pinned blocks are asked for by separate flags; passing neither visits
        // nothing.
        if (block->pinned_block ? !(flags & ITERATE_OBJECTS_PINNED) : !(flags & ITERATE_OBJECTS_NON_PINNED))
            return;
        if (flags & ITERATE_OBJECTS_SWEEP)
            sweep_if_needed(block);
        // The size handed over is that of the slot, which can be larger than the object in it.
        foreach_allocated_slot(block, [&](GCObject *obj) { callback(obj, block->slot_size, data); });
    });
}

int64_t major_get_used_size(void)
{
    finish_sweep();
    int64_t size = 0;
    foreach_block([&](MarkSweepBlock *block) {
        // Measuring can therefore sweep blocks as a side effect. Whole slots are counted, so a
        // 40-byte object in a 48-byte slot adds 48.
        sweep_if_needed(block);
        foreach_allocated_slot(block, [&](GCObject *) { size += block->slot_size; });
    });
    return size;
}

void major_count_cards(long long *num_total_cards, long long *num_marked_cards)
{
    // Both counts are -1 during a sweep, so callers must test for that before using them.
    if (sweep_in_progress()) {
        *num_total_cards = *num_marked_cards = -1;
        return;
    }
    long long total = 0, marked = 0;
    foreach_block_entry(0, allocated_blocks.next_slot, [&](volatile void **slot, uint32_t) {
        if (!entry_has_refs(slot))
            return;
        const uint8_t *cards = sgen_card_table_get_shadow_card_address((mword)entry_block(slot));
        total += (long long)cards_per_block();
        for (size_t i = 0; i < cards_per_block(); ++i)
            marked += cards[i] != 0;
    });
    *num_total_cards = total;
    *num_marked_cards = marked;
}

static MarkSweepBlock *block_containing(char *ptr)
{
    MarkSweepBlock *found = nullptr;
    // Compares addresses without reading through ptr, so any value may be passed. The cost is a
    // walk over the whole list, since a match does not end it.
    foreach_block([&](MarkSweepBlock *block) {
        if (ptr >= (char *)block && ptr < (char *)block + ms_block_size)
            found = block;
    });
    return found;
}

// The slot holding ptr, or null in the header or the remainder after the last slot.
static char *slot_containing(MarkSweepBlock *block, char *ptr)
{
    char *first = MS_BLOCK_FIRST_SLOT(block);
    if (ptr < first)
        return nullptr;
    size_t index = (size_t)(ptr - first) / block->slot_size;
    if (index >= (size_t)MS_BLOCK_OBJ_COUNT(block))
        return nullptr;
    return first + index * block->slot_size;
}

bool major_is_valid_object(char *object)
{
    MarkSweepBlock *block = block_containing(object);
    if (!block)
        return false;
    char *slot = slot_containing(block, object);
    // An interior pointer yields a different slot start and a header address yields null, so both
    // are rejected before the allocation test.
    return slot == object && MS_OBJ_ALLOCATED(slot, block);
}

bool ptr_is_in_major_block(char *ptr, char **start, bool *pinned)
{
    MarkSweepBlock *block = block_containing(ptr);
    if (!block)
        return false;
    // May store null for a header or tail address even though the result is true, and the slot may
    // be free. When the result is false, neither output is written.
    if (start)
        *start = slot_containing(block, ptr);
    if (pinned)
        *pinned = block->pinned_block;
    return true;
}

bool major_ptr_is_in_non_pinned_space(char *ptr, char **start)
{
    bool pinned;
    // pinned is set only when a block was found, so the order of the two operands matters. start
    // is also filled in for a pinned block, although the result is then false.
    return ptr_is_in_major_block(ptr, start, &pinned) && !pinned;
}

bool ptr_is_from_pinned_alloc(char *ptr)
{
    bool pinned;
    return ptr_is_in_major_block(ptr, nullptr, &pinned) && pinned;
}

// An address in a block's header names no slot; it is described as a header address.
GCVTable *major_describe_pointer(char *ptr)
{
    MarkSweepBlock *block = block_containing(ptr);
    if (!block)
        return nullptr;
    sgen_debug_log(0, "major-ptr (block %p sz %d pin %d ref %d)\n\n", (void *)block, block->slot_size,
                   (int)block->pinned_block, (int)block->holds_refs);
    char *slot = slot_containing(block, ptr);
    if (!slot) {
        sgen_debug_log(0, "block-header-ptr offset %zud\n", (size_t)(ptr - (char *)block));
        return nullptr;
    }
    bool live = MS_OBJ_ALLOCATED(slot, block);
    // The first word of a free slot is not a vtable, so it is loaded only for a live object; a
    // dead slot yields null.
    GCVTable *vtable = live ? SGEN_LOAD_VTABLE((GCObject *)slot) : nullptr;
    size_t word;
    int bit;
    MS_CALC_MARK_BIT(&word, &bit, slot);
    if (slot == ptr) {
        sgen_debug_log(0, "\t(\n");
        sgen_debug_log(0, live ? "object\n" : "dead-object\n");
    } else {
        sgen_debug_log(0, live ? "interior-ptr offset %zud\n" : "dead-interior-ptr offset %zud\n",
                       (size_t)(ptr - slot));
    }
    sgen_debug_log(0, " marked %d)\n\n", (int)MS_MARK_BIT(block, word, bit));
    return vtable;
}

// The major heap's part of the heap dump: slot occupancy per size class, then one section per
// block with its runs of allocated slots.
static void major_dump_heap(FILE *heap_dump_file)
{
    finish_sweep();
    // Both vectors are indexed by size class, in step with block_obj_sizes.
    std::vector<uint64_t> available((size_t)num_block_obj_sizes), used((size_t)num_block_obj_sizes);
    foreach_block([&](MarkSweepBlock *block) {
        available[block->size_class] += (uint64_t)MS_BLOCK_OBJ_COUNT(block);
        foreach_allocated_slot(block, [&](GCObject *) { ++used[block->size_class]; });
    });
    fprintf(heap_dump_file, "<occupancies>\n");
    for (int i = 0; i < num_block_obj_sizes; ++i)
        fprintf(heap_dump_file, "<occupancy size=\"%d\" available=\"%d\" used=\"%d\" />\n", block_obj_sizes[i],
                (int)available[i], (int)used[i]);
    fprintf(heap_dump_file, "</occupancies>\n");
    foreach_block([&](MarkSweepBlock *block) {
        fprintf(heap_dump_file, "<section type=\"%s\" size=\"%zuu\">\n", "old", ms_block_free);
        // run is the start of the current stretch of allocated slots, or null between stretches.
        // Slots used, used, free, used give two ranges: slots 0 to 2 and 3 to 4, ends excluded.
        char *run = nullptr, *slot = MS_BLOCK_FIRST_SLOT(block);
        for (int i = 0; i < MS_BLOCK_OBJ_COUNT(block); ++i, slot += block->slot_size) {
            if (MS_OBJ_ALLOCATED(slot, block)) {
                if (!run)
                    run = slot;
            } else if (run) {
                sgen_dump_occupied(run, slot, (char *)block);
                run = nullptr;
            }
        }
        // A stretch that reaches the last slot has no free slot after it to close it; slot now
        // points just past the last one.
        if (run)
            sgen_dump_occupied(run, slot, (char *)block);
        fprintf(heap_dump_file, "</section>\n");
    });
}

void sgen_marksweep_fill_block_operations(SgenMajorCollector *collector)
{
    collector->dump_heap = major_dump_heap;
    collector->iterate_objects = major_iterate_objects;
    collector->pin_objects = major_pin_objects;
    collector->pin_major_object = pin_major_object;
    collector->scan_card_table = major_scan_card_table;
    collector->iterate_block_ranges = major_iterate_block_ranges;
    collector->iterate_block_ranges_in_parallel = major_iterate_block_ranges_in_parallel;
    collector->get_used_size = major_get_used_size;
    collector->ptr_is_in_non_pinned_space = major_ptr_is_in_non_pinned_space;
    collector->ptr_is_from_pinned_alloc = ptr_is_from_pinned_alloc;
    collector->is_valid_object = major_is_valid_object;
    collector->describe_pointer = major_describe_pointer;
    collector->count_cards = major_count_cards;
    // For a serial collector these two entries are left as they were, so code that marks mod-union
    // cards through the record must run with a concurrent collector.
    if (collector->is_concurrent) {
        collector->update_cardtable_mod_union = update_cardtable_mod_union;
        collector->get_cardtable_mod_union_for_reference = major_get_cardtable_mod_union_for_reference;
    }
}
