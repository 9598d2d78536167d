// x86-64 trampolines and call-site patching (see trampolines-amd64.h). Every routine here emits
// straight-line code whose layout other code decodes (the generic trampoline reads the length
// byte and argument of the specific trampoline that called it), so each sequence keeps the
// exact instruction forms named beside it. Instruction fetch on x86-64 is coherent with stores,
// so no cache flush follows an emission.
#include "engine/trampolines/trampolines-amd64.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "engine/aot/aot-file-info.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/patch/patch-resolve.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/mem-manager.h"
#include "vm/tables/jit-info.h"
#include "engine/diagnostics/code-buffer-event.h"
#include "vm/domain/components.h"
#include "vm/threads/threads.h"

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
// Emits the code that stands between callers and methods, and rewrites call sites once a target is
// known. A specific trampoline calls the generic one, which saves the registers into a context on
// its stack, finds the specific trampoline's argument through the return address, links an LMF,
// calls the handler and then jumps to the address it returns. The precompiled form follows the
// same path but loads addresses from GOT slots, recorded as patches. Other routines here emit
// unbox, static-context, debugger and interpreter transitions. Emitters build unwind ops next to
// the instructions, so each op must be appended right after the instruction it describes.
#define VORN_HAVE_VALGRIND_HEADER 1
#else
#define VORN_HAVE_VALGRIND_HEADER 0
#endif

namespace {

// Values 0 to 15 are the hardware register numbers used in encodings. They also index the saved
// context, where RIP takes the entry after r15.
enum Reg { RAX, RCX, RDX, RBX, RSP, RBP, RSI, RDI, R8, R9, R10, R11, R12, R13, R14, R15, RIP };


constexpr int kInterpTrampReserve = 512;
// Stack space for a VornCallContext. It is a multiple of 16, so subtracting it after push rbp
// leaves rsp aligned for a call.
constexpr int32_t kCallContextSize = 0x120;
// Distance from rsp inside the generic trampoline to the caller's stack pointer before its call.
constexpr int32_t kCallerSpFromRsp = VORN_GTRAMP_FRAME_SIZE + 0x10;
// The context sits in the generic trampoline's frame, so this and the slot helpers below give
// offsets from rbp.
constexpr int32_t kXmmSlots = VORN_GTRAMP_CTX + (int32_t)offsetof(VornContext, fregs);

constexpr int32_t ctx_slot(int reg) { return VORN_GTRAMP_CTX + 8 * reg; }
constexpr int32_t xmm_slot(int j) { return kXmmSlots + 16 * j; }
constexpr int32_t cc_greg(int reg) { return (int32_t)offsetof(VornCallContext, gregs) + 8 * reg; }
constexpr int32_t cc_freg(int j) { return (int32_t)offsetof(VornCallContext, fregs) + 8 * j; }

// The op takes effect at the current end of code, so call this after emitting the instruction.
// Pass null to start a list, and keep the returned head.
GSList *append_op(GSList *list, uint8_t op, int reg, int32_t val, const uint8_t *start, const uint8_t *code)
{
    return vorneg_g_slist_append(list, vorn_create_unwind_op((int)(code - start), op, reg, val));
}

void free_ops(GSList *ops)
{
    for (GSList *l = ops; l; l = l->next)
        vorneg_g_free(l->data);
    vorneg_g_slist_free(ops);
}

// A description, or the unwind ops freed when the caller wants none.
void describe(VornTrampInfo **info, const char *name, uint8_t *start, uint8_t *end, GSList *ops)
{
    if (info)
        *info = vorn_tramp_info_create(name, start, (uint32_t)(end - start), nullptr, ops);
    else
        free_ops(ops);
}

// A 32-bit register immediate is zero-extended; values up to INT32_MAX take it.
bool fits_imm32(uint64_t v) { return v <= (uint64_t)INT32_MAX; }

// mov reg32, imm32 (B8+r) or mov reg, imm64 (REX.W B8+r).
void emit_mov_imm(uint8_t *&code, int reg, uint64_t value)
{
    if (fits_imm32(value)) {
        // Registers 8 to 15 need the REX.B prefix, and the opcode holds only the low three bits:
        // r11 gives 41 BB, rdi gives BF.
        if (reg > 7)
            amd64_byte(code, 0x41);
        amd64_byte(code, (uint8_t)(0xB8 + (reg & 7)));
        amd64_imm32(code, (int64_t)value);
    } else {
        amd64_mov_reg_imm64(code, reg, value);
    }
}

// Overwrites r11, which carries no argument in the calling convention. It takes 9 bytes for a
// small address and 13 for a full one.
void emit_call_imm(uint8_t *&code, const void *target)
{
    emit_mov_imm(code, R11, (uint64_t)(uintptr_t)target);
    amd64_call_reg(code, R11);
}

// The precompiled form of a generated routine: where it starts and the GOT loads it records. A
// null form is the JIT form, which embeds addresses.
struct AotForm {
    // Patch offsets are measured from here, so it must be set before the first GOT load is
    // emitted.
    uint8_t *start;
    // Each load puts its record in front, so the newest comes first.
    VornJumpInfo *patches;
};

// r11 = the helper's address: embedded, or loaded from the GOT by its helper id.
void emit_load_helper(uint8_t *&code, AotForm *aot, const void *target, int32_t helper_id)
{
    // The helper id travels in the patch's data pointer as a plain integer; it isn't an address to
    // follow.
    if (aot)
        code = vorn_arch_emit_load_aotconst(aot->start, code, &aot->patches, VORN_PATCH_INFO_JIT_ICALL_ADDR,
                                            reinterpret_cast<void *>(intptr_t(helper_id)));
    else
        emit_mov_imm(code, R11, (uint64_t)(uintptr_t)target);
}

void emit_call_helper(uint8_t *&code, AotForm *aot, const void *target, int32_t helper_id)
{
    emit_load_helper(code, aot, target, helper_id);
    amd64_call_reg(code, R11);
}

// A forward rel8 branch's displacement byte, filled once its target is known.
void patch_rel8(uint8_t *disp_byte, const uint8_t *target)
{
    *disp_byte = (uint8_t)(int8_t)(target - (disp_byte + 1));
}

// Expects ascending register order. Several cases use rax or r11 as scratch, which works because
// rax went into its slot first and r11's entry value was parked on the stack before the frame was
// built.
void save_greg(uint8_t *&code, int reg, VornTrampolineType kind)
{
    int32_t slot = ctx_slot(reg);
    switch (reg) {
    case RSP:
        // rsp has already moved, so the caller's value is recomputed: the frame size plus 16 bytes
        // for the saved rbp and the return address.
        amd64_mov_reg_rm(code, R11, amd64_reg_op(RSP), 8);
        amd64_alu_reg_imm(code, X86_ADD, R11, kCallerSpFromRsp, 8);
        amd64_mov_membase_reg(code, RBP, slot, R11, 8);
        return;
    case RBP:
        // The caller's rbp is what the prologue pushed, at [rbp]. Slot 0 is already filled, so rax
        // can carry it.
        amd64_mov_reg_membase(code, RAX, RBP, 0, 8);
        amd64_mov_membase_reg(code, RBP, slot, RAX, 8);
        return;
    case R11:
        // Fetches the value stored at entry; the register itself has since been used for other
        // work.
        amd64_mov_reg_membase(code, R11, RSP, VORN_GTRAMP_FRAME_SIZE + VORN_GTRAMP_R11_AT_ENTRY, 8);
        amd64_mov_membase_reg(code, RBP, slot, R11, 8);
        return;
    case RIP:
        // A jump leaves no call site behind, so the context gets 0 where the other kinds record
        // the return address at [rbp + 8].
        if (kind == VORN_TRAMPOLINE_JUMP)
            emit_mov_imm(code, R11, 0);
        else
            amd64_mov_reg_membase(code, R11, RBP, 8, 8);
        amd64_mov_membase_reg(code, RBP, slot, R11, 8);
        return;
    default:
        amd64_mov_membase_reg(code, RBP, slot, reg, 8);
    }
}

// Entry, frame, caller registers into the context. Returns the unwind ops.
GSList *emit_gtramp_save(uint8_t *start, uint8_t *&code, VornTrampolineType kind, bool aot)
{
    // At entry two return addresses are on the stack: the specific trampoline's on top and the
    // caller's under it. That puts the CFA 16 bytes above rsp.
    GSList *ops = append_op(nullptr, DW_CFA_def_cfa, RSP, 16, start, code);
    ops = append_op(ops, DW_CFA_offset, RIP, -8, start, code);
    amd64_mov_membase_reg(code, RSP, VORN_GTRAMP_R11_AT_ENTRY, R11, 8);
    // Takes off the specific trampoline's return address, which is used only to locate that
    // trampoline. The push of rbp then reuses its stack position, so rsp is back at its entry
    // value and the r11 slot keeps its offset from it.
    amd64_pop_reg(code, R11);
    ops = append_op(ops, DW_CFA_def_cfa_offset, 0, 8, start, code);
    amd64_push_reg(code, RBP);
    ops = append_op(ops, DW_CFA_def_cfa_offset, 0, 16, start, code);
    ops = append_op(ops, DW_CFA_offset, RBP, -16, start, code);
    amd64_mov_reg_rm(code, RBP, amd64_reg_op(RSP), 8);
    ops = append_op(ops, DW_CFA_def_cfa_register, RBP, 0, start, code);
    amd64_alu_reg_imm(code, X86_SUB, RSP, VORN_GTRAMP_FRAME_SIZE, 8);
    // Steps back over the call: 5 bytes for E8 rel32, or the longer precompiled form. In the JIT
    // form the argument fetch adds the 5 back, so it also works after a far call, although the
    // recorded address is then not the block's start.
    amd64_alu_reg_imm(code, X86_SUB, R11, aot ? VORN_AOT_SPECIFIC_TRAMP_CALL_SIZE : 5, 8);
    amd64_mov_membase_reg(code, RBP, VORN_GTRAMP_TRAMP_ADDR, R11, 8);
    for (int reg = 0; reg < (int)VORN_AMD64_GREG_COUNT; reg++) {
        save_greg(code, reg, kind);
        // The CFA is rbp + 16 here, so a slot at rbp + n is described as CFA + n - 16.
        ops = append_op(ops, DW_CFA_offset, reg, ctx_slot(reg) - 16, start, code);
    }
    // Covers xmm0 to xmm7, the registers that pass floating-point arguments. The unaligned store
    // form makes no demand on the slot's address.
    for (int j = 0; j < 8; j++)
        amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVDQU_STORE, j, amd64_mem(RBP, xmm_slot(j)));
    return ops;
}

