// Prolog and epilog: frame sizes and their sub forms, unwind operations, "init-stacks" filling,
// callee-saved registers stored and reloaded at their offsets, argument homing and reload
// elision, and, run on the processor, frames filled as stated, large frames probed page by page
// (a frame beyond the stack faults inside the guard page, never below it) and the hidden return
// buffer given back in rax. With debugger sequence points the prolog fills the trampoline-slot
// variables the sequence points read, whose bytes are checked here too.
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "amd64int-unwind-ops.h"
#include "amd64int-support.h"
#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-desc.h"
#include "engine/patch/jump-info.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/amd64/amd64-emit-eh.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/amd64/amd64-emit.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-prolog.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-signature.h"
#include "utils/memory/vorn-codeman.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Wraps one cfg so a test sets frame fields, generates the prolog into cfg->native_code, and then
// either compares the disassembly or hands the bytes to to_exec to run. Set the fields before
// calling prolog(), which reads them. The epilog is appended at cfg->code_length, so a test that
// places a body between the two must first set that length to the end of the body.
struct FrameUnit : EmitUnit {
    FrameUnit(bool omit_fp, int32_t stack_offset)
    {
        cfg->arch.omit_fp = omit_fp;
        // Slot offsets in these tests count from this register: negative below rbp when a frame
        // pointer is kept, zero or positive above rsp when it is omitted.
        cfg->frame_reg = omit_fp ? RSP : RBP;
        cfg->stack_offset = stack_offset;
    }
    // prolog() can leave native_code pointing at a heap block instead of the unit's own buffer.
    // Only a heap block may be freed, and freeing null does nothing.
    ~FrameUnit() { vorneg_g_free(cfg->native_code == buffer.data() ? nullptr : cfg->native_code); }
    uint8_t *prolog() { return vorn_arch_emit_prolog(cfg); }
    std::vector<uint8_t> bytes(const uint8_t *from, const uint8_t *to) const { return {from, to}; }
    std::string prolog_text()
    {
        uint8_t *end = prolog();
        return disassemble_joined(bytes(cfg->native_code, end));
    }
    std::string epilog_text()
    {
        // The start is held as an offset, not a pointer, so the text stays right even if
        // native_code is a different block after the epilog is emitted.
        int start = cfg->code_length;
        vorn_arch_emit_epilog(cfg);
        return disassemble_joined(bytes(cfg->native_code + start, cfg->native_code + cfg->code_length));
    }
};

// On entry rsp is 8 past a 16-byte boundary because of the return address. With push rbp the
// allocation must be a multiple of 16: 40 becomes 48, 200 becomes 208, and 40 plus a 12-byte param
// area, 52, becomes 64. Without the push it must be 8 more than a multiple of 16: 32 becomes 40,
// 40 stays, and even an empty frame takes 8.
TEST(Prolog, FrameSizes)
{
    struct Case {
        bool omit_fp;
        int32_t stack_offset, param_area;
        const char *text;
        int32_t alloc;
    };
    const Case cases[] = {
        {false, 40, 0, "push rbp; mov rbp,rsp; sub rsp,0x30", 48},
        {true, 40, 0, "sub rsp,0x28", 40},
        {true, 32, 0, "sub rsp,0x28", 40},
        {true, 0, 0, "sub rsp,0x8", 8},
        {false, 0, 0, "push rbp; mov rbp,rsp", 0},
        {false, 200, 0, "push rbp; mov rbp,rsp; sub rsp,0xd0", 208},
        {false, 40, 12, "push rbp; mov rbp,rsp; sub rsp,0x40", 64},
    };
    for (const Case &c : cases) {
        FrameUnit u(c.omit_fp, c.stack_offset);
        u.cfg->param_area = c.param_area;
        EXPECT_EQ(u.prolog_text(), c.text) << c.stack_offset;
        EXPECT_EQ(u.cfg->arch.stack_alloc_size, c.alloc);
    }
}

// 208 does not fit the signed 8-bit immediate, so sub takes its 7-byte form with a 32-bit
// immediate. The disassembly looks the same for both forms, so the raw bytes are compared. Taking
// the last 7 bytes works because nothing follows the sub in this prolog.
TEST(Prolog, LargeFrameUsesTheLongImmediate)
{
    FrameUnit u(false, 200);
    uint8_t *end = u.prolog();
    std::vector<uint8_t> sub(end - 7, end);
    EXPECT_EQ(sub, (std::vector<uint8_t>{0x48, 0x81, 0xEC, 0xD0, 0, 0, 0}));
}

// The first number of an entry is the code offset at which it takes effect: push rbp ends at 1 and
// the 3-byte mov at 4. Once the CFA is based on rbp, the later sub needs no entry. Without a frame
// pointer the 4-byte sub itself moves the CFA from rsp + 8 to rsp + 48, which is 8 + 40.
TEST(Prolog, UnwindDescription)
{
    FrameUnit fp(false, 40);
    fp.prolog();
    EXPECT_EQ(recorded_unwind_ops(fp.cfg), (std::vector<UnwindOp>{{0, DW_CFA_def_cfa, RSP, 8},
                                                 {0, DW_CFA_offset, AMD64_RIP_DWARF_REG, -8},
                                                 {1, DW_CFA_def_cfa_offset, 0, 16},
                                                 {1, DW_CFA_offset, RBP, -16},
                                                 {4, DW_CFA_def_cfa_register, RBP, 0}}));
    FrameUnit no_fp(true, 40);
    no_fp.prolog();
    EXPECT_EQ(recorded_unwind_ops(no_fp.cfg), (std::vector<UnwindOp>{{0, DW_CFA_def_cfa, RSP, 8},
                                                 {0, DW_CFA_offset, AMD64_RIP_DWARF_REG, -8},
                                                 {4, DW_CFA_def_cfa_offset, 0, 48}}));
}

