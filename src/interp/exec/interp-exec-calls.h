// Call targets of the execution loop that need resolution at the call: delegates, function
// pointers from ldftn and ldvirtftn, and virtual calls whose receiver may be a boxed value. An
// interpreted function pointer is the InterpMethod itself; bit 0 set means the receiver must be
// unboxed before the call.
#pragma once

#include <cstdint>

struct InterpMethod;
struct VornDelegate;
struct VornMethodSignature;
struct VornObject;

constexpr uintptr_t INTERP_FTN_UNBOX_BIT = 1;

// Prepares a delegate invocation whose arguments (the delegate first, arg_size bytes in all) lie
// at args, for a call of signature sig: returns the method to call with the delegate argument
// replaced by its target, or the arguments moved down over it. Null, with *failure, when the
// delegate cannot be invoked.
InterpMethod *interp_delegate_target(VornDelegate *del, uint8_t *args, int arg_size, VornMethodSignature *sig,
                                     VornObject **failure);
// The function pointer of ldvirtftn: method resolved on obj's class, with the unbox bit when a
// value type overrides a method declared on a reference type. Zero when nothing implements it.
uintptr_t interp_virtual_ftn(InterpMethod *method, VornObject *obj);
// The method a calli pointer names, unboxing the receiver at args when the pointer asks for it.
InterpMethod *interp_calli_target(uintptr_t ftn, uint8_t *args);
// Replaces a boxed receiver at args by the address of its value when target's class is a value
// type (the receiver must then be a boxed value).
void interp_unbox_receiver(InterpMethod *target, uint8_t *args);