// A misaligned stack ends in stack_unaligned (kind).
void emit_gtramp_stack_check(uint8_t *&code, VornTrampolineType kind, const VornGenericTrampolineCalls &calls,
                             AotForm *aot)
{
    amd64_mov_reg_rm(code, R11, amd64_reg_op(RSP), 8);
    amd64_alu_reg_imm(code, X86_AND, R11, 0x0f, 8);
    amd64_alu_reg_imm(code, X86_CMP, R11, 0, 8);
    // A REX.W prefix doesn't change a short conditional branch but makes it a byte longer. The
    // displacement is still the last byte, which is what `over` points at.
    amd64_byte(code, 0x48);
    amd64_branch8(code, X86_CC_EQ, 0, false);
    uint8_t *over = code - 1;
    emit_mov_imm(code, RDI, (uint64_t)kind);
    if (aot) {
        // A read of address 0 stops the process where the JIT form would call stack_unaligned.
        emit_mov_imm(code, R11, 0);
        amd64_mov_reg_membase(code, R11, R11, 0, 8);
    } else {
        emit_call_imm(code, calls.stack_unaligned);
    }
    patch_rel8(over, code);
}

// Precompiled form: the specific trampoline is entry i of the module's block, its
// argument the second of its two GOT slots: slots base + (address - block start) / 8 * 16 + 8.
void emit_gtramp_fetch_aot_arg(uint8_t *&code, AotForm *aot)
{
    static_assert(VORN_AOT_SPECIFIC_TRAMP_SIZE == 8, "one entry per 8 bytes, two slots of 8 per entry");
    // r11 becomes the start of the trampoline block. The second load overwrites r11, so the
    // distance from the start must be in rax by then.
    code = vorn_arch_emit_load_aotconst(aot->start, code, &aot->patches, VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES, nullptr);
    amd64_mov_reg_membase(code, RAX, RBP, VORN_GTRAMP_TRAMP_ADDR, 8);
    amd64_alu_reg_reg(code, X86_SUB, RAX, R11, 8);
    // Doubling turns 8 bytes of code per entry into 16 bytes of slots. Entry 3 lies 24 bytes in,
    // giving 48, and the final load adds 8 to read offset 56.
    amd64_alu_reg_reg(code, X86_ADD, RAX, RAX, 8);
    code = vorn_arch_emit_load_aotconst(aot->start, code, &aot->patches,
                                        VORN_PATCH_INFO_SPECIFIC_TRAMPOLINES_GOT_SLOTS_BASE, nullptr);
    amd64_alu_reg_reg(code, X86_ADD, R11, RAX, 8);
    amd64_mov_reg_membase(code, R11, R11, 8, 8);
    amd64_mov_membase_reg(code, RBP, VORN_GTRAMP_ARG, R11, 8);
}