// saved_iregs decides what the prolog stores, and used_global_int_regs decides what the epilog
// reloads. Registers go in ascending number from reg_save_area_offset, 8 bytes apart: rbx at -16,
// r12 at -8. The second unit saves rbx but marks no register used, so its epilog has no reload.
// The reloads must come before leave or add rsp, while the slots still belong to the frame.
TEST(Prolog, CalleeSavedRegistersAndEpilog)
{
    FrameUnit u(false, 16);
    u.cfg->arch.saved_iregs = (1u << RBX) | (1u << R12);
    u.cfg->used_global_int_regs = (1u << RBX) | (1u << R12);
    u.cfg->arch.reg_save_area_offset = -16;
    EXPECT_EQ(u.prolog_text(), "push rbp; mov rbp,rsp; sub rsp,0x10; mov QWORD PTR [rbp-0x10],rbx; "
                               "mov QWORD PTR [rbp-0x8],r12");
    EXPECT_EQ(u.epilog_text(), "mov rbx,QWORD PTR [rbp-0x10]; mov r12,QWORD PTR [rbp-0x8]; leave; ret");
    FrameUnit n(true, 16);
    n.cfg->arch.saved_iregs = 1u << RBX;
    n.cfg->used_global_int_regs = 0;
    n.cfg->arch.reg_save_area_offset = 0;
    EXPECT_EQ(n.prolog_text(), "sub rsp,0x18; mov QWORD PTR [rsp],rbx");
    EXPECT_EQ(n.epilog_text(), "add rsp,0x18; ret");
}

// A method that saves a last-managed-frame record: the prolog stores rsp and rbp into the
// record's slots (+16 and +8) after allocating the frame and before the callee-saved registers;
// without the frame pointer rbp's save is described at its slot. The epilog reloads rbp from the
// record only when the method used it, and allows the longer epilog in the branch estimate.
struct LmfUnit : FrameUnit {
    VornMethod method{};
    LmfUnit(bool omit_fp, int32_t stack_offset, int32_t lmf_offset) : FrameUnit(omit_fp, stack_offset)
    {
        // save_lmf on the method, together with lmf_var in the cfg, describes the record to the
        // prolog and epilog. The method is a member so that it lives as long as the unit whose cfg
        // points to it.
        method.save_lmf = 1;
        cfg->method = &method;
        cfg->lmf_var = ins(OP_REGOFFSET);
        cfg->lmf_var->inst_basereg = cfg->frame_reg;
        cfg->lmf_var->inst_offset = lmf_offset;
    }
};

// With the record at rbp-48, rsp goes to -48 + 16 = -0x20 and rbp to -48 + 8 = -0x28. With the
// record at rsp+8, they go to 0x18 and 0x10. With a frame pointer, leave already restores rbp, so
// no reload from the record is expected there.
TEST(Prolog, LmfRecordGetsTheFramesRspAndRbp)
{
    struct Case {
        bool omit_fp;
        uint32_t used;
        const char *prolog, *epilog;
    };
    const Case cases[] = {
        {false, 0, "push rbp; mov rbp,rsp; sub rsp,0x30; mov QWORD PTR [rbp-0x20],rsp; mov QWORD PTR [rbp-0x28],rbp",
         "leave; ret"},
        {true, 0, "sub rsp,0x28; mov QWORD PTR [rsp+0x18],rsp; mov QWORD PTR [rsp+0x10],rbp", "add rsp,0x28; ret"},
        {true, 1u << RBP, "sub rsp,0x28; mov QWORD PTR [rsp+0x18],rsp; mov QWORD PTR [rsp+0x10],rbp",
         "mov rbp,QWORD PTR [rsp+0x10]; add rsp,0x28; ret"},
    };
    for (const Case &c : cases) {
        LmfUnit u(c.omit_fp, c.omit_fp ? 40 : 48, c.omit_fp ? 8 : -48);
        u.cfg->used_global_int_regs = c.used;
        EXPECT_EQ(u.prolog_text(), c.prolog) << c.omit_fp;
        EXPECT_EQ(u.epilog_text(), c.epilog) << c.omit_fp << " " << c.used;
    }
    LmfUnit n(true, 40, 8);
    uint8_t *end = n.prolog();
    // No callee-saved register is stored in this unit, so rbp's store is the last prolog
    // instruction and its unwind entry carries the prolog's end offset.
    int32_t after_stores = (int32_t)(end - n.cfg->native_code);
    // rbp's slot is rsp + 16, and the CFA is rsp + 48: rbp is saved at CFA - 32.
    std::vector<UnwindOp> ops = recorded_unwind_ops(n.cfg);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.back(), (UnwindOp{after_stores, DW_CFA_offset, RBP, -32}));
    size_t prolog_ops = ops.size();
    // The epilog starts at code_length, so it has to be set to the prolog's end for the epilog's
    // unwind offsets to follow on from it.
    n.cfg->code_length = after_stores;
    vorn_arch_emit_epilog(n.cfg);
    ops = recorded_unwind_ops(n.cfg);
    bool rbp_restored = false;
    // Scanning starts past the prolog's entries, so only those added by the epilog count. Popping
    // the frame releases rbp's slot, so from there on the unwinder must be told that the register
    // holds the caller's value again.
    for (size_t i = prolog_ops; i < ops.size(); i++)
        rbp_restored |= ops[i].op == DW_CFA_same_value && ops[i].reg == RBP;
    EXPECT_TRUE(rbp_restored);
}

