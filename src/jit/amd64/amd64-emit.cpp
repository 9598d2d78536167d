// The x86-64 block driver, the branch rule and patch resolution (see amd64-emit.h).
#include "jit/amd64/amd64-emit.h"

#include <cstdio>

#include "engine/patch/jump-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "eglib/goutput.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-print.h"
#include "jit/codegen/jit-debug-info.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-desc.h"

// The patch kinds x86-64 emission and its families record, BB (0) to GC_CARD_TABLE_ADDR (38):
// their numbers are shared with patch resolution and precompiled images.
static_assert(VORN_PATCH_INFO_BB == 0 && VORN_PATCH_INFO_ABS == 1 && VORN_PATCH_INFO_LABEL == 2);
// The remaining kinds are pinned the same way, so one inserted in the middle, which would shift
// those behind it, fails the build.
static_assert(VORN_PATCH_INFO_METHOD == 3 && VORN_PATCH_INFO_METHOD_JUMP == 4 && VORN_PATCH_INFO_METHODCONST == 5);
static_assert(VORN_PATCH_INFO_JIT_ICALL_ID == 6 && VORN_PATCH_INFO_SWITCH == 7 && VORN_PATCH_INFO_EXC == 8);
static_assert(VORN_PATCH_INFO_EXC_NAME == 9 && VORN_PATCH_INFO_CLASS == 10 && VORN_PATCH_INFO_IMAGE == 11);
static_assert(VORN_PATCH_INFO_FIELD == 12 && VORN_PATCH_INFO_VTABLE == 13 && VORN_PATCH_INFO_SFLDA == 14);
static_assert(VORN_PATCH_INFO_LDSTR == 15 && VORN_PATCH_INFO_LDTOKEN == 16 && VORN_PATCH_INFO_TYPE_FROM_HANDLE == 17);
static_assert(VORN_PATCH_INFO_R4 == 18 && VORN_PATCH_INFO_R8 == 19 && VORN_PATCH_INFO_X128 == 20);
static_assert(VORN_PATCH_INFO_IP == 21 && VORN_PATCH_INFO_IID == 22 && VORN_PATCH_INFO_ADJUSTED_IID == 23);
static_assert(VORN_PATCH_INFO_BB_OVF == 24 && VORN_PATCH_INFO_EXC_OVF == 25 && VORN_PATCH_INFO_GOT_OFFSET == 26);
static_assert(VORN_PATCH_INFO_DECLSEC == 27 && VORN_PATCH_INFO_RVA == 28 && VORN_PATCH_INFO_DELEGATE_INFO == 29);
static_assert(VORN_PATCH_INFO_ICALL_ADDR == 30 && VORN_PATCH_INFO_JIT_ICALL_ADDR == 31 && VORN_PATCH_INFO_INTERRUPTION_REQUEST_FLAG == 32);
static_assert(VORN_PATCH_INFO_METHOD_RGCTX == 33 && VORN_PATCH_INFO_RGCTX_FETCH == 34 && VORN_PATCH_INFO_RGCTX_SLOT_INDEX == 35);
static_assert(VORN_PATCH_INFO_MSCORLIB_GOT_ADDR == 36 && VORN_PATCH_INFO_SEQ_POINT_INFO == 37 && VORN_PATCH_INFO_GC_CARD_TABLE_ADDR == 38);

// The debug setting that stops at one block of one method; null: never.
VornMethodDesc *vorn_break_at_bb_method;
int vorn_break_at_bb_bb_num;

