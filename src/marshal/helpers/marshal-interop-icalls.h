// Internal calls of the class library's Marshal class that answer from native layouts: the
// native size of a type, the native offset of a field, the release of what a native copy of a
// structure owns, and the copies of structures to and from native memory (through the class's
// structure-copy wrappers). Bodies take references as handles and report failures through the
// error record; the `_raw` wrappers, which the static internal-call table holds, turn a failure into
// the thread's pending exception. Defined beside the marshalling helpers (marshal-helpers.cpp).
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornObject;

int32_t ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper(VornObject **rtype, bool throw_if_not_marshalable,
                                                                      VornError *error);
intptr_t ves_icall_System_Runtime_InteropServices_Marshal_OffsetOf(VornObject **rtype, VornObject **field_name,
                                                                   VornError *error);
void ves_icall_System_Runtime_InteropServices_Marshal_DestroyStructure(void *ptr, VornObject **rtype, VornError *error);
void ves_icall_System_Runtime_InteropServices_Marshal_StructureToPtr(VornObject **structure, void *ptr,
                                                                     bool delete_old, VornError *error);
void ves_icall_System_Runtime_InteropServices_Marshal_PtrToStructureInternal(void *ptr, VornObject **structure,
                                                                             bool allow_value_classes,
                                                                             VornError *error);

int32_t ves_icall_System_Runtime_InteropServices_Marshal_SizeOfHelper_raw(VornObject **rtype,
                                                                          bool throw_if_not_marshalable);
intptr_t ves_icall_System_Runtime_InteropServices_Marshal_OffsetOf_raw(VornObject **rtype, VornObject **field_name);
void ves_icall_System_Runtime_InteropServices_Marshal_DestroyStructure_raw(void *ptr, VornObject **rtype);
void ves_icall_System_Runtime_InteropServices_Marshal_StructureToPtr_raw(VornObject **structure, void *ptr,
                                                                         bool delete_old);
void ves_icall_System_Runtime_InteropServices_Marshal_PtrToStructureInternal_raw(void *ptr, VornObject **structure,
                                                                                 bool allow_value_classes);

// Prelink: resolves a platform-invoke method's native target now; other methods do nothing.
void ves_icall_System_Runtime_InteropServices_Marshal_PrelinkInternal(VornObject **method_object, VornError *error);
void ves_icall_System_Runtime_InteropServices_Marshal_PrelinkInternal_raw(VornObject **method_object);
struct VornMethod;
// The code native code calls for the method: its reverse wrapper's for a method marked
// UnmanagedCallersOnlyAttribute, its own otherwise; 0 when it cannot be made.
void *ves_icall_System_RuntimeMethodHandle_GetFunctionPointer(VornMethod *method, VornError *error);
void *ves_icall_System_RuntimeMethodHandle_GetFunctionPointer_raw(VornMethod *method);
// The instance of a custom marshaler class: its static GetInstance(cookie); ApplicationException
// when the class has no such method.
VornObject **ves_icall_System_Runtime_InteropServices_Marshal_GetCustomMarshalerInstanceInternal(
    VornObject **rtype, VornObject **cookie, VornError *error);
VornObject *ves_icall_System_Runtime_InteropServices_Marshal_GetCustomMarshalerInstanceInternal_raw(
    VornObject **rtype, VornObject **cookie);
