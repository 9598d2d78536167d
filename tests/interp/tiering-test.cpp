// Tier-up and inlining: a method runs unoptimized until its 1001st entry, then in its optimized
// twin; registered slots end up holding the twin with their tag bit; racing threads share one
// twin; a loop inside a finally tiers up with the finally's return word remapped, but never while
// the finally runs as a clause of its own during unwinding; a failed
// optimized transform and a patchpoint without a counterpart leave the frame unoptimized. The
// inliner takes callees up to its size and depth limits, refuses the rest, and leaves the caller
// exactly as it was when an attempt fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "interp-test-support.h"
#include "interp/exec/interp-exec.h"
#include "interp/core/interp-options.h"
#include "interp/core/interp-records.h"
#include "interp/core/interp-tiering.h"
#include "interp/transform/transform.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/il/method-header-summary.h"
#include "metadata/il/method-header.h"
#include "support/host-start.h"
#include "synthetic-method.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"

using namespace interp_test;

namespace {

// The thread's interpreter context lives for one test: the engine's thread clean-up in this
// binary knows no interpreter, so the test frees it.
struct TierContextScope {
    ~TierContextScope() { interp_free_context(get_context()); }
};

// Tiering is on for one test, as the word "tiering" starts it; records made meanwhile stay
// unoptimized, so the tests run fixture methods no other test runs.
struct TieringOn {
    bool saved = vorn_interp_tiering_flag;
    ~TieringOn() { vorn_interp_tiering_flag = saved; }
};

bool tier_start()
{
    if (!load_fixture())
        return false;
    vorn_interp_tiering_init();
    return true;
}

// A fresh unoptimized record of the method (not the one the method table holds).
InterpMethod *tier_fresh_record(VornMethod *method)
{
    InterpMethod *shared = vorn_interp_get_imethod(method);
    auto *record = static_cast<InterpMethod *>(interp_method_alloc0(method, sizeof(InterpMethod)));
    record->method = method;
    record->param_count = shared->param_count;
    record->hasthis = shared->hasthis;
    record->rtype = shared->rtype;
    record->param_types = shared->param_types;
    record->code_type = shared->code_type;
    record->ref_slot_offset = -1;
    record->optimized = 0;
    return record;
}

struct TierRun {
    int32_t result = 0;
    InterpMethod *ran = nullptr; // the frame's record when it returned
    bool threw = false;
};

TierRun tier_run_record(InterpMethod *imethod, int32_t arg)
{
    ThreadContext *context = get_context();
    uint8_t *stack_before = context->stack_pointer;
    InterpFrame frame{};
    frame.imethod = imethod;
    frame.stack = context->stack_pointer;
    memcpy(context->stack_pointer, &arg, sizeof arg);
    uint64_t retval[2] = {};
    frame.retval = retval;
    vorn_interp_exec_method(&frame, context, nullptr);
    TierRun run;
    run.threw = context->has_resume_state;
    if (run.threw)
        interp_clear_pending_exception(context);
    memcpy(&run.result, retval, sizeof run.result);
    run.ran = frame.imethod;
    EXPECT_EQ(context->stack_pointer, stack_before);
    return run;
}

void *tier_tagged(InterpMethod *imethod, uintptr_t tag) { return reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(imethod) | tag); }

} // namespace

TEST(InterpTiering, TheThousandAndFirstEntryRunsTheTwin)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    InterpMethod *record = tier_fresh_record(fixture_method("Tier", "Twice"));
    for (int i = 1; i <= 1000; ++i) {
        TierRun run = tier_run_record(record, i);
        ASSERT_EQ(run.result, 2 * i);
        ASSERT_EQ(run.ran, record) << "entry " << i;
    }
    EXPECT_EQ(record->optimized_imethod, nullptr);
    TierRun run = tier_run_record(record, 21);
    EXPECT_EQ(run.result, 42);
    ASSERT_NE(record->optimized_imethod, nullptr);
    EXPECT_EQ(run.ran, record->optimized_imethod);
    EXPECT_TRUE(run.ran->optimized);
    // Later lookups of the method find the twin.
    EXPECT_EQ(vorn_interp_get_imethod(record->method), record->optimized_imethod);
}

