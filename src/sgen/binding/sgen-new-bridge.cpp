// The depth-first component finder ("new"): inside the pause a first pass walks the dead objects
// reachable from the registered bridge objects, records for each entered object the objects that
// reference it and a finishing time, and bypasses plain objects with a single outgoing link; after
// the restart a second pass over the sources in decreasing finishing time forms the components one
// by one, each seeing the bridged components that reach it. Optional extras: an estimate of the
// memory each bridge object keeps alive, and a graph dump in GEXF after each walk.
// Invariant: per-object state lives in a hash table keyed by address, never in object headers;
// everything but the statistics, the configuration and the dump counter is freed per collection.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "eglib/glib.h"
#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "metadata/types/type-equality.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-bridge-dynarray.h"
#include "sgen/binding/sgen-bridge.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-heap-check.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-qsort.h"
#include "sgen/core/sgen-scan-object.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/objects/object-layout.h"

namespace {

// Lives in the data part of a hash-table node whose key is the object, so entry_object can step
// back to it. All zero is the valid starting state: unvisited, unfinished, not bypassed, no
// sources.
struct BridgeHashEntry {
    // Set for the registered objects before the first walk starts; expand refuses to bypass an
    // entry that has it.
    int32_t is_bridge;
    // First pass: bit 0 visited, the rest the finishing time. Second pass: the component index.
    union {
        // Finishing time 3 on a visited entry is stored as (3 << 1) | 1 = 7; time 0 means not
        // finished yet.
        uint32_t dfs1;
        // Shares storage with dfs1, so it may be written only once the sort no longer needs the
        // finishing times. It is -1 until dfs2 assigns a component.
        int32_t scc_index;
    } v;
    // Set when the object was bypassed: the entry that stands in for it. Such entries leave the
    // table before the second pass.
    BridgeHashEntry *forwarded_to;
    // Incoming links, one element per scanned slot, so an object that refers to this one from two
    // fields appears twice. The second pass walks the graph backwards through them.
    BridgePtrArray<BridgeHashEntry> srcs;
};

// The plain entry must stay the first member, because entry_weight casts a BridgeHashEntry pointer
// to this type.
struct BridgeHashEntryWithAccounting {
    BridgeHashEntry entry;
    double weight;
};

// One component of the second pass. Its index is its position in sccs, and later components refer
// to it by that index rather than by pointer, since the array may move as it grows.
struct BridgeSccData {
    int32_t index;
    // Position among the components handed to the client; stays -1 for a component without bridge
    // objects.
    int32_t api_index;
    int32_t num_bridge_entries;
    // Set to 1 while this component is listed in the current component's own xrefs, which makes
    // the duplicate test constant time. It must be back to 0 when dfs2 ends.
    int32_t flag;
    // Indices of the bridged components that reach this one. The buffer may be borrowed from
    // another component, so it must be made own before anything is added.
    BridgeDynArray<int32_t> xrefs;
};

SgenHashTable hash_table = sgen_hash_table_init(INTERNAL_MEM_OLD_BRIDGE_HASH_TABLE, INTERNAL_MEM_OLD_BRIDGE_HASH_TABLE_ENTRY,
                                                sizeof(BridgeHashEntry), vorn_aligned_addr_hash, nullptr);

SgenBridgeOps *ops;
BridgePtrArray<GCObject> registered_bridges;
// In the first pass it holds pairs: a source (or null for a root) below its target, or an entry
// below a null that marks it as ready to finish. The second pass pushes single entries.
BridgePtrArray<BridgeHashEntry> dfs_stack;
BridgeDynArray<BridgeSccData> sccs;
uint32_t current_time;
int32_t current_scc;
char *dump_prefix;
int dump_count;
bool bridge_accounting_enabled;
// These add up over a collection until processing_after_callback logs and clears them, except
// max_sccs_links, which keeps a maximum.
int ignored_objects, dfs1_passes, dfs2_passes, fist_pass_links, second_pass_links, sccs_links, max_sccs_links;
int hash_table_size, num_registered_bridges, last_num_sccs;
int64_t step_2, step_3, step_4, step_5, step_6;

// ---- entries ----

GCObject *entry_object(const BridgeHashEntry *entry)
{
    // Valid only for an entry that sits inside a table node; the address of a copy on the stack
    // would give a meaningless key.
    const SgenHashTableEntry *e =
        (const SgenHashTableEntry *)((const char *)entry - offsetof(SgenHashTableEntry, data));
    return (GCObject *)e->key;
}

// Call only when accounting is enabled: otherwise the table's entries have no room for the weight.
double *entry_weight(BridgeHashEntry *entry) { return &((BridgeHashEntryWithAccounting *)entry)->weight; }

BridgeHashEntry *lookup_entry(GCObject *obj) { return (BridgeHashEntry *)sgen_hash_table_lookup(&hash_table, obj); }

// Finds the entry or inserts a zeroed one. The stack, srcs and forwarded_to keep the returned
// pointer, so entries must not move when later insertions grow the table.
BridgeHashEntry *get_entry(GCObject *obj)
{
    BridgeHashEntry *entry = lookup_entry(obj);
    if (entry)
        return entry;
    // Sized for the larger entry type, so it holds enough zero bytes whichever entry size the
    // table was set up with.
    char zero[sizeof(BridgeHashEntryWithAccounting)] = {};
    sgen_hash_table_replace(&hash_table, obj, zero, nullptr);
    return lookup_entry(obj);
}

// Returns the end of the bypass chain and shortens the path to it. With a to b to c to d, it
// returns d and makes a and b point at d directly. The chain cannot loop, because expand forwards
// only to a different entry that is itself not forwarded.
BridgeHashEntry *follow_forward(BridgeHashEntry *entry)
{
    BridgeHashEntry *last = entry;
    while (last->forwarded_to)
        last = last->forwarded_to;
    while (entry->forwarded_to && entry->forwarded_to != last) {
        BridgeHashEntry *next = entry->forwarded_to;
        entry->forwarded_to = last;
        entry = next;
    }
    return last;
}

// The next node is read after the visitor returns, so a visitor must not remove the entry it is
// given.
template <typename Visit> void for_each_entry(Visit &&visit)
{
    for (uint32_t i = 0; i < hash_table.size; ++i)
        for (SgenHashTableEntry *e = hash_table.table[i]; e; e = e->next)
            visit((BridgeHashEntry *)sgen_hash_table_entry_data(e));
}

// This and finishing_time make sense only until sorted_entries overwrites the shared word with -1.
bool is_visited(const BridgeHashEntry *entry) { return entry->v.dfs1 & 1; }
uint32_t finishing_time(const BridgeHashEntry *entry) { return entry->v.dfs1 >> 1; }

// A moved object's header holds the forwarding address, so the vtable has to be read from the new
// copy.
GCVTable *object_vtable(GCObject *obj)
{
    GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj);
    return SGEN_LOAD_VTABLE(forwarded ? forwarded : obj);
}

