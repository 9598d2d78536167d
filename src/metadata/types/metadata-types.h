// VornType, the runtime's description of a type written in a signature, with the element-type
// codes, the 34 shared builtin types behind type_cache, array shapes and the two forms of
// custom-modifier lists (inline tokens of one image, or an interned list of resolved types).
// A VornType handed out may be shared (a builtin or a class's own embedded type): users never
// modify or free it. Types parsed in image mode live in the image's pool; transient types and
// copies made without an image live on the heap and go through vorn_metadata_free_type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornArrayType;
struct VornClass;
struct VornGenericClass;
struct VornGenericParam;
struct VornImage;
struct VornMethodSignature;

enum VornTypeEnum : uint8_t {
    VORN_TYPE_END = 0x00,
    VORN_TYPE_VOID = 0x01,
    VORN_TYPE_BOOLEAN = 0x02,
    VORN_TYPE_CHAR = 0x03,
    VORN_TYPE_I1 = 0x04,
    VORN_TYPE_U1 = 0x05,
    VORN_TYPE_I2 = 0x06,
    VORN_TYPE_U2 = 0x07,
    VORN_TYPE_I4 = 0x08,
    VORN_TYPE_U4 = 0x09,
    VORN_TYPE_I8 = 0x0a,
    VORN_TYPE_U8 = 0x0b,
    VORN_TYPE_R4 = 0x0c,
    VORN_TYPE_R8 = 0x0d,
    VORN_TYPE_STRING = 0x0e,
    VORN_TYPE_PTR = 0x0f,
    VORN_TYPE_BYREF = 0x10,
    VORN_TYPE_VALUETYPE = 0x11,
    VORN_TYPE_CLASS = 0x12,
    VORN_TYPE_VAR = 0x13,
    VORN_TYPE_ARRAY = 0x14,
    VORN_TYPE_GENERICINST = 0x15,
    VORN_TYPE_TYPEDBYREF = 0x16,
    VORN_TYPE_I = 0x18,
    VORN_TYPE_U = 0x19,
    VORN_TYPE_FNPTR = 0x1b,
    VORN_TYPE_OBJECT = 0x1c,
    VORN_TYPE_SZARRAY = 0x1d,
    VORN_TYPE_MVAR = 0x1e,
    VORN_TYPE_CMOD_REQD = 0x1f,
    VORN_TYPE_CMOD_OPT = 0x20,
    VORN_TYPE_SENTINEL = 0x41,
    VORN_TYPE_PINNED = 0x45,
};

constexpr int VORN_MAX_EXPECTED_CMODS = 64;

struct VornType {
    union {
        VornClass *klass;
        VornType *type;
        VornArrayType *array;
        VornGenericClass *generic_class;
        VornGenericParam *generic_param;
        VornMethodSignature *method;
    } data;
    uint16_t attrs;
    uint8_t type; // a VornTypeEnum
    uint8_t has_cmods : 1;
    uint8_t byref : 1;
    uint8_t pinned : 1;
};
static_assert(offsetof(VornType, data) == 0);
static_assert(offsetof(VornType, attrs) == 8);
static_assert(offsetof(VornType, type) == 10);
static_assert(sizeof(VornType) == 16);

struct VornCmodEntry {
    uint32_t required : 1;
    uint32_t token : 31;
};
static_assert(sizeof(VornCmodEntry) == 4);

// Inline modifiers: tokens of one image, stored in reverse order of appearance.
struct VornCmodList {
    uint8_t count;
    VornImage *image;
    VornCmodEntry modifiers[1]; // count entries
};

struct VornAmodEntry {
    uint8_t required : 1;
    VornType *type;
};
static_assert(sizeof(VornAmodEntry) == 16);

// Aggregate modifiers: resolved types, possibly of several images; always interned.
struct VornAmodList {
    uint8_t count;
    VornAmodEntry modifiers[1]; // count entries
};

struct VornTypeFull {
    VornType type;
    int32_t is_aggregate;
    union {
        VornCmodList cmods;
        VornAmodList *amods;
    } mods;
};

struct VornArrayType {
    VornClass *eklass;
    uint8_t rank;
    uint8_t numsizes;
    uint8_t numlobounds;
    uint32_t *sizes;
    int32_t *lobounds;
};

// The 34 builtin types: void; boolean to R8, string and object, each by value then by
// reference; typedbyref; native int and native unsigned int, each by value then by reference.
constexpr int VORN_BUILTIN_TYPE_COUNT = 34;
extern const VornType builtin_types[VORN_BUILTIN_TYPE_COUNT];

void vorn_metadata_init(void);

size_t vorn_sizeof_type_with_mods(uint8_t count, bool aggregate);
size_t vorn_sizeof_type(const VornType *type);
size_t vorn_sizeof_aggregate_modifiers(int count);

// The shared builtin record equal to a data-less type, or NULL.
VornType *vorn_metadata_lookup_builtin_type(const VornType *type);
VornType *vorn_metadata_get_shared_type(VornType *type);
VornType *vorn_metadata_type_dup(VornImage *image, const VornType *original);
VornType *vorn_metadata_type_dup_with_cmods(VornImage *image, const VornType *original, const VornType *cmods_source);
VornArrayType *vorn_dup_array_type(VornImage *image, VornArrayType *a);
void vorn_metadata_free_type(VornType *type);
VornAmodList *vorn_metadata_get_canonical_aggregate_modifiers(VornAmodList *candidate);

// Modifiers of a type, by slot.
int vorn_type_custom_modifier_count(const VornType *type);
VornType *vorn_type_get_custom_modifier(const VornType *ty, uint8_t idx, bool *required, VornError *error);
VornCmodList *vorn_type_get_cmods(const VornType *t);
VornAmodList *vorn_type_get_amods(const VornType *t);
void vorn_type_set_amods(VornType *t, VornAmodList *amods);

VornArrayType *vorn_type_get_array_type(VornType *type);
bool vorn_type_is_byref(VornType *type);
bool vorn_type_is_void(VornType *type);
bool vorn_type_is_pointer(VornType *type);
bool vorn_type_is_reference(VornType *type);
bool vorn_type_is_struct(VornType *type);
bool vorn_type_is_generic_parameter(VornType *type);
