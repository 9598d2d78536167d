// x86-64 exception support (see exceptions-amd64.h).
//
// The throw trampolines build a VornContext at rsp+0x20 of a 0x1d8-byte frame: the caller's
// registers as they were at the call, rsp as it will be after the return, rip the return address.
// The runtime functions they call read four stack words: the context, then two or three values
// that depend on the variant.
#include "engine/exceptions/exceptions-amd64.h"

#include <signal.h>
#include <ucontext.h>

#include <cstddef>
#include <cstring>

#include <initializer_list>

#include "eglib/glib.h"
#include "engine/aot/aot-runtime.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/diagnostics/code-buffer-event.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/runtime/global-codeman.h"
#include "engine/generic-sharing/gsharedvt-call-info.h"
#include "engine/patch/patch-resolve.h"
#include "engine/trampolines/thunks-amd64.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"

namespace {

// The values are the hardware register numbers, used both as encoder operands and as indexes into
// VornContext::gregs, so their order cannot change. RIP is 16, the slot just after the sixteen
// general registers; a loop to R15 or below RIP therefore leaves it out.
enum Reg { RAX, RCX, RDX, RBX, RSP, RBP, RSI, RDI, R8, R9, R10, R11, R12, R13, R14, R15, RIP };

constexpr int kRestoreContextSize = 256;
constexpr int kCallFilterSize = 128;
constexpr int kThrowTrampolineSize = 256;
// 0x1d8 plus the 8 bytes of the return address is 0x1e0, a multiple of 16, so rsp keeps the
// alignment the caller had before its call. The 392-byte context at 0x20 ends at 0x1a8, inside the
// frame, and the words from 0 to 0x18 below it are free for the stack arguments.
constexpr int32_t kThrowFrameSize = 0x1d8;
constexpr int32_t kThrowCtxOffset = 0x20;
// Bytes a redirected thread keeps below rsp untouched (the System V red zone).
constexpr uint64_t kRedZone = 128;

// A register's byte offset in the context: RSP (4) gives 0x20 and RIP (16) gives 0x80. The emitted
// loads and stores embed these offsets as constants.
constexpr int32_t greg_offset(int reg)
{
    return (int32_t)(offsetof(VornContext, gregs) + 8 * (size_t)reg);
}
static_assert(greg_offset(RIP) == 0x80);
static_assert(sizeof(VornContext) == 392);

void emit_breakpoint(uint8_t *&code)
{
    amd64_byte(code, 0xCC);
}

// Reports the generated code to the profiler and gives its trampoline description, when the
// caller asked for one.
// The precompiled form's GOT loads travel with the description as its patch requests.
void describe(VornTrampInfo **info, const char *name, uint8_t *start, uint8_t *end, GSList *unwind_ops,
              VornJumpInfo *patches = nullptr)
{
    vorn_raise_code_buffer_event(start, end, VORN_CODE_BUFFER_EXCEPTION_HANDLING, nullptr);
    if (info)
        *info = vorn_tramp_info_create(name, start, (uint32_t)(end - start), vorn_patch_info_list_to_slist(patches),
                                       unwind_ops);
    else {
        // With no description to take them over, the ops still belong to this call: each op is
        // freed first, then the list nodes that pointed to them.
        for (GSList *l = unwind_ops; l; l = l->next)
            vorneg_g_free(l->data);
        vorneg_g_slist_free(unwind_ops);
    }
}

// Returns the list head, which the caller must store back, because the first append to a null list
// creates it. `when` is the code offset from which the rule holds.
GSList *append_unwind_op(GSList *list, uint8_t op, int reg, int32_t val, uint32_t when)
{
    return vorneg_g_slist_append(list, vorn_create_unwind_op((int)when, op, reg, val));
}

VornRestoreContextFunc restore_context_func;

// Precompiled-only mode makes no code: the restorer is the core library module's.
VornRestoreContextFunc get_restore_context(void)
{
    // Filled on the first restore and reused by later ones, so the code is not generated again for
    // each exception.
    if (!restore_context_func)
        restore_context_func = reinterpret_cast<VornRestoreContextFunc>(
            vorn_ee_features.use_aot_trampolines ? static_cast<uint8_t *>(vorn_aot_get_trampoline("restore_context"))
                                                 : vorn_arch_get_restore_context(nullptr, false));
    return restore_context_func;
}

// Jumps into ctx, leaving every frame between here and there.
[[noreturn]] void restore(VornContext *ctx)
{
    vorn_forget_skipped_frames();
    // The emitted code ends in a jump and not a return, so nothing after this call runs. Cleanup
    // that must happen before leaving these frames has to come earlier.
    get_restore_context()(ctx);
    __builtin_unreachable();
}

// The exception a signal handler picked, made here on the thread's own stack. A null reference is
// left to the dispatcher, which makes it with its message.
VornObject *new_signal_exception(VornSignalException kind)
{
    switch (kind) {
    case VORN_SIGNAL_EXC_DIVIDE_BY_ZERO:
        return vorn_exception_from_name_msg(vorn_get_corlib(), "System", "DivideByZeroException", nullptr);
    case VORN_SIGNAL_EXC_OVERFLOW:
        return vorn_exception_from_name_msg(vorn_get_corlib(), "System", "OverflowException", nullptr);
    case VORN_SIGNAL_EXC_INTERRUPTED:
        return vorn_exception_from_name_msg(vorn_get_corlib(), "System", "ExecutionEngineException",
                                            "Interrupted (SIGINT).");
    default:
        return nullptr;
    }
}

// What a redirected thread dispatches: an exception object, or the kind of one to make first.
struct SignalException {
    VornObject *exc;
    // Chooses which of the other two members counts: `kind` when true, `exc` when false.
    bool make;
    VornSignalException kind;
};

// Dispatches on the thread's own stack in GC-unsafe mode, whatever mode the signal found the
// thread in; the region is left again before the jump into the handler's frame.
[[noreturn]] void dispatch_signal_exception(SignalException what)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    // Copied at once because the thread has a single ex_ctx slot, which the next redirecting
    // signal overwrites. The copy is also what dispatch changes and what the final jump reads.
    VornContext ctx = jit_tls->ex_ctx;
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_unbalanced_internal(&stackdata);
    // Creation waits until the thread is inside the GC-unsafe region, because it makes a managed
    // object.
    VornObject *exc = what.make ? new_signal_exception(what.kind) : what.exc;
    vorn_handle_exception(&ctx, exc);
    vorn_threads_exit_gc_unsafe_region_unbalanced_internal(cookie, &stackdata);
    restore(&ctx);
}

