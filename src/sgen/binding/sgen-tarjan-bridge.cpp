// The default component finder: an iterative Tarjan walk inside the pause over the dead objects
// reachable from the registered bridge objects, summarising each component by a color (its bridge
// objects and the colors it reaches); bridgeless components fold into existing colors where they
// can, and colors with equal outgoing sets are shared through a small cache. After the restart
// the visible colors become the client's components and their reachability its cross references.
// Invariant: an object's record is attached through its header (all three vtable-word tag bits
// set, the synchronisation word pointing at the record) only inside the walk; every header is
// restored bit for bit, the three tag bits included, before the walk returns.
#include "sgen/binding/sgen-tarjan-bridge.h"

#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-bridge-dynarray.h"
#include "sgen/binding/sgen-bridge.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-scan-object.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/objects/object-layout.h"

namespace {

// Serves one collection in three steps that share the global st and must run in order.
// processing_stw_step seeds an explicit scan stack with one registered object at a time and leaves
// its result in the color records. processing_build_callback_data numbers the visible colors,
// reduces their outgoing lists to visible colors and hands both arrays to st.ops.
// processing_after_callback releases the lists, recycles the buckets and resets the counters for
// the next collection. The merge array and the visited bit of colors serve both the object walk
// and the later color walk, so either one has to leave the bits cleared.
constexpr size_t BUCKET_BYTES = 8184;
constexpr int32_t API_INDEX_MAX = (1 << 26) - 1;
constexpr uint32_t INCOMING_COLORS_MAX = 31;
constexpr int COLOR_CACHE_BUCKETS = 128;
constexpr int COLOR_CACHE_ELEMENTS = 8;
constexpr int HEAVY_REFS_MIN = 3;
constexpr int HEAVY_COMBINED_REFS_MIN = 60;
constexpr int PRECISE_MERGE_MIN = 4;

// A record starts INITIAL, is EXPANDED while its references are being walked, FINISHED_IN_LOOP
// once they are done but its component is still open, and FINISHED_OFF_STACK when create_scc has
// given it a color. The four values just fill the two-bit state field, so a fifth needs a wider
// one.
enum TarjanState : uint32_t { INITIAL = 0, EXPANDED = 1, FINISHED_IN_LOOP = 2, FINISHED_OFF_STACK = 3 };

struct TarjanColorData {
    // Filled once, by alloc_color, from colors that already exist, so references between colors
    // point to older ones and form no cycle. gather_all_xrefs later replaces the list of a visible
    // color.
    BridgeDynArray<TarjanColorData *> other_colors;
    BridgeDynArray<GCObject *> bridges;
    int32_t api_index : 26;
    // Counts up to INCOMING_COLORS_MAX and stays there, since five bits would wrap to 0. The cap
    // cannot change visibility: at 31 incoming, the minimum of 3 outgoing already gives 93, above
    // the 60 required.
    uint32_t incoming_colors : 5;
    uint32_t visited : 1;
};

// low_index is as wide as index: a narrower one gives wrong components on large graphs.
struct TarjanObjectData {
    GCObject *obj;
    // The object's own synchronisation word, kept here while the header points at this record;
    // detach_record puts it back.
    void *lock_word;
    TarjanColorData *color;
    // Colors this member reaches directly, parked by second_visit when the component cannot be
    // closed yet. create_scc merges and releases them, so the list holds nothing once the
    // component is closed.
    BridgeDynArray<TarjanColorData *> xrefs;
    int32_t index;
    // The smallest index known to be reachable within the open components. Equal to index after
    // the second visit, it marks the root of a component.
    int32_t low_index;
    uint32_t state : 2;
    uint32_t is_bridge : 1;
    uint32_t header_bits : 3;
};

// Records are packed from data up to next_data; the bytes after that, too few for another record,
// stay unused. A chain must hold a single record type, because for_each_record steps by its size.
struct Bucket {
    Bucket *next;
    char *next_data;
    char data[];
};

struct BucketChain {
    Bucket *root;
    Bucket *cur;
};

struct ColorCacheEntry {
    TarjanColorData *color;
    uint32_t hash;
};

struct ColorFrame {
    TarjanColorData *color;
    int32_t next;
};

// One instance serves the whole finder, so two walks cannot run at the same time.
struct TarjanState_ {
    SgenBridgeOps *ops;
    BridgeDynArray<GCObject *> registered_bridges;
    BridgeDynArray<TarjanObjectData *> scan_stack, loop_stack;
    BridgeDynArray<TarjanColorData *> color_merge_array;
    // The color walk's stack, kept across walks (one allocation per collection, not per color).
    BridgeDynArray<ColorFrame> color_stack;
    // Sum of color_hash over the merge array; it must be reset whenever the array is emptied for a
    // new set.
    uint32_t color_merge_array_hash;
    uint32_t hash_perturb;
    int32_t object_index, first_object_index;
    bool scc_precise_merge, disable_non_bridge_scc;
    BucketChain objects, colors;
    // Buckets of the last walk, reused by the next one before new ones are allocated: a walk of a
    // large graph takes thousands of buckets, and getting each from the system and giving it back
    // (page faults, unmapping) costs more than the walk itself. What a walk leaves unused is freed
    // after its callback, so at most one walk's worth is kept.
    Bucket *spare_buckets;
    ColorCacheEntry merge_cache[COLOR_CACHE_BUCKETS][COLOR_CACHE_ELEMENTS];
    int object_data_count, color_data_count, ignored_objects, num_colors_with_bridges, num_sccs, xref_count;
    int cache_hits, cache_semihits, cache_misses;
    int64_t setup_time, tarjan_time, scc_setup_time, gather_xref_time, xref_setup_time;
};

TarjanState_ st;

// ---- buckets ----

template <typename T> T *alloc_record(BucketChain *chain)
{
    Bucket *cur = chain->cur;
    // A record may end exactly at the bucket's end; one that would pass it goes into a fresh
    // bucket.
    if (!cur || cur->next_data + sizeof(T) > (char *)cur + BUCKET_BYTES) {
        Bucket *fresh = st.spare_buckets;
        if (fresh)
            st.spare_buckets = fresh->next;
        else
            fresh = (Bucket *)sgen_alloc_internal(INTERNAL_MEM_TARJAN_OBJ_BUCKET);
        fresh->next = nullptr;
        fresh->next_data = fresh->data;
        if (cur)
            cur->next = fresh;
        else
            chain->root = fresh;
        chain->cur = cur = fresh;
    }
    T *record = (T *)cur->next_data;
    cur->next_data += sizeof(T);
    // Recycled buckets still hold the records of an earlier walk. Zeroing makes the dynamic arrays
    // start empty and the flags, counts and color start at zero.
    memset(record, 0, sizeof(T));
    return record;
}

template <typename T, typename Visit> void for_each_record(const BucketChain *chain, Visit &&visit)
{
    for (Bucket *b = chain->root; b; b = b->next)
        for (char *p = b->data; p < b->next_data; p += sizeof(T))
            visit((T *)p);
}

void free_buckets(Bucket *b)
{
    while (b) {
        Bucket *next = b->next;
        sgen_free_internal(b, INTERNAL_MEM_TARJAN_OBJ_BUCKET);
        b = next;
    }
}

// Empties the chain, its buckets kept for the next walk.
void retire_chain(BucketChain *chain)
{
    if (chain->cur) {
        // The current bucket is the last of its chain, so linking it to the old spares and making
        // the root the new head moves the whole chain without walking it. An empty chain leaves
        // the spares alone.
        chain->cur->next = st.spare_buckets;
        st.spare_buckets = chain->root;
    }
    chain->root = chain->cur = nullptr;
}

// ---- object records, through the header ----

bool has_record(GCObject *obj)
{
    // Both conditions are needed: the tag bits alone do not prove that the synchronisation word
    // points at a record.
    return (sgen_vtable_word(obj) & SGEN_VTABLE_BITS_MASK) == SGEN_VTABLE_BITS_MASK && obj->synchronisation;
}

TarjanObjectData *record_of(GCObject *obj) { return has_record(obj) ? (TarjanObjectData *)obj->synchronisation : nullptr; }

// The caller must have checked that there is no record yet. A second attach would save the tagged
// header as if it were the original, and detaching could no longer restore it.
TarjanObjectData *attach_record(GCObject *obj)
{
    TarjanObjectData *data = alloc_record<TarjanObjectData>(&st.objects);
    data->obj = obj;
    // The lock word and the tag bits have to be saved before the lines below overwrite them.
    data->lock_word = obj->synchronisation;
    data->header_bits = (uint32_t)(sgen_vtable_word(obj) & SGEN_VTABLE_BITS_MASK);
    data->index = -1;
    data->low_index = -1;
    data->state = INITIAL;
    *(mword *)obj |= SGEN_VTABLE_BITS_MASK;
    obj->synchronisation = data;
    ++st.object_data_count;
    return data;
}

void detach_record(TarjanObjectData *data)
{
    GCObject *obj = data->obj;
    *(mword *)obj = (sgen_vtable_word(obj) & ~SGEN_VTABLE_BITS_MASK) | data->header_bits;
    obj->synchronisation = data->lock_word;
}

// The object itself, or its copy when it was forwarded and carries no record.
GCObject *follow_forwarding(GCObject *obj)
{
    // Tested first, because the tag bits set by attach_record would otherwise read as a
    // forwarding.
    if (has_record(obj))
        return obj;
    GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj);
    return forwarded ? forwarded : obj;
}

