// The header every managed object starts with, the runtime vtable it points to, and the string
// and array records: the part of the managed layouts the collector itself reads (to size, scan,
// copy and forward objects). The runtime core builds the other layouts on these
// (vm/objects/object-layout.h).
//
// Compiled code, IL stubs and the core library's field declarations read these records too, so
// every offset is fixed and pinned by static_assert. A managed object starts with two words
// (vtable, lock word); instance fields follow.
#pragma once

#include <cstddef>
#include <cstdint>

struct VornClass;
struct VornDomain;
struct VornVtable;

// The header of every managed object. The collector keeps flags in the low three bits of `vtable`
// during a collection; `synchronisation` holds a lock word: free, a hash code, a thin lock or an
// inflated monitor (0 in a new object).
struct VornObject {
    VornVtable *vtable;
    void *synchronisation;
};

// A managed string: UTF-16 code units right after the length, always followed by one zero unit
// in memory (the allocation covers it), so a string of n units takes 22 + 2n bytes.
struct VornString {
    VornObject object;
    int32_t length;
    uint16_t chars[1];
};

// One dimension of an array that is not a vector.
struct VornArrayBounds {
    uint32_t length;
    int32_t lower_bound;
};

// A managed array. `bounds` is null for a vector (one dimension, zero-based); otherwise it points
// at rank records inside the same allocation, after the data rounded up to 4 bytes. The elements
// start at the first 8-byte boundary after `max_length`.
struct VornArray {
    VornObject object;
    VornArrayBounds *bounds;
    uint32_t max_length;
    uint32_t padding;
    alignas(8) uint8_t vector[];
};

// Bytes of an array before its first element.
constexpr size_t VORN_SIZEOF_VORN_ARRAY = 32;
// Bytes of a string before its first code unit, and the smallest string allocation (empty string,
// terminator included).
constexpr size_t VORN_SIZEOF_VORN_STRING = 20;
constexpr size_t VORN_SIZEOF_EMPTY_STRING = VORN_SIZEOF_VORN_STRING + 2 + 2;

// Interface-method-table slots stored immediately before a vtable's first header word: slot i at
// word i - VORN_IMT_SIZE relative to the vtable. Present only for classes with interfaces.
constexpr int VORN_IMT_SIZE = 19;
// The collector's per-vtable bits live in bits 2..5 of `flags2`.
constexpr int VORN_VTABLE_AVAILABLE_GC_BITS = 4;
constexpr int VORN_VTABLE_GC_BITS_SHIFT = 2;

enum VornVtableFlag : uint8_t {
    VORN_VT_FLAG_ARRAY_OR_STRING = 1 << 0,
    VORN_VT_FLAG_HAS_REFERENCES = 1 << 1,
    VORN_VT_FLAG_ARRAY_IS_PRIMITIVE = 1 << 2,
};

enum VornVtableFlag2 : uint8_t {
    VORN_VT_FLAG2_INIT_FAILED = 1 << 0,
    VORN_VT_FLAG2_HAS_STATIC_FIELDS = 1 << 1,
    // The IMT block is doubled: the interpreter's interface-call cache lies below compiled code's.
    VORN_VT_FLAG2_INTERP_IMT = 1 << 6,
};

// A class's runtime vtable: what an object's first header word points to. Allocated zeroed from
// the class's memory manager; method slots follow the 80-byte header, then (only when the class
// has static data) one word pointing at the static storage.
struct VornVtable {
    VornClass *klass;
    uintptr_t gc_descr;
    VornDomain *domain;
    VornObject *type;
    uint8_t *interface_bitmap;
    uintptr_t loader_alloc;
    uint32_t max_interface_id;
    uint8_t rank;
    uint8_t initialized;
    uint8_t flags;
    uint8_t flags2;
    uint32_t imt_collisions_bitmap;
    void *runtime_generic_context;
    void *engine_word;
    void *vtable[];
};

static_assert(sizeof(VornObject) == 16);
static_assert(offsetof(VornObject, vtable) == 0 && offsetof(VornObject, synchronisation) == 8);
static_assert(offsetof(VornString, length) == 16 && offsetof(VornString, chars) == VORN_SIZEOF_VORN_STRING);
static_assert(sizeof(VornArrayBounds) == 8 && offsetof(VornArrayBounds, lower_bound) == 4);
static_assert(offsetof(VornArray, bounds) == 16 && offsetof(VornArray, max_length) == 24);
static_assert(offsetof(VornArray, vector) == VORN_SIZEOF_VORN_ARRAY);
static_assert(offsetof(VornVtable, klass) == 0 && offsetof(VornVtable, gc_descr) == 8);
static_assert(offsetof(VornVtable, domain) == 16 && offsetof(VornVtable, type) == 24);
static_assert(offsetof(VornVtable, interface_bitmap) == 32 && offsetof(VornVtable, loader_alloc) == 40);
static_assert(offsetof(VornVtable, max_interface_id) == 48 && offsetof(VornVtable, rank) == 52);
static_assert(offsetof(VornVtable, initialized) == 53 && offsetof(VornVtable, flags) == 54);
static_assert(offsetof(VornVtable, flags2) == 55 && offsetof(VornVtable, imt_collisions_bitmap) == 56);
static_assert(offsetof(VornVtable, runtime_generic_context) == 64 && offsetof(VornVtable, engine_word) == 72);
static_assert(offsetof(VornVtable, vtable) == 80);

// The vtable's method slot i, and interface slot s (0..VORN_IMT_SIZE-1), as byte offsets from the
// vtable address: what compiled code and thunks load through.
constexpr int32_t vorn_vtable_slot_offset(int32_t slot) { return (int32_t)offsetof(VornVtable, vtable) + 8 * slot; }
constexpr int32_t vorn_imt_slot_offset(int32_t imt_slot) { return (imt_slot - VORN_IMT_SIZE) * 8; }
