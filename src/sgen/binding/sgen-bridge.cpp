// The bridge framework: installs the client's callbacks, chooses and starts the component finder,
// runs its steps for the collection (reset at each stop, registrations and the walk inside the
// pause, the finish step with the client's callback after the restart), applies the client's
// verdicts (dead components are marked and their weak links cleared), and in compare mode runs a
// second finder and stops the process if the two disagree. Invariant: everything runs on the
// collecting thread under the GC lock; the in-progress flag is set inside the stopped world and
// cleared at the end of the finish step, before that thread releases the lock.
#include "sgen/binding/sgen-bridge.h"

#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "eglib/ghashtable.h"
#include "eglib/goutput.h"
#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "metadata/class/class-internals.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/type-equality.h"
#include "sgen/binding/sgen-bridge-clients.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/core/sgen-gc-init.h"
#include "sgen/core/sgen-hash-table.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/core/sgen-qsort.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-posix.h"
#include "vm/objects/object-layout.h"

// A client waits in the pending record until sgen_init_bridge copies it into vorn_bridge_callbacks
// under the GC lock. The rest of this code reads only the copy, so storing a pending client has no
// effect until that step runs.
VornBridgeCallbacks pending_bridge_callbacks;
VornBridgeCallbacks vorn_bridge_callbacks;
SgenBridgeOps bridge_processor;
// Stays zeroed unless "bridge-compare-to=" fills it. Its components are checked against those of
// the active processor and then freed; the client sees only the active processor's records.
SgenBridgeOps compare_to_bridge_processor;
SgenBridgeConfig bridge_processor_config;
int32_t bridge_processor_selection = BRIDGE_PROCESSOR_TARJAN;
volatile int32_t vorn_bridge_processing_in_progress;

int64_t vorn_time_since_last_stw(void);