// Every non-null reference of an object in the order of the object scan. The vtable is read
// from the tagged header directly: the tag bits are not a forwarding here.
template <typename Visit> void for_each_reference(GCObject *obj, Visit &&visit)
{
    sgen_scan_object_slots(obj, SGEN_LOAD_VTABLE(obj)->gc_descr, [&](GCObject **slot, GCObject *) {
        if (*slot)
            visit(*slot);
    });
}

// ---- colors ----

bool color_visible_to_client(const TarjanColorData *color)
{
    if (dyn_array_size(&color->bridges))
        return true;
    if (st.disable_non_bridge_scc)
        return false;
    // A bridgeless color is worth showing when looking through it would multiply references: 3
    // incoming and 20 outgoing (60) pass, while 3 and 19 (57) or 2 and 100 do not.
    int incoming = (int)color->incoming_colors, outgoing = dyn_array_size(&color->other_colors);
    return incoming >= HEAVY_REFS_MIN && outgoing >= HEAVY_REFS_MIN && incoming * outgoing >= HEAVY_COMBINED_REFS_MIN;
}

void add_other_colors(TarjanColorData *color, const BridgeDynArray<TarjanColorData *> *others)
{
    for (int32_t i = 0; i < dyn_array_size(others); ++i) {
        TarjanColorData *other = dyn_array_get(others, i);
        dyn_array_add(&color->other_colors, other);
        if (other->incoming_colors < INCOMING_COLORS_MAX)
            ++other->incoming_colors;
    }
}

