// create_jit_info: clauses with native addresses, try holes, the try and finally ends at the end
// of the IL, generic-sharing information, thunk info and the unwind word.
#include <gtest/gtest.h>

#include "codegen-support.h"
#include "eglib/glib.h"
#include "engine/unwind/unwind.h"
#include "jit/codegen/jit-codegen.h"
#include "vm/tables/jit-info.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;
// Builds small methods by hand, as basic blocks with IL offsets and exception clauses, and checks
// the tables that create_jit_info derives from them. The clause tests lay out blocks, run
// codegen() so that the blocks get native offsets, and then compare clause addresses with
// native_code plus a block's offset, so no machine-code length is written into an expectation.
// Inputs such as try_hole_clauses and thunk_area_size are set before codegen(). The unwind-mask
// and generic-sharing checks skip codegen() and lend the unit a tiny local code buffer instead.
constexpr uint32_t FINALLY = 2, CATCH = 0;

VornExceptionClause clause(uint32_t flags, uint32_t try_offset, uint32_t try_len, uint32_t handler_offset,
                           uint32_t handler_len)
{
    // Value-initialised, so fields not assigned below stay zero.
    VornExceptionClause c{};
    c.flags = flags;
    c.try_offset = try_offset;
    c.try_len = try_len;
    c.handler_offset = handler_offset;
    c.handler_len = handler_len;
    return c;
}

// try [0, 10) { b0 at 0; b1 at 4 leaves from the middle; b2 at 8 leaves last } finally [10, 20)
// { b3 }, then the exit block.
struct TryFinally : CodegenUnit {
    VornBasicBlock *b0, *b1, *b2, *b3, *exit;
    GList *exited;
    VornExitedClause record{};
    TryFinally()
    {
        // The handler's end, 10 + 10 = 20, equals the IL size, so no block starts there and its
        // native end cannot come from a block at that offset.
        set_il(20, {clause(FINALLY, 0, 10, 10, 10)});
        b0 = block(0);
        b1 = block(4);
        b2 = block(8);
        b3 = block(10);
        exit = block();
        // Each block of the body gets an instruction, so it has native length and starts at a
        // different address from the next one; otherwise the address checks could not tell
        // neighbours apart.
        add(b0, OP_ICONST, RAX, -1, 1);
        add(b1, OP_ICONST, RAX, -1, 2);
        add(b2, OP_ICONST, RAX, -1, 3);
        add(b3, OP_ICONST, RAX, -1, 4);
        // Holds the clause's index and a pointer into clauses, so it is filled only after set_il()
        // has put the clause there. The list stores the address of this member, and freeing the
        // list releases the nodes only.
        record = {0, &clauses[0]};
        exited = vorneg_g_list_append(nullptr, &record);
    }
    ~TryFinally() { vorneg_g_list_free(exited); }
};

TEST(JitInfo, MidTryLeaveIsAHoleAndTheLastBlocksLeaveShortensTheTry)
{
    TryFinally u;
    // Both blocks point at the same one-entry list, which yields one record per block: two in all.
    u.b1->try_hole_clauses = u.exited;
    u.b2->try_hole_clauses = u.exited;
    u.codegen();
    ASSERT_EQ(u.cfg->exception_type, VORN_EXCEPTION_NONE);
    EXPECT_EQ(vorneg_g_list_length(u.cfg->try_hole_list), 2u);
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    ASSERT_TRUE(ji->has_try_block_holes);
    VornTryBlockHoleTableJitInfo *holes = vorn_jit_info_get_try_block_hole_table_info(ji);
    // Two records but one hole: b1 covers IL [4, 8) and has try code after it, while b2 covers [8,
    // 10) and touches the end of the try, so its record moves try_end back instead.
    ASSERT_EQ(holes->num_holes, 1);
    EXPECT_EQ(holes->holes[0].clause, 0);
    EXPECT_EQ(holes->holes[0].offset, (uint32_t)u.b1->native_offset);
    EXPECT_EQ(holes->holes[0].length, (uint32_t)u.b1->native_length);
    ASSERT_EQ(ji->num_clauses, 1u);
    const VornJitExceptionClause &c = ji->clauses[0];
    uint8_t *code = u.cfg->native_code;
    EXPECT_EQ(c.flags, FINALLY);
    EXPECT_EQ(c.try_start, code + u.b0->native_offset);
    // The hole of the try's last block ends where the try ends: the try ends where it starts.
    EXPECT_EQ(c.try_end, code + u.b2->native_offset);
    EXPECT_EQ(c.handler_start, code + u.b3->native_offset);
    // The handler reaches the end of the IL: it ends at the epilog.
    EXPECT_EQ(c.data.handler_end, code + u.cfg->epilog_begin);
    EXPECT_EQ(ji->code_start, code);
    EXPECT_EQ(ji->code_size, u.cfg->code_length);
    // A lower bound only, because the figure is not asked for one particular method.
    EXPECT_GE(vorn_try_holes_memory_size(), (int32_t)sizeof(VornTryBlockHole));
}

