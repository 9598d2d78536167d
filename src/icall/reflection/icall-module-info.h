// Internal calls of RuntimeModule: the types a module defines (all, or those visible outside
// its assembly), its GUID, metadata version, global type and PE kind, and the resolution of
// metadata tokens and signatures. Handle-style bodies (error record last) and the `_raw`
// wrappers the static table holds. Tokens come from managed code and are checked against their
// table before any row is read; a bad one is reported through the error kind, never read.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClassField;
struct VornImage;
struct VornMethod;
struct VornObject;
struct VornType;

// Why a token did not resolve (the managed out-parameter of the Resolve* calls).
enum VornResolveTokenError : int32_t {
    ResolveTokenError_OutOfRange = 0,
    ResolveTokenError_BadTable = 1,
    ResolveTokenError_Other = 2,
};

// The type objects of the image's type definitions (row 1, the module type, never), only the
// rows visible outside the assembly when exported_only is set: a RuntimeType array, and in
// *exceptions an array of the same length holding the load exception of each type that failed
// (its type slot stays null).
VornObject **vorn_module_get_types(VornImage *image, VornObject **exceptions, bool exported_only, VornError *error);
// Whether a MemberRef token of the image names a method (its signature is not a field's).
bool vorn_memberref_is_method(VornImage *image, uint32_t token);

VornObject **ves_icall_System_Reflection_RuntimeModule_InternalGetTypes(VornImage *image, VornError *error);
void ves_icall_System_Reflection_RuntimeModule_GetGuidInternal(VornImage *image, VornObject **guid, VornError *error);
int32_t ves_icall_System_Reflection_RuntimeModule_GetMDStreamVersion(VornImage *image, VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeModule_GetGlobalType(VornImage *image, VornError *error);
void ves_icall_System_Reflection_RuntimeModule_GetPEKind(VornImage *image, int32_t *pe_kind, int32_t *machine,
                                                        VornError *error);
VornType *module_resolve_type_token(VornImage *image, uint32_t token, VornObject **type_args,
                                    VornObject **method_args, int32_t *resolve_error, VornError *error);
VornMethod *module_resolve_method_token(VornImage *image, uint32_t token, VornObject **type_args,
                                        VornObject **method_args, int32_t *resolve_error, VornError *error);
VornClassField *module_resolve_field_token(VornImage *image, uint32_t token, VornObject **type_args,
                                           VornObject **method_args, int32_t *resolve_error, VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeModule_ResolveMemberToken(VornImage *image, uint32_t token,
                                                                          VornObject **type_args,
                                                                          VornObject **method_args,
                                                                          int32_t *resolve_error, VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeModule_ResolveSignature(VornImage *image, uint32_t token,
                                                                        int32_t *resolve_error, VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeModule_ResolveStringToken(VornImage *image, uint32_t token,
                                                                          int32_t *resolve_error, VornError *error);

VornObject *ves_icall_System_Reflection_RuntimeModule_InternalGetTypes_raw(VornImage *image);
void ves_icall_System_Reflection_RuntimeModule_GetGuidInternal_raw(VornImage *image, VornObject **guid);
int32_t ves_icall_System_Reflection_RuntimeModule_GetMDStreamVersion_raw(VornImage *image);
VornObject *ves_icall_System_Reflection_RuntimeModule_GetGlobalType_raw(VornImage *image);
void ves_icall_System_Reflection_RuntimeModule_GetPEKind_raw(VornImage *image, int32_t *pe_kind, int32_t *machine);
VornType *module_resolve_type_token_raw(VornImage *image, uint32_t token, VornObject **type_args,
                                        VornObject **method_args, int32_t *resolve_error);
VornMethod *module_resolve_method_token_raw(VornImage *image, uint32_t token, VornObject **type_args,
                                            VornObject **method_args, int32_t *resolve_error);
VornClassField *module_resolve_field_token_raw(VornImage *image, uint32_t token, VornObject **type_args,
                                               VornObject **method_args, int32_t *resolve_error);
VornObject *ves_icall_System_Reflection_RuntimeModule_ResolveMemberToken_raw(VornImage *image, uint32_t token,
                                                                             VornObject **type_args,
                                                                             VornObject **method_args,
                                                                             int32_t *resolve_error);
VornObject *ves_icall_System_Reflection_RuntimeModule_ResolveSignature_raw(VornImage *image, uint32_t token,
                                                                           int32_t *resolve_error);
VornObject *ves_icall_System_Reflection_RuntimeModule_ResolveStringToken_raw(VornImage *image, uint32_t token,
                                                                             int32_t *resolve_error);