TarjanColorData *alloc_color(void)
{
    TarjanColorData *color = alloc_record<TarjanColorData>(&st.colors);
    ++st.color_data_count;
    color->api_index = -1;
    add_other_colors(color, &st.color_merge_array);
    return color;
}

bool merge_array_contains(const TarjanColorData *color)
{
    for (int32_t i = 0; i < dyn_array_size(&st.color_merge_array); ++i)
        if (dyn_array_get(&st.color_merge_array, i) == color)
            return true;
    return false;
}

// Both lists hold distinct colors, so with equal sizes it is enough that every cached color is in
// the merge array. From PRECISE_MERGE_MIN colors up, hash and size alone decide; scc_precise_merge
// keeps such sets out of the cache.
bool cache_entry_matches(const ColorCacheEntry &entry, uint32_t hash, int32_t size)
{
    if (!entry.color || entry.hash != hash || dyn_array_size(&entry.color->other_colors) != size)
        return false;
    if (size >= PRECISE_MERGE_MIN)
        return true;
    for (int32_t i = 0; i < size; ++i)
        if (!merge_array_contains(dyn_array_get(&entry.color->other_colors, i)))
            return false;
    return true;
}

TarjanColorData *new_color(bool has_bridges)
{
    // A color with bridges is never shared or cached, since create_scc is about to add this
    // component's own objects to it.
    if (has_bridges)
        return alloc_color();
    int32_t size = dyn_array_size(&st.color_merge_array);
    if (st.scc_precise_merge && size >= PRECISE_MERGE_MIN) {
        // In precise mode this counter means sets that were not looked up, which the trace prints
        // as abstain.
        ++st.cache_semihits;
        return alloc_color();
    }
    uint32_t hash = st.color_merge_array_hash ? st.color_merge_array_hash : 1;
    // The mask works because the bucket count is a power of two: a hash of 389 lands in bucket 389
    // & 127 = 5.
    ColorCacheEntry *bucket = st.merge_cache[hash & (COLOR_CACHE_BUCKETS - 1)];
    for (int i = 0; i < COLOR_CACHE_ELEMENTS; ++i) {
        if (cache_entry_matches(bucket[i], hash, size)) {
            ++(size >= PRECISE_MERGE_MIN ? st.cache_semihits : st.cache_hits);
            return bucket[i].color;
        }
    }
    // Shifts the entries by one, dropping the one inserted longest ago; hits do not reorder the
    // bucket. A dropped entry only costs sharing, as the next equal set gets a color of its own.
    memmove(&bucket[1], &bucket[0], sizeof(ColorCacheEntry) * (COLOR_CACHE_ELEMENTS - 1));
    bucket[0].hash = hash;
    ++st.cache_misses;
    bucket[0].color = alloc_color();
    return bucket[0].color;
}

