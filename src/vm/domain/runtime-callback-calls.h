// The engine callbacks the object model calls, one function per slot of the table in
// vm/runtime-callbacks.h. Each answers null, false or nothing when its slot is empty.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornImtCheckItem;
struct VornMethod;
struct VornObject;
struct VornVtable;

// Reflection (defined with the reflection objects): forgets the cached method and parameter
// objects of a dynamic method before it is freed, so a method later built at the same address
// never answers with them.
void vorn_method_clear_object(VornMethod *method);

void *vorn_runtime_callback_get_vtable_trampoline(VornVtable *vt, int slot_index);
void *vorn_runtime_callback_get_imt_trampoline(VornVtable *vt, int imt_slot_index);
bool vorn_runtime_callback_imt_entry_inited(VornVtable *vt, int imt_slot_index);
bool vorn_runtime_callback_is_interpreter_enabled(void);
void *vorn_runtime_callback_create_jit_trampoline(VornMethod *method, VornError *error);
void *vorn_runtime_callback_build_imt_trampoline(VornVtable *vt, VornImtCheckItem **items, int count, void *fail_tramp);
bool vorn_runtime_callback_has_build_imt_trampoline(void);
void *vorn_create_ftnptr(void *addr);
void *vorn_get_addr_from_ftnptr(void *descr);
// Slot 11; an empty slot is the fatal assertion "callbacks.runtime_invoke".
VornObject *vorn_runtime_callback_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc,
                                                 VornError *error);
// Slot 12; an empty slot is the fatal assertion "callbacks.compile_method".
void *vorn_compile_method_checked(VornMethod *method, VornError *error);
// Slot 14 when set (the engine's data of a dynamic method).
void vorn_runtime_callback_free_method(VornMethod *method);
// Frees a dynamic method with its compiled code: slot 14 releases the engine's data, then the
// method and everything its builder allocated go.
void vorn_runtime_free_method(VornMethod *method);
// Slot 10: fills the invoke code of a delegate.
void vorn_runtime_callback_init_delegate(VornObject **delegate, VornObject **target, void *addr, VornMethod *method,
                                         VornError *error);
