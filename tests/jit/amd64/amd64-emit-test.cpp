// The block driver: branch forms backward and forward with the estimate on and off, loop-head
// padding, blocks that emit nothing, aligned patchable calls, line records, buffer growth,
// patch resolution, and the fatal paths (an over-long emitter, an opcode without an emitter, a
// short jump patched out of reach).
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/jump-info.h"
#include "icall/jit-icall-registry.h"
#include "jit/amd64-emit.h"
#include "jit/jit-ir-records.h"
#include "jit/opt-flags.h"
#include "jit/amd64/amd64-sig-fixture.h"
#include "eglib/goutput.h"
#include "metadata/method-desc.h"
#include "support/jit-ir-double.h"

namespace {

// An opcode whose emitter a test replaces for its duration.
constexpr int TEST_OPCODE = OP_GET_LAST_ERROR;

struct EmitterSwap {
    Amd64Emitter saved;
    int saved_len;
    EmitterSwap(Amd64Emitter e, int max_len)
        : saved(amd64_get_emitter(TEST_OPCODE)), saved_len(jit_ir_double::max_len(TEST_OPCODE))
    {
        amd64_register_emitter(TEST_OPCODE, e);
        jit_ir_double::set_max_len(TEST_OPCODE, max_len);
    }
    ~EmitterSwap()
    {
        amd64_register_emitter(TEST_OPCODE, saved);
        jit_ir_double::set_max_len(TEST_OPCODE, saved_len);
    }
};

struct Blocks {
    VornCfg cfg = {};
    std::deque<VornBasicBlock> bbs;
    std::deque<VornInst> insts;

    explicit Blocks(int code_size = 4096)
    {
        jit_ir_double::reset();
        jit_ir_double::set_max_len(OP_BR, AMD64_BR_MAX_LEN);
        jit_ir_double::alloc_code(&cfg, code_size);
    }
    ~Blocks() { jit_ir_double::free_code(&cfg); }
    VornBasicBlock *block()
    {
        bbs.emplace_back();
        VornBasicBlock *bb = &bbs.back();
        *bb = {};
        bb->block_num = (int)bbs.size();
        if (bbs.size() > 1)
            bbs[bbs.size() - 2].next_bb = bb;
        return bb;
    }
    VornInst *add(VornBasicBlock *bb, int opcode)
    {
        insts.emplace_back();
        VornInst *ins = &insts.back();
        *ins = {};
        ins->opcode = (uint16_t)opcode;
        if (bb->last_ins)
            bb->last_ins->next = ins;
        else
            bb->code = ins;
        bb->last_ins = ins;
        return ins;
    }
    void emit(VornBasicBlock *bb)
    {
        bb->native_offset = cfg.code_len;
        vorn_arch_output_basic_block(&cfg, bb);
    }
    std::vector<uint8_t> bytes(int from, int to) { return {cfg.native_code + from, cfg.native_code + to}; }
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
        b.cfg.code_len = 8 + c.distance;
        b.add(from, OP_BR)->inst_target_bb = target;
        b.emit(from);
        EXPECT_EQ(b.bytes(8 + c.distance, b.cfg.code_len), c.expected) << c.distance;
        EXPECT_TRUE(jit_ir_double::patches.empty());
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
        b.cfg.opt = c.opt;
        b.cfg.max_block_num = c.max_block_num;
        b.cfg.code_len = 24;
        VornBasicBlock *from = b.block();
        VornBasicBlock *target = b.block();
        from->max_length = c.ahead;
        b.add(from, OP_BR)->inst_target_bb = target;
        b.emit(from);
        EXPECT_EQ(b.bytes(24, b.cfg.code_len), c.expected) << c.ahead;
        ASSERT_EQ(jit_ir_double::patches.size(), 1u);
        EXPECT_EQ(jit_ir_double::patches[0].ip, 24);
        EXPECT_EQ(jit_ir_double::patches[0].type, (uint32_t)VORN_PATCH_INFO_BB);
        EXPECT_EQ(jit_ir_double::patches[0].target, target);
    }
}

