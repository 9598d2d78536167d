// Entering the interpreter from native and compiled code (callback-table slots 0, 2, 3, 5, 6, 7, 36):
// native-callable entry addresses, runtime invoke and the set-up of delegates whose target is
// interpreted. An entry address made for a method is made once and reused.
#pragma once

#include <cstdint>

struct VornError;
struct VornMethod;
struct VornObject;

// The record an entry thunk fills on its native stack for interp_entry.
struct InterpEntryData {
    // The InterpMethod to run; its lowest bit set marks an unboxing entry: 'this' arrives as a
    // boxed value and the method takes a pointer to the value.
    void *rmethod;
    void *this_arg; // null for a static method
    void *res; // where the return value goes; null for void
    void *args[16]; // the address of each argument (a by-reference argument is the reference)
    void **many_args; // when set, used instead of args
};

// Runs the method of an entry thunk called from compiled code. caller_sp is the caller's stack
// pointer after the call (just above the thunk's return address); the caller's frame pointer lies
// just below that return address, where the thunk saved it. An integer-like return value is
// stored widened to 8 bytes (the caller reads it as a native int).
void interp_entry(InterpEntryData *data, uintptr_t caller_sp);

// Slot 36: the entry of llvm-only compiled code. args holds the address of each argument (a
// by-reference argument is the reference), after the address of 'this' for an instance method;
// the result is stored at res in its own layout.
void interp_entry_llvmonly(void *res, void **args, void *imethod);

// Slot 0: reached from an entry address with the native arguments in a call context.
void interp_entry_from_trampoline(void *ccontext, void *imethod, void *, void *, void *, void *);
// Slot 2: the native-callable entry of method (transformed first when compile is set).
void *interp_create_method_pointer(VornMethod *method, bool compile, VornError *error);
// Slot 3: the llvm-only function descriptor of method (unbox: 'this' arrives boxed): the compiled
// signature wrapper (the shared-signature in wrapper up to 8 parameters, the interp-in wrapper
// beyond) with, as its argument, a descriptor of the entry function and the record. Made once per
// record and kind; a wrapper that cannot be compiled ends the process.
void *interp_create_method_pointer_llvmonly(VornMethod *method, bool unbox, VornError *error);
// Slot 5: runs method through its runtime-invoke wrapper; an exception not caught into exc is
// reported through error.
VornObject *interp_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);
// Slots 6 and 7.
void interp_init_delegate(VornObject *del, void **out_tramp_info, VornError *error);
void interp_delegate_ctor(void *this_handle, void *target_handle, void *addr, VornError *error);
