// Dynamic calls through a `DynCallArgs` buffer (see amd64-dyncall.h).
#include "jit/amd64/amd64-dyncall.h"

#include <cstring>
#include <initializer_list>

#include "eglib/glib.h"
#include "eglib/goutput.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/ir/mini-type-services.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

namespace {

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
    // For example, two doubles pass and one long passes, but two longs, or a long followed by a
    // double, are refused. vorn_arch_finish_dyn_call depends on this: it reads any integer
    // eightbyte from rax and eightbyte q of a double pair from fregs[q].
    int p0 = ret.pair_storage[0], p1 = ret.pair_storage[1];
    if (p0 == ArgInIReg)
        return p1 == ArgNone;
    if (p0 == ArgInDoubleReg)
        return p1 == ArgNone || p1 == ArgInDoubleReg;
    return p0 == ArgNone && p1 == ArgNone;
}

bool supported(CallInfo *cinfo)
{
    const ArgInfo &ret = cinfo->ret;
    if (!storage_in(ret.storage, {ArgInIReg, ArgInFloatReg, ArgInDoubleReg, ArgValuetypeInReg, ArgValuetypeAddrInIReg, ArgNone}))
        return false;
    if (ret.storage == ArgValuetypeInReg && !struct_result_fits(ret))
        return false;
    // This compares by enum order: each storage kind declared up to ArgValuetypeAddrOnStack is
    // accepted, so reordering or inserting kinds there changes what passes.
    for (int i = 0; i < cinfo->nargs; i++)
        if (cinfo->args[i].storage > ArgValuetypeAddrOnStack)
            return false;
    return true;
}

// Takes the furthest end of any stack argument instead of adding sizes, so gaps between arguments
// are covered. Offsets and sizes are bytes: an 8-byte argument at 0 and a 16-byte one at 8 end at
// words 1 and 3, and 3 is rounded up to 4 to keep the count even.
uint32_t stack_slots(CallInfo *cinfo)
{
    uint32_t n = 0;
    for (int i = 0; i < cinfo->nargs; i++) {
        const ArgInfo &a = cinfo->args[i];
        if (a.storage == ArgOnStack || a.storage == ArgValuetypeAddrOnStack) {
            uint32_t end = (uint32_t)a.offset / 8 + (uint32_t)a.arg_size / 8;
            if (end > n)
                n = end;
        }
    }
    return n + (n & 1);
}

// Turns a hardware register number into its index in DynCallArgs::regs, which follows the argument
// order of param_regs. Any other register is a fatal error.
int greg_slot(int reg)
{
    for (int i = 0; i < AMD64_PARAM_REGS; i++)
        if (param_regs[i] == reg)
            return i;
    g_assert_not_reached();
}

DynCallArgs *as_args(uint8_t *buf) { return reinterpret_cast<DynCallArgs *>(buf); }

// The type code the filler and the result reader switch on.
uint8_t dyn_type_code(VornType *type)
{
    VornType *t = mini_get_underlying_type(type);
    if (t->type == VORN_TYPE_GENERICINST)
        return vorn_type_is_reference(t) ? VORN_TYPE_OBJECT : VORN_TYPE_VALUETYPE;
    return t->type;
}

bool is_value_type_code(uint8_t code) { return code == VORN_TYPE_VALUETYPE || code == VORN_TYPE_TYPEDBYREF; }

// Codes whose value the filler stores; anything else is refused when the signature is prepared.
bool storable(uint8_t code)
{
    VornElementCategory category = vorn_element_type_facts(code).category;
    return category != VornElementCategory::None && category != VornElementCategory::Instance;
}

// Bytes of a value-type argument: its native size under a native signature, else its managed
// value size.
uint32_t value_bytes(VornMethodSignature *sig, VornType *type)
{
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (!klass)
        return 0;
    // The size must agree with the layout the placement was computed from, as it bounds the copies
    // made out of the caller's value.
    if (sig->pinvoke)
        return (uint32_t)vorn_marshal_load_type_info(klass)->native_size;
    int32_t size = vorn_class_value_size(klass, nullptr);
    return size > 0 ? (uint32_t)size : 0;
}

// Null when a parameter's type cannot be stored.
DynCallParam *describe_params(VornMethodSignature *sig)
{
    // At least one entry is requested, so a signature without parameters does not yield a null
    // pointer, which the caller takes as refusal.
    auto *params = g_new0(DynCallParam, sig->param_count ? sig->param_count : 1);
    for (int i = 0; i < sig->param_count; i++) {
        params[i].type = dyn_type_code(sig->params[i]);
        if (!storable(params[i].type)) {
            vorneg_g_free(params);
            return nullptr;
        }
        if (is_value_type_code(params[i].type))
            params[i].value_size = value_bytes(sig, sig->params[i]);
    }
    return params;
}

uint64_t *int_slot(DynCallArgs *args, int reg) { return &args->regs[greg_slot(reg)]; }
// The slot is viewed as raw 64-bit data, so floating-point values are stored bit for bit without
// conversion. Unlike integer registers, the xmm number is the index itself.
uint64_t *float_slot(DynCallArgs *args, int reg) { return reinterpret_cast<uint64_t *>(&args->fregs[reg]); }

