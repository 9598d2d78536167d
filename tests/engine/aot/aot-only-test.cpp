// Precompiled-only mode generates no code at run time: start-up leaves the generic trampolines to
// the core library's module, and any reservation from the global code manager ends the process
// with its message. Each case runs in a child process, where the mode is set before anything
// reserves code.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/aot/aot-runtime.h"
#include "engine/runtime/global-codeman.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/trampolines/trampolines.h"
#include "support/child-process.h"

namespace {

TEST(AotOnly, AReservationFromTheGlobalCodeManagerIsFatal)
{
    child::End end = child::run([] {
        vorn_aot_set_mode(VORN_AOT_MODE_FULL);
        return vorn_global_codeman_reserve(16) ? 0 : 2;
    }, 30);
    EXPECT_NE(child::exit_code(end), 0);
    EXPECT_NE(child::exit_code(end), 2);
    EXPECT_TRUE(child::has(end.output,
                           "Attempting to allocate from the global code manager while running in aot-only mode."))
        << end.output;
}

TEST(AotOnly, TheSameReservationWithTheJitSucceeds)
{
    child::End end = child::run([] {
        vorn_aot_set_mode(VORN_AOT_MODE_NORMAL);
        return vorn_global_codeman_reserve(16) ? 0 : 2;
    }, 30);
    EXPECT_EQ(child::exit_code(end), 0) << end.output;
}

TEST(AotOnly, StartUpEmitsNoGenericTrampoline)
{
    child::End end = child::run([] {
        vorn_aot_set_mode(VORN_AOT_MODE_FULL);
        vorn_trampolines_init();
        fprintf(stderr, "initialised\n");
        vorn_get_trampoline_code(VORN_TRAMPOLINE_JIT);
        return 0;
    }, 30);
    EXPECT_TRUE(child::has(end.output, "initialised")) << end.output;
    EXPECT_FALSE(child::has(end.output, "global code manager")) << end.output;
    EXPECT_NE(child::exit_code(end), 0);
    EXPECT_TRUE(child::has(end.output, "vorn_trampoline_code [tramp_type]")) << end.output;
}

} // namespace