namespace {

// Blocks beyond this count make the branch estimate too costly; it is then off.
constexpr int AMD64_BRANCH_ESTIMATE_MAX_BLOCKS = 800;

// For opcodes that carry information but no code. They need an entry all the same, since the
// driver treats an empty slot as an unknown opcode and stops.
void emit_nothing(VornCfg *, VornBasicBlock *, VornInst *, uint8_t *&) {}

// For opcodes that must not reach emission on this platform; meeting one is an error in an earlier
// phase.
void emit_unreachable(VornCfg *, VornBasicBlock *, VornInst *, uint8_t *&) { g_assert_not_reached(); }

// An IL sequence point names the offset of the code that follows it; it emits nothing.
void emit_il_seq_point(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code)
{
    vorn_add_seq_point(cfg, bb, ins, (int)(code - cfg->native_code));
}

void emit_br(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // Condition -1 selects the unconditional jump, and the signedness argument then has no effect.
    amd64_emit_branch_to_bb(cfg, code, (int)(code - cfg->native_code), ins->inst_target_bb, -1, true);
}

bool is_ir_opcode(int opcode) { return opcode >= OP_LOAD && opcode < OP_LAST; }

// Emitters indexed by opcode - OP_LOAD; null for opcodes without one.
struct EmitterTable {
    // Indexed from zero, so OP_LOAD must be subtracted first. Callers check is_ir_opcode before
    // indexing.
    Amd64Emitter by_opcode[VORN_IR_OPCODE_COUNT] = {};
    // Fills in the entries the driver itself owns; the instruction families add theirs later
    // through amd64_register_emitter.
    EmitterTable()
    {
        static const int empty[] = {OP_NOP,           OP_DUMMY_ICONST, OP_DUMMY_I8CONST,   OP_DUMMY_R8CONST,
                                    OP_DUMMY_R4CONST, OP_DUMMY_USE,    OP_NOT_REACHED,     OP_NOT_NULL,
                                    OP_LABEL,         OP_GC_LIVENESS_DEF, OP_GC_LIVENESS_USE,
                                    OP_GC_PARAM_SLOT_LIVENESS_DEF};
        static const int never[] = {OP_X86_PUSH, OP_X86_PUSH_IMM, OP_X86_PUSH_MEMBASE, OP_X86_PUSH_OBJ,
                                    OP_GET_LAST_ERROR};
        for (int op : empty)
            by_opcode[op - OP_LOAD] = emit_nothing;
        for (int op : never)
            by_opcode[op - OP_LOAD] = emit_unreachable;
        by_opcode[OP_BR - OP_LOAD] = emit_br;
        by_opcode[OP_IL_SEQ_POINT - OP_LOAD] = emit_il_seq_point;
    }
};

EmitterTable &emitters()
{
    // Built on first use, so a registration finds the table ready no matter when it runs.
    static EmitterTable table;
    return table;
}

void check_code_invariants(VornCfg *cfg, const uint8_t *code)
{
    if (!(code <= cfg->native_code + cfg->code_size))
        vorn_assertion_message(__FILE__, __LINE__, "code <= (cfg->native_code + cfg->code_size)");
    // Catches a position before the buffer start, which the pointer test lets through: a
    // difference of -4 becomes 0xFFFFFFFC as unsigned and exceeds the size.
    if (!((uint32_t)(code - cfg->native_code) <= (uint32_t)cfg->code_size))
        vorn_assertion_message(__FILE__, __LINE__, "(guint)len <= cfg->code_size");
}

bool branch_estimate_on(VornCfg *cfg)
{
    return (cfg->opt & VORN_OPT_BRANCH) && cfg->max_block_num < AMD64_BRANCH_ESTIMATE_MAX_BLOCKS;
}

// Every block from bb on gets its pessimistic start offset.
void estimate_block_offsets(VornCfg *cfg, VornBasicBlock *bb)
{
    // Starts from the real length so far, so only the blocks still to come are estimated. It is
    // repeated for every block emitted, which makes the total work quadratic: 799 blocks mean
    // about 320,000 steps.
    int32_t offset = cfg->code_length;
    for (VornBasicBlock *b = bb; b; b = b->next_bb) {
        b->max_offset = offset;
        offset += b->max_length;
    }
}

// A loop head starts on an 8-byte boundary.
void align_loop_head(VornCfg *cfg, VornBasicBlock *bb)
{
    if (!(cfg->opt & VORN_OPT_LOOP) || !bb->is_loop_head || !bb->loop_depth || cfg->code_length % 8 == 0)
        return;
    // At length 13 the padding is 3 bytes and the head starts at 16. A length that is already a
    // multiple of 8 has returned above, so this is 1 to 7.
    int pad = 8 - cfg->code_length % 8;
    uint8_t *code = cfg->native_code + cfg->code_length;
    amd64_padding(code, pad);
    cfg->code_length += pad;
    // Branches to the head must land behind the padding, so the recorded start moves with it.
    bb->native_offset = cfg->code_length;
}

bool break_at_block(VornCfg *cfg, VornBasicBlock *bb)
{
    return vorn_break_at_bb_method && cfg->method && vorn_method_desc_full_match(vorn_break_at_bb_method, cfg->method) &&
           bb->block_number == vorn_break_at_bb_bb_num;
}

[[noreturn]] void wrong_length(VornInst *ins, int max_len, int len)
{
    char message[256];
    std::snprintf(message, sizeof message, "wrong maximal instruction length of instruction %s (expected %d, got %d)",
                  vorn_inst_name(ins->opcode), max_len, len);
    vorneg_assertion_message("* Assertion at %s:%d, condition `%s' not met, function:%s, %s\n", __FILE__, __LINE__,
                             "(code - cfg->native_code - offset) <= max_len", "vorn_arch_output_basic_block", message);
}

bool is_tail_call(int opcode) { return opcode == OP_TAILCALL || opcode == OP_TAILCALL_REG || opcode == OP_TAILCALL_MEMBASE; }

// The opcode's maximum, raised for a tail call by the copy of its outgoing stack arguments.
int instruction_max_len(VornInst *ins)
{
    int max_len = vorn_amd64_max_len(ins->opcode);
    if (is_tail_call(ins->opcode)) {
        // Rounds up to whole 8-byte words: 20 bytes of stack arguments count as 3. The cast holds
        // only because the opcode test has shown that this is a call instruction.
        uint32_t words = (reinterpret_cast<VornCallInst *>(ins)->stack_usage + 7) / 8;
        max_len += (int)(AMD64_TAILCALL_BYTES_PER_STACK_WORD * words) + AMD64_TAILCALL_FIXED_BYTES;
    }
    return max_len;
}

// Emits one instruction; returns the write position after it.
uint8_t *emit_instruction(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *code)
{
    int offset = (int)(code - cfg->native_code);
    check_code_invariants(cfg, code);
    // Must be current before the buffer can grow, because the growth call receives only cfg and
    // the extra size, not the write position.
    cfg->code_length = offset;
    int max_len = instruction_max_len(ins);
    // Tested before emission, since emitters do not check room. The 16 bytes kept free also take
    // the padding of up to 7 bytes and the int3 that the next block may begin with, which are
    // written without a test of their own.
    if (offset + max_len > cfg->code_size - 16) {
        // The buffer may move, so the old pointer must not be used again; offsets from its start
        // stay meaningful.
        code = mini_realloc_code_slow(cfg, max_len);
        offset = (int)(code - cfg->native_code);
    }
    if (cfg->debug_info)
        vorn_debug_record_line_number(cfg, ins, offset);
    Amd64Emitter emit = amd64_get_emitter(ins->opcode);
    if (!emit) {
        vorneg_g_log(nullptr, G_LOG_LEVEL_WARNING, "unknown opcode %s in %s()\n", vorn_inst_name(ins->opcode),
                     "vorn_arch_output_basic_block");
        g_assert_not_reached();
    }
    emit(cfg, bb, ins, code);
    int len = (int)(code - cfg->native_code - offset);
    // The room test and the block estimates both rest on the declared maximum, so an emitter that
    // exceeds it stops compilation even if the bytes happened to fit.
    if (len > max_len)
        wrong_length(ins, max_len, len);
    return code;
}

int64_t address_distance(const uint8_t *target, const uint8_t *from)
{
    // Goes through integers because subtracting pointers into different objects is undefined. The
    // signed result is negative for a target below the starting point.
    return (int64_t)(reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(from));
}

} // namespace

