// Internal calls of System.RuntimeType and System.RuntimeTypeHandle that answer names and the
// rank of one type, and System.Object's type query: handle-style bodies (the type object in a handle, the error record last)
// and the `_raw` wrappers the static table holds. The type object's VornType is trusted: only
// the runtime makes type objects.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornObject;
struct VornType;

VornObject **ves_icall_RuntimeType_getFullName(VornObject **type, bool full_name, bool assembly_qualified,
                                               VornError *error);
VornObject **ves_icall_RuntimeType_GetName(VornObject **type, VornError *error);
VornObject **ves_icall_RuntimeType_GetNamespace(VornObject **type, VornError *error);
int32_t ves_icall_RuntimeTypeHandle_GetArrayRank(VornObject **type, VornError *error);

VornObject *ves_icall_RuntimeType_getFullName_raw(VornObject **type, bool full_name, bool assembly_qualified);
VornObject *ves_icall_RuntimeType_GetName_raw(VornObject **type);
VornObject *ves_icall_RuntimeType_GetNamespace_raw(VornObject **type);
int32_t ves_icall_RuntimeTypeHandle_GetArrayRank_raw(VornObject **type);

// The type object of the receiver's class (the one its vtable holds), for compiled code that does
// not expand the call itself; a null receiver raises NullReferenceException.
VornObject **ves_icall_System_Object_GetType(VornObject **self, VornError *error);
VornObject *ves_icall_System_Object_GetType_raw(VornObject **self);

// System.Type's object for a runtime type handle (the VornType itself).
VornObject **ves_icall_System_Type_internal_from_handle(VornType *handle, VornError *error);
VornObject *ves_icall_System_Type_internal_from_handle_raw(VornType *handle);

// The type objects of a generic instance's arguments or a generic definition's parameters, in an
// array of RuntimeType (runtime_array) or System.Type; nothing for any other type.
void ves_icall_RuntimeType_GetGenericArgumentsInternal(VornObject **type, VornObject **res, bool runtime_array,
                                                       VornError *error);
void ves_icall_RuntimeType_GetGenericArgumentsInternal_raw(VornObject **type, VornObject **res, bool runtime_array);
