// The x86-64 register record shared by the suspend layer, the collector's thread scan, the
// unwinder and the trampolines: seventeen 64-bit general registers (rax, rcx, rdx, rbx, rsp,
// rbp, rsi, rdi, r8 to r15, rip) followed directly by xmm0 to xmm15. Generated code reads it
// at the pinned offsets below, so the layout never changes. Signal handlers convert the
// platform's signal context (ucontext_t) to and from it.
#pragma once

#include <cstddef>
#include <cstdint>

enum VornAmd64Reg : uint32_t {
    VORN_AMD64_RAX,
    VORN_AMD64_RCX,
    VORN_AMD64_RDX,
    VORN_AMD64_RBX,
    VORN_AMD64_RSP,
    VORN_AMD64_RBP,
    VORN_AMD64_RSI,
    VORN_AMD64_RDI,
    VORN_AMD64_R8,
    VORN_AMD64_R9,
    VORN_AMD64_R10,
    VORN_AMD64_R11,
    VORN_AMD64_R12,
    VORN_AMD64_R13,
    VORN_AMD64_R14,
    VORN_AMD64_R15,
    VORN_AMD64_RIP,
    VORN_AMD64_GREG_COUNT,
};

constexpr uint32_t VORN_AMD64_XMM_COUNT = 16;

// One 128-bit register, as two 64-bit halves (low first).
struct VornXmmReg {
    uint64_t low;
    uint64_t high;
};

struct VornContext {
    uint64_t gregs[VORN_AMD64_GREG_COUNT];
    VornXmmReg fregs[VORN_AMD64_XMM_COUNT];
};

static_assert(offsetof(VornContext, gregs) == 0);
static_assert(offsetof(VornContext, fregs) == 17 * 8);
static_assert(sizeof(VornContext) == 17 * 8 + 16 * 16);

// A signal handler's context (ucontext_t) as a VornContext: the general registers, rip and the
// vector registers (zero when the kernel saved no floating-point state).
void vorn_sigctx_to_vornctx(void *sigctx, VornContext *vornctx);
// The reverse; rflags, the segment registers and the rest of the floating-point state stay.
void vorn_vornctx_to_sigctx(VornContext *vornctx, void *sigctx);