// A number outside the IR range yields null, just like an opcode without an emitter.
Amd64Emitter amd64_get_emitter(int opcode) { return is_ir_opcode(opcode) ? emitters().by_opcode[opcode - OP_LOAD] : nullptr; }

void amd64_register_emitter(int opcode, Amd64Emitter emitter)
{
    g_assert(is_ir_opcode(opcode));
    // A later registration for the same opcode silently replaces the earlier one.
    emitters().by_opcode[opcode - OP_LOAD] = emitter;
}

void amd64_emit_branch_to_bb(VornCfg *cfg, uint8_t *&code, int offset, VornBasicBlock *target, int cc, bool is_signed)
{
    // A nonzero start offset means the target has its place already, so the displacement can be
    // computed now. A target at offset 0 looks unplaced and goes through a patch instead.
    if (target->native_offset) {
        // Displacements count from the end of the instruction: 2 bytes for the short forms, 5 for
        // a long jmp and 6 for a long jcc. From offset 150 to a target at 100 the short one is -52
        // and fits; from 300 it is -202, so a long jmp is written with -205.
        int64_t short_disp = (int64_t)target->native_offset - (offset + 2);
        int64_t long_disp = (int64_t)target->native_offset - (offset + (cc < 0 ? 5 : 6));
        if (amd64_is_imm8(short_disp)) {
            if (cc < 0)
                amd64_jump8(code, (int8_t)short_disp);
            else
                amd64_branch8(code, (X86CondCode)cc, (int8_t)short_disp, is_signed);
        } else if (cc < 0) {
            // Both ends are offsets of one code buffer, so the displacement fits 32 bits.
            amd64_jump32(code, (int32_t)long_disp);
        } else {
            amd64_branch32(code, (X86CondCode)cc, (int32_t)long_disp, is_signed);
        }
        return;
    }
    // The target's place is not known yet, so the branch is written with displacement 0 and a
    // patch at its first byte fills it in later.
    vorn_add_patch_info(cfg, offset, VORN_PATCH_INFO_BB, target);
    // The form is fixed here for good, since patching fills in a displacement but cannot lengthen
    // the instruction. The estimate is on the high side: with a maximum of 200 and a branch at 80
    // the distance of 120 fits the short form. Without estimates max_offset is not kept up to
    // date, so that test comes first.
    bool short_form = branch_estimate_on(cfg) && amd64_is_imm8((int64_t)target->max_offset - offset);
    if (cc < 0)
        short_form ? amd64_jump8(code, 0) : amd64_jump32(code, 0);
    else
        short_form ? amd64_branch8(code, (X86CondCode)cc, 0, is_signed) : amd64_branch32(code, (X86CondCode)cc, 0, is_signed);
}