// The entry of a referenced object when the first pass enters it, else null.
BridgeHashEntry *entered_entry(GCObject *obj)
{
    GCObject *forwarded = SGEN_OBJECT_IS_FORWARDED(obj);
    if (forwarded)
        obj = forwarded;
    // An opaque object is neither entered nor counted as a link, so nothing behind it is reached
    // through it.
    if (sgen_bridge_vtable_gc_bits(SGEN_LOAD_VTABLE(obj)) & SGEN_GC_BIT_BRIDGE_OPAQUE_OBJECT) {
        ++ignored_objects;
        return nullptr;
    }
    // A surviving object is not part of the dead graph, so no entry is created for it. One that
    // already has an entry, such as a registered bridge object, is still linked.
    if (forwarded || sgen_object_is_live(obj))
        return lookup_entry(obj);
    return get_entry(obj);
}

// ---- first pass ----

// Pushes the references of E's object; the number of links pushed.
int push_references(BridgeHashEntry *entry)
{
    int links = 0;
    GCObject *obj = entry_object(entry);
    sgen_scan_object_slots(obj, sgen_obj_get_descriptor_safe(obj), [&](GCObject **slot, GCObject *) {
        if (!*slot)
            return;
        BridgeHashEntry *dst = entered_entry(*slot);
        if (!dst)
            return;
        ++links;
        dyn_array_ptr_add(&dfs_stack, entry);
        dyn_array_ptr_add(&dfs_stack, follow_forward(dst));
    });
    return links;
}

