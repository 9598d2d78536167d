// Finalization hooks and ephemerons of the runtime binding. Weak-reference objects and
// ephemeron arrays are managed data: any field or pair content is handled without trusting it.
#include "sgen/api/sgen-vorn-finalize.h"

#include "eglib/glib.h"
#include "eglib/goutput.h"
#include "sgen/core/sgen-client.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/api/sgen-vorn-info.h"

// Connects the host's finalization callbacks, the weak-reference objects and the ephemeron arrays
// to the collector. Ephemeron arrays are kept in a linked list that does not keep them alive:
// during a collection sgen_client_mark_ephemerons is repeated until it finds nothing new, and only
// then may sgen_client_clear_unreachable_ephemerons drop dead arrays and empty the pairs whose
// keys died. Finalization notices depend on bits in the object's vtable, so classes without the
// bit cost no host call.
static VornGCFinalizerCallbacks fin_callbacks;

struct EphemeronLinkNode {
    EphemeronLinkNode *next;
    GCObject *array;
};
static EphemeronLinkNode *ephemeron_list;

void vorn_gc_register_finalizer_callbacks(VornGCFinalizerCallbacks *callbacks)
{
    if (callbacks->version != VORN_GC_FINALIZER_EXTENSION_VERSION)
        g_error("Invalid finalizer callback version. Expected %d but got %d\n", VORN_GC_FINALIZER_EXTENSION_VERSION,
                callbacks->version);
    __atomic_store_n(&fin_callbacks.object_queued_for_finalization, callbacks->object_queued_for_finalization,
                     __ATOMIC_RELEASE);
    fin_callbacks = *callbacks;
}

bool sgen_client_class_is_finalization_aware(VornClass *klass)
{
    // Without a registered callback the answer is false, so a class asked about before
    // registration counts as not aware.
    return fin_callbacks.is_class_finalization_aware && fin_callbacks.is_class_finalization_aware(klass);
}

static uint32_t vtable_gc_bits(GCVTable *vtable)
{
    // The GC bits share flags2 with other data: the shift brings them down to bit 0 and the mask
    // cuts off whatever lies above them.
    return ((uint32_t)vtable->flags2 >> VORN_VTABLE_GC_BITS_SHIFT) & ((1u << VORN_VTABLE_AVAILABLE_GC_BITS) - 1);
}

void sgen_client_object_queued_for_finalization(GCObject *obj)
{
    auto queued = __atomic_load_n(&fin_callbacks.object_queued_for_finalization, __ATOMIC_ACQUIRE);
    // The host is told only about objects whose vtable carries the bit that
    // vorn_gc_get_vtable_bits set, so the class itself is not asked again here.
    if (queued && (vtable_gc_bits(SGEN_LOAD_VTABLE(obj)) & SGEN_GC_BIT_FINALIZER_AWARE))
        queued(obj);
}

// The handle field (the first instance field) holds the runtime's handle, the collector's
// handle times 2, with bit 0 the track-resurrection flag. Only a field that names a live weak
// handle of the right kind is freed; any other content is managed data that names no handle of
// ours (or someone else's), so the field is only reduced to its flag.
bool sgen_client_object_finalize_eagerly(GCObject *obj)
{
    if (!(vtable_gc_bits(SGEN_LOAD_VTABLE(obj)) & SGEN_GC_BIT_WEAKREF))
        return false;
    uintptr_t *field = (uintptr_t *)((char *)obj + sizeof(VornObject));
    uintptr_t value = *field;
    bool track = value & 1;
    uintptr_t handle = value >> 1;
    // The low three bits of a collector handle hold its type plus one: low bits of 1 mean type 0,
    // and low bits of 0 give -1, which matches no weak type.
    int type = (int)(handle & 7) - 1;
    bool weak_type = type == (track ? HANDLE_WEAK_TRACK : HANDLE_WEAK);
    // The range test comes before the narrowing casts; otherwise a large field value could be cut
    // down to the number of somebody else's live handle.
    if (handle <= UINT32_MAX && weak_type && sgen_gchandle_is_occupied((SgenGCHandle)handle))
        sgen_gchandle_free((SgenGCHandle)handle);
    *field = value & 1;
    return true;
}

bool vorn_gc_ephemeron_array_add(GCObject *array)
{
    // The lock covers both the list and the one-time registration of the node size, which has to
    // precede the first allocation of a node.
    sgen_gc_lock();
    static bool registered;
    if (!registered) {
        sgen_register_fixed_internal_mem_type(INTERNAL_MEM_EPHEMERON_LINK, sizeof(EphemeronLinkNode));
        registered = true;
    }
    EphemeronLinkNode *node = (EphemeronLinkNode *)sgen_alloc_internal(INTERNAL_MEM_EPHEMERON_LINK);
    // On false the array is not in the list, so its pairs get no ephemeron treatment.
    if (!node) {
        sgen_gc_unlock();
        return false;
    }
    node->array = array;
    node->next = ephemeron_list;
    ephemeron_list = node;
    sgen_gc_unlock();
    return true;
}