// The entries a signal handler redirects its thread to.
void handle_signal_exception(void *obj)
{
    dispatch_signal_exception({static_cast<VornObject *>(obj), false, {}});
}

void handle_signal_exception_kind(void *kind)
{
    // The argument is the kind itself carried in the pointer's bits and must not be dereferenced.
    // The enum's underlying type is uintptr_t, so the value survives the round trip.
    dispatch_signal_exception({nullptr, true, static_cast<VornSignalException>(reinterpret_cast<uintptr_t>(kind))});
}

// Runs inside the signal handler and calls nothing of the dispatcher: it only edits the signal
// context, so the thread resumes in func once the handler returns. The engine record is used
// unchecked, so the thread must have one.
void redirect(void *sigctx, void (*func)(void *), void *arg)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    vorn_sigctx_to_vornctx(sigctx, &jit_tls->ex_ctx);
    // Only this second copy is pointed at func. ex_ctx must keep the interrupted registers, since
    // dispatch later unwinds from them; changing it instead would start the unwind at func.
    VornContext ctx = jit_tls->ex_ctx;
    vorn_arch_setup_async_callback(&ctx, func, arg);
    vorn_vornctx_to_sigctx(&ctx, sigctx);
}

} // namespace

// The restorer and the filter caller call nothing: both forms are the same code.
uint8_t *vorn_arch_get_restore_context(VornTrampInfo **info, bool aot)
{
    (void)aot;
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(kRestoreContextSize));
    uint8_t *code = start;
    // The context pointer moves to r11 because rdi is itself one of the registers reloaded below.
    amd64_mov_reg_reg(code, R11, RDI, 8);
    for (int reg : {RAX, RCX, RDX, RBX, RBP, RSI, RDI, R12, R13, R14, R15})
        amd64_mov_reg_membase(code, reg, R11, greg_offset(reg), 8);
    // The target rsp waits in r8 until everything has been read. The context may lie on the stack
    // being abandoned, and once rsp moves above it a signal could overwrite it.
    amd64_mov_reg_membase(code, R8, R11, greg_offset(RSP), 8);
    // This load replaces the context pointer with the jump target, so it has to be the last read
    // through r11.
    amd64_mov_reg_membase(code, R11, R11, greg_offset(RIP), 8);
    amd64_mov_reg_reg(code, RSP, R8, 8);
    amd64_jump_reg(code, R11);
    g_assert((code - start) <= kRestoreContextSize);
    describe(info, "restore_context", start, code, nullptr);
    return start;
}

