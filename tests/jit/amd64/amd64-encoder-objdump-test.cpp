// The encoder against the system disassembler: every form with each of the 16 registers in each
// position, the special bases (rsp, rbp, r12, r13), displacements at the disp0/disp8/disp32
// edges and immediates at the imm8/imm32 edges are encoded into one buffer, disassembled in one
// batch, and each instruction's text and length compared with the text built here from the
// operands alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "arch/amd64/amd64-encoder.h"
#include "../amd64int/objdump-listing.h"

namespace {

// Builds one long run of machine code together with the text expected for it, then compares the
// two instruction by instruction. The *_forms functions sweep operands and hand Batch::add a text
// and an emitter; add runs the emitter at once and records where its bytes start and how many
// there are. The test lists the whole buffer and pairs results with expectations by index, so one
// add must yield exactly one disassembled instruction. Branch texts contain absolute targets and
// therefore depend on how many bytes the batch already holds.
const char *const reg64[16] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                               "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
const char *const reg32[16] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi",
                               "r8d", "r9d", "r10d", "r11d", "r12d", "r13d", "r14d", "r15d"};
const char *const reg16[16] = {"ax",  "cx",  "dx",   "bx",   "sp",   "bp",   "si",   "di",
                               "r8w", "r9w", "r10w", "r11w", "r12w", "r13w", "r14w", "r15w"};
// Entries 4 to 7 are the low bytes spl, bpl, sil and dil, which need a REX prefix; without it the
// same numbers select ah, ch, dh and bh.
const char *const reg8[16] = {"al",  "cl",  "dl",   "bl",   "spl",  "bpl",  "sil",  "dil",
                              "r8b", "r9b", "r10b", "r11b", "r12b", "r13b", "r14b", "r15b"};

const int sizes[] = {1, 2, 4, 8};
// 127 and -127 fit a signed byte, while 128 and -129 are the first values on either side that need
// four bytes. Zero tests whether the displacement can be dropped.
const int32_t disps[] = {0, 127, -127, 128, -129, INT32_MAX};

// Sizes other than 1, 2 and 4 fall through to the 64-bit name.
std::string reg(int r, int size)
{
    switch (size) {
    case 1:
        return reg8[r];
    case 2:
        return reg16[r];
    case 4:
        return reg32[r];
    default:
        return reg64[r];
    }
}

std::string xmm(int r) { return "xmm" + std::to_string(r); }

std::string hex(uint64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%llx", (unsigned long long)v);
    return buf;
}

// An immediate as the disassembler prints it: the value at the operand width, unsigned.
std::string imm_text(int64_t v, int size)
{
    // Size 8 is handled apart because shifting a 64-bit value by 64 is undefined. With size 2 the
    // mask is 0xffff, so -129 prints as 0xff7f; with size 8 it prints as 0xffffffffffffff7f.
    uint64_t mask = size == 8 ? ~0ull : ((1ull << (8 * size)) - 1);
    return hex((uint64_t)v & mask);
}

const char *ptr_name(int size)
{
    switch (size) {
    case 1:
        return "BYTE PTR ";
    case 2:
        return "WORD PTR ";
    case 4:
        return "DWORD PTR ";
    case 8:
        return "QWORD PTR ";
    case 16:
        return "XMMWORD PTR ";
    default:
        return "";
    }
}

// `size` 0 prints no size (lea).
std::string mem_text(const Amd64Operand &m, int size)
{
    std::string s = ptr_name(size);
    // Widening to 64 bits before the unsigned cast keeps the sign, so a displacement of -8 prints
    // as 0xfffffffffffffff8.
    if (m.kind == Amd64Operand::RIP)
        return s + "[rip+" + hex((uint64_t)(int64_t)m.disp) + "]";  // printed unsigned
    s += "[" + std::string(reg64[m.base]);
    // The scale is printed even when it is 1: base 0, index 1 and shift 0 give [rax+rcx*1].
    if (m.index != AMD64_NO_REG)
        s += "+" + std::string(reg64[m.index]) + "*" + std::to_string(1 << m.shift);
    // Negating after widening is defined even for INT32_MIN. A zero displacement is normally left
    // out, but rbp and r13 (low three bits 5) have no form without one, so they print as [rbp+0x0]
    // and [r13+0x0].
    if (m.disp < 0)
        s += "-" + hex(-(int64_t)m.disp);
    else if (m.disp > 0 || (m.base & 7) == 5)
        s += "+" + hex(m.disp);
    return s + "]";
}

// What one add expects of the listing. The length is the number of bytes the encoder wrote, so
// comparing it shows that the disassembler consumed exactly those bytes as one instruction.
struct Expect {
    size_t offset;
    size_t length;
    std::string text;
};

struct Batch {
    std::vector<uint8_t> bytes;
    std::vector<Expect> expect;

    // The emitter runs before add returns, which is why callers may capture loop variables by
    // reference. It must advance the pointer it is given, since the length is measured from that.
    template <class F> void add(const std::string &text, F emit)
    {
        // An x86 instruction is at most 15 bytes long, so 32 leaves room for one with its
        // prefixes.
        uint8_t buf[32];
        uint8_t *code = buf;
        emit(code);
        size_t len = (size_t)(code - buf);
        // Recorded before the bytes are appended, so bytes.size() is still the start of this
        // instruction.
        expect.push_back({bytes.size(), len, text});
        bytes.insert(bytes.end(), buf, code);
    }
};