TEST(JitInfo, LeaveOnlyFromTheLastBlockGivesNoHole)
{
    TryFinally u;
    // The only record is now b2's, which is absorbed into the try's end, so the method gets no
    // hole table at all.
    u.b2->try_hole_clauses = u.exited;
    u.codegen();
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    EXPECT_FALSE(ji->has_try_block_holes);
    EXPECT_EQ(ji->clauses[0].try_start, u.cfg->native_code + u.b0->native_offset);
}

TEST(JitInfo, NestedLeaveRecordsTheInnerClauseFirst)
{
    CodegenUnit u;
    // The inner try [0, 10) and its handler [10, 15) lie inside the outer try [0, 20), whose
    // handler is [20, 30). Inner clauses come first in the table, as ECMA-335 requires.
    u.set_il(30, {clause(FINALLY, 0, 10, 10, 5), clause(FINALLY, 0, 20, 20, 10)});
    VornBasicBlock *b0 = u.block(0);
    VornBasicBlock *b1 = u.block(4);
    VornBasicBlock *b2 = u.block(8);
    VornBasicBlock *h0 = u.block(10);
    VornBasicBlock *b3 = u.block(15);
    VornBasicBlock *h1 = u.block(20);
    u.block();
    for (VornBasicBlock *bb : {b0, b1, b2, h0, b3, h1})
        u.add(bb, OP_ICONST, RAX, -1, 1);
    // Position at clause 0; clause 1 before it.
    VornExitedClause at1{1, &u.clauses[1]}, at0{0, &u.clauses[0]};
    GList *list = vorneg_g_list_append(nullptr, &at1);
    list = vorneg_g_list_append(list, &at0);
    // The block gets the last node, and the walk goes backwards from it: clause 0 from the node
    // itself, then clause 1 from the node before. Starting from the head would reach clause 1
    // only.
    b1->try_hole_clauses = list->next;
    u.codegen();
    ASSERT_EQ(vorneg_g_list_length(u.cfg->try_hole_list), 2u);
    auto *first = static_cast<VornTryHoleRecord *>(u.cfg->try_hole_list->data);
    auto *second = static_cast<VornTryHoleRecord *>(u.cfg->try_hole_list->next->data);
    EXPECT_EQ(first->clause, &u.clauses[0]);
    EXPECT_EQ(second->clause, &u.clauses[1]);
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    VornTryBlockHoleTableJitInfo *holes = vorn_jit_info_get_try_block_hole_table_info(ji);
    // b1 ends at IL 8, before either try does (10 and 20), so neither record is folded into a try
    // end and both remain holes, in the order they were recorded.
    ASSERT_EQ(holes->num_holes, 2);
    EXPECT_EQ(holes->holes[0].clause, 0);
    EXPECT_EQ(holes->holes[1].clause, 1);
    // The outer finally ends at IL 30, the end of the body: the epilog.
    EXPECT_EQ(ji->clauses[1].data.handler_end, u.cfg->native_code + u.cfg->epilog_begin);
    // The inner handler ends at IL 15, where b3 starts, so that block's address is the end.
    EXPECT_EQ(ji->clauses[0].data.handler_end, u.cfg->native_code + b3->native_offset);
    vorneg_g_list_free(list);
}

