// The back end's start-up hooks that reach the engine: the low-level throw helper is registered
// in the helper-call registry under its own name, with the void signature, as its own wrapper
// and without a symbol name; the debugger's breakpoint trampoline is fetched unless only
// precompiled code runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "host/startup.h"
#include "engine/trampolines/trampolines.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "arch/amd64/amd64-cpu.h"
#include "arch/amd64/arch-cpu.h"
#include "vm/domain/runtime-main.h"

namespace {

TEST(Amd64LowLevel, ThrowHelperIsRegistered)
{
    VornJitICallInfo *info = vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_amd64_throw_exception);
    *info = {};
    vorn_arch_register_lowlevel_calls();
    EXPECT_STREQ(info->name, "vorn_amd64_throw_exception");
    EXPECT_EQ(info->func, reinterpret_cast<void *>(&vorn_amd64_throw_exception));
    EXPECT_EQ(info->sig, vorn_icall_sig_void);
    EXPECT_EQ(info->wrapper, info->func);
    EXPECT_EQ(info->c_symbol, nullptr);
}

TEST(Amd64LowLevel, BreakpointTrampolineIsStoredUnlessAheadOfTimeOnly)
{
    bp_trampoline = nullptr;
    vorn_aot_only = true;
    vorn_arch_init();
    EXPECT_EQ(bp_trampoline, nullptr);
    vorn_aot_only = false;
    vorn_arch_init();
    EXPECT_NE(bp_trampoline, nullptr);
    EXPECT_EQ(bp_trampoline, mini_get_breakpoint_trampoline());
}

} // namespace
