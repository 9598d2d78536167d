// The toggle-reference array, its processing at the start of a collection and its marking and
// clearing at the end of marking. Everything but adding runs on the collecting thread under the
// GC lock.
#include "sgen/collection/sgen-toggleref.h"

#include <cstdio>
#include <cstring>

#include "eglib/goutput.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-internal.h"
#include "utils/threads/vorn-threads-coop.h"

// Keeps a growable array of host-registered objects and settles at each collection which of them
// stay alive. vorn_gc_toggleref_add appends under the GC lock; sgen_process_togglerefs asks the
// callback about each live entry and packs the array. The mark step then treats strong slots as
// roots, and the clear step, which needs marking finished, nulls weak slots whose object died and
// updates the others. All steps share the static array and its size.
static VornToggleRefEntry *toggleref_array;
static int32_t toggleref_array_size;
static int32_t toggleref_array_capacity;
static VornToggleRefCallback toggleref_callback;

void vorn_gc_toggleref_register_callback(VornToggleRefCallback callback) { toggleref_callback = callback; }

// The pointer goes stale when a later add grows the array, which frees the old block. Before the
// first add it is null and both counts are 0.
VornToggleRefEntry *sgen_toggleref_entries(int32_t *size, int32_t *capacity)
{
    *size = toggleref_array_size;
    *capacity = toggleref_array_capacity;
    return toggleref_array;
}

static VornToggleRefEntry *alloc_entries(int32_t capacity)
{
    return (VornToggleRefEntry *)sgen_alloc_internal_dynamic(sizeof(VornToggleRefEntry) * (size_t)capacity,
                                                             INTERNAL_MEM_TOGGLEREF_DATA, true);
}

static void ensure_toggleref_capacity(int32_t capacity)
{
    if (!toggleref_array) {
        toggleref_array_capacity = TOGGLEREF_INITIAL_CAPACITY;
        toggleref_array = alloc_entries(toggleref_array_capacity);
    }
    if (toggleref_array_size + capacity < toggleref_array_capacity)
        return;
    int32_t new_capacity = toggleref_array_capacity;
    // Doubles until the need fits: with 32 of 32 entries used and one more wanted, 33 exceeds 32,
    // so the new array has 64.
    while (new_capacity < toggleref_array_size + capacity)
        new_capacity *= 2;
    VornToggleRefEntry *grown = alloc_entries(new_capacity);
    memcpy(grown, toggleref_array, sizeof(VornToggleRefEntry) * (size_t)toggleref_array_size);
    // The free needs the old block's size, so toggleref_array_capacity is overwritten only
    // afterwards.
    sgen_free_internal_dynamic(toggleref_array, sizeof(VornToggleRefEntry) * (size_t)toggleref_array_capacity,
                               INTERNAL_MEM_TOGGLEREF_DATA);
    toggleref_array = grown;
    toggleref_array_capacity = new_capacity;
}

void vorn_gc_toggleref_add(GCObject *object, bool strong_ref)
{
    // Without a callback nothing is stored, since sgen_process_togglerefs calls it unchecked for
    // each live entry.
    if (!toggleref_callback)
        return;
    VORN_STACKDATA_NAMED(stackdata, "vorn_gc_toggleref_add");
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    sgen_gc_lock();
    ensure_toggleref_capacity(1);
    toggleref_array[toggleref_array_size] = strong_ref ? VornToggleRefEntry{object, nullptr}
                                                       : VornToggleRefEntry{nullptr, object};
    ++toggleref_array_size;
    sgen_gc_unlock();
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
}

void sgen_process_togglerefs(void)
{
    // w never passes i, so packing in place overwrites only entries already read: for A, dead, B
    // with A dropped, B moves to index 0 and the size becomes 1.
    int32_t w = 0;
    for (int32_t i = 0; i < toggleref_array_size; ++i) {
        VornToggleRefEntry entry = toggleref_array[i];
        GCObject *obj = entry.strong_ref ? entry.strong_ref : entry.weak_ref;
        if (!obj)
            continue;
        switch (toggleref_callback(obj)) {
        case VORN_TOGGLE_REF_DROP:
            break;
        case VORN_TOGGLE_REF_STRONG:
            toggleref_array[w++] = {obj, nullptr};
            break;
        case VORN_TOGGLE_REF_WEAK:
            toggleref_array[w++] = {nullptr, obj};
            break;
        default:
            g_assert_not_reached();
        }
    }
    toggleref_array_size = w;
}

static bool in_range(GCObject *obj, char *start, char *end) { return (char *)obj >= start && (char *)obj < end; }

void sgen_client_mark_togglerefs(char *start, char *end, ScanCopyContext ctx)
{
    for (int32_t i = 0; i < toggleref_array_size; ++i) {
        GCObject **slot = &toggleref_array[i].strong_ref;
        // The slot's address is passed, so a moved object's new address can be written back.
        if (*slot && in_range(*slot, start, end))
            ctx.ops->copy_or_mark_object(slot, ctx.queue);
    }
    sgen_drain_gray_stack(ctx);
}

void sgen_client_clear_togglerefs(char *start, char *end, ScanCopyContext ctx)
{
    for (int32_t i = 0; i < toggleref_array_size; ++i) {
        GCObject **slot = &toggleref_array[i].weak_ref;
        if (!*slot || !in_range(*slot, start, end))
            continue;
        // An object that marking did not reach loses its entry; a survivor goes through
        // copy_or_mark_object so that the slot follows it if it moved.
        if (sgen_gc_is_object_ready_for_finalization(*slot))
            *slot = nullptr;
        else
            ctx.ops->copy_or_mark_object(slot, ctx.queue);
    }
    sgen_drain_gray_stack(ctx);
}

void sgen_foreach_toggleref_root(void (*callback)(GCObject *obj, void *data), void *data)
{
    for (int32_t i = 0; i < toggleref_array_size; ++i)
        if (toggleref_array[i].strong_ref)
            callback(toggleref_array[i].strong_ref, data);
}

static VornClassField *vorn_toggleref_test_field;

// The status is the object's 32-bit "__test" field.
static VornToggleRefStatus test_toggleref_callback(GCObject *obj)
{
    // Looked up once, from the first object's class, and reused, so later objects must hold the
    // field at the same offset.
    if (!vorn_toggleref_test_field) {
        vorn_toggleref_test_field = vorn_class_get_field_from_name_full(SGEN_LOAD_VTABLE(obj)->klass, "__test", nullptr);
        g_assert(vorn_toggleref_test_field);
    }
    int32_t status;
    memcpy(&status, (char *)obj + vorn_toggleref_test_field->offset, sizeof status);
    printf("toggleref-cb obj %d\n", status);
    // A field value outside 0 to 2 passes through here and ends in the assertion of
    // sgen_process_togglerefs.
    return (VornToggleRefStatus)status;
}

void sgen_register_test_toggleref_callback(void) { toggleref_callback = test_toggleref_callback; }