// Visits a target and records its source on the entry that finally stands for it. The loop skips
// along plain objects with one link: for bridge A to plain p to bridge B, p forwards to B and A
// lands in B's srcs. An entry can be bypassed only during its first visit, before any source is
// added to it, which is what remove_bypassed_entries asserts.
void expand(BridgeHashEntry *obj_entry)
{
    BridgeHashEntry *src = dyn_array_ptr_pop(&dfs_stack);
    if (src)
        g_assertf(!src->forwarded_to, "%s", "!src->v.dfs1.forwarded_to");
    obj_entry = follow_forward(obj_entry);
    for (;;) {
        g_assertf(!obj_entry->forwarded_to, "%s", "!obj_entry->v.dfs1.forwarded_to");
        // Already walked, so only the new source remains to be recorded below.
        if (is_visited(obj_entry))
            break;
        obj_entry->v.dfs1 |= 1;
        // The finish marker goes under the references pushed next, so it is popped only after
        // everything reached through them has been handled.
        dyn_array_ptr_add(&dfs_stack, obj_entry);
        dyn_array_ptr_add(&dfs_stack, (BridgeHashEntry *)nullptr);
        int links = push_references(obj_entry);
        // Bridge objects must survive for the client, an object without links has nothing to
        // forward to, and one with several links joins paths that must stay separate.
        if (obj_entry->is_bridge || links != 1)
            break;
        // Takes back the pair push_references has just pushed, since the walk goes on to the
        // target right here. The finish marker stays behind, so a bypassed entry still gets a
        // time.
        BridgeHashEntry *dst_entry = dyn_array_ptr_pop(&dfs_stack);
        BridgeHashEntry *obj_entry_again = dyn_array_ptr_pop(&dfs_stack);
        g_assertf(obj_entry_again == obj_entry, "%s", "obj_entry_again == obj_entry");
        g_assertf(!dst_entry->forwarded_to, "%s", "!dst_entry->v.dfs1.forwarded_to");
        // Forwarding an entry to itself would make follow_forward loop forever. This also ends a
        // ring of plain objects: for p to q to p, p forwards to q, q's link resolves to q itself,
        // and q is kept.
        if (dst_entry == obj_entry)
            break;
        obj_entry->forwarded_to = dst_entry;
        obj_entry = dst_entry;
    }
    // Null for a start object, which has no source on this walk.
    if (src) {
        g_assertf(!obj_entry->forwarded_to, "%s", "!obj_entry->v.dfs1.forwarded_to");
        dyn_array_ptr_add(&obj_entry->srcs, src);
    }
}

void finish(BridgeHashEntry *entry)
{
    // Times start at 1, leaving 0 free to mean unfinished, and must fit in 31 bits because the
    // visited flag takes the lowest one.
    uint32_t t = ++current_time;
    g_assertf(finishing_time(entry) == 0, "%s", "entry->v.dfs1.finishing_time == 0");
    g_assertf(t > 0 && t <= (uint32_t)INT32_MAX, "%s", "t > 0 && t <= G_MAXINT32");
    entry->v.dfs1 = (t << 1) | (entry->v.dfs1 & 1);
}

// Walks from one bridge object with an explicit stack, so long reference chains do not deepen the
// call stack. A start object already reached by an earlier walk is left unchanged.
void dfs1(BridgeHashEntry *start)
{
    g_assertf(dyn_array_ptr_size(&dfs_stack) == 0, "%s", "dyn_array_ptr_size (&dfs_stack) == 0");
    dyn_array_ptr_add(&dfs_stack, (BridgeHashEntry *)nullptr);
    dyn_array_ptr_add(&dfs_stack, start);
    while (dyn_array_ptr_size(&dfs_stack) > 0) {
        ++dfs1_passes;
        BridgeHashEntry *item = dyn_array_ptr_pop(&dfs_stack);
        if (item)
            expand(item);
        else
            finish(dyn_array_ptr_pop(&dfs_stack));
    }
}

// ---- graph dump ----