// The argument word after the specific trampoline's length byte.
void emit_gtramp_fetch_arg(uint8_t *&code)
{
    amd64_mov_reg_membase(code, R11, RBP, VORN_GTRAMP_TRAMP_ADDR, 8);
    // The recorded address plus 5 is the return address, where the length byte lies; the argument
    // follows at plus 6.
    amd64_mov_reg_rm(code, RAX, amd64_mem(R11, 5), 1);
    amd64_widen(code, RAX, amd64_reg_op(RAX), 1, true, 8);
    amd64_alu_reg_imm(code, X86_CMP, RAX, 4, 8);
    amd64_branch8(code, X86_CC_NE, 0, false);
    uint8_t *to_load8 = code - 1;
    // A 4-byte load clears the upper half of r11, which matches the emitter: it picks the short
    // argument only for values up to UINT32_MAX.
    amd64_mov_reg_rm(code, R11, amd64_mem(R11, 6), 4);
    amd64_jump8(code, 0);
    uint8_t *past = code - 1;
    patch_rel8(to_load8, code);
    amd64_mov_reg_rm(code, R11, amd64_mem(R11, 6), 8);
    patch_rel8(past, code);
    amd64_mov_membase_reg(code, RBP, VORN_GTRAMP_ARG, R11, 8);
}

// Push a trampoline LMF pointing at the context.
void emit_gtramp_push_lmf(uint8_t *&code, const VornGenericTrampolineCalls &calls, AotForm *aot)
{
    constexpr int32_t lmf_rsp = VORN_GTRAMP_LMF + (int32_t)offsetof(VornLmf, rsp);
    constexpr int32_t lmf_ctx = VORN_GTRAMP_LMF + (int32_t)offsetof(VornLmfTramp, ctx);
    amd64_mov_reg_rm(code, R11, amd64_reg_op(RSP), 8);
    amd64_alu_reg_imm(code, X86_ADD, R11, kCallerSpFromRsp, 8);
    amd64_mov_membase_reg(code, RBP, lmf_rsp, R11, 8);
    amd64_lea_membase(code, R11, RBP, VORN_GTRAMP_CTX);
    amd64_mov_membase_reg(code, RBP, lmf_ctx, R11, 8);
    // The call may overwrite any argument register, so it has to come after all of them were saved
    // to the context. It returns the address of the thread's LMF pointer in rax.
    emit_call_helper(code, aot, calls.get_lmf_addr, VORN_AOT_HELPER_LMF_ADDR);
    amd64_mov_membase_reg(code, RBP, VORN_GTRAMP_LMF_ADDR, RAX, 8);
    amd64_mov_reg_membase(code, R11, RAX, 0, 8);
    // The flags are added to the previous LMF's pointer, marking this record's kind without
    // another field. The pop subtracts the same amount.
    amd64_alu_reg_imm(code, X86_ADD, R11, (int32_t)VORN_GTRAMP_LMF_FLAGS, 8);
    amd64_mov_membase_reg(code, RBP, VORN_GTRAMP_LMF, R11, 8);
    amd64_lea_membase(code, R11, RBP, VORN_GTRAMP_LMF);
    // Links the record last, once its stack pointer, context and previous link are filled, so a
    // stack walk can't meet it half built.
    amd64_mov_membase_reg(code, RAX, 0, R11, 8);
}

// Call the handler, pop the LMF, keep the result at rbp - 8.
void emit_gtramp_call_handler(uint8_t *&code, VornTrampolineType kind, const VornGenericTrampolineCalls &calls,
                              AotForm *aot)
{
    // The handler receives the context in rdi, the return address or 0 in rsi, the argument in rdx
    // and the trampoline's address in rcx.
    amd64_lea_membase(code, RDI, RBP, VORN_GTRAMP_CTX);
    if (kind == VORN_TRAMPOLINE_JUMP)
        emit_mov_imm(code, RSI, 0);
    else
        amd64_mov_reg_membase(code, RSI, RBP, 8, 8);
    amd64_mov_reg_membase(code, RDX, RBP, VORN_GTRAMP_ARG, 8);
    amd64_mov_reg_membase(code, RCX, RBP, VORN_GTRAMP_TRAMP_ADDR, 8);
    emit_call_helper(code, aot, calls.handler, VORN_AOT_HELPER_FIRST_HANDLER + int32_t(kind));
    amd64_mov_membase_reg(code, RBP, VORN_GTRAMP_RESULT_COPY, RAX, 8);
    amd64_mov_reg_membase(code, RCX, RBP, VORN_GTRAMP_LMF, 8);
    // Removes the flags to get back the plain pointer, then restores it as the thread's current
    // LMF.
    amd64_alu_reg_imm(code, X86_SUB, RCX, (int32_t)VORN_GTRAMP_LMF_FLAGS, 8);
    amd64_mov_reg_membase(code, R11, RBP, VORN_GTRAMP_LMF_ADDR, 8);
    amd64_mov_membase_reg(code, R11, 0, RCX, 8);
    amd64_mov_reg_membase(code, RAX, RBP, VORN_GTRAMP_RESULT_COPY, 8);
    // Stored in the frame because the checkpoint call that follows overwrites rax. The exit code
    // finds it again through rsp.
    amd64_mov_membase_reg(code, RBP, VORN_GTRAMP_RESULT, RAX, 8);
}

// A pending exception is rethrown from the call site (its return address on top).
void emit_gtramp_pending_check(uint8_t *&code, const VornGenericTrampolineCalls &calls, AotForm *aot)
{
    // Runs after the LMF is unlinked and returns the exception in rax, or null to carry on.
    emit_call_helper(code, aot, calls.interruption_checkpoint, VORN_AOT_HELPER_INTERRUPTION_CHECKPOINT);
    amd64_test_rm_reg(code, amd64_reg_op(RAX), RAX, 8);
    amd64_branch8(code, X86_CC_EQ, 0, false);
    uint8_t *no_exception = code - 1;
    // Drops the frame first, so the rethrow routine starts with the caller's return address on
    // top, as if the call site had called it.
    amd64_leave(code);
    if (aot) {
        emit_load_helper(code, aot, nullptr, VORN_AOT_HELPER_RETHROW_PRESERVE);
    } else {
        // Embeds the cell's address and not its content: the routine is read when an exception
        // occurs, so the cell may be filled after this code was emitted.
        emit_mov_imm(code, R11, (uint64_t)(uintptr_t)calls.rethrow_cell);
        amd64_mov_reg_membase(code, R11, R11, 0, 8);
    }
    amd64_mov_reg_rm(code, RDI, amd64_reg_op(RAX), 8);
    amd64_jump_reg(code, R11);
    patch_rel8(no_exception, code);
}