uint32_t color_hash(const TarjanColorData *color)
{
    uint64_t address = (uint64_t)(uintptr_t)color;
    uint32_t h = (uint32_t)address ^ st.hash_perturb;
    return (h * 1823232u) ^ (uint32_t)(address >> 32) ^ ((h * 215497u) >> 16);
}

// ---- the walk ----

// Adds a color to the merge array once (its visited bit marks it as there).
void merge_color(TarjanColorData *color)
{
    if (color->visited)
        return;
    // Addition makes the hash independent of order, so the same colors met in another sequence
    // still find their cache entry. Wrapping around is harmless.
    st.color_merge_array_hash += color_hash(color);
    dyn_array_add(&st.color_merge_array, color);
    color->visited = 1;
}

// Queues a referenced object for its first visit. Opaque and live objects get no record here, so
// the walk neither enters them nor passes through them.
void push_object(GCObject *obj)
{
    obj = follow_forwarding(obj);
    if (sgen_bridge_vtable_gc_bits(SGEN_LOAD_VTABLE(obj)) & SGEN_GC_BIT_BRIDGE_OPAQUE_OBJECT) {
        ++st.ignored_objects;
        return;
    }
    TarjanObjectData *data = record_of(obj);
    if (data) {
        // An object still INITIAL is pushed again even if it already waits deeper in the stack,
        // because a depth-first walk must visit it from its latest referrer. The older entry
        // surfaces once the object is finished, and dfs skips it.
        if (data->state != INITIAL)
            return;
    } else {
        if (sgen_object_is_live(obj))
            return;
        data = attach_record(obj);
    }
    g_assertf(data->state == INITIAL, "%s", "data->state == INITIAL");
    g_assertf(data->index == -1, "%s", "data->index == -1");
    dyn_array_add(&st.scan_stack, data);
}

void compute_low_index(TarjanObjectData *data, GCObject *obj)
{
    TarjanObjectData *other = record_of(follow_forwarding(obj));
    // Live and opaque objects were given no record by push_object and add neither an index nor a
    // color.
    if (!other)
        return;
    switch (other->state) {
    case EXPANDED:
    case FINISHED_IN_LOOP:
        if (other->low_index < data->low_index)
            data->low_index = other->low_index;
        break;
    // Its component is closed, so its index must not pull this object in; only its color counts.
    case FINISHED_OFF_STACK: break;
    default: g_assertf(other->state != INITIAL, "%s", "other->state != INITIAL");
    }
    // Color is still null in open components, whose colors reach the root through xrefs instead.
    // It is also null for a closed component that reaches no bridge.
    if (other->color)
        merge_color(other->color);
}

void clear_merge_array(void)
{
    for (int32_t i = 0; i < dyn_array_size(&st.color_merge_array); ++i) {
        TarjanColorData *color = dyn_array_get(&st.color_merge_array, i);
        // Every color in the array was marked by merge_color; a cleared bit would mean that
        // someone else reset it and that duplicates may have slipped in.
        g_assertf(color->visited, "%s", "cd->visited");
        color->visited = 0;
    }
    dyn_array_empty(&st.color_merge_array);
    st.color_merge_array_hash = 0;
}