// The prolog fills in max_length by walking the blocks from entry_bb when VORN_OPT_BRANCH is on.
// The sum must be an upper bound, because short branches are chosen from it, so the entry block
// gets the LMF addition on top of the ordinary epilog allowance.
TEST(Prolog, LmfMethodsEstimateTheLongerEpilog)
{
    LmfUnit u(false, 48, -48);
    u.cfg->opt |= VORN_OPT_BRANCH;
    u.cfg->entry_bb = u.bb;
    add_ins(u.bb, u.ins(OP_INT_ADD, RAX, RAX, RCX));
    u.prolog();
    EXPECT_EQ(u.bb->max_length, vorn_amd64_max_len(OP_INT_ADD) + AMD64_MAX_EPILOG_SIZE + AMD64_LMF_EPILOG_EXTRA);
}

// rep stos needs rdi, rcx and rax, and rdi and rcx may still hold incoming arguments, so they are
// parked below rsp. The fill runs upward from rsp and cannot overwrite them there. The count is in
// quadwords: 0x30 / 8 = 6.
TEST(Prolog, InitStacksFillsTheFrame)
{
    FrameUnit u(false, 48);
    mini_debug_options.init_stacks = true;
    std::string text = u.prolog_text();
    // The option is global, so it is cleared before the comparison and does not leak into prologs
    // generated by other tests.
    mini_debug_options.init_stacks = false;
    EXPECT_EQ(text, "push rbp; mov rbp,rsp; sub rsp,0x30; mov QWORD PTR [rsp-0x8],rdi; mov QWORD PTR [rsp-0x10],rcx; "
                    "movabs rax,0x2a2a2a2a2a2a2a2a; mov ecx,0x6; mov rdi,rsp; cld; rep stos QWORD PTR es:[rdi],rax; "
                    "mov rdi,QWORD PTR [rsp-0x8]; mov rcx,QWORD PTR [rsp-0x10]");
}

// The estimate is the sum of the instructions' maximum lengths plus extras: the entry block is
// charged the epilog size, and a loop head gets 8 more bytes under VORN_OPT_LOOP. The second block
// is not the entry and so carries no epilog allowance.
TEST(Prolog, BranchEstimate)
{
    FrameUnit u(false, 0);
    u.cfg->opt |= VORN_OPT_BRANCH | VORN_OPT_LOOP;
    VornBasicBlock *entry = u.cfg->entry_bb = u.bb;
    VornBasicBlock *loop = new_bb(u.cfg);
    entry->next_bb = loop;
    loop->is_loop_head = 1;
    add_ins(entry, u.ins(OP_INT_ADD, RAX, RAX, RCX));
    add_ins(loop, u.ins(OP_ICONST, RAX));
    add_ins(loop, u.ins(OP_INT_BEQ));
    u.prolog();
    EXPECT_EQ(entry->max_length, vorn_amd64_max_len(OP_INT_ADD) + AMD64_MAX_EPILOG_SIZE);
    EXPECT_EQ(loop->max_length, 8 + vorn_amd64_max_len(OP_ICONST) + vorn_amd64_max_len(OP_INT_BEQ));
}

// Homing of register arguments, and the loads right after it that read the register instead.
TEST(Prolog, HomesArgumentsAndElidesReloads)
{
    FrameUnit u(false, 32);
    // CallInfo ends in a run of ArgInfo entries, so the allocation adds room for three. The test
    // owns the block and frees it once the prolog has been compared.
    auto *cinfo = static_cast<CallInfo *>(vorneg_malloc0(sizeof(CallInfo) + 3 * sizeof(ArgInfo)));
    cinfo->nargs = 3;
    cinfo->args[0].storage = ArgInIReg;
    cinfo->args[0].reg = RDI;
    cinfo->args[1].storage = ArgInDoubleReg;
    cinfo->args[1].reg = 1;
    cinfo->args[2].storage = ArgInIReg;
    cinfo->args[2].reg = RSI;
    u.cfg->arch.cinfo = cinfo;
    VornInst *args[3];
    args[0] = u.ins(OP_REGOFFSET);
    args[0]->inst_basereg = RBP;
    args[0]->inst_offset = -8;
    args[1] = u.ins(OP_REGOFFSET);
    args[1]->inst_basereg = RBP;
    args[1]->inst_offset = -16;
    // An argument that lives in a register gets a register move instead of a store, here rsi to
    // rbx.
    args[2] = u.ins(OP_REGVAR, RBX);
    u.cfg->args = args;
    u.cfg->entry_bb = u.bb;
    VornInst *reload = u.ins(OP_LOAD_MEMBASE, RDI, RBP);
    reload->inst_offset = -8;
    // The IL sequence point in front of the load checks that the search for reloads passes over it
    // instead of stopping.
    add_ins(u.bb, u.ins(OP_IL_SEQ_POINT));
    add_ins(u.bb, reload);
    EXPECT_EQ(u.prolog_text(), "push rbp; mov rbp,rsp; sub rsp,0x20; mov QWORD PTR [rbp-0x8],rdi; "
                               "movsd QWORD PTR [rbp-0x10],xmm1; mov rbx,rsi");
    // The load would put [rbp-8] into rdi, the register that was just stored there, so it has
    // nothing left to do.
    EXPECT_EQ(reload->opcode, OP_NOP);
    vorneg_g_free(cinfo);
}