namespace {

// The thread that runs the walk and, holding the GC lock throughout, the finish step.
VornNativeThreadId bridge_collecting_thread;
// Tells whether the stored id belongs to a collection that is still being processed. The finish
// step clears this flag but leaves the old id in place, so the id means nothing on its own.
bool bridge_collecting_thread_known;

// Maps each object handed to the client to a one-byte verdict: 1 for alive, 0 for dead. It is
// filled and emptied within one finish step, so it holds no addresses between collections.
SgenHashTable alive_hash = sgen_hash_table_init(INTERNAL_MEM_BRIDGE_ALIVE_HASH_TABLE,
                                                INTERNAL_MEM_BRIDGE_ALIVE_HASH_TABLE_ENTRY, 1,
                                                vorn_aligned_addr_hash, nullptr);

const char OLD_IMPLEMENTATION_WARNING[] =
    "The 'old' bridge processor implementation is no longer supported, falling back to the 'new' bridge.";

// A zeroed processor record has a null reset_data, so this slot doubles as the started mark. A
// component finder must therefore fill it in its init function.
bool bridge_processor_started(void) { return bridge_processor.reset_data != nullptr; }
bool compare_processor_present(void) { return compare_to_bridge_processor.reset_data != nullptr; }

// The selection a name stands for, warning as the option requires; INVALID when unknown.
BridgeProcessorSelection selection_for_name(const char *name)
{
    if (!strcmp(name, "old")) {
        g_warning("%s", OLD_IMPLEMENTATION_WARNING);
        return BRIDGE_PROCESSOR_NEW;
    }
    if (!strcmp(name, "new"))
        return BRIDGE_PROCESSOR_NEW;
    if (!strcmp(name, "tarjan"))
        return BRIDGE_PROCESSOR_TARJAN;
    return BRIDGE_PROCESSOR_INVALID;
}

// The record is zeroed first so that the slots a finder leaves out are null and its result counts
// start at 0. A selection other than the two listed here stops the process, so callers must turn
// away INVALID beforehand.
void init_processor(SgenBridgeOps *ops, int32_t selection)
{
    memset(ops, 0, sizeof *ops);
    switch (selection) {
    case BRIDGE_PROCESSOR_TARJAN: sgen_tarjan_bridge_init(ops); break;
    case BRIDGE_PROCESSOR_NEW: sgen_new_bridge_init(ops); break;
    default: g_assert_not_reached();
    }
}

// Answers for any object a weak link may point to, not only bridge objects. An object missing from
// the table gives a null lookup and counts as not dead, so its link stays; only a stored 0 makes
// it dead.
bool is_bridge_object_dead(GCObject *obj, void *data)
{
    SgenHashTable *table = (SgenHashTable *)data;
    uint8_t *value = (uint8_t *)sgen_hash_table_lookup(table, obj);
    return value && !*value;
}

// Records each handed-over object's verdict; dead components are never offered again.
void build_alive_table(const SgenBridgeOps *ops)
{
    for (int32_t i = 0; i < ops->num_sccs; ++i) {
        // Any nonzero is_alive counts as alive and is stored as 1. The verdict belongs to the
        // whole component: with three objects and is_alive 0, all three get a 0 entry and all
        // three are marked.
        VornBridgeScc *scc = ops->api_sccs[i];
        uint8_t alive = scc->is_alive != 0;
        for (int32_t j = 0; j < scc->num_objs; ++j) {
            sgen_hash_table_replace(&alive_hash, scc->objs[j], &alive, nullptr);
            if (!alive)
                sgen_mark_bridge_object(scc->objs[j]);
        }
    }
}

// Works upward from the nursery to the collected generation, so a nursery collection touches
// nursery links only. Each generation takes two passes, one for each value of the last argument.
// The table may be emptied only after the last pass, because the predicate looks objects up in it.
void clear_dead_weak_links(int generation)
{
    for (int gen = GENERATION_NURSERY; gen <= generation; ++gen) {
        sgen_null_links_if(is_bridge_object_dead, &alive_hash, gen, false);
        sgen_null_links_if(is_bridge_object_dead, &alive_hash, gen, true);
    }
    sgen_hash_table_clean(&alive_hash);
}

// ---- compare mode ----

uint32_t direct_hash(const void *key) { return vorneg_g_direct_hash(key); }

// Orders by source index, then by destination: (0,2), (1,0), (1,3). Comparing with < instead of
// subtracting avoids overflow.
int compare_xrefs(const void *a, const void *b)
{
    const VornBridgeXref *x = (const VornBridgeXref *)a, *y = (const VornBridgeXref *)b;
    if (x->src_scc_index != y->src_scc_index)
        return x->src_scc_index < y->src_scc_index ? -1 : 1;
    if (x->dst_scc_index != y->dst_scc_index)
        return x->dst_scc_index < y->dst_scc_index ? -1 : 1;
    return 0;
}

#define BRIDGE_CHECK(cond) g_assertf((cond), "%s", #cond)

// Maps each object of processor a to the index of its component. A replace that reports an
// existing entry means that the object occurs twice, in one component or in two, and that stops
// the process.
void index_components_of_a(const SgenBridgeOps *a, SgenHashTable *object_table)
{
    for (int32_t i = 0; i < a->num_sccs; ++i) {
        VornBridgeScc *scc = a->api_sccs[i];
        BRIDGE_CHECK(scc->num_objs > 0);
        for (int32_t j = 0; j < scc->num_objs; ++j) {
            bool new_entry = sgen_hash_table_replace(object_table, scc->objs[j], &i, nullptr);
            BRIDGE_CHECK(new_entry);
        }
    }
}

// Finds for each component of b the component of a with the same objects, whatever their order.
// The first object picks the candidate, the sizes must match, and every further object must lead
// to the same index. If a has {P}, {Q,R} and b has {R,Q}, {P}, then b's 0 maps to 1 and its 1 maps
// to 0.
void map_components_of_b(const SgenBridgeOps *a, const SgenBridgeOps *b, SgenHashTable *object_table,
                         SgenHashTable *index_table)
{
    for (int32_t i = 0; i < b->num_sccs; ++i) {
        VornBridgeScc *scc = b->api_sccs[i];
        BRIDGE_CHECK(scc->num_objs > 0);
        int32_t *a_scc_index_ptr = (int32_t *)sgen_hash_table_lookup(object_table, scc->objs[0]);
        BRIDGE_CHECK(a_scc_index_ptr);
        int32_t a_scc_index = *a_scc_index_ptr;
        VornBridgeScc *a_scc = a->api_sccs[a_scc_index];
        BRIDGE_CHECK(a_scc->num_objs == scc->num_objs);
        for (int32_t j = 1; j < scc->num_objs; ++j) {
            a_scc_index_ptr = (int32_t *)sgen_hash_table_lookup(object_table, scc->objs[j]);
            BRIDGE_CHECK(a_scc_index_ptr);
            BRIDGE_CHECK(*a_scc_index_ptr == a_scc_index);
        }
        // The key is the index itself cast to a pointer, not an address, which is why this table
        // uses direct_hash while the object table hashes aligned addresses.
        bool new_entry = sgen_hash_table_replace(index_table, (void *)(intptr_t)i, &a_scc_index, nullptr);
        BRIDGE_CHECK(new_entry);
    }
}

int32_t translated_index(SgenHashTable *index_table, int32_t b_index)
{
    int32_t *scc_index_ptr = (int32_t *)sgen_hash_table_lookup(index_table, (void *)(intptr_t)b_index);
    BRIDGE_CHECK(scc_index_ptr);
    return *scc_index_ptr;
}

// The two finders may number components and order cross references differently, so the results are
// compared only after b's indices are translated into a's numbering and both lists are sorted. The
// counts are checked first, which lets the later loops use a's count for both arrays.
void compare_bridge_processors(void)
{
    const SgenBridgeOps *a = &bridge_processor, *b = &compare_to_bridge_processor;
    if (a->num_sccs != b->num_sccs)
        g_error("SCCS count expected %d but got %d", a->num_sccs, b->num_sccs);
    if (a->num_xrefs != b->num_xrefs)
        g_error("xrefs count expected %d but got %d", a->num_xrefs, b->num_xrefs);
    SgenHashTable object_table = sgen_hash_table_init(INTERNAL_MEM_BRIDGE_DEBUG, INTERNAL_MEM_BRIDGE_DEBUG,
                                                      sizeof(int32_t), vorn_aligned_addr_hash, nullptr);
    SgenHashTable index_table = sgen_hash_table_init(INTERNAL_MEM_BRIDGE_DEBUG, INTERNAL_MEM_BRIDGE_DEBUG,
                                                     sizeof(int32_t), direct_hash, nullptr);
    index_components_of_a(a, &object_table);
    map_components_of_b(a, b, &object_table, &index_table);
    size_t bytes = sizeof(VornBridgeXref) * (size_t)a->num_xrefs;
    VornBridgeXref *a_xrefs = nullptr, *b_xrefs = nullptr;
    if (bytes) {
        // The sort works on copies, so the api_xrefs of both processors keep their order. With no
        // cross references nothing is allocated, and the frees at the end are skipped by the same
        // test.
        a_xrefs = (VornBridgeXref *)sgen_alloc_internal_dynamic(bytes, INTERNAL_MEM_BRIDGE_DEBUG, true);
        b_xrefs = (VornBridgeXref *)sgen_alloc_internal_dynamic(bytes, INTERNAL_MEM_BRIDGE_DEBUG, true);
        memcpy(a_xrefs, a->api_xrefs, bytes);
    }
    for (int32_t i = 0; i < b->num_xrefs; ++i) {
        const VornBridgeXref *xref = &b->api_xrefs[i];
        // A reference from a component to itself carries no information for the client, so a
        // finder must not report one.
        BRIDGE_CHECK(xref->src_scc_index != xref->dst_scc_index);
        b_xrefs[i].src_scc_index = translated_index(&index_table, xref->src_scc_index);
        b_xrefs[i].dst_scc_index = translated_index(&index_table, xref->dst_scc_index);
    }
    if (a->num_xrefs >= 2) {
        sgen_qsort(a_xrefs, (size_t)a->num_xrefs, sizeof(VornBridgeXref), compare_xrefs);
        sgen_qsort(b_xrefs, (size_t)a->num_xrefs, sizeof(VornBridgeXref), compare_xrefs);
    }
    for (int32_t i = 0; i < a->num_xrefs; ++i) {
        g_assertf(a_xrefs[i].src_scc_index == b_xrefs[i].src_scc_index, "%s",
                  "a_xrefs [i].src_scc_index == b_xrefs [i].src_scc_index");
        g_assertf(a_xrefs[i].dst_scc_index == b_xrefs[i].dst_scc_index, "%s",
                  "a_xrefs [i].dst_scc_index == b_xrefs [i].dst_scc_index");
    }
    sgen_hash_table_clean(&object_table);
    sgen_hash_table_clean(&index_table);
    if (bytes) {
        sgen_free_internal_dynamic(a_xrefs, bytes, INTERNAL_MEM_BRIDGE_DEBUG);
        sgen_free_internal_dynamic(b_xrefs, bytes, INTERNAL_MEM_BRIDGE_DEBUG);
    }
}

// Both processors' steps, the compare processor after the active one when it is present.
template <typename Step> void for_each_processor(Step &&step)
{
    // The active processor's slots are called without a test, so the steps below may run only
    // after sgen_init_bridge has started it.
    step(&bridge_processor);
    if (compare_processor_present())
        step(&compare_to_bridge_processor);
}

}  // namespace