// Closes the component rooted at data. Its color is chosen from the colors that every member
// reaches (not only the root), so a reused color never gains references of another component.
void create_scc(TarjanObjectData *data)
{
    bool found_bridge = false;
    // Reads the members from the top of the loop stack down to the root without popping, because
    // the color must be known before the second loop hands it out. The root's own colors are
    // already in the merge array from second_visit.
    for (int32_t i = dyn_array_size(&st.loop_stack) - 1; i >= 0; --i) {
        TarjanObjectData *other = dyn_array_get(&st.loop_stack, i);
        found_bridge |= other->is_bridge;
        for (int32_t j = 0; j < dyn_array_size(&other->xrefs); ++j)
            merge_color(dyn_array_get(&other->xrefs, j));
        if (other == data)
            break;
    }
    TarjanColorData *color;
    if (found_bridge) {
        color = new_color(true);
        ++st.num_colors_with_bridges;
    } else if (dyn_array_size(&st.color_merge_array) == 0) {
        // No bridge inside and none reachable: the component does not matter to the client and
        // gets no color.
        color = nullptr;
    } else if (dyn_array_size(&st.color_merge_array) == 1) {
        // With a single color reached, the component stands for nothing more than that color, so
        // it takes it over without a new record.
        color = dyn_array_get(&st.color_merge_array, 0);
    } else {
        color = new_color(false);
    }
    bool found = false;
    while (dyn_array_size(&st.loop_stack) > 0) {
        TarjanObjectData *other = dyn_array_pop(&st.loop_stack);
        other->color = color;
        switch (other->state) {
        case FINISHED_IN_LOOP: other->state = FINISHED_OFF_STACK; break;
        case FINISHED_OFF_STACK: break;
        default: g_error("Invalid state when building SCC %d", (int)other->state);
        }
        // A member that is a bridge implies found_bridge, so color is not null here.
        if (other->is_bridge)
            dyn_array_add(&color->bridges, other->obj);
        dyn_array_uninit(&other->xrefs);
        // Whatever lies below the root on the loop stack belongs to components that are still
        // open.
        if (other == data) {
            found = true;
            break;
        }
    }
    g_assertf(found, "%s", "found");
}

void first_visit(TarjanObjectData *data)
{
    g_assertf(data->index == -1, "%s", "data->index == -1");
    g_assertf(data->low_index == -1, "%s", "data->low_index == -1");
    data->index = data->low_index = st.object_index++;
    data->state = EXPANDED;
    // Pushed again before its references, so it comes up a second time only after everything
    // pushed above it is finished. That second pop leads to second_visit.
    dyn_array_add(&st.scan_stack, data);
    dyn_array_add(&st.loop_stack, data);
    for_each_reference(data->obj, [](GCObject *ref) { push_object(ref); });
}

// Runs when all references have been walked. Example: bridge R (index 0) refers to A (1), A to B
// (2), B to C (3), C back to A and to bridge D (4). D closes first with a new color. C takes low
// index 1 from A and parks D's color, B takes 1 from C, and A ends with 1, its own index. A then
// closes {A, B, C}, which reaches only D's color and so shares it.
void second_visit(TarjanObjectData *data)
{
    data->state = FINISHED_IN_LOOP;
    for_each_reference(data->obj, [data](GCObject *ref) { compute_low_index(data, ref); });
    if (data->low_index == data->index) {
        create_scc(data);
    } else {
        g_assertf(dyn_array_size(&data->xrefs) == 0, "%s", "dyn_array_ptr_size (&data->xrefs) == 0");
        dyn_array_copy(&data->xrefs, &st.color_merge_array);
    }
    // Must follow both branches, as the next object's set starts from an empty array and cleared
    // visited bits.
    clear_merge_array();
}

void dfs(void)
{
    dyn_array_empty(&st.color_merge_array);
    st.color_merge_array_hash = 0;
    while (dyn_array_size(&st.scan_stack) > 0) {
        TarjanObjectData *data = dyn_array_pop(&st.scan_stack);
        switch (data->state) {
        case INITIAL: first_visit(data); break;
        case EXPANDED: second_visit(data); break;
        default: break;
        }
    }
}