// Restore the argument registers, leave, continue at the result.
void emit_gtramp_exit(uint8_t *start, uint8_t *&code, VornTrampolineType kind, GSList **ops)
{
    // Reloading from the context lets the handler change an argument by editing its saved value.
    // Callee-saved registers aren't reloaded, as the handler has to preserve them itself.
    for (int reg : {RAX, RCX, RDX, RSI, RDI, R8, R9, R10, R11})
        amd64_mov_reg_membase(code, reg, RBP, ctx_slot(reg), 8);
    for (int j = 0; j < 8; j++)
        amd64_sse_op(code, X86_SSE_F3, X86_SSE_MOVDQU_LOAD, j, amd64_mem(RBP, xmm_slot(j)));
    amd64_leave(code);
    *ops = append_op(*ops, DW_CFA_def_cfa, RSP, 8, start, code);
    // A lazy fetch is called for its value, so the result goes back in rax. Other kinds treat the
    // result as code and jump to it, with the caller's return address still on the stack. After
    // leave, rsp is the old rbp + 8, so rsp - 0x10 is the result at rbp - 8; that lies in the
    // 128-byte red zone, which signal handlers leave alone.
    if (kind == VORN_TRAMPOLINE_RGCTX_LAZY_FETCH) {
        amd64_mov_reg_membase(code, RAX, RSP, -0x10, 8);
        amd64_ret(code);
    } else {
        amd64_jump_rm(code, amd64_mem(RSP, -0x10));
    }
}

// Starts a new op list, so the previous value of *ops must not own one. Afterwards the CFA is tied
// to rbp, and later changes of rsp need no op.
void emit_frame_entry(uint8_t *start, uint8_t *&code, GSList **ops)
{
    *ops = vorn_unwind_get_cie_program();
    amd64_push_reg(code, RBP);
    *ops = append_op(*ops, DW_CFA_def_cfa_offset, 0, 16, start, code);
    *ops = append_op(*ops, DW_CFA_offset, RBP, -16, start, code);
    amd64_mov_reg_rm(code, RBP, amd64_reg_op(RSP), 8);
    *ops = append_op(*ops, DW_CFA_def_cfa_register, RBP, 0, start, code);
}

void emit_frame_exit(uint8_t *start, uint8_t *&code, GSList **ops)
{
    // Restoring rsp from rbp drops whatever the body reserved, including amounts known only at run
    // time.
    amd64_mov_reg_rm(code, RSP, amd64_reg_op(RBP), 8);
    amd64_pop_reg(code, RBP);
    *ops = append_op(*ops, DW_CFA_def_cfa, RSP, 8, start, code);
    *ops = append_op(*ops, DW_CFA_same_value, RBP, 0, start, code);
    amd64_ret(code);
}

// Without a manager the code goes to the global code manager. With one, alignment 1 asks for no
// padding between blocks.
uint8_t *code_reserve(VornMemManager *mem_manager, int size)
{
    if (!mem_manager)
        return static_cast<uint8_t *>(vorn_global_codeman_reserve(size));
    return static_cast<uint8_t *>(vorn_mem_manager_code_reserve_align(mem_manager, size, 1));
}

// Replaces the word in one atomic step, so a thread running or reading it sees the old or the new
// value whole. A failed exchange refreshes `old`, and the loop tries again until the value is in.
void cas_store64(uint8_t *where, uint64_t value)
{
    auto *word = reinterpret_cast<uint64_t *>(where);
    uint64_t old = __atomic_load_n(word, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(word, &old, value, false, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED)) {
    }
}

void cas_store32(uint8_t *where, uint32_t value)
{
    auto *word = reinterpret_cast<uint32_t *>(where);
    uint32_t old = __atomic_load_n(word, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(word, &old, value, false, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED)) {
    }
}

// Displacements inside instructions have no alignment, so the value is copied out and not read
// through an int pointer.
int32_t read_i32(const uint8_t *p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// jmp [rip + 0] followed by the target: reaches any address from within rel32 of a call site.
uint8_t *create_far_jump_thunk(uint8_t *target)
{
    auto *thunk = static_cast<uint8_t *>(vorn_global_codeman_reserve(VORN_CALLSITE_THUNK_SIZE));
    uint8_t *code = thunk;
    amd64_byte(code, 0x41);
    // The prefixed jump is 7 bytes and reads the 8 bytes right after itself, so the target must
    // follow with nothing between.
    amd64_jump_rm(code, amd64_riprel(0));
    amd64_imm64(code, (uint64_t)(uintptr_t)target);
    vorn_raise_code_buffer_event(thunk, code, VORN_CODE_BUFFER_HELPER, nullptr);
    return thunk;
}

// The near call before orig_code now goes to addr, through a thunk when addr is out of reach.
void patch_near_call(uint8_t *orig_code, uint8_t *addr)
{
    // orig_code is the call's return address, and x86 measures the displacement from there.
    int64_t disp = addr - orig_code;
    if (disp < VORN_NEAR_PATCH_MIN || disp >= VORN_NEAR_PATCH_END) {
        // Each out-of-reach patch reserves a new thunk. The thunk must itself lie within rel32 of
        // the call, which the assertion checks.
        uint8_t *thunk = create_far_jump_thunk(addr);
        disp = thunk - orig_code;
        g_assert(amd64_is_imm32(disp));
    }
    // A locked update of a displacement crossing a cache line is a split lock; the back end
    // pads patchable calls so the displacement is 4-byte aligned.
    if ((uintptr_t)(orig_code - 4) % 4 != 0)
        vorn_assertion_message(__FILE__, __LINE__, "(guint64)(orig_code - 4) % 4 == 0");
    cas_store32(orig_code - 4, (uint32_t)(int32_t)disp);
}

} // namespace

VornLmf **vorn_tls_get_lmf_addr(void)
{
    return vorn_get_lmf_addr();
}

void stack_unaligned(VornTrampolineType tramp_type)
{
    printf("%d\n", (int)tramp_type);
    // The assertion ends the process without flushing stdio, so the kind has to be written out
    // now.
    fflush(stdout);
    g_assert_not_reached();
}

// Collects the addresses that the JIT form embeds. rethrow_cell differs from the others: it is the
// address of a pointer, which the emitted code loads when it runs.
VornGenericTrampolineCalls vorn_amd64_generic_trampoline_calls(VornTrampolineHandler handler)
{
    VornGenericTrampolineCalls calls;
    calls.handler = reinterpret_cast<void *>(handler);
    calls.stack_unaligned = reinterpret_cast<void *>(stack_unaligned);
    calls.get_lmf_addr = reinterpret_cast<void *>(vorn_tls_get_lmf_addr);
    calls.interruption_checkpoint = reinterpret_cast<void *>(vorn_thread_force_interruption_checkpoint_noraise);
    calls.rethrow_cell = vorn_get_rethrow_preserve_exception_addr();
    return calls;
}