void dump_graph(void)
{
    // The counter advances even if opening fails, so every attempt has its own number: prefix "x"
    // gives x.0.gexf, then x.1.gexf.
    char *name = vorneg_g_strdup_printf("%s.%d.gexf", dump_prefix, dump_count++);
    int fd = sgen_open_debug_output_file(name, 0600);
    FILE *file = fd >= 0 && ftruncate(fd, 0) == 0 ? fdopen(fd, "w") : nullptr;
    if (!file) {
        // Saved before close, which may overwrite errno.
        int saved = errno;
        if (fd >= 0)
            close(fd);
        fprintf(stderr, "Warning: Could not open bridge dump file `%s` for writing: %s\n", name,
                strerror(saved ? saved : EINVAL));
        vorneg_g_free(name);
        return;
    }
    fprintf(file, "<gexf xmlns=\"http://www.gexf.net/1.2draft\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                  "xsi:schemaLocation=\"http://www.gexf.net/1.2draft http://www.gexf.net/1.2draft/gexf.xsd\" "
                  "version=\"1.2\">\n");
    fprintf(file, "<graph defaultedgetype=\"directed\">\n<attributes class=\"node\">\n"
                  "<attribute id=\"0\" title=\"class\" type=\"string\"/>\n"
                  "<attribute id=\"1\" title=\"bridge\" type=\"boolean\"/>\n</attributes>\n<nodes>\n");
    for_each_entry([file](BridgeHashEntry *entry) {
        GCObject *obj = entry_object(entry);
        GCVTable *vtable = object_vtable(obj);
        fprintf(file,
                "<node id=\"%p\"><attvalues><attvalue for=\"0\" value=\"%s.%s\"/><attvalue for=\"1\" "
                "value=\"%s\"/></attvalues></node>\n",
                (void *)obj, sgen_client_vtable_get_namespace(vtable), sgen_client_vtable_get_name(vtable),
                entry->is_bridge ? "true" : "false");
    });
    fprintf(file, "</nodes>\n<edges>\n");
    int edge = 0;
    for_each_entry([file, &edge](BridgeHashEntry *entry) {
        // Edges run from the referencing object to the referenced one, and a doubled link yields
        // two edges with different ids.
        for (int32_t i = 0; i < dyn_array_ptr_size(&entry->srcs); ++i)
            fprintf(file, "<edge id=\"%d\" source=\"%p\" target=\"%p\"/>\n", edge++,
                    (void *)entry_object(dyn_array_ptr_get(&entry->srcs, i)), (void *)entry_object(entry));
    });
    fprintf(file, "</edges>\n</graph></gexf>\n");
    fclose(file);
    vorneg_g_free(name);
}

// ---- processor slots ----

void reset_data(void) { dyn_array_ptr_empty(&registered_bridges); }

void register_finalized_object(GCObject *obj)
{
    g_assertf(sgen_need_bridge_processing(), "%s", "sgen_need_bridge_processing ()");
    dyn_array_ptr_add(&registered_bridges, obj);
}

void remove_bypassed_entries(void)
{
    // Keys are gathered first because removing an entry during for_each_entry would break its
    // walk.
    BridgeDynArray<GCObject *> bypassed = {};
    for_each_entry([&bypassed](BridgeHashEntry *entry) {
        if (!entry->forwarded_to)
            return;
        g_assertf(dyn_array_ptr_size(&entry->srcs) == 0, "%s", "dyn_array_ptr_size (&entry->srcs) == 0");
        dyn_array_add(&bypassed, entry_object(entry));
    });
    for (int32_t i = 0; i < dyn_array_size(&bypassed); ++i)
        sgen_hash_table_remove(&hash_table, dyn_array_get(&bypassed, i), nullptr);
    dyn_array_uninit(&bypassed);
}

void processing_stw_step(void)
{
    if (!dyn_array_ptr_size(&registered_bridges))
        return;
    int64_t start = sgen_timestamp();
    dyn_array_ptr_empty(&dfs_stack);
    current_time = 0;
    // Every registered object must be marked before the first walk. Otherwise a bridge object with
    // one link, reached from an earlier start object, would be bypassed as a plain one.
    for (int32_t i = 0; i < dyn_array_ptr_size(&registered_bridges); ++i)
        get_entry(dyn_array_ptr_get(&registered_bridges, i))->is_bridge = 1;
    for (int32_t i = 0; i < dyn_array_ptr_size(&registered_bridges); ++i)
        dfs1(get_entry(dyn_array_ptr_get(&registered_bridges, i)));
    // Comes before the dump and the second pass, so neither sees a bypassed object; left in the
    // table, each would form a component of its own.
    remove_bypassed_entries();
    step_2 = sgen_timestamp() - start;
    if (dump_prefix)
        dump_graph();
}

