// The gsharedvt argument trampoline and gsharedvt trampoline (see gsharedvt-trampolines-amd64.h).
// The trampoline's caller area sits at rbp - 0x80: the call info, r10, the six integer argument
// registers (slots 0-5) and xmm0-xmm7 as doubles (slots 6-13), of which only the registers the
// record names are stored; the caller's stack arguments at
// rbp + 16 continue it as slot 16. The callee area is reserved below it: 0x70 bytes of register
// slots, then the callee's stack arguments (slot 14 onward), which are at rsp when it is called.
//
// Two ways through: a record the trampoline can move itself (its inline_pairs is not
// GSHAREDVT_SHUFFLE_CALL) is moved by a loop here, with the xmm registers left untouched from
// entry to the call, since such a record only ever keeps them in place; any other record saves
// and reloads xmm0-xmm7 around vorn_amd64_start_gsharedvt_call. Both end in the same return
// conversion, whose arms each leave the frame themselves. The common path runs straight: the
// shuffle routine's way and the integer registers beyond rsi lie after the exits, where the
// unwind description is the frame's again.
#include "engine/generic-sharing/gsharedvt-trampolines-amd64.h"

#include <cstring>
#include <cstddef>
#include <initializer_list>
#include <iterator>

#include "arch/amd64/amd64-encoder.h"
#include "eglib/glib.h"
#include "engine/runtime/global-codeman.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/generic-sharing/gsharedvt-call-info.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/jump-info.h"
#include "engine/patch/patch-resolve.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "engine/unwind/unwind.h"
#include "metadata/image/mem-manager.h"
#include "engine/diagnostics/code-buffer-event.h"

namespace {

enum Reg { RAX, RCX, RDX, RBX, RSP, RBP, RSI, RDI, R8, R9, R10, R11, R12, R13, R14, R15, RIP };

constexpr int kArgRegs[] = {RDI, RSI, RDX, RCX, R8, R9};
constexpr int32_t kRetMarshal = (int32_t)offsetof(VornGSharedVtCallInfo, ret_marshal);
constexpr int32_t kVretArgReg = (int32_t)offsetof(VornGSharedVtCallInfo, vret_arg_reg);
constexpr int32_t kVretSlot = (int32_t)offsetof(VornGSharedVtCallInfo, vret_slot);
constexpr int32_t kStackUsage = (int32_t)offsetof(VornGSharedVtCallInfo, stack_usage);
constexpr int32_t kInlinePairs = (int32_t)offsetof(VornGSharedVtCallInfo, inline_pairs);
constexpr int32_t kIntRegs = (int32_t)offsetof(VornGSharedVtCallInfo, int_regs);
constexpr int32_t kMapStart = (int32_t)sizeof(VornGSharedVtCallInfo);

GSList *append_op(GSList *list, uint8_t op, int reg, int32_t val, const uint8_t *start, const uint8_t *code)
{
    return vorneg_g_slist_append(list, vorn_create_unwind_op((int)(code - start), op, reg, val));
}

int32_t caller_slot(int slot) { return VORN_GSHAREDVT_FRAME_CALLER + 8 * slot; }

void patch_rel8(uint8_t *disp_byte, const uint8_t *target)
{
    ptrdiff_t disp = target - (disp_byte + 1);
    g_assert(disp >= INT8_MIN && disp <= INT8_MAX);
    *disp_byte = (uint8_t)(int8_t)disp;
}

// Code bytes carry no alignment: the displacement is copied in, not stored through an int32 pointer.
void patch_rel32(uint8_t *disp, const uint8_t *target)
{
    int32_t value = (int32_t)(target - (disp + 4));
    memcpy(disp, &value, sizeof value);
}

// A short forward branch, patched once its target is emitted.
uint8_t *branch8_forward(uint8_t *&code, X86CondCode cc, bool is_signed)
{
    amd64_branch8(code, cc, 0, is_signed);
    return code - 1;
}

void move_int_reg(uint8_t *&code, int i, bool save)
{
    if (save)
        amd64_mov_membase_reg(code, RBP, caller_slot(i), kArgRegs[i], 8);
    else
        amd64_mov_reg_membase(code, kArgRegs[i], RSP, 8 * i, 8);
}

// Integer argument registers beyond the first two, moved out of line so the common records
// (int_regs at most 2) take no branch: where the main line leaves for them and comes back.
struct MoreIntRegs {
    uint8_t *branch;
    uint8_t *resume;
    bool save;
};

// Saves the caller's integer argument registers to the caller area, or loads the callee's from
// the callee area (rsp): rdi and rsi here, the rest out of line when the record's int_regs (rax)
// asks for more.
MoreIntRegs emit_int_regs(uint8_t *&code, bool save)
{
    move_int_reg(code, 0, save);
    move_int_reg(code, 1, save);
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(RAX, kIntRegs), 2, 4);
    amd64_branch32(code, X86_CC_GT, 0, true);
    return {code - 4, code, save};
}

