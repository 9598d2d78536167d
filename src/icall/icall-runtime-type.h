// Internal calls of System.RuntimeType and System.RuntimeTypeHandle that answer names and the
// rank of one type, and System.Object's type query: handle-style bodies (the type object in a handle, the error record last)
// and the `_raw` wrappers the static table holds. The type object's VornType is trusted: only
// the runtime makes type objects.
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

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

// Whether values of the type hold object references (the class initialised first), and whether
// a value of the candidate type may be stored where the type is expected (by-reference types only
// among themselves). The core library's runtime-helper questions rest on these.
bool ves_icall_RuntimeTypeHandle_HasReferences(VornObject **type, VornError *error);
bool ves_icall_RuntimeTypeHandle_type_is_assignable_from(VornObject **type, VornObject **candidate, VornError *error);
bool ves_icall_RuntimeTypeHandle_HasReferences_raw(VornObject **type);
bool ves_icall_RuntimeTypeHandle_type_is_assignable_from_raw(VornObject **type, VornObject **candidate);

// The type object of the receiver's class (the one its vtable holds), for compiled code that does
// not expand the call itself; a null receiver raises NullReferenceException.
VornObject **ves_icall_System_Object_GetType(VornObject **self, VornError *error);
VornObject *ves_icall_System_Object_GetType_raw(VornObject **self);

// System.Type's object for a runtime type handle (the VornType itself).
VornObject **ves_icall_System_Type_internal_from_handle(VornType *handle, VornError *error);
VornObject *ves_icall_System_Type_internal_from_handle_raw(VornType *handle);