// Orders the largest finishing time first, as the second pass requires.
int compare_by_finishing_time(const void *a, const void *b)
{
    uint32_t x = finishing_time(*(BridgeHashEntry *const *)a), y = finishing_time(*(BridgeHashEntry *const *)b);
    return x > y ? -1 : x < y ? 1 : 0;
}

BridgeHashEntry **sorted_entries(int32_t *count)
{
    // Room for at least one pointer, even with an empty table. free_pass_data must release it with
    // the same size formula.
    BridgeHashEntry **all = (BridgeHashEntry **)sgen_alloc_internal_dynamic(
        sizeof(BridgeHashEntry *) * (hash_table.num_entries ? hash_table.num_entries : 1), INTERNAL_MEM_BRIDGE_DATA, true);
    uint32_t j = 0;
    for_each_entry([&](BridgeHashEntry *entry) {
        g_assertf(finishing_time(entry) > 0, "%s", "entry->v.dfs1.finishing_time > 0");
        fist_pass_links += dyn_array_ptr_size(&entry->srcs);
        all[j++] = entry;
    });
    g_assertf(j == hash_table.num_entries, "%s", "j == hash_table.num_entries");
    hash_table_size = (int)j;
    if (j >= 2)
        sgen_qsort(all, j, sizeof(BridgeHashEntry *), compare_by_finishing_time);
    // Only now may the finishing times go, because scc_index overwrites the sort key.
    for (uint32_t i = 0; i < j; ++i)
        all[i]->v.scc_index = -1;
    *count = (int32_t)j;
    return all;
}

// The pointer holds until the next component is added to sccs; dfs2 adds none, so it can keep one
// throughout.
BridgeSccData *scc_at(int32_t index) { return &sccs.data[index]; }

// Takes the bridged components that reach component `other` into the current one's list.
void add_references_of(BridgeSccData *other)
{
    BridgeSccData *cur = scc_at(current_scc);
    g_assertf(other != cur, "%s", "src != dst");
    g_assertf(other->index != cur->index, "%s", "src->index != dst->index");
    // A borrowed list is copied before its first change. Borrowing set no flags, so the components
    // already listed, say 1 and 4, are flagged now; otherwise they could be added again.
    if (dyn_array_is_borrowed(&cur->xrefs)) {
        dyn_array_make_own(&cur->xrefs);
        for (int32_t i = 0; i < dyn_array_size(&cur->xrefs); ++i) {
            BridgeSccData *s = scc_at(dyn_array_get(&cur->xrefs, i));
            g_assertf(!s->flag, "%s", "!bridge_scc->flag");
            s->flag = 1;
        }
    }
    // A bridged component stands for itself. Those that reach it are not copied, since they are
    // already listed on it.
    if (other->num_bridge_entries) {
        if (!other->flag) {
            other->flag = 1;
            dyn_array_add(&cur->xrefs, other->index);
        }
        return;
    }
    // With nothing listed yet, the other list is shared instead of copied. That component was
    // completed by an earlier dfs2 call, so its list no longer changes, and it is released only in
    // free_pass_data.
    if (dyn_array_size(&cur->xrefs) == 0) {
        dyn_array_uninit(&cur->xrefs);
        if (dyn_array_size(&other->xrefs) > 0)
            cur->xrefs = BridgeDynArray<int32_t>{other->xrefs.size, -1, other->xrefs.data};
        return;
    }
    for (int32_t i = 0; i < dyn_array_size(&other->xrefs); ++i) {
        BridgeSccData *s = scc_at(dyn_array_get(&other->xrefs, i));
        if (s->flag)
            continue;
        g_assertf(s->num_bridge_entries, "%s", "bridge_scc->num_bridge_entries");
        s->flag = 1;
        dyn_array_add(&cur->xrefs, s->index);
    }
}