TEST(Amd64Emit, ConditionalBranchToAnEmittedBlock)
{
    Blocks b;
    VornBasicBlock *target = b.block();
    target->native_offset = 4;
    b.cfg.code_len = 20;
    uint8_t *code = b.cfg.native_code + 20;
    amd64_emit_branch_to_bb(&b.cfg, code, 20, target, X86_CC_LT, false);
    EXPECT_EQ(b.bytes(20, 22), (std::vector<uint8_t>{0x72, 0xEE}));  // jb -18
    code = b.cfg.native_code + 300;
    amd64_emit_branch_to_bb(&b.cfg, code, 300, target, X86_CC_GE, true);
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
        b.cfg.opt = VORN_OPT_LOOP;
        b.cfg.code_len = c.code_len;
        VornBasicBlock *bb = b.block();
        bb->loop_body_start = 1;
        bb->nesting = 1;
        b.add(bb, OP_NOP);
        b.emit(bb);
        EXPECT_EQ(b.bytes(c.code_len, b.cfg.code_len), c.padding) << c.code_len;
        EXPECT_EQ(bb->native_offset, (c.code_len + 7) & ~7);
    }
    Blocks off;  // without the loop bit: no padding
    off.cfg.code_len = 13;
    VornBasicBlock *bb = off.block();
    bb->loop_body_start = 1;
    bb->nesting = 1;
    off.emit(bb);
    EXPECT_EQ(off.cfg.code_len, 13);
}

TEST(Amd64Emit, BlocksOfEmptyOpcodesEmitNothing)
{
    Blocks b;
    b.cfg.code_len = 5;
    VornBasicBlock *bb = b.block();
    for (int op : {OP_NOP, OP_LABEL, OP_DUMMY_USE, OP_DUMMY_ICONST, OP_DUMMY_I8CONST, OP_DUMMY_R8CONST,
                   OP_DUMMY_R4CONST, OP_NOT_REACHED, OP_NOT_NULL, OP_X86_FPOP, OP_GC_LIVENESS_DEF,
                   OP_GC_LIVENESS_USE, OP_GC_PARAM_SLOT_LIVENESS_DEF})
        b.add(bb, op);
    b.emit(bb);
    EXPECT_EQ(b.cfg.code_len, 5);
    VornBasicBlock *next = b.block();
    b.emit(next);
    EXPECT_EQ(next->native_offset, bb->native_offset);
}

void emit_test_call(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    uint8_t *mov = amd64_emit_patchable_call(code, cfg->native_code, 0);
    vorn_add_patch_info(cfg, (int)(mov - cfg->native_code), VORN_PATCH_INFO_ABS, ins->inst_p0);
}

TEST(Amd64Emit, PatchableCallsAlignTheirImmediate)
{
    EmitterSwap swap(emit_test_call, AMD64_PATCHABLE_CALL_MAX);
    for (int at = 0; at < 8; at++) {
        Blocks b;
        b.cfg.code_len = 8 + at;
        VornBasicBlock *bb = b.block();
        b.add(bb, TEST_OPCODE);
        b.emit(bb);
        int pad = (8 - (8 + at + 2) % 8) % 8;
        ASSERT_EQ(jit_ir_double::patches.size(), 1u);
        int mov = jit_ir_double::patches[0].ip;
        EXPECT_EQ(mov, 8 + at + pad) << at;
        EXPECT_EQ((mov + 2) % 8, 0) << at;
        if (at == 5) {
            EXPECT_EQ(b.bytes(13, 14), (std::vector<uint8_t>{0x90}));
        }
        EXPECT_EQ(b.cfg.code_len, mov + 13);
    }
}

