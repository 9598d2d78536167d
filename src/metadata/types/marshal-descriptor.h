// Marshalling descriptors: the FieldMarshal blob of a field or parameter parsed into a
// VornMarshalSpec, and the mapping of a managed type (with an optional descriptor) to a native
// type code and a conversion code for the marshalling layer. Blobs are untrusted: every item
// is read only when all of its bytes lie inside the blob; a short blob leaves later items at
// their defaults. Impossible combinations of managed and native type are reported through the
// checked mapping as a marshal-directive error; the plain mapping keeps the fatal behaviour for
// callers whose types are known to be marshallable.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornImage;
struct VornType;

enum VornMarshalNative : int32_t {
    VORN_NATIVE_BOOLEAN = 0x02,
    VORN_NATIVE_I1 = 0x03,
    VORN_NATIVE_U1 = 0x04,
    VORN_NATIVE_I2 = 0x05,
    VORN_NATIVE_U2 = 0x06,
    VORN_NATIVE_I4 = 0x07,
    VORN_NATIVE_U4 = 0x08,
    VORN_NATIVE_I8 = 0x09,
    VORN_NATIVE_U8 = 0x0a,
    VORN_NATIVE_R4 = 0x0b,
    VORN_NATIVE_R8 = 0x0c,
    VORN_NATIVE_BSTR = 0x13,
    VORN_NATIVE_LPSTR = 0x14,
    VORN_NATIVE_LPWSTR = 0x15,
    VORN_NATIVE_LPTSTR = 0x16,
    VORN_NATIVE_BYVALTSTR = 0x17,
    VORN_NATIVE_IUNKNOWN = 0x19,
    VORN_NATIVE_IDISPATCH = 0x1a,
    VORN_NATIVE_STRUCT = 0x1b,
    VORN_NATIVE_INTERFACE = 0x1c,
    VORN_NATIVE_SAFEARRAY = 0x1d,
    VORN_NATIVE_BYVALARRAY = 0x1e,
    VORN_NATIVE_INT = 0x1f,
    VORN_NATIVE_UINT = 0x20,
    VORN_NATIVE_ANSIBSTR = 0x23,
    VORN_NATIVE_TBSTR = 0x24,
    VORN_NATIVE_VARIANTBOOL = 0x25,
    VORN_NATIVE_FUNC = 0x26,
    VORN_NATIVE_LPARRAY = 0x2a,
    VORN_NATIVE_CUSTOM = 0x2c,
    VORN_NATIVE_UTF8STR = 0x30,
};

enum VornMarshalConv : int32_t {
    VORN_MARSHAL_CONV_NONE = 0,
    VORN_MARSHAL_CONV_BOOL_VARIANTBOOL = 1,
    VORN_MARSHAL_CONV_BOOL_I4 = 2,
    VORN_MARSHAL_CONV_STR_BSTR = 3,
    VORN_MARSHAL_CONV_STR_LPSTR = 4,
    VORN_MARSHAL_CONV_STR_LPWSTR = 7,
    VORN_MARSHAL_CONV_STR_LPTSTR = 9,
    VORN_MARSHAL_CONV_STR_ANSIBSTR = 10,
    VORN_MARSHAL_CONV_STR_TBSTR = 11,
    VORN_MARSHAL_CONV_STR_BYVALSTR = 12,
    VORN_MARSHAL_CONV_STR_BYVALWSTR = 13,
    VORN_MARSHAL_CONV_ARRAY_BYVALARRAY = 20,
    VORN_MARSHAL_CONV_ARRAY_BYVALCHARARRAY = 21,
    VORN_MARSHAL_CONV_ARRAY_SAVEARRAY = 22,
    VORN_MARSHAL_CONV_ARRAY_LPARRAY = 23,
    VORN_MARSHAL_CONV_OBJECT_INTERFACE = 25,
    VORN_MARSHAL_CONV_OBJECT_IDISPATCH = 26,
    VORN_MARSHAL_CONV_OBJECT_IUNKNOWN = 27,
    VORN_MARSHAL_CONV_OBJECT_STRUCT = 28,
    VORN_MARSHAL_CONV_DEL_FTN = 29,
    VORN_MARSHAL_CONV_SAFEHANDLE = 33,
    VORN_MARSHAL_CONV_HANDLEREF = 34,
    VORN_MARSHAL_CONV_STR_UTF8STR = 35,
};

struct VornMarshalSpec {
    int32_t native; // a VornMarshalNative
    union {
        struct {
            int32_t elem_type;
            int32_t num_elem; // -1 when absent
            int16_t param_num; // -1 when absent
            int16_t elem_mult; // -1 when absent
        } array_data;
        struct {
            char *custom_type_name;
            char *custom_cookie;
            VornImage *custom_image;
        } custom_data;
        struct {
            int32_t elem_type; // a variant type
            int32_t num_elem;
        } safearray_data;
    } data;
};

// The FieldMarshal blob (at its compressed length) of a 0-based Field or Param row, or NULL.
const char *vorn_metadata_get_marshal_info(VornImage *image, uint32_t idx, bool is_field);
// A new descriptor in image's pool, or on the heap without an image; parent_image resolves custom
// marshaler names. ptr is a blob of the image's #Blob heap, at its compressed length.
VornMarshalSpec *vorn_metadata_parse_marshal_spec_full(VornImage *image, VornImage *parent_image, const char *ptr);
VornMarshalSpec *vorn_metadata_parse_marshal_spec(VornImage *image, const char *ptr);
void vorn_metadata_free_marshal_spec(VornMarshalSpec *desc);
// The native type code of a managed type; *conv (when given) receives the conversion code.
// An impossible combination sets a MarshalDirectiveException error and answers 0.
uint32_t vorn_type_to_unmanaged_checked(VornType *type, VornMarshalSpec *mspec, bool unicode, int32_t *conv,
                                        VornError *error);
// As above; an impossible combination ends the process with its message.
uint32_t vorn_type_to_unmanaged(VornType *type, VornMarshalSpec *mspec, bool unicode, int32_t *conv);