// Builds a function that runs a handler with the registers of the frame it belongs to and then
// returns normally to its caller. The handler runs on the current stack, since rsp is not loaded
// from the context.
uint8_t *vorn_arch_get_call_filter(VornTrampInfo **info, bool aot)
{
    (void)aot;
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(kCallFilterSize));
    uint8_t *code = start;
    amd64_push_reg(code, RBP);
    amd64_mov_reg_reg(code, RBP, RSP, 8);
    // The second saved rbp keeps the stack 16-byte aligned at the call.
    for (int reg : {RBX, RBP, R12, R13, R14, R15, RBP})
        amd64_push_reg(code, reg);
    // rdi (the context) and rsi (the handler address) are not in this list, so both stay valid
    // until the call.
    for (int reg : {RBP, RBX, R12, R13, R14, R15, RAX})
        amd64_mov_reg_membase(code, reg, RDI, greg_offset(reg), 8);
    amd64_call_reg(code, RSI);
    // Pops in the reverse order of the pushes. The handler ran with another frame's rbp, so this
    // function's own value must be back before leave uses it to find the stack frame. rax is not
    // touched and carries the handler's result to the caller.
    for (int reg : {RBP, R15, R14, R13, R12, RBP, RBX})
        amd64_pop_reg(code, reg);
    amd64_leave(code);
    amd64_ret(code);
    g_assert((code - start) <= kCallFilterSize);
    describe(info, "call_filter", start, code, nullptr);
    return start;
}