// Indexed by the operation value that is cast to X86AluOp, so the order must follow that
// enumeration.
const char *const alu_names[8] = {"add", "or", "adc", "sbb", "and", "sub", "xor", "cmp"};
// Index 6 is a second encoding of shl. The shift sweep below picks its operations by name and uses
// neither that entry nor rcl and rcr.
const char *const shift_names[8] = {"rol", "ror", "rcl", "rcr", "shl", "shr", "shl", "sar"};
// Indexed by X86CondCode. The signed and unsigned tables differ only at indexes 2 to 5, the less
// and greater conditions; equality, sign, parity and overflow have the same names in both.
const char *const cc_signed_names[X86_NCC] = {"e", "ne", "l", "le", "g", "ge", "s", "ns", "p", "np", "o", "no"};
const char *const cc_unsigned_names[X86_NCC] = {"e", "ne", "b", "be", "a", "ae", "s", "ns", "p", "np", "o", "no"};

// Every memory operand of the sweep: each base with each displacement, plus indexed forms.
std::vector<Amd64Operand> memory_operands()
{
    // Gives 16 * 6 = 96 plain forms, 5 * 15 * 4 = 300 indexed ones and two RIP-relative ones, 398
    // in total. A sweep multiplies this by its sizes and registers, so an added operand is costly.
    std::vector<Amd64Operand> ops;
    for (int base = 0; base < 16; base++)
        for (int32_t d : disps)
            ops.push_back(amd64_mem(base, d));
    // These bases are rax as the ordinary case and the four whose encodings are special. Index 4
    // is skipped because that number means no index in the SIB byte; r12 shares its low bits but
    // is a valid index through REX. The shift also selects the displacement: 128 for shift 1, -1
    // for shift 2 and 0 otherwise.
    for (int base : {0, 4, 5, 12, 13})
        for (int index = 0; index < 16; index++)
            if (index != 4)
                for (int shift = 0; shift < 4; shift++)
                    ops.push_back(amd64_memindex(base, shift == 1 ? 128 : shift == 2 ? -1 : 0, index, shift));
    ops.push_back(amd64_riprel(0x1234));
    ops.push_back(amd64_riprel(-8));
    return ops;
}

// Both sides of the signed 8-bit and 32-bit limits. Sweeps filter these through fits(), so a value
// too wide for the operand is not encoded.
const int64_t imm_edges[] = {0, 1, 127, -128, 128, -129, INT32_MAX, INT32_MIN, -1};

// Tells whether an immediate can be given at this operand size. Size 8 has the same limit as size
// 4, because these instructions carry at most 32 bits and sign-extend them: 128 is refused at size
// 1 but accepted at 2, 4 and 8.
bool fits(int64_t v, int size)
{
    if (size == 1)
        return v >= -128 && v <= 127;
    if (size == 2)
        return v >= -32768 && v <= 32767;
    return amd64_is_imm32(v);
}

void integer_forms(Batch &b)
{
    // Covers 4 sizes, 8 operations and 16 by 16 registers, so REX bits for either operand appear
    // alone and together.
    for (int size : sizes)
        for (int op = 0; op < 8; op++)
            for (int d = 0; d < 16; d++)
                for (int s = 0; s < 16; s++)
                    b.add(std::string(alu_names[op]) + " " + reg(d, size) + "," + reg(s, size),
                          [&](uint8_t *&c) { amd64_alu_reg_reg(c, (X86AluOp)op, d, s, size); });
    for (int size : sizes)
        for (int op = 0; op < 8; op++)
            for (int d = 0; d < 16; d++)
                for (int64_t imm : imm_edges)
                    if (fits(imm, size))
                        b.add(std::string(alu_names[op]) + " " + reg(d, size) + "," + imm_text(imm, size),
                              [&](uint8_t *&c) { amd64_alu_reg_imm(c, (X86AluOp)op, d, (int32_t)imm, size); });
    for (const Amd64Operand &m : memory_operands())
        for (int size : sizes)
            for (int r = 0; r < 16; r++) {
                // add is used for the direction that writes memory and cmp for the one that reads
                // it. The operations differ only in their opcode number, which the register sweep
                // above has already varied.
                b.add("add " + mem_text(m, size) + "," + reg(r, size),
                      [&](uint8_t *&c) { amd64_alu_rm_reg(c, X86_ADD, m, r, size); });
                b.add("cmp " + reg(r, size) + "," + mem_text(m, size),
                      [&](uint8_t *&c) { amd64_alu_reg_rm(c, X86_CMP, r, m, size); });
            }
    // RIP-relative operands are left out where an immediate follows, because the processor counts
    // their displacement from the end of the whole instruction, immediate included.
    for (const Amd64Operand &m : memory_operands())
        for (int size : sizes)
            for (int64_t imm : imm_edges)
                if (fits(imm, size) && m.kind != Amd64Operand::RIP)
                    b.add("sub " + mem_text(m, size) + "," + imm_text(imm, size),
                          [&](uint8_t *&c) { amd64_alu_rm_imm(c, X86_SUB, m, (int32_t)imm, size); });
    for (int size : sizes)
        for (int a = 0; a < 16; a++) {
            // The first register is passed as the r/m operand and the second as the plain
            // register, matching the order in which the disassembler prints them.
            for (int r = 0; r < 16; r++)
                b.add("test " + reg(a, size) + "," + reg(r, size),
                      [&](uint8_t *&c) { amd64_test_rm_reg(c, amd64_reg_op(a), r, size); });
            for (int64_t imm : imm_edges)
                if (fits(imm, size))
                    b.add("test " + reg(a, size) + "," + imm_text(imm, size),
                          [&](uint8_t *&c) { amd64_test_rm_imm(c, amd64_reg_op(a), (int32_t)imm, size); });
        }
}

