// Inline zeroing and copy: the width sequence for sizes, alignments and offsets, every load into
// a register of its own, and the helper call from MAX_INLINE_COPY_SIZE bytes on.
#include <gtest/gtest.h>

#include <set>

#include "codegen-support.h"
#include "ir-listing.h"
#include "jit/amd64/amd64-memcpy.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "jit/front/jit-method-to-ir-vtypes.h"

namespace {

// Checks the instructions that mini_emit_memset and mini_emit_memcpy append to a block, without
// running any machine code. zero and copy each build a fresh unit with one current block, call the
// emitter and return the block as text from ir_listing, which the tests compare with tables of
// expected steps. The large-size test builds its units itself, because it inspects the arguments
// of the call and not their text. DEST and SRC are plain register numbers below the counter start
// of 200, so registers numbered from that counter cannot coincide with them.
constexpr int DEST = 100, SRC = 101;

using Listing = std::vector<std::string>;

Listing zero(int size, int align, int offset)
{
    CodegenUnit u;
    u.cfg->vreg_counter = 200;
    u.cfg->cbb = u.block();
    mini_emit_memset(u.cfg, DEST, offset, size, 0, align);
    return ir_listing(u.cfg->cbb, DEST, SRC);
}

Listing copy(int size, int align, int doffset, int soffset)
{
    CodegenUnit u;
    u.cfg->vreg_counter = 200;
    u.cfg->cbb = u.block();
    mini_emit_memcpy(u.cfg, DEST, doffset, SRC, soffset, size, align);
    std::set<int> loaded;
    // insert reports false when a load's destination register is already in the set. The check
    // sits in this helper so that it covers the case table and the 135-byte test alike.
    for (VornInst *ins = u.cfg->cbb->code; ins; ins = ins->next)
        if (vorn_is_load_membase(ins->opcode)) {
            EXPECT_TRUE(loaded.insert(ins->dreg).second) << "a register per load";
        }
    return ir_listing(u.cfg->cbb, DEST, SRC);
}

TEST(InlineZeroing, WidthsFollowSizeAlignmentAndOffset)
{
    struct Case {
        int size, align, offset;
        Listing expected;
    };
    // Sizes 1, 4 and 8 within the alignment take one immediate store, even at offset 1 as in the
    // last case. The others first put the value in a register, and their width follows the offset
    // too: 16 bytes at alignment 8 are two 8-byte stores at offset 0 but four 4-byte stores at
    // offset 4. A tail steps down: 11 = 8 + 2 + 1, stored at 0, 8 and 10.
    const Case cases[] = {
        {4, 4, 0, {"storei4_membase_imm d+0"}},
        {8, 8, 16, {"storei8_membase_imm d+16"}},
        {1, 1, 3, {"storei1_membase_imm d+3"}},
        {3, 4, 0, {"i8const", "storei2_membase_reg d+0", "storei1_membase_reg d+2"}},
        {16, 8, 4,
         {"i8const", "storei4_membase_reg d+4", "storei4_membase_reg d+8", "storei4_membase_reg d+12",
          "storei4_membase_reg d+16"}},
        {16, 8, 0, {"i8const", "storei8_membase_reg d+0", "storei8_membase_reg d+8"}},
        {8, 4, 0, {"i8const", "storei4_membase_reg d+0", "storei4_membase_reg d+4"}},
        {6, 2, 0, {"i8const", "storei2_membase_reg d+0", "storei2_membase_reg d+2", "storei2_membase_reg d+4"}},
        {3, 1, 0, {"i8const", "storei1_membase_reg d+0", "storei1_membase_reg d+1", "storei1_membase_reg d+2"}},
        {11, 8, 0, {"i8const", "storei8_membase_reg d+0", "storei2_membase_reg d+8", "storei1_membase_reg d+10"}},
        {4, 8, 1, {"storei4_membase_imm d+1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zero(c.size, c.align, c.offset), c.expected) << c.size << "@" << c.align << "+" << c.offset;
}

TEST(InlineCopy, WidthsFollowSizeAlignmentAndOffsets)
{
    struct Case {
        int size, align, doffset, soffset;
        Listing expected;
    };
    // Either offset can narrow the width: 8 bytes at alignment 8 become two 4-byte pairs when the
    // destination starts at 4, and 2 bytes become two 1-byte pairs when the source starts at 1. A
    // load is followed directly by its store.
    const Case cases[] = {
        {12, 8, 0, 0, {"loadi8_membase s+0", "storei8_membase_reg d+0", "loadi4_membase s+8", "storei4_membase_reg d+8"}},
        {7, 2, 0, 0,
         {"loadi2_membase s+0", "storei2_membase_reg d+0", "loadi2_membase s+2", "storei2_membase_reg d+2",
          "loadi2_membase s+4", "storei2_membase_reg d+4", "loadi1_membase s+6", "storei1_membase_reg d+6"}},
        {8, 8, 4, 0, {"loadi4_membase s+0", "storei4_membase_reg d+4", "loadi4_membase s+4", "storei4_membase_reg d+8"}},
        {2, 8, 0, 1, {"loadi1_membase s+1", "storei1_membase_reg d+0", "loadi1_membase s+2", "storei1_membase_reg d+1"}},
        {8, 4, 0, 0, {"loadi4_membase s+0", "storei4_membase_reg d+0", "loadi4_membase s+4", "storei4_membase_reg d+4"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(copy(c.size, c.align, c.doffset, c.soffset), c.expected) << c.size << "@" << c.align;
}

TEST(InlineCopy, OneHundredThirtyFiveBytesUnrollByWidthsDownward)
{
    // 135 = 16 * 8 + 4 + 2 + 1 gives 19 load and store pairs. Loads sit at the even indexes: 0 to
    // 30 for the 8-byte ones, then 32, 34 and 36 for the tail.
    Listing l = copy(135, 8, 0, 0);
    ASSERT_EQ(l.size(), 2u * 19);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(l[2 * i], "loadi8_membase s+" + std::to_string(8 * i));
    EXPECT_EQ(l[32], "loadi4_membase s+128");
    EXPECT_EQ(l[34], "loadi2_membase s+132");
    EXPECT_EQ(l[36], "loadi1_membase s+134");
}

TEST(InlineCopy, TenThousandBytesOrMoreCallTheHelperWithOffsetAddresses)
{
    ASSERT_TRUE(amd64_sig::prepare()) << "core library not loaded";
    for (int size : {10000, 20000}) {
        CodegenUnit u;
        u.cfg->vreg_counter = 200;
        u.cfg->cbb = u.block();
        mini_emit_memcpy(u.cfg, DEST, 16, SRC, 0, size, 8);
        VornCallInst *call = nullptr;
        // The instructions that compute the arguments are in the same block, so the call is found
        // by its opcode and not by its position.
        for (VornInst *ins = u.cfg->cbb->code; ins; ins = ins->next)
            if (ins->opcode == OP_VOIDCALL)
                call = reinterpret_cast<VornCallInst *>(ins);
        ASSERT_NE(call, nullptr);
        EXPECT_EQ(call->method, mini_get_memcpy_method());
        // Destination: a copy of the base plus 16; source: the base alone; count: the size.
        VornInst *dest = call->args[0];
        EXPECT_EQ(dest->opcode, OP_LONG_ADD_IMM);
        EXPECT_EQ(dest->inst_imm, 16);
        ASSERT_NE(dest->prev, nullptr);
        EXPECT_EQ(dest->prev->opcode, OP_MOVE);
        EXPECT_EQ(dest->prev->sreg1, DEST);
        EXPECT_EQ(call->args[1]->opcode, OP_MOVE);
        EXPECT_EQ(call->args[1]->sreg1, SRC);
        EXPECT_EQ(call->args[2]->opcode, OP_ICONST);
        EXPECT_EQ(call->args[2]->inst_c0, size);
    }
}

} // namespace