// Emits code that captures the caller's registers, stores the variant's arguments on the stack and
// calls the target. It must be reached by a call instruction, because the return address on the
// stack becomes the context's rip.
uint8_t *vorn_amd64_emit_throw_trampoline(const char *name, VornThrowTrampolineOptions options, void *target,
                                          VornTrampInfo **info)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(kThrowTrampolineSize));
    uint8_t *code = start;
    GSList *unwind_ops = nullptr;
    // At entry the CFA is rsp + 8 with the return address just below it. These two rules cover the
    // code until the subtraction, after which the next op sets the CFA offset to 0x1e0.
    unwind_ops = append_unwind_op(unwind_ops, DW_CFA_def_cfa, RSP, 8, 0);
    unwind_ops = append_unwind_op(unwind_ops, DW_CFA_offset, RIP, -8, 0);
    amd64_alu_reg_imm(code, X86_SUB, RSP, kThrowFrameSize, 8);
    unwind_ops = append_unwind_op(unwind_ops, DW_CFA_def_cfa_offset, 0, kThrowFrameSize + 8, (uint32_t)(code - start));
    // Every register is stored before r11 is used as scratch below, so the context holds the
    // caller's r11 too. rsp is skipped because the subtraction has already changed it.
    for (int reg = RAX; reg <= R15; reg++) {
        if (reg != RSP)
            amd64_mov_membase_reg(code, RSP, kThrowCtxOffset + greg_offset(reg), reg, 8);
    }
    // If the caller had rsp = S, the call left S - 8 and the subtraction S - 0x1e0; adding 0x1e0
    // gives back S, the value after a return. The return address itself is at rsp + 0x1d8.
    amd64_lea_membase(code, R11, RSP, kThrowFrameSize + 8);
    amd64_mov_membase_reg(code, RSP, kThrowCtxOffset + greg_offset(RSP), R11, 8);
    amd64_mov_reg_membase(code, R11, RSP, kThrowFrameSize, 8);
    amd64_mov_membase_reg(code, RSP, kThrowCtxOffset + greg_offset(RIP), R11, 8);
    // Stack arguments: the context, then the variant's values.
    amd64_lea_membase(code, R11, RSP, kThrowCtxOffset);
    // In the System V convention the seventh integer argument is the first one on the stack, so
    // the word at rsp becomes the target's ctx and the words at 8, 0x10 and 0x18 the arguments
    // after it.
    amd64_mov_membase_reg(code, RSP, 0, R11, 8);
    if (options.resume_unwind) {
        amd64_mov_rm_imm(code, amd64_mem(RSP, 8), 0, 8);
        amd64_mov_rm_imm(code, amd64_mem(RSP, 0x10), 0, 8);
    } else if (options.corlib) {
        // rdi still holds the caller's first argument, here the exception's token index, and rsi
        // its second, the distance back from the return address. The absolute form stores 1
        // instead, which makes dispatch start one byte before the return address, as a plain throw
        // does.
        amd64_mov_membase_reg(code, RSP, 8, RDI, 8);
        if (options.absolute)
            amd64_mov_rm_imm(code, amd64_mem(RSP, 0x10), 1, 8);
        else
            amd64_mov_membase_reg(code, RSP, 0x10, RSI, 8);
    } else {
        amd64_mov_membase_reg(code, RSP, 8, RDI, 8);
        amd64_mov_rm_imm(code, amd64_mem(RSP, 0x10), options.rethrow ? 1 : 0, 8);
        amd64_mov_rm_imm(code, amd64_mem(RSP, 0x18), options.preserve ? 1 : 0, 8);
    }
    VornJumpInfo *patches = nullptr;
    // Both branches must leave the target in r11, the register called below; its original value is
    // already in the context.
    if (options.aot_target_id)
        code = vorn_arch_emit_load_aotconst(start, code, &patches, VORN_PATCH_INFO_JIT_ICALL_ADDR,
                                            reinterpret_cast<void *>(intptr_t(options.aot_target_id)));
    else
        amd64_mov_reg_imm(code, R11, (int64_t)(uintptr_t)target);
    amd64_call_reg(code, R11);
    // The target does not return. The breakpoint stops the thread if it ever did, and it keeps the
    // call's return address inside this code's range.
    emit_breakpoint(code);
    // The bytes are already written when this check runs, so anyone adding instructions must raise
    // the reserved size first.
    g_assert((code - start) <= kThrowTrampolineSize);
    describe(info, name, start, code, unwind_ops, patches);
    return start;
}

uint8_t *vorn_arch_get_throw_exception(VornTrampInfo **info, bool aot)
{
    VornThrowTrampolineOptions options {};
    // A nonzero id makes the generator ignore the direct target address, so the precompiled form
    // does not embed it.
    options.aot_target_id = aot ? VORN_LOWLEVEL_THROW_EXCEPTION_ID : 0;
    return vorn_amd64_emit_throw_trampoline("throw_exception", options, (void *)vorn_amd64_throw_exception, info);
}

uint8_t *vorn_arch_get_rethrow_exception(VornTrampInfo **info, bool aot)
{
    VornThrowTrampolineOptions options {};
    options.rethrow = true;
    options.aot_target_id = aot ? VORN_LOWLEVEL_THROW_EXCEPTION_ID : 0;
    return vorn_amd64_emit_throw_trampoline("rethrow_exception", options, (void *)vorn_amd64_throw_exception, info);
}

uint8_t *vorn_arch_get_rethrow_preserve_exception(VornTrampInfo **info, bool aot)
{
    VornThrowTrampolineOptions options {};
    options.rethrow = true;
    options.preserve = true;
    options.aot_target_id = aot ? VORN_LOWLEVEL_THROW_EXCEPTION_ID : 0;
    return vorn_amd64_emit_throw_trampoline("rethrow_preserve_exception", options,
                                            (void *)vorn_amd64_throw_exception, info);
}

