// Card table, shadow table and the remembered-set operations. Value and object copies run in
// the calling thread's critical region, so a collection never sees copied references without
// their cards.
#include "sgen/spaces/sgen-cardtable.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-los.h"
#include "sgen/collection/sgen-scan-jobs.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-memory-governor.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "utils/memory/vorn-gc-memfuncs.h"

// Records which parts of the old generation may hold references that a collection has to look at
// again. The write barriers store a value and set the card of the changed slot; a nursery
// collection copies the cards of live old ranges to the shadow table, clears the originals and
// then scans by the shadow. For concurrent marking, cards are also gathered into mod-union arrays
// kept per area, which can be precleaned before their scan. sgen_card_table_init has to run before
// any of this, since it allocates both tables and fills in the operations.
uint8_t *sgen_cardtable;
uint8_t *sgen_shadow_cardtable;
// Nonzero when the major collector is concurrent. Barriers then card old-to-old stores too,
// because the marker may already have passed the changed object.
int32_t need_mod_union;

static bool value_needs_card(const void *value) { return need_mod_union || sgen_ptr_in_nursery(value); }

// The mask wraps high addresses: 0x12345678 gives card 0x91A2B, and so does 0x112345678, exactly 4
// GiB above it.
static size_t card_index(mword address) { return (size_t)((address >> CARD_BITS) & CARD_MASK); }

// Calls f(first card index, count) for the stretches of a range of cards, split at the end of
// the table.
template <typename F> static void for_card_stretches(mword address, mword size, F &&f)
{
    size_t first = card_index(address);
    size_t count = sgen_card_table_number_of_cards_in_range(address, size);
    // A range this long touches each card at least once, so one pass over the whole table replaces
    // a split that would visit some cards twice.
    if (count >= CARD_COUNT_IN_BYTES) {
        f((size_t)0, CARD_COUNT_IN_BYTES);
        return;
    }
    // With 8388608 cards, a range of 5 that starts at card 8388606 becomes f(8388606, 2) and then
    // f(0, 3).
    if (first + count > CARD_COUNT_IN_BYTES) {
        size_t head = CARD_COUNT_IN_BYTES - first;
        f(first, head);
        f((size_t)0, count - head);
        return;
    }
    f(first, count);
}

// A size of 0 counts as one byte, so one card is still marked.
void sgen_card_table_mark_range(mword address, mword size)
{
    if (sgen_card_table_number_of_cards_in_range(address, size) > CARD_COUNT_IN_BYTES)
        g_error("How did we get an object larger than the card table?");
    for_card_stretches(address, size, [](size_t first, size_t count) { memset(sgen_cardtable + first, 1, count); });
}

// The array is indexed from the area itself: cards[0] is the card that holds address, whatever its
// index in the global table.
bool sgen_card_table_is_range_marked(uint8_t *cards, mword address, mword size)
{
    size_t count = sgen_card_table_number_of_cards_in_range(address, size);
    for (size_t i = 0; i < count; ++i) {
        if (cards[i])
            return true;
    }
    return false;
}

static void card_table_wbarrier_set_field(GCObject *, void *field_ptr, GCObject *value)
{
    *(GCObject **)field_ptr = value;
    // The card follows the store. Marked first, it could be cleared by a card pass before the new
    // reference was there to be found.
    if (value_needs_card(value))
        sgen_card_table_mark_address((mword)field_ptr);
}

static void card_table_wbarrier_arrayref_copy(void *dest_ptr, const void *src_ptr, int count)
{
    GCObject **dest = (GCObject **)dest_ptr;
    GCObject *const *src = (GCObject *const *)src_ptr;
    // An overlapping move to a higher address has to run from the end. Moving 3 slots up by one
    // copies indexes 2, 1, 0; going forward would overwrite source slots before they were read.
    bool backward = src < dest && src + count > dest;
    for (int k = 0; k < count; ++k) {
        int i = backward ? count - 1 - k : k;
        // One load serves both the store and the test, so the card decision is about the very
        // value written.
        GCObject *value = src[i];
        dest[i] = value;
        if (value_needs_card(value))
            sgen_card_table_mark_address((mword)&dest[i]);
    }
}