void unary_and_shift_forms(Batch &b)
{
    // Indexed by X86UnaryOp. The loop starts at X86_NOT, so the two empty names are not used.
    const char *const unary_names[8] = {"", "", "not", "neg", "mul", "imul", "div", "idiv"};
    for (int size : sizes)
        for (int r = 0; r < 16; r++) {
            for (int op = X86_NOT; op <= X86_IDIV; op++)
                b.add(std::string(unary_names[op]) + " " + reg(r, size),
                      [&](uint8_t *&c) { amd64_unary(c, (X86UnaryOp)op, amd64_reg_op(r), size); });
            b.add("inc " + reg(r, size), [&](uint8_t *&c) { amd64_inc(c, amd64_reg_op(r), size); });
            b.add("dec " + reg(r, size), [&](uint8_t *&c) { amd64_dec(c, amd64_reg_op(r), size); });
            for (int op : {X86_ROL, X86_ROR, X86_SHL, X86_SHR, X86_SAR}) {
                // The immediate and the cl count have separate opcodes, so both are swept for
                // every register and size.
                b.add(std::string(shift_names[op]) + " " + reg(r, size) + ",0x5",
                      [&](uint8_t *&c) { amd64_shift_imm(c, (X86ShiftOp)op, amd64_reg_op(r), 5, size); });
                b.add(std::string(shift_names[op]) + " " + reg(r, size) + ",cl",
                      [&](uint8_t *&c) { amd64_shift_cl(c, (X86ShiftOp)op, amd64_reg_op(r), size); });
            }
        }
    for (const Amd64Operand &m : memory_operands())
        if (m.kind != Amd64Operand::RIP) {
            b.add("idiv " + mem_text(m, 8), [&](uint8_t *&c) { amd64_unary(c, X86_IDIV, m, 8); });
            b.add("inc " + mem_text(m, 4), [&](uint8_t *&c) { amd64_inc(c, m, 4); });
            b.add("shl " + mem_text(m, 2) + ",0x3", [&](uint8_t *&c) { amd64_shift_imm(c, X86_SHL, m, 3, 2); });
        }
    // The two-operand and three-operand imul have no 8-bit form, so size 1 is absent here.
    for (int size : {2, 4, 8})
        for (int d = 0; d < 16; d++)
            for (int s = 0; s < 16; s++) {
                b.add("imul " + reg(d, size) + "," + reg(s, size),
                      [&](uint8_t *&c) { amd64_imul_reg_rm(c, d, amd64_reg_op(s), size); });
                for (int64_t imm : imm_edges)
                    if (fits(imm, size))
                        b.add("imul " + reg(d, size) + "," + reg(s, size) + "," + imm_text(imm, size),
                              [&](uint8_t *&c) { amd64_imul_reg_rm_imm(c, d, amd64_reg_op(s), (int32_t)imm, size); });
            }
    // One encoder function gives both: the size chooses between extending eax into edx and
    // extending rax into rdx.
    b.add("cdq", [](uint8_t *&c) { amd64_cdq(c, 4); });
    b.add("cqo", [](uint8_t *&c) { amd64_cdq(c, 8); });
}

void move_forms(Batch &b)
{
    for (int size : sizes)
        for (int d = 0; d < 16; d++)
            for (int s = 0; s < 16; s++)
                b.add("mov " + reg(d, size) + "," + reg(s, size),
                      [&](uint8_t *&c) { amd64_mov_reg_reg(c, d, s, size); });
    for (const Amd64Operand &m : memory_operands())
        for (int r = 0; r < 16; r++) {
            for (int size : sizes) {
                b.add("mov " + reg(r, size) + "," + mem_text(m, size),
                      [&](uint8_t *&c) { amd64_mov_reg_rm(c, r, m, size); });
                b.add("mov " + mem_text(m, size) + "," + reg(r, size),
                      [&](uint8_t *&c) { amd64_mov_rm_reg(c, m, r, size); });
            }
            // lea computes an address without accessing memory, so its operand is printed with no
            // size, hence the 0.
            b.add("lea " + reg(r, 8) + "," + mem_text(m, 0), [&](uint8_t *&c) { amd64_lea(c, r, m); });
        }
    for (const Amd64Operand &m : memory_operands())
        for (int size : sizes)
            for (int64_t imm : imm_edges)
                if (fits(imm, size) && m.kind != Amd64Operand::RIP)
                    b.add("mov " + mem_text(m, size) + "," + imm_text(imm, size),
                          [&](uint8_t *&c) { amd64_mov_rm_imm(c, m, (int32_t)imm, size); });
    // Values around the points where the encoder must change form: zero, the signed and unsigned
    // 32-bit limits, the first value past 32 bits and the 64-bit extremes.
    const int64_t wide[] = {0, 1, -1, INT32_MAX, INT32_MIN, (int64_t)UINT32_MAX, (int64_t)1 << 32,
                            INT64_MIN, INT64_MAX};
    for (int r = 0; r < 16; r++) {
        for (int64_t v : wide) {
            std::string text;
            // The order of these tests matters because small positive values satisfy both. Up to
            // UINT32_MAX a 32-bit mov is expected, since writing a 32-bit register clears the
            // upper half. Negative values that fit in 32 bits use the sign-extending 64-bit mov,
            // so -1 prints as 0xffffffffffffffff. The rest, such as 1 << 32, need movabs.
            if ((uint64_t)v <= UINT32_MAX)
                text = "mov " + reg(r, 4) + "," + hex((uint64_t)v);
            else if (amd64_is_imm32(v))
                text = "mov " + reg(r, 8) + "," + hex((uint64_t)v);
            else
                text = "movabs " + reg(r, 8) + "," + hex((uint64_t)v);
            b.add(text, [&](uint8_t *&c) { amd64_mov_reg_imm(c, r, v); });
        }
        // This function keeps the full 8-byte immediate even for 0, which mov_reg_imm would
        // shorten. Code that patches the immediate later depends on that fixed layout.
        b.add("movabs " + reg(r, 8) + ",0x0", [&](uint8_t *&c) { amd64_mov_reg_imm64(c, r, 0); });
    }
    for (int d = 0; d < 16; d++)
        for (int s = 0; s < 16; s++) {
            for (int dst_size : {4, 8})
                for (int src_size : {1, 2}) {
                    b.add("movzx " + reg(d, dst_size) + "," + reg(s, src_size),
                          [&](uint8_t *&c) { amd64_widen(c, d, amd64_reg_op(s), src_size, false, dst_size); });
                    b.add("movsx " + reg(d, dst_size) + "," + reg(s, src_size),
                          [&](uint8_t *&c) { amd64_widen(c, d, amd64_reg_op(s), src_size, true, dst_size); });
                }
            // Widening from 4 bytes differs by sign: the signed case has its own instruction,
            // while the unsigned one is a plain 32-bit mov whose write clears the upper half. That
            // is why the second text names 32-bit registers although the requested width is 8.
            b.add("movsxd " + reg(d, 8) + "," + reg(s, 4),
                  [&](uint8_t *&c) { amd64_widen(c, d, amd64_reg_op(s), 4, true, 8); });
            b.add("mov " + reg(d, 4) + "," + reg(s, 4),
                  [&](uint8_t *&c) { amd64_widen(c, d, amd64_reg_op(s), 4, false, 8); });
        }
    for (const Amd64Operand &m : memory_operands())
        for (int src_size : {1, 2, 4}) {
            const char *name = src_size == 4 ? "movsxd " : "movsx ";
            // The destination is fixed at r9, which keeps a REX register bit set while the memory
            // operand varies.
            b.add(name + reg(9, 8) + "," + mem_text(m, src_size),
                  [&](uint8_t *&c) { amd64_widen(c, 9, m, src_size, true, 8); });
        }
}

