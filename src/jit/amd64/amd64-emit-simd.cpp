// SIMD emission: the SSE to SSE4.2 code of every 128-bit vector opcode (see amd64-emit-simd.h).
// Vectors live in whole xmm registers; xmm15 is the vector scratch and holds nothing across
// instructions. Producers check the CPU features an instruction needs before they create its
// opcode; emission never checks them. Two-address forms rely on the machine description having
// made dreg equal to sreg1.
#include "jit/amd64/amd64-emit-simd.h"

#include "eglib/glib.h"
#include "engine/patch/jump-info.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/codegen/jit-codegen.h"
#include "arch/amd64/amd64-encoder.h"
#include "metadata/types/metadata-types.h"

namespace {

// Hardware register numbers. Several emitters below overwrite XMM15 without saving it, so no
// operand may live there. RAX is named for the short compare encoding in emit_xextract, which
// exists for that register alone.
constexpr int RAX = 0, XMM15 = 15;

// One SSE instruction: legacy prefix and opcode after 0F (two-byte values are 0F 38 / 0F 3A forms).
struct SseForm {
    // This one field ties start-up to emission: registration walks the rows by it, and the emitter
    // later searches the same rows for it.
    int opcode;
    X86SsePrefix prefix;
    uint32_t op;
};

// op dreg, sreg2 (dreg == sreg1).
constexpr SseForm two_address_ops[] = {
    {OP_ADDPS, X86_SSE_NONE, 0x58},    {OP_SUBPS, X86_SSE_NONE, 0x5C},    {OP_MULPS, X86_SSE_NONE, 0x59},
    {OP_DIVPS, X86_SSE_NONE, 0x5E},    {OP_MAXPS, X86_SSE_NONE, 0x5F},    {OP_MINPS, X86_SSE_NONE, 0x5D},
    {OP_ADDPD, X86_SSE_66, 0x58},      {OP_SUBPD, X86_SSE_66, 0x5C},      {OP_MULPD, X86_SSE_66, 0x59},
    {OP_DIVPD, X86_SSE_66, 0x5E},      {OP_MAXPD, X86_SSE_66, 0x5F},      {OP_MINPD, X86_SSE_66, 0x5D},
    {OP_ANDPS, X86_SSE_NONE, 0x54},    {OP_ANDNPS, X86_SSE_NONE, 0x55},   {OP_ORPS, X86_SSE_NONE, 0x56},
    {OP_XORPS, X86_SSE_NONE, 0x57},    {OP_ANDPD, X86_SSE_66, 0x54},      {OP_ANDNPD, X86_SSE_66, 0x55},
    {OP_ORPD, X86_SSE_66, 0x56},       {OP_XORPD, X86_SSE_66, 0x57},      {OP_HADDPS, X86_SSE_F2, 0x7C},
    {OP_HSUBPS, X86_SSE_F2, 0x7D},     {OP_ADDSUBPS, X86_SSE_F2, 0xD0},   {OP_HADDPD, X86_SSE_66, 0x7C},
    {OP_HSUBPD, X86_SSE_66, 0x7D},     {OP_ADDSUBPD, X86_SSE_66, 0xD0},   {OP_PAND, X86_SSE_66, 0xDB},
    {OP_PANDN, X86_SSE_66, 0xDF},      {OP_POR, X86_SSE_66, 0xEB},        {OP_PXOR, X86_SSE_66, 0xEF},
    {OP_VECTOR_ANDNOT, X86_SSE_66, 0xDF}, {OP_PADDB, X86_SSE_66, 0xFC},   {OP_PADDW, X86_SSE_66, 0xFD},
    {OP_PADDD, X86_SSE_66, 0xFE},      {OP_PADDQ, X86_SSE_66, 0xD4},      {OP_PSUBB, X86_SSE_66, 0xF8},
    {OP_PSUBW, X86_SSE_66, 0xF9},      {OP_PSUBD, X86_SSE_66, 0xFA},      {OP_PSUBQ, X86_SSE_66, 0xFB},
    {OP_PADDB_SAT, X86_SSE_66, 0xEC},  {OP_PADDB_SAT_UN, X86_SSE_66, 0xDC}, {OP_PADDW_SAT, X86_SSE_66, 0xED},
    {OP_PADDW_SAT_UN, X86_SSE_66, 0xDD}, {OP_PSUBB_SAT, X86_SSE_66, 0xE8}, {OP_PSUBB_SAT_UN, X86_SSE_66, 0xD8},
    {OP_PSUBW_SAT, X86_SSE_66, 0xE9},  {OP_PSUBW_SAT_UN, X86_SSE_66, 0xD9}, {OP_PMAXB, X86_SSE_66, 0x383C},
    {OP_PMAXW, X86_SSE_66, 0xEE},      {OP_PMAXD, X86_SSE_66, 0x383D},    {OP_PMAXB_UN, X86_SSE_66, 0xDE},
    {OP_PMAXW_UN, X86_SSE_66, 0x383E}, {OP_PMAXD_UN, X86_SSE_66, 0x383F}, {OP_PMINB, X86_SSE_66, 0x3838},
    {OP_PMINW, X86_SSE_66, 0xEA},      {OP_PMIND, X86_SSE_66, 0x3839},    {OP_PMINB_UN, X86_SSE_66, 0xDA},
    {OP_PMINW_UN, X86_SSE_66, 0x383A}, {OP_PMIND_UN, X86_SSE_66, 0x383B}, {OP_PAVGB_UN, X86_SSE_66, 0xE0},
    {OP_PAVGW_UN, X86_SSE_66, 0xE3},   {OP_PCMPEQB, X86_SSE_66, 0x74},    {OP_PCMPEQW, X86_SSE_66, 0x75},
    {OP_PCMPEQD, X86_SSE_66, 0x76},    {OP_PCMPEQQ, X86_SSE_66, 0x3829},  {OP_PCMPGTB, X86_SSE_66, 0x64},
    {OP_PCMPGTW, X86_SSE_66, 0x65},    {OP_PCMPGTD, X86_SSE_66, 0x66},    {OP_PCMPGTQ, X86_SSE_66, 0x3837},
    {OP_PSUM_ABS_DIFF, X86_SSE_66, 0xF6}, {OP_UNPACK_LOWB, X86_SSE_66, 0x60}, {OP_UNPACK_LOWW, X86_SSE_66, 0x61},
    {OP_UNPACK_LOWD, X86_SSE_66, 0x62}, {OP_UNPACK_LOWQ, X86_SSE_66, 0x6C}, {OP_UNPACK_HIGHB, X86_SSE_66, 0x68},
    {OP_UNPACK_HIGHW, X86_SSE_66, 0x69}, {OP_UNPACK_HIGHD, X86_SSE_66, 0x6A}, {OP_UNPACK_HIGHQ, X86_SSE_66, 0x6D},
    {OP_UNPACK_LOWPS, X86_SSE_NONE, 0x14}, {OP_UNPACK_LOWPD, X86_SSE_66, 0x14}, {OP_UNPACK_HIGHPS, X86_SSE_NONE, 0x15},
    {OP_UNPACK_HIGHPD, X86_SSE_66, 0x15}, {OP_PACKW, X86_SSE_66, 0x63},   {OP_PACKD, X86_SSE_66, 0x6B},
    {OP_PACKW_UN, X86_SSE_66, 0x67},   {OP_PACKD_UN, X86_SSE_66, 0x382B}, {OP_PMULW, X86_SSE_66, 0xD5},
    {OP_PMULD, X86_SSE_66, 0x3840},    {OP_PMULQ, X86_SSE_66, 0xF4},      {OP_PMULW_HIGH, X86_SSE_66, 0xE5},
    {OP_PMULW_HIGH_UN, X86_SSE_66, 0xE4}, {OP_SSSE3_SHUFFLE, X86_SSE_66, 0x3800},
};

// op dreg, sreg1.
constexpr SseForm one_operand_ops[] = {
    {OP_SQRTPS, X86_SSE_NONE, 0x51},   {OP_RSQRTPS, X86_SSE_NONE, 0x52},  {OP_RCPPS, X86_SSE_NONE, 0x53},
    {OP_SQRTPD, X86_SSE_66, 0x51},     {OP_DUPPS_LOW, X86_SSE_F3, 0x12},  {OP_DUPPS_HIGH, X86_SSE_F3, 0x16},
    {OP_DUPPD, X86_SSE_F2, 0x12},      {OP_CVTDQ2PD, X86_SSE_F3, 0xE6},   {OP_CVTDQ2PS, X86_SSE_NONE, 0x5B},
    {OP_CVTPD2DQ, X86_SSE_F2, 0xE6},   {OP_CVTPD2PS, X86_SSE_66, 0x5A},   {OP_CVTPS2DQ, X86_SSE_66, 0x5B},
    {OP_CVTPS2PD, X86_SSE_NONE, 0x5A}, {OP_CVTTPD2DQ, X86_SSE_66, 0xE6},  {OP_CVTTPS2DQ, X86_SSE_F3, 0x5B},
    {OP_CONVERT_FP_TO_SI, X86_SSE_F3, 0x5B}, {OP_CONVERT_SI_TO_FP, X86_SSE_NONE, 0x5B},
};

// op dreg, sreg1 (or sreg2 for the two-address forms), imm8 from inst_c0 with its largest value.
struct ImmForm {
    // Rows are found by this opcode, once at registration and again through row_of when the
    // instruction is emitted.
    int opcode;
    X86SsePrefix prefix;
    uint32_t op;
    // Upper limit for inst_c0, checked before the cast to a byte. shufpd has two select bits, so
    // its limit is 3; the compare forms take predicates 0 to 7; the shuffles use the whole byte.
    int64_t max;
    // True when sreg2 is the r/m operand and dreg already holds sreg1; false when sreg1 is the r/m
    // operand and dreg is purely a result.
    bool two_address;
};
// emit_with_imm tests for the limits 0xFF and 3 and treats whatever else it finds as 7, so a row
// with a new limit also needs a new branch there.
constexpr ImmForm imm_ops[] = {
    {OP_PSHUFLED, X86_SSE_66, 0x70, 0xFF, false},     {OP_PSHUFLEW_LOW, X86_SSE_F2, 0x70, 0xFF, false},
    {OP_PSHUFLEW_HIGH, X86_SSE_F3, 0x70, 0xFF, false}, {OP_SHUFPS, X86_SSE_NONE, 0xC6, 0xFF, true},
    {OP_SHUFPD, X86_SSE_66, 0xC6, 0x3, true},          {OP_COMPPS, X86_SSE_NONE, 0xC2, 7, true},
    {OP_COMPPD, X86_SSE_66, 0xC2, 7, true},            {OP_SSE41_DPPS_IMM, X86_SSE_66, 0x3A40, 0xFF, true},
    {OP_SSE41_DPPD_IMM, X86_SSE_66, 0x3A41, 0xFF, true},
};

// Packed shifts: the immediate group (66 0F 71/72/73 /n ib) and the count-register form.
struct ShiftForm {
    // The same shift has two opcodes, one with the count in inst_imm and one with the count in an
    // xmm register. Both lead to emit_shift, which tells them apart by the field that matches.
    int imm_opcode, reg_opcode;
    // `ext` goes into the reg field of the ModRM byte and picks the operation inside the group: 2
    // shifts right logically, 4 right arithmetically, 6 left. `reg_op` is the separate opcode of
    // the count-register form.
    uint8_t group, ext, reg_op;
};
// There is no arithmetic right shift of 64-bit lanes here because SSE has no such instruction.
constexpr ShiftForm shift_ops[] = {
    {OP_PSHRW, OP_PSHRW_REG, 0x71, 2, 0xD1}, {OP_PSARW, OP_PSARW_REG, 0x71, 4, 0xE1},
    {OP_PSHLW, OP_PSHLW_REG, 0x71, 6, 0xF1}, {OP_PSHRD, OP_PSHRD_REG, 0x72, 2, 0xD2},
    {OP_PSARD, OP_PSARD_REG, 0x72, 4, 0xE2}, {OP_PSHLD, OP_PSHLD_REG, 0x72, 6, 0xF2},
    {OP_PSHRQ, OP_PSHRQ_REG, 0x73, 2, 0xD3}, {OP_PSHLQ, OP_PSHLQ_REG, 0x73, 6, 0xF3},
};

// Linear search by opcode, with the array length taken from the table's type. The emitters are
// registered from the same tables they search, so a miss means an emitter was attached to an
// opcode without a row, and it asserts.
template <typename Row, size_t N>
const Row &row_of(const Row (&rows)[N], int opcode)
{
    for (const Row &r : rows)
        if (r.opcode == opcode)
            return r;
    g_assert_not_reached();
}

// Register-to-register form: `reg` fills the ModRM reg field and `rm` the r/m field. For most
// opcodes `reg` is the destination, but store-like ones such as 7E turn this round, which is why
// movq_to_gpr passes the xmm register first.
void xmm_op(uint8_t *&code, X86SsePrefix prefix, uint32_t op, int reg, int rm)
{
    amd64_sse_op(code, prefix, op, reg, amd64_reg_op(rm));
}

// Fixed instructions of the sequences below.
void movaps(uint8_t *&code, int d, int s) { xmm_op(code, X86_SSE_NONE, 0x28, d, s); }
// With d equal to s this clears the register whatever it held, which is how the sequences below
// zero the scratch.
void pxor(uint8_t *&code, int d, int s) { xmm_op(code, X86_SSE_66, 0xEF, d, s); }
// Copies the high 8 bytes of s into the low 8 of d and leaves the high half of d alone, so callers
// that need zeros there must clear d first.
void movhlps(uint8_t *&code, int d, int s) { xmm_op(code, X86_SSE_NONE, 0x12, d, s); }
// Copies the low 8 bytes of s into the high 8 of d; the low half of d stays.
void movlhps(uint8_t *&code, int d, int s) { xmm_op(code, X86_SSE_NONE, 0x16, d, s); }
// The mask holds two bits per destination lane, lowest lane first. 0x44 is 01 00 01 00 in binary,
// so the lanes become 0, 1, 0, 1 of the source; mask 0 copies lane 0 everywhere.
void pshufd(uint8_t *&code, int d, int s, uint8_t mask) { amd64_sse_op_imm(code, X86_SSE_66, 0x70, d, amd64_reg_op(s), mask); }
// movq r64, xmm (66 REX.W 0F 7E) and movq / movd xmm, r (66 [REX.W] 0F 6E).
void movq_to_gpr(uint8_t *&code, int gpr, int xmm) { amd64_sse_op(code, X86_SSE_66, 0x7E, xmm, amd64_reg_op(gpr), true); }
// Writes 4 or 8 bytes at the bottom of the xmm register and zeroes the rest of it, so no clearing
// is needed beforehand.
void mov_to_xmm(uint8_t *&code, int xmm, int gpr, bool wide) { amd64_sse_op(code, X86_SSE_66, 0x6E, xmm, amd64_reg_op(gpr), wide); }

// sreg1 is never read here: the instruction takes its first operand from dreg.
void emit_two_address(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    const SseForm &f = row_of(two_address_ops, ins->opcode);
    // Operand order matters for the operations that do not commute: a subtraction computes dreg -
    // sreg2, and a compare for greater tests dreg > sreg2.
    xmm_op(code, f.prefix, f.op, ins->dreg, ins->sreg2);
}

// Source and destination are separate operands, so dreg and sreg1 may differ or be the same
// register.
void emit_one_operand(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    const SseForm &f = row_of(one_operand_ops, ins->opcode);
    xmm_op(code, f.prefix, f.op, ins->dreg, ins->sreg1);
}

void emit_with_imm(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    const ImmForm &f = row_of(imm_ops, ins->opcode);
    // The check macro gets the condition a second time as text, with its limit written out, so
    // each limit has its own branch instead of one comparison with f.max.
    if (f.max == 0xFF)
        AMD64_EMIT_CHECK(ins->inst_c0 >= 0 && ins->inst_c0 <= 0xFF, "ins->inst_c0 >= 0 && ins->inst_c0 <= 0xFF");
    else if (f.max == 3)
        AMD64_EMIT_CHECK(ins->inst_c0 >= 0 && ins->inst_c0 <= 0x3, "ins->inst_c0 >= 0 && ins->inst_c0 <= 0x3");
    else
        AMD64_EMIT_CHECK(ins->inst_c0 >= 0 && ins->inst_c0 <= 7, "ins->inst_c0 >= 0 && ins->inst_c0 <= 7");
    // In a two-address row the first operand is already in dreg, which leaves the r/m slot for
    // sreg2; a row such as pshufd reads its single source there.
    int rm = f.two_address ? ins->sreg2 : ins->sreg1;
    amd64_sse_op_imm(code, f.prefix, f.op, ins->dreg, amd64_reg_op(rm), (uint8_t)ins->inst_c0);
}

// Both forms shift dreg in place. Counts at or above the lane width are defined by the hardware:
// logical shifts give zero, arithmetic ones fill the lane with its sign.
void emit_shift(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    for (const ShiftForm &f : shift_ops) {
        if (f.imm_opcode == ins->opcode) {
            // The group encoding has no second register: the reg field carries the operation
            // number and dreg sits in r/m as both source and result. OP_PSHLD by 5 becomes 66 0F
            // 72 /6 with immediate 5.
            amd64_sse_op_imm(code, X86_SSE_66, f.group, f.ext, amd64_reg_op(ins->dreg), (uint8_t)ins->inst_imm);
            return;
        }
        if (f.reg_opcode == ins->opcode) {
            // The count is the low 64 bits of sreg2 taken as one number for all lanes, not a count
            // per lane.
            xmm_op(code, X86_SSE_66, f.reg_op, ins->dreg, ins->sreg2);
            return;
        }
    }
    g_assert_not_reached();
}

// --- Loads, stores, moves and constants ----------------------------------------------------------

void emit_load(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // 28 is movaps, which faults unless the address is a multiple of 16; 10 is movups, which takes
    // any address. Only the aligned opcode may promise alignment.
    uint32_t op = ins->opcode == OP_LOADX_ALIGNED_MEMBASE ? 0x28 : 0x10;
    amd64_sse_op(code, X86_SSE_NONE, op, ins->dreg, amd64_mem(ins->sreg1, (int32_t)ins->inst_offset));
}

void emit_store(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // 29 is movaps and 2B the non-temporal movntps, and both fault on an address that is not a
    // multiple of 16; 11 is movups, without that demand.
    uint32_t op = ins->opcode == OP_STOREX_ALIGNED_MEMBASE ? 0x29 : ins->opcode == OP_STOREX_NTA_MEMBASE ? 0x2B : 0x11;
    // In a store dreg is the base address and sreg1 the vector value, the reverse of a load.
    amd64_sse_op(code, X86_SSE_NONE, op, ins->sreg1, amd64_mem(ins->dreg, (int32_t)ins->inst_offset));
}

// The scaled indexed forms the lowering folds an element address into: shift in `backend`,
// displacement in inst_offset; movups dreg, [sreg1 + sreg2 << shift + off] and
// movups [dreg + sreg1 << shift + off], sreg2.
void emit_memory_index(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // A load has its address in sreg1 and sreg2; a store has it in dreg and sreg1, because sreg2
    // is the value to write.
    bool load = ins->opcode == OP_LOADX_MEMINDEX;
    int base = load ? ins->sreg1 : ins->dreg, index = load ? ins->sreg2 : ins->sreg1;
    // The shift is a two-bit field, so 0 to 3 give scales of 1, 2, 4 and 8. With shift 3, index 5
    // and offset 16 the address is base + 56. Index number 4 is the encoding for having no index.
    g_assert(ins->backend <= 3 && index != 4); // rsp is no index
    AMD64_EMIT_CHECK(amd64_is_imm32(ins->inst_offset), "amd64_is_imm32 (ins->inst_offset)");
    Amd64Operand m = amd64_memindex(base, (int32_t)ins->inst_offset, index, (int)ins->backend);
    if (load)
        amd64_sse_op(code, X86_SSE_NONE, 0x10, ins->dreg, m);
    else
        amd64_sse_op(code, X86_SSE_NONE, 0x11, ins->sreg2, m);
}

// prefetchnta [sreg1 + off] (0F 18 /0).
void emit_prefetch(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    amd64_sse_op(code, X86_SSE_NONE, 0x18, 0, amd64_mem(ins->sreg1, (int32_t)ins->inst_offset));
}

void emit_xmove(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // A move onto itself emits no bytes at all, so a coalesced copy costs nothing.
    if (ins->dreg != ins->sreg1)
        movaps(code, ins->dreg, ins->sreg1);
}

void emit_xzero(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code) { pxor(code, ins->dreg, ins->dreg); }

void emit_xones(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // pcmpeqb of a register with itself: every byte equals itself, so all 128 bits become one
    // whatever the register held.
    xmm_op(code, X86_SSE_66, 0x74, ins->dreg, ins->dreg);
}

// movups dreg, [rip + disp32], pointed at the 16 bytes by the constant stubs.
void emit_xconst(VornCfg *cfg, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // Recorded before the instruction is written, while `code` still points at its first byte; the
    // patch offset is therefore the instruction's start, not its displacement field. The
    // displacement stays 0 until the constant's place is known.
    vorn_add_patch_info(cfg, (int)(code - cfg->native_code), VORN_PATCH_INFO_X128, ins->inst_p0);
    amd64_sse_op(code, X86_SSE_NONE, 0x10, ins->dreg, amd64_riprel(0));
}

void emit_iconv_to_x(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // movd fills lane 0 with the 32-bit value and zeroes lanes 1 to 3.
    mov_to_xmm(code, ins->dreg, ins->sreg1, false);
}

// Low 8 bytes kept (pblendw 0x0F into a zeroed scratch) or the high 8 moved down, high 8 zeroed.
void emit_lower_upper(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // The result is built in the scratch and copied out last, so dreg may be the same register as
    // sreg1. The clearing supplies the zero high half, which neither pblendw with mask 0x0F nor
    // movhlps writes.
    pxor(code, XMM15, XMM15);
    if (ins->opcode == OP_XLOWER)
        amd64_sse_op_imm(code, X86_SSE_66, 0x3A0E, XMM15, amd64_reg_op(ins->sreg1), 0x0F);
    else
        movhlps(code, XMM15, ins->sreg1);
    movaps(code, ins->dreg, XMM15);
}

void emit_ones_complement(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // pcmpeqd of the scratch with itself gives all ones, and the xor then flips every bit of dreg,
    // which must already hold the operand.
    xmm_op(code, X86_SSE_66, 0x76, XMM15, XMM15);
    pxor(code, ins->dreg, XMM15);
}

// --- Lane access ---------------------------------------------------------------------------------

bool is_signed_narrow(int64_t type) { return type == VORN_TYPE_I1 || type == VORN_TYPE_I2; }

// The lane number comes from inst_c0 and the element type from inst_c1. The type decides between
// sign and zero extension for the narrow lanes.
void emit_extract_int(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    auto lane = (uint8_t)ins->inst_c0;
    int d = ins->dreg, s = ins->sreg1;
    switch (ins->opcode) {
    case OP_EXTRACT_I1:  // pextrb r32, xmm, imm (66 0F 3A 14 /r: xmm in reg)
        amd64_sse_op_imm(code, X86_SSE_66, 0x3A14, s, amd64_reg_op(d), lane);
        // pextrb leaves the byte zero-extended, which is wrong for a negative signed lane. A byte
        // 0x80 of type I1 is widened from 0x80 to -128; as U1 it stays 128.
        amd64_widen(code, d, amd64_reg_op(d), 1, is_signed_narrow(ins->inst_c1), 8);
        return;
    case OP_EXTRACT_I2:
    case OP_EXTRACTX_U2:  // pextrw r32, xmm, imm (66 0F C5 /r: r32 in reg)
        amd64_sse_op_imm(code, X86_SSE_66, 0xC5, d, amd64_reg_op(s), lane);
        // pextrw already zero-extends to the full register, so the unsigned-only opcode stops
        // there; the other widens again because its type may be signed.
        if (ins->opcode == OP_EXTRACT_I2)
            amd64_widen(code, d, amd64_reg_op(d), 2, is_signed_narrow(ins->inst_c1), 4);
        return;
    case OP_EXTRACT_I4:
        amd64_sse_op_imm(code, X86_SSE_66, 0x3A16, s, amd64_reg_op(d), lane);
        return;
    default:  // OP_EXTRACT_I8
        // movq reads only the low half of an xmm register, so lane 0 needs a single instruction.
        // The other lane is first brought down into the scratch, whose stale high half does no
        // harm because movq ignores it.
        if (lane == 0) {
            movq_to_gpr(code, d, s);
            return;
        }
        movhlps(code, XMM15, s);
        movq_to_gpr(code, d, XMM15);
        return;
    }
}

void emit_extract_r4(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // movss between registers replaces only lane 0, so in this path the upper lanes of dreg keep
    // what they held. The path for the other lanes zeroes them.
    if (ins->inst_c0 == 0) {
        xmm_op(code, X86_SSE_F3, 0x10, ins->dreg, ins->sreg1);
        return;
    }
    movaps(code, XMM15, ins->sreg1);
    // The low two bits of a shufps mask choose result lane 0, so the lane number itself serves as
    // the mask: for lane 2 the wanted float arrives in lane 0. The other result lanes are of no
    // interest.
    amd64_sse_op_imm(code, X86_SSE_NONE, 0xC6, XMM15, amd64_reg_op(ins->sreg1), (uint8_t)ins->inst_c0);
    // Must come after the last read of sreg1, since dreg may be the same register; by now the
    // float is held in the scratch.
    pxor(code, ins->dreg, ins->dreg);
    xmm_op(code, X86_SSE_F3, 0x10, ins->dreg, XMM15);
}

// pinsrb / pinsrw / pinsrd / pinsrq dreg, r sreg2, lane; insertps dreg, sreg2, lane << 4.
void emit_insert(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    auto lane = (uint8_t)ins->inst_c0;
    Amd64Operand s2 = amd64_reg_op(ins->sreg2);
    switch (ins->opcode) {
    case OP_INSERT_I1: amd64_sse_op_imm(code, X86_SSE_66, 0x3A20, ins->dreg, s2, lane); return;
    case OP_INSERT_I2: amd64_sse_op_imm(code, X86_SSE_66, 0xC4, ins->dreg, s2, lane); return;
    case OP_INSERT_I4: amd64_sse_op_imm(code, X86_SSE_66, 0x3A22, ins->dreg, s2, lane); return;
    case OP_INSERT_I8:
        // pinsrq is pinsrd with REX.W. The wide flag is an argument of the call without an
        // immediate, so the lane byte is appended by hand right behind the instruction.
        amd64_sse_op(code, X86_SSE_66, 0x3A22, ins->dreg, s2, true);
        amd64_byte(code, lane);
        return;
    // Bits 4 and 5 of the insertps immediate select the destination lane. Lane 2 gives 0x20, with
    // source lane 0 in the top bits and an empty zero mask in the low four.
    default: amd64_sse_op_imm(code, X86_SSE_66, 0x3A21, ins->dreg, s2, (uint8_t)(lane * 16)); return;
    }
}

void emit_insert_r8(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // blendpd with mask 1 takes the low double from sreg2 and keeps the high one of dreg.
    if (ins->inst_c0 == 0) {
        amd64_sse_op_imm(code, X86_SSE_66, 0x3A0D, ins->dreg, amd64_reg_op(ins->sreg2), 1);
        return;
    }
    AMD64_EMIT_CHECK(ins->inst_c0 == 1, "ins->inst_c0 == 1");
    // The low double of sreg2 goes to the high half, and lane 0 of dreg stays.
    movlhps(code, ins->dreg, ins->sreg2);
}

// The SSE2 inserts: through pinsrw words, lane swaps, or movsd / movlhps.
void emit_insert_slow(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    int d = ins->dreg, s2 = ins->sreg2;
    auto lane = (uint8_t)ins->inst_c0;
    switch (ins->opcode) {
    case OP_INSERTX_I8_SLOW:
        // The integer is first moved into the scratch, after which the insert is the same as for a
        // double and shares its code.
        mov_to_xmm(code, XMM15, s2, true);
        s2 = XMM15;
        [[fallthrough]];
    case OP_INSERTX_R8_SLOW:
        // The register form of movsd replaces only the low 8 bytes and movlhps only the high 8, so
        // the lane not addressed survives.
        if (lane == 0)
            xmm_op(code, X86_SSE_F2, 0x10, d, s2);
        else
            movlhps(code, d, s2);
        return;
    default: {  // OP_INSERTX_R4_SLOW
        // Each mask swaps lane 0 with lane 1, 2 or 3 and leaves the other two in place: 0xE1 reads
        // as lanes 1, 0, 2, 3. A swap undoes itself, so the same mask serves before and after the
        // insert.
        static const uint8_t swap_masks[4] = {0, 0xE1, 0xC6, 0x27};
        if (lane != 0)
            pshufd(code, d, d, swap_masks[lane & 3]);
        // movss can only write lane 0, hence the swap that brings the wanted lane there and the
        // one that returns it. For lane 2 of (a, b, c, d) the steps give (c, b, a, d), (x, b, a,
        // d) and (a, b, x, d).
        xmm_op(code, X86_SSE_F3, 0x10, d, s2);
        if (lane != 0)
            pshufd(code, d, d, swap_masks[lane & 3]);
        return;
    }
    }
}

// --- Broadcast -----------------------------------------------------------------------------------

void emit_expand(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    int d = ins->dreg, s = ins->sreg1;
    switch (ins->opcode) {
    case OP_EXPAND_I2:
        // Words 0 and 1 are filled so that the lowest 32-bit lane holds the value twice, then that
        // lane is copied to all four. 0x1234 becomes 0x12341234 first. What dreg held elsewhere is
        // overwritten by the shuffle, so it needs no clearing.
        amd64_sse_op_imm(code, X86_SSE_66, 0xC4, d, amd64_reg_op(s), 0);
        amd64_sse_op_imm(code, X86_SSE_66, 0xC4, d, amd64_reg_op(s), 1);
        pshufd(code, d, d, 0);
        return;
    case OP_EXPAND_I4:
        mov_to_xmm(code, d, s, false);
        pshufd(code, d, d, 0);
        return;
    case OP_EXPAND_I8:
        mov_to_xmm(code, d, s, true);
        // 0x44 repeats lanes 0 and 1 as a pair, which doubles the 64-bit value.
        pshufd(code, d, d, 0x44);
        return;
    case OP_EXPAND_R4:
        // The F2 form copies 8 bytes although one float is wanted; the shuffle with mask 0 reads
        // only lane 0, so the extra 4 bytes never show. Nothing but the low half is touched, so
        // dreg equal to sreg1 also works.
        xmm_op(code, X86_SSE_F2, 0x10, d, s);
        pshufd(code, d, d, 0);
        return;
    default:  // OP_EXPAND_R8
        xmm_op(code, X86_SSE_F2, 0x10, d, s);
        pshufd(code, d, d, 0x44);
        return;
    }
}

// --- Masks and reductions ------------------------------------------------------------------------

void pmovmskb(uint8_t *&code, int gpr, int xmm) { xmm_op(code, X86_SSE_66, 0xD7, gpr, xmm); }

void emit_extract_mask(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // The top bit of byte n becomes bit n of the result, and the bits from 16 up are zero.
    pmovmskb(code, ins->dreg, ins->sreg1);
}

void emit_movmsk(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // The element type sets the number of mask bits: four for floats, two for doubles and one per
    // byte, sixteen in all, for the integer types, whatever their width.
    if (ins->inst_c1 == VORN_TYPE_R4)
        xmm_op(code, X86_SSE_NONE, 0x50, ins->dreg, ins->sreg1);
    else if (ins->inst_c1 == VORN_TYPE_R8)
        xmm_op(code, X86_SSE_66, 0x50, ins->dreg, ins->sreg1);
    else
        pmovmskb(code, ins->dreg, ins->sreg1);
}

// Any lane set: mask != 0; all lanes set: mask == 0xFFFF (the short 3D form into eax).
void emit_xextract(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // inst_c1 is the vector size in bytes; the full mask 0xFFFF used below is right only for
    // sixteen of them.
    AMD64_EMIT_CHECK(ins->inst_c1 == 16, "ins->inst_c1 == 16");
    int d = ins->dreg;
    pmovmskb(code, d, ins->sreg1);
    X86CondCode cc;
    // The mask has one bit per byte, so it serves lanes of every width as long as each lane is all
    // ones or all zeros. A single true 32-bit lane gives a mask such as 0x00F0: not zero, so any
    // is set, and not 0xFFFF, so not all are.
    if (ins->inst_c0 == 0) {
        amd64_alu_reg_imm(code, X86_CMP, d, 0, 4);
        cc = X86_CC_NE;
    } else {
        g_assert(ins->inst_c0 == 1);
        if (d == RAX) {
            // cmp eax, imm32 has an opcode of its own without a ModRM byte, one byte shorter than
            // the general form.
            amd64_byte(code, 0x3D);
            amd64_imm_sized(code, 0xFFFF, 4);
        } else {
            amd64_alu_reg_imm(code, X86_CMP, d, 0xFFFF, 4);
        }
        cc = X86_CC_EQ;
    }
    // setcc writes only the low byte, and d still holds mask bits above it. The zero extension
    // clears them, so the result is exactly 0 or 1.
    amd64_set(code, cc, amd64_reg_op(d), false);
    amd64_widen(code, d, amd64_reg_op(d), 1, false, 8);
}

// 0 - v for integer lanes; floats flip only the sign bits, so NaN payloads and zeros keep their bits.
void emit_negate(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // A float zero minus zero would give +0 rather than -0, so floats take the xor path and
    // integers the subtraction.
    int s = ins->sreg1;
    switch (ins->inst_c1) {
    case VORN_TYPE_R4:
    case VORN_TYPE_R8: {
        AMD64_EMIT_CHECK(ins->sreg1 == ins->dreg, "ins->sreg1 == ins->dreg");
        bool r4 = ins->inst_c1 == VORN_TYPE_R4;
        xmm_op(code, X86_SSE_66, 0x75, XMM15, XMM15);
        // All ones shifted left by 31 or 63 leave just the top bit of each lane, 0x80000000 for
        // floats. The xor with that flips the signs and nothing else.
        amd64_sse_op_imm(code, X86_SSE_66, r4 ? 0x72 : 0x73, 6, amd64_reg_op(XMM15), r4 ? 31 : 63);
        xmm_op(code, X86_SSE_NONE, 0x57, s, XMM15);
        return;
    }
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4:
    case VORN_TYPE_U4: case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U: {
        static const uint8_t sub_by_width[4] = {0xF8, 0xF9, 0xFA, 0xFB};
        int64_t t = ins->inst_c1;
        // Relies on the order of the type numbers, with each signed type next to its unsigned one
        // and widths growing. Native-sized integers come after U4 and so take the 64-bit
        // subtraction.
        int width = t <= VORN_TYPE_U1 ? 0 : t <= VORN_TYPE_U2 ? 1 : t <= VORN_TYPE_U4 ? 2 : 3;
        pxor(code, XMM15, XMM15);
        // psub computes destination minus source, so the zero must be in the destination, here the
        // scratch. A lane of 5 becomes -5, and the smallest negative value wraps to itself.
        xmm_op(code, X86_SSE_66, sub_by_width[width], XMM15, s);
        movaps(code, s, XMM15);
        return;
    }
    default:
        g_assert_not_reached();
    }
}

// --- Generic opcodes that survive lowering ---------------------------------------------------------

void emit_xbinop(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // Only the 64-bit integer multiply reaches this emitter; any other operation or type should
    // have been lowered before.
    g_assert(ins->inst_c0 == OP_INT_MUL && (ins->inst_c1 == VORN_TYPE_I8 || ins->inst_c1 == VORN_TYPE_U8));
    // pmuludq multiplies the low 32 bits of each 64-bit lane as unsigned numbers and keeps the
    // full 64-bit product.
    xmm_op(code, X86_SSE_66, 0xF4, ins->dreg, ins->sreg2);
}

void emit_xbinop_forceint(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    static const uint8_t ops[4] = {0x54, 0x56, 0, 0x57};  // andpd, orpd, -, xorpd
    // Value 2 lies inside the range but has no operation; the table only holds a filler there to
    // keep xor at index 3.
    g_assert(ins->inst_c0 >= 0 && ins->inst_c0 <= 3 && ins->inst_c0 != 2);
    xmm_op(code, X86_SSE_66, ops[ins->inst_c0], ins->dreg, ins->sreg2);
}

void emit_xop_x_x(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // inst_c0 carries an instruction sub-code here, not an immediate. A new sub-code needs a case,
    // or it asserts at emission.
    switch (ins->inst_c0) {
    case SIMD_OP_SSE2_SQRTPD: xmm_op(code, X86_SSE_66, 0x51, ins->dreg, ins->sreg1); return;
    case SIMD_OP_SSE_SQRTPS: xmm_op(code, X86_SSE_NONE, 0x51, ins->dreg, ins->sreg1); return;
    default: g_assert_not_reached();
    }
}

void emit_xop_x_x_x(VornCfg *, VornBasicBlock *, VornInst *ins, uint8_t *&code)
{
    // Horizontal adds take pairs from dreg first and then from sreg2, so the operands cannot be
    // exchanged.
    switch (ins->inst_c0) {
    case SIMD_OP_SSE3_HADDPS: xmm_op(code, X86_SSE_F2, 0x7C, ins->dreg, ins->sreg2); return;
    case SIMD_OP_SSE3_HADDPD: xmm_op(code, X86_SSE_66, 0x7C, ins->dreg, ins->sreg2); return;
    case SIMD_OP_SSSE3_PHADDW: xmm_op(code, X86_SSE_66, 0x3801, ins->dreg, ins->sreg2); return;
    case SIMD_OP_SSSE3_PHADDD: xmm_op(code, X86_SSE_66, 0x3802, ins->dreg, ins->sreg2); return;
    default: g_assert_not_reached();
    }
}

// Pairs an opcode with its emitter for instructions that do not fit the tables above. Opcodes that
// share an emitter are told apart again inside it.
struct Single {
    int opcode;
    Amd64Emitter emit;
};
// Registration is the only use of this table; at emission the driver calls the function directly,
// with no search.
const Single singles[] = {
    {OP_LOADX_MEMBASE, emit_load},          {OP_LOADX_ALIGNED_MEMBASE, emit_load},
    {OP_STOREX_MEMBASE, emit_store},        {OP_STOREX_ALIGNED_MEMBASE, emit_store},
    {OP_STOREX_NTA_MEMBASE, emit_store},    {OP_PREFETCH_MEMBASE, emit_prefetch},
    {OP_LOADX_MEMINDEX, emit_memory_index}, {OP_STOREX_MEMINDEX, emit_memory_index},
    {OP_XMOVE, emit_xmove},                 {OP_XZERO, emit_xzero},
    {OP_XONES, emit_xones},                 {OP_XCONST, emit_xconst},
    {OP_XMOVE_I4_TO_X, emit_iconv_to_x},    {OP_XLOWER, emit_lower_upper},
    {OP_XUPPER, emit_lower_upper},          {OP_ONES_COMPLEMENT, emit_ones_complement},
    {OP_EXTRACT_I1, emit_extract_int},      {OP_EXTRACT_I2, emit_extract_int},
    {OP_EXTRACTX_U2, emit_extract_int},     {OP_EXTRACT_I4, emit_extract_int},
    {OP_EXTRACT_I8, emit_extract_int},      {OP_EXTRACT_R4, emit_extract_r4},
    {OP_INSERT_I1, emit_insert},            {OP_INSERT_I2, emit_insert},
    {OP_INSERT_I4, emit_insert},            {OP_INSERT_I8, emit_insert},
    {OP_INSERT_R4, emit_insert},            {OP_INSERT_R8, emit_insert_r8},
    {OP_INSERTX_I8_SLOW, emit_insert_slow}, {OP_INSERTX_R4_SLOW, emit_insert_slow},
    {OP_INSERTX_R8_SLOW, emit_insert_slow}, {OP_EXPAND_I2, emit_expand},
    {OP_EXPAND_I4, emit_expand},            {OP_EXPAND_I8, emit_expand},
    {OP_EXPAND_R4, emit_expand},            {OP_EXPAND_R8, emit_expand},
    {OP_EXTRACT_MASK, emit_extract_mask},   {OP_SSE_MOVMSK, emit_movmsk},
    {OP_XEXTRACT, emit_xextract},           {OP_NEGATE, emit_negate},
    {OP_XBINOP, emit_xbinop},               {OP_XBINOP_FORCEINT, emit_xbinop_forceint},
    {OP_XOP_X_X, emit_xop_x_x},             {OP_XOP_X_X_X, emit_xop_x_x_x},
};

} // namespace

// Must run before the first vector instruction is emitted: until then the driver finds no emitter
// for these opcodes and stops.
void amd64_register_simd_emitters(void)
{
    for (const SseForm &f : two_address_ops)
        amd64_register_emitter(f.opcode, emit_two_address);
    for (const SseForm &f : one_operand_ops)
        amd64_register_emitter(f.opcode, emit_one_operand);
    for (const ImmForm &f : imm_ops)
        amd64_register_emitter(f.opcode, emit_with_imm);
    // Each row covers two opcodes, and both must be registered.
    for (const ShiftForm &f : shift_ops) {
        amd64_register_emitter(f.imm_opcode, emit_shift);
        amd64_register_emitter(f.reg_opcode, emit_shift);
    }
    for (const Single &s : singles)
        amd64_register_emitter(s.opcode, s.emit);
}