static void card_table_wbarrier_value_copy(void *dest, const void *src, int count, size_t element_size)
{
    size_t size = (size_t)count * element_size;
    SgenClientThreadInfo *info = sgen_thread_info_current();
    sgen_enter_critical_region(info);
    vorn_gc_memmove_atomic(dest, src, size);
    // The elements may mix references with plain data, so every card of the destination is marked
    // without looking at the values.
    sgen_card_table_mark_range((mword)dest, size);
    sgen_exit_critical_region(info);
}

static void card_table_wbarrier_object_copy(GCObject *obj, GCObject *src)
{
    // The length comes from the destination, so src must be at least as large.
    size_t size = sgen_client_par_object_get_size(SGEN_LOAD_VTABLE(obj), obj);
    SgenClientThreadInfo *info = sgen_thread_info_current();
    sgen_enter_critical_region(info);
    // Copying starts behind the header, so obj keeps its own header words.
    vorn_gc_memmove_aligned((char *)obj + SGEN_CLIENT_OBJECT_HEADER_SIZE,
                            (const char *)src + SGEN_CLIENT_OBJECT_HEADER_SIZE, size - SGEN_CLIENT_OBJECT_HEADER_SIZE);
    sgen_card_table_mark_range((mword)obj, size);
    sgen_exit_critical_region(info);
}

// No value is passed in that could be tested, so the card is set unconditionally.
static void card_table_mark_slot(void *ptr) { sgen_card_table_mark_address((mword)ptr); }

static bool range_copy_needs_card(GCObject *value)
{
    // Asks whether a concurrent collection is running now, unlike value_needs_card, so old-to-old
    // copies leave no cards while a concurrent collector is idle.
    return sgen_ptr_in_nursery(value) || sgen_get_concurrent_collection_in_progress();
}

static void card_table_wbarrier_range_copy(void *dest, const void *src, int size)
{
    GCObject **d = (GCObject **)dest;
    GCObject *const *s = (GCObject *const *)src;
    for (int i = 0; i < size / (int)sizeof(mword); ++i) {
        GCObject *value = s[i];
        d[i] = value;
        if (range_copy_needs_card(value))
            sgen_card_table_mark_address((mword)dest);
    }
}

static void card_table_wbarrier_range_copy_debug(void *dest, const void *src, int size)
{
    GCObject **d = (GCObject **)dest;
    GCObject *const *s = (GCObject *const *)src;
    // size is in bytes and is cut to whole words: with 8-byte words, 24 bytes give three slots.
    for (int i = 0; i < size / (int)sizeof(mword); ++i) {
        GCObject *value = s[i];
        d[i] = value;
        if (range_copy_needs_card(value))
            sgen_card_table_mark_address((mword)&d[i]);
    }
}

static void move_cards_to_shadow_table(char *start, size_t size)
{
    // The copy overwrites the shadow bytes, so marks left there by an earlier collection do not
    // survive within the range.
    for_card_stretches((mword)start, size, [](size_t first, size_t count) {
        memcpy(sgen_shadow_cardtable + first, sgen_cardtable + first, count);
    });
}

static void clear_cards_range(char *start, size_t size)
{
    for_card_stretches((mword)start, size, [](size_t first, size_t count) { memset(sgen_cardtable + first, 0, count); });
}

// Every live range of the old generation: major blocks, large objects, write-barrier roots.
static void iterate_old_generation_ranges(SgenBlockRangeCallback callback)
{
    // A major collector may leave this hook unset; it then contributes no ranges here.
    if (sgen_major_collector.iterate_block_ranges)
        sgen_major_collector.iterate_block_ranges(callback);
    sgen_los_iterate_live_block_ranges(callback);
    sgen_wbroots_iterate_live_block_ranges(callback);
}