// The JIT information the interpreter lists (to check the words recorded traces hold) includes,
// after a tier-up, that of the record the twin replaced: frames recorded before it keep their
// method in the trace's text.
TEST(InterpTiering, TheReplacedRecordsJitInfoStaysListed)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    InterpMethod *record = tier_fresh_record(fixture_method("Tier", "Listed"));
    ASSERT_EQ(tier_run_record(record, 1).result, 6);
    InterpMethod *twin = vorn_interp_tier_up_method(record, get_context());
    ASSERT_NE(twin, nullptr);
    ASSERT_NE(record->jinfo, nullptr);
    ASSERT_NE(twin->jinfo, nullptr);
    std::vector<void *> listed;
    interp_jit_info_foreach(
        [](VornMethod *, void *jinfo, void *data) {
            static_cast<std::vector<void *> *>(data)->push_back(jinfo);
            return false;
        },
        &listed);
    for (VornJitInfo *jinfo : {record->jinfo, twin->jinfo})
        EXPECT_EQ(std::count(listed.begin(), listed.end(), jinfo), 1);
}

TEST(InterpTiering, SlotsKeepTheirTagBit)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    InterpMethod *record = tier_fresh_record(fixture_method("Tier", "Patched"));
    static void *before_tagged, *before_plain, *after_tagged;
    before_tagged = tier_tagged(record, 1);
    before_plain = record;
    vorn_interp_register_imethod_patch_site(&before_tagged);
    vorn_interp_register_imethod_patch_site(&before_plain);
    void *items[2] = {nullptr, record};
    GSList *indexes = vorneg_g_slist_prepend(nullptr, reinterpret_cast<void *>(uintptr_t{1}));
    vorn_interp_register_imethod_data_items(items, indexes);
    InterpMethod *twin = vorn_interp_tier_up_method(record, get_context());
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(before_tagged, tier_tagged(twin, 1));
    EXPECT_EQ(before_plain, twin);
    EXPECT_EQ(items[1], twin);
    EXPECT_EQ(items[0], nullptr);
    after_tagged = tier_tagged(record, 1);
    vorn_interp_register_imethod_patch_site(&after_tagged);
    EXPECT_EQ(after_tagged, tier_tagged(twin, 1));
    items[1] = record;
    vorn_interp_register_imethod_data_items(items, indexes);
    EXPECT_EQ(items[1], twin);
    vorneg_g_slist_free(indexes);
    // Registering an optimized record changes nothing.
    void *optimized = twin;
    vorn_interp_register_imethod_patch_site(&optimized);
    EXPECT_EQ(optimized, twin);
}

TEST(InterpTiering, RacingThreadsMakeOneTwin)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    InterpMethod *record = tier_fresh_record(fixture_method("Inl", "D3"));
    InterpMethod *seen[8] = {};
    run_racing(8, [&](int i) { seen[i] = vorn_interp_tier_up_method(record, nullptr); });
    ASSERT_NE(seen[0], nullptr);
    for (InterpMethod *twin : seen)
        EXPECT_EQ(twin, seen[0]);
    EXPECT_EQ(record->optimized_imethod, seen[0]);
    EXPECT_EQ(vorn_interp_get_imethod(record->method), seen[0]);
    EXPECT_TRUE(seen[0]->transformed);
}

TEST(InterpTiering, LoopInsideAFinallyTiersUpWithItsReturnWordRemapped)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    InterpMethod *record = tier_fresh_record(fixture_method("Tier", "LoopInFinally"));
    // 3000 rounds in the try's loop and 3000 in the finally's: the try's loop tiers up first
    // (no finally pending), the finally's loop then runs in the twin already; a second record
    // entered after the twin exists moves over inside the finally.
    TierRun first = tier_run_record(record, 3000);
    EXPECT_FALSE(first.threw);
    EXPECT_EQ(first.result, 3000 * 3001 / 2 + 3000);
    ASSERT_NE(record->optimized_imethod, nullptr);
    EXPECT_EQ(first.ran, record->optimized_imethod);

    InterpMethod *second = tier_fresh_record(record->method);
    // 600 rounds: the try's loop stays below the count, the finally's loop crosses it.
    TierRun run = tier_run_record(second, 600);
    EXPECT_FALSE(run.threw);
    EXPECT_EQ(run.result, 600 * 601 / 2 + 600);
    ASSERT_NE(second->optimized_imethod, nullptr);
    EXPECT_EQ(run.ran, second->optimized_imethod);
}