void atomic_and_stack_forms(Batch &b)
{
    // Two registers from each half of the register file are enough here; the memory operand
    // carries most of the variation.
    for (const Amd64Operand &m : memory_operands())
        for (int size : {4, 8})
            for (int r : {0, 7, 8, 15}) {
                b.add("xchg " + mem_text(m, size) + "," + reg(r, size),
                      [&](uint8_t *&c) { amd64_xchg(c, m, r, size); });
                // The prefix and the instruction are emitted inside one add because the
                // disassembler lists them as a single instruction. Split over two adds, the counts
                // and offsets would no longer match.
                b.add("lock cmpxchg " + mem_text(m, size) + "," + reg(r, size), [&](uint8_t *&c) {
                    amd64_lock(c);
                    amd64_cmpxchg(c, m, r, size);
                });
                b.add("lock xadd " + mem_text(m, size) + "," + reg(r, size), [&](uint8_t *&c) {
                    amd64_lock(c);
                    amd64_xadd(c, m, r, size);
                });
            }
    for (int r = 0; r < 16; r++) {
        b.add("push " + reg(r, 8), [&](uint8_t *&c) { amd64_push_reg(c, r); });
        b.add("pop " + reg(r, 8), [&](uint8_t *&c) { amd64_pop_reg(c, r); });
        b.add("call " + reg(r, 8), [&](uint8_t *&c) { amd64_call_reg(c, r); });
        b.add("jmp " + reg(r, 8), [&](uint8_t *&c) { amd64_jump_reg(c, r); });
    }
    for (const Amd64Operand &m : memory_operands()) {
        b.add("call " + mem_text(m, 8), [&](uint8_t *&c) { amd64_call_rm(c, m); });
        b.add("jmp " + mem_text(m, 8), [&](uint8_t *&c) { amd64_jump_rm(c, m); });
        b.add("push " + mem_text(m, 8), [&](uint8_t *&c) { amd64_push_rm(c, m); });
    }
    // The text uses width 8 although at most 32 bits are encoded, because push sign-extends its
    // immediate to a full stack slot: -1 prints as 0xffffffffffffffff.
    for (int64_t imm : imm_edges)
        b.add("push " + imm_text(imm, 8), [&](uint8_t *&c) { amd64_push_imm(c, (int32_t)imm); });
    b.add("ret", [](uint8_t *&c) { amd64_ret(c); });
    b.add("leave", [](uint8_t *&c) { amd64_leave(c); });
    b.add("int3", [](uint8_t *&c) { amd64_breakpoint(c); });
    b.add("nop", [](uint8_t *&c) { amd64_nop(c); });
}

