// The one x86-64 instruction encoder of the back end: every emitter, stub and trampoline writes
// machine code through these functions and never spells opcode bytes itself. Each function
// appends one instruction at `code` and advances it. Registers are hardware numbers (rax 0 ...
// r15 15, xmm by index). Invariants kept here, once: a REX prefix is written only when needed
// (W, an extended register, or an 8-bit access to spl/bpl/sil/dil); a legacy SSE prefix comes
// before REX; rsp/r12 bases take a SIB byte and rbp/r13 bases with no displacement take disp8 0;
// displacements use the shortest of disp0, disp8 and disp32. Everything is inline, so a stream
// of instructions keeps its write position in a register and costs a few nanoseconds each.
#pragma once

#include <cstdint>
#include <cstring>

// Condition codes, in the order of the conditional-jump maps.
enum X86CondCode : uint8_t {
    X86_CC_EQ,
    X86_CC_NE,
    X86_CC_LT,
    X86_CC_LE,
    X86_CC_GT,
    X86_CC_GE,
    X86_CC_LZ,
    X86_CC_GEZ,
    X86_CC_P,
    X86_CC_NP,
    X86_CC_O,
    X86_CC_NO,
    X86_NCC,
};

// Short conditional-jump opcodes per condition code; the near form is 0F (short + 0x10), SETcc
// 0F (short + 0x20), CMOVcc 0F (short - 0x30).
inline constexpr uint8_t x86_cc_signed_map[X86_NCC] = {0x74, 0x75, 0x7C, 0x7E, 0x7F, 0x7D,
                                                       0x78, 0x79, 0x7A, 0x7B, 0x70, 0x71};
inline constexpr uint8_t x86_cc_unsigned_map[X86_NCC] = {0x74, 0x75, 0x72, 0x76, 0x77, 0x73,
                                                         0x78, 0x79, 0x7A, 0x7B, 0x70, 0x71};

// Group-1 arithmetic operations, numbered by their ModRM extension.
enum X86AluOp : uint8_t { X86_ADD, X86_OR, X86_ADC, X86_SBB, X86_AND, X86_SUB, X86_XOR, X86_CMP };

// Group-2 shifts and rotates, numbered by their ModRM extension.
enum X86ShiftOp : uint8_t { X86_ROL, X86_ROR, X86_RCL, X86_RCR, X86_SHL, X86_SHR, X86_SAL, X86_SAR };

// Group-3 unary operations, numbered by their ModRM extension.
enum X86UnaryOp : uint8_t { X86_NOT = 2, X86_NEG, X86_MUL, X86_IMUL, X86_DIV, X86_IDIV };

// Legacy prefixes used by the SSE forms.
enum X86SsePrefix : uint8_t { X86_SSE_NONE = 0, X86_SSE_66 = 0x66, X86_SSE_F2 = 0xF2, X86_SSE_F3 = 0xF3 };

// Encoder functions are always inlined: the write position then stays in a register of the
// emitting loop instead of being reloaded after every byte store.
#define AMD64_INLINE inline __attribute__((always_inline))

constexpr int AMD64_NO_REG = -1;

// A register or memory operand: a register, [base + index << shift + disp] (base or index may be
// AMD64_NO_REG only as stated per form), or [rip + disp].
struct Amd64Operand {
    enum Kind : uint8_t { REG, MEM, RIP } kind;
    int8_t base;
    int8_t index;
    uint8_t shift;
    int32_t disp;
};

inline constexpr Amd64Operand amd64_reg_op(int reg) { return {Amd64Operand::REG, (int8_t)reg, AMD64_NO_REG, 0, 0}; }
inline constexpr Amd64Operand amd64_mem(int base, int32_t disp)
{
    return {Amd64Operand::MEM, (int8_t)base, AMD64_NO_REG, 0, disp};
}
inline constexpr Amd64Operand amd64_memindex(int base, int32_t disp, int index, int shift)
{
    return {Amd64Operand::MEM, (int8_t)base, (int8_t)index, (uint8_t)shift, disp};
}
inline constexpr Amd64Operand amd64_riprel(int32_t disp) { return {Amd64Operand::RIP, 5, AMD64_NO_REG, 0, disp}; }

inline constexpr bool amd64_is_imm8(int64_t v) { return v >= -128 && v <= 127; }
inline constexpr bool amd64_is_imm32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

