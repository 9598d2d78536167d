// Trampoline entries start-up installs or calls: initialisation, the vtable and JIT
// trampolines, the interface-dispatch thunk builder, and registration of the trampoline
// descriptions queued before the root domain existed.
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
struct VornMemManager;
// Registers every trampoline description queued before the root domain existed, in queue order.
void vorn_tramp_info_register_queued(VornMemManager *default_mem_manager);
// Registers the engine's JIT helper calls and the opcode emulations.
void mini_register_jit_icalls(void);