void branch_forms(Batch &b)
{
    // The distances sit on both sides of the 8-bit limit and near the 32-bit limits. A target
    // below address zero wraps to a large 64-bit number, in the unsigned sum here as in the
    // listing.
    const int32_t targets[] = {0, 127, -128, 128, -129, INT32_MAX - 100, INT32_MIN + 100};
    for (int32_t d : targets) {
        for (int cc = 0; cc < X86_NCC; cc++)
            for (bool is_signed : {true, false}) {
                const char *name = (is_signed ? cc_signed_names : cc_unsigned_names)[cc];
                // The printed target is the end of the instruction plus the distance, so the start
                // must be read just before the add. With a start of 0x100 and a distance of 127,
                // the two-byte form prints 0x181.
                size_t at = b.bytes.size();
                if (amd64_is_imm8(d))
                    b.add("j" + std::string(name) + " " + hex(at + 2 + (int64_t)d),
                          [&](uint8_t *&c) { amd64_branch8(c, (X86CondCode)cc, (int8_t)d, is_signed); });
                // Read again because the short form may have added two bytes. The long conditional
                // form is 6 bytes, so a start of 0x100 and a distance of 127 give 0x185.
                at = b.bytes.size();
                b.add("j" + std::string(name) + " " + hex(at + 6 + (int64_t)d),
                      [&](uint8_t *&c) { amd64_branch32(c, (X86CondCode)cc, d, is_signed); });
            }
        size_t at = b.bytes.size();
        if (amd64_is_imm8(d))
            b.add("jmp " + hex(at + 2 + (int64_t)d), [&](uint8_t *&c) { amd64_jump8(c, (int8_t)d); });
        at = b.bytes.size();
        // The unconditional 32-bit jump and the call have a one-byte opcode, so their end is 5
        // bytes on, not 6.
        b.add("jmp " + hex(at + 5 + (int64_t)d), [&](uint8_t *&c) { amd64_jump32(c, d); });
        at = b.bytes.size();
        b.add("call " + hex(at + 5 + (int64_t)d), [&](uint8_t *&c) { amd64_call32(c, d); });
    }
    for (int cc = 0; cc < X86_NCC; cc++)
        for (bool is_signed : {true, false}) {
            const char *name = (is_signed ? cc_signed_names : cc_unsigned_names)[cc];
            for (int r = 0; r < 16; r++) {
                // setcc writes a byte register, so registers 4 to 7 again depend on the REX prefix
                // being present.
                b.add("set" + std::string(name) + " " + reg(r, 1),
                      [&](uint8_t *&c) { amd64_set(c, (X86CondCode)cc, amd64_reg_op(r), is_signed); });
                for (int size : {4, 8})
                    for (int s : {0, 4, 5, 8, 15})
                        b.add("cmov" + std::string(name) + " " + reg(r, size) + "," + reg(s, size), [&](uint8_t *&c) {
                            amd64_cmov(c, (X86CondCode)cc, r, amd64_reg_op(s), size, is_signed);
                        });
            }
            // One memory form is checked per condition, with r13 as base because it needs an
            // explicit zero displacement.
            b.add("set" + std::string(name) + " " + mem_text(amd64_mem(13, 0), 1),
                  [&](uint8_t *&c) { amd64_set(c, (X86CondCode)cc, amd64_mem(13, 0), is_signed); });
        }
}

// One scalar or packed SSE instruction. The mandatory prefix and the opcode together pick it, so
// the same opcode occurs in several rows. mem_size is the width printed for a memory operand, and
// a row with a null name is skipped.
struct SseForm {
    X86SsePrefix prefix;
    uint8_t op;
    const char *name;
    int mem_size;
};

void sse_forms(Batch &b)
{
    const SseForm arith[] = {
        {X86_SSE_F2, X86_SSE_MOVSD_LOAD, "movsd", 8}, {X86_SSE_F3, X86_SSE_MOVSD_LOAD, "movss", 4},
        {X86_SSE_F2, X86_SSE_ADD, "addsd", 8},        {X86_SSE_F3, X86_SSE_ADD, "addss", 4},
        {X86_SSE_F2, X86_SSE_SUB, "subsd", 8},        {X86_SSE_F2, X86_SSE_MUL, "mulsd", 8},
        {X86_SSE_F2, X86_SSE_DIV, "divsd", 8},        {X86_SSE_F2, X86_SSE_SQRT, "sqrtsd", 8},
        {X86_SSE_F2, X86_SSE_MIN, "minsd", 8},        {X86_SSE_F2, X86_SSE_MAX, "maxsd", 8},
        {X86_SSE_66, X86_SSE_UCOMISD, "ucomisd", 8},  {X86_SSE_66, X86_SSE_COMISD, "comisd", 8},
        {X86_SSE_F3, X86_SSE_UCOMISD, nullptr, 0},    {X86_SSE_NONE, X86_SSE_UCOMISD, "ucomiss", 4},
        {X86_SSE_F2, X86_SSE_CVTSD2SS, "cvtsd2ss", 8}, {X86_SSE_F3, X86_SSE_CVTSD2SS, "cvtss2sd", 4},
        {X86_SSE_66, X86_SSE_PXOR, "pxor", 16},       {X86_SSE_NONE, X86_SSE_MOVAPS_LOAD, "movaps", 16},
        {X86_SSE_NONE, X86_SSE_MOVSD_LOAD, "movups", 16}, {X86_SSE_F3, X86_SSE_MOVDQU_LOAD, "movdqu", 16},
        {X86_SSE_66, X86_SSE_AND, "andpd", 16},       {X86_SSE_NONE, X86_SSE_XOR, "xorps", 16},
    };
    for (const SseForm &f : arith) {
        if (!f.name)
            continue;
        for (int d = 0; d < 16; d++) {
            for (int s = 0; s < 16; s++)
                b.add(std::string(f.name) + " " + xmm(d) + "," + xmm(s),
                      [&](uint8_t *&c) { amd64_sse_op(c, f.prefix, f.op, d, amd64_reg_op(s)); });
            // Bases are limited to rax and the special ones, but each is combined with the whole
            // displacement list.
            for (int base : {0, 4, 5, 12, 13})
                for (int32_t disp : disps)
                    b.add(std::string(f.name) + " " + xmm(d) + "," + mem_text(amd64_mem(base, disp), f.mem_size),
                          [&](uint8_t *&c) { amd64_sse_op(c, f.prefix, f.op, d, amd64_mem(base, disp)); });
        }
    }
    const SseForm stores[] = {{X86_SSE_F2, X86_SSE_MOVSD_STORE, "movsd", 8},
                              {X86_SSE_F3, X86_SSE_MOVSD_STORE, "movss", 4},
                              {X86_SSE_NONE, X86_SSE_MOVAPS_STORE, "movaps", 16},
                              {X86_SSE_F3, X86_SSE_MOVDQU_STORE, "movdqu", 16}};
    for (const SseForm &f : stores)
        for (int s = 0; s < 16; s++)
            for (const Amd64Operand &m : memory_operands())
                b.add(std::string(f.name) + " " + mem_text(m, f.mem_size) + "," + xmm(s),
                      [&](uint8_t *&c) { amd64_sse_op(c, f.prefix, f.op, s, m); });
    for (int x = 0; x < 16; x++)
        for (int r = 0; r < 16; r++) {
            // w selects the 64-bit general register and with it the printed name, so the same
            // opcode gives movd or movq.
            for (bool w : {false, true}) {
                int size = w ? 8 : 4;
                b.add("cvtsi2sd " + xmm(x) + "," + reg(r, size),
                      [&](uint8_t *&c) { amd64_sse_op(c, X86_SSE_F2, X86_SSE_CVTSI2SD, x, amd64_reg_op(r), w); });
                // Here the general register is the destination and takes the register argument,
                // with the xmm register as r/m. The two moves below keep the xmm register in the
                // register argument in both directions and change the opcode instead.
                b.add("cvttsd2si " + reg(r, size) + "," + xmm(x),
                      [&](uint8_t *&c) { amd64_sse_op(c, X86_SSE_F2, X86_SSE_CVTTSD2SI, r, amd64_reg_op(x), w); });
                b.add(std::string(w ? "movq " : "movd ") + xmm(x) + "," + reg(r, size),
                      [&](uint8_t *&c) { amd64_sse_op(c, X86_SSE_66, X86_SSE_MOVD_TO_XMM, x, amd64_reg_op(r), w); });
                b.add(std::string(w ? "movq " : "movd ") + reg(r, size) + "," + xmm(x),
                      [&](uint8_t *&c) { amd64_sse_op(c, X86_SSE_66, X86_SSE_MOVD_FROM_XMM, x, amd64_reg_op(r), w); });
            }
        }
    for (int d = 0; d < 16; d++)
        for (int s : {0, 9})
            b.add("roundsd " + xmm(d) + "," + xmm(s) + ",0x4",
                  [&](uint8_t *&c) { amd64_sse_op_imm(c, X86_SSE_66, 0x3A0B, d, amd64_reg_op(s), 4); });
}