// The first reload of each of two integer arguments, both homed in frame slots: a word reload
// reads the register it came in (nothing when it lands there), an int32 reload sign-extends it as
// the load would have (the caller may leave anything in the upper half); the second argument's
// reload follows only when the first wrote its own register or rax.
TEST(Prolog, ReloadsFromArgumentRegisters)
{
    struct Case {
        int opcode, dreg;
        // Opcode and source register expected of the first load after the prolog. The source is -1
        // where the load turns into a nop and has no register to check.
        int became, from;
        bool second_elided;
    };
    const Case cases[] = {
        {OP_LOAD_MEMBASE, RDI, OP_NOP, -1, true},       {OP_LOADI4_MEMBASE, RDI, OP_SEXT_I4, RDI, true},
        {OP_LOAD_MEMBASE, RAX, OP_MOVE, RDI, true},     {OP_LOADI4_MEMBASE, RAX, OP_SEXT_I4, RDI, true},
        {OP_LOAD_MEMBASE, RCX, OP_MOVE, RDI, false},    {OP_LOADI4_MEMBASE, RCX, OP_SEXT_I4, RDI, false},
    };
    for (const Case &c : cases) {
        FrameUnit u(false, 32);
        auto *cinfo = static_cast<CallInfo *>(vorneg_malloc0(sizeof(CallInfo) + 2 * sizeof(ArgInfo)));
        cinfo->nargs = 2;
        cinfo->args[0].storage = cinfo->args[1].storage = ArgInIReg;
        cinfo->args[0].reg = RDI;
        cinfo->args[1].reg = RSI;
        u.cfg->arch.cinfo = cinfo;
        VornInst *args[2] = {u.ins(OP_REGOFFSET), u.ins(OP_REGOFFSET)};
        for (int i = 0; i < 2; i++) {
            args[i]->inst_basereg = RBP;
            args[i]->inst_offset = -8 * (i + 1);
        }
        u.cfg->args = args;
        u.cfg->entry_bb = u.bb;
        VornInst *first = u.ins(c.opcode, c.dreg, RBP);
        first->inst_offset = -8;
        // The second argument arrives in rsi and its int32 load targets rsi as well, so when it is
        // rewritten it becomes a sign extension. When the first load writes rcx, it must stay an
        // ordinary load.
        VornInst *second = u.ins(OP_LOADI4_MEMBASE, RSI, RBP);
        second->inst_offset = -16;
        add_ins(u.bb, first);
        add_ins(u.bb, second);
        u.prolog();
        const char *name = vorn_inst_name(c.opcode);
        EXPECT_EQ(first->opcode, c.became) << name << " " << c.dreg;
        if (c.became != OP_NOP) {
            EXPECT_EQ(first->dreg, c.dreg) << name;
            EXPECT_EQ(first->sreg1, c.from) << name;
        }
        EXPECT_EQ(second->opcode, c.second_elided ? OP_SEXT_I4 : OP_LOADI4_MEMBASE) << name << " " << c.dreg;
        vorneg_g_free(cinfo);
    }
}

// Running prologs and epilogs.
using Fn1 = int64_t (*)(int64_t);

// Copies the finished code into executable memory, so the function outlives the unit that
// generated it. The bytes go over unchanged, with no patch applied, so they must not refer to
// anything relative to their old address. cfg->code_length must already include the epilog.
void *to_exec(VornCfg *cfg)
{
    // The engine's start-up initialised the code manager.
    static VornCodeManager *cman = vorn_code_manager_new();
    void *dest = vorn_code_manager_reserve(cman, cfg->code_length);
    // Writing to the code region has to be enabled around the copy and disabled again before the
    // code runs.
    vorn_codeman_enable_write();
    std::memcpy(dest, cfg->native_code, (size_t)cfg->code_length);
    vorn_codeman_disable_write();
    return dest;
}

// prolog; rax = [rsp + rdi]; epilog.
Fn1 frame_reader(bool omit_fp, int32_t stack_offset)
{
    FrameUnit u(omit_fp, stack_offset);
    uint8_t *code = u.prolog();
    VornInst *add = u.ins(OP_LONG_ADD, RDI, RDI, RSP);
    VornInst *load = u.ins(OP_LOAD_MEMBASE, RAX, RDI);
    load->inst_offset = 0;
    EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, add, code));
    EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, load, code));
    // The emitters advance the local code pointer and not the cfg, so the length must be written
    // back or the epilog would overwrite the body.
    u.cfg->code_length = (int32_t)(code - u.cfg->native_code);
    vorn_arch_emit_epilog(u.cfg);
    return reinterpret_cast<Fn1>(to_exec(u.cfg));
}

