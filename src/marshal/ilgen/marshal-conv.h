// How strings, string builders and Booleans cross the native boundary: the effective string
// encoding of a parameter or field, the conversion code chosen for each direction, whether the
// native copy must be freed, and the native form of a Boolean. Every choice depends only on the
// platform-invoke record's character set and the marshal spec, both of which may be absent.
#pragma once

#include <cstdint>

struct VornClass;
struct VornMarshalSpec;
struct VornMethodPInvoke;
struct VornType;

// The invalid conversion code.
constexpr int VORN_MARSHAL_CONV_INVALID = -1;
// The "none" element type of an LPARRAY spec.
constexpr int32_t VORN_NATIVE_MAX = 0x50;

// The effective native type of a string: the spec's (an LPARRAY's element type), else LPWSTR for
// a Unicode record and LPSTR otherwise.
int vorn_marshal_get_string_encoding(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec);
int vorn_marshal_get_string_to_ptr_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec);
int vorn_marshal_get_stringbuilder_to_ptr_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec);
int vorn_marshal_get_ptr_to_string_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec, bool *need_free);
int vorn_marshal_get_ptr_to_stringbuilder_conv(VornMethodPInvoke *piinfo, VornMarshalSpec *mspec, bool *need_free);
bool vorn_marshal_need_free(VornType *t, VornMethodPInvoke *piinfo, VornMarshalSpec *mspec);
// True when the record's character set is Unicode.
bool vorn_pinvoke_is_unicode(VornMethodPInvoke *piinfo);
// The native form of a Boolean parameter: its local type, and in *ldc_op the opcode that loads
// true (VORN_CEE_LDC_I4_1, or VORN_CEE_LDC_I4_M1 for VARIANTBOOL).
VornType *vorn_marshal_boolean_conv_in_get_local_type(VornMarshalSpec *spec, uint8_t *ldc_op);
// The native class a reverse wrapper reads a Boolean as, and in *ldop the load of it.
VornClass *vorn_marshal_boolean_managed_conv_in_get_conv_arg_class(VornMarshalSpec *spec, uint8_t *ldop);
// System.Text.StringBuilder of the core library, or null when it has none.
VornClass *vorn_class_try_get_stringbuilder_class(void);

// Native types of marshal specs the per-parameter emitters test beyond the descriptor's list.
constexpr int32_t VORN_NATIVE_VBBYREFSTR = 0x22;
constexpr int32_t VORN_NATIVE_ASANY = 0x28;
constexpr int32_t VORN_NATIVE_LPSTRUCT = 0x2B;
