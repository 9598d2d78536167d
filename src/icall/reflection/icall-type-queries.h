// Queries of one type for System.RuntimeType and System.RuntimeTypeHandle: attributes,
// subclass and assignability tests, element types, generic definitions and instantiation,
// interfaces and interface maps, packing, function-pointer conventions, derived array, by-ref
// and pointer types, declaring members, assemblies and modules, and uninitialised instances.
// Direct entries take the type object itself; the others are handle-style bodies (error record
// last) with the `_raw` wrappers the static table holds.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

// Declares the runtime's entry points that answer questions about one type, in two calling shapes.
// The direct entries take the object or class itself, have no error parameter and no `_raw` twin.
// The others take handles (`VornObject **`) or type pointers and end in a `VornError *`, and each
// is paired with a `_raw` function that has the same leading parameters but no error record.
// Object results travel either through a `res` handle or as a returned handle, and in the second
// case the `_raw` twin returns a plain `VornObject *`.
struct VornClass;
struct VornObject;
struct VornType;

VornType *ves_icall_Vorn_RuntimeClassHandle_GetTypeFromClass(VornClass *klass);
uint32_t ves_icall_RuntimeTypeHandle_GetAttributes(VornObject *type);
// Takes type pointers rather than handles, and its `_raw` twin keeps them, so only the error
// record tells the two signatures apart.
bool ves_icall_RuntimeTypeHandle_is_subclass_of(VornType *child, VornType *base, VornError *error);
uint8_t ves_icall_RuntimeTypeHandle_GetCorElementType(VornObject *type);
// The result goes through the `res` handle and the return type is void, so a failure can be
// reported only in `error`. The other bodies with a `res` parameter work the same way.
void ves_icall_RuntimeTypeHandle_GetElementType(VornObject **type, VornObject **res, VornError *error);
bool ves_icall_RuntimeTypeHandle_HasInstantiation(VornObject *type);
bool ves_icall_RuntimeTypeHandle_IsGenericTypeDefinition(VornObject *type);
void ves_icall_RuntimeTypeHandle_GetGenericTypeDefinition_impl(VornObject **type, VornObject **res, VornError *error);
int32_t ves_icall_RuntimeType_GetGenericParameterPosition(VornObject *type);
void ves_icall_RuntimeType_MakeGenericType(VornObject **definition, VornObject **types, VornObject **res, VornError *error);
void ves_icall_RuntimeType_GetInterfaces(VornObject **type, VornObject **res, VornError *error);
// Two results come back together, in the `targets` and `methods` handles, so the caller has to
// supply both of them besides the two input types.
void ves_icall_RuntimeType_GetInterfaceMapData(VornObject **type, VornObject **iface, VornObject **targets, VornObject **methods, VornError *error);
// Both results are plain integers written through pointers, not handles, and the `_raw` twin
// passes the same two pointers.
void ves_icall_RuntimeType_GetPacking(VornObject **type, int32_t *packing, int32_t *size, VornError *error);
uint8_t ves_icall_RuntimeType_GetCallingConventionFromFunctionPointerInternal(VornObject *type);
bool ves_icall_RuntimeType_IsUnmanagedFunctionPointerInternal(VornObject *type);
// The rank travels by value between the two handles; the by-ref and pointer makers below have the
// same shape without it.
void ves_icall_RuntimeType_make_array_type(VornObject **type, int32_t rank, VornObject **res, VornError *error);
void ves_icall_RuntimeType_make_byref_type(VornObject **type, VornObject **res, VornError *error);
void ves_icall_RuntimeType_make_pointer_type(VornObject **type, VornObject **res, VornError *error);
// From here on object results are returned as handles instead of being written to a `res`
// parameter. The `_raw` twins return the plain object pointer, so a change of return type here has
// to be matched there.
VornObject **ves_icall_RuntimeType_GetDeclaringType(VornObject **type, VornError *error);
VornObject **ves_icall_RuntimeType_GetDeclaringMethod(VornObject **type, VornError *error);
VornObject **ves_icall_RuntimeType_CreateInstanceInternal(VornObject **type, VornError *error);
// The method of the type's class with the token of the given method object (the last such).
VornObject **ves_icall_RuntimeType_GetCorrespondingInflatedMethod(VornObject **type, VornObject **generic,
                                                                  VornError *error);
// A list (GPtrArray) of a function-pointer type's return type and parameter types.
void *ves_icall_RuntimeType_FunctionPointerReturnAndParameterTypes(VornObject **type, VornError *error);
// The modifiers of a function pointer's return type (position 0) or parameter position - 1.
VornObject **ves_icall_RuntimeType_GetFunctionPointerTypeModifiers(VornObject **type, int32_t position, bool optional,
                                                                  VornError *error);
