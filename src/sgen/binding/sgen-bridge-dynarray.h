// The growable arrays of the bridge's component finders, in "bridge-data" memory. A negative
// capacity means the data is borrowed from another array: growing copies it into a block of its
// own, emptying or freeing zeroes the array, and the lender's block is never freed here. Pointer
// arrays (BridgePtrArray) have a one-element form besides: capacity 1 keeps the single element in
// the data field itself, so the many arrays that only ever hold one pointer allocate nothing.
// Invariant: an array with capacity above 1 (or any positive capacity outside a pointer array)
// owns capacity * sizeof(T) bytes at data.
#pragma once

#include <cstdint>
#include <cstring>

#include "eglib/glib.h"
#include "sgen/core/sgen-internal.h"

template <typename T> struct BridgeDynArray {
    int32_t size;
    int32_t capacity;
    T *data;
};

template <typename T> inline int32_t dyn_array_size(const BridgeDynArray<T> *da) { return da->size; }
template <typename T> inline bool dyn_array_is_borrowed(const BridgeDynArray<T> *da) { return da->capacity < 0; }

template <typename T> void dyn_array_ensure_capacity(BridgeDynArray<T> *da, int32_t capacity)
{
    g_assertf(capacity > 0, "%s", "capacity > 0");
    if (capacity <= da->capacity)
        return;
    int32_t old_capacity = da->capacity;
    int32_t new_capacity = old_capacity > 0 ? old_capacity * 2 : 2;
    while (new_capacity < capacity)
        new_capacity *= 2;
    T *fresh = (T *)sgen_alloc_internal_dynamic(sizeof(T) * (size_t)new_capacity, INTERNAL_MEM_BRIDGE_DATA, true);
    if (da->size)
        memcpy(fresh, da->data, sizeof(T) * (size_t)da->size);
    if (old_capacity > 0)
        sgen_free_internal_dynamic(da->data, sizeof(T) * (size_t)old_capacity, INTERNAL_MEM_BRIDGE_DATA);
    da->data = fresh;
    da->capacity = new_capacity;
}

template <typename T> inline void dyn_array_add(BridgeDynArray<T> *da, T value)
{
    if (da->size >= da->capacity)
        dyn_array_ensure_capacity(da, da->size + 1);
    da->data[da->size++] = value;
}

template <typename T> inline T dyn_array_get(const BridgeDynArray<T> *da, int32_t i) { return da->data[i]; }

template <typename T> inline T dyn_array_pop(BridgeDynArray<T> *da) { return da->data[--da->size]; }

template <typename T> void dyn_array_uninit(BridgeDynArray<T> *da)
{
    if (da->capacity > 0)
        sgen_free_internal_dynamic(da->data, sizeof(T) * (size_t)da->capacity, INTERNAL_MEM_BRIDGE_DATA);
    da->size = 0;
    da->capacity = 0;
    da->data = nullptr;
}

template <typename T> inline void dyn_array_empty(BridgeDynArray<T> *da)
{
    if (dyn_array_is_borrowed(da))
        dyn_array_uninit(da);
    else
        da->size = 0;
}

// Makes the array own its elements (a borrowed array copies them).
template <typename T> void dyn_array_make_own(BridgeDynArray<T> *da)
{
    if (!dyn_array_is_borrowed(da))
        return;
    BridgeDynArray<T> borrowed = *da;
    *da = {};
    if (borrowed.size) {
        dyn_array_ensure_capacity(da, borrowed.size);
        memcpy(da->data, borrowed.data, sizeof(T) * (size_t)borrowed.size);
        da->size = borrowed.size;
    }
}

template <typename T> void dyn_array_copy(BridgeDynArray<T> *dst, const BridgeDynArray<T> *src)
{
    dyn_array_empty(dst);
    if (!src->size)
        return;
    dyn_array_ensure_capacity(dst, src->size);
    memcpy(dst->data, src->data, sizeof(T) * (size_t)src->size);
    dst->size = src->size;
}

// ---- pointer arrays with the one-element form ----

template <typename T> struct BridgePtrArray {
    BridgeDynArray<T *> array;
};

template <typename T> inline bool dyn_array_ptr_is_single(const BridgePtrArray<T> *pa) { return pa->array.capacity == 1; }

template <typename T> inline int32_t dyn_array_ptr_size(const BridgePtrArray<T> *pa) { return pa->array.size; }

template <typename T> inline T *dyn_array_ptr_get(const BridgePtrArray<T> *pa, int32_t i)
{
    return dyn_array_ptr_is_single(pa) ? (T *)(void *)pa->array.data : pa->array.data[i];
}

// A fresh array takes its first element in place; a second one first moves it into a block.
template <typename T> void dyn_array_ptr_add(BridgePtrArray<T> *pa, T *value)
{
    if (pa->array.capacity == 0) {
        pa->array = BridgeDynArray<T *>{1, 1, (T **)(void *)value};
        return;
    }
    if (dyn_array_ptr_is_single(pa)) {
        T *stored = (T *)(void *)pa->array.data;
        pa->array = {};
        dyn_array_ensure_capacity(&pa->array, 2);
        pa->array.data[0] = stored;
        pa->array.size = 1;
    }
    dyn_array_add(&pa->array, value);
}

template <typename T> T *dyn_array_ptr_pop(BridgePtrArray<T> *pa)
{
    if (!dyn_array_ptr_is_single(pa))
        return dyn_array_pop(&pa->array);
    T *stored = (T *)(void *)pa->array.data;
    pa->array = {};
    return stored;
}

template <typename T> void dyn_array_ptr_uninit(BridgePtrArray<T> *pa)
{
    if (dyn_array_ptr_is_single(pa))
        pa->array = {};
    else
        dyn_array_uninit(&pa->array);
}

template <typename T> inline void dyn_array_ptr_empty(BridgePtrArray<T> *pa)
{
    if (dyn_array_ptr_is_single(pa))
        pa->array = {};
    else
        dyn_array_empty(&pa->array);
}