AMD64_INLINE void amd64_byte(uint8_t *&code, uint8_t b) { *code++ = b; }
AMD64_INLINE void amd64_imm16(uint8_t *&code, int32_t v)
{
    uint16_t x = (uint16_t)v;
    std::memcpy(code, &x, 2);
    code += 2;
}
AMD64_INLINE void amd64_imm32(uint8_t *&code, int64_t v)
{
    uint32_t x = (uint32_t)v;
    std::memcpy(code, &x, 4);
    code += 4;
}
AMD64_INLINE void amd64_imm64(uint8_t *&code, uint64_t v)
{
    std::memcpy(code, &v, 8);
    code += 8;
}
// An immediate of `size` bytes (1, 2, or 4; 8-byte operations take a sign-extended 4).
AMD64_INLINE void amd64_imm_sized(uint8_t *&code, int64_t v, int size)
{
    if (size == 1)
        amd64_byte(code, (uint8_t)v);
    else if (size == 2)
        amd64_imm16(code, (int32_t)v);
    else
        amd64_imm32(code, v);
}

// Operand-size flags of one encoding: W sets REX.W, BYTE_REGS makes registers 4 to 7 of an
// 8-bit operand the low bytes of rsp/rbp/rsi/rdi, which need a REX prefix.
enum : uint8_t { AMD64_ENC_W = 1, AMD64_ENC_BYTE_REG = 2, AMD64_ENC_BYTE_RM = 4 };

// The REX byte (0 when none is needed) of `reg` in ModRM.reg and the operand `rm`.
AMD64_INLINE uint8_t amd64_rex_of(uint8_t enc, int reg, const Amd64Operand &rm)
{
    uint8_t rex = (enc & AMD64_ENC_W) ? 0x48 : 0;
    if (reg > 7)
        rex |= 0x44;
    if (rm.kind == Amd64Operand::REG) {
        if (rm.base > 7)
            rex |= 0x41;
        if ((enc & AMD64_ENC_BYTE_RM) && rm.base >= 4 && rm.base <= 7)
            rex |= 0x40;
    } else if (rm.kind == Amd64Operand::MEM) {
        if (rm.base > 7)
            rex |= 0x41;
        if (rm.index > 7)
            rex |= 0x42;
    }
    if ((enc & AMD64_ENC_BYTE_REG) && reg >= 4 && reg <= 7)
        rex |= 0x40;
    return rex;
}

// ModRM, SIB and displacement of `rm` with `reg` (a register or an opcode extension) in
// ModRM.reg.
AMD64_INLINE void amd64_modrm(uint8_t *&code, int reg, const Amd64Operand &rm)
{
    uint8_t r = (uint8_t)((reg & 7) << 3);
    if (rm.kind == Amd64Operand::REG) {
        amd64_byte(code, 0xC0 | r | (rm.base & 7));
        return;
    }
    if (rm.kind == Amd64Operand::RIP) {
        amd64_byte(code, 0x05 | r);
        amd64_imm32(code, rm.disp);
        return;
    }
    int32_t disp = rm.disp;
    if (rm.base == AMD64_NO_REG) {
        // [index << shift + disp32] or an absolute [disp32].
        amd64_byte(code, 0x04 | r);
        int index = rm.index == AMD64_NO_REG ? 4 : rm.index;
        amd64_byte(code, (uint8_t)((rm.shift << 6) | ((index & 7) << 3) | 5));
        amd64_imm32(code, disp);
        return;
    }
    uint8_t mod = (disp == 0 && (rm.base & 7) != 5) ? 0x00 : amd64_is_imm8(disp) ? 0x40 : 0x80;
    if (rm.index != AMD64_NO_REG || (rm.base & 7) == 4) {
        int index = rm.index == AMD64_NO_REG ? 4 : rm.index;
        amd64_byte(code, mod | r | 4);
        amd64_byte(code, (uint8_t)((rm.shift << 6) | ((index & 7) << 3) | (rm.base & 7)));
    } else {
        amd64_byte(code, mod | r | (rm.base & 7));
    }
    if (mod == 0x40)
        amd64_byte(code, (uint8_t)disp);
    else if (mod == 0x80)
        amd64_imm32(code, disp);
}

// One instruction: [legacy prefix] [REX] opcode (1 to 3 bytes, most significant first) ModRM...
AMD64_INLINE void amd64_emit_op(uint8_t *&code, uint8_t prefix, uint8_t enc, uint32_t opcode, int oplen, int reg,
                          const Amd64Operand &rm)
{
    if (prefix)
        amd64_byte(code, prefix);
    uint8_t rex = amd64_rex_of(enc, reg, rm);
    if (rex)
        amd64_byte(code, rex);
    for (int i = oplen - 1; i >= 0; i--)
        amd64_byte(code, (uint8_t)(opcode >> (8 * i)));
    amd64_modrm(code, reg, rm);
}

// The prefix and flags of an integer operation of `size` bytes (1, 2, 4 or 8).
AMD64_INLINE uint8_t amd64_size_prefix(int size) { return size == 2 ? 0x66 : 0; }
AMD64_INLINE uint8_t amd64_size_enc(int size, uint8_t byte_flags)
{
    return size == 8 ? AMD64_ENC_W : size == 1 ? byte_flags : 0;
}

