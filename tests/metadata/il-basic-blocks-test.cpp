// Basic-block splitting: block bounds, successor edges and dead blocks for straight code,
// branches in both directions, switches and exception handlers, and the not-verifiable errors
// for malformed bodies.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "eglib/glib.h"
#include "metadata/il/il-basic-blocks.h"
#include "metadata/il/method-header.h"
#include "support/pe-image-builder.h"

namespace {

using pe_builder::Bytes;

// Feeds hand-written IL bytes to the basic-block splitter and compares the blocks it finds with a
// list worked out by hand. Body wraps the bytes and exception clauses in a method header, and
// split runs the splitter on it, checks that the blocks cover the code without gaps, and copies
// them into plain Block values before freeing the native list. For a refused body split returns
// the error message instead, which the malformed-body tests search for an expected fragment.
struct Body {
    Bytes code;
    std::vector<VornExceptionClause> clauses;
    VornMethodHeader *header = nullptr;

    // The header borrows the storage of the two member vectors, so it must be filled from the
    // members after the move, and neither vector may be resized afterwards.
    explicit Body(Bytes c, std::vector<VornExceptionClause> cl = {}) : code(std::move(c)), clauses(std::move(cl))
    {
        header = static_cast<VornMethodHeader *>(calloc(1, sizeof(VornMethodHeader)));
        header->code = code.data();
        header->code_size = static_cast<uint32_t>(code.size());
        header->num_clauses = static_cast<uint16_t>(clauses.size());
        header->clauses = clauses.data();
    }
    // Only the header is freed here; the code and clauses belong to the vectors.
    ~Body() { free(header); }
};

// The end offset is exclusive. Successors form a set, so the order of the splitter's edge list and
// repeated edges do not affect a comparison.
struct Block {
    int start, end;
    bool dead;
    std::set<int> successors; // start offsets
    bool operator==(const Block &o) const
    {
        return start == o.start && end == o.end && dead == o.dead && successors == o.successors;
    }
};

// Lets a failed comparison print blocks readably, for example "[0,3) -> 3 4".
std::ostream &operator<<(std::ostream &os, const Block &b)
{
    os << "[" << b.start << "," << b.end << ")" << (b.dead ? " dead" : "") << " ->";
    for (int s : b.successors)
        os << " " << s;
    return os;
}

struct SplitResult {
    std::vector<Block> blocks;
    bool ok;
    std::string message;
};

SplitResult split(Body &body)
{
    VornError error;
    error_init(&error);
    VornIlBlock *first = vorn_basic_block_split(nullptr, &error, body.header);
    SplitResult result{{}, first != nullptr, {}};
    // A null result is the only sign of refusal, and it must come with the not-verifiable code set
    // in the error.
    if (!first) {
        EXPECT_FALSE(is_ok(&error));
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_NOT_VERIFIABLE);
        const char *message = vorn_error_get_message(&error);
        // A std::string must not be built from a null pointer, and the text is copied before the
        // cleanup below releases the error.
        result.message = message ? message : "";
        vorn_error_cleanup(&error);
        return result;
    }
    EXPECT_TRUE(is_ok(&error));
    int expected_start = 0;
    for (VornIlBlock *bb = first; bb; bb = bb->next) {
        EXPECT_EQ(bb->start, expected_start); // blocks tile the body
        expected_start = bb->end;
        Block b{bb->start, bb->end, bb->dead != 0, {}};
        for (GSList *l = bb->out_bb; l; l = l->next)
            b.successors.insert(static_cast<VornIlBlock *>(l->data)->start);
        result.blocks.push_back(b);
    }
    EXPECT_EQ(expected_start, static_cast<int>(body.code.size()));
    // Safe to release only now, because the edges above were read through pointers to other blocks
    // of the same list.
    vorn_basic_block_free(first);
    return result;
}

TEST(BasicBlocks, ConditionalBranchHasFallThroughAndTarget)
{
    // ldc.i4.0; brfalse.s +1; nop; ret
    Body body({0x16, 0x2C, 0x01, 0x00, 0x2A});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // The branch at 1 ends at 3, so it falls through to 3, and its displacement of 1 leads to 4.
    std::vector<Block> expected = {{0, 3, false, {3, 4}}, {3, 4, false, {4}}, {4, 5, false, {}}};
    EXPECT_EQ(r.blocks, expected);
}

