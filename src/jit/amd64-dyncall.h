// The argument buffer of a dynamic call (`DynCallArgs`): the caller fills it, the emitted
// `dyn_call` sequence loads the argument registers and stack words from it, calls, and stores
// rax, xmm0 and xmm1 back. Its byte offsets are read by generated code and pinned here.
#pragma once

#include <cstddef>
#include <cstdint>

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