// Copies `bytes` (at most 8) of the value into a zeroed word.
void store_bytes(uint64_t *slot, const uint8_t *p, uint32_t bytes)
{
    *slot = 0;
    std::memcpy(slot, p, bytes < 8 ? bytes : 8);
}

// Each eightbyte by its own storage; the copies stop at the value's end.
void store_struct_in_regs(DynCallArgs *args, const ArgInfo &a, const uint8_t *p, uint32_t size)
{
    // A 12-byte struct has 12 bytes left at q = 0, of which store_bytes copies 8, and 4 left at q
    // = 1. The upper half of the second word stays zero and nothing past the value is read.
    for (uint32_t q = 0; q < 2; q++) {
        uint32_t left = size > 8 * q ? size - 8 * q : 0;
        switch (a.pair_storage[q]) {
        case ArgInIReg: store_bytes(int_slot(args, a.pair_regs[q]), p + 8 * q, left); break;
        case ArgInFloatReg:
            store_bytes(float_slot(args, a.pair_regs[q]), p + 8 * q, left < 4 ? left : 4);
            // Without this flag the emitted sequence would not load the xmm registers, and the
            // callee would see stale contents.
            args->has_fp = 1;
            break;
        case ArgInDoubleReg:
            store_bytes(float_slot(args, a.pair_regs[q]), p + 8 * q, left);
            args->has_fp = 1;
            break;
        default: break;
        }
    }
}

// The two address forms pass `p` itself and make no copy, so the caller's value must stay alive
// until the call returns, and writes the callee makes through that address land in it.
void store_struct(DynCallArgs *args, const ArgInfo &a, const void *p, uint32_t size)
{
    switch (a.storage) {
    case ArgValuetypeAddrInIReg:
        g_assert(a.pair_storage[0] == ArgInIReg && a.pair_storage[1] == ArgNone);
        *int_slot(args, a.pair_regs[0]) = reinterpret_cast<uint64_t>(p);
        break;
    case ArgValuetypeAddrOnStack:
        dyn_call_args_stack(args)[a.offset / 8] = reinterpret_cast<uint64_t>(p);
        break;
    case ArgOnStack: {
        // The stack area is in whole words and may exceed the value: 12 bytes in a 16-byte area
        // copies 12, and the rest keeps the zeros vorn_arch_start_dyn_call put there.
        uint32_t room = (uint32_t)a.arg_size;
        std::memcpy(&dyn_call_args_stack(args)[a.offset / 8], p, size < room ? size : room);
        break;
    }
    case ArgValuetypeInReg: store_struct_in_regs(args, a, static_cast<const uint8_t *>(p), size); break;
    default: vorn_assertion_message(__FILE__, __LINE__, "Arg storage type not yet supported");
    }
}

// Besides finding the slot, this sets has_fp when the value goes in an xmm register. A
// floating-point value placed on the stack takes a stack word and leaves the flag alone.
uint64_t *scalar_slot(DynCallArgs *args, const ArgInfo &a)
{
    if (a.storage == ArgInFloatReg || a.storage == ArgInDoubleReg) {
        args->has_fp = 1;
        return float_slot(args, a.reg);
    }
    if (a.storage == ArgOnStack)
        return &dyn_call_args_stack(args)[a.offset / 8];
    return int_slot(args, a.reg);
}

void store_value(uint8_t *buf, const ArgInfo &a, const DynCallParam &param, const void *p)
{
    DynCallArgs *args = as_args(buf);
    if (is_value_type_code(param.type)) {
        store_struct(args, a, p, param.value_size);
        return;
    }
    uint64_t *slot = scalar_slot(args, a);
    // Small integers are widened to the full word by their own signedness: an I1 of -1 fills all
    // 64 bits with ones, while a U1 of 255 stays 255.
    switch (param.type) {
    case VORN_TYPE_I1: *slot = (uint64_t)(int64_t) * static_cast<const int8_t *>(p); break;
    case VORN_TYPE_BOOLEAN:
    case VORN_TYPE_U1: *slot = *static_cast<const uint8_t *>(p); break;
    case VORN_TYPE_I2: *slot = (uint64_t)(int64_t) * static_cast<const int16_t *>(p); break;
    case VORN_TYPE_CHAR:
    case VORN_TYPE_U2: *slot = *static_cast<const uint16_t *>(p); break;
    case VORN_TYPE_I4: *slot = (uint64_t)(int64_t) * static_cast<const int32_t *>(p); break;
    case VORN_TYPE_U4: *slot = *static_cast<const uint32_t *>(p); break;
    // The four bytes go in the low half as a single-precision value; it is not widened to double.
    case VORN_TYPE_R4: store_bytes(slot, static_cast<const uint8_t *>(p), 4); break;
    default: std::memcpy(slot, p, 8); break;  // the 8-byte kinds `storable` admits
    }
}

} // namespace