// An integer operation whose opcode for 8-bit operands is one less than for wider ones.
AMD64_INLINE void amd64_int_op(uint8_t *&code, uint32_t opcode, int size, int reg, const Amd64Operand &rm,
                         uint8_t byte_flags)
{
    amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, byte_flags), size == 1 ? opcode - 1 : opcode,
                  opcode > 0xFF ? 2 : 1, reg, rm);
}

// --- Integer arithmetic ------------------------------------------------------------------------

// op rm, reg
AMD64_INLINE void amd64_alu_rm_reg(uint8_t *&code, X86AluOp op, const Amd64Operand &dst, int src, int size)
{
    amd64_int_op(code, 0x01 + 8 * op, size, src, dst, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}
// op reg, rm
AMD64_INLINE void amd64_alu_reg_rm(uint8_t *&code, X86AluOp op, int dst, const Amd64Operand &src, int size)
{
    amd64_int_op(code, 0x03 + 8 * op, size, dst, src, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}
// op rm, imm (imm8 sign-extended when it fits, else imm of the operand size, at most 32 bits)
AMD64_INLINE void amd64_alu_rm_imm(uint8_t *&code, X86AluOp op, const Amd64Operand &dst, int32_t imm, int size)
{
    if (size == 1) {
        amd64_emit_op(code, 0, AMD64_ENC_BYTE_RM, 0x80, 1, op, dst);
        amd64_byte(code, (uint8_t)imm);
    } else if (amd64_is_imm8(imm)) {
        amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, 0), 0x83, 1, op, dst);
        amd64_byte(code, (uint8_t)imm);
    } else {
        amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, 0), 0x81, 1, op, dst);
        amd64_imm_sized(code, imm, size);
    }
}
AMD64_INLINE void amd64_alu_reg_reg(uint8_t *&code, X86AluOp op, int dst, int src, int size)
{
    amd64_alu_rm_reg(code, op, amd64_reg_op(dst), src, size);
}
AMD64_INLINE void amd64_alu_reg_imm(uint8_t *&code, X86AluOp op, int dst, int32_t imm, int size)
{
    amd64_alu_rm_imm(code, op, amd64_reg_op(dst), imm, size);
}

AMD64_INLINE void amd64_test_rm_reg(uint8_t *&code, const Amd64Operand &a, int b, int size)
{
    amd64_int_op(code, 0x85, size, b, a, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}
AMD64_INLINE void amd64_test_rm_imm(uint8_t *&code, const Amd64Operand &a, int32_t imm, int size)
{
    amd64_int_op(code, 0xF7, size, 0, a, AMD64_ENC_BYTE_RM);
    amd64_imm_sized(code, imm, size == 8 ? 4 : size);
}

// Group 3: not, neg, mul, imul, div, idiv of rm.
AMD64_INLINE void amd64_unary(uint8_t *&code, X86UnaryOp op, const Amd64Operand &rm, int size)
{
    amd64_int_op(code, 0xF7, size, op, rm, AMD64_ENC_BYTE_RM);
}
AMD64_INLINE void amd64_inc(uint8_t *&code, const Amd64Operand &rm, int size)
{
    amd64_int_op(code, 0xFF, size, 0, rm, AMD64_ENC_BYTE_RM);
}
AMD64_INLINE void amd64_dec(uint8_t *&code, const Amd64Operand &rm, int size)
{
    amd64_int_op(code, 0xFF, size, 1, rm, AMD64_ENC_BYTE_RM);
}

// Shifts by an immediate count and by cl.
AMD64_INLINE void amd64_shift_imm(uint8_t *&code, X86ShiftOp op, const Amd64Operand &rm, uint8_t count, int size)
{
    amd64_int_op(code, 0xC1, size, op, rm, AMD64_ENC_BYTE_RM);
    amd64_byte(code, count);
}
AMD64_INLINE void amd64_shift_cl(uint8_t *&code, X86ShiftOp op, const Amd64Operand &rm, int size)
{
    amd64_int_op(code, 0xD3, size, op, rm, AMD64_ENC_BYTE_RM);
}

// imul reg, rm and imul reg, rm, imm (size 2, 4 or 8).
AMD64_INLINE void amd64_imul_reg_rm(uint8_t *&code, int dst, const Amd64Operand &src, int size)
{
    amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, 0), 0x0FAF, 2, dst, src);
}
AMD64_INLINE void amd64_imul_reg_rm_imm(uint8_t *&code, int dst, const Amd64Operand &src, int32_t imm, int size)
{
    bool short_imm = amd64_is_imm8(imm);
    amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, 0), short_imm ? 0x6B : 0x69, 1, dst, src);
    amd64_imm_sized(code, imm, short_imm ? 1 : size == 8 ? 4 : size);
}

// cdq (size 4) or cqo (size 8): sign-extend eax/rax into edx/rdx.
AMD64_INLINE void amd64_cdq(uint8_t *&code, int size)
{
    if (size == 8)
        amd64_byte(code, 0x48);
    amd64_byte(code, 0x99);
}