TEST(BasicBlocks, CodeAfterUnconditionalBranchStaysDead)
{
    // br.s +1; nop; ret
    Body body({0x2B, 0x01, 0x00, 0x2A});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // The dead block keeps its edge to 3; being dead does not remove successors.
    std::vector<Block> expected = {{0, 2, false, {3}}, {2, 3, true, {3}}, {3, 4, false, {}}};
    EXPECT_EQ(r.blocks, expected);
}

TEST(BasicBlocks, ReturnEndsBlockWithoutSuccessor)
{
    // ret; nop; ret
    Body body({0x2A, 0x00, 0x2A});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // No branch targets offset 2, so the nop and the last ret share one dead block.
    std::vector<Block> expected = {{0, 1, false, {}}, {1, 3, true, {}}};
    EXPECT_EQ(r.blocks, expected);
}

TEST(BasicBlocks, BackwardBranchSplitsItsOwnBlock)
{
    // nop; nop; br.s -3 (to offset 1); ret
    Body body({0x00, 0x00, 0x2B, 0xFD, 0x2A});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // The branch ends at 4 and 0xFD is -3, so it targets 1. That cuts the block it sits in, and
    // the part before the cut falls through into the rest.
    std::vector<Block> expected = {{0, 1, false, {1}}, {1, 4, false, {1}}, {4, 5, true, {}}};
    EXPECT_EQ(r.blocks, expected);
}

TEST(BasicBlocks, LoopWithConditionalBackEdge)
{
    // 0: nop; 1: ldc.i4.1; 2: brtrue.s -3 (to 1); 4: ret
    Body body({0x00, 0x17, 0x2D, 0xFD, 0x2A});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // Same shape as the unconditional loop, but the fall-through edge to 4 keeps the ret alive.
    std::vector<Block> expected = {{0, 1, false, {1}}, {1, 4, false, {1, 4}}, {4, 5, false, {}}};
    EXPECT_EQ(r.blocks, expected);
}

TEST(BasicBlocks, SwitchTargetsAndFallThrough)
{
    // 0: ldc.i4.0; 1: switch (2) +1, +2; 14: nop; 15: nop; 16: ret
    Body body({0x16, 0x45, 2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0x00, 0x00, 0x2A});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // The switch takes 1 + 4 + 2 * 4 = 13 bytes and ends at 14. Its targets count from that end,
    // giving 15 and 16, with 14 as the fall-through.
    std::vector<Block> expected = {
        {0, 14, false, {14, 15, 16}}, {14, 15, false, {15}}, {15, 16, false, {16}}, {16, 17, false, {}}};
    EXPECT_EQ(r.blocks, expected);
}

TEST(BasicBlocks, HandlerIsLiveWithoutBranches)
{
    // 0: nop; 1: leave.s +3 (to 6); 3: pop; 4: leave.s +0 (to 6); 6: ret
    VornExceptionClause clause{};
    clause.flags = VORN_EXCEPTION_CLAUSE_NONE;
    clause.try_offset = 0;
    clause.try_len = 3;
    clause.handler_offset = 3;
    clause.handler_len = 3;
    Body body({0x00, 0xDE, 0x03, 0x26, 0xDE, 0x00, 0x2A}, {clause});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // Nothing branches to 3; the clause alone makes the handler live, and the try block gets no
    // edge to it.
    std::vector<Block> expected = {{0, 3, false, {6}}, {3, 6, false, {6}}, {6, 7, false, {}}};
    EXPECT_EQ(r.blocks, expected);
}

TEST(BasicBlocks, FilterBlockIsLive)
{
    // try [0,2): leave.s +6 (to 8); filter [2,6): pop; ldc.i4.1; endfilter;
    // handler [6,8): pop; endfinally; then 8: ret.
    VornExceptionClause clause{};
    clause.flags = VORN_EXCEPTION_CLAUSE_FILTER;
    clause.try_offset = 0;
    clause.try_len = 2;
    // A filter has no length field; it runs up to the handler, here from 2 to 6.
    clause.data.filter_offset = 2;
    clause.handler_offset = 6;
    clause.handler_len = 2;
    Body body({0xDE, 0x06, 0x26, 0x17, 0xFE, 0x11, 0x26, 0xDC, 0x2A}, {clause});
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // The endfilter and endfinally instructions end their blocks without successors, so 8 is
    // reached only by the leave, 2 + 6.
    std::vector<Block> expected = {
        {0, 2, false, {8}}, {2, 6, false, {}}, {6, 8, false, {}}, {8, 9, false, {}}};
    EXPECT_EQ(r.blocks, expected);
}

