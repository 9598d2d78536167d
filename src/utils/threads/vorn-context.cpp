// Conversion between a signal handler's context (the platform's ucontext_t) and VornContext.
// The machine context names each general register by its own slot number, so the copy goes
// through a table in VornContext order; the vector registers come from the saved floating-point
// state, which the kernel may leave out (its pointer is then null and they read as zero).
#include "utils/threads/vorn-context.h"

#include <signal.h>
#include <ucontext.h>

#include <cstring>

namespace {

// VornContext's register order -> the machine context's slot.
constexpr int kMcontextSlot[VORN_AMD64_GREG_COUNT] = {REG_RAX, REG_RCX, REG_RDX, REG_RBX, REG_RSP, REG_RBP,
                                                      REG_RSI, REG_RDI, REG_R8,  REG_R9,  REG_R10, REG_R11,
                                                      REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP};

static_assert(sizeof(_libc_xmmreg) == sizeof(VornXmmReg));

} // namespace

void vorn_sigctx_to_vornctx(void *sigctx, VornContext *vornctx)
{
    const mcontext_t &m = static_cast<ucontext_t *>(sigctx)->uc_mcontext;
    for (uint32_t i = 0; i < VORN_AMD64_GREG_COUNT; i++)
        vornctx->gregs[i] = (uint64_t)m.gregs[kMcontextSlot[i]];
    if (m.fpregs)
        memcpy(vornctx->fregs, m.fpregs->_xmm, sizeof vornctx->fregs);
    else
        memset(vornctx->fregs, 0, sizeof vornctx->fregs);
}

void vorn_vornctx_to_sigctx(VornContext *vornctx, void *sigctx)
{
    mcontext_t &m = static_cast<ucontext_t *>(sigctx)->uc_mcontext;
    for (uint32_t i = 0; i < VORN_AMD64_GREG_COUNT; i++)
        m.gregs[kMcontextSlot[i]] = (greg_t)vornctx->gregs[i];
    if (m.fpregs)
        memcpy(m.fpregs->_xmm, vornctx->fregs, sizeof vornctx->fregs);
}
