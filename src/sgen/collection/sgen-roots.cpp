// Root tables and scans, conservative pinning, heap bounds, the global remembered set, area
// walks and canaries. The tables change only under the GC lock; collections read them with the
// world stopped.
#include "sgen/collection/sgen-roots.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-minor-collector.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/collection/sgen-pinning.h"

// Drops the three low bits, which are zero in aligned addresses and would leave buckets unused:
// 0x1008 hashes to 0x201.
static uint32_t sgen_aligned_addr_hash(const void *key) { return (uint32_t)((uintptr_t)key >> 3); }
static bool same_address(const void *a, const void *b) { return a == b; }

// One table per RootKind value, indexed by it, so the order and number of the entries must follow
// that enum. The key is the start address and the record holds the end.
static SgenHashTable sgen_roots_hash[ROOT_TYPE_NUM] = {
    sgen_hash_table_init(INTERNAL_MEM_ROOTS_TABLE, INTERNAL_MEM_ROOT_RECORD, sizeof(RootRecord),
                         sgen_aligned_addr_hash, same_address),
    sgen_hash_table_init(INTERNAL_MEM_ROOTS_TABLE, INTERNAL_MEM_ROOT_RECORD, sizeof(RootRecord),
                         sgen_aligned_addr_hash, same_address),
    sgen_hash_table_init(INTERNAL_MEM_ROOTS_TABLE, INTERNAL_MEM_ROOT_RECORD, sizeof(RootRecord),
                         sgen_aligned_addr_hash, same_address),
};

size_t roots_size;
// Starts at the largest value, and the highest address at zero, so that the first real range
// replaces both.
mword lowest_heap_address = ~(mword)0;
mword highest_heap_address;
bool enable_nursery_canaries;
uint64_t objects_pinned;
size_t bytes_pinned_from_failed_allocation;

// The plain flag is enough because registration calls this with the GC lock held. It must run
// before the first insertion, and the size covers the hash entry header plus the record stored
// behind it.
static void ensure_root_record_type(void)
{
    static bool registered;
    if (!registered) {
        sgen_register_fixed_internal_mem_type(INTERNAL_MEM_ROOT_RECORD, sizeof(SgenHashTableEntry) + sizeof(RootRecord));
        registered = true;
    }
}

RootRecord *sgen_roots_lookup(int root_type, char *start)
{
    return (RootRecord *)sgen_hash_table_lookup(&sgen_roots_hash[root_type], start);
}

// Exactly one of the two is zero (or null).
static bool differ_in_presence(uintptr_t a, uintptr_t b) { return (a == 0) != (b == 0); }

// Registering a known start address again resizes the root and replaces its descriptor in place.
// Such a root stays in the table where it was found, whatever root_type says, which keeps the
// address in one table.
bool sgen_register_root(char *start, size_t size, SgenRootDescriptor descr, int root_type, VornGCRootSource source,
                        void *key, const char *msg)
{
    sgen_client_root_registered(start, size, source, key, msg);
    sgen_gc_lock();
    ensure_root_record_type();
    // All the tables are searched, since the earlier registration may have used another kind.
    for (int type = 0; type < ROOT_TYPE_NUM; ++type) {
        RootRecord *root = sgen_roots_lookup(type, start);
        if (!root)
            continue;
        size_t old_size = (size_t)(root->end_root - start);
        root->end_root = start + size;
        // One non-zero descriptor may replace another, but a change between zero and non-zero
        // would turn a conservative root into a precise one or back.
        if (differ_in_presence(root->root_desc, descr))
            g_error("Can't change whether a root is precise or conservative.");
        if (root->source != source)
            g_error("Can't change a root's source identifier.");
        if (differ_in_presence((uintptr_t)root->msg, (uintptr_t)msg))
            g_error("Can't change a root's message.");
        root->root_desc = descr;
        // Unsigned wraparound makes shrinking work: going from 64 to 16 bytes adds -48 modulo the
        // word size.
        roots_size += size - old_size;
        sgen_gc_unlock();
        return true;
    }
    RootRecord record = {start + size, descr, source, msg};
    sgen_hash_table_replace(&sgen_roots_hash[root_type], start, &record, NULL);
    roots_size += size;
    sgen_gc_unlock();
    return true;
}

// An address that is in no table changes neither the tables nor roots_size, though the client is
// told of it all the same.
void sgen_deregister_root(char *addr)
{
    sgen_client_root_deregistered(addr);
    sgen_gc_lock();
    for (int type = 0; type < ROOT_TYPE_NUM; ++type) {
        RootRecord root;
        // The removed record is copied out, as its end address is what gives the size to subtract.
        if (sgen_hash_table_remove(&sgen_roots_hash[type], addr, &root))
            roots_size -= (size_t)(root.end_root - addr);
    }
    sgen_gc_unlock();
}