// ---- the client's records ----

VornBridgeScc *sgen_bridge_alloc_scc(int32_t num_objs)
{
    // The object pointers follow the header in the same block: three objects take 8 + 3 * 8 = 32
    // bytes on a 64-bit target. is_alive starts at 0, so a component the client leaves untouched
    // counts as dead.
    size_t size = sizeof(VornBridgeScc) + sizeof(GCObject *) * (size_t)num_objs;
    VornBridgeScc *scc = (VornBridgeScc *)sgen_alloc_internal_dynamic(size, INTERNAL_MEM_BRIDGE_DATA, true);
    scc->is_alive = 0;
    scc->num_objs = num_objs;
    return scc;
}

void sgen_bridge_free_results(SgenBridgeOps *ops)
{
    // The size of each block is worked out again from num_objs, so that field must not change
    // between allocation and this call. Likewise both arrays must have been allocated with exactly
    // num_sccs and num_xrefs elements, from the "bridge-data" memory.
    for (int32_t i = 0; i < ops->num_sccs; ++i)
        sgen_free_internal_dynamic(ops->api_sccs[i],
                                   sizeof(VornBridgeScc) + sizeof(GCObject *) * (size_t)ops->api_sccs[i]->num_objs,
                                   INTERNAL_MEM_BRIDGE_DATA);
    if (ops->api_sccs)
        sgen_free_internal_dynamic(ops->api_sccs, sizeof(VornBridgeScc *) * (size_t)ops->num_sccs,
                                   INTERNAL_MEM_BRIDGE_DATA);
    if (ops->api_xrefs)
        sgen_free_internal_dynamic(ops->api_xrefs, sizeof(VornBridgeXref) * (size_t)ops->num_xrefs,
                                   INTERNAL_MEM_BRIDGE_DATA);
    // Clearing the counts and pointers makes a second call harmless and leaves the record ready
    // for the next collection.
    ops->num_sccs = 0;
    ops->api_sccs = nullptr;
    ops->num_xrefs = 0;
    ops->api_xrefs = nullptr;
}

