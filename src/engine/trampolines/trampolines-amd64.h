// x86-64 machine code of the trampolines: the generic trampoline of each kind, the specific
// trampolines that carry one argument word to it, unbox and static generic-context trampolines,
// the interpreter transitions, and the rewriting of call sites, PLT entries and method entries.
//
// r11 is every trampoline's scratch register and r10 the interface-method / generic-context
// register. Live code is only ever changed by one aligned compare-and-swap (8 bytes for
// absolute immediates and slots, 4 for near-call displacements), so a thread running the call
// concurrently sees the old or the new target, never a mix.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/runtime/jit-tls.h"
#include "engine/trampolines/trampolines.h"

struct VornJitInfo;
struct VornMemManager;
struct VornMethod;
struct VornTrampInfo;

// The generic trampoline's frame, relative to rbp (the stack pointer at entry after the return
// address into the specific trampoline was popped). The context and LMF slots are a VornContext
// and a VornLmfTramp that the stack walker reads.
constexpr int32_t VORN_GTRAMP_RESULT = -0x8;
constexpr int32_t VORN_GTRAMP_R11_AT_ENTRY = -0x18;
constexpr int32_t VORN_GTRAMP_TRAMP_ADDR = -0x20;
constexpr int32_t VORN_GTRAMP_ARG = -0x28;
constexpr int32_t VORN_GTRAMP_RESULT_COPY = -0x30;
constexpr int32_t VORN_GTRAMP_CTX = -0x1b8;
constexpr int32_t VORN_GTRAMP_LMF_ADDR = -0x1c0;
constexpr int32_t VORN_GTRAMP_LMF = -0x1e0;
constexpr int32_t VORN_GTRAMP_FRAME_SIZE = 0x1e0;
static_assert(VORN_GTRAMP_CTX + (int32_t)offsetof(VornContext, fregs) + 16 * 16 == VORN_GTRAMP_RESULT_COPY);
static_assert(VORN_GTRAMP_LMF + (int32_t)offsetof(VornLmfTramp, ctx) == -0x1c8);
static_assert(VORN_GTRAMP_LMF + (int32_t)sizeof(VornLmfTramp) == VORN_GTRAMP_LMF_ADDR);
// The previous-LMF word carries the trampoline flag and bit 1.
constexpr uintptr_t VORN_GTRAMP_LMF_FLAGS = 1 | VORN_LMF_FLAG_TRAMPOLINE;

// Code sizes and reservations.
constexpr int VORN_GTRAMP_MAX_SIZE = 630;
constexpr uint32_t VORN_SPECIFIC_TRAMP_NEAR_SIZE4 = 10;
constexpr uint32_t VORN_SPECIFIC_TRAMP_NEAR_SIZE8 = 14;
constexpr uint32_t VORN_SPECIFIC_TRAMP_FAR_EXTRA = 16;
constexpr int VORN_UNBOX_TRAMP_SIZE = 20;
constexpr int VORN_STATIC_RGCTX_TRAMP_SIZE = 32;
constexpr int VORN_CALLSITE_THUNK_SIZE = 32;
// A near call's displacement may be redirected only within this window.
constexpr int64_t VORN_NEAR_PATCH_MIN = -0x3FFFFFFF;
constexpr int64_t VORN_NEAR_PATCH_END = 0x40000000;

// The precompiled trampolines of a module's six blocks (specific, static generic-context,
// interface dispatch, gsharedvt argument, function-pointer argument, unbox of arbitrary
// methods). Each takes its values from its own GOT slots, so filling the slots is all a caller
// does. A specific trampoline is a 7-byte call through its first slot, padded to 8 bytes; the
// precompiled generic trampoline finds the argument in the second slot from the address it was
// called from.
constexpr uint32_t VORN_AOT_SPECIFIC_TRAMP_CALL_SIZE = 7;
constexpr uint32_t VORN_AOT_SPECIFIC_TRAMP_SIZE = 8;
// Where one trampoline of a block reads a GOT slot: the offset of the rip-relative disp32 inside
// the trampoline and the slot's number among the trampoline's own slots.
struct VornAotTrampReloc {
    uint32_t offset;
    uint32_t slot;
};
constexpr int VORN_AOT_TRAMP_MAX_RELOCS = 2;
// The size of a trampoline of the block kind and the GOT slots each one owns.
uint32_t vorn_amd64_aot_trampoline_size(int kind);
uint32_t vorn_amd64_aot_trampoline_slots(int kind);
// Emits one trampoline of the block kind at code (vorn_amd64_aot_trampoline_size bytes, padded
// with int3) with zero displacements; relocs receives where its slots are read; returns their count.
int vorn_amd64_emit_aot_trampoline(int kind, uint8_t *code, VornAotTrampReloc relocs[VORN_AOT_TRAMP_MAX_RELOCS]);