TEST(JitInfo, TryReachingTheEndEndsAtTheExitBlockAndEmptyEndBlocksAreSkipped)
{
    CodegenUnit u;
    u.set_il(20, {clause(CATCH, 0, 20, 12, 8), clause(CATCH, 0, 8, 8, 4)});
    VornBasicBlock *b0 = u.block(0);
    VornBasicBlock *b1 = u.block(4);
    // Gets no instruction, hence the native_length of 0 checked below. It sits at IL 6, just
    // before the end of the second clause's try at 8.
    VornBasicBlock *empty = u.block(6);
    VornBasicBlock *h = u.block(8);
    VornBasicBlock *h2 = u.block(12);
    VornBasicBlock *exit = u.block();
    for (VornBasicBlock *bb : {b0, b1, h, h2})
        u.add(bb, OP_ICONST, RAX, -1, 1);
    u.codegen();
    EXPECT_EQ(empty->native_length, 0);
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    // No block starts at IL 20, so the try end is taken from the exit block, whereas a finally
    // handler ending at the same place takes epilog_begin in the tests above.
    EXPECT_EQ(ji->clauses[0].try_end, u.cfg->native_code + exit->native_offset);
    EXPECT_EQ(ji->clauses[0].handler_start, u.cfg->native_code + h2->native_offset);
    EXPECT_EQ(ji->clauses[1].try_end, u.cfg->native_code + h->native_offset);
    EXPECT_EQ(ji->clauses[1].try_start, u.cfg->native_code + b0->native_offset);
}

TEST(JitInfo, EndSearchFallsBackToTheLastBlockWithCode)
{
    CodegenUnit u;
    // The ends to resolve are IL 10 and 15 for clause 0, and 6 and 8 for clause 1. Blocks start at
    // 6, 10 and 15, so IL 8 has no block of its own.
    u.set_il(20, {clause(FINALLY, 0, 10, 10, 5), clause(FINALLY, 0, 6, 6, 2)});
    VornBasicBlock *b0 = u.block(0);
    VornBasicBlock *b1 = u.block(6);
    VornBasicBlock *h = u.block(10);
    VornBasicBlock *after = u.block(15);
    u.block();
    for (VornBasicBlock *bb : {b0, b1, h, after})
        u.add(bb, OP_ICONST, RAX, -1, 1);
    u.codegen();
    // The block at IL 10 reads as having emitted nothing.
    h->native_offset = 0;
    // The offset is cleared after codegen() has assigned it and before this call reads it. For the
    // try end at IL 10, the search meets h with offset 0, steps down to b1 at IL 6 and uses b1's
    // offset plus its length.
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    uint8_t *b1_end = u.cfg->native_code + b1->native_offset + b1->native_length;
    EXPECT_EQ(ji->clauses[0].try_end, b1_end);
    EXPECT_EQ(ji->clauses[0].data.handler_end, u.cfg->native_code + after->native_offset);
    // The inner finally [6, 8) ends at IL 8, inside b1's range: searched down to b1.
    EXPECT_EQ(ji->clauses[1].data.handler_end, b1_end);
    // IL 6 is where b1 starts and b1 has code, so its start is used directly and no search is
    // needed.
    EXPECT_EQ(ji->clauses[1].try_end, u.cfg->native_code + b1->native_offset);
}

TEST(JitInfo, ExtendedTryStartsOneByteEarlier)
{
    TryFinally u;
    // The flag goes on the block at the try's first IL offset, because try_start is computed from
    // that block. The block's own native_offset is unaffected.
    u.b0->extend_try_block = 1;
    u.codegen();
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    EXPECT_EQ(ji->clauses[0].try_start, u.cfg->native_code + u.b0->native_offset - 1);
}

