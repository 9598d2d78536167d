// The stub interpreter table: start-up installs it and never over an installed table; its
// answering slots give "no resume state", "no JIT information" and "may call compiled code"; its
// no-op slots return at once; a fatal slot stops the process as unreachable code.
#include <gtest/gtest.h>

#include "engine/init/init-start.h"
#include "host/startup.h"
#include "interp/core/interp-services.h"

namespace {

class StubTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_start::start_once("/some/dir/startup-test-domain"); }
    // Refers to the stub table directly, so these tests do not depend on which table is installed.
    const VornEECallbacks &stubs = vorn_interp_stub_callbacks;
};

TEST_F(StubTable, StartUpInstallsItUnlessATableIsThere)
{
    EXPECT_EQ(mini_get_interp_callbacks(), &vorn_interp_stub_callbacks);
    // An all-null table still counts as installed: what matters is that a table is there, not what
    // its slots hold.
    const VornEECallbacks real{};
    mini_install_interp_callbacks(&real);
    vorn_interp_stub_init();
    EXPECT_EQ(mini_get_interp_callbacks(), &real);
    // Removing the local table first lets the stub go back in. It also keeps a pointer to this
    // stack object from outliving the test.
    mini_install_interp_callbacks(nullptr);
    vorn_interp_stub_init();
    EXPECT_EQ(mini_get_interp_callbacks(), &vorn_interp_stub_callbacks);
}

TEST_F(StubTable, EverySlotIsFilled)
{
    // Reads the table as an array of pointer-sized slots, so a slot left null is reported by its
    // index.
    for (size_t slot = 0; slot < VORN_EE_CALLBACK_SLOTS; slot++)
        EXPECT_NE(reinterpret_cast<void *const *>(&stubs)[slot], nullptr) << "slot " << slot;
}

TEST_F(StubTable, AnsweringSlotsSayNothingIsPending)
{
    // Starts as true so that the check passes only if the slot writes false itself.
    bool has_state = true;
    void *frame = &has_state, *handler = &has_state;
    stubs.get_resume_state(nullptr, &has_state, &frame, &handler);
    EXPECT_FALSE(has_state);
    EXPECT_EQ(stubs.find_jit_info(nullptr), nullptr);
    EXPECT_TRUE(stubs.jit_call_can_be_supported(nullptr, nullptr, false));
    EXPECT_TRUE(stubs.jit_call_can_be_supported(nullptr, nullptr, true));
}

// Set by either callback below; the test clears it first and expects it to stay false.
bool visited;
bool visit(VornMethod *, void *, void *) { return visited = true; }
void pin(void *, void *) { visited = true; }

TEST_F(StubTable, NoOpSlotsReturnAtOnce)
{
    visited = false;
    stubs.start_single_stepping();
    stubs.stop_single_stepping();
    stubs.set_optimizations(0);
    stubs.invalidate_transformed();
    stubs.cleanup();
    stubs.mark_stack(nullptr, pin, nullptr, true);
    stubs.jit_info_foreach(visit, nullptr);
    EXPECT_FALSE(visited) << "no interpreter frame or method to visit";
}

// A table of fatal slots, each called with null arguments.
using FatalCall = void (*)(const VornEECallbacks &);
// Captureless lambdas convert to plain function pointers, which lets slots with different
// signatures share one array and one loop.
const FatalCall fatal_calls[] = {
    [](const VornEECallbacks &t) { t.entry_from_trampoline(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
    [](const VornEECallbacks &t) { t.create_method_pointer(nullptr, true, nullptr); },
    [](const VornEECallbacks &t) { t.runtime_invoke(nullptr, nullptr, nullptr, nullptr, nullptr); },
    [](const VornEECallbacks &t) { t.run_finally(nullptr, 0); },
    [](const VornEECallbacks &t) { t.frame_iter_next(nullptr, nullptr); },
    [](const VornEECallbacks &t) { t.frame_get_arg(nullptr, 0); },
    [](const VornEECallbacks &t) { t.free_context(nullptr); },
    [](const VornEECallbacks &t) { t.sufficient_stack(16); },
    [](const VornEECallbacks &t) { t.compile_interp_method(nullptr, nullptr); },
};

TEST_F(StubTable, FatalSlotsStopAsUnreachable)
{
    // The threadsafe style runs the binary afresh for each death check instead of continuing from
    // a bare fork, which would carry over only the calling thread of an engine already started.
    // Each child therefore goes through start-up again before it reaches its call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The pattern names the stub source file, so a crash on the null arguments would not match.
    // The line number may be any digits, so edits to that file do not break the test.
    for (FatalCall call : fatal_calls)
        EXPECT_DEATH(call(stubs), "\\* Assertion: should not be reached at .*interp-stubs\\.cpp:[0-9]+");
}

}  // namespace