// ---- processor slots ----

void reset_data(void) { dyn_array_empty(&st.registered_bridges); }

void register_finalized_object(GCObject *obj)
{
    g_assertf(sgen_need_bridge_processing(), "%s", "sgen_need_bridge_processing ()");
    dyn_array_add(&st.registered_bridges, obj);
}

void processing_stw_step(void)
{
    if (!dyn_array_size(&st.registered_bridges))
        return;
    int64_t start = sgen_timestamp();
    // All bridges are marked before any walk starts, since a walk may close a component holding a
    // bridge whose own turn has not come. An object registered twice keeps its one record.
    for (int32_t i = 0; i < dyn_array_size(&st.registered_bridges); ++i) {
        GCObject *obj = dyn_array_get(&st.registered_bridges, i);
        TarjanObjectData *data = record_of(obj);
        (data ? data : attach_record(obj))->is_bridge = 1;
    }
    int64_t setup_end = sgen_timestamp();
    st.setup_time = setup_end - start;
    for (int32_t i = 0; i < dyn_array_size(&st.registered_bridges); ++i) {
        TarjanObjectData *data = record_of(dyn_array_get(&st.registered_bridges, i));
        if (data->state == INITIAL) {
            dyn_array_add(&st.scan_stack, data);
            g_assertf(dyn_array_size(&st.scan_stack) == 1, "%s", "dyn_array_ptr_size (&scan_stack) == 1");
            g_assertf(dyn_array_size(&st.loop_stack) == 0, "%s", "dyn_array_ptr_size (&loop_stack) == 0");
            dfs();
        } else {
            // Each dfs call closes all that it opened, so a bridge met earlier from another one is
            // completely finished.
            g_assertf(data->state == FINISHED_OFF_STACK, "%s", "sd->state == FINISHED_OFF_STACK");
        }
    }
    st.tarjan_time = sgen_timestamp() - setup_end;
    // Detaching waits until the last walk is over, because later walks recognise finished objects
    // by their records. The records themselves stay in their buckets until the callback is done.
    for_each_record<TarjanObjectData>(&st.objects, detach_record);
}

// The visible colors that a color reaches through invisible ones, each once, into the merge
// array. An explicit stack: chains of invisible colors can be as long as the heap.
bool is_looked_through(const TarjanColorData *color) { return color->api_index < 0; }

template <typename Step> void walk_other_colors(TarjanColorData *start, Step &&step)
{
    BridgeDynArray<ColorFrame> &stack = st.color_stack;
    dyn_array_empty(&stack);
    dyn_array_add(&stack, ColorFrame{start, 0});
    while (dyn_array_size(&stack) > 0) {
        // Points into the stack's storage, so it is fetched anew each turn and next is advanced
        // before anything is pushed.
        ColorFrame *frame = &stack.data[stack.size - 1];
        if (frame->next >= dyn_array_size(&frame->color->other_colors)) {
            dyn_array_pop(&stack);
            continue;
        }
        TarjanColorData *color = dyn_array_get(&frame->color->other_colors, frame->next++);
        if (step(color))
            dyn_array_add(&stack, ColorFrame{color, 0});
    }
}

// For a start color that refers to V1 and to an invisible color leading to V1 and V2, the array
// ends up as V1, V2. Visible colors are collected but not entered.
void gather_xrefs(TarjanColorData *start)
{
    walk_other_colors(start, [](TarjanColorData *color) {
        if (color->visited)
            return false;
        color->visited = 1;
        if (!is_looked_through(color)) {
            dyn_array_add(&st.color_merge_array, color);
            return false;
        }
        return true;
    });
}

// Follows the same edges as gather_xrefs and clears what it set. A color already cleared is not
// entered again, which keeps shared paths from being walked twice.
void reset_xrefs(TarjanColorData *start)
{
    walk_other_colors(start, [](TarjanColorData *color) {
        if (!color->visited)
            return false;
        color->visited = 0;
        return is_looked_through(color);
    });
}

int64_t elapsed_since(int64_t *mark)
{
    int64_t now = sgen_timestamp(), elapsed = now - *mark;
    *mark = now;
    return elapsed;
}

