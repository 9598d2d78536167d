// Entering the interpreter from native and compiled code (callback-table slots 0, 2, 5, 6 and 7):
// native-callable entry addresses, runtime invoke and the set-up of delegates whose target is
// interpreted. An entry address made for a method is made once and reused.
#pragma once

struct VornError;
struct VornMethod;
struct VornObject;

// Slot 0: reached from an entry address with the native arguments in a call context.
void interp_entry_from_trampoline(void *ccontext, void *imethod, void *, void *, void *, void *);
// Slot 2: the native-callable entry of method (transformed first when compile is set).
void *interp_create_method_pointer(VornMethod *method, bool compile, VornError *error);
// Slot 5: runs method through its runtime-invoke wrapper; an exception not caught into exc is
// reported through error.
VornObject *interp_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);
// Slots 6 and 7.
void interp_init_delegate(VornObject *del, void **out_tramp_info, VornError *error);
void interp_delegate_ctor(void *this_handle, void *target_handle, void *addr, VornError *error);
