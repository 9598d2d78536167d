// Trampoline entries start-up installs or calls: initialisation, the vtable and JIT
// trampolines, the interface-dispatch thunk builder and the JIT helper-call registrations (the
// queued trampoline descriptions are registered through engine/tramp-info.h).
#pragma once

#include "utils/vorn-error.h"

struct VornImtCheckItem;
struct VornMethod;
struct VornVtable;

void vorn_trampolines_init(void);
// The native trampoline that reports a breakpoint hit to the debugger.
void *mini_get_breakpoint_trampoline(void);
void *mini_get_vtable_trampoline(VornVtable *vtable, int slot_index);
void *vorn_create_jit_trampoline(VornMethod *method, VornError *error);
void *vorn_arch_build_imt_trampoline(VornVtable *vtable, VornImtCheckItem **imt_entries, int count,
                                     void *fail_tramp);
// Registers the engine's JIT helper calls and the opcode emulations.
void mini_register_jit_icalls(void);
