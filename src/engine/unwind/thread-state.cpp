// The thread-information callbacks the thread layer calls at every GC-safe entry and at every
// suspension: they capture a thread's registers with the three unwind words (domain, LMF chain
// head, VornJitTls) the collector and the stack walker read. A state is valid only with the
// words a walk needs; a thread the registry does not know, or a record without engine data,
// yields an invalid state rather than a guess.
#include "engine/exceptions/exceptions.h"

#include "eglib/glib.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/unwind/stack-walk.h"
#include "utils/threads/vorn-threads-mach.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"

namespace {

void clear_unwind_data(VornThreadUnwindState *state)
{
    state->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = nullptr;
    state->unwind_data[VORN_THREAD_UNWIND_LMF] = nullptr;
    state->unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = nullptr;
    state->valid = 0;
}

// The LMF word of a thread whose record mirrors the LMF-address key in slot 2.
VornLmf *lmf_of(VornThreadInfo *info)
{
    auto **lmf_addr = static_cast<VornLmf **>(info->tls[TLS_KEY_LMF_ADDR]);
    return lmf_addr ? *lmf_addr : nullptr;
}

}  // namespace

bool vorn_thread_state_init(VornThreadUnwindState *tctx)
{
    VornThreadInfo *info = vorn_thread_info_current_unchecked();
    vorn_context_capture(&tctx->ctx);
    clear_unwind_data(tctx);
    if (!info)
        return false;
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    tctx->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = vorn_tls_get(TLS_KEY_DOMAIN);
    tctx->unwind_data[VORN_THREAD_UNWIND_LMF] = jit_tls ? jit_tls->lmf : nullptr;
    tctx->unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = jit_tls;
    tctx->valid = 1;
    return true;
}

bool vorn_thread_state_init_from_sigctx(VornThreadUnwindState *state, void *sigctx)
{
    VornThreadInfo *info = vorn_thread_info_current_unchecked();
    clear_unwind_data(state);
    if (!info)
        return false;
    if (sigctx)
        vorn_sigctx_to_vornctx(sigctx, &state->ctx);
    else
        vorn_context_capture(&state->ctx);
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    void *domain = vorn_tls_get(TLS_KEY_DOMAIN);
    VornLmf *lmf = jit_tls ? jit_tls->lmf : nullptr;
    state->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = domain;
    state->unwind_data[VORN_THREAD_UNWIND_LMF] = lmf;
    state->unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = jit_tls;
    state->valid = domain && lmf;
    return state->valid;
}

bool vorn_thread_state_init_from_handle(VornThreadUnwindState *tctx, VornThreadInfo *info, void *)
{
    g_assert(info);
    clear_unwind_data(tctx);
    x86_thread_state64_t state;
    x86_float_state64_t fpstate;
    mach_msg_type_number_t count, fpcount;
    kern_return_t ret;
    do {
        ret = vorn_mach_arch_get_thread_states(info->native_handle, reinterpret_cast<thread_state_t>(&state),
                                               &count, reinterpret_cast<thread_state_t>(&fpstate), &fpcount);
    } while (ret == KERN_ABORTED);
    if (ret != KERN_SUCCESS)
        return false;
    vorn_mach_arch_thread_states_to_vorn_context(reinterpret_cast<thread_state_t>(&state),
                                                 reinterpret_cast<thread_state_t>(&fpstate), &tctx->ctx);
    void *domain = info->tls[TLS_KEY_DOMAIN];
    auto *jit_tls = static_cast<VornJitTls *>(info->tls[TLS_KEY_JIT_TLS]);
    tctx->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = domain;
    tctx->unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = jit_tls;
    tctx->unwind_data[VORN_THREAD_UNWIND_LMF] = lmf_of(info);
    if (!domain || !jit_tls)
        return false;
    tctx->valid = 1;
    return true;
}

void vorn_setup_async_callback(VornContext *ctx, void (*async_cb)(void *fun), void *user_data)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    if (jit_tls)
        jit_tls->ex_ctx = *ctx;
    vorn_arch_setup_async_callback(ctx, async_cb, user_data);
}