void emit_more_int_regs(uint8_t *&code, const MoreIntRegs &more)
{
    patch_rel32(more.branch, code);
    move_int_reg(code, 2, more.save);
    move_int_reg(code, 3, more.save);
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(RAX, kIntRegs), 4, 4);
    amd64_branch32(code, X86_CC_LE, 0, true);
    patch_rel32(code - 4, more.resume);
    move_int_reg(code, 4, more.save);
    move_int_reg(code, 5, more.save);
    amd64_jump32(code, 0);
    patch_rel32(code - 4, more.resume);
}

// The frame, the caller area's integer registers and the callee area.
GSList *emit_prologue(uint8_t *start, uint8_t *&code, MoreIntRegs *more)
{
    GSList *ops = vorn_unwind_get_cie_program();
    amd64_push_reg(code, RBP);
    ops = append_op(ops, DW_CFA_def_cfa_offset, 0, 16, start, code);
    ops = append_op(ops, DW_CFA_offset, RBP, -16, start, code);
    amd64_mov_reg_rm(code, RBP, amd64_reg_op(RSP), 8);
    ops = append_op(ops, DW_CFA_def_cfa_register, RBP, 0, start, code);
    amd64_alu_reg_imm(code, X86_SUB, RSP, VORN_GSHAREDVT_FRAME_SIZE, 8);
    amd64_mov_membase_reg(code, RBP, VORN_GSHAREDVT_FRAME_INFO, RAX, 8);
    *more = emit_int_regs(code, true);
    amd64_alu_reg_imm(code, X86_SUB, RSP, VORN_GSHAREDVT_CALLEE_REG_AREA, 8);
    amd64_mov_reg_membase(code, R11, RAX, kStackUsage, 4);
    amd64_alu_reg_reg(code, X86_SUB, RSP, R11, 8);
    return ops;
}

// Drops the callee register area and calls r11; r10 holds its value at entry.
void emit_call(uint8_t *&code)
{
    amd64_alu_reg_imm(code, X86_ADD, RSP, VORN_GSHAREDVT_CALLEE_REG_AREA, 8);
    amd64_call_reg(code, R11);
}

