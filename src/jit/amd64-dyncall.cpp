// Dynamic calls through a `DynCallArgs` buffer (see amd64-dyncall.h).
#include "jit/amd64-dyncall.h"

#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "eglib/goutput.h"
#include "jit/amd64-call-info.h"
#include "jit/mini-type-services.h"
#include "metadata/metadata-types.h"
#include "metadata/method-signature.h"

namespace {

// Turns a signature plus an array of argument pointers into a filled DynCallArgs buffer, and the
// buffer's saved result registers back into a return value. Preparation computes the register and
// stack layout once, refuses signatures the buffer cannot carry, and records how many stack words
// follow it. For each call the caller allocates a buffer of the reported size, runs the start
// step, lets the emitted sequence make the call, then runs the finish step on the same buffer. The
// return address travels between those two steps inside the buffer itself.
bool storage_in(int storage, std::initializer_list<int> kinds)
{
    for (int k : kinds)
        if (storage == k)
            return true;
    return false;
}

// A struct result the buffer holds: rax alone, or xmm0 (and xmm1) as doubles. rdx has no slot,
// an SSE eightbyte after an integer one comes back in xmm0 where fregs[1] holds xmm1, and a
// 4-byte float eightbyte of a pair has no store.
bool struct_result_fits(const ArgInfo &ret)
{
    int p0 = ret.pair_storage[0], p1 = ret.pair_storage[1];
    if (p0 == ArgInIReg)
        return p1 == ArgNone;
    if (p0 == ArgInDoubleReg)
        return p1 == ArgNone || p1 == ArgInDoubleReg;
    // With no register in either half, the finish step has nothing to copy.
    return p0 == ArgNone && p1 == ArgNone;
}

bool supported(CallInfo *cinfo)
{
    const ArgInfo &ret = cinfo->ret;
    if (!storage_in(ret.storage, {ArgInIReg, ArgInFloatReg, ArgInDoubleReg, ArgValuetypeInReg, ArgValuetypeAddrInIReg, ArgNone}))
        return false;
    if (ret.storage == ArgValuetypeInReg && !struct_result_fits(ret))
        return false;
    // This comparison depends on the declaration order of the storage kinds: one argument whose
    // kind is declared after ArgValuetypeAddrOnStack rejects the whole signature.
    for (int i = 0; i < cinfo->nargs; i++)
        if (cinfo->args[i].storage > ArgValuetypeAddrOnStack)
            return false;
    return true;
}

uint32_t stack_slots(CallInfo *cinfo)
{
    uint32_t n = 0;
    for (int i = 0; i < cinfo->nargs; i++) {
        const ArgInfo &a = cinfo->args[i];
        if (a.storage == ArgOnStack || a.storage == ArgValuetypeAddrOnStack) {
            // The furthest end counts, not a running sum, so gaps between arguments are included.
            // An 8-byte argument at offset 16 ends at word 2 + 1 = 3.
            uint32_t end = (uint32_t)a.offset / 8 + (uint32_t)a.arg_size / 8;
            if (end > n)
                n = end;
        }
    }
    // Rounding up to an even count, such as 3 to 4, keeps the copied area a multiple of 16 bytes,
    // as stack alignment at the call requires.
    return n + (n & 1);
}

// Hardware register numbers are not slot indexes: rdi is register 7 but sits in regs[0]. A
// register that passes no arguments asserts.
int greg_slot(int reg)
{
    for (int i = 0; i < AMD64_PARAM_REGS; i++)
        if (param_regs[i] == reg)
            return i;
    g_assert_not_reached();
}

DynCallArgs *as_args(uint8_t *buf) { return reinterpret_cast<DynCallArgs *>(buf); }

// Widens the value at p to a full 8-byte slot, chosen from the argument's storage. A type without
// a case in the switch asserts.
void store_value(uint8_t *buf, const ArgInfo &a, VornType *type, const void *p)
{
    DynCallArgs *args = as_args(buf);
    bool fp = a.storage == ArgInFloatReg || a.storage == ArgInDoubleReg;
    uint64_t *slot;
    if (fp) {
        slot = reinterpret_cast<uint64_t *>(&args->fregs[a.reg]);
        // Stays zero from the initial clearing unless some argument needs an xmm register, so
        // integer-only calls skip loading them.
        args->has_fp = 1;
    } else if (a.storage == ArgOnStack || a.storage == ArgValuetypeAddrOnStack) {
        slot = &dyn_call_args_stack(args)[a.offset / 8];
    } else {
        slot = &args->regs[greg_slot(a.storage == ArgValuetypeAddrInIReg ? a.pair_regs[0] : a.reg)];
    }
    VornType *t = mini_get_underlying_type(type);
    switch (t->type) {
    // Signed types are sign-extended and unsigned ones zero-extended: the byte 0xFF fills the slot
    // with ones as I1 but gives 255 as U1.
    case VORN_TYPE_I1: *slot = (uint64_t)(int64_t) * static_cast<const int8_t *>(p); break;
    case VORN_TYPE_BOOLEAN:
    case VORN_TYPE_U1: *slot = *static_cast<const uint8_t *>(p); break;
    case VORN_TYPE_I2: *slot = (uint64_t)(int64_t) * static_cast<const int16_t *>(p); break;
    case VORN_TYPE_CHAR:
    case VORN_TYPE_U2: *slot = *static_cast<const uint16_t *>(p); break;
    case VORN_TYPE_I4: *slot = (uint64_t)(int64_t) * static_cast<const int32_t *>(p); break;
    case VORN_TYPE_U4: *slot = *static_cast<const uint32_t *>(p); break;
    // The float keeps its 4-byte pattern in the low half of the slot and is not converted to
    // double.
    case VORN_TYPE_R4: *slot = 0, std::memcpy(slot, p, 4); break;
    case VORN_TYPE_R8:
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_PTR: case VORN_TYPE_I: case VORN_TYPE_U:
    case VORN_TYPE_FNPTR: case VORN_TYPE_OBJECT: case VORN_TYPE_STRING: case VORN_TYPE_CLASS:
    case VORN_TYPE_SZARRAY: case VORN_TYPE_ARRAY: case VORN_TYPE_BYREF:
        std::memcpy(slot, p, 8);
        break;
    default:
        vorn_assertion_message(__FILE__, __LINE__, "Arg storage type not yet supported");
    }
}

} // namespace