uint8_t *vorn_arch_get_throw_corlib_exception(VornTrampInfo **info, bool aot)
{
    VornThrowTrampolineOptions options {};
    options.corlib = true;
    options.aot_target_id = aot ? VORN_LOWLEVEL_THROW_CORLIB_EXCEPTION_ID : 0;
    return vorn_amd64_emit_throw_trampoline("throw_corlib_exception", options,
                                            (void *)vorn_amd64_throw_corlib_exception, info);
}

void *vorn_arch_load_function(int32_t id)
{
    switch (id) {
    case VORN_LOWLEVEL_RESUME_UNWIND_ID:
        return reinterpret_cast<void *>(vorn_amd64_resume_unwind);
    case VORN_LOWLEVEL_START_GSHAREDVT_CALL_ID:
        return reinterpret_cast<void *>(vorn_amd64_start_gsharedvt_call);
    case VORN_LOWLEVEL_THROW_CORLIB_EXCEPTION_ID:
        return reinterpret_cast<void *>(vorn_amd64_throw_corlib_exception);
    case VORN_LOWLEVEL_THROW_EXCEPTION_ID:
        return reinterpret_cast<void *>(vorn_amd64_throw_exception);
    default:
        return nullptr;
    }
}

void vorn_amd64_throw_exception(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, VornContext *ctx,
                                VornObject *exc, uint64_t rethrow, uint64_t preserve)
{
    // Dispatch rewrites the context into the handler's, so it works on a copy and leaves the
    // trampoline's frame as it was.
    VornContext context = *ctx;
    auto *ex = vorn_object_is_exception(exc) ? reinterpret_cast<VornException *>(exc) : nullptr;
    // A fresh throw starts a new trace; a rethrow that keeps it marks it as caught outside.
    if (ex && !rethrow && !ex->caught_in_unmanaged) {
        ex->trace_ips = nullptr;
        ex->stack_trace = nullptr;
    } else if (ex && rethrow && preserve) {
        // The flag also affects later throws: while it stays set, a fresh throw of the same object
        // keeps its trace instead of clearing it. A rethrow without preserve changes neither the
        // flag nor the trace.
        ex->caught_in_unmanaged = 1;
    }
    // Point into the call instruction, so the frame's clauses cover the throw site.
    context.gregs[RIP]--;
    vorn_handle_exception(&context, exc);
    restore(&context);
    g_assert_not_reached();
}

void vorn_amd64_throw_corlib_exception(uint64_t d1, uint64_t d2, uint64_t d3, uint64_t d4, uint64_t d5,
                                       uint64_t d6, VornContext *ctx, uint32_t ex_token_index, int64_t pc_offset)
{
    // 0x02 in the top byte marks a type definition token, and the index is the row below it: index
    // 0x25 gives 0x02000025.
    VornObject *ex = vorn_exception_from_token(vorn_get_corlib(), 0x02000000 | ex_token_index);
    // The +1 cancels the decrement of the plain throw: dispatch starts at the faulting instruction.
    ctx->gregs[RIP] = ctx->gregs[RIP] - (uint64_t)pc_offset + 1;
    vorn_amd64_throw_exception(d1, d2, d3, d4, d5, d6, ctx, ex, 0, 0);
}

void vorn_amd64_resume_unwind(uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, uint64_t, VornContext *ctx,
                              uint64_t, uint64_t)
{
    VornContext context = *ctx;
    vorn_resume_unwind(&context);
    restore(&context);
    g_assert_not_reached();
}

