// Byte encodings an emitted module needs: Constant blobs of default values, TypeDefOrRef coded
// indexes, types in signature form, the local and field signatures of SignatureHelper, and
// method signatures and modified types built from arrays of managed types. Invariant: TypeRef
// and TypeSpec numbers of a dynamic image come from its tables' counters (atomically advanced)
// and no rows are written for them; every buffer write is bounds-checked, and a value the
// encoders cannot express is an ArgumentException, never a fatal error.
#pragma once

#include <cstdint>

#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "utils/diagnostics/vorn-error.h"

struct VornArray;
struct VornDynamicImage;
struct VornGenericClass;
struct VornImage;
struct VornMethodSignature;
struct VornObject;
struct VornType;

// A growable signature buffer: start, write position and end.
struct VornSigBuffer {
    uint8_t *start;
    uint8_t *p;
    uint8_t *end;
};

constexpr uint32_t VORN_SIGBUFFER_INITIAL_SIZE = 32;
// Free bytes needed before a compressed value; a full buffer grows by these plus the initial size.
constexpr uint32_t VORN_SIGBUFFER_VALUE_ROOM = 6;
// Custom modifiers a type may carry (the count is one byte).
constexpr uint32_t VORN_MAX_CUSTOM_MODIFIERS = 255;

// The bytes a blob gives a value of a primitive element type (boolean through r8; native
// integers have no blob form); 0 for every other element type.
constexpr uint32_t vorn_blob_value_size(uint8_t type)
{
    return type == VORN_TYPE_I || type == VORN_TYPE_U ? 0 : vorn_primitive_value_size(type);
}

void vorn_sigbuffer_init(VornSigBuffer *buf);
void vorn_sigbuffer_free(VornSigBuffer *buf);
void vorn_sigbuffer_add_value(VornSigBuffer *buf, uint32_t value);
void vorn_sigbuffer_add_byte(VornSigBuffer *buf, uint8_t value);
uint32_t vorn_sigbuffer_length(const VornSigBuffer *buf);

// The blob-stream offset of the Constant blob of a boxed value (null: a null reference) and, in
// *elem_type, the element type its Constant row carries; 0 with the error set for a value no
// Constant blob can hold.
uint32_t vorn_dynimage_encode_constant(VornDynamicImage *image, VornObject *value, uint8_t *elem_type,
                                       VornError *error);
// The TypeDefOrRef coded index of a type; with try_typespec every type gets a TypeSpec number.
uint32_t vorn_dynimage_encode_typedef_or_ref_full(VornDynamicImage *image, VornType *type, bool try_typespec);

// Append a type in signature form. A null image encodes only types that need no coded index;
// another one is an ArgumentException.
bool encode_type(VornDynamicImage *image, VornType *type, VornSigBuffer *buf, VornError *error);
bool encode_generic_class(VornDynamicImage *image, VornGenericClass *gclass, VornSigBuffer *buf, VornError *error);
// Appends element i of an array of managed types (a null element is void).
bool encode_reflection_types(VornDynamicImage *image, VornArray *types, uint32_t i, VornSigBuffer *buf,
                             VornError *error);

// The bodies of SignatureHelper's get_signature_local and get_signature_field.
VornObject **ves_icall_SignatureHelper_get_signature_local(VornObject **helper, VornError *error);
VornObject **ves_icall_SignatureHelper_get_signature_field(VornObject **helper, VornError *error);
VornObject *ves_icall_SignatureHelper_get_signature_local_raw(VornObject **helper);
VornObject *ves_icall_SignatureHelper_get_signature_field_raw(VornObject **helper);

// A new signature whose parameter count and types are set from the managed arrays (the modifier
// arrays may be null); from the image's memory, or the heap without one.
VornMethodSignature *parameters_to_signature(VornImage *image, VornArray *parameters, VornArray *required_modifiers,
                                             VornArray *optional_modifiers, VornError *error);
// The type itself without modifiers, else a new type carrying them (last slot first: the
// required ones in order, then the optional ones).
VornType *add_custom_modifiers_to_type(VornType *type, VornArray *required, VornArray *optional,
                                       VornImage *image, VornError *error);
// The token of a managed type object in a dynamic image, registered for it; 0 with the error set.
uint32_t vorn_image_create_type_token(VornDynamicImage *image, VornObject **type_object, bool open_instance,
                                      VornError *error);
