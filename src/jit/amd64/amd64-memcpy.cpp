// Inline copy and zeroing (amd64-memcpy.h). Every load of a copy gets a register of its own.
#include "jit/amd64/amd64-memcpy.h"

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/front/jit-method-to-ir-vtypes.h"

namespace {

// One row per access width, pairing the byte count with the opcodes that store an immediate, store
// a register and load at that width.
struct Width {
    int bytes;
    int store_imm, store_reg, load;
};
// Widest first; a copy or fill walks down this table from its first width.
constexpr Width widths[] = {
    {8, OP_STOREI8_MEMBASE_IMM, OP_STOREI8_MEMBASE_REG, OP_LOADI8_MEMBASE},
    {4, OP_STOREI4_MEMBASE_IMM, OP_STOREI4_MEMBASE_REG, OP_LOADI4_MEMBASE},
    {2, OP_STOREI2_MEMBASE_IMM, OP_STOREI2_MEMBASE_REG, OP_LOADI2_MEMBASE},
    {1, OP_STOREI1_MEMBASE_IMM, OP_STOREI1_MEMBASE_REG, OP_LOADI1_MEMBASE},
};

// Accepts only 1, 2, 4 or 8; any other width ends in the assertion.
int width_index(int bytes)
{
    for (int i = 0; i < 4; ++i)
        if (widths[i].bytes == bytes)
            return i;
    g_assert_not_reached();
}

// The first width for 8-aligned memory: what the offset's low three bits allow.
int width_for_offset(int offset)
{
    switch (offset & 7) {
    case 0:
        return 8;
    case 2:
    case 6:
        return 2;
    case 4:
        return 4;
    default:
        return 1;
    }
}

// Operand roles depend on the opcode: a store takes its base register in dreg and its value in
// sreg1, a load its result in dreg and its base in sreg1. -1 means no register.
VornInst *append(VornCfg *cfg, int opcode, int dreg, int sreg1, int64_t offset)
{
    VornInst *ins = vorn_inst_new(cfg, opcode);
    ins->dreg = dreg;
    ins->sreg1 = sreg1;
    ins->inst_offset = offset;
    add_ins(cfg->cbb, ins);
    return ins;
}

// The base is copied to a fresh register first, so the in-place add leaves the caller's base
// register unchanged.
VornInst *address_plus(VornCfg *cfg, int basereg, int offset)
{
    VornInst *move = append(cfg, OP_MOVE, vorn_alloc_preg(cfg), basereg, 0);
    move->type = EVAL_STACK_NATIVE_INT;
    if (!offset)
        return move;
    VornInst *add = append(cfg, OP_LONG_ADD_IMM, move->dreg, move->dreg, 0);
    add->inst_imm = offset;
    add->type = EVAL_STACK_NATIVE_INT;
    return add;
}

void emit_memcpy_helper_call(VornCfg *cfg, int destreg, int doffset, int srcreg, int soffset, int size)
{
    VornInst *args[3];
    args[0] = address_plus(cfg, destreg, doffset);
    args[1] = address_plus(cfg, srcreg, soffset);
    VornInst *count = append(cfg, OP_ICONST, vorn_alloc_ireg(cfg), -1, 0);
    count->inst_c0 = size;
    count->type = EVAL_STACK_INT32;
    args[2] = count;
    vorn_emit_method_call(cfg, mini_get_memcpy_method(), args, nullptr);
}

} // namespace

void mini_emit_memset(VornCfg *cfg, int destreg, int doffset, int size, int val, int align)
{
    g_assert(size < MAX_INLINE_COPY_SIZE);
    g_assert(val == 0);
    g_assert(align > 0);
    // One immediate store needs an alignment that covers the size: 8 bytes at align 4 fall through
    // to two 4-byte register stores.
    if (size <= 8 && size <= align && (size == 1 || size == 2 || size == 4 || size == 8)) {
        VornInst *store = append(cfg, widths[width_index(size)].store_imm, destreg, -1, doffset);
        store->inst_imm = 0;
        return;
    }
    VornInst *zero = append(cfg, OP_I8CONST, vorn_alloc_ireg(cfg), -1, 0);
    zero->inst_c0 = 0;
    zero->type = EVAL_STACK_INT64;
    // Below 8 the alignment alone decides and doffset is not consulted: align 6 starts at 2, align
    // 4 at 4, an odd one at 1.
    int first = align < 8 ? ((align & 1) ? 1 : (align % 4 == 2) ? 2 : 4) : width_for_offset(doffset);
    for (int i = width_index(first); i < 4; ++i) {
        const Width &w = widths[i];
        // One zero register serves every width, the narrower stores using its low bytes.
        for (; size >= w.bytes; size -= w.bytes, doffset += w.bytes)
            append(cfg, w.store_reg, destreg, zero->dreg, doffset);
    }
}

void mini_emit_memcpy(VornCfg *cfg, int destreg, int doffset, int srcreg, int soffset, int size, int align)
{
    if (size >= MAX_INLINE_COPY_SIZE) {
        emit_memcpy_helper_call(cfg, destreg, doffset, srcreg, soffset, size);
        return;
    }
    g_assert(align > 0);
    // The OR keeps the low bits of both offsets, so the width suits both sides: 8 | 4 is 12, whose
    // low three bits give 4.
    int first = align < 8 ? (align == 4 ? 4 : align == 2 ? 2 : 1) : width_for_offset(doffset | soffset);
    for (int i = width_index(first); i < 4; ++i) {
        const Width &w = widths[i];
        // What one width leaves over goes to the next: 15 bytes from 8-aligned offsets become 8,
        // 4, 2 and 1.
        for (; size >= w.bytes; size -= w.bytes, doffset += w.bytes, soffset += w.bytes) {
            VornInst *load = append(cfg, w.load, vorn_alloc_ireg(cfg), srcreg, soffset);
            append(cfg, w.store_reg, destreg, load->dreg, doffset);
        }
    }
}
