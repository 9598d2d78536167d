// The thread layer's one-time set-up for the foundation tests and the attach scope.
#include "utils/attached-thread.h"

#include <mutex>

#include "utils/threads/vorn-thread-interrupt.h"
#include "utils/threads/vorn-threads-coop.h"

void utils_thread_layer_init(void)
{
    static std::once_flag once;
    std::call_once(once, [] {
        vorn_thread_info_init(static_cast<int>(sizeof(VornThreadInfo)));
        // The policy comes from the environment; the fully preemptive one never enters GC-safe
        // regions, which the lock and event tests observe, so the default one replaces it.
        if (!vorn_threads_is_blocking_transition_enabled())
            vorn_threads_suspend_override_policy(VORN_THREADS_SUSPEND_HYBRID);
    });
}

AttachedThread::AttachedThread()
{
    utils_thread_layer_init();
    attached_here_ = vorn_thread_info_current_unchecked() == nullptr;
    info_ = vorn_thread_info_attach();
}

AttachedThread::~AttachedThread()
{
    if (attached_here_)
        vorn_thread_info_detach();
}

bool thread_holds_interrupt_token(VornThreadInfo *info)
{
    void *word = __atomic_load_n(&info->interrupt_token, __ATOMIC_SEQ_CST);
    return word && word != static_cast<void *>(INTERRUPT_STATE);
}
