// x86-64 delegate and interface thunks: delegate invoke thunks (a call of Invoke becomes a jump
// to the delegate's code pointer), delegate virtual-invoke thunks (dispatch through the
// receiver's vtable or interface slots), and interface-dispatch (IMT) thunks that select an
// implementation by the interface method in r10 with a binary search over sorted keys.
// Thunks read the delegate and vtable layouts of vm/object-layout.h at their pinned offsets.
#pragma once

#include <cstdint>

#include "engine/patch/jump-info.h"
#include "utils/threads/vorn-context.h"

struct GSList;
struct VornImtCheckItem;
struct VornMemManager;
struct VornMethod;
struct VornMethodSignature;
struct VornTrampInfo;
struct VornVtable;

// Most parameters a static delegate's Invoke may have for a thunk (they shift down a register).
constexpr int VORN_DELEGATE_THUNK_MAX_SHIFTED = 4;
// Virtual-invoke thunks reach vtable offsets up to this many words.
constexpr int VORN_DELEGATE_VIRTUAL_MAX_WORDS = 32;

// The cached invoke thunk for delegates with a target, or for static delegates whose Invoke has
// param_count register-sized parameters (null beyond VORN_DELEGATE_THUNK_MAX_SHIFTED).
uint8_t *vorn_amd64_get_delegate_invoke_thunk(bool has_target, int param_count);
// The invoke thunk for delegates of the Invoke signature, with or without a target: null beyond
// 10 parameters, for a structure return, or (without a target) unless every parameter is
// register-sized and there are at most VORN_DELEGATE_THUNK_MAX_SHIFTED.
void *vorn_arch_get_delegate_invoke_impl(VornMethodSignature *sig, bool has_target);
// A virtual-invoke thunk jumping through the receiver's vtable at offset (negative: an
// interface slot); with load_imt_reg the delegate's method goes into r10. Null when the offset
// is beyond reach.
void *vorn_arch_get_delegate_virtual_invoke_impl(VornMethodSignature *sig, VornMethod *method, int offset,
                                                 bool load_imt_reg);
// Precompiled-only mode takes these thunks from the core library's module by name; the module
// writer gets each one's code (in a heap buffer that stays allocated) and name from these.
VornTrampInfo *vorn_amd64_delegate_invoke_thunk_info(bool has_target, int param_count);
VornTrampInfo *vorn_amd64_delegate_virtual_invoke_thunk_info(int offset, bool load_imt_reg);
// An interface-dispatch thunk over items in mem_manager; `slots` is the vtable's slot array the
// items' slot indexes refer to. single_imm makes every key comparison the 13-byte form.
uint8_t *vorn_amd64_emit_imt_thunk(VornMemManager *mem_manager, void **slots, VornImtCheckItem **items, int count,
                                   void *fail_tramp, bool single_imm);
void *vorn_arch_build_imt_trampoline(VornVtable *vtable, VornImtCheckItem **imt_entries, int count,
                                     void *fail_tramp);

// Small hooks of the x86-64 port.
// The initial unwind program: CFA = rsp + 8, return address at CFA - 8 (a new list).
GSList *vorn_arch_get_cie_program(void);
// The saved r10: the interface method of an interface call, or the generic context of a call
// to shared code (one register serves both).
VornMethod *vorn_arch_find_imt_method(uint64_t *regs, uint8_t *code);
VornVtable *vorn_arch_find_static_call_vtable(uint64_t *regs, uint8_t *code);
uint64_t vorn_arch_context_get_int_reg(VornContext *ctx, int reg);
// Soft breakpoints are calls into the debugger's trampolines here, never signals.
bool vorn_arch_is_breakpoint_event(void *info, void *sigctx);
bool vorn_arch_is_single_step_event(void *info, void *sigctx);
// Emits mov r11, [rip + 0] at code (the displacement is set when the module is written or
// loaded), records a patch {offset, kind, data} at the front of *ji, returns the next position.
uint8_t *vorn_arch_emit_load_aotconst(uint8_t *start, uint8_t *code, VornJumpInfo **ji, VornJumpInfoType tramp_type,
                                      const void *target);