// Applies the frame's unwind rules to a scratch copy of the registers and writes new_ctx only on
// success. ctx stays as it was.
static bool unwind_managed_frame(VornJitInfo *ji, VornContext *ctx, VornContext *new_ctx, uintptr_t **save_locations,
                                 VornStackFrameInfo *frame)
{
    frame->type = ji->is_trampoline ? FRAME_TYPE_TRAMPOLINE : FRAME_TYPE_MANAGED;
    uint32_t unwind_info_len = 0;
    uint8_t *unwind_info = vorn_jinfo_get_unwind_info(ji, &unwind_info_len);
    frame->unwind_info = unwind_info;
    frame->unwind_info_length = unwind_info_len;
    auto *code_start = static_cast<uint8_t *>(ji->code_start);
    // Stays null when the method records no epilog size. Otherwise it is the address where the
    // final epilog begins: code of 0x80 bytes with an 8-byte epilog gives code_start + 0x78.
    uint8_t *epilog = nullptr;
    if (ji->has_arch_eh_info)
        epilog = code_start + ji->code_size - vorn_jinfo_get_epilog_size(ji);
    uintptr_t regs[VORN_UNWIND_NUM_REGS];
    for (int i = 0; i < VORN_UNWIND_NUM_REGS; i++)
        regs[i] = ctx->gregs[i];
    uint8_t *cfa = nullptr;
    if (!vorn_unwind_frame(unwind_info, unwind_info_len, code_start, code_start + ji->code_size,
                           reinterpret_cast<uint8_t *>(ctx->gregs[RIP]), epilog ? &epilog : nullptr, regs,
                           VORN_UNWIND_NUM_REGS, save_locations, VORN_MAX_SAVED_REG_LOCATIONS, &cfa))
        return false;
    for (int i = 0; i < VORN_UNWIND_NUM_REGS; i++)
        new_ctx->gregs[i] = regs[i];
    // The CFA is the caller's rsp before its call pushed the return address, so it is the stack
    // pointer of the unwound frame.
    new_ctx->gregs[RSP] = (uint64_t)(uintptr_t)cfa;
    // The return address points after the call: step back into it.
    new_ctx->gregs[RIP]--;
    return true;
}

// Steps to the managed caller recorded in the newest LMF entry, without using the current rip. The
// chain moves to the previous entry only on success; each false return leaves *lmf and new_ctx
// untouched.
static bool unwind_lmf_frame(VornContext *new_ctx, VornLmf **lmf, VornStackFrameInfo *frame)
{
    if (!*lmf)
        return false;
    g_assert((((uint64_t)(*lmf)->previous_lmf) & 2) == 0);
    uint64_t rip;
    VornContext *lmf_ctx = nullptr;
    // The low bits of previous_lmf are flags, not address bits. This one marks an entry that
    // carries a full register context, so its registers can be copied whole instead of rebuilt
    // from rsp and rbp.
    if ((*lmf)->previous_lmf & VORN_LMF_FLAG_TRAMPOLINE) {
        lmf_ctx = reinterpret_cast<VornLmfTramp *>(*lmf)->ctx;
        rip = lmf_ctx->gregs[RIP];
    } else {
        if ((*lmf)->rsp == 0)
            return false;
        // The recorded rsp is the value after the native call returns, so the return address that
        // call pushed is in the word just below.
        rip = *reinterpret_cast<uint64_t *>((*lmf)->rsp - 8);
    }
    VornJitInfo *ji = vorn_jit_info_table_find_internal(reinterpret_cast<void *>(rip), true, true);
    if (!ji)
        return false;
    frame->ji = ji;
    frame->type = FRAME_TYPE_MANAGED_TO_NATIVE;
    if (lmf_ctx) {
        for (int i = 0; i < RIP; i++)
            new_ctx->gregs[i] = lmf_ctx->gregs[i];
        new_ctx->gregs[RIP] = rip - 1;
    } else {
        new_ctx->gregs[RIP] = rip - 1;
        new_ctx->gregs[RSP] = (*lmf)->rsp;
        new_ctx->gregs[RBP] = (*lmf)->rbp;
        // Restored when the wrapper frame itself is unwound.
        for (int reg : {RBX, R12, R13, R14, R15})
            new_ctx->gregs[reg] = 0;
    }
    *lmf = reinterpret_cast<VornLmf *>((*lmf)->previous_lmf & ~VORN_LMF_FLAG_MASK);
    return true;
}

bool vorn_arch_unwind_frame(VornJitTls *jit_tls, VornJitInfo *ji, VornContext *ctx, VornContext *new_ctx,
                            VornLmf **lmf, uintptr_t **save_locations, VornStackFrameInfo *frame)
{
    (void)jit_tls;
    memset(frame, 0, sizeof(*frame));
    frame->ji = ji;
    *new_ctx = *ctx;
    // new_ctx already equals ctx here, so the helpers need to write only what changes, and a
    // failed step leaves it a plain copy.
    if (ji)
        return unwind_managed_frame(ji, ctx, new_ctx, save_locations, frame);
    return unwind_lmf_frame(new_ctx, lmf, frame);
}