TEST(Amd64Emit, LineRecordsAndBufferGrowth)
{
    Blocks b(64);
    b.cfg.debug_info = &b;
    VornBasicBlock *target = b.block();
    target->native_offset = 1;
    b.cfg.code_len = 40;
    VornBasicBlock *bb = b.block();
    for (int i = 0; i < 10; i++)
        b.add(bb, OP_BR)->inst_target_bb = target;
    b.emit(bb);
    EXPECT_GE(b.cfg.code_size, b.cfg.code_len + 16);
    ASSERT_EQ(jit_ir_double::line_records.size(), 10u);
    EXPECT_EQ(jit_ir_double::line_records[0].second, 40);
    EXPECT_EQ(jit_ir_double::line_records[1].second, 42);  // after one short jump
    EXPECT_EQ(jit_ir_double::opened_blocks.back(), 40);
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

TEST(Amd64Emit, LowLevelThrowHelperIsRegistered)
{
    vorn_arch_register_lowlevel_calls();
    VornJitICallInfo *info = vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_amd64_throw_exception);
    EXPECT_STREQ(info->name, "vorn_amd64_throw_exception");
    EXPECT_EQ(info->sig, vorn_icall_sig_void);
    EXPECT_EQ(info->wrapper, info->func);
    EXPECT_EQ(info->c_symbol, nullptr);
}

std::string printed;
void capture_print(const char *text) { printed += text; }

TEST(Amd64Emit, VerboseBlockStartsAndBreakAtBlock)
{
    ASSERT_TRUE(amd64_sig::prepare());
    VornMethod *probe = amd64_sig::fixture_method("Methods", "Probe");
    ASSERT_NE(probe, nullptr);
    Blocks b;
    b.cfg.method = probe;
    b.cfg.verbose_level = 3;
    b.cfg.code_len = 0x24;
    VornBasicBlock *first = b.block();
    VornBasicBlock *second = b.block();
    vorn_break_at_bb_method = vorn_method_desc_new("CI.Methods:Probe", true);
    vorn_break_at_bb_bb_num = second->block_num;
    printed.clear();
    GPrintFunc old = vorneg_set_print_handler(capture_print);
    b.emit(first);
    b.emit(second);
    vorneg_set_print_handler(old);
    vorn_method_desc_free(vorn_break_at_bb_method);
    vorn_break_at_bb_method = nullptr;
    EXPECT_EQ(printed, "Basic block 1 starting at offset 0x24\nBasic block 2 starting at offset 0x24\n");
    EXPECT_EQ(b.bytes(0x24, b.cfg.code_len), (std::vector<uint8_t>{0xCC}));  // int3 in block 2 only
}

void emit_three_bytes(VornCfg *, VornBasicBlock *, VornInst *, uint8_t *&code)
{
    amd64_nop(code);
    amd64_nop(code);
    amd64_nop(code);
}

TEST(Amd64EmitDeathTest, AnEmitterBeyondItsMaximumIsFatal)
{
    EmitterSwap swap(emit_three_bytes, 2);
    Blocks b;
    VornBasicBlock *bb = b.block();
    b.add(bb, TEST_OPCODE);
    EXPECT_DEATH(b.emit(bb), "wrong maximal instruction length of instruction get_last_error \\(expected 2, got 3\\)");
}

TEST(Amd64EmitDeathTest, AnOpcodeWithoutEmitterIsFatal)
{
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
    Blocks b;
    b.cfg.opt = VORN_OPT_BRANCH;
    VornBasicBlock *from = b.block();
    VornBasicBlock *target = b.block();
    from->max_length = 8;
    b.add(from, OP_BR)->inst_target_bb = target;
    b.emit(from);
    ASSERT_EQ(b.cfg.native_code[0], 0xEB);
    VornJumpInfo ji = {};
    ji.ip.i = 0;
    ji.type = VORN_PATCH_INFO_BB;
    EXPECT_DEATH(vorn_arch_patch_code_new(&b.cfg, b.cfg.native_code, &ji, b.cfg.native_code + 200),
                 "offset == \\(gint8\\)offset");
}

} // namespace
