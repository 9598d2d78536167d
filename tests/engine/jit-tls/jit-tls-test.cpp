// The engine's per-thread record and the last-managed-frame chain.
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>

#include "engine/runtime/jit-tls.h"
#include "utils/threads/vorn-tls.h"

namespace {

// Runs each test body on a new thread, so that it starts without a record and leaves the main
// thread's state alone. The record is set up, used and freed on that same thread, which is joined
// before the test returns. The two abort functions are empty because the tests need just their
// distinct addresses.
void abort_one(VornObject *) {}
void abort_two(VornObject *) {}

TEST(JitTls, SetupTwiceKeepsTheRecordAndItsAbortFunction)
{
    std::thread([] {
        int marker = 0;
        VornJitTls *first = setup_jit_tls_data(&marker, abort_one);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(vorn_tls_get_jit_tls(), first);
        EXPECT_EQ(first->end_of_stack, &marker);
        EXPECT_EQ(first->lmf, first->first_lmf) << "the chain starts at the record's own bottom entry";
        EXPECT_EQ(vorn_get_lmf_addr(), &first->lmf);
        // Passes different arguments on purpose: the existing record comes back and abort_two is
        // ignored.
        EXPECT_EQ(setup_jit_tls_data(nullptr, abort_two), first);
        EXPECT_EQ(first->abort_func, &abort_one);
        vorn_jit_tls_free(first);
        EXPECT_EQ(vorn_tls_get_jit_tls(), nullptr);
        // With the record gone the chain has no head, so the query answers null instead of reading
        // freed memory.
        EXPECT_EQ(vorn_get_lmf(), nullptr);
    }).join();
}

TEST(JitTls, PushAndPopRestoreTheWordWithFlagsCleared)
{
    std::thread([] {
        VornJitTls *jit_tls = setup_jit_tls_data(nullptr, abort_one);
        VornLmf *before = vorn_get_lmf();
        VornLmfExt outer {}, inner {};
        outer.kind = VORN_LMFEXT_JIT_ENTRY;
        vorn_push_lmf(&outer);
        EXPECT_EQ(vorn_get_lmf(), &outer.lmf);
        // The link word packs the previous entry's address together with flag bits, hence the mask
        // before the address comparison below.
        EXPECT_EQ(outer.lmf.previous_lmf, reinterpret_cast<uintptr_t>(before) | VORN_LMF_FLAG_EXTENDED);
        vorn_push_lmf(&inner);
        EXPECT_EQ(inner.lmf.previous_lmf & ~VORN_LMF_FLAG_MASK, reinterpret_cast<uintptr_t>(&outer.lmf));
        // Entries come off in reverse order, and both must be off before these stack variables go
        // out of scope.
        vorn_pop_lmf(&inner.lmf);
        EXPECT_EQ(vorn_get_lmf(), &outer.lmf);
        vorn_pop_lmf(&outer.lmf);
        EXPECT_EQ(vorn_get_lmf(), before);
        vorn_jit_tls_free(jit_tls);
    }).join();
}

TEST(JitTls, EachThreadGetsAnAlternateSignalStack)
{
    std::thread([] {
        VornJitTls *jit_tls = setup_jit_tls_data(nullptr, abort_one);
        // A null first argument makes sigaltstack report the current setting without changing it.
        stack_t current {};
        ASSERT_EQ(sigaltstack(nullptr, &current), 0);
        EXPECT_FALSE(current.ss_flags & SS_DISABLE);
        EXPECT_EQ(current.ss_size, VORN_ALTSTACK_SIZE);
        EXPECT_GT((uint8_t *)current.ss_sp, (uint8_t *)jit_tls->signal_stack) << "a guard page lies below";
        vorn_jit_tls_free(jit_tls);
        ASSERT_EQ(sigaltstack(nullptr, &current), 0);
        // Freeing must also unregister the stack, or the kernel would keep pointing at released
        // memory.
        EXPECT_TRUE(current.ss_flags & SS_DISABLE);
    }).join();
}

} // namespace
