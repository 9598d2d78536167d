// Profiler event emission decisions that need no compiled method: an inlined callee's tail call
// raises no event of its own.
#include <gtest/gtest.h>

#include "jit-test-support.h"
#include "jit/front/jit-profiler.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-internals.h"

namespace {

// The tail-call event belongs to the unit's own method: while an inlined callee is imported
// (current_method is not the method) an untraced unit emits nothing, whatever the flags ask.
TEST(JitProfilerEmit, InlinedCalleeTailCallRaisesNothing)
{
    TestUnit unit;
    VornMethod caller{}, callee{};
    caller.name = "Caller";
    callee.name = "Callee";
    unit.cfg->method = &caller;
    unit.cfg->current_method = &callee;
    unit.cfg->profiler_call_flags = VORN_PROFILER_CALL_TAIL | VORN_PROFILER_CALL_ENTER | VORN_PROFILER_CALL_LEAVE;
    mini_profiler_emit_tail_call(unit.cfg, &caller);
    mini_profiler_emit_enter(unit.cfg);
    mini_profiler_emit_leave(unit.cfg, nullptr);
    EXPECT_EQ(unit.cfg->cbb->code, nullptr);
}

} // namespace