// A finally run while an exception unwinds runs as a clause of its own over the frame: its
// loop counts toward the tier-up but never moves the frame; the next entry does.
TEST(InterpTiering, NeverInsideAClause)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    InterpMethod *record = tier_fresh_record(fixture_method("Tier", "LoopInFinallyWhileThrowing"));
    TierRun run = tier_run_record(record, 3000);
    EXPECT_FALSE(run.threw);
    EXPECT_EQ(run.result, 3000);
    EXPECT_GE(record->entry_count, 3000);
    EXPECT_EQ(record->optimized_imethod, nullptr);
    EXPECT_EQ(run.ran, record);
    TierRun next = tier_run_record(record, 5);
    EXPECT_FALSE(next.threw);
    EXPECT_EQ(next.result, 5);
    ASSERT_NE(record->optimized_imethod, nullptr);
    EXPECT_EQ(next.ran, record->optimized_imethod);
}

TEST(InterpTiering, MissingPatchpointKeyKeepsTheFrameUnoptimized)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    InterpMethod *record = tier_fresh_record(fixture_method("Tier", "LoopInFinally"));
    ASSERT_EQ(tier_run_record(record, 3).result, 9); // transforms the unoptimized record
    ThreadContext *context = get_context();
    InterpFrame frame{};
    frame.imethod = record;
    frame.stack = context->stack_pointer;
    uint8_t *sp_before = context->stack_pointer;
    // A pending finally return word into the old code.
    const uint16_t **word = reinterpret_cast<const uint16_t **>(context->stack_pointer + record->clause_data_offsets[0]);
    const uint16_t *pending = record->code + 1;
    *word = pending;
    EXPECT_EQ(vorn_interp_tier_up_frame_patchpoint(&frame, context, 0x7000), nullptr);
    EXPECT_EQ(frame.imethod, record);
    EXPECT_EQ(*word, pending);
    EXPECT_EQ(context->stack_pointer, sp_before);
    *word = nullptr;
}

TEST(InterpTiering, FailedOptimizedTransformLeavesTheMethodUnoptimized)
{
    TierContextScope scope;
    TieringOn tiering_on;
    ASSERT_TRUE(tier_start());
    // A body no transform accepts: the record gets no twin, and asking again does not retry.
    InterpMethod *record = tier_fresh_record(fixture_method("InlBad", "Broken"));
    EXPECT_EQ(vorn_interp_tier_up_method(record, get_context()), nullptr);
    EXPECT_EQ(record->optimized_imethod, nullptr);
    EXPECT_TRUE(record->tier_up_failed);
    ThreadContext *context = get_context();
    InterpFrame frame{};
    frame.imethod = record;
    frame.stack = context->stack_pointer;
    EXPECT_EQ(vorn_interp_tier_up_frame_enter(&frame, context), nullptr);
    EXPECT_EQ(frame.imethod, record);
}

// --- inlining -------------------------------------------------------------------------------------

namespace {

// Inlining is on for one test (start-up leaves it off).
struct InlineOn {
    int32_t saved = vorn_interp_opt;
    InlineOn() { vorn_interp_opt |= INTERP_OPT_INLINE; }
    ~InlineOn() { vorn_interp_opt = saved; }
};

long inline_calls_in(const char *klass, const char *name)
{
    Transformed t = transform(fixture_method(klass, name), true, true);
    EXPECT_TRUE(t.ok) << name << ": " << t.message;
    return count_of(opcode_names(t.code), "call");
}

uint32_t inline_il_size(const char *klass, const char *name)
{
    VornMethodHeaderSummary summary{};
    EXPECT_TRUE(vorn_method_get_header_summary(fixture_method(klass, name), &summary));
    return summary.code_size;
}

} // namespace

TEST(InterpInlining, RulesOfTheCheck)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    ASSERT_EQ(inline_il_size("Inl", "Size29"), 29u);
    ASSERT_EQ(inline_il_size("Inl", "Size30"), 30u);
    struct Case {
        const char *caller;
        long calls;
    } cases[] = {
        {"CallSize29", 0}, {"CallSize30", 1}, {"CallSize30Aggressive", 0},
        {"CallWithTry", 1}, {"CallLocked", 1}, {"CallNever", 1},
        {"D11", 0},        {"D12", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(inline_calls_in("Inl", c.caller), c.calls) << c.caller;
}

// Bodies whose stack is wrong for an inline (a value left over at ret, an operand only the
// caller's stack could give) are refused, and a caller whose optimizer is off inlines nothing:
// the call stays.
TEST(InterpInlining, CallsThatStay)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    for (const char *caller : {"CallExtraOnReturn", "CallUnderflow", "CallSize29Unoptimized"})
        EXPECT_EQ(inline_calls_in("Inl", caller), 1) << caller;
}

