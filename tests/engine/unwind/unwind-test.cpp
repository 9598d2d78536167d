// Unwind programs: encoding bytes, the deduplicated table, and one-frame unwinding of a
// synthetic frame at every offset of a frame-pointer prologue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "engine/unwind/unwind.h"
#include "support/bounded-wait.h"

namespace {

// Checks unwind programs from three sides: op lists go through the encoder and are compared byte
// for byte, finished byte strings go into a shared table and are read back by index, and programs
// are run against hand-made stacks and registers. Ops name registers in the machine order of this
// enum, while encoded bytes carry DWARF numbers, so RSP (4) appears as 0x07 and RBP (5) as 0x06.
// The enumerators also index the register and location arrays handed to vorn_unwind_frame, so
// their order must not change.
enum Hw { RAX, RCX, RDX, RBX, RSP, RBP, RSI, RDI, R8, R9, R10, R11, R12, R13, R14, R15, RIP };

// An op list owned by the test.
struct OpList {
    // The list nodes point into this vector, so it must not grow or move its elements once the
    // constructor has run.
    std::vector<VornUnwindOp> ops;
    GSList *list = nullptr;

    OpList(std::initializer_list<VornUnwindOp> init) : ops(init)
    {
        // Walks the member, not init: the addresses stored in the list have to outlive the
        // initializer list.
        for (auto &op : ops)
            list = vorneg_g_slist_append(list, &op);
    }
    // Frees the nodes; the ops they point to belong to the vector.
    ~OpList() { vorneg_g_slist_free(list); }

