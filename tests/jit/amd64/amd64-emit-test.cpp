// The block driver: branch forms backward and forward with the estimate on and off, loop-head
// padding, blocks that emit nothing, aligned patchable calls, patch resolution (far calls through a thunk), and the fatal paths (an over-long emitter, an opcode without an emitter, a
// short jump patched out of reach). Blocks and instructions are the real IR of a compile unit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "eglib/goutput.h"
#include "engine/patch/jump-info.h"
#include "engine/runtime/global-codeman.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/amd64/amd64-block-unit.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "jit/ir/jit-cfg.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-desc.h"

namespace {

// Replaces the emitter of an opcode for the duration of a test.
struct EmitterSwap {
    int opcode;
    Amd64Emitter saved;
    EmitterSwap(int op, Amd64Emitter e) : opcode(op), saved(amd64_get_emitter(op)) { amd64_register_emitter(op, e); }
    ~EmitterSwap() { amd64_register_emitter(opcode, saved); }
};

struct Patch {
    int ip;
    int type;
    const void *target;
};

// The block unit with what these tests read back: bytes of the buffer and the recorded patches.
struct Blocks : amd64_test::BlockUnit {
    using BlockUnit::BlockUnit;
    std::vector<uint8_t> bytes(int from, int to) { return {cfg->native_code + from, cfg->native_code + to}; }
    // The unit's patches in recording order.
    std::vector<Patch> patches()
    {
        std::vector<Patch> out;
        for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
            out.insert(out.begin(), Patch{(int)ji->ip.i, (int)ji->type, ji->data.target});
        return out;
    }
};

struct BackwardCase {
    int distance;
    std::vector<uint8_t> expected;
};

TEST(Amd64Emit, BackwardBranchesPickTheShortFormWhenItFits)
{
    const BackwardCase cases[] = {
        {16, {0xEB, 0xEE}},
        {0x7F, {0xE9, 0x7C, 0xFF, 0xFF, 0xFF}},  // -0x81 does not fit: long form, -0x84
        {0x80, {0xE9, 0x7B, 0xFF, 0xFF, 0xFF}},  // -0x85
        {2, {0xEB, 0xFC}},
    };
    for (const BackwardCase &c : cases) {
        Blocks b;
        VornBasicBlock *target = b.block();
        VornBasicBlock *from = b.block();
        target->native_offset = 8;
        b.cfg->code_length = 8 + c.distance;
        b.add(from, OP_BR)->inst_target_bb = target;
        b.emit(from);
        EXPECT_EQ(b.bytes(8 + c.distance, b.cfg->code_length), c.expected) << c.distance;
        EXPECT_TRUE(b.patches().empty());
    }
}

TEST(Amd64Emit, ForwardBranchesFollowTheEstimate)
{
    struct Case {
        uint32_t opt;
        int max_block_num;
        int ahead;
        std::vector<uint8_t> expected;
    } cases[] = {
        {VORN_OPT_BRANCH, 10, 0x20, {0xEB, 0x00}},
        {0, 10, 0x20, {0xE9, 0, 0, 0, 0}},
        {VORN_OPT_BRANCH, 800, 0x20, {0xE9, 0, 0, 0, 0}},  // too many blocks: no estimate
        {VORN_OPT_BRANCH, 10, 0x80, {0xE9, 0, 0, 0, 0}},
        {VORN_OPT_BRANCH, 10, 0x7F, {0xEB, 0x00}},
    };
    for (const Case &c : cases) {
        Blocks b;
        b.cfg->opt = c.opt;
        b.cfg->max_block_num = c.max_block_num;
        b.cfg->code_length = 24;
        VornBasicBlock *from = b.block();
        VornBasicBlock *target = b.block();
        from->max_length = c.ahead;
        b.add(from, OP_BR)->inst_target_bb = target;
        b.emit(from);
        EXPECT_EQ(b.bytes(24, b.cfg->code_length), c.expected) << c.ahead;
        std::vector<Patch> patches = b.patches();
        ASSERT_EQ(patches.size(), 1u);
        EXPECT_EQ(patches[0].ip, 24);
        EXPECT_EQ(patches[0].type, (int)VORN_PATCH_INFO_BB);
        EXPECT_EQ(patches[0].target, target);
    }
}

TEST(Amd64Emit, ConditionalBranchToAnEmittedBlock)
{
    Blocks b;
    VornBasicBlock *target = b.block();
    target->native_offset = 4;
    b.cfg->code_length = 20;
    uint8_t *code = b.cfg->native_code + 20;
    amd64_emit_branch_to_bb(b.cfg, code, 20, target, X86_CC_LT, false);
    EXPECT_EQ(b.bytes(20, 22), (std::vector<uint8_t>{0x72, 0xEE}));  // jb -18
    code = b.cfg->native_code + 300;
    amd64_emit_branch_to_bb(b.cfg, code, 300, target, X86_CC_GE, true);
    EXPECT_EQ(b.bytes(300, 306), (std::vector<uint8_t>{0x0F, 0x8D, 0xD2, 0xFE, 0xFF, 0xFF}));  // jge 4 - 306
}

TEST(Amd64Emit, LoopHeadsStartOnEightByteBoundaries)
{
    struct Case {
        int code_len;
        std::vector<uint8_t> padding;
    } cases[] = {{13, {0x66, 0x66, 0x90}}, {16, {}}, {17, {0x48, 0x8D, 0xAD, 0, 0, 0, 0}}, {9, {0x48, 0x8D, 0xAD, 0, 0, 0, 0}}};
    for (const Case &c : cases) {
        Blocks b;
        b.cfg->opt = VORN_OPT_LOOP;
        b.cfg->code_length = c.code_len;
        VornBasicBlock *bb = b.block();
        bb->is_loop_head = 1;
        bb->loop_depth = 1;
        b.add(bb, OP_NOP);
        b.emit(bb);
        EXPECT_EQ(b.bytes(c.code_len, b.cfg->code_length), c.padding) << c.code_len;
        EXPECT_EQ(bb->native_offset, (c.code_len + 7) & ~7);
    }
    Blocks off;  // without the loop bit: no padding
    off.cfg->code_length = 13;
    VornBasicBlock *bb = off.block();
    bb->is_loop_head = 1;
    bb->loop_depth = 1;
    off.emit(bb);
    EXPECT_EQ(off.cfg->code_length, 13);
}

TEST(Amd64Emit, BlocksOfEmptyOpcodesEmitNothing)
{
    Blocks b;
    b.cfg->code_length = 5;
    VornBasicBlock *bb = b.block();
    for (int op : {OP_NOP, OP_LABEL, OP_DUMMY_USE, OP_DUMMY_ICONST, OP_DUMMY_I8CONST, OP_DUMMY_R8CONST,
                   OP_DUMMY_R4CONST, OP_NOT_REACHED, OP_NOT_NULL, OP_GC_LIVENESS_DEF,
                   OP_GC_LIVENESS_USE, OP_GC_PARAM_SLOT_LIVENESS_DEF})
        b.add(bb, op);
    b.emit(bb);
    EXPECT_EQ(b.cfg->code_length, 5);
    VornBasicBlock *next = b.block();
    b.emit(next);
    EXPECT_EQ(next->native_offset, bb->native_offset);
}

// The patchable call pads so that its 8-byte immediate starts on an 8-byte boundary of the code:
// at 5 mod 8 that is one nop.
TEST(Amd64Emit, PatchableCallsAlignTheirImmediate)
{
    alignas(8) uint8_t buffer[64];
    for (int at = 0; at < 8; at++) {
        std::memset(buffer, 0, sizeof buffer);
        uint8_t *code = buffer + 8 + at;
        uint8_t *mov = amd64_emit_patchable_call(code, buffer, 0x1122334455667788ull);
        int pad = (8 - (8 + at + 2) % 8) % 8;
        EXPECT_EQ(mov - buffer, 8 + at + pad) << at;
        EXPECT_EQ((mov + 2 - buffer) % 8, 0) << at;
        for (int i = 0; i < pad; i++)
            EXPECT_EQ(buffer[8 + at + i], amd64_padding_rows[pad][i]) << at;  // the no-op of that length
        if (at == 5) {
            EXPECT_EQ(buffer[13], 0x90);
        }
        EXPECT_EQ(code - mov, 13) << at;  // mov r11, imm64 (10) + call r11 (3)
        EXPECT_LE(code - (buffer + 8 + at), AMD64_PATCHABLE_CALL_MAX) << at;
        uint64_t imm;
        std::memcpy(&imm, mov + 2, 8);
        EXPECT_EQ(imm, 0x1122334455667788ull);
    }
}

TEST(Amd64Emit, PatchResolutionWritesImmediatesAndDisplacements)
{
    std::vector<uint8_t> code(64, 0);
    uint8_t *c = code.data() + 8;
    amd64_mov_reg_imm64(c, 11, 0);
    amd64_call32(c, 0);
    VornJumpInfo mov = {};
    mov.ip.i = 8;
    mov.type = VORN_PATCH_INFO_ABS;
    vorn_arch_patch_code_new(nullptr, code.data(), &mov, reinterpret_cast<const uint8_t *>(0x0102030405060708ull));
    uint64_t imm;
    std::memcpy(&imm, code.data() + 10, 8);
    EXPECT_EQ(imm, 0x0102030405060708ull);
    VornJumpInfo call = {};
    call.ip.i = 18;
    call.type = VORN_PATCH_INFO_JIT_ICALL_ID;
    vorn_arch_patch_code_new(nullptr, code.data(), &call, code.data() + 40);
    int32_t rel;
    std::memcpy(&rel, code.data() + 19, 4);
    EXPECT_EQ(rel, 40 - 23);
}

// A call whose target lies beyond rel32 reach of the code (a helper outside the code region) is
// resolved through a far-jump thunk the call's displacement reaches; the thunk jumps through the
// 8 bytes after it.
TEST(Amd64Emit, PatchResolutionReachesFarCallsThroughAThunk)
{
    auto *code = static_cast<uint8_t *>(vorn_global_codeman_reserve(64));
    std::memset(code, 0xCC, 64);
    // The displacement is 4-aligned, as the back end pads direct calls for live updates.
    uint8_t *c = code + 19;
    amd64_call32(c, 0);
    VornJumpInfo call = {};
    call.ip.i = 19;
    call.type = VORN_PATCH_INFO_JIT_ICALL_ID;
    auto far = reinterpret_cast<uintptr_t>(code) + (uintptr_t(1) << 33);
    vorn_arch_patch_code_new(nullptr, code, &call, reinterpret_cast<const uint8_t *>(far));
    ASSERT_EQ(code[19], 0xE8);
    int32_t rel;
    std::memcpy(&rel, code + 20, 4);
    uint8_t *thunk = code + 24 + rel;
    EXPECT_EQ(std::vector<uint8_t>(thunk, thunk + 7), (std::vector<uint8_t>{0x41, 0xFF, 0x25, 0, 0, 0, 0}));
    uint64_t jump_target;
    std::memcpy(&jump_target, thunk + 7, 8);
    EXPECT_EQ(jump_target, (uint64_t)far);
}

// A tail-call emitter that writes what the test asks: the raised maximum, plus `extra` bytes.
int tail_extra;
void emit_tail_call_room(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    uint32_t words = (reinterpret_cast<VornCallInst *>(ins)->stack_usage + 7) / 8;
    int len = AMD64_TAILCALL_FIXED_BYTES + (int)(AMD64_TAILCALL_BYTES_PER_STACK_WORD * words) + tail_extra;
    amd64_padding(code, len);
}

VornInst *add_tail_call(Blocks &b, VornBasicBlock *bb, uint32_t stack_usage)
{
    auto *call = static_cast<VornCallInst *>(vorn_mempool_alloc0(b.cfg->mempool, sizeof(VornCallInst)));
    call->inst.opcode = OP_TAILCALL;
    call->stack_usage = stack_usage;
    add_ins(bb, &call->inst);
    return &call->inst;
}

// A tail call moves each 8-byte word of its stack arguments with a load from rsp and a store to
// rbp; beyond 14 words both take 32-bit displacements (8 + 7 bytes), so the room is 15 bytes per
// word. Buffer growth uses the raised maximum.
TEST(Amd64Emit, TailCallsRaiseTheirMaximumByTheirStackArguments)
{
    EmitterSwap swap(OP_TAILCALL, emit_tail_call_room);
    tail_extra = 0;
    for (uint32_t stack_usage : {0u, 8u, 112u, 1600u, 8000u}) {
        Blocks b(256);
        b.cfg->code_length = 100;
        VornBasicBlock *bb = b.block();
        add_tail_call(b, bb, stack_usage);
        b.emit(bb);
        EXPECT_EQ(b.cfg->code_length - 100, 68 + 15 * (int)(stack_usage / 8)) << stack_usage;
        EXPECT_GE(b.cfg->code_size - 16, b.cfg->code_length) << stack_usage;
    }
}

std::string printed;
void capture_print(const char *text) { printed += text; }

TEST(Amd64Emit, VerboseBlockStartsAndBreakAtBlock)
{
    ASSERT_TRUE(amd64_sig::prepare());
    VornMethod *probe = amd64_sig::fixture_method("Methods", "Probe");
    ASSERT_NE(probe, nullptr);
    Blocks b;
    b.cfg->method = probe;
    b.cfg->verbose = 3;
    b.cfg->code_length = 0x24;
    VornBasicBlock *first = b.block();
    VornBasicBlock *second = b.block();
    vorn_break_at_bb_method = vorn_method_desc_new("CI.Methods:Probe", true);
    vorn_break_at_bb_bb_num = second->block_number;
    printed.clear();
    GPrintFunc old = vorneg_set_print_handler(capture_print);
    b.emit(first);
    b.emit(second);
    vorneg_set_print_handler(old);
    vorn_method_desc_free(vorn_break_at_bb_method);
    vorn_break_at_bb_method = nullptr;
    char expected[128];
    std::snprintf(expected, sizeof expected, "Basic block %d starting at offset 0x24\nBasic block %d starting at offset 0x24\n",
                  first->block_number, second->block_number);
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(b.bytes(0x24, b.cfg->code_length), (std::vector<uint8_t>{0xCC}));  // int3 in block 2 only
}

void emit_six_bytes(VornCfg *, VornBasicBlock *, VornInst *, uint8_t *&code) { amd64_padding(code, 6); }

TEST(Amd64EmitDeathTest, AnEmitterBeyondItsMaximumIsFatal)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // br may take 5 bytes and not_reached none.
    EmitterSwap swap_br(OP_BR, emit_six_bytes);
    EmitterSwap swap_not_reached(OP_NOT_REACHED, emit_six_bytes);
    Blocks b;
    VornBasicBlock *bb = b.block();
    b.add(bb, OP_BR);
    EXPECT_DEATH(b.emit(bb), "wrong maximal instruction length of instruction br \\(expected 5, got 6\\)");
    Blocks n;
    VornBasicBlock *nb = n.block();
    n.add(nb, OP_NOT_REACHED);
    EXPECT_DEATH(n.emit(nb), "wrong maximal instruction length of instruction not_reached \\(expected 0, got 6\\)");
}