uint32_t sgen_bridge_vtable_gc_bits(GCVTable *vtable)
{
    // Shifts the GC bits down to position 0 and masks off what lies above them. With a width of 4,
    // for example, the mask would be (1 << 4) - 1 = 15.
    return ((uint32_t)vtable->flags2 >> VORN_VTABLE_GC_BITS_SHIFT) & ((1u << VORN_VTABLE_AVAILABLE_GC_BITS) - 1);
}

VornBridgeClassKind sgen_bridge_default_class_kind(VornClass *klass)
{
    // Only the two bridge answers of the client are final. If it answers opaque or transparent,
    // the kind is worked out below from the class itself, so a class with references becomes
    // transparent even when the client calls it opaque.
    VornBridgeClassKind res = vorn_bridge_callbacks.bridge_class_kind(klass);
    if (res == GC_BRIDGE_TRANSPARENT_BRIDGE_CLASS || res == GC_BRIDGE_OPAQUE_BRIDGE_CLASS)
        return res;
    if (!klass->has_references)
        return GC_BRIDGE_OPAQUE_CLASS;
    VornClass *elem = klass->element_class;
    // A one-dimensional array is opaque only if its element class is sealed: an unsealed class
    // without references could have a subclass that has some, and the array could hold its
    // instances. The client must also regard the element class as plain transparent.
    if (klass->rank == 1 && elem && elem != klass &&
        (vorn_class_get_flags(elem) & TYPE_ATTRIBUTE_SEALED) && !elem->has_references &&
        vorn_bridge_callbacks.bridge_class_kind(elem) == GC_BRIDGE_TRANSPARENT_CLASS)
        return GC_BRIDGE_OPAQUE_CLASS;
    return GC_BRIDGE_TRANSPARENT_CLASS;
}