    std::vector<uint8_t> encode(bool allow_extended = true) const
    {
        uint32_t len = 0;
        // The encoder allocates the result and leaves it to the caller, hence the copy into a
        // vector before the free.
        uint8_t *bytes = vorn_unwind_ops_encode_full(list, &len, allow_extended);
        std::vector<uint8_t> out(bytes, bytes + len);
        vorneg_g_free(bytes);
        return out;
    }
};

// Save offsets are given in bytes and scaled by the encoder, which divides by -8: -24 becomes the
// operand 3. The last argument is the code offset from which the op holds.
VornUnwindOp op(uint8_t code, int reg, int32_t val, uint32_t when)
{
    return VornUnwindOp {code, (uint16_t)reg, val, when};
}

using Bytes = std::vector<uint8_t>;

TEST(UnwindEncode, InitialProgram)
{
    GSList *cie = vorn_unwind_get_cie_program();
    uint32_t len = 0;
    uint8_t *bytes = vorn_unwind_ops_encode(cie, &len);
    // 0x0c 0x07 0x08 sets the CFA to rsp+8; 0x90 is 0x80 plus DWARF register 16, the return
    // address, and the operand 0x01 places it at CFA-8.
    EXPECT_EQ(Bytes(bytes, bytes + len), (Bytes {0x0c, 0x07, 0x08, 0x90, 0x01}));
    vorneg_g_free(bytes);
    // The ops of this list are separate heap blocks, so they are freed before the nodes that lead
    // to them.
    for (GSList *l = cie; l; l = l->next)
        vorneg_g_free(l->data);
    vorneg_g_slist_free(cie);
}

TEST(UnwindEncode, AdvanceForms)
{
    // The rows sit on both sides of each change of form. Up to 31 the delta is packed into the
    // opcode (0x40 + 31 = 0x5f); from 32 it takes one byte after 0x02, from 256 two bytes after
    // 0x03 and from 65536 four after 0x04, low byte first.
    struct Case {
        uint32_t when;
        Bytes advance;
    } cases[] = {
        {1, {0x41}},
        {31, {0x5f}},
        {32, {0x02, 0x20}},
        {255, {0x02, 0xff}},
        {256, {0x03, 0x00, 0x01}},
        {65535, {0x03, 0xff, 0xff}},
        {65536, {0x04, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case &c : cases) {
        OpList list {op(DW_CFA_def_cfa_offset, 0, 16, c.when)};
        Bytes expected = c.advance;
        expected.insert(expected.end(), {0x0e, 0x10});
        EXPECT_EQ(list.encode(), expected) << "advance " << c.when;
    }
}

// An advance is the distance from the previous op's offset: 0 to 1 gives 0x41, 1 to 4 gives 0x43,
// 4 to 6 gives 0x42. Ops at the same offset share one advance, as the two at offset 1 do.
TEST(UnwindEncode, EveryOperation)
{
    OpList list {
        op(DW_CFA_def_cfa, RSP, 8, 0),        op(DW_CFA_offset, RIP, -8, 0),
        op(DW_CFA_def_cfa_offset, 0, 16, 1),  op(DW_CFA_offset, RBP, -16, 1),
        op(DW_CFA_def_cfa_register, RBP, 0, 4), op(DW_CFA_offset, R12, -24, 6),
        op(DW_CFA_remember_state, 0, 0, 6),  op(DW_CFA_same_value, RBX, 0, 7),
        op(DW_CFA_restore_state, 0, 0, 8),
    };
    EXPECT_EQ(list.encode(), (Bytes {0x0c, 0x07, 0x08, 0x90, 0x01, 0x41, 0x0e, 0x10, 0x86, 0x02, 0x43, 0x0d, 0x06,
                                     0x42, 0x8c, 0x03, 0x0a, 0x41, 0x08, 0x03, 0x41, 0x0b}));
}

TEST(UnwindEncode, EpilogueMarkerOnlyWhenAllowed)
{
    OpList list {op(DW_CFA_def_cfa, RSP, 8, 0), op(DW_CFA_vorn_advance_loc_to_epilogue, 0, 0, 40),
                 op(DW_CFA_def_cfa_offset, 0, 8, 40)};
    // The marker moves the location without an advance, so the next op at 40 needs none either.
    EXPECT_EQ(list.encode(true), (Bytes {0x0c, 0x07, 0x08, 0x1c, 0x0e, 0x08}));
    EXPECT_EQ(list.encode(false), (Bytes {0x0c, 0x07, 0x08, 0x0e, 0x08}));
}

// A list of n one-byte operations (remember state) encodes to exactly n bytes.
Bytes encode_one_byte_ops(size_t n)
{
    std::vector<VornUnwindOp> ops(n, op(DW_CFA_remember_state, 0, 0, 0));
    GSList *list = nullptr;
    // Prepending avoids walking the list for every node, and the order is irrelevant because the
    // ops are identical.
    for (auto &o : ops)
        list = vorneg_g_slist_prepend(list, &o);
    uint32_t len = 0;
    uint8_t *bytes = vorn_unwind_ops_encode(list, &len);
    Bytes out(bytes, bytes + len);
    vorneg_g_free(bytes);
    vorneg_g_slist_free(list);
    return out;
}

TEST(UnwindEncode, ProgramsUpTo4095BytesEncode)
{
    // 4095 is the longest program accepted, as the encoder asserts that the written size stays
    // below 4096.
    for (size_t n : {4079u, 4080u, 4081u, 4094u, 4095u})
        EXPECT_EQ(encode_one_byte_ops(n).size(), n) << n << " operations";
}

// The second list starts with 4090 one-byte ops. Its last op adds 12 bytes: 5 for the four-byte
// advance to 100000, 1 opcode, 1 register and 5 for INT32_MAX in seven-bit groups, 4102 in total.
TEST(UnwindEncodeDeathTest, AProgramOf4096BytesIsRefused)
{
    // This style starts the test program afresh for the dying statement instead of only forking,
    // so threads and locks of the parent cannot disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(encode_one_byte_ops(4096), "p - buf < 4096");
    // The last operation is the longest form: it is written past the limit, then refused.
    EXPECT_DEATH(
        {
            std::vector<VornUnwindOp> ops(4090, op(DW_CFA_remember_state, 0, 0, 0));
            ops.push_back(op(DW_CFA_def_cfa, RSP, INT32_MAX, 100000));
            GSList *list = nullptr;
            for (auto &o : ops)
                list = vorneg_g_slist_append(list, &o);
            uint32_t len = 0;
            vorn_unwind_ops_encode(list, &len);
        },
        "p - buf < 4096");
}

TEST(UnwindCache, EqualBlobsShareAnIndexAndGrowNothing)
{
    const uint8_t a[] = {0x0c, 0x07, 0x08, 0x90, 0x01, 0x7e};
    const uint8_t b[] = {0x0c, 0x07, 0x08, 0x90, 0x01, 0x7f};
    uint32_t ia = vorn_cache_unwind_info(a, sizeof a);
    // Measured after the first insertion, because the table is shared by the whole process and
    // other tests may already have filled it.
    int32_t size_after_first = vorn_unwind_info_size();
    // The same bytes at another address: the match has to be made by content, not by pointer.
    uint8_t copy[sizeof a];
    memcpy(copy, a, sizeof a);
    EXPECT_EQ(vorn_cache_unwind_info(copy, sizeof copy), ia);
    EXPECT_EQ(vorn_unwind_info_size(), size_after_first);
    uint32_t ib = vorn_cache_unwind_info(b, sizeof b);
    EXPECT_NE(ib, ia);
    uint32_t len = 0;
    const uint8_t *stored = vorn_get_cached_unwind_info(ia, &len);
    // A fatal check, since the memcmp below would read past the end of a if the length were
    // larger.
    ASSERT_EQ(len, sizeof a);
    EXPECT_NE(stored, a) << "the table keeps its own copy";
    EXPECT_EQ(memcmp(stored, a, len), 0);
}

TEST(UnwindCache, GrowthKeepsEveryEntryAndEmptyBlobsWork)
{
    // Indexes are collected in one pass and read back in a second, so the early entries are
    // checked after the later ones were added. The counter is spread over two bytes to keep the
    // 200 blobs distinct: 130 gives 0x02, 0x01.
    std::vector<uint32_t> indexes;
    for (uint32_t i = 0; i < 200; i++) {
        uint8_t blob[4] = {0x0e, (uint8_t)(i & 0x7f), (uint8_t)(i >> 7), 0x55};
        indexes.push_back(vorn_cache_unwind_info(blob, sizeof blob));
    }
    for (uint32_t i = 0; i < 200; i++) {
        uint32_t len = 0;
        const uint8_t *stored = vorn_get_cached_unwind_info(indexes[i], &len);
        ASSERT_EQ(len, 4u);
        EXPECT_EQ(stored[1], (uint8_t)(i & 0x7f));
        EXPECT_EQ(stored[2], (uint8_t)(i >> 7));
    }
    uint32_t empty = vorn_cache_unwind_info(nullptr, 0);
    EXPECT_EQ(vorn_cache_unwind_info(nullptr, 0), empty);
}

TEST(UnwindCache, ConcurrentWritersAndReaders)
{
    constexpr int kThreads = 8, kBlobs = 300;
    // Sized before the threads start; each thread appends only to its own inner vector, so no lock
    // is needed, and the results are compared after the joins.
    std::vector<std::vector<uint32_t>> got(kThreads);
    std::atomic<bool> bad {false};
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        // t is captured by value because the loop changes it while earlier threads are running.
        threads.emplace_back([&, t] {
            test_wait::arrive_and_wait(started, kThreads);
            for (int i = 0; i < kBlobs; i++) {
                // Every thread produces the same 300 blobs in the same order, which is what lets
                // the index lists be compared whole.
                uint8_t blob[5] = {0x0c, 0x07, 0x10, (uint8_t)(i & 0xff), (uint8_t)(i >> 8)};
                uint32_t index = vorn_cache_unwind_info(blob, sizeof blob);
                got[t].push_back(index);
                uint32_t len = 0;
                const uint8_t *stored = vorn_get_cached_unwind_info(index, &len);
                if (len != sizeof blob || memcmp(stored, blob, len) != 0)
                    bad = true;
            }
        });
    }
    for (auto &th : threads)
        th.join();
    EXPECT_FALSE(bad.load());
    for (int t = 1; t < kThreads; t++)
        EXPECT_EQ(got[t], got[0]) << "every thread gets the one index of each program";
}

// A frame built by: push rbp (1 byte) / mov rbp, rsp (3 bytes) / push rbx (1 byte) / body.
struct SyntheticFrame {
    // The stack grows towards lower indexes: slot 6 holds the return address, 5 the pushed rbp, 4
    // the pushed rbx. The CFA is the address of slot 7, where rsp pointed before the call.
    uintptr_t stack[8] = {};
    std::vector<uint8_t> program;
    // Holds zeros, not the prologue's instructions; its addresses serve to place the instruction
    // pointer at a given offset.
    uint8_t code[32] = {};

    static constexpr uintptr_t kCallerRbp = 0x1111, kCallerRbx = 0x2222, kReturn = 0x3333;

    SyntheticFrame()
    {
        // The CFA is the same address throughout while its rule changes: rsp+8 at offset 0, rsp+16
        // after the push, rbp+16 once rbp is set at offset 4. The saved rbx at CFA-24 is slot 4.
        OpList ops {op(DW_CFA_def_cfa, RSP, 8, 0),          op(DW_CFA_offset, RIP, -8, 0),
                    op(DW_CFA_def_cfa_offset, 0, 16, 1),    op(DW_CFA_offset, RBP, -16, 1),
                    op(DW_CFA_def_cfa_register, RBP, 0, 4), op(DW_CFA_offset, RBX, -24, 5)};
        program = ops.encode();
    }

    // The registers at code offset `at`, with the stack as the prologue has built it so far.
    void registers_at(uint32_t at, uintptr_t *regs)
    {
        uintptr_t *entry_sp = &stack[6]; // return address slot
        // All three slots are filled whatever the offset; only the registers depend on it.
        stack[6] = kReturn;
        stack[5] = kCallerRbp;
        stack[4] = kCallerRbx;
        regs[RBP] = kCallerRbp;
        regs[RBX] = kCallerRbx;
        regs[RSP] = (uintptr_t)entry_sp;
        if (at >= 1)
            regs[RSP] = (uintptr_t)&stack[5];
        if (at >= 4)
            regs[RBP] = (uintptr_t)&stack[5];
        if (at >= 5) {
            regs[RSP] = (uintptr_t)&stack[4];
            // A value differing from kCallerRbx, so the expected one can come only from the saved
            // slot.
            regs[RBX] = 0xdead; // the body reuses rbx
        }
    }
};

TEST(UnwindFrame, PrologueAtEveryOffsetGivesTheCallersRegisters)
{
    SyntheticFrame frame;
    for (uint32_t at = 0; at < 10; at++) {
        // Input and output at once: the call replaces this frame's registers with the caller's, so
        // each offset starts from a new array.
        uintptr_t regs[VORN_UNWIND_NUM_REGS] = {};
        frame.registers_at(at, regs);
        // Left uninitialised, so the null expected for rbx before offset 5 has to be written by
        // the unwinder.
        uintptr_t *locations[VORN_UNWIND_NUM_REGS];
        uint8_t *cfa = nullptr;
        ASSERT_TRUE(vorn_unwind_frame(frame.program.data(), (uint32_t)frame.program.size(), frame.code,
                                      frame.code + sizeof frame.code, frame.code + at, nullptr, regs,
                                      VORN_UNWIND_NUM_REGS, locations, VORN_UNWIND_NUM_REGS, &cfa))
            << "offset " << at;
        // At offset 1 this needs the ops recorded for offset 1 already applied: rsp is slot 5 by
        // then, and only +16 reaches slot 7.
        EXPECT_EQ(cfa, (uint8_t *)&frame.stack[7]) << "offset " << at;
        EXPECT_EQ(regs[RIP], SyntheticFrame::kReturn) << "offset " << at;
        EXPECT_EQ(regs[RBP], SyntheticFrame::kCallerRbp) << "offset " << at;
        EXPECT_EQ(regs[RBX], SyntheticFrame::kCallerRbx) << "offset " << at;
        EXPECT_EQ(locations[RIP], &frame.stack[6]);
        EXPECT_EQ(locations[RBX], at >= 5 ? &frame.stack[4] : nullptr) << "offset " << at;
    }
}

TEST(UnwindFrame, MalformedProgramsFailWithTheirMessage)
{
    // None of the rows completes an advance, so the ops all belong to offset 0 and are reached
    // with the instruction pointer at 8. Register 0x11 is 17, one above the highest number, and
    // the cut-off advance 0x03 has one of its two operand bytes.
    uint8_t code[16] = {};
    struct Case {
        const char *what;
        Bytes program;
        const char *message;
    } cases[] = {
        {"epilogue marker without an epilogue", {0x0c, 0x07, 0x08, 0x1c}, "Unwind failure. Assertion at unwind"},
        {"illegal operation", {0x0c, 0x07, 0x08, 0x2f}, "Unwind failure. Illegal value for switch statement"},
        {"operation in the 0xc0 range", {0x0c, 0x07, 0x08, 0xc1}, "Unwind failure. Illegal value for switch statement"},
        {"no CFA", {0x90, 0x01}, "Unset cfa_reg in method (unknown). Memory around ip"},
        {"CFA register above 16", {0x0c, 0x11, 0x08}, "Unwind failure. Assertion at unwind"},
        {"restore without remember", {0x0c, 0x07, 0x08, 0x0b}, "Unwind failure. Assertion at unwind"},
        {"remember twice", {0x0c, 0x07, 0x08, 0x0a, 0x0a}, "Unwind failure. Assertion at unwind"},
        {"operand cut off", {0x0c, 0x07}, "Unwind failure. Assertion at unwind"},
        {"advance cut off", {0x0c, 0x07, 0x08, 0x03, 0x01}, "Unwind failure. Assertion at unwind"},
    };
    for (const Case &c : cases) {
        uintptr_t stack[4] = {};
        uintptr_t regs[VORN_UNWIND_NUM_REGS] = {};
        regs[RSP] = (uintptr_t)stack;
        uint8_t *cfa = nullptr;
        testing::internal::CaptureStderr();
        bool ok = vorn_unwind_frame(c.program.data(), (uint32_t)c.program.size(), code, code + sizeof code, code + 8,
                                    nullptr, regs, VORN_UNWIND_NUM_REGS, nullptr, 0, &cfa);
        // Ends the capture, so it comes before the checks, whose own output must not be swallowed.
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
}

TEST(UnwindFrame, EpilogueMarkerJumpsToTheEpilogue)
{
    // CFA rsp+16 in the body; the epilogue (after the marker) pops to rsp+8.
    OpList ops {op(DW_CFA_def_cfa, RSP, 8, 0), op(DW_CFA_offset, RIP, -8, 0), op(DW_CFA_def_cfa_offset, 0, 16, 1),
                op(DW_CFA_vorn_advance_loc_to_epilogue, 0, 0, 20), op(DW_CFA_def_cfa_offset, 0, 8, 21)};
    Bytes program = ops.encode();
    uint8_t code[32] = {};
    uint8_t *epilog = code + 20;
    uintptr_t stack[4] = {0x77, 0x88, 0, 0};
    // rsp is slot 0 in both rows. Offset 10 lies before the marker, so the CFA is rsp+16 and the
    // return address is read from slot 1 (0x88). Offset 22 is past the epilogue's op at 21, so the
    // CFA is rsp+8 and slot 0 (0x77) is read.
    for (auto [at, expected_ret] : {std::pair<uint32_t, uintptr_t> {10, 0x88}, {22, 0x77}}) {
        uintptr_t regs[VORN_UNWIND_NUM_REGS] = {};
        regs[RSP] = (uintptr_t)&stack[0];
        uint8_t *cfa = nullptr;
        ASSERT_TRUE(vorn_unwind_frame(program.data(), (uint32_t)program.size(), code, code + 32, code + at, &epilog,
                                      regs, VORN_UNWIND_NUM_REGS, nullptr, 0, &cfa));
        EXPECT_EQ(regs[RIP], expected_ret) << "offset " << at;
    }
}

TEST(UnwindFrame, AddressBeforeTheCodeRunsNothing)
{
    // The program is valid and sets a CFA at offset 0, yet the address lies 4 bytes before the
    // start, so not even that first op is applied and the CFA register stays unset.
    Bytes program {0x0c, 0x07, 0x08, 0x90, 0x01};
    uint8_t code[16] = {};
    uintptr_t regs[VORN_UNWIND_NUM_REGS] = {};
    uint8_t *cfa = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(vorn_unwind_frame(program.data(), (uint32_t)program.size(), code + 4, code + 16, code, nullptr, regs,
                                   VORN_UNWIND_NUM_REGS, nullptr, 0, &cfa));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unset cfa_reg"), std::string::npos);
}

TEST(UnwindRegisters, DwarfNumberingRoundTrips)
{
    // Indexed by machine number. Only 1, 2 and 4 to 7 are renumbered, for example RSP from 4 to 7;
    // the 17 entries have to cover VORN_UNWIND_NUM_REGS.
    const int expected[] = {0, 2, 1, 3, 7, 6, 4, 5, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int hw = 0; hw < VORN_UNWIND_NUM_REGS; hw++) {
        EXPECT_EQ(vorn_hw_reg_to_dwarf_reg(hw), expected[hw]);
        EXPECT_EQ(vorn_dwarf_reg_to_hw_reg(vorn_hw_reg_to_dwarf_reg(hw)), hw);
    }
    EXPECT_EQ(vorn_unwind_get_dwarf_pc_reg(), 16);
}

} // namespace
