// The thread-state callbacks: a captured state carries the thread's registers and its three
// unwind words, and is valid only when a stack walk has what it needs.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/exceptions/exceptions.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/runtime/jit-tls.h"
#include "platform/mach-thread.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "support/polling-wait.h"

namespace {

// Registers the calling thread with the thread layer (and so with the collector), as a thread
// that runs no managed code yet does; start-up registered the main thread already.
void attach_thread()
{
    if (!vorn_thread_info_current_unchecked())
        vorn_thread_info_attach();
}

void detach_thread() { vorn_thread_info_detach(); }

int fake_domain;

bool within(uint64_t value, const void *low, const void *high)
{
    return value >= reinterpret_cast<uintptr_t>(low) && value <= reinterpret_cast<uintptr_t>(high);
}

TEST(ThreadState, CurrentStateCarriesTheEngineRecordAndTheChainHead)
{
    std::thread([] {
        attach_thread();
        int marker = 0;
        VornThreadUnwindState state {};
        VornJitTls *jit_tls = setup_jit_tls_data(&marker, nullptr);
        ASSERT_TRUE(vorn_thread_state_init(&state));
        EXPECT_EQ(state.valid, 1);
        EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_JIT_TLS], jit_tls);
        EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_LMF], jit_tls->lmf);
        int below = 0;
        // The captured stack pointer lies in this thread's stack, below the frame that set up the record.
        EXPECT_TRUE(within(state.ctx.gregs[VORN_AMD64_RSP], reinterpret_cast<char *>(&below) - 4096, &marker));
        EXPECT_NE(state.ctx.gregs[VORN_AMD64_RIP], 0u);
        vorn_jit_tls_free(jit_tls);
        detach_thread();
    }).join();
}

TEST(ThreadState, FromSignalContextNeedsDomainAndChain)
{
    std::thread([] {
        attach_thread();
        VornThreadUnwindState state {};
        // No engine record: no chain, so no valid state.
        EXPECT_FALSE(vorn_thread_state_init_from_sigctx(&state, nullptr));
        int marker = 0;
        VornJitTls *jit_tls = setup_jit_tls_data(&marker, nullptr);
        void *saved = vorn_tls_get(TLS_KEY_DOMAIN);
        vorn_tls_set(TLS_KEY_DOMAIN, &fake_domain);
        EXPECT_TRUE(vorn_thread_state_init_from_sigctx(&state, nullptr));
        EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_DOMAIN], &fake_domain);
        EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_LMF], jit_tls->lmf);
        vorn_tls_set(TLS_KEY_DOMAIN, saved);
        vorn_jit_tls_free(jit_tls);
        detach_thread();
    }).join();
}

// A second thread parks with an engine record; the test reads its state through its handle.
struct ParkedThread {
    std::atomic<VornThreadInfo *> info {nullptr};
    std::atomic<bool> leave {false};
    std::atomic<uintptr_t> stack_marker {0};
    VornJitTls *jit_tls = nullptr;
    std::thread thread;

    explicit ParkedThread(bool with_domain)
    {
        thread = std::thread([this, with_domain] {
            attach_thread();
            int marker = 0;
            jit_tls = setup_jit_tls_data(&marker, nullptr);
            VornThreadInfo *self = vorn_thread_info_current();
            self->tls[TLS_KEY_DOMAIN] = with_domain ? &fake_domain : nullptr;
            stack_marker = reinterpret_cast<uintptr_t>(&marker);
            info = self;
            while (!leave)
                test_wait::poll_and_yield();
            self->tls[TLS_KEY_DOMAIN] = nullptr;
            vorn_jit_tls_free(jit_tls);
            detach_thread();
        });
        while (!info)
            test_wait::poll_and_yield();
    }
    ~ParkedThread()
    {
        leave = true;
        thread.join();
    }
};

TEST(ThreadState, FromHandleReadsAStoppedThread)
{
    attach_thread();
    ParkedThread parked(true);
    VornThreadInfo *info = parked.info;
    ASSERT_EQ(thread_suspend(info->native_handle), KERN_SUCCESS);
    VornThreadUnwindState state {};
    bool ok = vorn_thread_state_init_from_handle(&state, info, nullptr);
    ASSERT_EQ(thread_resume(info->native_handle), KERN_SUCCESS);
    ASSERT_TRUE(ok);
    EXPECT_EQ(state.valid, 1);
    EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_DOMAIN], &fake_domain);
    EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_JIT_TLS], parked.jit_tls);
    EXPECT_EQ(state.unwind_data[VORN_THREAD_UNWIND_LMF], parked.jit_tls->lmf);
    // The stopped thread's stack pointer is in its own stack, below its marker.
    uint64_t rsp = state.ctx.gregs[VORN_AMD64_RSP];
    EXPECT_LT(rsp, parked.stack_marker.load());
    EXPECT_GT(rsp, parked.stack_marker.load() - 1024 * 1024);
}

TEST(ThreadState, FromHandleRefusesWhatAWalkCannotUse)
{
    attach_thread();
    {
        // Running, not stopped: its registers cannot be read.
        ParkedThread running(true);
        VornThreadUnwindState state {};
        EXPECT_FALSE(vorn_thread_state_init_from_handle(&state, running.info, nullptr));
        EXPECT_EQ(state.valid, 0);
    }
    {
        // Stopped, but without a domain.
        ParkedThread parked(false);
        VornThreadInfo *info = parked.info;
        ASSERT_EQ(thread_suspend(info->native_handle), KERN_SUCCESS);
        VornThreadUnwindState state {};
        bool ok = vorn_thread_state_init_from_handle(&state, info, nullptr);
        ASSERT_EQ(thread_resume(info->native_handle), KERN_SUCCESS);
        EXPECT_FALSE(ok);
        EXPECT_EQ(state.valid, 0);
    }
}

TEST(ThreadState, AttachingAThreadWithEngineDataChangesNothing)
{
    std::thread([] {
        attach_thread();
        int marker = 0;
        VornJitTls *jit_tls = setup_jit_tls_data(&marker, nullptr);
        uint32_t state_before = vorn_thread_info_current()->thread_state;
        EXPECT_EQ(vorn_jit_thread_attach(reinterpret_cast<VornDomain *>(&fake_domain)), nullptr);
        EXPECT_EQ(vorn_thread_info_current()->thread_state, state_before);
        EXPECT_EQ(vorn_tls_get_jit_tls(), jit_tls);
        vorn_jit_tls_free(jit_tls);
        detach_thread();
    }).join();
}

}  // namespace
