// Emission: a forward branch to the next block costs nothing, a backward branch too far for 16 bits
// takes the long form, a switch occupies 4 + 2n units with each entry relative to itself, a frame
// too big for 16-bit offsets is generated again without inlining and then refused; and the trace
// texts of an instruction and of a block's links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "interp-test-support.h"
#include "interp/core/interp-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "synthetic-method.h"
#include "vm/tables/jit-info.h"

using namespace interp_test;

namespace {

// The instruction of finished code with the opcode, or null.
const uint16_t *find_opcode(const InterpMethod &record, int opcode)
{
    const uint16_t *end = record.code + record.jinfo->code_size / 2;
    for (const uint16_t *ip = record.code; ip < end; ip = vorn_interp_dis_mintop_len(ip))
        if (*ip == opcode)
            return ip;
    return nullptr;
}

} // namespace

TEST(InterpEmission, ForwardBranchToTheNextBlockIsDropped)
{
    ASSERT_TRUE(load_fixture());
    for (bool optimized : {true, false}) {
        Transformed t = transform(fixture_method("Emit", "LeaveToNext"), optimized);
        ASSERT_TRUE(t.ok);
        EXPECT_EQ(count_of(opcode_names(t.ir), "br"), 1);
        EXPECT_EQ(count_of(opcode_names(t.code), "br"), 0);
        EXPECT_EQ(count_of(opcode_names(t.code), "br.s"), 0);
    }
}

TEST(InterpEmission, BackwardBranchBeyond16BitsTakesTheLongForm)
{
    ASSERT_TRUE(load_fixture());
    import_test::Synthetic s;
    s.locals = {m_class_get_byval_arg(vorn_defaults.int32_class), m_class_get_byval_arg(vorn_defaults.int32_class)};
    // 7,000 copies of ldloc.0 / stloc.1 (two moves of three units each), then br back to the start.
    for (int i = 0; i < 7000; ++i) {
        s.code.push_back(0x06);
        s.code.push_back(0x0B);
    }
    int32_t back = -static_cast<int32_t>(s.code.size()) - 5;
    s.code.push_back(0x38);
    for (int i = 0; i < 4; ++i)
        s.code.push_back(static_cast<uint8_t>(back >> (8 * i)));
    VornMethod *method = s.build(fixture_method("Emit", "LeaveToNext"));
    // The copies are dead: propagation would delete them and the branch would be short.
    int32_t saved = vorn_interp_opt;
    vorn_interp_opt = INTERP_OPT_BBLOCKS;
    for (bool optimized : {true, false}) {
        Transformed t = transform(method, optimized, false);
        ASSERT_TRUE(t.ok) << t.message;
        const uint16_t *br = find_opcode(t.record, MINT_BR);
        ASSERT_TRUE(br) << "no long branch";
        int32_t displacement = vorn_interp_read32(br + 1);
        EXPECT_LT(displacement, -40000);
        const uint16_t *target = br + displacement;
        EXPECT_TRUE(target >= t.record.code && target < t.record.code + 8) << target - t.record.code;
        // Unoptimized code marks the loop head, a backward branch's target, with a patchpoint.
        if (!optimized) {
            EXPECT_EQ(*target, MINT_TIER_PATCHPOINT) << vorn_interp_opname(*target);
            target += vorn_interp_instruction_len(target);
        }
        EXPECT_EQ(*target, MINT_MOV_4) << vorn_interp_opname(*target);
        EXPECT_EQ(check_code(t.record), "");
    }
    vorn_interp_opt = saved;
}

TEST(InterpEmission, SwitchOfThreeTargetsIsTenUnits)
{
    ASSERT_TRUE(load_fixture());
    // Without super-instructions each case keeps its constant load apart from its return.
    int32_t saved = vorn_interp_opt;
    vorn_interp_opt &= ~INTERP_OPT_SUPER_INSTRUCTIONS;
    Transformed t = transform(fixture_method("Golden", "Switch3"), true);
    vorn_interp_opt = saved;
    ASSERT_TRUE(t.ok);
    const uint16_t *sw = find_opcode(t.record, MINT_SWITCH);
    ASSERT_TRUE(sw);
    EXPECT_EQ(vorn_interp_instruction_len(sw), 10);
    EXPECT_EQ(vorn_interp_read32(sw + 2), 3);
    // Case k lands on the load of constant k + 1, counted from its own entry.
    for (int k = 0; k < 3; ++k) {
        const uint16_t *entry = sw + 4 + 2 * k;
        const uint16_t *target = entry + vorn_interp_read32(entry);
        EXPECT_EQ(*target, MINT_LDC_I4_1 + k) << k;
    }
    EXPECT_EQ(check_code(t.record), "");
}