// One pair of the inline shuffle, rsi at the pair, rdi at the caller area, r11 at the source
// slot: leaves the value for the destination in r11 (the conversions of the shuffle routine).
// The tests split the conversions in halves, so the common ones take few branches: a copy, an
// address, then the 32-bit loads.
void emit_inline_conversion(uint8_t *&code)
{
    GSList *to_store = nullptr;
    auto jump_to_store = [&](uint8_t *&c, X86CondCode cc) {
        if (cc == X86_NCC)
            amd64_jump8(c, 0);
        else
            amd64_branch8(c, cc, 0, false);
        to_store = vorneg_g_slist_prepend(to_store, c - 1);
    };
    amd64_widen(code, R9, amd64_mem(RSI, 2), 1, false, 4);
    amd64_alu_reg_imm(code, X86_CMP, R9, GSHAREDVT_ARG_BYVAL_TO_BYREF, 4);
    uint8_t *to_copy = branch8_forward(code, X86_CC_LT, false);
    jump_to_store(code, X86_CC_EQ);
    // From here on the source slot holds the address of the value.
    amd64_mov_reg_membase(code, R11, R11, 0, 8);
    amd64_alu_reg_imm(code, X86_CMP, R9, GSHAREDVT_ARG_BYREF_TO_BYVAL_I4, 4);
    uint8_t *below_i4 = branch8_forward(code, X86_CC_LT, false);
    uint8_t *above_i4 = branch8_forward(code, X86_CC_GT, false);
    amd64_widen(code, R11, amd64_mem(R11, 0), 4, true, 8);
    jump_to_store(code, X86_NCC);
    patch_rel8(above_i4, code);
    amd64_widen(code, R11, amd64_mem(R11, 0), 4, false, 8);
    jump_to_store(code, X86_NCC);
    patch_rel8(below_i4, code);
    amd64_alu_reg_imm(code, X86_CMP, R9, GSHAREDVT_ARG_BYREF_TO_BYVAL, 4);
    uint8_t *to_copy_word = branch8_forward(code, X86_CC_EQ, false);
    struct Load { int marshal, size; bool is_signed; };
    static const Load loads[] = {{GSHAREDVT_ARG_BYREF_TO_BYVAL_I1, 1, true},  {GSHAREDVT_ARG_BYREF_TO_BYVAL_U1, 1, false},
                                 {GSHAREDVT_ARG_BYREF_TO_BYVAL_I2, 2, true}};
    for (const Load &l : loads) {
        amd64_alu_reg_imm(code, X86_CMP, R9, l.marshal, 4);
        uint8_t *next = branch8_forward(code, X86_CC_NE, false);
        amd64_widen(code, R11, amd64_mem(R11, 0), l.size, l.is_signed, 8);
        jump_to_store(code, X86_NCC);
        patch_rel8(next, code);
    }
    // The records hold no other conversion than these and U2.
    amd64_widen(code, R11, amd64_mem(R11, 0), 2, false, 8);
    jump_to_store(code, X86_NCC);
    patch_rel8(to_copy, code);
    patch_rel8(to_copy_word, code);
    amd64_mov_reg_membase(code, R11, R11, 0, 8);
    for (GSList *l = to_store; l; l = l->next)
        patch_rel8(static_cast<uint8_t *>(l->data), code);
    vorneg_g_slist_free(to_store);
}

// The trampoline's own shuffle (rax = the record): the return buffer, the leading inline_pairs
// pairs, then the call of addr. Neither touches an xmm register.
void emit_inline_shuffle_and_call(uint8_t *&code, MoreIntRegs *more)
{
    amd64_widen(code, RCX, amd64_mem(RAX, kVretSlot), 4, true, 8);
    amd64_test_rm_reg(code, amd64_reg_op(RCX), RCX, 4);
    uint8_t *no_vret = branch8_forward(code, X86_CC_LT, true);
    amd64_lea(code, RDX, amd64_memindex(RSP, 0, RCX, 3));
    amd64_widen(code, RCX, amd64_mem(RAX, kVretArgReg), 4, true, 8);
    amd64_mov_rm_reg(code, amd64_memindex(RSP, 0, RCX, 3), RDX, 8);
    patch_rel8(no_vret, code);
    amd64_mov_reg_membase(code, RCX, RAX, kInlinePairs, 4);
    amd64_test_rm_reg(code, amd64_reg_op(RCX), RCX, 4);
    amd64_branch32(code, X86_CC_EQ, 0, false);
    uint8_t *no_pairs = code - 4;
    amd64_lea_membase(code, RSI, RAX, kMapStart);
    amd64_lea_membase(code, RDI, RBP, VORN_GSHAREDVT_FRAME_CALLER);
    uint8_t *loop = code;
    amd64_widen(code, RDX, amd64_mem(RSI, 0), 2, false, 4);
    amd64_mov_reg_membase(code, R8, RSI, 4, 4);
    amd64_lea(code, R11, amd64_memindex(RDI, 0, RDX, 3));
    emit_inline_conversion(code);
    amd64_mov_rm_reg(code, amd64_memindex(RSP, 0, R8, 3), R11, 8);
    amd64_alu_reg_imm(code, X86_ADD, RSI, 8, 8);
    amd64_dec(code, amd64_reg_op(RCX), 4);
    amd64_branch32(code, X86_CC_NE, 0, false);
    patch_rel32(code - 4, loop);
    patch_rel32(no_pairs, code);
    amd64_mov_reg_membase(code, R11, RAX, (int32_t)offsetof(VornGSharedVtCallInfo, addr), 8);
    *more = emit_int_regs(code, false);
    emit_call(code);
}

