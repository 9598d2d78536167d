// The engine's per-thread record and the last-managed-frame chain (see jit-tls.h).
#include "engine/runtime/jit-tls.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include "eglib/glib.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"

// Gives a thread its engine record, its chain of last managed frames and its signal stack.
// setup_jit_tls_data makes all three and returns the existing record if called again. The
// thread-local LMF address points at the record's lmf field, so pushes and pops change the chain
// head in place; they need a thread that is already set up and must nest. vorn_jit_tls_free undoes
// the set-up.
VornJitTls *vorn_tls_get_jit_tls(void)
{
    return static_cast<VornJitTls *>(vorn_tls_get(TLS_KEY_JIT_TLS));
}

// Mirrors the value in the thread's info record; a thread without one is skipped.
static void set_thread_copy(int key, void *value)
{
    if (VornThreadInfo *info = vorn_thread_info_current_unchecked())
        info->tls[key] = value;
}

VornJitTls *setup_jit_tls_data(void *stack_start, VornAbortFunction abort_func)
{
    if (VornJitTls *existing = vorn_tls_get_jit_tls())
        return existing;
    VornJitTls *jit_tls = g_new0(VornJitTls, 1);
    jit_tls->abort_func = abort_func;
    jit_tls->end_of_stack = stack_start;
    vorn_tls_set(TLS_KEY_JIT_TLS, jit_tls);
    set_thread_copy(TLS_KEY_JIT_TLS, jit_tls);
    // A zeroed bottom entry means the chain head is not null even before the first push.
    jit_tls->first_lmf = g_new0(VornLmf, 1);
    vorn_tls_set(TLS_KEY_LMF_ADDR, &jit_tls->lmf);
    set_thread_copy(TLS_KEY_LMF_ADDR, &jit_tls->lmf);
    jit_tls->lmf = jit_tls->first_lmf;
    vorn_setup_altstack(jit_tls);
    return jit_tls;
}

void vorn_jit_tls_free(VornJitTls *jit_tls)
{
    if (!jit_tls)
        return;
    vorn_free_altstack(jit_tls);
    // Only the thread that owns the record has its words cleared; another thread's own record
    // stays in place.
    if (vorn_tls_get_jit_tls() == jit_tls) {
        vorn_tls_set(TLS_KEY_JIT_TLS, nullptr);
        vorn_tls_set(TLS_KEY_LMF_ADDR, nullptr);
        set_thread_copy(TLS_KEY_JIT_TLS, nullptr);
        set_thread_copy(TLS_KEY_LMF_ADDR, nullptr);
    }
    vorneg_g_free(jit_tls->first_lmf);
    vorneg_g_free(jit_tls);
}

VornLmf **vorn_get_lmf_addr(void)
{
    return static_cast<VornLmf **>(vorn_tls_get(TLS_KEY_LMF_ADDR));
}

VornLmf *vorn_get_lmf(void)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    return jit_tls ? jit_tls->lmf : nullptr;
}

void vorn_set_lmf(VornLmf *lmf)
{
    *vorn_get_lmf_addr() = lmf;
}

void vorn_push_lmf(VornLmfExt *ext)
{
    VornLmf **lmf_addr = vorn_get_lmf_addr();
    // The low bits of the aligned address carry the flag, and vorn_pop_lmf masks off two of them:
    // 0x1003 becomes 0x1000 again.
    ext->lmf.previous_lmf = reinterpret_cast<uintptr_t>(*lmf_addr) | VORN_LMF_FLAG_EXTENDED;
    *lmf_addr = &ext->lmf;
}

void vorn_pop_lmf(VornLmf *lmf)
{
    *vorn_get_lmf_addr() = reinterpret_cast<VornLmf *>(lmf->previous_lmf & ~(uintptr_t)3);
}

void vorn_setup_altstack(VornJitTls *tls)
{
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    size_t total = VORN_ALTSTACK_SIZE + page;
    void *base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED)
        return;
    // The lowest page stays inaccessible: an overflow of the handler's own stack faults there.
    mprotect(base, page, PROT_NONE);
    stack_t sa {};
    sa.ss_sp = static_cast<uint8_t *>(base) + page;
    sa.ss_size = VORN_ALTSTACK_SIZE;
    // On failure signal_stack stays null, so vorn_free_altstack has nothing to undo.
    if (sigaltstack(&sa, nullptr) != 0) {
        munmap(base, total);
        return;
    }
    tls->signal_stack = base;
    tls->signal_stack_size = (uint32_t)total;
}

void vorn_free_altstack(VornJitTls *tls)
{
    if (!tls->signal_stack)
        return;
    // The stack is disabled before it is unmapped, so no signal handler can start on memory that
    // is gone.
    stack_t sa {};
    sa.ss_flags = SS_DISABLE;
    sigaltstack(&sa, nullptr);
    munmap(tls->signal_stack, tls->signal_stack_size);
    tls->signal_stack = nullptr;
    tls->signal_stack_size = 0;
}