uint8_t *vorn_amd64_emit_generic_trampoline(VornTrampolineType tramp_type, const VornGenericTrampolineCalls &calls,
                                            VornTrampInfo **info, bool aot)
{
    constexpr int kMaxCodeSize = VORN_GTRAMP_MAX_SIZE;
    auto *buf = static_cast<uint8_t *>(vorn_global_codeman_reserve(kMaxCodeSize));
    uint8_t *code = buf;
    AotForm form{buf, nullptr};
    // A null form selects embedded addresses in each step below; otherwise loads go through the
    // GOT and are recorded in form.patches.
    AotForm *aot_form = aot ? &form : nullptr;
    // The steps depend on this order: registers are saved before any call, the argument is fetched
    // before the handler needs it, and the LMF is linked around the handler only.
    GSList *ops = emit_gtramp_save(buf, code, tramp_type, aot);
    emit_gtramp_stack_check(code, tramp_type, calls, aot_form);
    if (aot)
        emit_gtramp_fetch_aot_arg(code, aot_form);
    else
        emit_gtramp_fetch_arg(code);
    emit_gtramp_push_lmf(code, calls, aot_form);
    emit_gtramp_call_handler(code, tramp_type, calls, aot_form);
    emit_gtramp_pending_check(code, calls, aot_form);
    emit_gtramp_exit(buf, code, tramp_type, &ops);
    g_assert((code - buf) <= kMaxCodeSize);
    vorn_raise_code_buffer_event(buf, code, VORN_CODE_BUFFER_HELPER, nullptr);
    // A precompiled caller must pass `info`, since the patches its code needs are handed over only
    // there.
    if (info)
        *info = vorn_tramp_info_create(vorn_get_generic_trampoline_name(tramp_type), buf, (uint32_t)(code - buf),
                                       vorn_patch_info_list_to_slist(form.patches), ops);
    else
        free_ops(ops);
    return buf;
}

namespace {

// Collects slot references while one trampoline is emitted. The caller's array must hold
// VORN_AOT_TRAMP_MAX_RELOCS entries, and offsets count from `start`.
struct RelocSink {
    uint8_t *start;
    VornAotTrampReloc *relocs;
    int count;
};

// Records that the instruction just emitted ends with a disp32 reading the trampoline's slot.
void read_slot(RelocSink &sink, const uint8_t *code, uint32_t slot)
{
    // Call it right after the instruction, and only for forms with no immediate behind the
    // displacement. A 7-byte mov at the start is recorded at offset 3.
    sink.relocs[sink.count++] = {uint32_t(code - 4 - sink.start), slot};
}

// mov reg, [slot 0]; jmp [slot 1]: the value register carries the first slot to the second.
void emit_value_then_jump(RelocSink &sink, uint8_t *&code, int value_reg)
{
    amd64_mov_reg_rm(code, value_reg, amd64_riprel(0), 8);
    read_slot(sink, code, 0);
    amd64_jump_rm(code, amd64_riprel(0));
    read_slot(sink, code, 1);
}

// Interface dispatch: walk the (key, pointer to code pointer) pairs of the table in slot 0 for
// the interface method in r10; the (null, fail trampoline) pair ends it. Without a fail
// trampoline the last equality pair answers any other key, as the JIT's dispatch code does.
void emit_imt_dispatch(RelocSink &sink, uint8_t *&code)
{
    amd64_mov_reg_rm(code, R11, amd64_riprel(0), 8);
    read_slot(sink, code, 0);
    // Each round first tests for the null key, then compares with r10 and steps 16 bytes to the
    // next pair. r10 is never changed, so the implementation still receives it.
    uint8_t *loop = code;
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(R11, 0), 0, 8);
    amd64_branch8(code, X86_CC_EQ, 0, false);
    uint8_t *to_end = code - 1;
    amd64_alu_rm_reg(code, X86_CMP, amd64_mem(R11, 0), R10, 8);
    amd64_branch8(code, X86_CC_EQ, 0, false);
    uint8_t *to_found = code - 1;
    amd64_alu_reg_imm(code, X86_ADD, R11, 16, 8);
    amd64_jump8(code, 0);
    // The only backward branch: the loop's start is known, so its displacement is negative and
    // final at once.
    patch_rel8(code - 1, loop);
    patch_rel8(to_end, code);
    amd64_alu_rm_imm(code, X86_CMP, amd64_mem(R11, 8), 0, 8);
    amd64_branch8(code, X86_CC_NE, 0, false);
    uint8_t *to_fail = code - 1;
    // With no fail trampoline, the walk steps back from the end marker to the last pair and falls
    // into the found case. The table therefore needs at least one real pair.
    amd64_alu_reg_imm(code, X86_SUB, R11, 16, 8);
    patch_rel8(to_found, code);
    // An ordinary pair holds a pointer to a code pointer, hence this extra load. The end pair
    // holds the fail trampoline's address directly and is jumped through from the table.
    amd64_mov_reg_membase(code, R11, R11, 8, 8);
    amd64_jump_rm(code, amd64_mem(R11, 0));
    patch_rel8(to_fail, code);
    amd64_jump_rm(code, amd64_mem(R11, 8));
}

}  // namespace

// Entry sizes include padding. They are fixed per kind, so an entry's index can be computed from
// its address, as the generic trampoline does for the 8-byte kind.
uint32_t vorn_amd64_aot_trampoline_size(int kind)
{
    switch (kind) {
    case VORN_AOT_TRAMP_SPECIFIC:
        return VORN_AOT_SPECIFIC_TRAMP_SIZE;
    case VORN_AOT_TRAMP_IMT:
        return 64;
    default:
        return 16;
    }
}

// A specific trampoline uses two slots though its code reads only the first, the generic
// trampoline's address; the generic trampoline reads the argument from the second.
uint32_t vorn_amd64_aot_trampoline_slots(int kind)
{
    return kind == VORN_AOT_TRAMP_IMT || kind == VORN_AOT_TRAMP_UNBOX_ARBITRARY ? 1 : 2;
}