// The shuffle routine's way (the record's int_regs is six): r10 and xmm0-xmm7 saved, the routine
// run, every argument register loaded from the callee area, the call. With aot_patches (the
// precompiled form) the routine's address is a GOT load recorded there.
void emit_shuffle_and_call(uint8_t *&code, uint8_t *start, VornJumpInfo **aot_patches)
{
    amd64_mov_membase_reg(code, RBP, VORN_GSHAREDVT_FRAME_R10, R10, 8);
    for (int j = 0; j < 8; j++)
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, j, amd64_mem(RBP, caller_slot(GSHAREDVT_FIRST_XMM_SLOT + j)));
    amd64_mov_reg_rm(code, RDI, amd64_reg_op(RAX), 8);
    amd64_lea_membase(code, RSI, RBP, VORN_GSHAREDVT_FRAME_CALLER);
    amd64_mov_reg_rm(code, RDX, amd64_reg_op(RSP), 8);
    amd64_mov_reg_rm(code, RCX, amd64_reg_op(R10), 8);
    if (aot_patches)
        code = vorn_arch_emit_load_aotconst(start, code, aot_patches, VORN_PATCH_INFO_JIT_ICALL_ADDR,
                                            reinterpret_cast<void *>(intptr_t(VORN_LOWLEVEL_START_GSHAREDVT_CALL_ID)));
    else
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&vorn_amd64_start_gsharedvt_call);
    amd64_call_reg(code, R11);
    amd64_mov_reg_rm(code, R11, amd64_reg_op(RAX), 8);
    for (int j = 0; j < 8; j++)
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, j, amd64_mem(RSP, 8 * (GSHAREDVT_FIRST_XMM_SLOT + j)));
    for (int i = 0; i < (int)std::size(kArgRegs); i++)
        amd64_mov_reg_membase(code, kArgRegs[i], RSP, 8 * i, 8);
    amd64_mov_reg_membase(code, R10, RBP, VORN_GSHAREDVT_FRAME_R10, 8);
    emit_call(code);
}

// The code being emitted with its unwind operations.
struct Emitter {
    uint8_t *start;
    uint8_t *code;
    GSList *ops;
};

// leave; ret, described as such; the code after it runs in the frame again.
void emit_exit(Emitter &e)
{
    e.ops = append_op(e.ops, DW_CFA_remember_state, 0, 0, e.start, e.code);
    amd64_leave(e.code);
    e.ops = append_op(e.ops, DW_CFA_def_cfa, RSP, 8, e.start, e.code);
    e.ops = append_op(e.ops, DW_CFA_same_value, RBP, 0, e.start, e.code);
    amd64_ret(e.code);
    e.ops = append_op(e.ops, DW_CFA_restore_state, 0, 0, e.start, e.code);
}

// One arm of a compare chain on the return conversion: the jne over the arm is returned for
// patching once the arm is emitted.
uint8_t *emit_case(uint8_t *&code, int32_t value)
{
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(R10, kRetMarshal), value, 4);
    amd64_branch8(code, X86_CC_NE, 0, false);
    return code - 1;
}

// An arm ends with its own exit.
void end_case(Emitter &e, uint8_t *skip)
{
    emit_exit(e);
    patch_rel8(skip, e.code);
}

// In direction: load the return value from the callee's return slot. The arms are tested in
// order of how often calls return such values: whole words and int32 first.
void emit_in_return(Emitter &e)
{
    uint8_t *&code = e.code;
    amd64_widen(code, R11, amd64_mem(R10, kVretSlot), 4, true, 8);
    amd64_lea(code, R11, amd64_memindex(RSP, -8 * GSHAREDVT_CALLEE_STACK_SLOT, R11, 3));
    struct Load { int32_t marshal; int size; bool is_signed; };
    // size 0: the double in xmm0.
    static const Load loads[] = {{GSHAREDVT_RET_I4, 4, true},      {GSHAREDVT_RET_R8, 0, false},
                                 {GSHAREDVT_RET_I8, 8, true},      {GSHAREDVT_RET_IREGS_1, 8, true},
                                 {GSHAREDVT_RET_U4, 4, true},      {GSHAREDVT_RET_I1, 1, true},
                                 {GSHAREDVT_RET_U1, 1, false},     {GSHAREDVT_RET_I2, 2, true},
                                 {GSHAREDVT_RET_U2, 2, false}};
    uint8_t *skip;
    for (const Load &l : loads) {
        skip = emit_case(code, l.marshal);
        if (l.size == 0)
            amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, 0, amd64_mem(R11, 0));
        else if (l.size == 8)
            amd64_mov_reg_membase(code, RAX, R11, 0, 8);
        else
            amd64_widen(code, RAX, amd64_mem(R11, 0), l.size, l.is_signed, 8);
        end_case(e, skip);
    }
    skip = emit_case(code, GSHAREDVT_RET_NONE);
    end_case(e, skip);
    amd64_breakpoint(code);
}

