// What attributes and modifiers say about a crossing between managed and native code: the
// calling convention and the suppress-GC-transition request of a signature, the platform-invoke
// flags of a delegate type marked UnmanagedFunctionPointerAttribute, whether a method may be
// entered from native code (UnmanagedCallersOnlyAttribute) and which signatures such a method
// may have. Attribute blobs come from untrusted images: a blob that does not decode, or that
// holds something other than what the attribute declares, is read as no attribute.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"
#include "utils/diagnostics/vorn-error.h"

#include "metadata/types/method-signature.h"

// A class of the core library's System.Runtime.CompilerServices named CallConvCdecl, ...Stdcall,
// ...Thiscall or ...Fastcall sets the signature's convention; CallConvSuppressGCTransition sets
// *skip_gc_trans when skip_gc_trans is given; any other type is ignored.
void vorn_marshal_set_callconv_for_type(VornType *type, VornMethodSignature *csig, bool *skip_gc_trans);
// The conventions named by the custom modifiers of the method's return type.
void vorn_marshal_set_callconv_from_modopt(VornMethod *method, VornMethodSignature *csig);

// The platform-invoke flags of a delegate class whose UnmanagedFunctionPointerAttribute (or an
// attribute derived from it, the first one) gives calling convention C, character set S and
// SetLastError: C * 0x100, (S - 1) * 2 or 0x0001 when S is 0, and 0x0040. False, with *piflags
// and *callconv untouched, for a class without the attribute. *callconv receives C.
bool vorn_marshal_unmanaged_function_pointer_flags(VornClass *delegate_klass, uint32_t *piflags, int *callconv);

bool vorn_method_has_unmanaged_callers_only_attribute(VornMethod *method);
// The first type of the method's UnmanagedCallersOnlyAttribute CallConvs array: a core-library
// System.Runtime.CompilerServices class CallConvCdecl, ...Stdcall, ...Thiscall, ...Fastcall sets
// the signature's convention, CallConvSuppressGCTransition its suppress-GC-transition bit.
// More than one type logs a warning; only the first counts.
void vorn_marshal_set_callconv_from_unmanaged_callers_only(VornMethod *method, VornMethodSignature *csig);

// No by-reference return or parameter; every type (enumerations as their underlying type) is
// void, an integer or floating-point type, a pointer, a native integer, a function pointer or a
// blittable class with computed sizes. Boolean and Char are not blittable.
bool method_signature_is_blittable(VornMethodSignature *sig);
// Every type is void, Boolean, Char, an integer or floating-point type, a pointer, a native
// integer, a function pointer, or a value type without managed references that is an
// enumeration or has sequential or explicit layout.
bool method_signature_is_usable_when_marshalling_disabled(VornMethodSignature *sig);

// The method's SuppressGCTransitionAttribute: its native calls skip the GC-safe transition.
bool vorn_method_has_suppress_gc_transition_attribute(VornMethod *method);
// The conventions of the types in the CallConvs array of the method's first
// UnmanagedCallConvAttribute (vorn_marshal_set_callconv_for_type with skip_gc_trans); an
// attribute that does not read is none.
void vorn_marshal_set_callconv_from_unmanaged_callconv_attribute(VornMethod *method, VornMethodSignature *csig,
                                                                  bool *skip_gc_trans);

struct VornMarshalSpec;
// The marshal descriptors of a method: param count + 1 heap-owned entries, index 0 the return
// value, each null when the parameter has none. Freed with vorn_marshal_free_method_specs.
VornMarshalSpec **vorn_marshal_method_specs(VornMethod *method);
void vorn_marshal_free_method_specs(VornMethod *method, VornMarshalSpec **mspecs);