void build_sccs(void)
{
    st.num_sccs = 0;
    for_each_record<TarjanColorData>(&st.colors, [](TarjanColorData *c) { st.num_sccs += color_visible_to_client(c); });
    VornBridgeScc **api_sccs = (VornBridgeScc **)sgen_alloc_internal_dynamic(
        sizeof(VornBridgeScc *) * (size_t)st.num_sccs, INTERNAL_MEM_BRIDGE_DATA, true);
    int32_t next = 0;
    for_each_record<TarjanColorData>(&st.colors, [&](TarjanColorData *color) {
        if (!color_visible_to_client(color))
            return;
        g_assertf(next < API_INDEX_MAX, "%s", "api_index < API_INDEX_MAX");
        int32_t count = dyn_array_size(&color->bridges);
        VornBridgeScc *scc = sgen_bridge_alloc_scc(count);
        if (count)
            memcpy(scc->objs, color->bridges.data, sizeof(GCObject *) * (size_t)count);
        api_sccs[next] = scc;
        // From here on a non-negative api_index is the record of visibility. Asking
        // color_visible_to_client again would be unreliable once gather_all_xrefs has changed the
        // outgoing lists.
        color->api_index = next++;
    });
    st.ops->num_sccs = st.num_sccs;
    st.ops->api_sccs = api_sccs;
}

void gather_all_xrefs(void)
{
    st.xref_count = 0;
    for_each_record<TarjanColorData>(&st.colors, [](TarjanColorData *color) {
        if (is_looked_through(color))
            return;
        dyn_array_empty(&st.color_merge_array);
        gather_xrefs(color);
        // Must come before the copy: with the new list in place the walk would miss the invisible
        // colors, their bits would stay set, and later gathers would skip them and lose
        // references.
        reset_xrefs(color);
        // Replacing the list does not disturb the gathers still to come, because they stop at
        // visible colors and never read their lists.
        dyn_array_copy(&color->other_colors, &st.color_merge_array);
        st.xref_count += dyn_array_size(&st.color_merge_array);
    });
    dyn_array_empty(&st.color_merge_array);
}

void build_xrefs(void)
{
    VornBridgeXref *xrefs = st.xref_count ? (VornBridgeXref *)sgen_alloc_internal_dynamic(
                                                sizeof(VornBridgeXref) * (size_t)st.xref_count, INTERNAL_MEM_BRIDGE_DATA, true)
                                          : nullptr;
    int32_t xref_index = 0;
    for_each_record<TarjanColorData>(&st.colors, [&](TarjanColorData *src) {
        if (is_looked_through(src))
            return;
        for (int32_t i = 0; i < dyn_array_size(&src->other_colors); ++i) {
            TarjanColorData *dest = dyn_array_get(&src->other_colors, i);
            g_assertf(!is_looked_through(dest), "%s", "color_visible_to_client (dest)");
            // Keeps a wrong count from writing past the array, so that the check below can report
            // both numbers.
            if (xref_index < st.xref_count)
                xrefs[xref_index] = VornBridgeXref{src->api_index, dest->api_index};
            ++xref_index;
        }
    });
    if (xref_index != st.xref_count)
        g_error("%s:%d:%s: assertion '%s' failed: xref_count is %d but we added %d xrefs", __FILE__, __LINE__,
                "processing_build_callback_data", "xref_count == xref_index", st.xref_count, xref_index);
    st.ops->num_xrefs = st.xref_count;
    st.ops->api_xrefs = xrefs;
}

void processing_build_callback_data(int)
{
    SgenBridgeOps *ops = st.ops;
    // The results of the previous collection must have been taken out of ops by now, or they would
    // be overwritten.
    g_assertf(ops->num_sccs == 0 && ops->num_xrefs == 0, "%s",
              "bridge_processor->num_sccs == 0 && bridge_processor->num_xrefs == 0");
    g_assertf(!ops->api_sccs && !ops->api_xrefs, "%s", "!bridge_processor->api_sccs && !bridge_processor->api_xrefs");
    if (!dyn_array_size(&st.registered_bridges))
        return;
    int64_t mark = sgen_timestamp();
    build_sccs();
    st.scc_setup_time = elapsed_since(&mark);
    gather_all_xrefs();
    st.gather_xref_time = elapsed_since(&mark);
    build_xrefs();
    st.xref_setup_time = elapsed_since(&mark);
}