void vorn_arch_output_basic_block(VornCfg *cfg, VornBasicBlock *bb)
{
    // Done before any instruction of the block is emitted, because its forward branches read the
    // offsets.
    if (branch_estimate_on(cfg))
        estimate_block_offsets(cfg, bb);
    align_loop_head(cfg, bb);
    if (cfg->verbose > 2)
        vorneg_g_print("Basic block %d starting at offset 0x%x\n", bb->block_number, bb->native_offset);
    // Taken only after the alignment, which may have advanced code_length.
    uint8_t *code = cfg->native_code + cfg->code_length;
    check_code_invariants(cfg, code);
    cfg->code_length = (int32_t)(code - cfg->native_code);
    vorn_debug_open_block(cfg, bb, cfg->code_length);
    if (break_at_block(cfg, bb))
        amd64_breakpoint(code);
    // The position must be taken from the return value each time, as emitting an instruction may
    // have moved the buffer.
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        code = emit_instruction(cfg, bb, ins, code);
    check_code_invariants(cfg, code);
    cfg->code_length = (int32_t)(code - cfg->native_code);
}

// A direct call whose target is out of rel32 reach (a callee outside the code region) goes through
// a far-jump thunk, as the call-site patcher does it.
void vorn_arch_patch_code_new(VornCfg *, uint8_t *code, VornJumpInfo *ji, const uint8_t *target)
{
    uint8_t *ip = code + ji->ip.i;
    // E8 is a call with a 32-bit displacement counted from its end, 5 bytes on, so it reaches
    // about 2 GB either way. A target 3 GB away fails this test and needs the thunk; nearer calls
    // and other instructions are patched directly.
    if (ip[0] == 0xE8 && !amd64_is_imm32(address_distance(target, ip + 5))) {
        // The call-site patcher identifies a call by its return address, hence ip + 5 and not ip.
        vorn_arch_patch_callsite(code, ip + 5, const_cast<uint8_t *>(target));
        return;
    }
    vorn_amd64_patch(ip, target);
}