// An inlined body's local starts at zero on every run of the body, not with the last run's value.
TEST(InterpInlining, InlinedLocalsStartZeroedEachTime)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    TierContextScope scope;
    Transformed t = transform(fixture_method("Inl", "AskInLoop"), true, true);
    ASSERT_TRUE(t.ok) << t.message;
    ASSERT_EQ(count_of(opcode_names(t.code), "call"), 0) << t.code;
    InterpMethod *record = vorn_interp_get_imethod(fixture_method("Inl", "AskInLoop"));
    EXPECT_EQ(tier_run_record(record, 0).result, 7);
}

// An inlined body's parameter has the parameter's type: a store into an int8 parameter keeps
// only its low byte, as in the called method.
TEST(InterpInlining, InlinedParametersKeepTheirWidth)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    TierContextScope scope;
    ASSERT_EQ(inline_calls_in("Inl", "CallStoreNarrowArg"), 0);
    InterpMethod *record = vorn_interp_get_imethod(fixture_method("Inl", "CallStoreNarrowArg"));
    EXPECT_EQ(tier_run_record(record, 1).result, 45);
    InterpMethod *local = vorn_interp_get_imethod(fixture_method("Inl", "StoreNarrowLocal"));
    EXPECT_EQ(tier_run_record(local, 1).result, 45);
}

TEST(InterpInlining, UnoptimizedCodeAndTheOptionBitInlineNothing)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    Transformed unopt = transform(fixture_method("Inl", "CallSize29"), false, true);
    ASSERT_TRUE(unopt.ok);
    EXPECT_EQ(count_of(opcode_names(unopt.code), "call"), 1);
    int32_t saved = vorn_interp_opt;
    vorn_interp_opt &= ~INTERP_OPT_INLINE;
    long calls = inline_calls_in("Inl", "CallSize29");
    vorn_interp_opt = saved;
    EXPECT_EQ(calls, 1);
}

TEST(InterpInlining, FailedAttemptLeavesTheCodeAsWithoutInlining)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    int32_t failures = vorn_interp_stats.inline_failures;
    Transformed with = transform(fixture_method("Inl", "CallBroken"), true, true);
    EXPECT_EQ(vorn_interp_stats.inline_failures - failures, 1);
    int32_t saved = vorn_interp_opt;
    vorn_interp_opt &= ~INTERP_OPT_INLINE;
    Transformed without = transform(fixture_method("Inl", "CallBroken"), true, true);
    vorn_interp_opt = saved;
    ASSERT_TRUE(with.ok && without.ok) << with.message << without.message;
    EXPECT_EQ(with.ir, without.ir);
    EXPECT_EQ(with.code, without.code);
    EXPECT_EQ(check_code(with.record), "");
}

// An attempt that fails in a block still empty puts the block back empty: the call and what
// follows land in that block, not after the last instruction of the block before it.
TEST(InterpInlining, FailedAttemptAtAnEmptyBlockKeepsTheBlocks)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    TierContextScope scope;
    Transformed t = transform(fixture_method("Inl", "JoinThenTwoCalls"), true, true);
    ASSERT_TRUE(t.ok) << t.message;
    EXPECT_EQ(check_code(t.record), "");
    EXPECT_EQ(count_of(opcode_names(t.code), "call"), 1) << t.code;
    InterpMethod *record = vorn_interp_get_imethod(fixture_method("Inl", "JoinThenTwoCalls"));
    EXPECT_EQ(tier_run_record(record, 0).result, 2);
    EXPECT_EQ(tier_run_record(record, 1).result, 3);
}

TEST(InterpInlining, StructConstructorInlinedAtNewobj)
{
    InlineOn inline_on;
    ASSERT_TRUE(load_fixture());
    TierContextScope scope;
    Transformed t = transform(fixture_method("Inl", "MakePair"), true, true);
    ASSERT_TRUE(t.ok) << t.message << t.trace;
    std::vector<std::string> names = opcode_names(t.code);
    EXPECT_EQ(count_of(names, "newobj_vt"), 0);
    EXPECT_EQ(count_of(names, "newobj_vt_inlined"), 1);
    EXPECT_EQ(check_code(t.record), "");
    InterpMethod *record = vorn_interp_get_imethod(fixture_method("Inl", "MakePair"));
    EXPECT_EQ(tier_run_record(record, 10).result, 3);
}

// --- propagation and fusion checks ----------------------------------------------------------------