TEST(JitInfo, UnwindWordIsCachedOperationsOrTheUsedRegisterMask)
{
    CodegenUnit u;
    u.add(u.block(), OP_ICONST, RAX, -1, 1);
    u.block();
    u.codegen();
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    ASSERT_TRUE(ji->has_arch_eh_info);
    EXPECT_EQ(vorn_jit_info_get_arch_eh_info(ji)->epilog_size, (uint32_t)(u.cfg->code_length - u.cfg->epilog_begin));
    EXPECT_EQ(vorn_jit_info_get_arch_eh_info(ji)->stack_size, 0u);
    uint32_t len = 0;
    // Here unwind_info is a handle into the unwind cache; in the loop below the same field holds a
    // register mask. Code reading it has to know which of the two it has.
    uint8_t *cached = vorn_get_cached_unwind_info(ji->unwind_info, &len);
    uint32_t expected_len = 0;
    // Encodes the same operations a second time for comparison. This buffer belongs to the caller
    // and is freed below, unlike the cached bytes.
    uint8_t *expected = vorn_unwind_ops_encode(u.cfg->unwind_ops, &expected_len);
    ASSERT_EQ(len, expected_len);
    EXPECT_EQ(std::vector<uint8_t>(cached, cached + len), std::vector<uint8_t>(expected, expected + expected_len));
    vorneg_g_free(expected);

    // These units never run codegen(), so they have no unwind operations and the mask itself is
    // stored. Mask 0 checks that an empty register set is kept as plain zero.
    for (uint64_t mask : {uint64_t{0}, (uint64_t{1} << RBX) | (uint64_t{1} << R12)}) {
        CodegenUnit bare;
        bare.cfg->used_global_int_regs = mask;
        uint8_t code[4] = {0xC3};
        bare.cfg->native_code = code;
        bare.cfg->code_length = 1;
        VornJitInfo *info = create_jit_info(bare.cfg, bare.cfg->method);
        EXPECT_EQ(info->unwind_info, (uint32_t)mask);
        EXPECT_FALSE(info->has_arch_eh_info);
        // The array is a local that dies before the unit does, so the pointer is cleared while
        // both are alive.
        bare.cfg->native_code = nullptr;
    }
}

TEST(JitInfo, ThunkInfoHoldsTheAreaOffsetAndSize)
{
    CodegenUnit u;
    u.add(u.block(), OP_ICONST, RAX, -1, 1);
    u.block();
    u.cfg->thunk_area_size = 40;
    u.codegen();
    VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
    ASSERT_TRUE(ji->has_thunk_info);
    // The thunk area is located from code_size, not from code_length, which is the value
    // ji->code_size reports in the first test.
    EXPECT_EQ(vorn_jit_info_get_thunk_info(ji)->thunks_offset, (uint32_t)u.cfg->code_size);
    EXPECT_EQ(vorn_jit_info_get_thunk_info(ji)->thunks_size, 40u);
}