// cwde (size 4) or cdqe (size 8): sign-extend ax/eax into eax/rax.
AMD64_INLINE void amd64_cwde(uint8_t *&code, int size)
{
    if (size == 8)
        amd64_byte(code, 0x48);
    amd64_byte(code, 0x98);
}

// Bit scans and counts (size 2, 4 or 8): popcnt, lzcnt and tzcnt take an F3 prefix, bsf and bsr
// none.
enum X86BitOp : uint16_t {
    X86_POPCNT = 0xF3B8,
    X86_LZCNT = 0xF3BD,
    X86_TZCNT = 0xF3BC,
    X86_BSF = 0x00BC,
    X86_BSR = 0x00BD,
};
AMD64_INLINE void amd64_bit_op(uint8_t *&code, X86BitOp op, int dst, const Amd64Operand &src, int size)
{
    uint8_t prefix = (uint8_t)(op >> 8);
    if (size == 2)
        amd64_byte(code, 0x66);
    amd64_emit_op(code, prefix, size == 8 ? AMD64_ENC_W : 0, 0x0F00u | (uint8_t)op, 2, dst, src);
}
AMD64_INLINE void amd64_bswap(uint8_t *&code, int reg, int size)
{
    uint8_t rex = (uint8_t)((size == 8 ? 0x48 : 0) | (reg > 7 ? 0x41 : 0));
    if (rex)
        amd64_byte(code, rex);
    amd64_byte(code, 0x0F);
    amd64_byte(code, (uint8_t)(0xC8 + (reg & 7)));
}
// bt rm, imm8 and bt rm, reg (size 4 or 8).
AMD64_INLINE void amd64_bt_imm(uint8_t *&code, const Amd64Operand &rm, uint8_t bit, int size)
{
    amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, 0), 0x0FBA, 2, 4, rm);
    amd64_byte(code, bit);
}
AMD64_INLINE void amd64_bt_reg(uint8_t *&code, const Amd64Operand &rm, int bit_reg, int size)
{
    amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, 0), 0x0FA3, 2, bit_reg, rm);
}

// --- Moves -------------------------------------------------------------------------------------

