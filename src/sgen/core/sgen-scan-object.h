// The one enumeration of an object's reference slots, instantiated inline by every scanning
// operation with its own slot visitor (slot address, containing object); null slots are never
// handed to the visitor. Kinds 1, 2 and 5 are walked from the descriptor word alone.
// Invariant: a collectible class's loader allocator is visited through a local slot after the
// object's own slots; it lives in memory that never moves, so the visit must not relocate it.
#pragma once

#include "eglib/goutput.h"
#include "metadata/class/class-internals.h"
#include "sgen/core/sgen-client.h"
#include "sgen/core/sgen-descriptor.h"

template <typename Visit> inline void sgen_visit_slot(GCObject **slot, GCObject *obj, Visit &visit)
{
    if (*slot)
        visit(slot, obj);
}

// Slots named by a complex record, counted from start.
template <typename Visit> inline void sgen_scan_complex_record(const mword *record, char *start, GCObject *obj, Visit &visit)
{
    mword nwords = record[0] - 1;
    for (mword w = 0; w < nwords; ++w) {
        mword bits = record[w + 1];
        while (bits) {
            int b = __builtin_ctzll(bits);
            sgen_visit_slot((GCObject **)(start + (64 * w + (mword)b) * sizeof(mword)), obj, visit);
            bits &= bits - 1;
        }
    }
}

template <typename Visit> inline void sgen_scan_run_length(GCObject *obj, SgenDescriptor desc, Visit &visit)
{
    if (!(desc & 0xffff0000))
        return;
    mword first = (desc >> 16) & 0xff, count = (desc >> 24) & 0xff;
    GCObject **slot = (GCObject **)obj + first;
    for (mword i = 0; i < count; ++i)
        sgen_visit_slot(slot + i, obj, visit);
}

template <typename Visit> inline void sgen_scan_bitmap(GCObject *obj, SgenDescriptor desc, Visit &visit)
{
    mword bits = desc >> LOW_TYPE_BITS;
    GCObject **slot = (GCObject **)obj + OBJECT_HEADER_WORDS;
    while (bits) {
        int k = __builtin_ctzll(bits);
        slot += k;
        sgen_visit_slot(slot, obj, visit);
        ++slot;
        bits >>= k;
        bits >>= 1;
    }
}

template <typename Visit> inline void sgen_scan_vector(GCObject *obj, SgenDescriptor desc, Visit &visit)
{
    if (!(desc & 0xffffc000))
        return;
    mword elsize = (desc >> VECTOR_ELSIZE_SHIFT) & VECTOR_ELSIZE_MASK;
    char *data = (char *)obj + VORN_SIZEOF_VORN_ARRAY;
    char *end = data + elsize * ((VornArray *)obj)->max_length;
    mword subtype = (desc >> VECTOR_INFO_SHIFT) & 3;
    if (subtype == DESC_TYPE_V_REFS) {
        for (GCObject **slot = (GCObject **)data; (char *)slot < end; ++slot)
            sgen_visit_slot(slot, obj, visit);
    } else if (subtype == DESC_TYPE_V_BITMAP) {
        mword elem_bits = desc >> VECTOR_BITMAP_SHIFT;
        if (!elem_bits)
            return;
        for (char *elem = data; elem < end; elem += elsize) {
            mword bits = elem_bits;
            while (bits) {
                int k = __builtin_ctzll(bits);
                sgen_visit_slot((GCObject **)elem + k, obj, visit);
                bits &= bits - 1;
            }
        }
    }
}

template <typename Visit> inline void sgen_scan_complex_array(GCObject *obj, SgenDescriptor desc, Visit &visit)
{
    const mword *record = sgen_get_complex_descriptor(desc);
    size_t elsize = (size_t)(uint32_t)SGEN_LOAD_VTABLE(obj)->klass->sizes.element_size;
    char *data = (char *)obj + VORN_SIZEOF_VORN_ARRAY;
    char *end = data + elsize * ((VornArray *)obj)->max_length;
    if (!elsize)
        return;
    for (char *elem = data; elem < end; elem += elsize)
        sgen_scan_complex_record(record, elem, obj, visit);
}

// The slots of kinds 1 to 5 and 7 (kind 6 and 0 are the caller's business).
template <typename Visit> inline bool sgen_scan_object_kind(GCObject *obj, SgenDescriptor desc, Visit &visit)
{
    switch (desc & DESC_TYPE_MASK) {
    case DESC_TYPE_RUN_LENGTH:
        sgen_scan_run_length(obj, desc, visit);
        return true;
    case DESC_TYPE_BITMAP:
        sgen_scan_bitmap(obj, desc, visit);
        return true;
    case DESC_TYPE_COMPLEX:
        sgen_scan_complex_record(sgen_get_complex_descriptor(desc), (char *)obj, obj, visit);
        return true;
    case DESC_TYPE_VECTOR:
        sgen_scan_vector(obj, desc, visit);
        return true;
    case DESC_TYPE_SMALL_PTRFREE:
    case DESC_TYPE_COMPLEX_PTRFREE:
        return true;
    default:
        return false;
    }
}

template <typename Visit> inline void sgen_scan_loader_allocator(GCObject *obj, Visit &visit)
{
    uintptr_t handle = SGEN_LOAD_VTABLE(obj)->loader_alloc;
    if (!handle)
        return;
    GCObject *class_obj = vorn_gchandle_get_target_internal((VornGCHandle)handle);
    if (!class_obj)
        return;
    GCObject *ptr_loc = class_obj;
    visit(&ptr_loc, obj);
    g_assert(ptr_loc == class_obj);
}

// Every reference slot inside a whole object (not its class's loader allocator).
template <typename Visit> inline void sgen_scan_object_own_slots(GCObject *obj, SgenDescriptor desc, Visit &visit)
{
    if (!sgen_scan_object_kind(obj, desc, visit)) {
        if ((desc & DESC_TYPE_MASK) != DESC_TYPE_COMPLEX_ARR)
            g_assert_not_reached();
        sgen_scan_complex_array(obj, desc, visit);
    }
}

// Every reference slot of a whole object, then its class's loader allocator.
template <typename Visit> inline void sgen_scan_object_slots(GCObject *obj, SgenDescriptor desc, Visit &&visit)
{
    sgen_scan_object_own_slots(obj, desc, visit);
    sgen_scan_loader_allocator(obj, visit);
}

// The reference slots of a value type stored inline at start; its descriptor is that of the
// boxed value, so the walk starts one object header before the data.
template <typename Visit>
inline void sgen_scan_vtype_slots(GCObject *full_object, char *start, SgenDescriptor desc, Visit &&visit)
{
    GCObject *boxed = (GCObject *)(start - sizeof(VornObject));
    auto forward = [&](GCObject **slot, GCObject *) { visit(slot, full_object); };
    if ((desc & DESC_TYPE_MASK) == DESC_TYPE_COMPLEX_ARR || !sgen_scan_object_kind(boxed, desc, forward))
        g_assert_not_reached();
}