// With a null pool the placement comes from the heap, so it is released here on refusal and
// otherwise belongs to the result. The signature is only borrowed and must outlive the returned
// info.
ArchDynCallInfo *vorn_arch_dyn_call_prepare(VornMethodSignature *sig)
{
    CallInfo *cinfo = get_call_info(nullptr, sig);
    if (!supported(cinfo)) {
        vorneg_g_free(cinfo);
        return nullptr;
    }
    DynCallParam *params = describe_params(sig);
    if (!params) {
        vorneg_g_free(cinfo);
        return nullptr;
    }
    ArchDynCallInfo *info = g_new0(ArchDynCallInfo, 1);
    info->sig = sig;
    info->cinfo = cinfo;
    info->nstack_args = stack_slots(cinfo);
    info->ret_type = dyn_type_code(sig->ret);
    info->params = params;
    return info;
}

void vorn_arch_dyn_call_free(ArchDynCallInfo *info)
{
    vorneg_g_free(info->params);
    vorneg_g_free(info->cinfo);
    vorneg_g_free(info);
}

int vorn_arch_dyn_call_get_buf_size(ArchDynCallInfo *info) { return (int)dyn_call_args_size(info->nstack_args); }

// `buf` must have at least the size vorn_arch_dyn_call_get_buf_size reports. It is cleared first
// because later steps only ever set has_fp, and unwritten registers and padding are expected to be
// zero.
void vorn_arch_start_dyn_call(ArchDynCallInfo *info, void **args, uint8_t *ret, uint8_t *buf)
{
    DynCallArgs *a = as_args(buf);
    std::memset(buf, 0, dyn_call_args_size(info->nstack_args));
    a->ret = reinterpret_cast<uint64_t>(ret);
    a->nstack_args = info->nstack_args;
    CallInfo *cinfo = info->cinfo;
    VornMethodSignature *sig = info->sig;
    int next = 0, param = 0;
    // The first argument takes the first integer register directly when it is `this`, or when the
    // return-buffer address has to come second. In the latter case it is parameter 0, so the loop
    // below starts at parameter 1.
    if (sig->hasthis || cinfo->vret_arg_index == 1) {
        std::memcpy(&a->regs[0], args[0], 8);
        next = 1;
        param = sig->hasthis ? 0 : 1;
    }
    // The hidden return address lands in regs[0] when nothing precedes it and in regs[1] after a
    // leading argument. It has no entry in `args`.
    if (cinfo->ret.storage == ArgValuetypeAddrInIReg || cinfo->ret.storage == ArgGsharedvtVariableInReg)
        a->regs[next] = reinterpret_cast<uint64_t>(ret);
    for (int i = param; i < sig->param_count; i++) {
        int arg = i + (sig->hasthis ? 1 : 0);
        // `next + i - param` keeps `args` in step. With `this`, next is 1 and param 0, so
        // parameter 0 reads args[1]. For a static signature whose first parameter was stored
        // above, both are 1, so parameter 1 reads args[1]. Otherwise both are 0.
        store_value(buf, cinfo->args[arg], info->params[i], args[next + i - param]);
    }
}

void vorn_arch_finish_dyn_call(ArchDynCallInfo *info, uint8_t *buf)
{
    DynCallArgs *a = as_args(buf);
    auto *ret = reinterpret_cast<uint8_t *>(a->ret);
    switch (info->ret_type) {
    // A void call may have a null return buffer; when one is given, it must have room for the 8
    // bytes cleared here.
    case VORN_TYPE_VOID: if (ret) std::memset(ret, 0, 8); return;
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_BOOLEAN: std::memcpy(ret, &a->res, 1); return;
    case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_CHAR: std::memcpy(ret, &a->res, 2); return;
    case VORN_TYPE_I4: case VORN_TYPE_U4: std::memcpy(ret, &a->res, 4); return;
    case VORN_TYPE_R4: std::memcpy(ret, &a->fregs[0], 4); return;
    case VORN_TYPE_R8: std::memcpy(ret, &a->fregs[0], 8); return;
    case VORN_TYPE_VALUETYPE: case VORN_TYPE_TYPEDBYREF:
        break;
    default:
        // Pointers, references and 64-bit integers all come back whole in rax.
        std::memcpy(ret, &a->res, 8);
        return;
    }
    const ArgInfo &r = info->cinfo->ret;
    // A struct returned through an address was already written to the return buffer by the callee,
    // so there is nothing to unpack.
    if (r.storage != ArgValuetypeInReg)
        return;
    // An integer eightbyte copies only pair_size bytes, so a 4-byte struct does not overwrite what
    // follows it in the return buffer.
    for (int q = 0; q < 2; q++) {
        if (r.pair_storage[q] == ArgInIReg)
            std::memcpy(ret + 8 * q, &a->res, (size_t)r.pair_size[q]);
        else if (r.pair_storage[q] == ArgInDoubleReg)
            std::memcpy(ret + 8 * q, &a->fregs[q], 8);
    }
}