// ---- framework ----

bool sgen_need_bridge_processing(void) { return vorn_bridge_callbacks.cross_references != nullptr; }

void sgen_set_bridge_implementation(const char *name)
{
    // The name is resolved before the started check, so "old" gives its warning even when the
    // change then comes too late.
    BridgeProcessorSelection selection = selection_for_name(name);
    if (selection == BRIDGE_PROCESSOR_INVALID) {
        g_warning("Invalid value for bridge processor implementation, valid values are: 'new' or 'tarjan'.");
        return;
    }
    if (bridge_processor_started()) {
        g_warning("Cannot set bridge processor implementation once bridge has already started");
        return;
    }
    bridge_processor_selection = selection;
}

void sgen_init_bridge(void)
{
    // Before the GC is initialized there is nothing to start; the client simply stays pending for
    // a later call.
    if (!sgen_gc_initialized())
        return;
    sgen_gc_lock();
    vorn_bridge_callbacks = pending_bridge_callbacks;
    // A later call can replace the callbacks, but it never starts the processor twice. Without a
    // cross_references callback no processor is started at all.
    if (vorn_bridge_callbacks.cross_references && !bridge_processor_started()) {
        init_processor(&bridge_processor, bridge_processor_selection);
        if (bridge_processor.set_config)
            bridge_processor.set_config(&bridge_processor_config);
        // The prefix is released as soon as set_config returns, so a processor that needs it later
        // must have made its own copy there.
        vorneg_g_free(bridge_processor_config.dump_prefix);
        bridge_processor_config.dump_prefix = nullptr;
    }
    sgen_gc_unlock();
}

bool sgen_is_bridge_object(GCObject *obj)
{
    // The vtable bit is a cheap first test that spares most objects the call into the client. The
    // bit speaks for the class; the client then decides for the single object.
    if (!(sgen_bridge_vtable_gc_bits(SGEN_LOAD_VTABLE(obj)) & SGEN_GC_BIT_BRIDGE_OBJECT))
        return false;
    return vorn_bridge_callbacks.is_bridge_object(obj) != 0;
}

VornBridgeClassKind sgen_bridge_class_kind(VornClass *klass) { return bridge_processor.class_kind(klass); }

uint32_t sgen_client_bridge_vtable_bits(VornClass *klass)
{
    // This test also guards the call below: sgen_init_bridge installs the client and starts the
    // processor under one lock, whereas class_kind is null before that.
    if (!sgen_need_bridge_processing())
        return 0;
    switch (sgen_bridge_class_kind(klass)) {
    case GC_BRIDGE_OPAQUE_CLASS: return SGEN_GC_BIT_BRIDGE_OPAQUE_OBJECT;
    case GC_BRIDGE_TRANSPARENT_BRIDGE_CLASS:
    case GC_BRIDGE_OPAQUE_BRIDGE_CLASS: return SGEN_GC_BIT_BRIDGE_OBJECT;
    default: return 0;
    }
}

void sgen_client_init_bridge(void) { sgen_init_bridge(); }

void sgen_bridge_reset_data(void)
{
    for_each_processor([](SgenBridgeOps *ops) { ops->reset_data(); });
}

void sgen_bridge_register_finalized_object(GCObject *obj)
{
    for_each_processor([obj](SgenBridgeOps *ops) { ops->register_finalized_object(obj); });
}

void sgen_bridge_processing_stw_step(void)
{
    vorn_bridge_processing_in_progress = 1;
    bridge_collecting_thread = vorn_native_thread_id_get();
    bridge_collecting_thread_known = true;
    for_each_processor([](SgenBridgeOps *ops) { ops->processing_stw_step(); });
}