void x87_and_padding_forms(Batch &b)
{
    for (const Amd64Operand &m : memory_operands()) {
        b.add("fld " + mem_text(m, 8), [&](uint8_t *&c) { amd64_fld_mem(c, m, 8); });
        b.add("fld " + mem_text(m, 4), [&](uint8_t *&c) { amd64_fld_mem(c, m, 4); });
        b.add("fstp " + mem_text(m, 8), [&](uint8_t *&c) { amd64_fstp_mem(c, m, 8); });
        b.add("fstp " + mem_text(m, 4), [&](uint8_t *&c) { amd64_fstp_mem(c, m, 4); });
        b.add("fild " + mem_text(m, 8), [&](uint8_t *&c) { amd64_fild_mem64(c, m); });
        b.add("fnstcw " + mem_text(m, 2), [&](uint8_t *&c) { amd64_fnstcw(c, m); });
        b.add("fldcw " + mem_text(m, 2), [&](uint8_t *&c) { amd64_fldcw(c, m); });
    }
    // Stack positions 1 to 7; the position is part of the opcode bytes, so there is no operand
    // byte to vary.
    for (int i = 1; i < 8; i++) {
        b.add("fstp st(" + std::to_string(i) + ")", [&](uint8_t *&c) { amd64_fstp_st(c, i); });
        b.add("fxch st(" + std::to_string(i) + ")", [&](uint8_t *&c) { amd64_fxch(c, i); });
    }
    b.add("fld1", [](uint8_t *&c) { amd64_fld1(c); });
    b.add("fldz", [](uint8_t *&c) { amd64_fldz(c); });
    b.add("fchs", [](uint8_t *&c) { amd64_fchs(c); });
    // Indexed by length in bytes. Lengths 4 and 7 print the same text because they differ only in
    // displacement width, one byte against four.
    const char *const pads[8] = {"", "nop", "xchg ax,ax", "data16 xchg ax,ax", "lea rbp,[rbp+0x0]",
                                 "lea rsp,[rsp+0x0]", "lea rsp,[rsp+0x0]", "lea rbp,[rbp+0x0]"};
    for (int n = 1; n <= 7; n++) {
        // The six-byte row consists of two instructions, a 5-byte lea and a nop, while an add
        // stands for one. It is therefore entered in two parts here, and its real bytes are
        // compared in the second test.
        b.add(pads[n], [&](uint8_t *&c) { amd64_padding(c, n == 6 ? 5 : n); });
        if (n == 6)
            b.add("nop", [](uint8_t *&c) { amd64_nop(c); });
    }
}