// No return address is written at the new rsp, so func must not return; the entries used here end
// in a context restore.
void vorn_arch_setup_async_callback(VornContext *ctx, void (*func)(void *), void *user_data)
{
    uint64_t sp = ctx->gregs[RSP];
    ctx->gregs[RDI] = (uint64_t)(uintptr_t)user_data;
    // Below the red zone, and then aligned so the callee starts as if called.
    sp -= kRedZone;
    // A function starts with rsp 8 past a multiple of 16, because the call has pushed a return
    // address. From 0x1000 the red zone leaves 0xF80, which becomes 0xF78; from 0x1008 it leaves
    // 0xF88, which already fits.
    if (sp % 16 == 0)
        sp -= 8;
    ctx->gregs[RSP] = sp;
    ctx->gregs[RIP] = (uint64_t)(uintptr_t)func;
}

void vorn_arch_handle_exception(void *sigctx, VornObject *exc)
{
    redirect(sigctx, handle_signal_exception, exc);
}

void vorn_arch_handle_signal_exception(void *sigctx, VornSignalException kind)
{
    redirect(sigctx, handle_signal_exception_kind, reinterpret_cast<void *>(kind));
}

// The processor raises the same fault for a zero divisor and for a quotient that does not fit,
// such as the smallest integer divided by -1. Looking at the divisor separates them. The context's
// rip must be the faulting instruction, as its bytes are read.
bool vorn_amd64_is_int_overflow(const VornContext *ctx)
{
    const auto *ip = reinterpret_cast<const uint8_t *>(ctx->gregs[RIP]);
    uint8_t rex = 0;
    // 0x40 to 0x4F is a REX prefix. Without one, rex stays 0, which means a 32-bit division by one
    // of the first eight registers.
    if (ip[0] >= 0x40 && ip[0] <= 0x4F)
        rex = *ip++;
    // idiv r/m with a register operand: F7 /7, mod 11.
    if (ip[0] != 0xF7 || ip[1] < 0xF8)
        return false;
    // For 48 F7 F9 the low bits of F9 select register 1, rcx, and REX.W compares all 64 bits. For
    // 41 F7 FA they give 2, REX.B adds 8, and the low half of r10 is compared.
    uint64_t divisor = ctx->gregs[(ip[1] & 7) + ((rex & 1) ? 8 : 0)];
    return (rex & 8) ? divisor == ~0ull : (uint32_t)divisor == 0xFFFFFFFFu;
}

void *vorn_arch_ip_from_context(void *sigctx)
{
    return reinterpret_cast<void *>(static_cast<ucontext_t *>(sigctx)->uc_mcontext.gregs[REG_RIP]);
}

// Moves a return address back into its call instruction, so that lookups by address find the call
// site and not what follows it. Applying it twice, or undoing it without having applied it, leaves
// rip one byte off.
void vorn_arch_do_ip_adjustment(VornContext *ctx)
{
    ctx->gregs[RIP]--;
}

void vorn_arch_undo_ip_adjustment(VornContext *ctx)
{
    ctx->gregs[RIP]++;
}

// Tries the sources in order: info attached to the method itself, then the precompiled image's,
// then the shared cache, where ji->unwind_info is the key. The image's bytes are const and only
// cast here, so callers must treat the result as read-only.
uint8_t *vorn_jinfo_get_unwind_info(VornJitInfo *ji, uint32_t *unwind_info_len)
{
    if (VornUnwindJitInfo *own = vorn_jit_info_get_unwind_info(ji)) {
        *unwind_info_len = own->unw_info_len;
        return own->unw_info;
    }
    if (ji->from_aot)
        return const_cast<uint8_t *>(vorn_aot_get_unwind_info(ji, unwind_info_len));
    return vorn_get_cached_unwind_info(ji->unwind_info, unwind_info_len);
}

uint32_t vorn_jinfo_get_epilog_size(VornJitInfo *ji)
{
    // Callers must test has_arch_eh_info first, as the unwinder does; a method without the record
    // stops at the assertion.
    VornArchEHJitInfo *info = vorn_jit_info_get_arch_eh_info(ji);
    g_assert(info);
    return info->epilog_size;
}