float ms(int64_t ticks) { return (float)(ticks / 10000.0f); }

void processing_after_callback(int)
{
    // Copied first, because the trace at the end needs these numbers after the cleanup has reset
    // them.
    int bridges = dyn_array_size(&st.registered_bridges), objects = st.object_data_count;
    int colors = st.color_data_count, colors_with_bridges = st.num_colors_with_bridges;
    int64_t start = sgen_timestamp();
    dyn_array_empty(&st.scan_stack);
    dyn_array_empty(&st.loop_stack);
    dyn_array_empty(&st.registered_bridges);
    dyn_array_uninit(&st.color_stack);
    // Has to precede retire_chain, which puts this walk's buckets on the same spare list.
    free_buckets(st.spare_buckets); // what this walk did not reuse
    st.spare_buckets = nullptr;
    retire_chain(&st.objects);
    // The lists must be released while the chain can still be walked; the next walk zeroes
    // recycled records and would lose the pointers. Object records need no such pass, as
    // create_scc released their lists.
    for_each_record<TarjanColorData>(&st.colors, [](TarjanColorData *color) {
        dyn_array_uninit(&color->other_colors);
        dyn_array_uninit(&color->bridges);
    });
    retire_chain(&st.colors);
    // The entries point at colors whose buckets are about to be reused.
    memset(st.merge_cache, 0, sizeof st.merge_cache);
    st.object_data_count = 0;
    st.color_data_count = 0;
    if (!st.scc_precise_merge)
        ++st.hash_perturb;
    st.object_index = st.first_object_index;
    st.num_colors_with_bridges = 0;
    int64_t cleanup = sgen_timestamp() - start;
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC,
               "GC_TAR_BRIDGE bridges %d objects %d opaque %d colors %d colors-bridged %d colors-visible %d xref %d "
               "cache-hit %d cache-%s %d cache-miss %d setup %.2fms tarjan %.2fms scc-setup %.2fms gather-xref %.2fms "
               "xref-setup %.2fms cleanup %.2fms",
               bridges, objects, st.ignored_objects, colors, colors_with_bridges, st.num_sccs, st.xref_count,
               st.cache_hits, st.scc_precise_merge ? "abstain" : "semihit", st.cache_semihits, st.cache_misses,
               ms(st.setup_time), ms(st.tarjan_time), ms(st.scc_setup_time), ms(st.gather_xref_time),
               ms(st.xref_setup_time), ms(cleanup));
    st.cache_misses = st.cache_semihits = st.cache_hits = st.ignored_objects = 0;
    st.num_sccs = st.xref_count = 0;
}

void describe_pointer(GCObject *obj)
{
    for (int32_t i = 0; i < dyn_array_size(&st.registered_bridges); ++i) {
        if (dyn_array_get(&st.registered_bridges, i) == obj) {
            printf("Pointer is a registered bridge object.\n");
            return;
        }
    }
}

// Only switches options on; a later config with a flag unset does not switch it off again.
void set_config(const SgenBridgeConfig *config)
{
    if (config->scc_precise_merge) {
        st.hash_perturb = 0;
        st.scc_precise_merge = true;
    }
    if (config->disable_non_bridge_scc)
        st.disable_non_bridge_scc = true;
}

}  // namespace

void sgen_tarjan_bridge_init(SgenBridgeOps *collector)
{
    collector->reset_data = reset_data;
    collector->processing_stw_step = processing_stw_step;
    collector->processing_build_callback_data = processing_build_callback_data;
    collector->processing_after_callback = processing_after_callback;
    collector->class_kind = sgen_bridge_default_class_kind;
    collector->register_finalized_object = register_finalized_object;
    collector->describe_pointer = describe_pointer;
    collector->set_config = set_config;
    // Needed before the first walk, because alloc_record asks for a bucket by type alone, without
    // a size.
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_TARJAN_OBJ_BUCKET, BUCKET_BYTES);
    st.ops = collector;
}

void sgen_tarjan_bridge_set_first_object_index(int32_t index)
{
    st.first_object_index = index;
    // Set as well so that the very next walk uses it; first_object_index alone would take effect
    // only after the next cleanup.
    st.object_index = index;
}