// The next link is read after the visit, so a visitor may change the record but must not add or
// remove roots of this table.
void sgen_roots_foreach_impl(int root_type, void (*visit)(char *start, RootRecord *root, void *data), void *data)
{
    SgenHashTable *table = &sgen_roots_hash[root_type];
    for (uint32_t i = 0; i < table->size; ++i)
        for (SgenHashTableEntry *entry = table->table[i]; entry; entry = entry->next)
            visit((char *)entry->key, (RootRecord *)sgen_hash_table_entry_data(entry), data);
}

// Stacks are read word by word whatever their frames hold, the sanitizer's guard zones included.
__attribute__((no_sanitize_address)) void sgen_conservatively_pin_objects_from(void **start, void **end,
                                                                              void *start_nursery,
                                                                              void *end_nursery, int pin_type)
{
    // Words are read at pointer stride from start, so a misaligned start would split every
    // reference across two reads.
    if ((uintptr_t)start & (sizeof(void *) - 1))
        g_error("Why are we scanning for references in unaligned memory ?");
    for (void **p = start; p < end; ++p) {
        // Clears the three low bits, so a word 0x1005 is staged as 0x1000. The result may still
        // point into the middle of an object; the queue holds candidate addresses, not proven
        // object starts.
        char *addr = (char *)((uintptr_t)*p & ~(uintptr_t)7);
        if (addr >= (char *)start_nursery && addr < (char *)end_nursery) {
            sgen_pin_stage_ptr(addr);
            // Counts the hit even if the staging filter has just dropped the address as a repeat.
            sgen_pin_stats_register_address(addr, pin_type);
        }
    }
}

