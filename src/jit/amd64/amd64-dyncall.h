// Dynamic calls: a signature prepared once (`ArchDynCallInfo`), argument values packed into a
// flat buffer (`DynCallArgs`) that the emitted `dyn_call` sequence loads into the argument
// registers and stack words before calling and stores rax, xmm0 and xmm1 back into, and the result
// unpacked afterwards. The buffer's byte offsets are read by generated code and pinned here, as
// is the interpreter's native call context (`CallContext`) with the functions that fill and read
// it (amd64-call-context.cpp). A signature whose result the buffer cannot hold is refused, so its
// caller takes a compiled wrapper instead.
#pragma once

#include <cstddef>
#include <cstdint>

struct CallInfo;
struct VornMethodSignature;

struct DynCallArgs {
    uint64_t res;          // rax after the call
    uint64_t ret;          // left alone by the emitted code
    double fregs[8];       // xmm0..xmm7 in; xmm0 and xmm1 out in the first two
    uint64_t has_fp;       // non-zero: xmm0..xmm7 are loaded
    uint64_t nstack_args;  // stack words that follow `regs`, an even count
    uint64_t regs[6];      // rdi, rsi, rdx, rcx, r8, r9
    // nstack_args words follow, copied to [rsp] upwards before the call.
};

static_assert(offsetof(DynCallArgs, res) == 0 && offsetof(DynCallArgs, ret) == 8);
static_assert(offsetof(DynCallArgs, fregs) == 16 && offsetof(DynCallArgs, has_fp) == 80);
static_assert(offsetof(DynCallArgs, nstack_args) == 88 && offsetof(DynCallArgs, regs) == 96);
static_assert(sizeof(DynCallArgs) == 144);

// Byte size of a buffer with `nstack` stack words.
constexpr size_t dyn_call_args_size(size_t nstack) { return sizeof(DynCallArgs) + 8 * nstack; }
inline uint64_t *dyn_call_args_stack(DynCallArgs *args) { return reinterpret_cast<uint64_t *>(args + 1); }

// The interpreter's native call context: integer registers by hardware number (one spare slot),
// the low 64 bits of xmm0..xmm15, and a heap block of stack arguments.
struct CallContext {
    uint64_t gregs[17];
    double fregs[16];
    uint32_t stack_size;
    uint8_t *stack;
};
static_assert(offsetof(CallContext, gregs) == 0 && offsetof(CallContext, fregs) == 136);
static_assert(offsetof(CallContext, stack_size) == 264 && offsetof(CallContext, stack) == 272);
static_assert(sizeof(CallContext) == 280);

// One parameter as the buffer filler sees it, settled once when the signature is prepared: the
// underlying type code (a generic instance becomes OBJECT or VALUETYPE) and, for a value type,
// the bytes of the value, so that no copy reads past it.
struct DynCallParam {
    uint8_t type;
    uint32_t value_size;
};

struct ArchDynCallInfo {
    VornMethodSignature *sig;
    CallInfo *cinfo;
    uint32_t nstack_args;  // even, so rsp stays 16-aligned
    uint8_t ret_type;      // the result's type code, as for parameters
    DynCallParam *params;  // sig->param_count entries
};

// Null when the signature cannot go through the buffer: a result or argument placement the buffer
// has no room for, or a parameter type the filler cannot store.
ArchDynCallInfo *vorn_arch_dyn_call_prepare(VornMethodSignature *sig);
void vorn_arch_dyn_call_free(ArchDynCallInfo *info);
int vorn_arch_dyn_call_get_buf_size(ArchDynCallInfo *info);
// `args` holds one pointer per argument (`this` first) to its value; `ret` is the return buffer.
void vorn_arch_start_dyn_call(ArchDynCallInfo *info, void **args, uint8_t *ret, uint8_t *buf);
void vorn_arch_finish_dyn_call(ArchDynCallInfo *info, uint8_t *buf);

// The native call context between an interpreter frame and a native call, under the `CallInfo`
// of vorn_arch_get_interp_native_call_info. Interpreter to native: the arguments in before the
// call (a static signature only; `stack` then holds a zeroed block of `stack_size` bytes that the
// caller frees), the result out after it. Native to interpreter: the arguments out on entry,
// answering the incoming return-buffer address or null, and the result in before returning.
void vorn_arch_set_native_call_context_args(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo);
void vorn_arch_get_native_call_context_ret(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo);
void *vorn_arch_get_native_call_context_args(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo);
void vorn_arch_set_native_call_context_ret(CallContext *ctx, void *frame, VornMethodSignature *sig, CallInfo *cinfo,
                                           void *retp);