static GCObject *tombstone_of(GCObject *array)
{
    // An array whose vtable has no domain gets a null tombstone; its dead pairs then end up with a
    // null key, which foreach_pair skips as well.
    return SGEN_LOAD_VTABLE(array)->domain ? sgen_client().ephemeron_tombstone() : nullptr;
}

// The pairs of an array, from its own length; an array too short for a pair has none.
template <typename F> static void foreach_pair(GCObject *array, F &&f)
{
    VornEphemeron *pairs = (VornEphemeron *)((char *)array + VORN_SIZEOF_VORN_ARRAY);
    uint32_t count = ((VornArray *)array)->max_length;
    GCObject *tombstone = tombstone_of(array);
    for (uint32_t i = 0; i < count; ++i)
        if (pairs[i].key && pairs[i].key != tombstone)
            f(&pairs[i], tombstone);
}

// Returns true when a pass brought no value to life. Otherwise the caller must call again, since a
// new value may be another pair's key. Say K1 lives and the list holds {K2, V2} before {K1, K2}:
// pass one skips the first pair and marks K2, pass two marks V2, and pass three returns true.
bool sgen_client_mark_ephemerons(ScanCopyContext ctx)
{
    bool nothing_new = true;
    for (EphemeronLinkNode *node = ephemeron_list; node; node = node->next) {
        if (!sgen_is_object_alive_for_current_gen(node->array))
            continue;
        // Only this local copy is updated when the array moves; the list node gets its new address
        // in the clearing step.
        GCObject *array = node->array;
        ctx.ops->copy_or_mark_object(&array, ctx.queue);
        foreach_pair(array, [&](VornEphemeron *pair, GCObject *) {
            if (!sgen_is_object_alive_for_current_gen(pair->key))
                return;
            // The key is already alive, so this only brings the slot up to date if the object
            // moved.
            ctx.ops->copy_or_mark_object(&pair->key, ctx.queue);
            if (!pair->value)
                return;
            // This test must precede the call below, after which the value would count as alive.
            if (!sgen_is_object_alive_for_current_gen(pair->value))
                nothing_new = false;
            ctx.ops->copy_or_mark_object(&pair->value, ctx.queue);
        });
    }
    return nothing_new;
}

void sgen_client_foreach_ephemeron_value(void (*report)(GCObject *value, void *data), void *data)
{
    for (EphemeronLinkNode *node = ephemeron_list; node; node = node->next) {
        if (!sgen_is_object_alive_for_current_gen(node->array))
            continue;
        foreach_pair(node->array, [&](VornEphemeron *pair, GCObject *) {
            if (pair->value && sgen_is_object_alive_for_current_gen(pair->key))
                report(pair->value, data);
        });
    }
}

void sgen_client_clear_unreachable_ephemerons(ScanCopyContext ctx)
{
    // Holding the address of the incoming link lets the first node be unlinked like any other.
    EphemeronLinkNode **link = &ephemeron_list;
    while (EphemeronLinkNode *node = *link) {
        if (!sgen_is_object_alive_for_current_gen(node->array)) {
            *link = node->next;
            // The link already points at the successor, so it must not advance here or that node
            // would be skipped.
            sgen_free_internal(node, INTERNAL_MEM_EPHEMERON_LINK);
            continue;
        }
        ctx.ops->copy_or_mark_object(&node->array, ctx.queue);
        foreach_pair(node->array, [&](VornEphemeron *pair, GCObject *tombstone) {
            if (!sgen_is_object_alive_for_current_gen(pair->key)) {
                // The value is dropped with its key, and the tombstone makes later passes skip the
                // pair. Pairs with a live key are left as they are, because marking has already
                // updated them.
                pair->key = tombstone;
                pair->value = nullptr;
            }
        });
        link = &node->next;
    }
}

void vorn_object_register_finalizer(GCObject *obj)
{
    g_assertf(obj != nullptr, "%s", "obj != NULL");
    // The client's run_finalize is stored with the object as the function to call once it has
    // died.
    sgen_object_register_for_finalization(obj, (void *)sgen_client().run_finalize);
}

void vorn_object_register_finalizer_handle(GCObject **obj) { vorn_object_register_finalizer(*obj); }
