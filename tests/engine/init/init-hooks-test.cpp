// The hooks start-up installs: the thread clean-up takes the thread's JIT data, frees its
// alternate stack, interpreter context and the record; the runtime clean-up shuts the
// interpreter and the diagnostics components down; the interpreter forwarders pass their six
// words through unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine/init/init-start.h"
#include "engine/compile/jit-runtime.h"
#include "host/startup.h"
#include "interp/core/interp-services.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"

namespace {

// Filled by the interpreter doubles below in call order, so a test can check both which slot was
// reached and how often.
std::vector<std::string> interp_calls;
void *forwarded[6];

// Stores the six words by position, so two swapped arguments would show up as a mismatch.
void entry(void *a, void *b, void *c, void *d, void *e, void *f)
{
    void *words[6] = {a, b, c, d, e, f};
    std::copy(words, words + 6, forwarded);
    interp_calls.push_back("entry_from_trampoline");
}
// Keeps the first and last words only; forwarded[1] to forwarded[4] still hold what an earlier
// call left there.
void to_native(void *a, void *, void *, void *, void *, void *f)
{
    forwarded[0] = a;
    forwarded[5] = f;
    interp_calls.push_back("to_native_trampoline");
}
void free_context(void *) { interp_calls.push_back("free_context"); }
void cleanup(void) { interp_calls.push_back("cleanup"); }

// Slots not assigned here stay null, so a hook that reached for another slot would call through a
// null pointer.
VornEECallbacks hooks_table()
{
    VornEECallbacks table{};
    table.entry_from_trampoline = entry;
    table.to_native_trampoline = to_native;
    table.free_context = free_context;
    table.cleanup = cleanup;
    return table;
}
// Has static lifetime because SetUp installs its address.
const VornEECallbacks interp_table = hooks_table();

class StartupHooks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_start::start_once("/some/dir/startup-test-domain"); }
    void SetUp() override
    {
        // The installed table has to be read before it is replaced, since TearDown puts it back
        // for the tests that share this process.
        previous = mini_get_interp_callbacks();
        mini_install_interp_callbacks(&interp_table);
        interp_calls.clear();
    }
    void TearDown() override { mini_install_interp_callbacks(previous); }
    const VornEECallbacks *previous;
};

TEST_F(StartupHooks, ThreadCleanupFreesTheJitData)
{
    VornThreadInfo *info = vorn_thread_info_current();
    ASSERT_NE(info, nullptr);
    // The thread's own JIT data, put back afterwards.
    void *own_data = info->jit_data, *own_copy = info->tls[TLS_KEY_JIT_TLS], *own_lmf = info->tls[TLS_KEY_LMF_ADDR];
    // Both thread-local keys are saved as well as the record's copies, because this thread goes on
    // running other tests after its clean-up.
    void *own_key = vorn_tls_get(TLS_KEY_JIT_TLS), *own_lmf_key = vorn_tls_get(TLS_KEY_LMF_ADDR);
    // Zeroed heap memory, as the clean-up under test frees the record; the test must not free it
    // again. The context can be a local because the free_context double only logs the call.
    VornJitTls *tls = g_new0(VornJitTls, 1);
    int context;
    tls->interp_context = &context;
    info->jit_data = tls;
    // The record's copies, which a collector suspending the thread reads, point into the data.
    info->tls[TLS_KEY_JIT_TLS] = tls;
    info->tls[TLS_KEY_LMF_ADDR] = &tls->lmf;
    // The LMF address lives in two places, the thread's own key and the record's copy, and the
    // clean-up is expected to clear both.
    vorn_tls_set(TLS_KEY_LMF_ADDR, &tls->lmf);
    mini_thread_cleanup(static_cast<intptr_t>(vorn_thread_info_get_tid(info)));
    EXPECT_EQ(info->jit_data, nullptr);
    EXPECT_EQ(info->tls[TLS_KEY_JIT_TLS], nullptr);
    EXPECT_EQ(info->tls[TLS_KEY_LMF_ADDR], nullptr);
    EXPECT_EQ(vorn_tls_get(TLS_KEY_LMF_ADDR), nullptr);
    EXPECT_EQ(interp_calls, std::vector<std::string>{"free_context"});
    // A thread without JIT data: nothing to free.
    mini_thread_cleanup(static_cast<intptr_t>(vorn_thread_info_get_tid(info)));
    // Still one entry from the first call, so free_context was not called again.
    EXPECT_EQ(interp_calls.size(), 1u);
    info->jit_data = own_data;
    info->tls[TLS_KEY_JIT_TLS] = own_copy;
    info->tls[TLS_KEY_LMF_ADDR] = own_lmf;
    vorn_tls_set(TLS_KEY_JIT_TLS, own_key);
    vorn_tls_set(TLS_KEY_LMF_ADDR, own_lmf_key);
}

TEST_F(StartupHooks, RuntimeCleanupShutsTheInterpreterDown)
{
    runtime_cleanup(nullptr, nullptr);
    EXPECT_EQ(interp_calls, std::vector<std::string>{"cleanup"});
}

TEST_F(StartupHooks, InterpreterForwardersPassTheirWords)
{
    // Only the addresses matter; the values are never read.
    int w[6];
    vorn_interp_entry_from_trampoline(&w[0], &w[1], &w[2], &w[3], &w[4], &w[5]);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(forwarded[i], &w[i]);
    // The end words are swapped relative to the first call: forwarded[0] held &w[0] and must now
    // hold &w[5], so stale values cannot pass.
    vorn_interp_to_native_trampoline(&w[5], nullptr, nullptr, nullptr, nullptr, &w[0]);
    EXPECT_EQ(forwarded[0], &w[5]);
    EXPECT_EQ(forwarded[5], &w[0]);
    // The extra parentheses keep the comma between the two strings from splitting the macro's
    // arguments.
    EXPECT_EQ(interp_calls, (std::vector<std::string>{"entry_from_trampoline", "to_native_trampoline"}));
    EXPECT_EQ(vorn_ee_api_version(), VORN_EE_API_VERSION);
}

}  // namespace