VornInst *rbp_slot(VornCfg *cfg, int32_t offset)
{
    VornInst *var = vorn_inst_new(cfg, OP_REGOFFSET);
    var->inst_basereg = RBP;
    var->inst_offset = offset;
    return var;
}

// Builds expected bytes with the encoder itself, for sequences that contain addresses known only
// at run time. The buffer holds 64 bytes with no check; the longest use here is two 10-byte movabs
// and two 4-byte stores, 28 in all.
template <class F> std::vector<uint8_t> encode(F f)
{
    uint8_t buf[64];
    uint8_t *p = buf;
    f(p);
    return {buf, p};
}

// JIT code: the addresses of the single-step and breakpoint trampoline slots go into their
// variables; precompiled code: the sequence-point information through a patch, and the
// single-step slot's address out of its first word.
TEST(Prolog, DebuggerSequencePointVariables)
{
    for (bool aot : {false, true}) {
        FrameUnit u(false, 32);
        VornMethod method{};
        u.cfg->method = &method;
        u.cfg->gen_sdb_seq_points = 1;
        u.cfg->compile_aot = aot;
        u.cfg->arch.ss_tramp_var = rbp_slot(u.cfg, -8);
        u.cfg->arch.bp_tramp_var = rbp_slot(u.cfg, -16);
        u.cfg->seq_point_info_var = aot ? rbp_slot(u.cfg, -24) : nullptr;
        // A unit with the same frame but no sequence points shows where the ordinary prolog ends,
        // so that everything after that offset is the trampoline setup.
        FrameUnit plain(false, 32);
        int32_t frame_end = (int32_t)(plain.prolog() - plain.cfg->native_code);
        uint8_t *end = u.prolog();
        std::vector<uint8_t> tail(u.cfg->native_code + frame_end, end);
        std::vector<uint8_t> expected = encode([&](uint8_t *&p) {
            if (aot) {
                // The rip displacement is 0 because the patch recorded for this instruction
                // supplies the real one. The patch's ip.i must therefore be the offset of this
                // load, the first instruction after the plain prolog.
                amd64_mov_reg_rm(p, R11, amd64_riprel(0), 8);
                amd64_mov_membase_reg(p, RBP, -24, R11, 8);
                amd64_mov_reg_membase(p, R11, R11, 0, 8);
                amd64_mov_membase_reg(p, RBP, -8, R11, 8);
            } else {
                amd64_mov_reg_imm64(p, R11, (uint64_t)(uintptr_t)&ss_trampoline);
                amd64_mov_membase_reg(p, RBP, -8, R11, 8);
                amd64_mov_reg_imm64(p, R11, (uint64_t)(uintptr_t)&bp_trampoline);
                amd64_mov_membase_reg(p, RBP, -16, R11, 8);
            }
        });
        EXPECT_EQ(tail, expected) << (aot ? "aot: " : "jit: ") << disassemble_joined(tail);
        int patches = 0;
        for (VornJumpInfo *ji = u.cfg->patches; ji; ji = ji->next) {
            EXPECT_EQ(ji->type, VORN_PATCH_INFO_SEQ_POINT_INFO);
            EXPECT_EQ(ji->ip.i, frame_end);
            patches++;
        }
        EXPECT_EQ(patches, aot ? 1 : 0);
    }
}

// `at` is the code offset at which the sequence point is emitted, and `recorded_at` the offset it
// must store in inst_offset. They differ for a single-step location, where the recorded offset
// lies after the 15-byte single-step check, at the start of the breakpoint check.
struct SeqPointCase {
    const char *name;
    bool aot, single_step;
    int at;
    std::vector<uint8_t> expected;
    int recorded_at;
};

TEST(SequencePoint, Bytes)
{
    // Must run before amd64_get_emitter is asked for OP_SEQ_POINT.
    amd64_register_eh_emitters();
    // Decodes as mov r11d,0; test r11,r11; je +7; mov r11,[rbp-0x38]; call [r11]; nop. While the
    // immediate is 0, the je jumps over the 4-byte load and the 3-byte call and lands on the nop.
    const std::vector<uint8_t> breakpoint_check = {0x41, 0xBB, 0, 0, 0, 0, 0x4D, 0x85, 0xDB, 0x74, 0x07,
                                                   0x4C, 0x8B, 0x5D, 0xC8, 0x41, 0xFF, 0x13, 0x90};
    // mov r11, [rbp-0x40]; mov r11, [r11]; test r11, r11; je +3; call r11
    const std::vector<uint8_t> single_step_check = {0x4C, 0x8B, 0x5D, 0xC0, 0x4D, 0x8B, 0x1B, 0x4D,
                                                    0x85, 0xDB, 0x74, 0x03, 0x41, 0xFF, 0xD3};
    std::vector<uint8_t> stepping = single_step_check;
    stepping.insert(stepping.end(), breakpoint_check.begin(), breakpoint_check.end());
    // mov r11, [rbp-0x48]; mov r11, [r11+0x880]; test r11, r11; je +3; call r11; nop
    const std::vector<uint8_t> aot_check = {0x4C, 0x8B, 0x5D, 0xB8, 0x4D, 0x8B, 0x9B, 0x80, 0x08, 0x00, 0x00,
                                            0x4D, 0x85, 0xDB, 0x74, 0x03, 0x41, 0xFF, 0xD3, 0x90};
    const SeqPointCase cases[] = {
        {"breakpoint check", false, false, 0, breakpoint_check, 0},
        {"single-step location", false, true, 0, stepping, 15},
        {"precompiled at 0x10f", true, false, 0x10F, aot_check, 0x10F},
    };
    for (const SeqPointCase &c : cases) {
        EmitUnit u;
        u.cfg->compile_aot = c.aot;
        u.cfg->arch.ss_tramp_var = rbp_slot(u.cfg, -0x40);
        u.cfg->arch.bp_tramp_var = rbp_slot(u.cfg, -0x38);
        u.cfg->seq_point_info_var = rbp_slot(u.cfg, -0x48);
        VornInst *seq = u.ins(OP_SEQ_POINT);
        seq->flags = c.single_step ? 1 : 0;
        uint8_t *start = u.cfg->native_code + c.at;
        uint8_t *code = start;
        Amd64Emitter emit = amd64_get_emitter(OP_SEQ_POINT);
        ASSERT_NE(emit, nullptr);
        emit(u.cfg, u.bb, seq, code);
        std::vector<uint8_t> bytes(start, code);
        EXPECT_EQ(bytes, c.expected) << c.name << ": " << disassemble_joined(bytes);
        // The branch estimate adds up these maximum lengths, so an emitted sequence longer than
        // its limit would make that estimate too small.
        EXPECT_LE((int)bytes.size(), vorn_amd64_max_len(OP_SEQ_POINT)) << c.name;
        EXPECT_EQ(seq->inst_offset, c.recorded_at) << c.name;
        EXPECT_EQ(u.bb->last_seq_point, seq) << c.name;
        vorneg_g_ptr_array_free(u.cfg->seq_point_list, true);
        u.cfg->seq_point_list = nullptr;
    }
}