int vorn_amd64_emit_aot_trampoline(int kind, uint8_t *code, VornAotTrampReloc relocs[VORN_AOT_TRAMP_MAX_RELOCS])
{
    g_assert(kind >= 0 && kind < VORN_AOT_TRAMP_BLOCKS);
    RelocSink sink{code, relocs, 0};
    uint8_t *p = code;
    switch (kind) {
    case VORN_AOT_TRAMP_SPECIFIC:
        // REX.B keeps the call 7 bytes long, the length the generic trampoline subtracts.
        amd64_byte(p, 0x41);
        amd64_call_rm(p, amd64_riprel(0));
        read_slot(sink, p, 0);
        g_assert(uint32_t(p - code) == VORN_AOT_SPECIFIC_TRAMP_CALL_SIZE);
        break;
    case VORN_AOT_TRAMP_STATIC_RGCTX:
    case VORN_AOT_TRAMP_FTNPTR_ARG:
        emit_value_then_jump(sink, p, R10);
        break;
    case VORN_AOT_TRAMP_GSHAREDVT_ARG:
        emit_value_then_jump(sink, p, RAX);
        break;
    case VORN_AOT_TRAMP_IMT:
        emit_imt_dispatch(sink, p);
        break;
    case VORN_AOT_TRAMP_UNBOX_ARBITRARY:
        // Moves the receiver in rdi 16 bytes on before the jump; the other arguments are
        // untouched.
        amd64_alu_reg_imm(p, X86_ADD, RDI, 0x10, 8);
        amd64_jump_rm(p, amd64_riprel(0));
        read_slot(sink, p, 0);
        break;
    }
    uint32_t size = vorn_amd64_aot_trampoline_size(kind);
    g_assert(uint32_t(p - code) <= size);
    // Fills the entry up to its fixed size with int3, so a stray jump into the padding traps.
    while (uint32_t(p - code) < size)
        amd64_byte(p, 0xCC);
    return sink.count;
}

uint8_t *vorn_amd64_emit_specific_trampoline(void *arg, uint8_t *generic, VornMemManager *mem_manager,
                                             uint32_t *code_len)
{
    uint64_t value = (uint64_t)(uintptr_t)arg;
    // The near form is a 5-byte call, the length byte and the argument: 10 bytes in all for 4-byte
    // arguments, 14 for 8-byte ones. The bytes after the call are data, never executed, since the
    // generic trampoline discards that return address.
    int arg_size = value <= UINT32_MAX ? 4 : 8;
    uint32_t size = arg_size == 4 ? VORN_SPECIFIC_TRAMP_NEAR_SIZE4 : VORN_SPECIFIC_TRAMP_NEAR_SIZE8;
    uint8_t *buf = code_reserve(mem_manager, (int)size);
    uint8_t *code = buf;
    // Reach depends on where the block landed, so memory has to be reserved before the form can be
    // chosen.
    int64_t disp = generic - (buf + 5);
    if (amd64_is_imm32(disp)) {
        amd64_call32(code, (int32_t)disp);
    } else {
        // The near block is abandoned; the far form calls through r11.
        size += VORN_SPECIFIC_TRAMP_FAR_EXTRA;
        buf = code_reserve(mem_manager, (int)size);
        code = buf;
        emit_call_imm(code, generic);
    }
    // Stored directly after the call in both forms, because the generic trampoline looks for it at
    // the return address.
    amd64_byte(code, (uint8_t)arg_size);
    if (arg_size == 4)
        amd64_imm32(code, (int64_t)value);
    else
        amd64_imm64(code, value);
    g_assert((uint32_t)(code - buf) <= size);
    // Reports the reserved size, which may be larger than the bytes written.
    if (code_len)
        *code_len = size;
    return buf;
}

uint8_t *vorn_amd64_emit_unbox_trampoline(VornMemManager *mem_manager, VornMethod *method, void *addr)
{
    constexpr int size = VORN_UNBOX_TRAMP_SIZE;
    uint8_t *start = code_reserve(mem_manager, size);
    uint8_t *code = start;
    // Adjusts the receiver in place and then jumps through rax, so the method sees its other
    // arguments and the return address unchanged.
    amd64_alu_reg_imm(code, X86_ADD, RDI, 0x10, 8);
    emit_mov_imm(code, RAX, (uint64_t)(uintptr_t)addr);
    amd64_jump_reg(code, RAX);
    g_assert((code - start) <= size);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_METHOD_TRAMPOLINE, method);
    VornTrampInfo *info = vorn_tramp_info_create(nullptr, start, (uint32_t)(code - start), nullptr,
                                                 vorn_unwind_get_cie_program());
    vorn_tramp_info_register(info, mem_manager);
    return start;
}

void *vorn_arch_get_unbox_trampoline(VornMethod *method, void *addr)
{
    // The method's own memory manager is used, so the trampoline shares the method's lifetime.
    return vorn_amd64_emit_unbox_trampoline(m_method_get_mem_manager(method), method, addr);
}

void vorn_amd64_emit_reachable_jump(uint8_t *&code, void *target)
{
    auto *dest = static_cast<uint8_t *>(target);
    // Displacements count from the end of the jump, 2 bytes on for the short form and 5 for the
    // near one. A target 100 bytes past `code` gives 98 and takes the short form. The code must be
    // emitted at its final address.
    int64_t short_disp = dest - (code + 2);
    int64_t near_disp = dest - (code + 5);
    if (amd64_is_imm8(short_disp)) {
        amd64_jump8(code, (int8_t)short_disp);
    } else if (amd64_is_imm32(near_disp)) {
        amd64_jump32(code, (int32_t)near_disp);
    } else {
        // The far form takes 15 bytes, a 7-byte jump and the 8-byte target it reads, so callers
        // must leave that much room.
        amd64_byte(code, 0x41);
        amd64_jump_rm(code, amd64_riprel(0));
        amd64_imm64(code, (uint64_t)(uintptr_t)target);
    }
}

void *vorn_arch_get_static_rgctx_trampoline(VornMemManager *mem_manager, void *arg, void *addr)
{
    constexpr int buf_len = VORN_STATIC_RGCTX_TRAMP_SIZE;
    uint8_t *start = code_reserve(mem_manager, buf_len);
    uint8_t *code = start;
    // Passes the argument in r10, which isn't used for ordinary arguments. At most this takes 10
    // bytes and the jump 15.
    emit_mov_imm(code, R10, (uint64_t)(uintptr_t)arg);
    vorn_amd64_emit_reachable_jump(code, addr);
    g_assert((code - start) <= buf_len);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_STATIC_RGCTX, nullptr);
    VornTrampInfo *info = vorn_tramp_info_create(nullptr, start, (uint32_t)(code - start), nullptr,
                                                 vorn_unwind_get_cie_program());
    vorn_tramp_info_register(info, mem_manager);
    return start;
}

// Under Valgrind, code it has translated already would keep running in its old form: each
// rewrite asks it to drop the translations of the changed bytes. Outside Valgrind the request is
// a no-op sequence; without Valgrind's header at build time there is nothing to ask.
static void discard_translations(const void *start, size_t length)
{
#if VORN_HAVE_VALGRIND_HEADER
    VALGRIND_DISCARD_TRANSLATIONS(start, length);
#else
    (void)start;
    (void)length;
#endif
}