void sgen_bridge_processing_finish(int generation)
{
    // Both processors must have their results ready before the callback, since the comparison
    // follows it. The verdicts are read only after the client has set is_alive, and the records
    // are freed last because the after-callback step still comes before that.
    for_each_processor([generation](SgenBridgeOps *ops) { ops->processing_build_callback_data(generation); });
    bool client_called = bridge_processor.num_sccs != 0;
    if (client_called) {
        vorn_bridge_callbacks.cross_references(bridge_processor.num_sccs, bridge_processor.api_sccs,
                                               bridge_processor.num_xrefs, bridge_processor.api_xrefs);
        if (compare_processor_present())
            compare_bridge_processors();
        build_alive_table(&bridge_processor);
        clear_dead_weak_links(generation);
    } else {
        // Cross references name components by index, so without components there can be none. The
        // client is not called in this case.
        g_assertf(bridge_processor.num_xrefs == 0, "%s", "bridge_processor.num_xrefs == 0");
    }
    for_each_processor([generation](SgenBridgeOps *ops) { ops->processing_after_callback(generation); });
    if (client_called)
        for_each_processor([](SgenBridgeOps *ops) { sgen_bridge_free_results(ops); });
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC, "GC_BRIDGE: Complete, was running for %.2fms",
               (double)(float)(vorn_time_since_last_stw() / 10000.0f));
    vorn_bridge_processing_in_progress = 0;
    bridge_collecting_thread_known = false;
}

void sgen_bridge_describe_pointer(GCObject *obj)
{
    if (bridge_processor.describe_pointer)
        bridge_processor.describe_pointer(obj);
}

void sgen_client_describe_invalid_pointer(GCObject *obj) { sgen_bridge_describe_pointer(obj); }

// A weak handle read while the bridge decides weak targets waits for the collection to end by
// taking the GC lock, except on the collecting thread itself (the client's callback runs there
// holding that lock, which is not recursive): its read comes before the verdicts are applied.
void vorn_gc_wait_for_bridge_processing_internal(void)
{
    // Outside bridge processing a weak read returns here without touching the GC lock.
    if (!vorn_bridge_processing_in_progress)
        return;
    if (bridge_collecting_thread_known && bridge_collecting_thread == vorn_native_thread_id_get())
        return;
    vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_GC, "GC_BRIDGE waiting for bridge processing to finish");
    // Nothing needs protecting here. Getting the lock at all proves that the collecting thread has
    // let go of it, so it is released at once.
    sgen_gc_lock();
    sgen_gc_unlock();
}

// ---- options ----

bool sgen_bridge_handle_gc_param(const char *opt)
{
    // The configuration is handed to the processor once, at its start, so an option that came
    // later would be lost.
    g_assertf(!bridge_processor_started(), "%s", "!bridge_processor_started ()");
    if (!strcmp(opt, "bridge-require-precise-merge")) {
        bridge_processor_config.scc_precise_merge = 1;
        return true;
    }
    return false;
}

static void handle_compare_to(const char *name)
{
    BridgeProcessorSelection selection = selection_for_name(name);
    if (selection == BRIDGE_PROCESSOR_INVALID) {
        g_warning("Invalid bridge implementation to compare against - ignoring.");
        return;
    }
    init_processor(&compare_to_bridge_processor, selection);
    // The comparison insists that every component holds at least one object. This setting reaches
    // the active processor through set_config when the bridge starts.
    bridge_processor_config.disable_non_bridge_scc = 1;
}

bool sgen_bridge_handle_gc_debug(const char *opt)
{
    g_assertf(!bridge_processor_started(), "%s", "!bridge_processor_started ()");
    // The numbers are the prefix lengths, so opt + 7 is the text after "bridge=". The equals sign
    // keeps this test from matching "bridge-dump=" and "bridge-compare-to=".
    if (!strncmp(opt, "bridge=", 7)) {
        sgen_bridge_install_test_client(opt + 7);
        sgen_init_bridge();
    } else if (!strcmp(opt, "enable-bridge-accounting")) {
        bridge_processor_config.accounting = 1;
    } else if (!strncmp(opt, "bridge-dump=", 12)) {
        // A repeated option replaces the earlier prefix, which is freed first; the last one wins.
        vorneg_g_free(bridge_processor_config.dump_prefix);
        bridge_processor_config.dump_prefix = vorneg_strdup(opt + 12);
    } else if (!strncmp(opt, "bridge-compare-to=", 18)) {
        handle_compare_to(opt + 18);
    } else {
        return false;
    }
    return true;
}

void sgen_bridge_print_gc_debug_usage(void)
{
    fprintf(stderr, "  bridge=<class-name>\n"
                    "  enable-bridge-accounting\n"
                    "  bridge-dump=<filename-prefix>\n"
                    "  bridge-compare-to=<implementation>\n");
}
