// The interpreter's native call context (`CallContext`, see amd64-dyncall.h): arguments and
// results move between an interpreter frame and the register-and-stack image that the
// interpreter-to-native and native-to-interpreter trampolines load and save. Values are copied
// by the installed interpreter table's frame callbacks; index -1 names the return value. A struct
// of two eightbytes goes through a zeroed temporary, one eightbyte per register.
#include <cstring>

#include "eglib/gmem.h"
#include "eglib/goutput.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-dyncall.h"
#include "jit/ir/mini-type-services.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

namespace {

// The context word that holds an argument or result placed by `a`, null for an empty struct.
void *arg_get_storage(CallContext *ctx, const ArgInfo &a)
{
    // gregs is indexed by hardware register number and fregs by xmm number, as ArgInfo records
    // them; stack offsets count from ctx->stack.
    switch (a.storage) {
    case ArgInIReg: return &ctx->gregs[a.reg];
    case ArgInFloatReg:
    case ArgInDoubleReg: return &ctx->fregs[a.reg];
    case ArgOnStack:
    case ArgValuetypeAddrOnStack: return ctx->stack + a.offset;
    case ArgValuetypeInReg:
        if (a.nregs == 0)
            return nullptr;
        // A struct in two registers has no single address, so callers test arg_need_temp first and
        // never bring one here.
        g_assert(a.nregs == 1);
        if (a.pair_storage[0] == ArgInIReg)
            return &ctx->gregs[a.pair_regs[0]];
        if (a.pair_storage[0] == ArgInFloatReg || a.pair_storage[0] == ArgInDoubleReg)
            return &ctx->fregs[a.pair_regs[0]];
        g_assert_not_reached();
    // The register holds the struct's address, so the result points at that pointer, not at the
    // struct.
    case ArgValuetypeAddrInIReg:
        g_assert(a.pair_storage[0] == ArgInIReg && a.pair_storage[1] == ArgNone);
        return &ctx->gregs[a.pair_regs[0]];
    default: vorn_assertion_message(__FILE__, __LINE__, "Arg storage type not yet supported");
    }
}

bool arg_need_temp(const ArgInfo &a) { return a.storage == ArgValuetypeInReg && a.nregs > 1; }

// The returned word holds raw bits: an xmm entry is viewed as an integer word so that floats move
// without numeric conversion.
uint64_t *eightbyte_word(CallContext *ctx, const ArgInfo &a, int q)
{
    if (a.pair_storage[q] == ArgInIReg)
        return &ctx->gregs[a.pair_regs[q]];
    if (a.pair_storage[q] == ArgInFloatReg || a.pair_storage[q] == ArgInDoubleReg)
        return reinterpret_cast<uint64_t *>(&ctx->fregs[a.pair_regs[q]]);
    g_assert_not_reached();
}

// Temporary <-> registers, eightbyte by eightbyte.
void spread(CallContext *ctx, const ArgInfo &a, const uint64_t *temp)
{
    for (int q = 0; q < a.nregs; q++)
        *eightbyte_word(ctx, a, q) = temp[q];
}

void gather(CallContext *ctx, const ArgInfo &a, uint64_t *temp)
{
    for (int q = 0; q < a.nregs; q++)
        temp[q] = *eightbyte_word(ctx, a, q);
}

bool returns_void(VornMethodSignature *sig) { return mini_get_underlying_type(sig->ret)->type == VORN_TYPE_VOID; }

bool is_address_kind(int storage) { return storage == ArgValuetypeAddrInIReg || storage == ArgValuetypeAddrOnStack; }

const VornEECallbacks *interp() { return mini_get_interp_callbacks(); }

} // namespace