// All cards are copied before any is cleared: cards of different ranges may share bytes. In
// parallel each pass runs as jobs of the nursery's workers.
static void card_table_start_scan_remsets(bool parallel)
{
    if (parallel) {
        sgen_iterate_all_block_ranges(move_cards_to_shadow_table, true);
        sgen_iterate_all_block_ranges(clear_cards_range, true);
        return;
    }
    iterate_old_generation_ranges(move_cards_to_shadow_table);
    iterate_old_generation_ranges(clear_cards_range);
}

static void card_table_clear_cards(void) { iterate_old_generation_ranges(clear_cards_range); }

bool sgen_card_table_find_address(char *addr) { return sgen_card_table_address_is_marked((mword)addr); }

bool sgen_card_table_find_address_with_cards(char *cards_start, uint8_t *cards, char *addr)
{
    // Offsets count from the start of the first card, not from the object. With cards_start 0x1100
    // and addr 0x1250 the base is 0x1000, the offset 0x250 and the card 1.
    mword offset = (mword)addr - sgen_card_table_align_pointer((mword)cards_start);
    return cards[offset >> CARD_BITS] != 0;
}

void sgen_card_table_init(SgenRememberedSet *remset, bool consistency_checks)
{
    sgen_cardtable = (uint8_t *)sgen_alloc_os_memory(CARD_COUNT_IN_BYTES, SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE,
                                                     "card table", VORN_MEM_ACCOUNT_SGEN_CARD_TABLE);
    sgen_shadow_cardtable = (uint8_t *)sgen_alloc_os_memory(
        CARD_COUNT_IN_BYTES, SGEN_ALLOC_HEAP | SGEN_ALLOC_ACTIVATE, "shadow card table",
        VORN_MEM_ACCOUNT_SGEN_SHADOW_CARD_TABLE);
    remset->wbarrier_set_field = card_table_wbarrier_set_field;
    remset->wbarrier_arrayref_copy = card_table_wbarrier_arrayref_copy;
    remset->wbarrier_value_copy = card_table_wbarrier_value_copy;
    remset->wbarrier_object_copy = card_table_wbarrier_object_copy;
    remset->wbarrier_generic_nostore = card_table_mark_slot;
    remset->record_pointer = card_table_mark_slot;
    remset->wbarrier_range_copy =
        consistency_checks ? card_table_wbarrier_range_copy_debug : card_table_wbarrier_range_copy;
    remset->start_scan_remsets = card_table_start_scan_remsets;
    remset->clear_cards = card_table_clear_cards;
    remset->find_address = sgen_card_table_find_address;
    remset->find_address_with_cards = sgen_card_table_find_address_with_cards;
    // Read once here, so the major collector must have been chosen and set up before this call.
    need_mod_union = sgen_major_collector.is_concurrent;
}

uint8_t *sgen_get_card_table_configuration(int *shift_bits, mword *mask)
{
    // Before initialization the result is null and both outputs stay untouched.
    if (!sgen_cardtable)
        return nullptr;
    *shift_bits = CARD_BITS;
    *mask = CARD_MASK;
    return sgen_cardtable;
}

uint8_t *sgen_get_target_card_table_configuration(int *shift_bits, mword *mask)
{
    return sgen_get_card_table_configuration(shift_bits, mask);
}

uint8_t *sgen_card_table_alloc_mod_union(char *obj, mword obj_size)
{
    // The count depends on the address as well as the size: 512 bytes that begin in the middle of
    // a card need two cards.
    size_t num_cards = sgen_card_table_number_of_cards_in_range((mword)obj, obj_size);
    return (uint8_t *)sgen_alloc_internal_dynamic(num_cards, INTERNAL_MEM_CARDTABLE_MOD_UNION, true);
}