void vorn_arch_patch_callsite(uint8_t *method_start, uint8_t *orig_code, uint8_t *addr)
{
    (void)method_start;  // no soft breakpoint ever covers a call's bytes here
    uint8_t before[14];
    // The call is recognised from a copy of the 14 bytes before the return address, so all tests
    // see the same bytes. Those 14 bytes must be readable even when the call is shorter.
    memcpy(before, orig_code - 14, sizeof(before));
    const uint8_t *code = before + 14;
    // Matches mov r11, imm64 followed by call r11, 13 bytes in all, with the immediate 11 bytes
    // before the return address.
    bool absolute = code[-13] == 0x49 && code[-12] == 0xBB && code[-3] == 0x41 && code[-2] == 0xFF &&
                    code[-1] == 0xD3;
    // E8 five bytes back takes precedence over the absolute form. In that form this byte is the
    // seventh of the immediate, which is zero for addresses below 2^48.
    if (absolute && code[-5] != 0xE8) {
        // An aligned 8-byte word can't straddle a cache line, so the exchange replaces the
        // immediate as a unit.
        if ((uintptr_t)(orig_code - 11) % 8 != 0)
            vorn_assertion_message(__FILE__, __LINE__, "(guint64)(orig_code - 11) % 8 == 0");
        cas_store64(orig_code - 11, (uint64_t)(uintptr_t)addr);
        discard_translations(orig_code - 11, 8);
    } else if (code[-5] == 0xE8) {
        patch_near_call(orig_code, addr);
        discard_translations(orig_code - 4, 4);
    } else if (code[-7] == 0x41 && code[-6] == 0xFF && code[-5] == 0x15) {
        // An indirect call keeps its target in a data slot, so the slot is rewritten and the
        // instruction stays as it is. The displacement counts from the return address. A call in
        // none of these forms is left unchanged.
        uint8_t *slot = orig_code + read_i32(orig_code - 4);
        cas_store64(slot, (uint64_t)(uintptr_t)addr);
        discard_translations(slot, 8);
    }
}

void vorn_arch_patch_plt_entry(uint8_t *code, void **got, uint64_t *regs, uint8_t *addr)
{
    (void)got;
    (void)regs;
    g_assert(code[0] == 0xff);
    g_assert(code[1] == 0x25);
    // The entry starts with a 6-byte jmp [rip + disp32], so the slot lies at code + 6 + disp. Only
    // that slot is written.
    cas_store64(code + 6 + read_i32(code + 2), (uint64_t)(uintptr_t)addr);
}

// `code` is the return address of a call. Only a direct E8 call gives a result, and for a call
// patched out of reach that is the jump thunk, not the final target.
uint8_t *vorn_arch_get_call_target(uint8_t *code)
{
    if (code[-5] != 0xE8)
        return nullptr;
    return code + read_i32(code - 4);
}

uint32_t vorn_arch_get_plt_info_offset(uint8_t *plt_entry, uint64_t *regs, uint8_t *code)
{
    (void)regs;
    (void)code;
    uint32_t offset;
    // The offset is stored right behind the entry's 6-byte jump. It is copied out because that
    // position need not be aligned.
    memcpy(&offset, plt_entry + 6, 4);
    return offset;
}

// Overwrites the method's first bytes with a call of func(func_arg), up to 28 bytes, so the method
// must be at least that long. Nothing is emitted after the call, so func must not return.
void vorn_arch_invalidate_method(VornJitInfo *ji, void *func, void *func_arg)
{
    auto *code = static_cast<uint8_t *>(ji->code_start);
    uint64_t arg = (uint64_t)(uintptr_t)func_arg;
    emit_mov_imm(code, RDI, arg);
    emit_mov_imm(code, R11, (uint64_t)(uintptr_t)func);
    // At a method's entry rsp is 8 bytes off a 16-byte boundary; this push brings it onto one, as
    // the call requires.
    amd64_push_imm(code, (int32_t)(uint32_t)arg);
    amd64_call_reg(code, R11);
}

namespace {

uint8_t *emit_sdb_trampoline(bool single_step, void *func, VornTrampInfo **info, AotForm *aot)
{
    constexpr int tramp_size = VORN_SDB_TRAMP_SIZE;
    constexpr int32_t frame = 0x190;
    // The frame holds the whole context at rsp, and a multiple of 16 keeps the stack aligned for
    // the debugger call.
    static_assert(frame >= (int32_t)sizeof(VornContext) && frame % 16 == 0);
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(tramp_size));
    uint8_t *code = start;
    if (aot)
        aot->start = start;
    GSList *ops = nullptr;
    emit_frame_entry(start, code, &ops);
    amd64_alu_reg_imm(code, X86_SUB, RSP, frame, 8);
    for (int reg = 0; reg < RIP; reg++) {
        // rsp and rbp already describe this frame, so their slots are filled below from what the
        // prologue saved. All others must be stored before r11 becomes scratch.
        if (reg != RSP && reg != RBP)
            amd64_mov_membase_reg(code, RSP, 8 * reg, reg, 8);
    }
    amd64_mov_reg_membase(code, R11, RBP, 0, 8);
    amd64_mov_membase_reg(code, RSP, 8 * RBP, R11, 8);
    // The interrupted code's rsp lies above the saved rbp and the return address, hence rbp + 16.
    // The return address serves as its rip.
    amd64_lea_membase(code, R11, RBP, 0x10);
    amd64_mov_membase_reg(code, RSP, 8 * RSP, R11, 8);
    amd64_mov_reg_membase(code, R11, RBP, 8, 8);
    amd64_mov_membase_reg(code, RSP, 8 * RIP, R11, 8);
    amd64_lea_membase(code, RDI, RSP, 0);
    emit_call_helper(code, aot, func, single_step ? VORN_AOT_HELPER_SDB_SINGLE_STEP : VORN_AOT_HELPER_SDB_BREAKPOINT);
    // The debugger may move the frame or the resume address: write both back first, while r11
    // is still free.
    amd64_mov_reg_membase(code, R11, RSP, 8 * RBP, 8);
    amd64_mov_membase_reg(code, RBP, 0, R11, 8);
    amd64_mov_reg_membase(code, R11, RSP, 8 * RIP, 8);
    amd64_mov_membase_reg(code, RBP, 8, R11, 8);
    // Every register except rsp and rbp is reloaded, including scratch ones, because the
    // interrupted code doesn't expect a call here to change any.
    for (int reg = 0; reg < RIP; reg++) {
        if (reg != RSP && reg != RBP)
            amd64_mov_reg_membase(code, reg, RSP, 8 * reg, 8);
    }
    // leave and ret take rbp and the resume address from the frame words just written back, so the
    // debugger's changes take effect here.
    amd64_leave(code);
    ops = append_op(ops, DW_CFA_def_cfa, RSP, 8, start, code);
    amd64_ret(code);
    g_assert((code - start) <= tramp_size);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_HELPER, nullptr);
    const char *name = single_step ? "sdb_single_step_trampoline" : "sdb_breakpoint_trampoline";
    if (info && aot)
        *info = vorn_tramp_info_create(name, start, (uint32_t)(code - start), vorn_patch_info_list_to_slist(aot->patches),
                                       ops);
    else
        describe(info, name, start, code, ops);
    return start;
}

} // namespace