// Out direction: store the return value into the caller's return buffer.
void emit_out_return(Emitter &e)
{
    uint8_t *&code = e.code;
    amd64_widen(code, R11, amd64_mem(R10, kVretArgReg), 4, true, 8);
    amd64_test_rm_reg(code, amd64_reg_op(R11), R11, 8);
    uint8_t *no_buffer = branch8_forward(code, X86_CC_LT, true);
    amd64_mov_reg_rm(code, R11, amd64_memindex(RBP, VORN_GSHAREDVT_FRAME_CALLER, R11, 3), 8);
    uint8_t *skip = emit_case(code, GSHAREDVT_RET_IREGS_1);
    amd64_mov_membase_reg(code, R11, 0, RAX, 8);
    end_case(e, skip);
    skip = emit_case(code, GSHAREDVT_RET_R8);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, 0, amd64_mem(R11, 0));
    end_case(e, skip);
    skip = emit_case(code, GSHAREDVT_RET_NONE);
    end_case(e, skip);
    amd64_breakpoint(code);
    patch_rel8(no_buffer, code);
    emit_exit(e);
}

} // namespace

uint8_t *vorn_arch_get_gsharedvt_trampoline(VornTrampInfo **info, bool aot)
{
    constexpr int buf_len = VORN_GSHAREDVT_TRAMP_SIZE;
    VornJumpInfo *patches = nullptr;
    auto *buf = static_cast<uint8_t *>(vorn_global_codeman_reserve(buf_len));
    Emitter e = {buf, buf, nullptr};
    uint8_t *&code = e.code;
    MoreIntRegs saves, loads;
    e.ops = emit_prologue(buf, code, &saves);
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(RAX, kInlinePairs), 0, 4);
    amd64_branch32(code, X86_CC_LT, 0, true);
    uint8_t *to_routine = code - 4;
    emit_inline_shuffle_and_call(code, &loads);
    uint8_t *after_call = code;
    amd64_mov_reg_membase(code, R10, RBP, VORN_GSHAREDVT_FRAME_INFO, 8);
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(R10, (int32_t)offsetof(VornGSharedVtCallInfo, gsharedvt_in)), 0, 4);
    amd64_branch32(code, X86_CC_EQ, 0, false);
    uint8_t *to_out = code - 4;
    emit_in_return(e);
    patch_rel32(to_out, code);
    emit_out_return(e);
    // Out of the common path: the shuffle routine's way, and the registers beyond rsi.
    patch_rel32(to_routine, code);
    emit_shuffle_and_call(code, buf, aot ? &patches : nullptr);
    amd64_jump32(code, 0);
    patch_rel32(code - 4, after_call);
    emit_more_int_regs(code, saves);
    emit_more_int_regs(code, loads);
    g_assert((code - buf) <= buf_len);
    vorn_raise_code_buffer_event(buf, code, VORN_CODE_BUFFER_HELPER, nullptr);
    *info = vorn_tramp_info_create("gsharedvt_trampoline", buf, (uint32_t)(code - buf),
                                   vorn_patch_info_list_to_slist(patches), e.ops);
    return buf;
}

uint8_t *vorn_arch_get_gsharedvt_arg_trampoline(VornGSharedVtCallInfo *info, void *target)
{
    constexpr int buf_len = VORN_GSHAREDVT_ARG_TRAMP_SIZE;
    VornMemManager *mm = mini_get_default_mem_manager();
    auto *start = static_cast<uint8_t *>(vorn_mem_manager_code_reserve(mm, buf_len));
    uint8_t *code = start;
    auto value = (uint64_t)(uintptr_t)info;
    if (value <= (uint64_t)INT32_MAX) {
        amd64_byte(code, 0xB8);
        amd64_imm32(code, (int64_t)value);
    } else {
        amd64_mov_reg_imm64(code, RAX, value);
    }
    vorn_amd64_emit_reachable_jump(code, target);
    g_assert((code - start) <= buf_len);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_STATIC_RGCTX, nullptr);
    vorn_tramp_info_register(vorn_tramp_info_create(nullptr, start, (uint32_t)(code - start), nullptr, nullptr),
                             nullptr);
    return start;
}