TEST(InterpEmission, FrameTooBigIsRetriedWithoutInliningThenRefused)
{
    ASSERT_TRUE(load_fixture());
    import_test::Synthetic s;
    for (int i = 0; i < 9000; ++i)
        s.locals.push_back(m_class_get_byval_arg(vorn_defaults.int64_class));
    VornMethod *callee = fixture_method("Golden", "Callee");
    uint32_t token = callee->token;
    s.code = {0x16, 0x28, static_cast<uint8_t>(token), static_cast<uint8_t>(token >> 8), static_cast<uint8_t>(token >> 16),
              static_cast<uint8_t>(token >> 24), 0x26, 0x2A};
    VornMethod *method = s.build(fixture_method("Emit", "LeaveToNext"));
    int32_t saved = vorn_interp_opt;
    vorn_interp_opt |= INTERP_OPT_INLINE;
    int32_t inlined_before = vorn_interp_stats.inlined_methods;
    Transformed t = transform(method, true, false);
    vorn_interp_opt = saved;
    ASSERT_FALSE(t.ok);
    EXPECT_EQ(t.error_name, "System.InvalidProgramException");
    EXPECT_EQ(t.message, "Unable to run method 'Itp.Emit:Synthetic ()': locals size too big.");
    // The first attempt inlines the callee; the retry runs without inlining.
    EXPECT_EQ(vorn_interp_stats.inlined_methods - inlined_before, 1);
    EXPECT_EQ(t.record.transformed, 0);
}

TEST(InterpEmission, RetOfASmallTypeAfterLocallocConvertsInPlace)
{
    ASSERT_TRUE(load_fixture());
    import_test::Synthetic s;
    // ldc.i4.8 localloc pop ldc.i4 70000 ret, returning through a bool signature model.
    s.code = {0x1E, 0xFE, 0x0F, 0x26, 0x20, 0x70, 0x11, 0x01, 0x00, 0x2A};
    VornMethod *method = s.build(fixture_method("Golden", "CeqZero"));
    Transformed t = transform(method, true);
    ASSERT_TRUE(t.ok) << t.message;
    std::vector<std::string> code = opcode_names(t.code);
    EXPECT_EQ(count_of(code, "ret.u1"), 0);
    EXPECT_EQ(count_of(code, "conv.u1.i4"), 1);
    EXPECT_EQ(code.back(), "ret.localloc");
}

TEST(InterpDump, CallArgumentsAndBlockLinks)
{
    ASSERT_TRUE(load_fixture());
    InterpTransformState td{};
    td.arena = vorn_mempool_new();
    InterpBlock *bb = interp_alloc_bb(&td, 0);
    td.cur_block = bb;
    InterpInstr *call = interp_add_ins(&td, MINT_VORN_ICALL);
    call->dreg = 9;
    call->sregs[0] = CALL_ARGS_SREG;
    call->flags |= INTERP_INST_FLAG_HAS_CALL_SITE;
    static int32_t args[] = {3, 5, -1};
    auto *site = static_cast<InterpCallSite *>(interp_arena_alloc0(&td, sizeof(InterpCallSite)));
    site->arg_vars = args;
    call->info.call_site = site;
    call->il_offset = -1;
    char *text = interp_ins_text(call, nullptr);
    EXPECT_STREQ(text, "IL_ffffffff: vorn_icall     [9 <- c: 3 5], 0,0");
    vorneg_g_free(text);
    InterpInstr *ret = interp_add_ins(&td, MINT_RET_VOID);
    ret->il_offset = 2;
    text = interp_ins_text(ret, nullptr);
    EXPECT_STREQ(text, "IL_0002: ret.void       [nil <- nil],");
    vorneg_g_free(text);
    GString *links = get_interp_bb_links(bb);
    EXPECT_STREQ(links->str, "IN (nil), OUT (nil)");
    vorneg_g_string_free(links, true);
    InterpBlock *b1 = interp_alloc_bb(&td, 1), *b4 = interp_alloc_bb(&td, 4), *b7 = interp_alloc_bb(&td, 7);
    interp_link_bblocks(&td, b1, bb);
    interp_link_bblocks(&td, b4, bb);
    interp_link_bblocks(&td, b4, bb);
    interp_link_bblocks(&td, bb, b7);
    links = get_interp_bb_links(bb);
    EXPECT_EQ(std::string(links->str), "IN (" + std::to_string(b1->index) + " " + std::to_string(b4->index) + "), OUT (" +
                                           std::to_string(b7->index) + ")");
    vorneg_g_string_free(links, true);
    vorn_mempool_destroy(td.arena);
}