struct PropagationCase {
    const char *method;
    int32_t result;       // for the argument 3
    const char *trace;    // a text the transform's trace holds, or null
    const char *not_code; // a text the finished code does not hold, or null
};

const PropagationCase propagation_cases[] = {
    {"CopyThenRedefine", 3, "local copy ", nullptr},
    {"CopyAcrossBlocks", 3, "local copy ", nullptr},
    {"UsedFirstDefinition", 2006, nullptr, nullptr},
    {"DeadFirstDefinition", 3, nullptr, "12345"},
    {"SelfMove", 4, "clear redundant mov\n", nullptr},
};

// A copy serves only until its source changes, and only in its block; a definition read before
// the next one stays, an unread one goes, and so does a move onto itself.
TEST(InterpOptChecks, PropagationKeepsWhatIsRead)
{
    TierContextScope scope;
    ASSERT_TRUE(load_fixture());
    for (const PropagationCase &c : propagation_cases) {
        VornMethod *method = fixture_method("PropChecks", c.method);
        Transformed t = transform(method, true, true);
        ASSERT_TRUE(t.ok) << c.method << ": " << t.message;
        if (c.trace) {
            EXPECT_NE(t.trace.find(c.trace), std::string::npos) << c.method << "\n" << t.trace;
        }
        if (c.not_code) {
            EXPECT_EQ(t.code.find(c.not_code), std::string::npos) << c.method << "\n" << t.code;
        }
        EXPECT_EQ(tier_run_record(vorn_interp_get_imethod(method), 3).result, c.result) << c.method;
    }
}

TEST(InterpOptChecks, AddressTakenLocalKeepsEveryDefinition)
{
    TierContextScope scope;
    ASSERT_TRUE(load_fixture());
    Transformed t = transform(fixture_method("AddrChecks", "BothDefinitionsStay"), true, true);
    ASSERT_TRUE(t.ok) << t.message;
    InterpMethod *record = vorn_interp_get_imethod(fixture_method("AddrChecks", "BothDefinitionsStay"));
    EXPECT_EQ(tier_run_record(record, 0).result, 3);
}

TEST(InterpOptChecks, NullCheckOfALocalsAddressBecomesAMove)
{
    TierContextScope scope;
    ASSERT_TRUE(load_fixture());
    VornMethod *method = fixture_method("AddrChecks", "CallOnLocal");
    Transformed t = transform(method, true, true);
    ASSERT_TRUE(t.ok) << t.message;
    EXPECT_GE(count_of(opcode_names(t.ir), "cknull"), 1) << t.ir;
    EXPECT_EQ(count_of(opcode_names(t.code), "cknull"), 0) << t.code;
    EXPECT_EQ(tier_run_record(vorn_interp_get_imethod(method), 9).result, 7);
}

TEST(InterpOptChecks, NoBranchFusionAcrossFortyThousandUnits)
{
    ASSERT_TRUE(load_fixture());
    struct Case {
        int rounds;
        long fused;
    } cases[] = {{10, 1}, {12000, 0}};
    for (const Case &c : cases) {
        import_test::Synthetic s;
        // if (a > 0) skip `rounds` times a += a; return a
        s.code = {0x02, 0x16, 0xFE, 0x02, 0x3A};
        uint32_t skip = static_cast<uint32_t>(c.rounds) * 5;
        for (int i = 0; i < 4; ++i)
            s.code.push_back(static_cast<uint8_t>(skip >> (8 * i)));
        for (int i = 0; i < c.rounds; ++i)
            s.code.insert(s.code.end(), {0x02, 0x02, 0x58, 0x10, 0x00});
        s.code.insert(s.code.end(), {0x02, 0x2A});
        Transformed t = transform(s.build(fixture_method("Tier", "Twice")), true, true);
        ASSERT_TRUE(t.ok) << c.rounds << ": " << t.message;
        EXPECT_EQ(check_code(t.record), "") << c.rounds;
        std::vector<std::string> code = opcode_names(t.code);
        long fused = 0;
        std::string branches;
        for (const std::string &name : code)
            if (name.rfind("bgt", 0) == 0 || name.rfind("ble", 0) == 0 || name.rfind("br", 0) == 0) {
                fused += name.rfind("br", 0) != 0;
                branches += name + " ";
            }
        EXPECT_EQ(fused, c.fused) << c.rounds << ": " << branches;
        EXPECT_EQ(count_of(code, "cgt.i4"), 1 - c.fused) << c.rounds;
    }
}