// Collects into the current component every unassigned entry that reaches start, going backwards
// through srcs. A source already in another component means that component reaches this one, which
// add_references_of records.
void dfs2(BridgeHashEntry *start)
{
    g_assertf(dyn_array_ptr_size(&dfs_stack) == 0, "%s", "dyn_array_ptr_size (&dfs_stack) == 0");
    dyn_array_ptr_add(&dfs_stack, start);
    while (dyn_array_ptr_size(&dfs_stack) > 0) {
        BridgeHashEntry *entry = dyn_array_ptr_pop(&dfs_stack);
        ++dfs2_passes;
        if (entry->v.scc_index == -1) {
            entry->v.scc_index = current_scc;
            if (entry->is_bridge)
                ++scc_at(current_scc)->num_bridge_entries;
            for (int32_t i = 0; i < dyn_array_ptr_size(&entry->srcs); ++i)
                dyn_array_ptr_add(&dfs_stack, dyn_array_ptr_get(&entry->srcs, i));
        } else if (entry->v.scc_index != current_scc) {
            add_references_of(scc_at(entry->v.scc_index));
        }
    }
    BridgeSccData *cur = scc_at(current_scc);
    // A list still borrowed at the end never had its components flagged, so there is nothing to
    // clear.
    if (dyn_array_is_borrowed(&cur->xrefs))
        return;
    for (int32_t i = 0; i < dyn_array_size(&cur->xrefs); ++i) {
        BridgeSccData *s = scc_at(dyn_array_get(&cur->xrefs, i));
        g_assertf(s->flag, "%s", "bridge_scc->flag");
        s->flag = 0;
    }
}

// Taking entries by decreasing finishing time keeps components apart. For A to B, B finishes at 1
// and A at 2, so A forms component 0 first; B then forms component 1, finds A already assigned,
// and lists 0 in its xrefs.
void second_pass(BridgeHashEntry **all, int32_t count)
{
    dyn_array_empty(&sccs);
    for (int32_t i = 0; i < count; ++i) {
        if (all[i]->v.scc_index != -1)
            continue;
        int32_t index = dyn_array_size(&sccs);
        // Added before dfs2 runs, so the array does not move while the walk holds pointers into
        // it.
        dyn_array_add(&sccs, BridgeSccData{index, -1, 0, 0, {}});
        current_scc = index;
        dfs2(all[i]);
    }
}

// Goes by increasing finishing time, so outside cycles an object has its full weight before it is
// shared out. The weight is split evenly over the incoming links: 64 with two sources adds 32 to
// each.
void account_weights(BridgeHashEntry **all, int32_t count)
{
    for (int32_t i = count - 1; i >= 0; --i) {
        BridgeHashEntry *entry = all[i];
        *entry_weight(entry) += (double)sgen_client_par_object_get_size(object_vtable(entry_object(entry)),
                                                                        entry_object(entry));
        int32_t n = dyn_array_ptr_size(&entry->srcs);
        for (int32_t j = 0; j < n; ++j)
            *entry_weight(dyn_array_ptr_get(&entry->srcs, j)) += *entry_weight(entry) / n;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!all[i]->is_bridge)
            continue;
        GCObject *obj = entry_object(all[i]);
        GCVTable *vtable = object_vtable(obj);
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC, "OBJECT %s::%s (%p) weight %f",
                   sgen_client_vtable_get_namespace(vtable), sgen_client_vtable_get_name(vtable), (void *)obj,
                   *entry_weight(all[i]));
    }
}