void sgen_card_table_free_mod_union(uint8_t *mod_union, char *obj, mword obj_size)
{
    // The count is worked out again, not stored, so obj and obj_size must equal those given at
    // allocation.
    size_t num_cards = sgen_card_table_number_of_cards_in_range((mword)obj, obj_size);
    sgen_free_internal_dynamic(mod_union, num_cards, INTERNAL_MEM_CARDTABLE_MOD_UNION);
}

static void update_mod_union(uint8_t *dest, const uint8_t *start_card, size_t num_cards)
{
    // Marks are only added, so cards from earlier updates stay set until a preclean or the sweep
    // clears them.
    for (size_t i = 0; i < num_cards; ++i) {
        if (start_card[i])
            dest[i] = 1;
    }
}

void sgen_card_table_update_mod_union(uint8_t *dest, char *obj, mword obj_size, size_t *out_num_cards)
{
    if (!dest)
        g_error("Why don't we have a mod union?");
    size_t last = 0;
    for_card_stretches((mword)obj, obj_size, [&](size_t first, size_t count) {
        update_mod_union(dest, sgen_cardtable + first, count);
        // The mod union is contiguous even where the global table wraps: stretches of 2 and 3
        // cards fill entries 0-1 and then 2-4.
        dest += count;
        last = count;
    });
    if (out_num_cards)
        *out_num_cards = last;
}

void sgen_card_table_preclean_mod_union(uint8_t *cards, uint8_t *cards_preclean, size_t num_cards)
{
    memcpy(cards_preclean, cards, num_cards);
    // Only cards seen set in the copy are cleared. One that was clear in the copy and is marked
    // meanwhile stays set for a later scan.
    for (size_t i = 0; i < num_cards; ++i) {
        if (cards_preclean[i])
            cards[i] = 0;
    }
    // Keeps the clearing ahead of the object reads that follow, so a store whose mark was wiped
    // here is visible to the scan.
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

uint8_t *sgen_find_next_card(uint8_t *card_data, uint8_t *end)
{
    // Steps bytewise up to an 8-byte boundary so that the main loop reads aligned words.
    while (card_data < end && ((mword)card_data & 7)) {
        if (*card_data)
            return card_data;
        ++card_data;
    }
    while (card_data + 8 <= end) {
        uint64_t word;
        memcpy(&word, card_data, 8);
        // On a little-endian machine the lowest set bit lies in the first marked byte: if bytes 0
        // and 1 are clear and byte 2 is 1, the bit is 16 and 16 >> 3 is 2.
        if (word)
            return card_data + (__builtin_ctzll(word) >> 3);
        card_data += 8;
    }
    // Fewer than 8 cards are left; a whole word would read past end.
    while (card_data < end) {
        if (*card_data)
            return card_data;
        ++card_data;
    }
    return end;
}

static bool shadow_cards_marked(mword start, mword size)
{
    bool marked = false;
    for_card_stretches(start, size, [&](size_t first, size_t count) {
        // A hit in the first stretch has to last, so the second is not searched once marked is
        // set.
        if (!marked && sgen_find_next_card(sgen_shadow_cardtable + first, sgen_shadow_cardtable + first + count) !=
                           sgen_shadow_cardtable + first + count)
            marked = true;
    });
    return marked;
}

void sgen_cardtable_scan_object(GCObject *obj, mword block_obj_size, uint8_t *cards, ScanCopyContext ctx)
{
    // The client may handle the object itself, for instance card by card; only when it declines
    // does the coarse path below run.
    if (sgen_client().cardtable_scan_object(obj, cards, ctx))
        return;
    // Null cards select the shadow table. One marked card is enough to have the whole object
    // scanned.
    bool marked = cards ? sgen_card_table_is_range_marked(cards, (mword)obj, block_obj_size)
                        : shadow_cards_marked((mword)obj, block_obj_size);
    if (marked)
        ctx.ops->scan_object(obj, sgen_obj_get_descriptor_safe(obj), ctx.queue);
}