TEST(JitInfo, GenericInfoRecordsWhereTheContextLives)
{
    struct Case {
        bool has_this, generic_method, in_reg;
        int32_t base, offset;
    };
    const Case cases[] = {
        {true, false, false, RBP, -24},  // instance method of a generic class: `this`
        {true, false, true, 0, 0},       // `this` in a register
        {false, false, false, RSP, 16},  // static method: the context variable
        {true, true, false, RBP, -8},    // generic method: the context variable
    };
    for (const Case &c : cases) {
        CodegenUnit u;
        u.signature.hasthis = c.has_this;
        u.method.is_generic = c.generic_method;
        u.cfg->gshared = 1;
        // Created for every row because args[0] has to point at something, but only the first two
        // rows use it as the context's holder.
        VornInst *this_var = vorn_inst_new(u.cfg, c.in_reg ? OP_REGVAR : OP_REGOFFSET);
        VornInst *args[1] = {this_var};
        u.cfg->args = args;
        // A method without `this` needs the context variable, and so does a generic method even
        // when it has a `this`, as in the last row.
        bool uses_rgctx = !c.has_this || c.generic_method;
        VornInst *rgctx = vorn_inst_new(u.cfg, OP_REGOFFSET);
        u.cfg->rgctx_var = uses_rgctx ? rgctx : nullptr;
        VornInst *holder = uses_rgctx ? rgctx : this_var;
        // A register variable is described by dreg alone, which is why this_offset is expected to
        // be 0 in that row. A memory variable is described by base and offset.
        if (c.in_reg) {
            holder->dreg = R12;
        } else {
            holder->inst_basereg = c.base;
            holder->inst_offset = c.offset;
        }
        // Attached to whichever variable holds the context; the locations[0] checks below read
        // back register 10 and end 6.
        vorn_add_var_location(u.cfg, holder, true, 10, 0, 0, 6);
        uint8_t code[8] = {0xC3};
        u.cfg->native_code = code;
        u.cfg->code_length = 1;
        VornJitInfo *ji = create_jit_info(u.cfg, u.cfg->method);
        ASSERT_TRUE(ji->has_generic_jit_info);
        VornGenericJitInfo *gi = vorn_jit_info_get_generic_jit_info(ji);
        ASSERT_NE(gi->generic_sharing_context, nullptr);
        // Expected to be 1 in the static method's row too, so it must not be read as "the method
        // has an instance argument".
        EXPECT_EQ(gi->has_this, 1);
        EXPECT_EQ(gi->this_in_reg, c.in_reg ? 1 : 0);
        EXPECT_EQ(gi->this_reg, c.in_reg ? R12 : c.base);
        EXPECT_EQ(gi->this_offset, c.in_reg ? 0 : c.offset);
        ASSERT_EQ(gi->nlocs, 1);
        EXPECT_EQ(gi->locations[0].is_reg, 1u);
        EXPECT_EQ(gi->locations[0].reg, 10u);
        EXPECT_EQ(gi->locations[0].to, 6u);
        u.cfg->native_code = nullptr;
    }
}

// A context variable in memory must sit at a 32-bit displacement from the frame or stack
// pointer; anything else is a broken unit, fatal with the condition's text.
TEST(JitInfoDeathTest, ContextVariableOutsideTheFrameIsFatal)
{
    struct Case {
        int32_t base;
        // 64 bits wide, since the second row needs 2^33, which an int32_t cannot hold.
        int64_t offset;
        // Matched as a regular expression, hence the escaped bars in the first row.
        const char *message;
    };
    // Each row breaks one condition only: offset 8 fits but RBX is not an accepted base, while RBP
    // is accepted but 2^33 = 8589934592 exceeds 2147483647.
    const Case cases[] = {
        {RBX, 8, "inst->inst_basereg == X86_EBP \\|\\| inst->inst_basereg == X86_ESP"},
        {RBP, int64_t{1} << 33, "inst->inst_offset >= G_MININT32 && inst->inst_offset <= G_MAXINT32"},
    };
    for (const Case &c : cases) {
        // The statement runs in a child process, so the unit is built inside it and the parent has
        // nothing to undo.
        EXPECT_DEATH(
            {
                CodegenUnit u;
                u.signature.hasthis = true;
                u.cfg->gshared = 1;
                VornInst *this_var = vorn_inst_new(u.cfg, OP_REGOFFSET);
                VornInst *args[1] = {this_var};
                u.cfg->args = args;
                this_var->inst_basereg = c.base;
                this_var->inst_offset = c.offset;
                uint8_t code[8] = {0xC3};
                u.cfg->native_code = code;
                u.cfg->code_length = 1;
                create_jit_info(u.cfg, u.cfg->method);
            },
            c.message);
    }
}

} // namespace