TEST(Amd64EmitDeathTest, ATailCallBeyondItsRaisedMaximumIsFatal)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EmitterSwap swap(OP_TAILCALL, emit_tail_call_room);
    // The raised maximum is the row's own length plus 68 plus 15 per stack word (200 here).
    int row = vorn_amd64_max_len(OP_TAILCALL);
    tail_extra = row + 1;
    Blocks b;
    VornBasicBlock *bb = b.block();
    add_tail_call(b, bb, 1600);
    char message[128];
    std::snprintf(message, sizeof message, "wrong maximal instruction length of instruction tailcall \\(expected %d, got %d\\)",
                  row + 3068, row + 3069);
    EXPECT_DEATH(b.emit(bb), message);
    tail_extra = 0;
}

TEST(Amd64EmitDeathTest, AnOpcodeWithoutEmitterIsFatal)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Blocks b;
    VornBasicBlock *bb = b.block();
    b.add(bb, OP_REGOFFSET);
    EXPECT_DEATH(b.emit(bb), "unknown opcode regoffset in vorn_arch_output_basic_block");
    Blocks p;
    VornBasicBlock *push = p.block();
    p.add(push, OP_X86_PUSH);
    EXPECT_DEATH(p.emit(push), "");
}

TEST(Amd64EmitDeathTest, ShortJumpPatchedOutOfReachIsFatal)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Blocks b;
    b.cfg->opt = VORN_OPT_BRANCH;
    VornBasicBlock *from = b.block();
    VornBasicBlock *target = b.block();
    from->max_length = 8;
    b.add(from, OP_BR)->inst_target_bb = target;
    b.emit(from);
    ASSERT_EQ(b.cfg->native_code[0], 0xEB);
    VornJumpInfo ji = {};
    ji.ip.i = 0;
    ji.type = VORN_PATCH_INFO_BB;
    EXPECT_DEATH(vorn_arch_patch_code_new(b.cfg, b.cfg->native_code, &ji, b.cfg->native_code + 200),
                 "offset == \\(gint8\\)offset");
}

} // namespace
