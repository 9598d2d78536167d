// The exception-handling callback table as the runtime core sees it: trace walking after a real
// dispatch over hand-assembled frames, the abort threshold, and the handler-block guard of a
// thread state stopped inside a finally block.
#include <gtest/gtest.h>

#include <vector>

#include "eglib/glib.h"
#include "eh-fixture.h"
#include "engine/exceptions/exception-callbacks.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/runtime/global-codeman.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "arch/amd64/amd64-encoder.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/jit-info.h"
#include "metadata/class/class-services.h"

using namespace eh_fixture;

namespace {

// The arguments of one callback from the trace walk, without the user data.
struct WalkedFrame {
    VornMethod *method;
    void *ip;
    size_t offset;
    bool managed;
};
std::vector<WalkedFrame> walked;
// The number of frames after which record ends the walk. Set it and clear walked before each walk,
// as both outlive a test.
size_t stop_after;

// Returning true stops the walk. The frame that reaches the limit is stored first, so a limit of 1
// leaves one entry.
bool record(VornMethod *method, void *ip, size_t offset, bool managed, void *)
{
    walked.push_back({method, ip, offset, managed});
    return walked.size() >= stop_after;
}

TEST(EhCallbacks, TraceWalkReportsRecordedFramesInOrder)
{
    int here = 0;
    start_thread(&here);
    VornMethod *inner_m = corlib_method("System", "Object", "ToString", 0);
    VornMethod *outer_m = corlib_method("System", "Object", "GetHashCode", 0);
    thrown = vorn_exception_from_name_msg(vorn_get_corlib(), "System", "FormatException", nullptr);
    AsmMethod inner = emit_method(inner_m, throw_body(), nullptr);
    AsmMethod outer = emit_method(outer_m, call_body(inner.code), corlib_class("System", "Exception"));
    // The result 1 tells that outer's catch clause took the exception; its trace now holds inner
    // and then outer.
    ASSERT_EQ(reinterpret_cast<int64_t (*)(void)>(outer.code)(), 1);
    auto *ex = reinterpret_cast<VornException *>(thrown);

    VornRuntimeExceptionHandlingCallbacks *cbs = vorn_get_eh_callbacks();
    ASSERT_NE(cbs->exception_walk_trace, nullptr);
    // The limit 100 exceeds the two recorded frames, so the walk runs to its end with 2 entries;
    // the limit 1 cuts it off after inner.
    for (size_t limit : {100u, 1u}) {
        SCOPED_TRACE(limit);
        walked.clear();
        stop_after = limit;
        // The result is true for both limits, so it tells that there was a trace to walk and not
        // whether the callback stopped it.
        EXPECT_TRUE(cbs->exception_walk_trace(ex, record, nullptr));
        size_t expected = limit < 2 ? limit : 2;
        ASSERT_EQ(walked.size(), expected);
        AsmMethod order[] = {inner, outer};
        VornMethod *methods[] = {inner_m, outer_m};
        for (size_t i = 0; i < expected; i++) {
            EXPECT_EQ(walked[i].method, methods[i]);
            // The reported address is the start of the method's code. The position inside the
            // method comes separately as the offset, which is above 0 because the call follows
            // other instructions.
            EXPECT_EQ(walked[i].ip, order[i].code);
            EXPECT_GT(walked[i].offset, 0u);
            EXPECT_TRUE(walked[i].managed);
        }
    }
    // An exception that was never thrown has no trace, so the walk reports false without calling
    // record.
    VornException *fresh =
        reinterpret_cast<VornException *>(vorn_exception_from_name_msg(vorn_get_corlib(), "System", "Exception", nullptr));
    walked.clear();
    EXPECT_FALSE(cbs->exception_walk_trace(fresh, record, nullptr));
    EXPECT_TRUE(walked.empty());
}

TEST(EhCallbacks, TableNamesTheThrowTrampolines)
{
    int here = 0;
    start_thread(&here);
    VornRuntimeExceptionHandlingCallbacks *cbs = vorn_get_eh_callbacks();
    // The casts to void pointers let function pointers of different types share one array.
    void *slots[] = {(void *)cbs->walk_stack_with_ctx, (void *)cbs->walk_stack_with_state, (void *)cbs->raise_exception,
                     (void *)cbs->raise_exception_with_ctx, (void *)cbs->exception_walk_trace,
                     (void *)cbs->install_handler_block_guard, (void *)cbs->uninstall_current_handler_block_guard,
                     (void *)cbs->current_thread_has_handle_block_guard, (void *)cbs->above_abort_threshold,
                     (void *)cbs->clear_abort_threshold, (void *)cbs->reraise_exception};
    for (void *slot : slots)
        EXPECT_NE(slot, nullptr);
    EXPECT_EQ((void *)cbs->above_abort_threshold, (void *)mini_above_abort_threshold);
    EXPECT_EQ((void *)cbs->clear_abort_threshold, (void *)mini_clear_abort_threshold);
}

// Carries the answer out of native_threshold_probe, which generated code calls without passing a
// result on.
bool above_result;

// Runs as the native callee of a managed frame. The LMF gives the stack walk its starting point at
// that transition. It lives in this function's stack frame, so the previous one has to be back in
// place before the return.
void native_threshold_probe(void)
{
    VornLmf lmf = transition_lmf();
    vorn_set_lmf(&lmf);
    above_result = mini_above_abort_threshold();
    vorn_set_lmf(reinterpret_cast<VornLmf *>(lmf.previous_lmf));
}

TEST(EhCallbacks, AbortThresholdRisesToTheFirstManagedFrame)
{
    int here = 0;
    VornJitTls *jit_tls = start_thread(&here);
    AsmMethod m = emit_method(corlib_method("System", "Object", "ToString", 0),
                              transition_body((void *)native_threshold_probe), nullptr);
    auto run = [&m] { reinterpret_cast<int64_t (*)(void)>(m.code)(); };

    // With no threshold set, the first managed frame counts as above, and its stack pointer
    // becomes the threshold.
    mini_clear_abort_threshold();
    EXPECT_EQ(jit_tls->abort_threshold, nullptr);
    run();
    EXPECT_TRUE(above_result);
    auto *frame_address = static_cast<uint8_t *>(jit_tls->abort_threshold);
    EXPECT_EQ(frame_address, reinterpret_cast<uint8_t *>(transition_rsp)) << "the managed frame's stack pointer";

    struct Row {
        intptr_t threshold_delta;
        bool above;
    } rows[] = {{16, false}, {0, true}, {-16, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.threshold_delta);
        // Set anew for each row, because a run that answers true moves the threshold.
        jit_tls->abort_threshold = frame_address + row.threshold_delta;
        run();
        EXPECT_EQ(above_result, row.above);
        EXPECT_EQ(jit_tls->abort_threshold, row.above ? frame_address : frame_address + row.threshold_delta);
    }
    mini_clear_abort_threshold();
}

TEST(EhCallbacks, HandlerBlockGuardArmsAFrameInsideAFinally)
{
    int here = 0;
    VornJitTls *jit_tls = start_thread(&here);
    // prologue; try: nops; handler: nops; leave; ret
    auto *start = static_cast<uint8_t *>(vorn_global_codeman_reserve(64));
    // The code is never run in this test. Only its addresses matter, for the clause ranges and for
    // the instruction pointers of the made-up thread states.
    uint8_t *code = start;
    amd64_push_reg(code, RBP);
    amd64_mov_reg_reg(code, RBP, RSP, 8);
    // Makes 16 bytes of locals below rbp; the guard slot at rbp - 8 lies in them.
    amd64_alu_reg_imm(code, X86_SUB, RSP, 16, 8);
    uint8_t *try_start = code;
    for (int i = 0; i < 4; i++)
        amd64_nop(code);
    uint8_t *handler_start = code;
    for (int i = 0; i < 4; i++)
        amd64_nop(code);
    uint8_t *handler_end = code;
    amd64_leave(code);
    amd64_ret(code);
    // The size includes room for the one exception clause that follows the structure.
    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(0, 1, 0)));
    vorn_jit_info_init(ji, corlib_method("System", "Object", "ToString", 0), start, (int)(code - start), 0, 1, 0);
    VornJitExceptionClause *ei = &ji->clauses[0];
    ei->flags = FINALLY;
    ei->exvar_offset = -8;
    ei->try_start = try_start;
    // The try range ends where the handler begins, so an address belongs to one of them at most.
    ei->try_end = handler_start;
    ei->handler_start = handler_start;
    ei->data.handler_end = handler_end;
    register_prologue_unwind(ji);
    // Added last, when the clause and the unwind information are complete, since from here on an
    // address in the code can be looked up.
    vorn_jit_info_table_add(ji);

    // A stopped frame: rbp points at its saved rbp, above it a return address of 0 (no code).
    uint64_t frame[8] = {};
    // The made-up frame lies in this array, so the walk's upper bound moves to the array's end;
    // the test puts it back before it returns.
    jit_tls->end_of_stack = &frame[8];
    jit_tls->guarded_clause = nullptr;
    struct Row {
        uint8_t *rip;
        bool armed;
    } rows[] = {{try_start + 1, false}, {handler_start + 1, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.armed);
        frame[1] = 0;
        VornThreadUnwindState state {};
        state.ctx.gregs[RIP] = (uint64_t)(uintptr_t)row.rip;
        // With rsp at frame[0] and rbp at frame[2], the 16 bytes of locals are frame[0] and
        // frame[1]. The slot at rbp - 8 is therefore frame[1], and the return address is read from
        // frame[3], which is 0.
        state.ctx.gregs[RSP] = (uint64_t)(uintptr_t)&frame[0];
        state.ctx.gregs[RBP] = (uint64_t)(uintptr_t)&frame[2];
        state.unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = jit_tls;
        state.valid = 1;
        EXPECT_EQ(vorn_install_handler_block_guard(&state), row.armed);
        // Only the low byte is compared, as the flag is one byte wide.
        EXPECT_EQ(frame[1] & 0xff, row.armed ? 1u : 0u) << "the guard flag at rbp + exvar_offset";
        EXPECT_EQ(vorn_current_thread_has_handle_block_guard(), row.armed);
        if (row.armed) {
            EXPECT_EQ(jit_tls->guarded_clause, ei);
            EXPECT_EQ(jit_tls->handler_block_context.gregs[RIP], (uint64_t)(uintptr_t)row.rip);
            EXPECT_FALSE(vorn_install_handler_block_guard(&state)) << "one guard at a time";
            // Without this the guard would still be pending on the thread after the test.
            vorn_uninstall_current_handler_block_guard();
            EXPECT_FALSE(vorn_current_thread_has_handle_block_guard());
        }
    }
    jit_tls->end_of_stack = &here;
}

} // namespace
