// GC-handle tables and their collection steps. Handles are created, read, retargeted and freed
// from any thread by compare-and-swap; the collection steps run with the world stopped.
#include "sgen/collection/sgen-gchandles.h"

#include <cstdio>

#include "eglib/goutput.h"
#include "sgen/collection/sgen-pinning-stats.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-marksweep.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/collection/sgen-roots.h"

// Encodes each handle's target as one tagged word in a per-type slot table, and rewrites those
// words when a collection moves or kills the target. Creation claims an empty slot and packs its
// index and type into the handle; reading, retargeting and freeing unpack the handle again to find
// the slot. The collection steps go through walk_table, which hands an occupied word to a step and
// stores what comes back: the same word, a new address, metadata only, or 0 to empty the slot.
// Mutators do not lock, so a reader checks the slot again before trusting what it decoded.
static bool is_slot_set(volatile void **slot) { return (mword)*slot & 1; }
static bool try_occupy_slot(volatile void **slot, void *obj, int type);
static void bucket_alloc_callback(void *bucket, size_t size, bool alloc);
static void bucket_alloc_report_root(void *bucket, size_t size, bool alloc);

#define HANDLE_LIST(callback) SGEN_ARRAY_LIST_INIT((callback), is_slot_set, try_occupy_slot, -1)
// Indexed by handle type, so the rows must stay in the order of GCHandleType. Only normal and
// pinned tables get a bucket callback; weak buckets are not announced as roots, since they must
// not keep their targets alive.
SgenHandleData gc_handles[HANDLE_TYPE_MAX] = {
    {HANDLE_LIST(nullptr), HANDLE_WEAK},       {HANDLE_LIST(nullptr), HANDLE_WEAK_TRACK},
    {HANDLE_LIST(bucket_alloc_report_root), HANDLE_NORMAL}, {HANDLE_LIST(bucket_alloc_callback), HANDLE_PINNED},
    {HANDLE_LIST(nullptr), HANDLE_WEAK_FIELDS},
};
#undef HANDLE_LIST

constexpr mword SLOT_OCCUPIED = 1;
constexpr mword SLOT_HOLDS_OBJECT = 3;

static bool is_weak(int type) { return type == HANDLE_WEAK || type == HANDLE_WEAK_TRACK; }
// Weak words are stored inverted so that they do not read as pointers to their targets. Inverting
// twice restores the value, so reveal uses this same function.
static mword hide(const void *p, int type) { return is_weak(type) ? ~(mword)p : (mword)p; }
// Relies on object addresses having bits 0 and 1 clear. A normal handle to 0x1000 stores 0x1003; a
// weak one stores ~0x1000, whose low bits are already set, and reveal turns either back into
// 0x1000.
static mword object_word(GCObject *obj, int type) { return hide(obj, type) | SLOT_HOLDS_OBJECT; }
// The low bits are cleared after hiding, because inversion sets them: weak metadata at 0x2000
// becomes a word ending in DFFF, then DFFC, then DFFD. Without the mask it would pass
// holds_object.
static mword metadata_word(void *metadata, int type) { return (hide(metadata, type) & ~(mword)3) | SLOT_OCCUPIED; }
static bool holds_object(mword word) { return (word & SLOT_HOLDS_OBJECT) == SLOT_HOLDS_OBJECT; }
static GCObject *reveal(mword word, int type) { return (GCObject *)(hide((void *)word, type) & ~(mword)3); }
// A null target still gives an occupied word, so the handle stays allocated and reads as null
// until it is retargeted or freed.
static mword new_word(GCObject *obj, int type)
{
    return obj ? object_word(obj, type) : metadata_word(sgen_client().default_metadata(), type);
}

