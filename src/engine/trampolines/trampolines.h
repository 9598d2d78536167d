// Trampoline entries start-up installs or calls: initialisation, the vtable and JIT
// trampolines, the interface-dispatch thunk builder and the JIT helper-call registrations (the
// queued trampoline descriptions are registered through engine/trampolines/tramp-info.h). The seven
// trampoline kinds are numbered here once; their generic trampolines, their handlers and the
// names of both are kept in tables indexed by kind.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornImtCheckItem;
struct VornJitICallInfo;
struct VornMethod;
struct VornMethodSignature;
struct VornVtable;

enum VornTrampolineType : int32_t {
    VORN_TRAMPOLINE_JIT,
    VORN_TRAMPOLINE_JUMP,
    VORN_TRAMPOLINE_RGCTX_LAZY_FETCH,
    VORN_TRAMPOLINE_AOT,
    VORN_TRAMPOLINE_AOT_PLT,
    VORN_TRAMPOLINE_DELEGATE,
    VORN_TRAMPOLINE_VCALL,
    VORN_TRAMPOLINE_NUM
};

// A handler: the saved integer registers of the caller (by hardware number), the caller's return
// address (null for jump trampolines), the specific trampoline's argument word and the address
// that identifies the specific trampoline. Returns where to continue (for the lazy-fetch kind
// the fetched value), or null with the thread's pending exception set.
typedef void *(*VornTrampolineHandler)(uint64_t *regs, uint8_t *code, void *arg, uint8_t *tramp);

// "generic_trampoline_" followed by the kind's simple name ("jit" ... "vcall").
const char *vorn_get_generic_trampoline_name(VornTrampolineType tramp_type);
const char *vorn_get_generic_trampoline_simple_name(VornTrampolineType tramp_type);

// "delegate_virtual_invoke" + "_imt" with load_imt_reg + "_" + "m_" for a negative offset +
// the offset's absolute value in words; the caller frees it.
char *vorn_get_delegate_virtual_invoke_impl_name(bool load_imt_reg, int offset);

// A thunk that calls a delegate's target method through the receiver's vtable or interface
// slot, cached by slot; null without a method or for an Invoke returning a structure.
void *vorn_get_delegate_virtual_invoke_impl(VornMethodSignature *sig, VornMethod *method);
// Entries of the slot-indexed cache behind it (its growth is observable by tests).
int vorn_delegate_virtual_invoke_cache_size(void);

void vorn_trampolines_init(void);
// The native trampoline that reports a breakpoint hit to the debugger.
void *mini_get_breakpoint_trampoline(void);
void *mini_get_vtable_trampoline(VornVtable *vtable, int slot_index);
void *vorn_create_jit_trampoline(VornMethod *method, VornError *error);
// Registers the engine's JIT helper calls. The opcode emulations are the JIT's own
// (mini_register_emulated_opcodes, which start-up runs first).
void mini_register_jit_icalls(void);

// What this header's users also call, declared once beside the code that defines it.
#include "engine/trampolines/thunks-amd64.h"
