// Delegates and native function pointers: the wrapper that calls a fixed native address, the
// native-to-managed wrapper through which native code enters a managed method, and the two
// conversions between a delegate and a function pointer. A pointer handed out for a delegate
// stays in the delegate table (under the marshalling mutex) until the delegate is freed, so
// converting it back gives the same delegate.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"

struct VornMarshalSpec;
struct VornObject;

VornMethod *vorn_marshal_get_native_func_wrapper(VornImage *image, VornMethodSignature *sig,
                                                 VornMethodPInvoke *piinfo, VornMarshalSpec **mspecs, void *func);
// The precompiled form for a delegate class: one wrapper per class (slot 14 of its Invoke's
// set) whose `this` is the native address boxed as IntPtr; null for a class without Invoke.
VornMethod *vorn_marshal_get_native_func_wrapper_aot(VornClass *klass);
// With a delegate class the wrapper has the class's Invoke signature, and the calling convention
// and flags of its UnmanagedFunctionPointerAttribute; without one the method is entered
// directly (UnmanagedCallersOnlyAttribute): it must be static, not generic, and take only what
// native code can pass unconverted, and its attribute names the calling convention. With a
// target handle the wrapper is uncached and calls the method on the handle's target. On error
// nothing is created.
VornMethod *vorn_marshal_get_managed_wrapper(VornMethod *method, VornClass *delegate_klass, uintptr_t target_handle,
                                             VornError *error);

void *vorn_delegate_to_ftnptr_impl(VornObject **delegate, VornError *error);
VornObject **vorn_ftnptr_to_delegate_impl(VornClass *klass, void *ftn, VornError *error);
void vorn_delegate_free_ftnptr(VornObject *delegate);

// Helper-call forms for compiled marshalling code (failures become the pending exception).
void *vorn_delegate_to_ftnptr(VornObject *delegate);
VornObject *vorn_ftnptr_to_delegate(VornClass *klass, void *ftn);

// The Marshal internal calls, as bodies and as the `_raw` wrappers the internal-call table holds.
VornObject **ves_icall_System_Runtime_InteropServices_Marshal_GetDelegateForFunctionPointerInternal(
    void *ptr, VornObject **rtype, VornError *error);
void *ves_icall_System_Runtime_InteropServices_Marshal_GetFunctionPointerForDelegateInternal(VornObject **delegate,
                                                                                            VornError *error);
VornObject *ves_icall_System_Runtime_InteropServices_Marshal_GetDelegateForFunctionPointerInternal_raw(
    void *ptr, VornObject **rtype);
void *ves_icall_System_Runtime_InteropServices_Marshal_GetFunctionPointerForDelegateInternal_raw(
    VornObject **delegate);