// Helper ids a precompiled generic trampoline loads from its GOT: the handler of kind k is
// VORN_AOT_HELPER_FIRST_HANDLER + k.
constexpr int32_t VORN_AOT_HELPER_FIRST_HANDLER = 1;
constexpr int32_t VORN_AOT_HELPER_LMF_ADDR = 10;
constexpr int32_t VORN_AOT_HELPER_SDB_BREAKPOINT = 140;
constexpr int32_t VORN_AOT_HELPER_SDB_SINGLE_STEP = 141;
constexpr int32_t VORN_AOT_HELPER_RETHROW_PRESERVE = 233;
constexpr int32_t VORN_AOT_HELPER_INTERRUPTION_CHECKPOINT = 255;

// The native routines a generic trampoline calls, by address.
struct VornGenericTrampolineCalls {
    void *handler;
    void *stack_unaligned;
    void *get_lmf_addr;
    void *interruption_checkpoint;
    uint8_t **rethrow_cell;  // the cell holding the exception-preserving rethrow trampoline
};

// The engine's routines around the given handler.
VornGenericTrampolineCalls vorn_amd64_generic_trampoline_calls(VornTrampolineHandler handler);
// Emits the generic trampoline of a kind into global code memory; with info, describes it (name,
// unwind operations, and in the precompiled form the GOT loads as patch requests). The
// precompiled form (aot) loads the routines from the GOT by helper id instead of embedding
// `calls`, and is entered from a trampoline of the module's specific block.
uint8_t *vorn_amd64_emit_generic_trampoline(VornTrampolineType tramp_type, const VornGenericTrampolineCalls &calls,
                                            VornTrampInfo **info, bool aot = false);
// A specific trampoline for `generic` with the argument word, in the memory manager's code
// memory (global code memory without one); *code_len receives the bytes reserved.
uint8_t *vorn_amd64_emit_specific_trampoline(void *arg, uint8_t *generic, VornMemManager *mem_manager,
                                             uint32_t *code_len);
// An unbox trampoline for addr in the memory manager, described for method.
uint8_t *vorn_amd64_emit_unbox_trampoline(VornMemManager *mem_manager, VornMethod *method, void *addr);

void *vorn_arch_get_unbox_trampoline(VornMethod *method, void *addr);
// jmp rel8, jmp rel32, or jmp [rip + 0] followed by the 8-byte target: the shortest that reaches.
void vorn_amd64_emit_reachable_jump(uint8_t *&code, void *target);
void *vorn_arch_get_static_rgctx_trampoline(VornMemManager *mem_manager, void *arg, void *addr);
// Redirects the call that returns to orig_code to addr (absolute, near or slot form); any other
// bytes are left alone.
void vorn_arch_patch_callsite(uint8_t *method_start, uint8_t *orig_code, uint8_t *addr);
void vorn_arch_patch_plt_entry(uint8_t *code, void **got, uint64_t *regs, uint8_t *addr);
uint8_t *vorn_arch_get_call_target(uint8_t *code);
uint32_t vorn_arch_get_plt_info_offset(uint8_t *plt_entry, uint64_t *regs, uint8_t *code);
// Overwrites the method's entry with a call of func that carries func_arg (not atomic).
void vorn_arch_invalidate_method(VornJitInfo *ji, void *func, void *func_arg);
// Called by a generic trampoline entered with a misaligned stack: prints the kind and aborts.
[[noreturn]] void stack_unaligned(VornTrampolineType tramp_type);
VornLmf **vorn_tls_get_lmf_addr(void);

// Soft-debugger trampolines: build a VornContext of the caller's registers, call func (context),
// then resume with the context's registers, frame pointer and return address, which func may
// have changed. The arch entry takes func from the debugger component, or in its precompiled form
// (aot) loads it from the GOT by helper id VORN_AOT_HELPER_SDB_SINGLE_STEP or _BREAKPOINT.
constexpr int VORN_SDB_TRAMP_SIZE = 512;
uint8_t *vorn_amd64_emit_sdb_trampoline(bool single_step, void *func, VornTrampInfo **info);
uint8_t *vorn_arch_create_sdb_trampoline(bool single_step, VornTrampInfo **info, bool aot);

// Arguments and results crossing between the interpreter and native code.
struct VornCallContext {
    uint64_t gregs[17];
    double fregs[16];
    uint64_t stack_size;
    uint8_t *stack;
};
static_assert(offsetof(VornCallContext, fregs) == 0x88 && offsetof(VornCallContext, stack_size) == 0x108);
static_assert(offsetof(VornCallContext, stack) == 0x110 && sizeof(VornCallContext) == 0x118);

// Called with rdi = target, rsi = a VornCallContext: passes its arguments, stores the results.
uint8_t *vorn_arch_get_interp_to_native_trampoline(VornTrampInfo **info);
// Entered with r10 = {function, data}: calls function (call context, data) with the native
// arguments packed, then returns the context's results.
uint8_t *vorn_arch_get_native_to_interp_trampoline(VornTrampInfo **info);
