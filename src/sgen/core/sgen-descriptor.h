// Object and root descriptors: the one word per class (SgenDescriptor) that gives an object's
// size and reference slots, the root descriptors of registered root areas, the complex records
// behind descriptors that do not fit in a word, the user root markers, the builders the
// runtime calls once per class, and the object size.
// Invariant: 0 is never a valid object descriptor; kinds 1, 2 and 3 only describe objects of at
// most SGEN_MAX_SMALL_OBJ_SIZE bytes; complex records are never freed, so a descriptor's index
// stays valid for the life of the process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-array-list.h"
#include "sgen/core/sgen-gc.h"

typedef mword SgenDescriptor;
typedef mword SgenRootDescriptor;

enum : mword {
    DESC_TYPE_RUN_LENGTH = 1,
    DESC_TYPE_BITMAP = 2,
    DESC_TYPE_SMALL_PTRFREE = 3,
    DESC_TYPE_COMPLEX = 4,
    DESC_TYPE_VECTOR = 5,
    DESC_TYPE_COMPLEX_ARR = 6,
    DESC_TYPE_COMPLEX_PTRFREE = 7,
    DESC_TYPE_MAX = 7,
    DESC_TYPE_MASK = 7,
};

constexpr int VECTOR_INFO_SHIFT = 14;
constexpr int VECTOR_KIND_SHIFT = 13;
constexpr int VECTOR_ELSIZE_SHIFT = 3;
constexpr int VECTOR_BITMAP_SHIFT = 16;
constexpr int VECTOR_BITMAP_SIZE = 48;
constexpr mword MAX_VECTOR_ELEMENT_SIZE = 1023;
constexpr mword VECTOR_ELSIZE_MASK = 0x3ff;
constexpr mword VECTOR_KIND_ARRAY = (mword)1 << VECTOR_KIND_SHIFT;
enum : mword {
    DESC_TYPE_V_PTRFREE = 0,
    DESC_TYPE_V_REFS = 1,
    DESC_TYPE_V_RUN_LEN = 2,
    DESC_TYPE_V_BITMAP = 3,
};
constexpr int OBJECT_HEADER_WORDS = (int)(sizeof(VornObject) / sizeof(mword));
constexpr int SMALL_BITMAP_SIZE = 61; // words 2..62 of an object
constexpr mword SGEN_DESC_STRING = DESC_TYPE_COMPLEX_PTRFREE | (1 << 3);
constexpr int LOW_TYPE_BITS = 3;

enum : mword {
    ROOT_DESC_CONSERVATIVE = 0,
    ROOT_DESC_BITMAP = 1,
    ROOT_DESC_RUN_LEN = 2,
    ROOT_DESC_COMPLEX = 3,
    ROOT_DESC_VECTOR = 4,
    ROOT_DESC_USER = 5,
    ROOT_DESC_TYPE_MASK = 7,
    ROOT_DESC_TYPE_SHIFT = 3,
};
constexpr int MAX_USER_DESCRIPTORS = 16;
constexpr int ROOT_BITMAP_MAX_WORDS = 60;

inline mword sgen_descriptor_kind(SgenDescriptor desc) { return desc & DESC_TYPE_MASK; }

// False for kinds 3 and 7 and for vectors of pointer-free elements.
inline bool SGEN_DESC_HAS_REFERENCES(SgenDescriptor desc)
{
    if ((desc & 3) == 3)
        return false;
    return (desc & 0xc007) != DESC_TYPE_VECTOR;
}

typedef void (*SgenUserMarkFunc)(GCObject **addr, void *gc_data);
typedef void (*SgenUserRootMarkFunc)(void *addr, SgenUserMarkFunc mark_func, void *gc_data);

extern SgenArrayList complex_descriptors;

SgenDescriptor vorn_gc_make_descr_for_object(const mword *bitmap, int numbits, size_t obj_size);
SgenDescriptor vorn_gc_make_descr_for_array(int vector, const mword *elem_bitmap, int numbits, size_t elem_size);
SgenDescriptor vorn_gc_make_descr_for_string(void);

SgenRootDescriptor vorn_gc_make_descr_from_bitmap(const mword *bitmap, int numbits);
SgenRootDescriptor vorn_gc_make_root_descr_all_refs(int numbits);
SgenRootDescriptor vorn_gc_make_vector_descr(void);
SgenRootDescriptor sgen_make_user_root_descriptor(SgenUserRootMarkFunc marker);
SgenRootDescriptor vorn_gc_make_root_descr_user(SgenUserRootMarkFunc marker);

mword *sgen_get_complex_descriptor(SgenDescriptor desc);
mword *sgen_get_complex_descriptor_bitmap(SgenRootDescriptor desc);
SgenUserRootMarkFunc sgen_get_user_descriptor_func(SgenRootDescriptor desc);
void sgen_init_descriptors(void);

// Index of the first slot of a complex record for a bitmap, reusing an identical record.
uint32_t alloc_complex_descriptor(const mword *bitmap, int numbits);

size_t sgen_safe_object_get_size(GCObject *obj);
inline size_t sgen_safe_object_get_size_aligned(GCObject *obj) { return sgen_align_up(sgen_safe_object_get_size(obj)); }

// The descriptor of an object whose vtable word may carry tags or a forwarding pointer.
SgenDescriptor sgen_obj_get_descriptor_safe(GCObject *obj);
inline SgenDescriptor sgen_vtable_get_descriptor(GCVTable *vtable) { return (SgenDescriptor)vtable->gc_descr; }