// Widens the range without a lock. A failed exchange reloads old, and the loop ends once this
// thread has stored its bound or another has stored one at least as wide. The two bounds are
// updated separately, so a reader may see one new and the other old.
void sgen_update_heap_boundaries(mword low, mword high)
{
    mword old = __atomic_load_n(&lowest_heap_address, __ATOMIC_SEQ_CST);
    while (low < old &&
           !__atomic_compare_exchange_n(&lowest_heap_address, &old, low, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    }
    old = __atomic_load_n(&highest_heap_address, __ATOMIC_SEQ_CST);
    while (high > old &&
           !__atomic_compare_exchange_n(&highest_heap_address, &old, high, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
    }
}

// Pins an object in the middle of a collection, when memory has run out and it must stay where it
// is. Staging puts it in the pin queue, the header mark shows it as pinned, and the gray queue
// entry gets its own references scanned, which still need handling although the object does not
// move.
void sgen_pin_object(GCObject *object, SgenGrayQueue *queue)
{
    if (!sgen_ptr_in_nursery(object))
        g_error("We're only supposed to use this for pinning nursery objects when out of memory.");
    sgen_pin_stage_ptr(object);
    SGEN_PIN_OBJECT(object);
    ++objects_pinned;
    sgen_pin_stats_register_object(object, GENERATION_NURSERY);
    GRAY_OBJECT_ENQUEUE(queue, object, sgen_obj_get_descriptor_safe(object), false);
}

void sgen_set_pinned_from_failed_allocation(size_t objsize) { bytes_pinned_from_failed_allocation += objsize; }

// Remembers that the slot at ptr refers to a nursery object that stays in the nursery. With a
// non-concurrent major collector this is allowed just during a collection; with a concurrent one,
// also while its collection is in progress.
void sgen_add_to_global_remset(void *ptr, GCObject *obj)
{
    if (!sgen_ptr_in_nursery(obj))
        g_error("Target pointer of global remset must be in the nursery");
    if (sgen_major_collector.is_concurrent) {
        if (sgen_current_collection_generation == -1 && !sgen_concurrent_collection_in_progress)
            g_error("Global remsets outside of collection pauses can only be added by the concurrent collector");
    } else if (sgen_current_collection_generation == -1) {
        g_error("Global remsets can only be added during collections");
    }
    if (SGEN_OBJECT_IS_PINNED(obj)) {
        // A cemented object stays pinned, so its slot need not be recorded. Registration returns
        // false for the first 1000 references, and those are recorded as usual.
        if (sgen_cement_lookup_or_register(obj))
            return;
    } else if (!sgen_minor_collector.is_split && !sgen_concurrent_collection_in_progress) {
        g_error("Non-pinned objects can only remain in nursery if it is a split nursery");
    }
    remset.record_pointer(ptr);
    sgen_pin_stats_register_global_remset(obj);
}

bool sgen_nursery_canaries_enabled(void) { return enable_nursery_canaries; }

static bool canary_is_intact(const char *addr) { return memcmp(addr, "koupepia", CANARY_SIZE) == 0; }

static void dump_bytes(const char *start, size_t size) { fwrite(start, 1, size, stderr); }

// Writes its findings to stderr and returns, so the walk that found the damage goes on.
static void report_canary(GCObject *obj, size_t size)
{
    char *addr = (char *)obj;
    fprintf(stderr, "\nCANARY ERROR - Type:%s Size:%d Address:%p Data:\n", sgen_client().vtable_get_name(SGEN_LOAD_VTABLE(obj)), (int)size,
            (void *)addr);
    dump_bytes(addr, size);
    fprintf(stderr, "\nCanary zone (next 12 chars):\n");
    dump_bytes(addr + size, 12);
    fprintf(stderr, "\nOriginal canary string:\n");
    dump_bytes("koupepia", CANARY_SIZE);
    // Looks for a shifted canary: a hit at offset 8, for instance, hints that the object was laid
    // out 8 bytes longer than its size now says. The sum is tested first so that the search does
    // not start before the object.
    for (int offset = -8; offset <= 8; ++offset) {
        if ((ptrdiff_t)size + offset >= 0 && canary_is_intact(addr + size + offset))
            fprintf(stderr, "\nCANARY ERROR - canary found at offset %d\n", offset);
    }
    // Clamped to the nursery, since 128 bytes either way could leave mapped memory for an object
    // near its edge.
    char *from = std::max(addr - 128, sgen_nursery_start);
    char *to = std::min(addr + size + 128, sgen_nursery_end);
    fprintf(stderr, "\nSurrounding nursery (%p - %p):\n", (void *)from, (void *)to);
    dump_bytes(from, (size_t)(to - from));
}

void sgen_check_canary_for_object(void *addr)
{
    if (!sgen_nursery_canaries_enabled())
        return;
    size_t size = sgen_client_par_object_get_size(SGEN_LOAD_VTABLE((GCObject *)addr), (GCObject *)addr);
    if (!canary_is_intact((char *)addr + size))
        report_canary((GCObject *)addr, size);
}

// Walks a run of objects by their sizes, so start must be an object header or zeroed space; a
// wrong size anywhere would make the following words be read as headers.
void sgen_scan_area_with_callback(char *start, char *end, IterateObjectsCallbackFunc callback, void *data,
                                  bool allow_flags, bool)
{
    while (start < end) {
        mword word = *(mword *)start;
        // A zero word is not a header but empty space, which is crossed one word at a time.
        if (!word) {
            start += sizeof(void *);
            continue;
        }
        GCObject *obj = (GCObject *)start;
        // A forwarded object's first word holds the new address plus tag bits in place of the
        // vtable. The size is therefore read from the copy, and the callback receives the copy,
        // while start still advances through the old area. A word made up of tag bits alone is not
        // taken as an address.
        if (allow_flags && (word & SGEN_FORWARDED_BIT) && word > SGEN_VTABLE_BITS_MASK)
            obj = (GCObject *)(word & ~SGEN_VTABLE_BITS_MASK);
        // All ones in the second word marks a filler to skip: its size moves the walk on, but
        // there is no callback and no canary behind it.
        if (((mword *)start)[1] == ~(mword)0) {
            start += sgen_safe_object_get_size_aligned((GCObject *)start);
            continue;
        }
        if (sgen_nursery_canaries_enabled())
            sgen_check_canary_for_object(obj);
        size_t size = sgen_safe_object_get_size_aligned(obj);
        callback(obj, size, data);
        // The canary lies between this object and the next, so the step must include it while
        // canaries are on.
        start += size + (sgen_nursery_canaries_enabled() ? CANARY_SIZE : 0);
    }
}

// Bit i stands for slot i: the bitmap 0b101 visits slots 0 and 2. The loop stops when no set bits
// remain, and null slots are passed over.
static void mark_bitmap_slots(char *start, mword bitmap, SgenObjectOperations *ops, SgenGrayQueue *queue)
{
    for (void **slot = (void **)start; bitmap; bitmap >>= 1, ++slot)
        if ((bitmap & 1) && *slot)
            ops->copy_or_mark_object((GCObject **)slot, queue);
}

// Carries both values through the single untyped argument that a user marking function hands back
// to user_mark_slot.
struct UserMarkClosure {
    SgenObjectOperations *ops;
    SgenGrayQueue *queue;
};

static void user_mark_slot(GCObject **slot, void *gc_data)
{
    UserMarkClosure *closure = (UserMarkClosure *)gc_data;
    closure->ops->copy_or_mark_object(slot, closure->queue);
}

// The low bits of the descriptor choose the layout. The bitmap kinds find their extent in the
// bitmap, the vector kind runs to end_root, and the user kind leaves finding the slots to its
// registered function.
void sgen_scan_root_precisely(char *start, RootRecord *root, SgenObjectOperations *ops, SgenGrayQueue *queue)
{
    SgenRootDescriptor desc = root->root_desc;
    switch (desc & ROOT_DESC_TYPE_MASK) {
    case ROOT_DESC_BITMAP:
        mark_bitmap_slots(start, desc >> ROOT_DESC_TYPE_SHIFT, ops, queue);
        break;
    case ROOT_DESC_COMPLEX: {
        mword *bitmap = sgen_get_complex_descriptor_bitmap(desc);
        // The first word counts itself. With bitmap[0] = 3, two bitmap words follow, and the
        // second describes the 64 slots that begin 512 bytes after start.
        mword words = bitmap[0] - 1;
        for (mword i = 0; i < words; ++i)
            mark_bitmap_slots(start + i * 64 * sizeof(void *), bitmap[i + 1], ops, queue);
        break;
    }
    case ROOT_DESC_VECTOR:
        for (void **slot = (void **)start; slot < (void **)root->end_root; ++slot)
            if (*slot)
                ops->scan_ptr_field(NULL, (GCObject **)slot, queue);
        break;
    case ROOT_DESC_USER: {
        UserMarkClosure closure = {ops, queue};
        // The closure lives on this stack frame, so the function must finish its marking before it
        // returns.
        sgen_get_user_descriptor_func(desc)(start, user_mark_slot, &closure);
        break;
    }
    default:
        g_assert_not_reached();
    }
}

// Hands over the full extent of each write-barrier root as start and size, without looking at
// descriptors or slots.
void sgen_wbroots_iterate_live_block_ranges(SgenBlockRangeCallback callback)
{
    sgen_roots_foreach(ROOT_TYPE_WBARRIER,
                       [&](char *start, RootRecord *root) { callback(start, (size_t)(root->end_root - start)); });
}

// The slots of [start, end) on the marked shadow cards of [first, first + count), cards counted
// from the card of area_start.
static void scan_wbroot_cards(char *area_start, char *area_end, size_t first, size_t count, size_t card_offset,
                              SgenObjectOperations *ops, SgenGrayQueue *queue)
{
    // The table pointers and the heap addresses advance separately: begin indexes the shadow
    // table, while card_offset says how many cards of the area lie before it.
    uint8_t *begin = sgen_shadow_cardtable + first, *end = begin + count;
    char *aligned = (char *)sgen_card_table_align_pointer((mword)area_start);
    for (uint8_t *card = sgen_find_next_card(begin, end); card < end; card = sgen_find_next_card(card + 1, end)) {
        // With card_offset 10, a mark at the third card of this run covers the area's card number
        // 12, counted from zero.
        char *from = aligned + (card_offset + (size_t)(card - begin)) * CARD_SIZE_IN_BYTES;
        char *to = std::min(from + CARD_SIZE_IN_BYTES, area_end);
        // The first card may begin before the area and the last may end after it, so both ends are
        // clipped to keep foreign memory from being read as slots.
        for (GCObject **slot = (GCObject **)std::max(from, area_start); (char *)slot < to; ++slot)
            if (*slot)
                ops->scan_ptr_field(NULL, slot, queue);
    }
}

// Splits the cards of each root into at most two runs, because the card table is circular and a
// root's cards may pass its end and go on at index 0.
void sgen_wbroots_scan_card_table(SgenObjectOperations *ops, SgenGrayQueue *queue)
{
    sgen_roots_foreach(ROOT_TYPE_WBARRIER, [&](char *start, RootRecord *root) {
        if ((root->root_desc & ROOT_DESC_TYPE_MASK) != ROOT_DESC_VECTOR)
            g_error("Unsupported root type");
        size_t first = (size_t)(uint32_t)(mword)start / CARD_SIZE_IN_BYTES;
        size_t count = sgen_card_table_number_of_cards_in_range((mword)start, (mword)(root->end_root - start));
        // Folds the card number into the table, as the table covers fewer cards than the address
        // space has.
        first &= CARD_MASK;
        // If the first card is 10 before the table's end and the root spans 25, head is 10; the
        // remaining 15 are read from index 0 with card offset 10, so that their marks still map to
        // the right addresses.
        size_t head = std::min(count, CARD_COUNT_IN_BYTES - first);
        scan_wbroot_cards(start, root->end_root, first, head, 0, ops, queue);
        if (head < count)
            scan_wbroot_cards(start, root->end_root, 0, count - head, head, ops, queue);
    });
}