// The option matters while the code is generated, not while it runs, so it can be cleared before
// the calls. The loop reads 48 bytes in both frames; without a frame pointer the allocation is 56,
// of which the lowest six quadwords are checked.
TEST(PrologExec, InitStacksFrameHoldsThePattern)
{
    mini_debug_options.init_stacks = true;
    Fn1 with_fp = frame_reader(false, 48);
    Fn1 without_fp = frame_reader(true, 48);
    mini_debug_options.init_stacks = false;
    for (int64_t at = 0; at < 48; at += 8) {
        EXPECT_EQ((uint64_t)with_fp(at), 0x2a2a2a2a2a2a2a2aULL) << at;
        EXPECT_EQ((uint64_t)without_fp(at), 0x2a2a2a2a2a2a2a2aULL) << at;
    }
}

// A 64 KiB frame: the lowest quadword is read after the prolog probed every page.
Fn1 big_frame() { return frame_reader(false, 64 * 1024); }

struct ThreadCall {
    Fn1 f;
    int64_t result;
};

void *run_call(void *arg)
{
    auto *c = static_cast<ThreadCall *>(arg);
    c->result = c->f(0);
    return nullptr;
}

// Joining before returning is what allows the call record to live on this function's stack. The
// result starts at -1, so a call that did not run cannot be mistaken for the expected 0.
int64_t call_on_thread(Fn1 f, size_t stack_size)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stack_size);
    ThreadCall c{f, -1};
    pthread_t th;
    EXPECT_EQ(pthread_create(&th, &attr, run_call, &c), 0);
    pthread_join(th, nullptr);
    pthread_attr_destroy(&attr);
    return c.result;
}

// Three whole pages make a loop of three steps, and the last 16 bytes are allocated and touched
// separately. The jne target 0x6 is the first sub, right after the 6-byte mov. Touching after each
// 4096-byte step keeps the stack pointer from jumping over a guard page. An allocation of exactly
// one page gets a plain sub without a touch.
TEST(PrologExec, ProbeSequence)
{
    uint8_t buf[64];
    uint8_t *code = buf;
    amd64_emit_stack_probe_alloc(code, 3 * 4096 + 16);
    EXPECT_EQ(disassemble_joined({buf, code}), "mov r11d,0x3; sub rsp,0x1000; test DWORD PTR [rsp],esp; dec r11d; "
                                               "jne 0x6; sub rsp,0x10; test DWORD PTR [rsp],esp");
    code = buf;
    amd64_emit_stack_probe_alloc(code, 4096);
    EXPECT_EQ(disassemble_joined({buf, code}), "sub rsp,0x1000");
}

// The probes are test instructions, which read and do not write, so the lowest quadword still
// holds the zero of a newly mapped stack. The 64 KiB frame fits well within the 256 KiB stack.
TEST(PrologExec, LargeFrameRunsOnASmallThread)
{
    EXPECT_EQ(call_on_thread(big_frame(), 256 * 1024), 0);
}

// The fault of a frame larger than the stack left must land in the guard page below the stack.
static uintptr_t guard_lo, guard_hi;

// The exit code carries the verdict: 3 for a fault inside the guard page, 4 for one elsewhere.
// _exit may be called from a signal handler, where ordinary exit processing may not.
void on_segv(int, siginfo_t *info, void *)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(info->si_addr);
    _exit(a >= guard_lo && a < guard_hi ? 3 : 4);
}