void vorn_arch_set_native_call_context_args(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo)
{
    std::memset(ctx, 0, sizeof *ctx);
    // System V keeps the stack 16-byte aligned at a call, so 24 bytes of arguments get a 32-byte
    // image; with no stack arguments the pointer stays null.
    ctx->stack_size = (cinfo->stack_usage + 15) & ~15u;
    if (ctx->stack_size)
        ctx->stack = static_cast<uint8_t *>(vorneg_g_calloc(1, ctx->stack_size));
    // The callee gets the frame's own return slot as its result buffer, so
    // vorn_arch_get_native_call_context_ret has nothing left to copy for this storage kind.
    if (!returns_void(sig) && cinfo->ret.storage == ArgValuetypeAddrInIReg)
        ctx->gregs[cinfo->ret.reg] = reinterpret_cast<uint64_t>(interp()->frame_arg_to_storage(frame, sig, -1));
    // Without `this`, args[i] and parameter i share the same index.
    g_assert(!sig->hasthis);
    for (int i = 0; i < sig->param_count; i++) {
        const ArgInfo &a = cinfo->args[i];
        if (is_address_kind(a.storage)) {
            // Only the address is stored; the bytes stay where the interpreter frame keeps them.
            auto *slot = static_cast<uint64_t *>(arg_get_storage(ctx, a));
            *slot = reinterpret_cast<uint64_t>(interp()->frame_arg_to_storage(frame, sig, i));
        } else if (arg_need_temp(a)) {
            // A 12-byte struct may fill only part of the second word; zeroing gives the rest of
            // the register a fixed value.
            uint64_t temp[2] = {0, 0};
            interp()->frame_arg_to_data(frame, sig, i, temp);
            spread(ctx, a, temp);
        } else if (void *slot = arg_get_storage(ctx, a)) {
            interp()->frame_arg_to_data(frame, sig, i, slot);
        }
    }
}

void vorn_arch_get_native_call_context_ret(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo)
{
    const ArgInfo &r = cinfo->ret;
    if (returns_void(sig) || r.storage == ArgValuetypeAddrInIReg)
        return;
    uint64_t temp[2] = {0, 0};
    void *source = temp;
    if (arg_need_temp(r))
        gather(ctx, r, temp);
    else
        source = arg_get_storage(ctx, r);
    // Null means an empty struct, which has no bytes to copy.
    if (source)
        interp()->data_to_frame_arg(frame, sig, -1, source);
}

// The entry side of a native-to-interpreter call: moves the incoming arguments into the
// interpreter frame. The result is the caller's hidden return buffer, or null when the value comes
// back in registers or there is none; vorn_arch_set_native_call_context_ret asserts the same
// storage kind for a non-null retp.
void *vorn_arch_get_native_call_context_args(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo)
{
    for (int i = 0; i < cinfo->nargs; i++) {
        const ArgInfo &a = cinfo->args[i];
        if (is_address_kind(a.storage)) {
            auto *slot = static_cast<uint64_t *>(arg_get_storage(ctx, a));
            interp()->data_to_frame_arg(frame, sig, i, reinterpret_cast<void *>(*slot));
        } else if (arg_need_temp(a)) {
            // Needs no zeroing, since two registers fill both words.
            uint64_t temp[2];
            gather(ctx, a, temp);
            interp()->data_to_frame_arg(frame, sig, i, temp);
        } else if (void *slot = arg_get_storage(ctx, a)) {
            interp()->data_to_frame_arg(frame, sig, i, slot);
        }
    }
    if (!returns_void(sig) && cinfo->ret.storage == ArgValuetypeAddrInIReg)
        return reinterpret_cast<void *>(ctx->gregs[cinfo->ret.reg]);
    return nullptr;
}

void vorn_arch_set_native_call_context_ret(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo,
                                           void *retp)
{
    const ArgInfo &r = cinfo->ret;
    if (returns_void(sig))
        return;
    if (retp) {
        g_assert(r.storage == ArgValuetypeAddrInIReg);
        // With a buffer the value is written straight to memory and the context is left as it was.
        interp()->frame_arg_to_data(frame, sig, -1, retp);
        return;
    }
    g_assert(r.storage != ArgValuetypeAddrInIReg);
    uint64_t temp[2] = {0, 0};
    bool need_temp = arg_need_temp(r);
    void *slot = need_temp ? temp : arg_get_storage(ctx, r);
    // Cleared before writing: slot may point into ctx, and clearing afterwards would erase the
    // result. `temp` lies outside ctx, so a two-register result is spread only after this.
    std::memset(ctx, 0, sizeof *ctx);
    if (!slot)
        return;
    interp()->frame_arg_to_data(frame, sig, -1, slot);
    if (need_temp)
        spread(ctx, r, temp);
}