uint8_t *vorn_amd64_emit_sdb_trampoline(bool single_step, void *func, VornTrampInfo **info)
{
    return emit_sdb_trampoline(single_step, func, info, nullptr);
}

uint8_t *vorn_arch_create_sdb_trampoline(bool single_step, VornTrampInfo **info, bool aot)
{
    // The precompiled form loads the component's entry point from the GOT by its helper id.
    AotForm form{nullptr, nullptr};
    // The function is passed as null because this form never embeds it; `form` collects the GOT
    // load in its place.
    if (aot)
        return emit_sdb_trampoline(single_step, nullptr, info, &form);
    VornComponentDebugger *debugger = vorn_component_debugger();
    void *func = single_step ? reinterpret_cast<void *>(debugger->single_step_from_context)
                             : reinterpret_cast<void *>(debugger->breakpoint_from_context);
    return emit_sdb_trampoline(single_step, func, info, nullptr);
}

uint8_t *vorn_arch_get_interp_to_native_trampoline(VornTrampInfo **info)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(kInterpTrampReserve));
    uint8_t *code = start;
    GSList *ops = nullptr;
    emit_frame_entry(start, code, &ops);
    amd64_alu_reg_imm(code, X86_SUB, RSP, 0x10, 8);
    // Both arguments are kept at fixed offsets from rbp, since rsp moves by a run-time amount and
    // the call overwrites the registers. rdi is the function to call, rsi the call context.
    amd64_mov_membase_reg(code, RBP, -8, RSI, 8);
    amd64_mov_membase_reg(code, RBP, -0x10, RDI, 8);
    amd64_mov_reg_rm(code, R11, amd64_reg_op(RSI), 8);
    // Copy the stack arguments below the frame.
    amd64_mov_reg_membase(code, RAX, R11, (int32_t)offsetof(VornCallContext, stack_size), 8);
    // stack_size is in bytes. It must be a multiple of 8, as the loop below stops only at exactly
    // zero, and of 16 to keep rsp aligned for the call.
    amd64_alu_reg_reg(code, X86_SUB, RSP, RAX, 8);
    amd64_mov_reg_rm(code, RDI, amd64_reg_op(RSP), 8);
    amd64_mov_reg_membase(code, RSI, R11, (int32_t)offsetof(VornCallContext, stack), 8);
    uint8_t *loop = code;
    // Tested before each copy, so a size of 0 copies nothing. Size 16 makes two rounds, with rax
    // going 16, 8, 0.
    amd64_test_rm_reg(code, amd64_reg_op(RAX), RAX, 8);
    amd64_branch8(code, X86_CC_EQ, 0, false);
    uint8_t *done = code - 1;
    amd64_mov_reg_membase(code, R10, RSI, 0, 8);
    amd64_mov_membase_reg(code, RDI, 0, R10, 8);
    amd64_alu_reg_imm(code, X86_ADD, RSI, 8, 8);
    amd64_alu_reg_imm(code, X86_ADD, RDI, 8, 8);
    amd64_alu_reg_imm(code, X86_SUB, RAX, 8, 8);
    amd64_jump8(code, (int8_t)(loop - (code + 2)));
    patch_rel8(done, code);
    // Loaded after the copy, which used rdi and rsi as its pointers. r11 still holds the context
    // here.
    for (int reg : {RDI, RSI, RDX, RCX, R8, R9})
        amd64_mov_reg_membase(code, reg, R11, cc_greg(reg), 8);
    for (int j = 0; j < 8; j++)
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, j, amd64_mem(R11, cc_freg(j)));
    // The function's address replaces the context in r11 last, once every argument has been read
    // through it.
    amd64_mov_reg_membase(code, R11, RBP, -0x10, 8);
    amd64_call_reg(code, R11);
    // The callee may have changed r11, so the context comes back from the frame. Both integer and
    // both floating-point return registers are stored, whatever the callee's return type.
    amd64_mov_reg_membase(code, R11, RBP, -8, 8);
    amd64_mov_membase_reg(code, R11, cc_greg(RAX), RAX, 8);
    amd64_mov_membase_reg(code, R11, cc_greg(RDX), RDX, 8);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, 0, amd64_mem(R11, cc_freg(0)));
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, 1, amd64_mem(R11, cc_freg(1)));
    emit_frame_exit(start, code, &ops);
    g_assert((code - start) <= kInterpTrampReserve);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_HELPER, nullptr);
    describe(info, "interp_to_native_trampoline", start, code, ops);
    return start;
}

uint8_t *vorn_arch_get_native_to_interp_trampoline(VornTrampInfo **info)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(kInterpTrampReserve));
    uint8_t *code = start;
    GSList *ops = nullptr;
    emit_frame_entry(start, code, &ops);
    amd64_alu_reg_imm(code, X86_SUB, RSP, kCallContextSize, 8);
    // Integer and floating-point argument registers are all stored before any is reused, since
    // nothing here knows which ones the caller filled.
    for (int reg : {RDI, RSI, RDX, RCX, R8, R9})
        amd64_mov_membase_reg(code, RSP, cc_greg(reg), reg, 8);
    for (int j = 0; j < 8; j++)
        amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_STORE, j, amd64_mem(RSP, cc_freg(j)));
    // Arguments passed on the stack start above the saved rbp and the return address. The context
    // gets a pointer to them in place, so nothing is copied.
    amd64_lea_membase(code, R11, RBP, 0x10);
    amd64_mov_membase_reg(code, RSP, (int32_t)offsetof(VornCallContext, stack), R11, 8);
    amd64_mov_reg_rm(code, RDI, amd64_reg_op(RSP), 8);
    // r10 points at two words: the function to call, then its second argument. The first argument
    // is the context itself.
    amd64_mov_reg_membase(code, RSI, R10, 8, 8);
    amd64_mov_reg_membase(code, R11, R10, 0, 8);
    amd64_call_reg(code, R11);
    // The callee leaves its results in the context, so they must be loaded before the exit code
    // drops the stack space holding it.
    amd64_mov_reg_membase(code, RAX, RSP, cc_greg(RAX), 8);
    amd64_mov_reg_membase(code, RDX, RSP, cc_greg(RDX), 8);
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, 0, amd64_mem(RSP, cc_freg(0)));
    amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, 1, amd64_mem(RSP, cc_freg(1)));
    emit_frame_exit(start, code, &ops);
    g_assert((code - start) <= kInterpTrampReserve);
    vorn_raise_code_buffer_event(start, code, VORN_CODE_BUFFER_EXCEPTION_HANDLING, nullptr);
    describe(info, "native_to_interp_trampoline", start, code, ops);
    return start;
}
