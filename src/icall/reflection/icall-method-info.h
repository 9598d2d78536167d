// Internal calls of RuntimeMethodInfo, RuntimeConstructorInfo, VornMethodInfo and MethodBase:
// a method's name, descriptive record, parameters, generic arguments and definition, generic
// instantiation, base method, body, platform-invoke data, lookup from a handle in a type, and
// invocation (methods and array constructors, and the runtime-invoke wrapper the core library
// calls itself for methods whose argument words it can build). Handle-style bodies (error record
// last) and the `_raw` wrappers the static table holds. Method handles come from the runtime's
// own objects; the values managed code passes (targets, argument pointers, type arrays) are
// checked.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornMethod;
struct VornObject;

// The record VornMethodInfo fills: declaring type, return type, attributes, implementation
// attributes, calling convention.
struct VornMethodInfoRecord {
    VornObject *parent;
    VornObject *ret;
    int32_t attrs;
    int32_t iattrs;
    int32_t callconv;
};

int32_t ves_icall_get_method_attributes(VornMethod *method);
void ves_icall_get_method_info(VornMethod *method, VornMethodInfoRecord *info, VornError *error);
VornObject **ves_icall_System_Reflection_VornMethodInfo_get_parameter_info(VornMethod *method, VornObject **member,
                                                                          VornError *error);
VornObject **ves_icall_System_VornMethodInfo_get_retval_marshal(VornMethod *method, VornError *error);
VornObject **ves_icall_RuntimeMethodInfo_get_name(VornObject **method, VornError *error);
VornObject **ves_icall_RuntimeMethodInfo_GetGenericArguments(VornObject **method, VornError *error);
VornObject **ves_icall_RuntimeMethodInfo_GetGenericMethodDefinition(VornObject **method, VornError *error);
VornObject **ves_icall_RuntimeMethodInfo_MakeGenericMethod_impl(VornObject **method, VornObject **types,
                                                                VornError *error);
bool ves_icall_RuntimeMethodInfo_get_IsGenericMethod(VornObject **method, VornError *error);
bool ves_icall_RuntimeMethodInfo_get_IsGenericMethodDefinition(VornObject **method, VornError *error);
VornObject **ves_icall_RuntimeMethodInfo_get_base_method(VornObject **method, bool definition, VornError *error);
VornObject **ves_icall_RuntimeMethodInfo_GetMethodBodyInternal(VornMethod *method, VornError *error);
void ves_icall_RuntimeMethodInfo_GetPInvoke(VornObject **method, int32_t *flags, VornObject **entry_point,
                                            VornObject **dll_name, VornError *error);
VornObject **ves_icall_System_Reflection_RuntimeMethodInfo_GetMethodFromHandleInternalType_native(
    VornMethod *method, void *type, bool generic_check, VornError *error);
VornObject **ves_icall_InternalInvoke(VornObject **method, VornObject **target, void **args, VornObject **exc,
                                      VornError *error);

// What GetInvokeEntry answers the core library: the targets with which it may call the method's
// runtime-invoke wrapper itself (any the managed checks let through, or only one whose class is
// exactly the method's class), not yet (ask again after an ordinary invoke), or none (every
// invoke takes InternalInvoke). The core library's InvokePlan keeps these values.
enum VornInvokeTargets : int32_t {
    VORN_INVOKE_TARGETS_NONE = -1,
    VORN_INVOKE_TARGETS_NOT_YET = 0,
    VORN_INVOKE_TARGETS_ANY = 1,
    VORN_INVOKE_TARGETS_EXACT_CLASS = 2,
};
// The wrapper and target code of a method whose arguments the core library can pass as the
// wrapper's words; a direct call (no handles, no error record).
int32_t ves_icall_RuntimeMethodInfo_GetInvokeEntry(VornMethod *method, void **wrapper, void **target);

// The method of the innermost managed frame (its generic definition when inflated).
VornObject **ves_icall_System_Reflection_MethodBase_GetCurrentMethod(VornError *error);

int32_t ves_icall_get_method_attributes_raw(VornMethod *method);
VornObject *ves_icall_System_Reflection_MethodBase_GetCurrentMethod_raw(void);
void ves_icall_get_method_info_raw(VornMethod *method, VornMethodInfoRecord *info);
VornObject *ves_icall_System_Reflection_VornMethodInfo_get_parameter_info_raw(VornMethod *method, VornObject **member);
VornObject *ves_icall_System_VornMethodInfo_get_retval_marshal_raw(VornMethod *method);
VornObject *ves_icall_RuntimeMethodInfo_get_name_raw(VornObject **method);
VornObject *ves_icall_RuntimeMethodInfo_GetGenericArguments_raw(VornObject **method);
VornObject *ves_icall_RuntimeMethodInfo_GetGenericMethodDefinition_raw(VornObject **method);
VornObject *ves_icall_RuntimeMethodInfo_MakeGenericMethod_impl_raw(VornObject **method, VornObject **types);
bool ves_icall_RuntimeMethodInfo_get_IsGenericMethod_raw(VornObject **method);
bool ves_icall_RuntimeMethodInfo_get_IsGenericMethodDefinition_raw(VornObject **method);
VornObject *ves_icall_RuntimeMethodInfo_get_base_method_raw(VornObject **method, bool definition);
VornObject *ves_icall_RuntimeMethodInfo_GetMethodBodyInternal_raw(VornMethod *method);
void ves_icall_RuntimeMethodInfo_GetPInvoke_raw(VornObject **method, int32_t *flags, VornObject **entry_point,
                                                VornObject **dll_name);
VornObject *ves_icall_System_Reflection_RuntimeMethodInfo_GetMethodFromHandleInternalType_native_raw(
    VornMethod *method, void *type, bool generic_check);
VornObject *ves_icall_InternalInvoke_raw(VornObject **method, VornObject **target, void **args, VornObject **exc);