// Claims a slot only if it is still zero. The first test avoids a needless swap; the swap settles
// a race, and the loser gets false and must try another slot.
static bool try_occupy_slot(volatile void **slot, void *obj, int type)
{
    if (is_slot_set(slot))
        return false;
    void *expected = nullptr;
    void *word = (void *)new_word((GCObject *)obj, type);
    return __atomic_compare_exchange_n((void **)slot, &expected, word, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

// Registers the whole bucket as a pinned root. Pinned words are not inverted, so a slot for 0x1000
// holds 0x1003, an address inside the object.
static void bucket_alloc_callback(void *bucket, size_t size, bool alloc)
{
    if (alloc)
        sgen_register_root((char *)bucket, size, 0, ROOT_TYPE_PINNED, VORN_ROOT_SOURCE_GC_HANDLE, (void *)1,
                           "GC Handle Bucket (SGen, Pinned)");
    else
        sgen_deregister_root((char *)bucket);
}

// Normal buckets are marked precisely through one root of their own; a profiler still hears of
// each bucket as a root.
static void bucket_alloc_report_root(void *bucket, size_t size, bool alloc)
{
    if (alloc)
        sgen_client_root_registered(bucket, size, VORN_ROOT_SOURCE_GC_HANDLE, nullptr, "GC Handle Bucket (SGen, Normal)");
    else
        sgen_client_root_deregistered(bucket);
}

void sgen_init_gchandles(void) {}

// Undoes the packing of alloc_handle: slot 5 of the normal table gives 5 * 8 + 2 + 1 = 43, and 43
// & 7 = 3 gives type 2 while 43 >> 3 gives slot 5. Handle 0 yields -1, which names_table rejects,
// as it does 5 and 6.
static int handle_type(SgenGCHandle gchandle) { return (int)(gchandle & 7) - 1; }
static bool names_table(SgenGCHandle gchandle)
{
    int type = handle_type(gchandle);
    return type >= 0 && type < HANDLE_TYPE_MAX;
}

// Callers check names_table first, since the type indexes gc_handles here unchecked. An index
// beyond the table's capacity is fatal rather than reported.
static volatile void **handle_slot(SgenGCHandle gchandle)
{
    SgenArrayList *list = &gc_handles[handle_type(gchandle)].slots;
    uint32_t index = gchandle >> 3;
    if (index >= list->capacity)
        g_error("Why are we accessing an entry that is not allocated");
    return sgen_array_list_get_slot(list, index);
}

// The slot is filled before the client hears of the handle, so the client is given a handle that
// already resolves.
static SgenGCHandle alloc_handle(int type, GCObject *obj)
{
    uint32_t index = sgen_array_list_add(&gc_handles[type].slots, obj, type, true);
    SgenGCHandle handle = (SgenGCHandle)(index * 8 + (uint32_t)type + 1);
    sgen_client_gchandle_created(type, obj, handle);
    return handle;
}

SgenGCHandle sgen_gchandle_new(GCObject *obj, bool pinned) { return alloc_handle(pinned ? HANDLE_PINNED : HANDLE_NORMAL, obj); }
SgenGCHandle sgen_gchandle_new_weakref(GCObject *obj, bool track_resurrection)
{
    return alloc_handle(track_resurrection ? HANDLE_WEAK_TRACK : HANDLE_WEAK, obj);
}
SgenGCHandle sgen_gchandle_new_weak_fields(GCObject *obj) { return alloc_handle(HANDLE_WEAK_FIELDS, obj); }

GCObject *sgen_gchandle_get_target(SgenGCHandle gchandle)
{
    if (!names_table(gchandle))
        return nullptr;
    int type = handle_type(gchandle);
    volatile void **slot = handle_slot(gchandle);
    for (;;) {
        mword word = (mword)*slot;
        if (!holds_object(word))
            return nullptr;
        GCObject *obj = reveal(word, type);
        // Keeps the decoding ahead of the second read of the slot. If a collection moved or
        // cleared the target in between, the slot no longer equals word and the loop decodes the
        // new one instead of returning a stale address.
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        if (is_weak(type))
            sgen_client().ensure_weak_gchandles_accessible();
        if ((mword)*slot == word)
            return obj;
    }
}

void sgen_gchandle_set_target(SgenGCHandle gchandle, GCObject *obj)
{
    if (!names_table(gchandle))
        return;
    int type = handle_type(gchandle);
    volatile void **slot = handle_slot(gchandle);
    for (;;) {
        void *old = (void *)*slot;
        if (!((mword)old & SLOT_OCCUPIED))
            g_error("Why are we setting the target on an unoccupied slot?");
        // Retargeting to null stores default metadata and does not free the slot. If another
        // thread changed the slot since it was read, the swap fails and the loop starts over,
        // testing occupancy again.
        void *word = (void *)new_word(obj, type);
        if (__atomic_compare_exchange_n((void **)slot, &old, word, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
            return;
    }
}

void sgen_gchandle_free(SgenGCHandle gchandle)
{
    if (!gchandle || !names_table(gchandle))
        return;
    int type = handle_type(gchandle);
    volatile void **slot = handle_slot(gchandle);
    // Zero is what try_occupy_slot expects, so from this store on the slot can be handed out again
    // under the same handle value.
    if (is_slot_set(slot))
        *slot = nullptr;
    sgen_client_gchandle_destroyed(type, gchandle);
}

bool sgen_gchandle_is_occupied(SgenGCHandle gchandle)
{
    if (!names_table(gchandle))
        return false;
    SgenArrayList *list = &gc_handles[handle_type(gchandle)].slots;
    uint32_t index = gchandle >> 3;
    // Both bounds are tested before the slot is touched, which lets arbitrary values be asked
    // about where handle_slot would abort.
    return index < list->next_slot && index < list->capacity && is_slot_set(sgen_array_list_get_slot(list, index));
}

// Walks the table's used slots, checking each; step(word) gives the new word of an occupied
// slot, which must be 0 or occupied.
template <typename Step> static void walk_table(int type, Step &&step)
{
    sgen_array_list_foreach(&gc_handles[type].slots, [&](volatile void **slot, uint32_t) {
        mword word = (mword)*slot;
        bool occupied = word & SLOT_OCCUPIED;
        g_assertf(word ? occupied : !occupied, "%s", "hidden ? !!occupied : !occupied");
        if (!occupied)
            return;
        // A result of 0 empties the slot. A plain store is enough afterwards because no mutator
        // runs during the walk.
        mword result = step(word);
        if (result && !(result & SLOT_OCCUPIED))
            g_error("Why did the callback return an unoccupied entry?");
        *slot = (void *)result;
    });
}

void sgen_mark_normal_gc_handles(void *, SgenUserMarkFunc mark_func, void *gc_data)
{
    walk_table(HANDLE_NORMAL, [&](mword word) {
        if (!holds_object(word))
            return word;
        GCObject *revealed = reveal(word, HANDLE_NORMAL);
        // May move the object and update revealed, so the word is rebuilt from revealed and not
        // from the old word.
        mark_func(&revealed, gc_data);
        g_assert(revealed);
        return object_word(revealed, HANDLE_NORMAL);
    });
}

void sgen_gc_handles_report_roots(SgenGCHandleReportFunc report, void *data)
{
    sgen_array_list_foreach(&gc_handles[HANDLE_NORMAL].slots, [&](volatile void **slot, uint32_t) {
        mword word = (mword)*slot;
        if (holds_object(word))
            report((void *)slot, reveal(word, HANDLE_NORMAL), data);
    });
}

static GCObject *revealed_target(mword word, int type)
{
    GCObject *obj = reveal(word, type);
    if (!obj)
        g_error("Why is the hidden pointer NULL?");
    return obj;
}

// Works on its own copy of the pointer, so the caller must use the returned address; the one
// passed in may be the old location.
static GCObject *copy_or_mark(GCObject *obj, ScanCopyContext ctx)
{
    ctx.ops->copy_or_mark_object(&obj, ctx.queue);
    return obj;
}

// The weak fields of a live weak-fields object: dead targets become null, live ones follow.
static void update_weak_fields(GCObject *obj, ScanCopyContext ctx)
{
    int count = 0;
    const uint8_t *bitmap = (const uint8_t *)sgen_client().get_weak_bitmap(SGEN_LOAD_VTABLE(obj), &count);
    for (int i = 0; bitmap && i < count; ++i) {
        // Bit i stands for the i-th pointer-sized word counted from the object's start, header
        // included. For i = 10 that is bit 2 of byte 1, and the field lies 80 bytes in with 8-byte
        // pointers.
        if (!((bitmap[i / 8] >> (i % 8)) & 1))
            continue;
        GCObject **field = (GCObject **)obj + i;
        if (!*field)
            continue;
        if (sgen_is_object_alive_for_current_gen(*field))
            ctx.ops->copy_or_mark_object(field, ctx.queue);
        else
            *field = nullptr;
    }
}

static void null_weak_fields(ScanCopyContext ctx)
{
    walk_table(HANDLE_WEAK_FIELDS, [&](mword word) -> mword {
        if (!holds_object(word))
            return word;
        GCObject *obj = revealed_target(word, HANDLE_WEAK_FIELDS);
        // A dead holder frees its slot outright, unlike a weak handle, which stays occupied with
        // metadata.
        if (!sgen_is_object_alive_for_current_gen(obj))
            return 0;
        // The holder moves first, so that the weak fields are updated in the copy that survives.
        obj = copy_or_mark(obj, ctx);
        update_weak_fields(obj, ctx);
        return object_word(obj, HANDLE_WEAK_FIELDS);
    });
}

void sgen_null_link_in_range(int generation, ScanCopyContext ctx, bool track)
{
    int type = track ? HANDLE_WEAK_TRACK : HANDLE_WEAK;
    walk_table(type, [&](mword word) -> mword {
        if (!holds_object(word))
            return word;
        GCObject *obj = revealed_target(word, type);
        // A nursery collection does not decide the fate of old objects, so their handles stay as
        // they are.
        if (generation == GENERATION_NURSERY && !sgen_ptr_in_nursery(obj))
            return word;
        if (sgen_major_collector.is_object_live && sgen_major_collector.is_object_live(obj))
            return word;
        // True here means the object was not found live. The handle keeps the object's metadata in
        // place of the address, so it reads as null but remains allocated.
        if (sgen_gc_is_object_ready_for_finalization(obj))
            return metadata_word(sgen_client().metadata_for_object(obj), type);
        GCObject *copy = copy_or_mark(obj, ctx);
        if (!copy)
            g_error("Why couldn't we copy the object?");
        return object_word(copy, type);
    });
    // Weak-fields handles share the nursery pass without resurrection tracking. Their walk has no
    // nursery filter, because an old holder can have weak fields naming nursery objects.
    if (generation == GENERATION_NURSERY && !track)
        null_weak_fields(ctx);
}

void sgen_null_links_if(SgenObjectPredicateFunc predicate, void *data, int generation, bool track)
{
    int type = track ? HANDLE_WEAK_TRACK : HANDLE_WEAK;
    walk_table(type, [&](mword word) -> mword {
        if (!holds_object(word))
            return word;
        GCObject *obj = revealed_target(word, type);
        if (generation == GENERATION_NURSERY && !sgen_ptr_in_nursery(obj))
            return word;
        // Clears to the default metadata, not the object's own as sgen_null_link_in_range does.
        return predicate(obj, data) ? metadata_word(sgen_client().default_metadata(), type) : word;
    });
}

// Debugging statistics: per class, how many handles of each type hold one of its objects.
struct GCHandleClassCounts {
    uint64_t count[HANDLE_TYPE_MAX];
};
static bool do_gchandle_stats;
static SgenHashTable gchandle_class_hash_table =
    sgen_hash_table_init(INTERNAL_MEM_STATISTICS, INTERNAL_MEM_STAT_GCHANDLE_CLASS, sizeof(GCHandleClassCounts),
                         sgen_stats_class_name_hash, sgen_stats_class_name_equal);

void sgen_gchandle_stats_enable(void) { do_gchandle_stats = true; }

static void count_handles_by_class(void)
{
    // Starts from empty counts, so a report describes the present handles and does not add to the
    // previous one.
    sgen_stats_clean_class_table(&gchandle_class_hash_table);
    for (int type = 0; type < HANDLE_TYPE_MAX; ++type) {
        sgen_array_list_foreach(&gc_handles[type].slots, [&](volatile void **slot, uint32_t) {
            mword word = (mword)*slot;
            if (!holds_object(word))
                return;
            // An object the collection copied already names its class in its new copy.
            GCObject *obj = reveal(word, type);
            if (GCObject *copy = SGEN_OBJECT_IS_FORWARDED(obj))
                obj = copy;
            GCHandleClassCounts zero = {};
            char *name = sgen_stats_class_name(obj);
            ++((GCHandleClassCounts *)sgen_stats_class_entry(&gchandle_class_hash_table, name, &zero))->count[type];
        });
    }
}

void sgen_gchandle_stats_report(void)
{
    if (!do_gchandle_stats)
        return;
    count_handles_by_class();
    FILE *file = sgen_gc_debug_file ? sgen_gc_debug_file : stderr;
    fprintf(file, "\n%-60s  %10s  %10s  %10s\n", "Class", "Normal", "Weak", "Pinned");
    fflush(file);
    auto piece = [file](const char *format, auto value) {
        fprintf(file, format, value);
        fflush(file);
    };
    sgen_stats_foreach_class(&gchandle_class_hash_table, [&](const char *name, void *data) {
        const uint64_t *count = ((GCHandleClassCounts *)data)->count;
        piece("%-60s", name);
        piece("  %10ld", (long)count[HANDLE_NORMAL]);
        // The Weak column sums the three weak types: 2 weak, 1 tracking and 4 weak-fields handles
        // print as 7.
        piece("  %10ld", (long)(count[HANDLE_WEAK] + count[HANDLE_WEAK_TRACK] + count[HANDLE_WEAK_FIELDS]));
        piece("  %10ld", (long)count[HANDLE_PINNED]);
        piece("%s", "\n");
    });
}