VornObject **ves_icall_RuntimeTypeHandle_GetAssembly(VornObject **type, VornError *error);
VornObject **ves_icall_RuntimeTypeHandle_GetModule(VornObject **type, VornError *error);
VornObject **ves_icall_RuntimeTypeHandle_GetBaseType(VornObject **type, VornError *error);
// Returns an untyped pointer rather than an object handle, so the `_raw` twin has the same return
// type and nothing needs to be unwrapped.
void *ves_icall_RuntimeTypeHandle_GetGenericParameterInfo(VornObject **type, VornError *error);
int32_t ves_icall_RuntimeTypeHandle_GetMetadataToken(VornObject **type, VornError *error);
bool ves_icall_RuntimeTypeHandle_HasReferences(VornObject **type, VornError *error);
bool ves_icall_RuntimeTypeHandle_IsByRefLike(VornObject **type, VornError *error);
bool ves_icall_RuntimeTypeHandle_IsComObject(VornObject **type, VornError *error);
// Both the type and the object under test arrive as handles, unlike the subclass test above, which
// takes type pointers.
bool ves_icall_RuntimeTypeHandle_IsInstanceOfType(VornObject **type, VornObject **obj, VornError *error);
bool ves_icall_RuntimeTypeHandle_type_is_assignable_from(VornObject **type, VornObject **candidate, VornError *error);
// The `_raw` forms start here. Each keeps the parameter order of its body and drops the trailing
// error record, so a parameter added to a body must be added to its twin as well.
void ves_icall_RuntimeTypeHandle_GetElementType_raw(VornObject **type, VornObject **res);
bool ves_icall_RuntimeTypeHandle_is_subclass_of_raw(VornType *child, VornType *base);
void ves_icall_RuntimeTypeHandle_GetGenericTypeDefinition_impl_raw(VornObject **type, VornObject **res);
void ves_icall_RuntimeType_MakeGenericType_raw(VornObject **definition, VornObject **types, VornObject **res);
void ves_icall_RuntimeType_GetInterfaces_raw(VornObject **type, VornObject **res);
void ves_icall_RuntimeType_GetInterfaceMapData_raw(VornObject **type, VornObject **iface, VornObject **targets, VornObject **methods);
void ves_icall_RuntimeType_GetPacking_raw(VornObject **type, int32_t *packing, int32_t *size);
void ves_icall_RuntimeType_make_array_type_raw(VornObject **type, int32_t rank, VornObject **res);
void ves_icall_RuntimeType_make_byref_type_raw(VornObject **type, VornObject **res);
void ves_icall_RuntimeType_make_pointer_type_raw(VornObject **type, VornObject **res);
// For bodies that return a handle, the twin's return type loses one level of indirection:
// `VornObject **` there becomes `VornObject *` here.
VornObject *ves_icall_RuntimeType_GetDeclaringType_raw(VornObject **type);
VornObject *ves_icall_RuntimeType_GetDeclaringMethod_raw(VornObject **type);
VornObject *ves_icall_RuntimeType_CreateInstanceInternal_raw(VornObject **type);
VornObject *ves_icall_RuntimeType_GetCorrespondingInflatedMethod_raw(VornObject **type, VornObject **generic);
void *ves_icall_RuntimeType_FunctionPointerReturnAndParameterTypes_raw(VornObject **type);
VornObject *ves_icall_RuntimeType_GetFunctionPointerTypeModifiers_raw(VornObject **type, int32_t position,
                                                                     bool optional);
VornObject *ves_icall_RuntimeTypeHandle_GetAssembly_raw(VornObject **type);
VornObject *ves_icall_RuntimeTypeHandle_GetModule_raw(VornObject **type);
VornObject *ves_icall_RuntimeTypeHandle_GetBaseType_raw(VornObject **type);
void *ves_icall_RuntimeTypeHandle_GetGenericParameterInfo_raw(VornObject **type);
// Integer and boolean results have the same type in both forms, as there is no handle to unwrap.
int32_t ves_icall_RuntimeTypeHandle_GetMetadataToken_raw(VornObject **type);
bool ves_icall_RuntimeTypeHandle_HasReferences_raw(VornObject **type);
bool ves_icall_RuntimeTypeHandle_IsByRefLike_raw(VornObject **type);
bool ves_icall_RuntimeTypeHandle_IsComObject_raw(VornObject **type);
bool ves_icall_RuntimeTypeHandle_IsInstanceOfType_raw(VornObject **type, VornObject **obj);
bool ves_icall_RuntimeTypeHandle_type_is_assignable_from_raw(VornObject **type, VornObject **candidate);