// Turns the components into the client's arrays, leaving out those without bridge objects. If 0
// reaches 1, 1 reaches 2 and only 1 is plain, they get api indices 0, -1 and 1. Component 2 has
// taken over 1's list {0}, so the client sees the link {0, 1}.
void build_client_records(void)
{
    int32_t num_sccs = 0, num_xrefs = 0;
    for (int32_t i = 0; i < dyn_array_size(&sccs); ++i) {
        BridgeSccData *scc = scc_at(i);
        g_assertf(scc->index == i, "%s", "scc->index == i");
        sccs_links += dyn_array_size(&scc->xrefs);
        if (dyn_array_size(&scc->xrefs) > max_sccs_links)
            max_sccs_links = dyn_array_size(&scc->xrefs);
        num_sccs += scc->num_bridge_entries > 0;
    }
    VornBridgeScc **api_sccs = num_sccs ? (VornBridgeScc **)sgen_alloc_internal_dynamic(
                                              sizeof(VornBridgeScc *) * (size_t)num_sccs, INTERNAL_MEM_BRIDGE_DATA, true)
                                        : nullptr;
    int32_t k = 0;
    for (int32_t i = 0; i < dyn_array_size(&sccs); ++i) {
        BridgeSccData *scc = scc_at(i);
        if (!scc->num_bridge_entries)
            continue;
        api_sccs[k] = sgen_bridge_alloc_scc(scc->num_bridge_entries);
        // Serves as the fill position when the objects are stored below; the record was allocated
        // for exactly num_bridge_entries of them.
        api_sccs[k]->num_objs = 0;
        scc->api_index = k++;
        num_xrefs += dyn_array_size(&scc->xrefs);
    }
    for_each_entry([api_sccs](BridgeHashEntry *entry) {
        if (!entry->is_bridge)
            return;
        VornBridgeScc *scc = api_sccs[scc_at(entry->v.scc_index)->api_index];
        scc->objs[scc->num_objs++] = entry_object(entry);
    });
    VornBridgeXref *api_xrefs = num_xrefs ? (VornBridgeXref *)sgen_alloc_internal_dynamic(
                                                sizeof(VornBridgeXref) * (size_t)num_xrefs, INTERNAL_MEM_BRIDGE_DATA, true)
                                          : nullptr;
    int32_t x = 0;
    for (int32_t i = 0; i < dyn_array_size(&sccs); ++i) {
        BridgeSccData *scc = scc_at(i);
        if (!scc->num_bridge_entries)
            continue;
        // The reaching component comes first, this one second. Only bridged components enter an
        // xrefs list, so the translated index is never -1, and the loop above has already numbered
        // them.
        for (int32_t j = 0; j < dyn_array_size(&scc->xrefs); ++j)
            api_xrefs[x++] = VornBridgeXref{scc_at(dyn_array_get(&scc->xrefs, j))->api_index, scc->api_index};
    }
    ops->num_sccs = num_sccs;
    ops->api_sccs = api_sccs;
    ops->num_xrefs = num_xrefs;
    ops->api_xrefs = api_xrefs;
}

void free_pass_data(BridgeHashEntry **all, int32_t count)
{
    // Waits until the client records are built, because lists may share one buffer and must stay
    // readable until then.
    for (int32_t i = 0; i < dyn_array_size(&sccs); ++i)
        dyn_array_uninit(&scc_at(i)->xrefs);
    last_num_sccs = dyn_array_size(&sccs);
    dyn_array_uninit(&sccs);
    sgen_free_internal_dynamic(all, sizeof(BridgeHashEntry *) * (count ? count : 1), INTERNAL_MEM_BRIDGE_DATA);
    // The source lists belong to the entries, so they go before the table that holds the entries
    // is cleaned.
    for_each_entry([](BridgeHashEntry *entry) { dyn_array_ptr_uninit(&entry->srcs); });
    sgen_hash_table_clean(&hash_table);
    // Kept for the log line, which is written after the array has been emptied.
    num_registered_bridges = dyn_array_ptr_size(&registered_bridges);
    dyn_array_ptr_empty(&registered_bridges);
}

void processing_build_callback_data(int)
{
    g_assertf(ops->num_sccs == 0 && ops->num_xrefs == 0, "%s",
              "bridge_processor->num_sccs == 0 && bridge_processor->num_xrefs == 0");
    g_assertf(!ops->api_sccs && !ops->api_xrefs, "%s", "!bridge_processor->api_sccs && !bridge_processor->api_xrefs");
    // Without registered objects the first pass built nothing, so the client gets no records and
    // the logged sizes are cleared of the last collection's values.
    if (!dyn_array_ptr_size(&registered_bridges)) {
        num_registered_bridges = 0;
        hash_table_size = 0;
        last_num_sccs = 0;
        return;
    }
    g_assertf(vorn_bridge_processing_in_progress, "%s", "vorn_bridge_processing_in_progress");
    int64_t mark = sgen_timestamp(), now;
    int32_t count;
    BridgeHashEntry **all = sorted_entries(&count);
    now = sgen_timestamp();
    step_3 = now - mark;
    mark = now;
    second_pass(all, count);
    if (bridge_accounting_enabled)
        account_weights(all, count);
    for (int32_t i = 0; i < count; ++i)
        second_pass_links += dyn_array_ptr_size(&all[i]->srcs);
    now = sgen_timestamp();
    step_4 = now - mark;
    mark = now;
    // Both walks are done with the stack; the next first pass starts from an empty one.
    dyn_array_ptr_uninit(&dfs_stack);
    build_client_records();
    now = sgen_timestamp();
    step_5 = now - mark;
    mark = now;
    free_pass_data(all, count);
    step_6 = sgen_timestamp() - mark;
}