struct ErrorCase {
    const char *what;
    Bytes code;
    const char *message;
};

class BasicBlockErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(BasicBlockErrorTest, RefusesMalformedBody)
{
    const ErrorCase &c = GetParam();
    Body body(c.code);
    SplitResult r = split(body);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
}

// Targets count from the end of the instruction. In the first case 2 + 5 = 7 lies outside a 3-byte
// body; in the second 3 - 16 = -13. The long branch adds 0x7FFFFFFF to 5, which exceeds a signed
// 32-bit offset. An empty switch at the end falls through to 6, the code size. For count
// 0x3FFFFFFF the size 5 + 4 * count is 0x100000001, which would wrap to 1 in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BasicBlockErrorTest,
    ::testing::Values(
        ErrorCase{"forward target past the end", {0x2B, 0x05, 0x2A}, "Invalid instruction target 7"},
        ErrorCase{"backward target before the start", {0x00, 0x2B, 0xF0, 0x2A}, "Invalid instruction target"},
        ErrorCase{"long branch far out", {0x38, 0xFF, 0xFF, 0xFF, 0x7F, 0x2A}, "Invalid instruction target"},
        ErrorCase{"truncated operand", {0x00, 0x20, 0x01}, "Invalid instruction 20"},
        ErrorCase{"lone prefix at the end", {0x00, 0xFE}, "Invalid instruction fe"},
        ErrorCase{"unknown internal opcode", {0xF0, 0x40}, "Invalid instruction f0"},
        ErrorCase{"switch as last instruction", {0x16, 0x45, 0, 0, 0, 0}, "Invalid instruction target 6"},
        ErrorCase{"switch count 0x3fffffff", {0x45, 0xFF, 0xFF, 0xFF, 0x3F, 0x2A}, "Invalid instruction 45"},
        ErrorCase{"switch target outside", {0x45, 1, 0, 0, 0, 0x10, 0, 0, 0, 0x2A}, "Invalid instruction target"}));

TEST(BasicBlocks, ClauseOutsideBodyIsRefused)
{
    VornExceptionClause clause{};
    clause.try_offset = 0;
    clause.try_len = 1;
    // The message prints the offset in hexadecimal, so 40 appears as 28.
    clause.handler_offset = 40;
    clause.handler_len = 1;
    Body body({0x00, 0x2A}, {clause});
    SplitResult r = split(body);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Invalid instruction target 28"), std::string::npos) << r.message;
}

// Many small blocks exercise the tree's rebalancing: every block must still be found when a
// later branch targets it.
TEST(BasicBlocks, ManyBranchesToEveryEarlierInstruction)
{
    const int count = 500;
    Bytes code;
    for (int i = 0; i < count; ++i)
        code.push_back(0x00); // nop at offsets 0..count-1
    for (int i = count - 1; i >= 0; --i) {
        int offset = static_cast<int>(code.size());
        // A brtrue is one opcode byte and four displacement bytes. The first one, at 500, targets
        // 499 with 499 - 505 = -6.
        int32_t displacement = i - (offset + 5);
        code.push_back(0x3A); // brtrue
        // IL operands are little-endian; the unsigned cast makes the shifts of a negative
        // displacement well defined.
        for (int b = 0; b < 4; ++b)
            code.push_back(static_cast<unsigned char>(static_cast<uint32_t>(displacement) >> (8 * b)));
    }
    code.push_back(0x2A);
    Body body(code);
    SplitResult r = split(body);
    ASSERT_TRUE(r.ok);
    // Blocks at every nop but the last, which shares a block with the first branch, then one
    // per branch and the ret.
    ASSERT_EQ(r.blocks.size(), static_cast<size_t>(2 * count));
    // The 1000 blocks are 499 single nops, the shared block at 499, 499 further branches and the
    // ret. Blocks come in offset order, so index i must start at nop i.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(r.blocks[i].start, i);
        EXPECT_FALSE(r.blocks[i].dead);
    }
}

} // namespace
