// The stack walker over hand-assembled frames: outer calls inner, inner calls native code through
// a recorded last-managed-frame transition, and the native code walks its own thread.
#include <gtest/gtest.h>

#include <vector>

#include "eglib/glib.h"
#include "engine-start.h"
#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "engine/unwind/unwind.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "vm/tables/jit-info.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Builds two small amd64 methods at run time, registers them with unwind information, and checks
// which frames a stack walk reports for them. The fixture emits both before each test; calling
// outer_code leads through inner into native_walker, which publishes the transition and starts the
// walk. record_frame gathers the results in seen, which the tests then compare with the two JIT
// infos. The walk callback and the emitted code reach their data through globals, so results and
// limit must be reset between tests.
struct Seen {
    VornStackFrameType type;
    VornJitInfo *ji;
    int32_t native_offset;
};
std::vector<Seen> seen;
// Emitted code stores to these two through absolute addresses baked in as immediates, so they need
// a fixed location.
uint64_t transition_rsp;
uint64_t transition_rbp;
int stop_after = 1000;

bool record_frame(VornStackFrameInfo *frame, VornContext *, void *)
{
    seen.push_back({frame->type, frame->ji, frame->native_offset});
    // Returning true ends the walk. The test comes after the push, so a limit of 2 leaves exactly
    // two entries.
    return (int)seen.size() >= stop_after;
}

// Native code called from managed code: records the transition, then walks from here.
void native_walker(void)
{
    VornLmf lmf {};
    lmf.previous_lmf = (uintptr_t)vorn_get_lmf();
    lmf.rbp = transition_rbp;
    lmf.rsp = transition_rsp;
    vorn_set_lmf(&lmf);
    vorn_walk_stack_with_ctx(record_frame, nullptr, VORN_UNWIND_NONE, nullptr);
    // lmf lives in this stack frame, so it must be unlinked before the function returns.
    vorn_set_lmf(reinterpret_cast<VornLmf *>(lmf.previous_lmf));
}

// A frame-pointer method calling `target`; with `transition` it records rsp and rbp at the call
// first, as a managed-to-native wrapper does.
VornJitInfo *emit_caller(VornMethod *method, void *target, bool transition, uint8_t **code_out)
{
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(128));
    uint8_t *code = start;
    amd64_push_reg(code, RBP);
    amd64_mov_reg_reg(code, RBP, RSP, 8);
    // Entry leaves rsp 8 off a 16-byte boundary; the push restores alignment and subtracting 16
    // keeps it for the call.
    amd64_alu_reg_imm(code, X86_SUB, RSP, 16, 8);
    if (transition) {
        // R11 is a scratch register in the calling convention, so it can be overwritten without
        // saving.
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&transition_rsp);
        amd64_mov_membase_reg(code, R11, 0, RSP, 8);
        amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)&transition_rbp);
        amd64_mov_membase_reg(code, R11, 0, RBP, 8);
    }
    amd64_mov_reg_imm64(code, R11, (uint64_t)(uintptr_t)target);
    amd64_call_reg(code, R11);
    amd64_leave(code);
    amd64_ret(code);
    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(0, 0, 0)));
    vorn_jit_info_init(ji, method, start, (int)(code - start), 0, 0, 0);
    // The last column is the code offset from which a rule holds: push is 1 byte and mov 3, hence
    // 1 and 4. From offset 4 the CFA is rbp + 16, so the later change to rsp needs no rule.
    VornUnwindOp ops[] = {{DW_CFA_def_cfa, RSP, 8, 0},
                          {DW_CFA_offset, RIP, -8, 0},
                          {DW_CFA_def_cfa_offset, 0, 16, 1},
                          {DW_CFA_offset, RBP, -16, 1},
                          {DW_CFA_def_cfa_register, RBP, 0, 4}};
    GSList *list = nullptr;
    // The list stores pointers to the array elements, so the loop must bind by reference.
    for (VornUnwindOp &op : ops)
        list = vorneg_g_slist_append(list, &op);
    uint32_t len = 0;
    uint8_t *encoded = vorn_unwind_ops_encode(list, &len);
    vorneg_g_slist_free(list);
    ji->unwind_info = vorn_cache_unwind_info(encoded, len);
    vorneg_g_free(encoded);
    // Registered last, once the code range and unwind_info are filled in.
    vorn_jit_info_table_add(ji);
    *code_out = start;
    return ji;
}

class StackWalk : public testing::Test {
protected:
    void SetUp() override
    {
        start_engine_for_tests();
        seen.clear();
        stop_after = 1000;
        int here = 0;
        jit_tls = setup_jit_tls_data(&here, nullptr);
        jit_tls->end_of_stack = &here;
        // Both bodies borrow the same method, so tests tell the frames apart by JIT info.
        VornMethod *method =
            vorn_class_get_method_from_name(vorn_class_load_from_name(vorn_get_corlib(), "System", "Object"), "ToString", 0);
        // inner must come first because its address is built into outer.
        inner = emit_caller(method, (void *)native_walker, true, &inner_code);
        outer = emit_caller(method, inner_code, false, &outer_code);
    }

    VornJitTls *jit_tls = nullptr;
    uint8_t *inner_code = nullptr, *outer_code = nullptr;
    VornJitInfo *inner = nullptr, *outer = nullptr;
};

TEST_F(StackWalk, NativeCodeSeesTheTransitionAndEveryManagedFrame)
{
    reinterpret_cast<void (*)(void)>(outer_code)();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].type, FRAME_TYPE_MANAGED_TO_NATIVE);
    EXPECT_EQ(seen[0].ji, nullptr) << "a transition frame carries no method";
    EXPECT_EQ(seen[1].type, FRAME_TYPE_MANAGED);
    EXPECT_EQ(seen[1].ji, inner);
    EXPECT_EQ(seen[2].type, FRAME_TYPE_MANAGED);
    EXPECT_EQ(seen[2].ji, outer);
    // Both offsets point into the call instructions (one before the return addresses).
    EXPECT_GT(seen[1].native_offset, 0);
    EXPECT_LT(seen[1].native_offset, inner->code_size);
    EXPECT_GT(seen[2].native_offset, 0);
}

TEST_F(StackWalk, CallbackStopsTheWalk)
{
    // The transition and inner are recorded; outer is never reached.
    stop_after = 2;
    reinterpret_cast<void (*)(void)>(outer_code)();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(StackWalk, NothingAtOrAboveTheEndOfStack)
{
    jit_tls->end_of_stack = nullptr; // every stack pointer is at or above it
    reinterpret_cast<void (*)(void)>(outer_code)();
    EXPECT_TRUE(seen.empty());
}

TEST_F(StackWalk, WalkWithoutAnyDataOrContextReportsNothing)
{
    VornContext ctx {};
    testing::internal::CaptureStderr();
    // The first call lacks a start context, the second lacks jit_tls; each must log its own
    // message and report no frame.
    vorn_walk_stack_full(record_frame, nullptr, jit_tls, nullptr, 0, nullptr, false);
    vorn_walk_stack_full(record_frame, &ctx, nullptr, nullptr, 0, nullptr, false);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(seen.empty());
    EXPECT_NE(err.find("start_ctx required for stack walk"), std::string::npos) << err;
    EXPECT_NE(err.find("jit_tls required for stack walk"), std::string::npos) << err;
}

} // namespace