// A tick is 100 ns, so 25000 ticks give 2.5 ms.
float ms(int64_t ticks) { return (float)(ticks / 10000.0f); }

// Runs once the client has set is_alive on the components, and reads them from ops, since the pass
// data is already freed.
void processing_after_callback(int)
{
    if (bridge_accounting_enabled) {
        for (int32_t i = 0; i < ops->num_sccs; ++i) {
            VornBridgeScc *scc = ops->api_sccs[i];
            for (int32_t j = 0; j < scc->num_objs; ++j) {
                GCVTable *vtable = SGEN_LOAD_VTABLE(scc->objs[j]);
                vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC, "OBJECT %s.%s (%p) SCC [%d] %s",
                           sgen_client_vtable_get_namespace(vtable), sgen_client_vtable_get_name(vtable),
                           (void *)scc->objs[j], i, scc->is_alive ? "ALIVE" : "DEAD");
            }
        }
    }
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC,
               "GC_NEW_BRIDGE num-objects %d num_hash_entries %d sccs size %d init %.2fms df1 %.2fms sort %.2fms dfs2 "
               "%.2fms setup-cb %.2fms free-data %.2fms links %d/%d/%d/%d dfs passes %d/%d ignored %d",
               num_registered_bridges, hash_table_size, last_num_sccs, 0.0, ms(step_2), ms(step_3), ms(step_4),
               ms(step_5), ms(step_6), fist_pass_links, second_pass_links, sccs_links, max_sccs_links, dfs1_passes,
               dfs2_passes, ignored_objects);
    // The sizes and step times need no reset here, because they are assigned afresh rather than
    // added up.
    max_sccs_links = sccs_links = second_pass_links = fist_pass_links = ignored_objects = 0;
    dfs2_passes = dfs1_passes = 0;
}

void describe_pointer(GCObject *obj)
{
    for (int32_t i = 0; i < dyn_array_ptr_size(&registered_bridges); ++i) {
        if (dyn_array_ptr_get(&registered_bridges, i) == obj) {
            printf("Pointer is a registered bridge object.\n");
            break;
        }
    }
    // Uses lookup_entry rather than get_entry, so asking about an unknown object does not add it
    // to the graph.
    BridgeHashEntry *entry = lookup_entry(obj);
    if (!entry)
        return;
    printf("Bridge hash table entry %p:\n", (void *)entry);
    printf("  is bridge: %d\n", (int)entry->is_bridge);
    printf("  is visited: %d\n", (int)is_visited(entry));
}

void set_config(const SgenBridgeConfig *config)
{
    if (config->accounting) {
        bridge_accounting_enabled = true;
        // Sets the table up again with the larger entry size, so this must happen while the table
        // holds no entries.
        hash_table = sgen_hash_table_init(INTERNAL_MEM_OLD_BRIDGE_HASH_TABLE, INTERNAL_MEM_OLD_BRIDGE_HASH_TABLE_ENTRY,
                                          sizeof(BridgeHashEntryWithAccounting), vorn_aligned_addr_hash, nullptr);
    }
    if (config->dump_prefix) {
        vorneg_g_free(dump_prefix);
        // Keeps its own copy, so the caller's string need not outlive the call.
        dump_prefix = vorneg_strdup(config->dump_prefix);
    }
}

}  // namespace

// Fills in the processor's slots and keeps the pointer, through which the results are later
// published, so the structure must outlive every collection that uses it. The working state is
// global, so the file serves a single processor.
void sgen_new_bridge_init(SgenBridgeOps *collector)
{
    collector->reset_data = reset_data;
    collector->processing_stw_step = processing_stw_step;
    collector->processing_build_callback_data = processing_build_callback_data;
    collector->processing_after_callback = processing_after_callback;
    collector->class_kind = sgen_bridge_default_class_kind;
    collector->register_finalized_object = register_finalized_object;
    collector->describe_pointer = describe_pointer;
    collector->set_config = set_config;
    ops = collector;
}