void *fault_in_guard(void *arg)
{
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    void *lo;
    size_t size, guard;
    pthread_attr_getstack(&attr, &lo, &size);
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
    // The reported stack base excludes the guard, which lies directly below it. The bounds must be
    // stored before the call below, since the handler reads them when the frame faults.
    guard_lo = reinterpret_cast<uintptr_t>(lo) - guard;
    guard_hi = reinterpret_cast<uintptr_t>(lo);
    static_cast<ThreadCall *>(arg)->f(0);
    return nullptr;
}

// Runs a 64 KiB frame on a 32 KiB stack and does not return: the handler ends the process, or the
// last line does. The signal action applies to the whole process, but an alternate stack belongs
// to one thread, so the new thread has to install its own.
void overflow_thread(Fn1 f)
{
    static uint8_t alt[64 * 1024];
    stack_t ss{};
    ss.ss_sp = alt;
    ss.ss_size = sizeof alt;
    sigaltstack(&ss, nullptr);
    struct sigaction sa{};
    sa.sa_sigaction = on_segv;
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigaction(SIGSEGV, &sa, nullptr);
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 32 * 1024);
    pthread_attr_setguardsize(&attr, 4096);
    ThreadCall c{f, 0};
    pthread_t th;
    pthread_create(&th, &attr, [](void *a) -> void * {
        // The thread's own alternate stack, so the handler runs although its stack is gone.
        static uint8_t thread_alt[64 * 1024];
        stack_t tss{};
        tss.ss_sp = thread_alt;
        tss.ss_size = sizeof thread_alt;
        sigaltstack(&tss, nullptr);
        return fault_in_guard(a);
    }, &c);
    pthread_join(th, nullptr);
    // Reached when the frame did not fault at all; 5 keeps that apart from the handler's two
    // codes.
    _exit(5);
}

TEST(PrologExecDeathTest, FrameBeyondTheStackFaultsInTheGuardPage)
{
    // This style runs the test binary again for the child process, which avoids forking a process
    // that may already have threads. The handler and the exits stay in that child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Fn1 f = big_frame();
    EXPECT_EXIT(overflow_thread(f), ::testing::ExitedWithCode(3), "");
}

// A stack area filled with 0xAA just before the generated code runs over it.
__attribute__((noinline)) void dirty_stack()
{
    volatile uint8_t area[8192];
    for (size_t i = 0; i < sizeof area; i++)
        area[i] = 0xAA;
}

// f(out): localloc (immediate `size`, or `size` from a register) with zeroing, then copy the
// rounded block into out.
Fn1 localloc_copier(bool immediate, int64_t size, int32_t param_area)
{
    FrameUnit u(false, 16);
    u.cfg->param_area = param_area;
    uint8_t *code = u.prolog();
    // Room for one load and store per quadword of the block.
    int32_t used = (int32_t)(code - u.cfg->native_code);
    u.cfg->code_size = 64 * 1024;
    u.cfg->native_code = static_cast<uint8_t *>(std::realloc(u.cfg->native_code, (size_t)u.cfg->code_size));
    // realloc may have moved the block, so the write position is rebuilt from the saved offset.
    code = u.cfg->native_code + used;
    auto emit = [&](VornInst *i) { EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, i, code)); };
    VornInst *alloc;
    if (immediate) {
        alloc = u.ins(OP_LOCALLOC_IMM, 8);
        alloc->inst_imm = size;
    } else {
        VornInst *c = u.ins(OP_I8CONST, RCX);
        c->inst_c0 = size;
        emit(c);
        alloc = u.ins(OP_LOCALLOC, 8, RCX);
    }
    // This flag asks for the block to be zeroed; without it the block would show the 0xAA left by
    // dirty_stack.
    alloc->flags = VORN_INST_INIT;
    emit(alloc);
    // Blocks are rounded up to 16 bytes: 33 gives 48, 49 gives 64, 5000 gives 5008, which makes
    // 626 load and store pairs. The copy goes through rdi, the incoming out pointer, so it also
    // relies on the zeroing to leave rdi intact.
    int64_t rounded = (size + 15) & ~15;
    for (int64_t at = 0; at < rounded; at += 8) {
        VornInst *ld = u.ins(OP_LOADI8_MEMBASE, RAX, 8);
        ld->inst_offset = at;
        emit(ld);
        VornInst *st = u.ins(OP_STOREI8_MEMBASE_REG, RDI, RAX);
        st->inst_offset = at;
        emit(st);
    }
    u.cfg->code_length = (int32_t)(code - u.cfg->native_code);
    vorn_arch_emit_epilog(u.cfg);
    return reinterpret_cast<Fn1>(to_exec(u.cfg));
}

TEST(LocallocExec, ZeroedBlocksOverADirtyStack)
{
    struct Case {
        bool immediate;
        int64_t size;
        int32_t param_area;
    };
    const Case cases[] = {{true, 33, 0}, {true, 33, 16}, {true, 49, 0}, {true, 49, 16}, {true, 48, 32},
                          {false, 49, 16}, {false, 8, 0}, {false, 5000, 16}, {true, 5000, 16}};
    for (const Case &c : cases) {
        Fn1 f = localloc_copier(c.immediate, c.size, c.param_area);
        // The 0x55 filling makes bytes that the generated code failed to write count as dirty too,
        // not just bytes that were not zeroed.
        std::vector<uint8_t> out((size_t)((c.size + 15) & ~15), 0x55);
        dirty_stack();
        f((int64_t)out.data());
        size_t dirty = 0;
        for (uint8_t b : out)
            dirty += b != 0;
        EXPECT_EQ(dirty, 0u) << (c.immediate ? "localloc_imm " : "localloc ") << c.size << " param_area " << c.param_area;
    }
}