// Returns null for an unsupported signature, so callers need another way to make that call. On
// success the result owns cinfo but only borrows sig, which must outlive it.
ArchDynCallInfo *vorn_arch_dyn_call_prepare(VornMethodSignature *sig)
{
    CallInfo *cinfo = get_call_info(nullptr, sig);
    if (!supported(cinfo)) {
        vorneg_g_free(cinfo);
        return nullptr;
    }
    ArchDynCallInfo *info = g_new0(ArchDynCallInfo, 1);
    info->sig = sig;
    info->cinfo = cinfo;
    info->nstack_args = stack_slots(cinfo);
    return info;
}

void vorn_arch_dyn_call_free(ArchDynCallInfo *info)
{
    vorneg_g_free(info->cinfo);
    vorneg_g_free(info);
}

int vorn_arch_dyn_call_get_buf_size(ArchDynCallInfo *info) { return (int)dyn_call_args_size(info->nstack_args); }

// Each args entry points to a value, not the value itself, and buf must have at least the size
// reported for info.
void vorn_arch_start_dyn_call(ArchDynCallInfo *info, void **args, uint8_t *ret, uint8_t *buf)
{
    DynCallArgs *a = as_args(buf);
    // Must come before any store, since it also resets has_fp and the slots no argument fills.
    std::memset(buf, 0, dyn_call_args_size(info->nstack_args));
    a->ret = reinterpret_cast<uint64_t>(ret);
    a->nstack_args = info->nstack_args;
    CallInfo *cinfo = info->cinfo;
    VornMethodSignature *sig = info->sig;
    int next = 0, param = 0;
    // Here the first argument takes regs[0] ahead of any hidden return address, which then goes to
    // regs[1]. Without this, a first parameter is already consumed, so the loop below starts at 1.
    if (sig->hasthis || cinfo->vret_arg_index == 1) {
        std::memcpy(&a->regs[0], args[0], 8);
        next = 1;
        param = sig->hasthis ? 0 : 1;
    }
    if (cinfo->ret.storage == ArgValuetypeAddrInIReg || cinfo->ret.storage == ArgGsharedvtVariableInReg)
        a->regs[next] = reinterpret_cast<uint64_t>(ret);
    for (int i = param; i < sig->param_count; i++) {
        int arg = i + (sig->hasthis ? 1 : 0);
        // cinfo->args counts this as entry 0 while sig->params does not. With this present,
        // parameter 0 uses cinfo->args[1] and args[1].
        store_value(buf, cinfo->args[arg], sig->params[i], args[next + i - param]);
    }
}

void vorn_arch_finish_dyn_call(ArchDynCallInfo *info, uint8_t *buf)
{
    DynCallArgs *a = as_args(buf);
    auto *ret = reinterpret_cast<uint8_t *>(a->ret);
    VornType *t = mini_get_underlying_type(info->sig->ret);
    switch (t->type) {
    // Only a void call may pass a null return address; a non-null one needs 8 writable bytes.
    case VORN_TYPE_VOID: if (ret) std::memset(ret, 0, 8); return;
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_BOOLEAN: std::memcpy(ret, &a->res, 1); return;
    case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_CHAR: std::memcpy(ret, &a->res, 2); return;
    case VORN_TYPE_I4: case VORN_TYPE_U4: std::memcpy(ret, &a->res, 4); return;
    case VORN_TYPE_R4: std::memcpy(ret, &a->fregs[0], 4); return;
    case VORN_TYPE_R8: std::memcpy(ret, &a->fregs[0], 8); return;
    case VORN_TYPE_VALUETYPE: case VORN_TYPE_GENERICINST: case VORN_TYPE_TYPEDBYREF:
        break;
    default:
        std::memcpy(ret, &a->res, 8);
        return;
    }
    const ArgInfo &r = info->cinfo->ret;
    // A struct returned through a hidden address was already written to ret by the callee.
    if (r.storage != ArgValuetypeInReg)
        return;
    for (int q = 0; q < 2; q++) {
        // Copies just pair_size bytes, so a small struct does not overrun ret. Two doubles instead
        // come from fregs[0] and fregs[1], landing at ret and ret + 8.
        if (r.pair_storage[q] == ArgInIReg)
            std::memcpy(ret + 8 * q, &a->res, (size_t)r.pair_size[q]);
        else if (r.pair_storage[q] == ArgInDoubleReg)
            std::memcpy(ret + 8 * q, &a->fregs[q], 8);
    }
}
