// Runtime vtables: creation (header, method slots, the IMT words before the header when the
// class has interfaces, static storage), GC descriptors and field bitmaps, and interface
// dispatch: the IMT slot of an interface method (lookup3 over the method's names and types) and
// the contents of one IMT slot (a direct target, or a search plan handed to the engine's thunk
// builder). A vtable is published in its class only once complete, under the loader lock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornClass;
struct VornClassField;
struct VornMethod;

// One node of an IMT search plan; the runtime core fills key, check_target_idx, value,
// is_equals and has_target_code, the thunk builder the rest.
struct VornImtCheckItem {
    VornMethod *key;
    int32_t check_target_idx;
    union {
        int32_t vtable_slot;
        void *target_code;
    } value;
    uint8_t *jmp_code;
    uint8_t *code_target;
    uint8_t is_equals;
    uint8_t compare_done;
    uint8_t chunk_size;
    uint8_t has_target_code;
};

// Ranges of more entries than this get a compare node.
constexpr int VORN_IMT_EQUALITY_CHAIN_MAX = 3;

VornVtable *vorn_class_vtable_checked(VornClass *klass, VornError *error);
// The class's vtable once published, or null; no creation, no lock (inline: the type-object
// fast path reads it on every request).
inline VornVtable *vorn_class_try_get_vtable(VornClass *klass)
{
    return static_cast<VornVtable *>(__atomic_load_n(&klass->runtime_vtable, __ATOMIC_ACQUIRE));
}
// Bytes of a vtable allocation for the class: IMT words, header, method slots, static-data word.
size_t vorn_vtable_alloc_size(VornClass *klass, bool interpreter);
// The static-data word after the method slots; null when the class has none.
void *vorn_vtable_get_static_field_data(VornVtable *vt);

void vorn_class_compute_gc_descriptor(VornClass *klass);
uintptr_t *compute_class_bitmap(VornClass *klass, uintptr_t *bitmap, int size, int offset, int *max_set,
                                bool static_fields);

uint32_t vorn_lookup3_hashword(const uint32_t *k, size_t length, uint32_t initval);
int vorn_method_get_imt_slot(VornMethod *method);
void vorn_vtable_build_imt_slot(VornVtable *vt, int imt_slot);
void vorn_set_always_build_imt_trampolines(bool value);
// Records one call of a generic virtual method through a slot; the 10th call of a case puts it
// into the slot's dispatch (an IMT slot is reset so its next use rebuilds it; a method slot
// gets a thunk at once).
void vorn_method_add_generic_virtual_invocation(VornVtable *vt, void **vtable_slot, VornMethod *method, void *code);

inline void **vorn_vtable_imt(VornVtable *vt) { return reinterpret_cast<void **>(vt) - VORN_IMT_SIZE; }

// What this header's users also call, declared once beside the code that defines it.
#include "metadata/class/class-members-query.h"