// The 33 bytes round up to 0x30, and rsp drops by that much. The lowest 16 bytes become the new
// argument area, and the block runs from rsp+0x10 up to rsp+0x40, taking over the 16 bytes that
// were the argument area before. Six quadword stores cover exactly 48 bytes, and r8 receives the
// block's start above the argument area.
TEST(LocallocExec, ZeroedSmallBlockStoresAboveTheArgumentArea)
{
    FrameUnit u(false, 16);
    u.cfg->param_area = 16;
    uint8_t *start = u.cfg->native_code = static_cast<uint8_t *>(vorneg_malloc(256));
    u.cfg->code_size = 256;
    uint8_t *code = start;
    VornInst *alloc = u.ins(OP_LOCALLOC_IMM, 8);
    alloc->inst_imm = 33;
    alloc->flags = VORN_INST_INIT;
    EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, alloc, code));
    EXPECT_EQ(disassemble_joined({start, code}),
              "sub rsp,0x30; xor r8,r8; mov QWORD PTR [rsp+0x10],r8; mov QWORD PTR [rsp+0x18],r8; "
              "mov QWORD PTR [rsp+0x20],r8; mov QWORD PTR [rsp+0x28],r8; mov QWORD PTR [rsp+0x30],r8; "
              "mov QWORD PTR [rsp+0x38],r8; mov r8,rsp; add r8,0x10");
}

// rdi is the result and rcx the size, which is consumed as the quadword count after shr 3, so
// neither needs saving. rax supplies the zero and is pushed, which is why the fill starts at
// rsp+0x8: starting at rsp would overwrite the saved rax.
TEST(LocallocExec, ZeroingSavesOnlyRegistersNotInUse)
{
    EmitUnit u;
    VornInst *alloc = u.ins(OP_LOCALLOC, RDI, RCX);
    alloc->flags = VORN_INST_INIT;
    std::string text = disassemble_joined(u.emit(alloc));
    EXPECT_NE(text.find("push rax; shr rcx,0x3; xor rax,rax; lea rdi,[rsp+0x8]; cld; rep stos"), std::string::npos)
        << text;
    EXPECT_EQ(text.find("push rcx"), std::string::npos);
    EXPECT_EQ(text.find("push rdi"), std::string::npos);
}

// A native signature returning a 24-byte struct through the hidden buffer: the epilog gives the
// buffer's address back in rax, as C callers of reverse wrappers may expect. f(buffer) fills it.
TEST(PrologExec, NativeStructReturnLeavesTheBufferInRax)
{
    for (bool native : {true, false}) {
        FrameUnit u(false, 16);
        VornMethodSignature sig{};
        sig.pinvoke = native;
        VornMethod method{};
        method.signature = &sig;
        u.cfg->method = &method;
        auto *cinfo = static_cast<CallInfo *>(vorneg_malloc0(sizeof(CallInfo)));
        // The buffer's address arrives in rdi, and the prolog stores it in the vret_addr slot at
        // rbp-8. The body and the epilog can then find it after rdi has been overwritten.
        cinfo->ret.storage = ArgValuetypeAddrInIReg;
        cinfo->ret.reg = RDI;
        u.cfg->arch.cinfo = cinfo;
        VornInst *vret = u.ins(OP_REGOFFSET);
        vret->inst_basereg = RBP;
        vret->inst_offset = -8;
        u.cfg->vret_addr = vret;
        uint8_t *code = u.prolog();
        // The body clobbers rdi and rax, then stores 24 bytes through the reloaded buffer address.
        VornInst *reload = u.ins(OP_LOAD_MEMBASE, RCX, RBP);
        reload->inst_offset = -8;
        EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, reload, code));
        for (int q = 0; q < 3; q++) {
            VornInst *st = u.ins(OP_STOREI8_MEMBASE_IMM, RCX);
            st->inst_offset = 8 * q;
            st->inst_imm = 100 + q;
            EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, st, code));
        }
        // 77 marks a rax that the epilog left alone. The native case must replace it with the
        // buffer's address from the slot, and the managed case must return it unchanged.
        VornInst *junk = u.ins(OP_ICONST, RAX);
        junk->inst_c0 = 77;
        EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, junk, code));
        VornInst *junk2 = u.ins(OP_ICONST, RDI);
        junk2->inst_c0 = 78;
        EXPECT_TRUE(amd64_emit_int_ins(u.cfg, u.bb, junk2, code));
        u.cfg->code_length = (int32_t)(code - u.cfg->native_code);
        vorn_arch_emit_epilog(u.cfg);
        auto f = reinterpret_cast<int64_t (*)(int64_t *)>(to_exec(u.cfg));
        int64_t buffer[3] = {};
        int64_t rax = f(buffer);
        EXPECT_EQ(buffer[0], 100);
        EXPECT_EQ(buffer[2], 102);
        if (native)
            EXPECT_EQ(rax, (int64_t)buffer);
        else
            EXPECT_EQ(rax, 77);
        // The method and its signature are destroyed before the unit declared above them, so the
        // cfg must not keep pointing at them.
        u.cfg->method = nullptr;
        vorneg_g_free(cinfo);
    }
}

} // namespace
