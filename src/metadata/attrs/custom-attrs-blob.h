// Custom attribute blobs: the bounds-checked grammar of a CustomAttribute Value blob (prolog,
// fixed arguments by the constructor's parameter types, named field and property values) and
// the decoder that allocates no managed objects, used by the runtime's own attribute queries.
// Blobs are untrusted: every read checks that its bytes lie before the blob's end, array counts
// are checked against the bytes left before anything is allocated, nesting of object and array
// values is bounded, and every malformed or unsupported value is a CustomAttributeFormatException
// error, never fatal.
#pragma once

#include <cstdint>

#include "metadata/image/nesting-limits.h"
#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornClassField;
struct VornImage;
struct VornMethod;
struct VornProperty;
struct VornType;

enum : uint8_t {
    VORN_CATTR_PROLOG_0 = 0x01,
    VORN_CATTR_PROLOG_1 = 0x00,
    VORN_CATTR_NAMED_FIELD = 0x53,
    VORN_CATTR_NAMED_PROPERTY = 0x54,
    VORN_CATTR_TYPE_SYSTEM_TYPE = 0x50,
    VORN_CATTR_BOXED_VALUETYPE = 0x51,
    VORN_CATTR_ENUM = 0x55,
};

struct VornDecodedAttrValue {
    void *value;
    uint8_t type; // a VornTypeEnum
};

struct VornDecodedAttrArray {
    uint32_t len;
    VornDecodedAttrValue values[1]; // len entries
};

struct VornDecodedNamedArgInfo {
    VornType *type;
    VornClassField *field;
    VornProperty *prop;
};

struct VornDecodeCustomAttr {
    int32_t typed_args_num;
    int32_t named_args_num;
    VornDecodedAttrValue **typed_args;
    VornDecodedAttrValue **named_args;
    VornDecodedNamedArgInfo *named_args_info;
};


void vorn_error_set_custom_attr_format(VornError *error);
bool decode_blob_size_checked(const char *ptr, const char *endp, uint32_t *size_out, const char **retp,
                              VornError *error);
bool decode_blob_value_checked(const char *ptr, const char *endp, uint32_t *value_out, const char **retp,
                               VornError *error);
VornType *cattr_type_from_name(char *n, VornImage *image, bool is_enum, VornError *error);
// A serialised type name; with allow_null a single 0xFF is null (NULL without error).
VornType *load_cattr_type(VornImage *image, bool allow_null, const char *p, const char *boundp, const char **end,
                          VornError *error, uint32_t *slen);
VornClass *load_cattr_enum_type(VornImage *image, const char *p, const char *boundp, const char **end,
                                VornError *error);
// The enum class named after an object value's enum tag: as load_cattr_enum_type, except that a
// name that does not resolve is reported as a "type", as for every value whose kind the blob
// chooses.
VornClass *load_cattr_boxed_enum_type(VornImage *image, const char *p, const char *boundp, const char **end,
                                      VornError *error);

VornDecodeCustomAttr *vorn_reflection_create_custom_attr_data_args_noalloc(VornImage *image, VornMethod *method,
                                                                          const uint8_t *data, uint32_t len,
                                                                          VornError *error);
void vorn_reflection_free_custom_attr_data_args_noalloc(VornDecodeCustomAttr *decoded_args);