void bit_and_system_forms(Batch &b)
{
    struct BitForm {
        X86BitOp op;
        const char *name;
    } bit_ops[] = {{X86_POPCNT, "popcnt"}, {X86_LZCNT, "lzcnt"}, {X86_TZCNT, "tzcnt"}, {X86_BSF, "bsf"}, {X86_BSR, "bsr"}};
    // These operations have no 8-bit form, so the sizes start at 2.
    for (const BitForm &f : bit_ops)
        for (int size : {2, 4, 8})
            for (int d = 0; d < 16; d++) {
                for (int s = 0; s < 16; s++)
                    b.add(std::string(f.name) + " " + reg(d, size) + "," + reg(s, size),
                          [&](uint8_t *&c) { amd64_bit_op(c, f.op, d, amd64_reg_op(s), size); });
                // r13 with 128 combines an extended base with a four-byte displacement.
                b.add(std::string(f.name) + " " + reg(d, size) + "," + mem_text(amd64_mem(13, 128), size),
                      [&](uint8_t *&c) { amd64_bit_op(c, f.op, d, amd64_mem(13, 128), size); });
            }
    for (int r = 0; r < 16; r++)
        for (int size : {4, 8}) {
            b.add("bswap " + reg(r, size), [&](uint8_t *&c) { amd64_bswap(c, r, size); });
            b.add("bt " + reg(r, size) + ",0x1f", [&](uint8_t *&c) { amd64_bt_imm(c, amd64_reg_op(r), 31, size); });
            for (int s : {0, 7, 8, 15})
                b.add("bt " + reg(r, size) + "," + reg(s, size),
                      [&](uint8_t *&c) { amd64_bt_reg(c, amd64_reg_op(r), s, size); });
        }
    b.add("cwde", [](uint8_t *&c) { amd64_cwde(c, 4); });
    b.add("cdqe", [](uint8_t *&c) { amd64_cwde(c, 8); });
    b.add("mfence", [](uint8_t *&c) { amd64_fence(c, X86_MFENCE); });
    b.add("lfence", [](uint8_t *&c) { amd64_fence(c, X86_LFENCE); });
    b.add("sfence", [](uint8_t *&c) { amd64_fence(c, X86_SFENCE); });
    b.add("pause", [](uint8_t *&c) { amd64_pause(c); });
    b.add("ud2", [](uint8_t *&c) { amd64_ud2(c); });
    b.add("cpuid", [](uint8_t *&c) { amd64_cpuid(c); });
    b.add("rdtsc", [](uint8_t *&c) { amd64_rdtsc(c); });
    b.add("cld", [](uint8_t *&c) { amd64_cld(c); });
    // Indexed by the hint number passed to the encoder.
    const char *const hints[4] = {"prefetchnta", "prefetcht0", "prefetcht1", "prefetcht2"};
    for (const Amd64Operand &m : memory_operands())
        for (int h = 0; h < 4; h++)
            b.add(std::string(hints[h]) + " " + mem_text(m, 1), [&](uint8_t *&c) { amd64_prefetch(c, h, m); });
    b.add("rep movs BYTE PTR es:[rdi],BYTE PTR ds:[rsi]", [](uint8_t *&c) { amd64_rep_movs(c, 1); });
    b.add("rep movs DWORD PTR es:[rdi],DWORD PTR ds:[rsi]", [](uint8_t *&c) { amd64_rep_movs(c, 4); });
    b.add("rep movs QWORD PTR es:[rdi],QWORD PTR ds:[rsi]", [](uint8_t *&c) { amd64_rep_movs(c, 8); });
    b.add("rep stos BYTE PTR es:[rdi],al", [](uint8_t *&c) { amd64_rep_stos(c, 1); });
    b.add("rep stos QWORD PTR es:[rdi],rax", [](uint8_t *&c) { amd64_rep_stos(c, 8); });
    // These moves carry a full 64-bit absolute address and work on the accumulator only. The
    // second address is the first that a sign-extended 32-bit displacement could not express, and
    // the third needs 45 bits.
    for (uint64_t addr : {0x10ull, 0x80000000ull, 0x123456789abcull}) {
        b.add("movabs eax,ds:" + hex(addr), [&](uint8_t *&c) { amd64_mov_rax_moffs(c, addr, 4); });
        b.add("movabs rax,ds:" + hex(addr), [&](uint8_t *&c) { amd64_mov_rax_moffs(c, addr, 8); });
        b.add("movabs ds:" + hex(addr) + ",rax", [&](uint8_t *&c) { amd64_mov_moffs_rax(c, addr, 8); });
    }
    for (int r = 0; r < 16; r++)
        for (int32_t off : {0x48, 0x1000}) {
            // The offset is relative to the gs segment with no base register, so it prints bare
            // after the segment name.
            b.add("mov " + reg(r, 8) + ",QWORD PTR gs:" + hex(off), [&](uint8_t *&c) { amd64_mov_reg_gs(c, r, off); });
            b.add("mov QWORD PTR gs:" + hex(off) + "," + reg(r, 8), [&](uint8_t *&c) { amd64_mov_gs_reg(c, off, r); });
        }
}