AMD64_INLINE void amd64_mov_rm_reg(uint8_t *&code, const Amd64Operand &dst, int src, int size)
{
    amd64_int_op(code, 0x89, size, src, dst, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}
AMD64_INLINE void amd64_mov_reg_rm(uint8_t *&code, int dst, const Amd64Operand &src, int size)
{
    amd64_int_op(code, 0x8B, size, dst, src, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}
AMD64_INLINE void amd64_mov_reg_reg(uint8_t *&code, int dst, int src, int size)
{
    amd64_mov_rm_reg(code, amd64_reg_op(dst), src, size);
}
AMD64_INLINE void amd64_mov_reg_membase(uint8_t *&code, int dst, int base, int32_t disp, int size)
{
    amd64_mov_reg_rm(code, dst, amd64_mem(base, disp), size);
}
AMD64_INLINE void amd64_mov_membase_reg(uint8_t *&code, int base, int32_t disp, int src, int size)
{
    amd64_mov_rm_reg(code, amd64_mem(base, disp), src, size);
}
// mov rm, imm (an 8-byte store takes a sign-extended 32-bit immediate).
AMD64_INLINE void amd64_mov_rm_imm(uint8_t *&code, const Amd64Operand &dst, int32_t imm, int size)
{
    amd64_int_op(code, 0xC7, size, 0, dst, AMD64_ENC_BYTE_RM);
    amd64_imm_sized(code, imm, size == 8 ? 4 : size);
}
// mov reg, imm64 in its 10-byte form, whose immediate a patch may rewrite later.
AMD64_INLINE void amd64_mov_reg_imm64(uint8_t *&code, int reg, uint64_t imm)
{
    amd64_byte(code, reg > 7 ? 0x49 : 0x48);
    amd64_byte(code, (uint8_t)(0xB8 + (reg & 7)));
    amd64_imm64(code, imm);
}
// The shortest load of a 64-bit constant: mov r32, imm32 (zero-extending), mov r64, simm32, or
// the 10-byte form.
AMD64_INLINE void amd64_mov_reg_imm(uint8_t *&code, int reg, int64_t imm)
{
    if ((uint64_t)imm <= UINT32_MAX) {
        if (reg > 7)
            amd64_byte(code, 0x41);
        amd64_byte(code, (uint8_t)(0xB8 + (reg & 7)));
        amd64_imm32(code, imm);
    } else if (amd64_is_imm32(imm)) {
        amd64_mov_rm_imm(code, amd64_reg_op(reg), (int32_t)imm, 8);
    } else {
        amd64_mov_reg_imm64(code, reg, (uint64_t)imm);
    }
}
AMD64_INLINE void amd64_lea(uint8_t *&code, int dst, const Amd64Operand &src)
{
    amd64_emit_op(code, 0, AMD64_ENC_W, 0x8D, 1, dst, src);
}
AMD64_INLINE void amd64_lea_membase(uint8_t *&code, int dst, int base, int32_t disp)
{
    amd64_lea(code, dst, amd64_mem(base, disp));
}
// movzx / movsx from 8 or 16 bits (src_size 1 or 2) into a 4- or 8-byte register; from 32 bits
// (src_size 4) movsxd when signed, else a 32-bit mov, which clears the upper half.
AMD64_INLINE void amd64_widen(uint8_t *&code, int dst, const Amd64Operand &src, int src_size, bool is_signed, int dst_size)
{
    uint8_t enc = dst_size == 8 ? AMD64_ENC_W : 0;
    if (src_size == 4) {
        if (is_signed)
            amd64_emit_op(code, 0, AMD64_ENC_W, 0x63, 1, dst, src);
        else
            amd64_mov_reg_rm(code, dst, src, 4);
        return;
    }
    uint32_t opcode = (is_signed ? 0x0FBE : 0x0FB6) + (src_size == 2 ? 1 : 0);
    amd64_emit_op(code, 0, enc | (src_size == 1 ? AMD64_ENC_BYTE_RM : 0), opcode, 2, dst, src);
}
AMD64_INLINE void amd64_xchg(uint8_t *&code, const Amd64Operand &rm, int reg, int size)
{
    amd64_int_op(code, 0x87, size, reg, rm, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}
AMD64_INLINE void amd64_lock(uint8_t *&code) { amd64_byte(code, 0xF0); }
AMD64_INLINE void amd64_cmpxchg(uint8_t *&code, const Amd64Operand &rm, int reg, int size)
{
    amd64_int_op(code, 0x0FB1, size, reg, rm, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}
AMD64_INLINE void amd64_xadd(uint8_t *&code, const Amd64Operand &rm, int reg, int size)
{
    amd64_int_op(code, 0x0FC1, size, reg, rm, AMD64_ENC_BYTE_REG | AMD64_ENC_BYTE_RM);
}

// mov rax/eax, [addr] and mov [addr], rax/eax with a 64-bit absolute address.
AMD64_INLINE void amd64_mov_rax_moffs(uint8_t *&code, uint64_t addr, int size)
{
    if (size == 8)
        amd64_byte(code, 0x48);
    amd64_byte(code, 0xA1);
    amd64_imm64(code, addr);
}
AMD64_INLINE void amd64_mov_moffs_rax(uint8_t *&code, uint64_t addr, int size)
{
    if (size == 8)
        amd64_byte(code, 0x48);
    amd64_byte(code, 0xA3);
    amd64_imm64(code, addr);
}
// mov reg, gs:[offset]: a thread-local slot at a fixed offset from the gs base.
AMD64_INLINE void amd64_mov_reg_gs(uint8_t *&code, int reg, int32_t offset)
{
    amd64_byte(code, 0x65);
    amd64_mov_reg_rm(code, reg, {Amd64Operand::MEM, AMD64_NO_REG, AMD64_NO_REG, 0, offset}, 8);
}
// mov reg, fs:[offset]: a thread-local at a fixed offset from the thread pointer (x86-64 Linux,
// initial-exec thread-locals; the offset is negative).
AMD64_INLINE void amd64_mov_reg_fs(uint8_t *&code, int reg, int32_t offset)
{
    amd64_byte(code, 0x64);
    amd64_mov_reg_rm(code, reg, {Amd64Operand::MEM, AMD64_NO_REG, AMD64_NO_REG, 0, offset}, 8);
}
AMD64_INLINE void amd64_mov_gs_reg(uint8_t *&code, int32_t offset, int reg)
{
    amd64_byte(code, 0x65);
    amd64_mov_rm_reg(code, {Amd64Operand::MEM, AMD64_NO_REG, AMD64_NO_REG, 0, offset}, reg, 8);
}

// String moves and stores of `size`-byte elements with a rep prefix (rcx counts, rsi/rdi move).
AMD64_INLINE void amd64_rep_movs(uint8_t *&code, int size)
{
    amd64_byte(code, 0xF3);
    if (size == 8)
        amd64_byte(code, 0x48);
    amd64_byte(code, size == 1 ? 0xA4 : 0xA5);
}
AMD64_INLINE void amd64_rep_stos(uint8_t *&code, int size)
{
    amd64_byte(code, 0xF3);
    if (size == 8)
        amd64_byte(code, 0x48);
    amd64_byte(code, size == 1 ? 0xAA : 0xAB);
}
AMD64_INLINE void amd64_cld(uint8_t *&code) { amd64_byte(code, 0xFC); }

// Fences, hints and processor queries.
enum X86Fence : uint8_t { X86_LFENCE = 0xE8, X86_MFENCE = 0xF0, X86_SFENCE = 0xF8 };
AMD64_INLINE void amd64_fence(uint8_t *&code, X86Fence fence)
{
    amd64_byte(code, 0x0F);
    amd64_byte(code, 0xAE);
    amd64_byte(code, fence);
}
AMD64_INLINE void amd64_pause(uint8_t *&code)
{
    amd64_byte(code, 0xF3);
    amd64_byte(code, 0x90);
}
AMD64_INLINE void amd64_ud2(uint8_t *&code)
{
    amd64_byte(code, 0x0F);
    amd64_byte(code, 0x0B);
}
AMD64_INLINE void amd64_cpuid(uint8_t *&code)
{
    amd64_byte(code, 0x0F);
    amd64_byte(code, 0xA2);
}
AMD64_INLINE void amd64_rdtsc(uint8_t *&code)
{
    amd64_byte(code, 0x0F);
    amd64_byte(code, 0x31);
}
// Prefetch hints: 0 nta, 1 t0, 2 t1, 3 t2.
AMD64_INLINE void amd64_prefetch(uint8_t *&code, int hint, const Amd64Operand &m)
{
    amd64_emit_op(code, 0, 0, 0x0F18, 2, hint, m);
}

AMD64_INLINE void amd64_push_reg(uint8_t *&code, int reg)
{
    if (reg > 7)
        amd64_byte(code, 0x41);
    amd64_byte(code, (uint8_t)(0x50 + (reg & 7)));
}
AMD64_INLINE void amd64_pop_reg(uint8_t *&code, int reg)
{
    if (reg > 7)
        amd64_byte(code, 0x41);
    amd64_byte(code, (uint8_t)(0x58 + (reg & 7)));
}
AMD64_INLINE void amd64_push_imm(uint8_t *&code, int32_t imm)
{
    if (amd64_is_imm8(imm)) {
        amd64_byte(code, 0x6A);
        amd64_byte(code, (uint8_t)imm);
    } else {
        amd64_byte(code, 0x68);
        amd64_imm32(code, imm);
    }
}
AMD64_INLINE void amd64_push_rm(uint8_t *&code, const Amd64Operand &rm) { amd64_emit_op(code, 0, 0, 0xFF, 1, 6, rm); }
AMD64_INLINE void amd64_ret(uint8_t *&code) { amd64_byte(code, 0xC3); }
AMD64_INLINE void amd64_leave(uint8_t *&code) { amd64_byte(code, 0xC9); }
AMD64_INLINE void amd64_breakpoint(uint8_t *&code) { amd64_byte(code, 0xCC); }
AMD64_INLINE void amd64_nop(uint8_t *&code) { amd64_byte(code, 0x90); }

// --- Control flow ------------------------------------------------------------------------------

// Displacements are relative to the end of the instruction.
AMD64_INLINE void amd64_jump8(uint8_t *&code, int8_t disp)
{
    amd64_byte(code, 0xEB);
    amd64_byte(code, (uint8_t)disp);
}
AMD64_INLINE void amd64_jump32(uint8_t *&code, int32_t disp)
{
    amd64_byte(code, 0xE9);
    amd64_imm32(code, disp);
}
AMD64_INLINE void amd64_call32(uint8_t *&code, int32_t disp)
{
    amd64_byte(code, 0xE8);
    amd64_imm32(code, disp);
}
AMD64_INLINE uint8_t amd64_cc_opcode(X86CondCode cc, bool is_signed)
{
    return is_signed ? x86_cc_signed_map[cc] : x86_cc_unsigned_map[cc];
}
AMD64_INLINE void amd64_branch8(uint8_t *&code, X86CondCode cc, int8_t disp, bool is_signed)
{
    amd64_byte(code, amd64_cc_opcode(cc, is_signed));
    amd64_byte(code, (uint8_t)disp);
}
AMD64_INLINE void amd64_branch32(uint8_t *&code, X86CondCode cc, int32_t disp, bool is_signed)
{
    amd64_byte(code, 0x0F);
    amd64_byte(code, (uint8_t)(amd64_cc_opcode(cc, is_signed) + 0x10));
    amd64_imm32(code, disp);
}
AMD64_INLINE void amd64_call_rm(uint8_t *&code, const Amd64Operand &rm) { amd64_emit_op(code, 0, 0, 0xFF, 1, 2, rm); }
AMD64_INLINE void amd64_jump_rm(uint8_t *&code, const Amd64Operand &rm) { amd64_emit_op(code, 0, 0, 0xFF, 1, 4, rm); }
AMD64_INLINE void amd64_call_reg(uint8_t *&code, int reg) { amd64_call_rm(code, amd64_reg_op(reg)); }
AMD64_INLINE void amd64_jump_reg(uint8_t *&code, int reg) { amd64_jump_rm(code, amd64_reg_op(reg)); }

// setcc into an 8-bit register or byte of memory.
AMD64_INLINE void amd64_set(uint8_t *&code, X86CondCode cc, const Amd64Operand &rm, bool is_signed)
{
    amd64_emit_op(code, 0, AMD64_ENC_BYTE_RM, 0x0F00u | (uint8_t)(amd64_cc_opcode(cc, is_signed) + 0x20), 2, 0, rm);
}
// cmovcc reg, rm (size 4 or 8).
AMD64_INLINE void amd64_cmov(uint8_t *&code, X86CondCode cc, int dst, const Amd64Operand &src, int size, bool is_signed)
{
    amd64_emit_op(code, amd64_size_prefix(size), amd64_size_enc(size, 0),
                  0x0F00u | (uint8_t)(amd64_cc_opcode(cc, is_signed) - 0x30), 2, dst, src);
}

// --- SSE ---------------------------------------------------------------------------------------

// An SSE operation: prefix, 0F op (or a three-byte 0F 38/3A op), xmm `reg` in ModRM.reg. `w`
// sets REX.W (64-bit integer operand of cvtsi2sd, cvttsd2si, movq).
AMD64_INLINE void amd64_sse_op(uint8_t *&code, X86SsePrefix prefix, uint32_t op, int reg, const Amd64Operand &rm,
                         bool w = false)
{
    uint32_t opcode = op > 0xFF ? (0x0F0000u | op) : (0x0F00u | op);
    amd64_emit_op(code, prefix, w ? AMD64_ENC_W : 0, opcode, op > 0xFF ? 3 : 2, reg, rm);
}
AMD64_INLINE void amd64_sse_op_imm(uint8_t *&code, X86SsePrefix prefix, uint32_t op, int reg, const Amd64Operand &rm,
                             uint8_t imm)
{
    amd64_sse_op(code, prefix, op, reg, rm);
    amd64_byte(code, imm);
}

// Named SSE opcodes (the byte after 0F; their prefix selects the form).
enum : uint8_t {
    X86_SSE_MOVSD_LOAD = 0x10,  // F2 movsd / F3 movss / none movups
    X86_SSE_MOVSD_STORE = 0x11,
    X86_SSE_MOVAPS_LOAD = 0x28,
    X86_SSE_MOVAPS_STORE = 0x29,
    X86_SSE_CVTSI2SD = 0x2A,
    X86_SSE_CVTTSD2SI = 0x2C,
    X86_SSE_UCOMISD = 0x2E,
    X86_SSE_COMISD = 0x2F,
    X86_SSE_SQRT = 0x51,
    X86_SSE_AND = 0x54,
    X86_SSE_XOR = 0x57,
    X86_SSE_ADD = 0x58,
    X86_SSE_MUL = 0x59,
    X86_SSE_CVTSD2SS = 0x5A,
    X86_SSE_SUB = 0x5C,
    X86_SSE_MIN = 0x5D,
    X86_SSE_DIV = 0x5E,
    X86_SSE_MAX = 0x5F,
    X86_SSE_MOVD_TO_XMM = 0x6E,  // 66 movd / 66 REX.W movq xmm, r/m
    X86_SSE_MOVDQU_LOAD = 0x6F,
    X86_SSE_MOVD_FROM_XMM = 0x7E,  // 66 movd/movq r/m, xmm; F3 movq xmm, xmm/m64
    X86_SSE_MOVDQU_STORE = 0x7F,
    X86_SSE_MOVQ_STORE = 0xD6,    // 66 movq m64, xmm
    X86_SSE_PXOR = 0xEF,
    X86_SSE_PSHUFD = 0x70,         // 66, with an immediate
    X86_SSE_SHIFT_IMM_Q = 0x73,    // 66, reg field /2 psrlq, /3 psrldq, /6 psllq, /7 pslldq
    X86_SSE_CMP = 0xC2,            // with a predicate immediate
};

// --- x87 ---------------------------------------------------------------------------------------

// fld / fstp of a 4- or 8-byte float in memory; fild of a 64-bit integer; control word.
AMD64_INLINE void amd64_fld_mem(uint8_t *&code, const Amd64Operand &m, int size)
{
    amd64_emit_op(code, 0, 0, size == 8 ? 0xDD : 0xD9, 1, 0, m);
}
AMD64_INLINE void amd64_fstp_mem(uint8_t *&code, const Amd64Operand &m, int size)
{
    amd64_emit_op(code, 0, 0, size == 8 ? 0xDD : 0xD9, 1, 3, m);
}
AMD64_INLINE void amd64_fild_mem64(uint8_t *&code, const Amd64Operand &m) { amd64_emit_op(code, 0, 0, 0xDF, 1, 5, m); }
AMD64_INLINE void amd64_fnstcw(uint8_t *&code, const Amd64Operand &m) { amd64_emit_op(code, 0, 0, 0xD9, 1, 7, m); }
AMD64_INLINE void amd64_fldcw(uint8_t *&code, const Amd64Operand &m) { amd64_emit_op(code, 0, 0, 0xD9, 1, 5, m); }
AMD64_INLINE void amd64_fstp_st(uint8_t *&code, int i)
{
    amd64_byte(code, 0xDD);
    amd64_byte(code, (uint8_t)(0xD8 + i));
}
AMD64_INLINE void amd64_fxch(uint8_t *&code, int i)
{
    amd64_byte(code, 0xD9);
    amd64_byte(code, (uint8_t)(0xC8 + i));
}
AMD64_INLINE void amd64_fld1(uint8_t *&code)
{
    amd64_byte(code, 0xD9);
    amd64_byte(code, 0xE8);
}
AMD64_INLINE void amd64_fldz(uint8_t *&code)
{
    amd64_byte(code, 0xD9);
    amd64_byte(code, 0xEE);
}
AMD64_INLINE void amd64_fild_mem32(uint8_t *&code, const Amd64Operand &m) { amd64_emit_op(code, 0, 0, 0xDB, 1, 0, m); }
AMD64_INLINE void amd64_fistp_mem64(uint8_t *&code, const Amd64Operand &m) { amd64_emit_op(code, 0, 0, 0xDF, 1, 7, m); }
// Two-byte x87 forms on stack registers: comparisons into eflags, arithmetic with pop.
enum X86FpStackOp : uint16_t {
    X86_FUCOMIP = 0xDFE8,
    X86_FCOMIP = 0xDFF0,
    X86_FADDP = 0xDEC0,
    X86_FMULP = 0xDEC8,
    X86_FSUBRP = 0xDEE0,
    X86_FSUBP = 0xDEE8,
    X86_FDIVRP = 0xDEF0,
    X86_FDIVP = 0xDEF8,
};
AMD64_INLINE void amd64_fp_stack_op(uint8_t *&code, X86FpStackOp op, int i)
{
    amd64_byte(code, (uint8_t)(op >> 8));
    amd64_byte(code, (uint8_t)((op & 0xFF) + i));
}
// One-operand x87 forms (D9 xx) and fnstsw ax (DF E0).
enum X86FpUnary : uint16_t {
    X86_FSQRT = 0xD9FA,
    X86_FABS = 0xD9E1,
    X86_FPREM = 0xD9F8,
    X86_FRNDINT = 0xD9FC,
    X86_FNSTSW_AX = 0xDFE0,
    X86_FXAM = 0xD9E5,
};
AMD64_INLINE void amd64_fp_unary(uint8_t *&code, X86FpUnary op)
{
    amd64_byte(code, (uint8_t)(op >> 8));
    amd64_byte(code, (uint8_t)op);
}
AMD64_INLINE void amd64_fchs(uint8_t *&code)
{
    amd64_byte(code, 0xD9);
    amd64_byte(code, 0xE0);
}

// --- Padding and patchable calls ---------------------------------------------------------------

// Padding of n bytes (multi-byte no-ops), one row per length; row n holds n bytes.
inline constexpr uint8_t amd64_padding_rows[8][7] = {
    {},
    {0x90},
    {0x66, 0x90},
    {0x66, 0x66, 0x90},
    {0x48, 0x8D, 0x6D, 0x00},
    {0x48, 0x8D, 0x64, 0x24, 0x00},
    {0x48, 0x8D, 0x64, 0x24, 0x00, 0x90},
    {0x48, 0x8D, 0xAD, 0x00, 0x00, 0x00, 0x00},
};

// Multi-byte no-ops of `size` bytes; runs beyond 7 bytes are several of them.
AMD64_INLINE void amd64_padding(uint8_t *&code, int size)
{
    while (size > 0) {
        int n = size > 7 ? 7 : size;
        std::memcpy(code, amd64_padding_rows[n], (size_t)n);
        code += n;
        size -= n;
    }
}

// Pads so that the 8-byte immediate of a following `mov r11, imm64` starts on an 8-byte boundary
// counted from `start`.
AMD64_INLINE void amd64_align_imm64(uint8_t *&code, const uint8_t *start)
{
    int misalign = (int)((code + 2 - start) % 8);
    if (misalign != 0)
        amd64_padding(code, 8 - misalign);
}

// The patchable call `mov r11, imm64; call r11`, its immediate 8-aligned from `start`. Returns
// the address of the mov, the position a patch records.
AMD64_INLINE uint8_t *amd64_emit_patchable_call(uint8_t *&code, const uint8_t *start, uint64_t target)
{
    amd64_align_imm64(code, start);
    uint8_t *mov = code;
    amd64_mov_reg_imm64(code, 11, target);
    amd64_call_reg(code, 11);
    return mov;
}

// Longest byte count amd64_emit_patchable_call writes (7 padding, 10 mov, 3 call).
constexpr int AMD64_PATCHABLE_CALL_MAX = 7 + 10 + 3;
