// Sequence points the importer adds beside the main loop's: after calls and object creations
// (with the debug information's points, where it names no point itself; marked as after a call,
// and a run of calls marks the earlier point as after a nested call), at a nop on a non-empty
// stack and at the ret of a value (both only without the debug information's points), and the
// debugger's user break of "break".
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "icall/registry/jit-icall-reg.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/debug/debug-info.h"

using namespace import_test;

namespace {

struct JitImportSeqPoints : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

VornImage *seqpoints_image()
{
    static VornImage *image = open_fixture(JIT_IMPORT_FIXTURE_DIR "/JitSeqPoints.dll");
    return image;
}

VornMethod *sp_method(const char *name)
{
    VornClass *klass = vorn_class_from_name(seqpoints_image(), "Sp", "Calls");
    return klass ? vorn_class_get_method_from_name(klass, name, -1) : nullptr;
}

// The debug information of the fixture image read while alive, as a run with --debug reads it.
struct DebugInfoOpen {
    bool started = false;
    DebugInfoOpen()
    {
        if (!vorn_debug_enabled()) {
            vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
            started = true;
        }
        vorn_debug_open_image(seqpoints_image(), nullptr, 0);
    }
    ~DebugInfoOpen()
    {
        vorn_debug_close_image(seqpoints_image());
        if (started)
            vorn_debug_reset_for_tests();
    }
};

// Imports the method with the debugger's sequence points on, without inlining.
VornCfg *import_with_points(VornMethod *m)
{
    VornCfg *cfg = mini_create_compile_unit(m, OPTS_NO_INLINE, 0);
    cfg->gen_seq_points = 1;
    cfg->compact_seq_points = 1;
    EXPECT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
    return cfg;
}

// The flags of every point in the blocks at the IL offset, in chain order.
std::vector<uint8_t> points_at(VornCfg *cfg, int64_t offset)
{
    std::vector<uint8_t> flags;
    for (VornInst *ins : instructions(cfg))
        if ((ins->opcode == OP_SEQ_POINT || ins->opcode == OP_IL_SEQ_POINT) && ins->inst_imm == offset)
            flags.push_back(ins->flags);
    return flags;
}

constexpr uint8_t AFTER_CALL = VORN_INST_SEQ_POINT_NONEMPTY;
constexpr uint8_t NESTED = VORN_INST_SEQ_POINT_NESTED_CALL;

TEST_F(JitImportSeqPoints, PointsAfterCallsWhereTheDebugInformationNamesNone)
{
    ASSERT_NE(seqpoints_image(), nullptr);
    using Points = std::vector<uint8_t>;
    struct Case {
        const char *method;
        std::vector<std::pair<int64_t, Points>> expected; // offset, the flags of each point there
    } cases[] = {
        // 0 ldarg.0 | 1 call | 6 call | 11 call | 16 ret (position)
        {"Nested", {{0, {VORN_INST_SEQ_POINT_INTR}}, {1, {}}, {6, {AFTER_CALL | NESTED}}, {11, {AFTER_CALL}}, {16, {0}}}},
        // 0 ldarg.0 | 1 call | 6 nop | 7 call | 12 call | 17 ret (position)
        {"NopBetween", {{6, {AFTER_CALL}}, {7, {}}, {12, {AFTER_CALL}}, {17, {0}}}},
        // 0 ldc.i4.1 | 1 call | 6 pop (position) | 7 ret (position)
        {"Statements", {{6, {0}}, {7, {0}}}},
        // 0 newobj | 5 ret
        {"Creates", {{0, {VORN_INST_SEQ_POINT_INTR}}, {5, {AFTER_CALL}}}},
        // 0 ldc.i4.1 | 1 nop | 2 ret (position)
        {"NopOnStack", {{1, {}}, {2, {0}}}},
    };
    DebugInfoOpen debug_info;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        VornMethod *m = sp_method(c.method);
        ASSERT_NE(m, nullptr);
        VornCfg *cfg = import_with_points(m);
        ASSERT_TRUE(cfg->symbol_seq_points);
        for (const auto &[offset, flags] : c.expected)
            EXPECT_EQ(points_at(cfg, offset), flags) << "IL offset " << offset;
        // The debugger form's method entry and exit points.
        EXPECT_EQ(points_at(cfg, -1).size(), 1u);
        EXPECT_EQ(points_at(cfg, 0xffffff).size(), 1u);
        vorn_destroy_compile(cfg);
    }
}

TEST_F(JitImportSeqPoints, NoPointsAfterCallsWithoutDebugInformation)
{
    VornMethod *m = sp_method("Nested");
    ASSERT_NE(m, nullptr);
    VornCfg *cfg = import_with_points(m);
    EXPECT_FALSE(cfg->symbol_seq_points);
    // The stack is empty only at 0; the ret of the value is a single-step location of its own.
    EXPECT_EQ(points_at(cfg, 0), std::vector<uint8_t>{VORN_INST_SEQ_POINT_INTR});
    for (int64_t offset : {1, 6, 11})
        EXPECT_TRUE(points_at(cfg, offset).empty()) << offset;
    EXPECT_EQ(points_at(cfg, 16), std::vector<uint8_t>{VORN_INST_SEQ_POINT_INTR});
    vorn_destroy_compile(cfg);
}

// Without the debug information's points a nop on a non-empty stack is a point (flags 0) of its
// own; on an empty stack the main loop's point is the only one.
TEST_F(JitImportSeqPoints, NopOnANonEmptyStackIsAPoint)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    ASSERT_NE(model, nullptr);
    struct Case {
        const char *name;
        std::vector<uint8_t> code;
        int64_t nop_offset;
        std::vector<uint8_t> flags;
    } cases[] = {
        {"on a value", {0x17, 0x00, 0x26, 0x2A}, 1, {0}},                      // ldc.i4.1; nop; pop; ret
        {"on an empty stack", {0x00, 0x2A}, 0, {VORN_INST_SEQ_POINT_INTR}},     // nop; ret
    };
    for (const Case &c : cases) {
        Synthetic s;
        s.code = c.code;
        VornCfg *cfg = compile(s.build(model));
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << c.name << ": " << failure_text(cfg);
        EXPECT_EQ(points_at(cfg, c.nop_offset), c.flags) << c.name;
        vorn_destroy_compile(cfg);
    }
}

// "break" calls the debugger's user break where the break policy keeps breakpoints (the default).
TEST_F(JitImportSeqPoints, BreakCallsTheUserBreak)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    ASSERT_NE(model, nullptr);
    Synthetic s;
    s.code = {0x01, 0x2A}; // break; ret
    VornCfg *cfg = compile(s.build(model));
    ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
    int user_breaks = 0;
    for (VornInst *ins : instructions(cfg))
        if (is_call_opcode(ins->opcode))
            user_breaks += reinterpret_cast<VornCallInst *>(ins)->icall_id ==
                           static_cast<int32_t>(VORN_JIT_ICALL_vorn_debugger_agent_user_break);
    EXPECT_EQ(user_breaks, 1);
    vorn_destroy_compile(cfg);
}

} // namespace