void more_x87_and_sse_forms(Batch &b)
{
    // The text is a format string whose %d takes the stack position. The compares print st first,
    // while the arithmetic forms print st(i) first because that is where they store their result.
    struct StackForm {
        X86FpStackOp op;
        const char *text;
    } stack_ops[] = {{X86_FUCOMIP, "fucomip st,st(%d)"}, {X86_FCOMIP, "fcomip st,st(%d)"},
                     {X86_FADDP, "faddp st(%d),st"},     {X86_FMULP, "fmulp st(%d),st"},
                     {X86_FSUBRP, "fsubrp st(%d),st"},   {X86_FSUBP, "fsubp st(%d),st"},
                     {X86_FDIVRP, "fdivrp st(%d),st"},   {X86_FDIVP, "fdivp st(%d),st"}};
    for (const StackForm &f : stack_ops)
        for (int i = 1; i < 8; i++) {
            char text[64];
            std::snprintf(text, sizeof text, f.text, i);
            b.add(text, [&](uint8_t *&c) { amd64_fp_stack_op(c, f.op, i); });
        }
    struct UnaryForm {
        X86FpUnary op;
        const char *text;
    } unary_ops[] = {{X86_FSQRT, "fsqrt"}, {X86_FABS, "fabs"}, {X86_FPREM, "fprem"}, {X86_FRNDINT, "frndint"},
                     {X86_FNSTSW_AX, "fnstsw ax"}};
    for (const UnaryForm &f : unary_ops)
        b.add(f.text, [&](uint8_t *&c) { amd64_fp_unary(c, f.op); });
    for (const Amd64Operand &m : memory_operands()) {
        b.add("fild " + mem_text(m, 4), [&](uint8_t *&c) { amd64_fild_mem32(c, m); });
        b.add("fistp " + mem_text(m, 8), [&](uint8_t *&c) { amd64_fistp_mem64(c, m); });
    }
    for (int d = 0; d < 16; d++)
        for (int s : {0, 1, 8, 15}) {
            // Under the F3 prefix this opcode copies between xmm registers; under the 66 prefix,
            // in the SSE sweep, it moves from xmm to a general register.
            b.add("movq " + xmm(d) + "," + xmm(s),
                  [&](uint8_t *&c) { amd64_sse_op(c, X86_SSE_F3, X86_SSE_MOVD_FROM_XMM, d, amd64_reg_op(s)); });
            b.add("pshufd " + xmm(d) + "," + xmm(s) + ",0x1b",
                  [&](uint8_t *&c) { amd64_sse_op_imm(c, X86_SSE_66, X86_SSE_PSHUFD, d, amd64_reg_op(s), 0x1b); });
            // The predicate is the immediate byte, and the disassembler folds it into the name: 1
            // prints as cmpltsd with no third operand.
            b.add("cmpltsd " + xmm(d) + "," + xmm(s),
                  [&](uint8_t *&c) { amd64_sse_op_imm(c, X86_SSE_F2, X86_SSE_CMP, d, amd64_reg_op(s), 1); });
        }
    for (int x = 0; x < 16; x++) {
        // In this shift group the register argument is not a register but part of the opcode: 3
        // selects psrldq and 6 selects psllq. The register being shifted is the r/m operand.
        b.add("psrldq " + xmm(x) + ",0x4",
              [&](uint8_t *&c) { amd64_sse_op_imm(c, X86_SSE_66, X86_SSE_SHIFT_IMM_Q, 3, amd64_reg_op(x), 4); });
        b.add("psllq " + xmm(x) + ",0x20",
              [&](uint8_t *&c) { amd64_sse_op_imm(c, X86_SSE_66, X86_SSE_SHIFT_IMM_Q, 6, amd64_reg_op(x), 32); });
        // Three operands that need a SIB byte for rsp, a forced zero displacement for r13, and an
        // extended base and index together.
        for (const Amd64Operand &m : {amd64_mem(4, 8), amd64_mem(13, 0), amd64_memindex(12, -200, 9, 3)})
            b.add("movq " + mem_text(m, 8) + "," + xmm(x),
                  [&](uint8_t *&c) { amd64_sse_op(c, X86_SSE_66, X86_SSE_MOVQ_STORE, x, m); });
    }
}

TEST(X86EncoderObjdump, EveryFormMatchesTheDisassembler)
{
    Batch b;
    integer_forms(b);
    unary_and_shift_forms(b);
    move_forms(b);
    atomic_and_stack_forms(b);
    branch_forms(b);
    sse_forms(b);
    x87_and_padding_forms(b);
    bit_and_system_forms(b);
    more_x87_and_sse_forms(b);
    std::vector<ObjdumpInstruction> got = objdump_listing(b.bytes, "amd64-encoder-objdump");
    // Must hold before comparing by index: one instruction too many or too few would pair every
    // later entry with the wrong text.
    ASSERT_EQ(got.size(), b.expect.size());
    int failures = 0;
    // Stops after 40 mismatches, since a single wrong length can throw off the decoding of what
    // follows and flood the log.
    for (size_t i = 0; i < got.size() && failures < 40; i++) {
        const Expect &e = b.expect[i];
        bool ok = got[i].offset == e.offset && got[i].length == e.length && got[i].text == e.text;
        if (!ok)
            failures++;
        EXPECT_TRUE(ok) << "at 0x" << std::hex << e.offset << ": expected \"" << e.text << "\" (" << std::dec
                        << e.length << " bytes), disassembled \"" << got[i].text << "\" (" << got[i].length
                        << " bytes)";
    }
}

// The six-byte padding row and the patchable call, whose immediate lands 8-aligned.
TEST(X86EncoderObjdump, PaddingRowsAndPatchableCall)
{
    const uint8_t six[] = {0x48, 0x8D, 0x64, 0x24, 0x00, 0x90};
    uint8_t buf[64] = {};
    uint8_t *c = buf;
    amd64_padding(c, 6);
    EXPECT_EQ(std::memcmp(buf, six, 6), 0);
    // Alignment is counted from the start of code, which is passed as the base, not from the real
    // address. At start 5 one byte of padding puts the mov at 6 and its immediate at 8; at start 6
    // no padding is needed; at start 7 it takes seven bytes, making 20 in total.
    for (int start = 0; start < 8; start++) {
        uint8_t code[64];
        uint8_t *p = code + start;
        uint8_t *mov = amd64_emit_patchable_call(p, code, 0x1122334455667788ull);
        EXPECT_EQ((mov + 2 - code) % 8, 0) << start;
        // 49 BB is the opcode of mov r11, imm64, so the immediate begins two bytes after mov.
        EXPECT_EQ(mov[0], 0x49);
        EXPECT_EQ(mov[1], 0xBB);
        EXPECT_EQ(p - mov, 13);
        EXPECT_LE(p - (code + start), AMD64_PATCHABLE_CALL_MAX);
        // Checked from the end, because the padding in front varies: the last three bytes are the
        // call through r11, whose REX prefix is 41.
        EXPECT_EQ(p[-3], 0x41);
        EXPECT_EQ(p[-1], 0xD3);
    }
}

} // namespace
