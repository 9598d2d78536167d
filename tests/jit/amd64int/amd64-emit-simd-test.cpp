// Vector emission: the byte forms the lane, mask and move opcodes must take (checked as bytes and
// against the system disassembler), the saturating word subtract, and negation run on real lanes:
// only the sign bits flip, so zeros and NaN payloads keep every other bit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "amd64int-exec.h"
#include "amd64int-support.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-emit-simd.h"
#include "jit/amd64/amd64-emit.h"
#include "jit/ir/jit-ir.h"
#include "metadata/types/metadata-types.h"

namespace {

// These are the hardware register numbers, so RAX and XMM0 are both 0 and XMM1 shares 1 with rcx;
// the opcode decides which register file an operand names.
constexpr int RAX = 0, RDI = 7, XMM0 = 0, XMM1 = 1;

// Vector opcodes go through the block driver's table (the engine's start-up registered them).
void emit_vector(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code)
{
    // ASSERT_NE returns on failure, which gtest allows only in a void function, so the advanced
    // position comes back through the code reference. If an opcode has no emitter, code stays
    // where it was and emit_one yields an empty vector.
    Amd64Emitter emit = amd64_get_emitter(ins->opcode);
    ASSERT_NE(emit, nullptr) << vorn_inst_name(ins->opcode);
    emit(cfg, bb, ins, code);
}

// Emits a single instruction into a fresh unit and copies out the bytes between the buffer start
// and the advanced position. A register of -1 marks an unused operand. For lane opcodes c0 is the
// lane and c1 the element type.
std::vector<uint8_t> emit_one(int opcode, int dreg, int sreg1, int sreg2, int64_t c0, int64_t c1)
{
    EmitUnit u;
    VornInst *ins = u.ins(opcode, dreg, sreg1, sreg2);
    ins->inst_c0 = c0;
    ins->inst_c1 = c1;
    uint8_t *code = u.buffer.data();
    emit_vector(u.cfg, u.bb, ins, code);
    return std::vector<uint8_t>(u.buffer.data(), code);
}

void exec_vector(ExecBuilder &b, VornInst *ins)
{
    // Several instructions share this buffer, so code_length is first set to the offset where the
    // next one starts. In emit_one the only instruction starts at offset 0.
    b.u.cfg->code_length = (int32_t)(b.code - b.u.buffer.data());
    emit_vector(b.u.cfg, b.u.bb, ins, b.code);
}

std::string text(int opcode, int dreg, int sreg1, int sreg2, int64_t c0, int64_t c1)
{
    return disassemble_joined(emit_one(opcode, dreg, sreg1, sreg2, c0, c1));
}

TEST(SimdEmission, AllLanesSetIntoRaxUsesTheShortCompare)
{
    // pmovmskb gathers the top bit of each of the 16 bytes into eax, so all lanes set reads
    // 0xFFFF. The 0x3D compare exists only for eax and is one byte shorter than the general form;
    // sete and movzx then widen the answer to all of rax.
    std::vector<uint8_t> expected = {0x66, 0x0F, 0xD7, 0xC0, 0x3D, 0xFF, 0xFF, 0x00, 0x00, 0x0F, 0x94, 0xC0,
                                     0x48, 0x0F, 0xB6, 0xC0};
    EXPECT_EQ(emit_one(OP_XEXTRACT, RAX, XMM0, XMM0, SIMD_EXTR_ARE_ALL_SET, 16), expected);
    // Register 3 is rbx, so the eax-only compare cannot serve here. Any nonzero mask means some
    // lane is set, hence setne.
    std::string any = text(OP_XEXTRACT, 3, XMM1, XMM1, SIMD_EXTR_IS_ANY_SET, 16);
    EXPECT_NE(any.find("pmovmskb"), std::string::npos) << any;
    EXPECT_NE(any.find("setne"), std::string::npos) << any;
}

TEST(SimdEmission, LaneExtractsAndInserts)
{
    struct Case {
        int opcode, dreg, sreg1, sreg2;
        int64_t c0, c1;
        const char *has, *lacks;
    };
    // For byte and word extracts the element type in c1 selects the extension: I1 gives movsx and
    // U1 movzx from the same opcode. A float in lane 0 needs only a movss, while lane 2 is
    // shuffled down through xmm15, which leaves the source register intact.
    const Case cases[] = {
        {OP_EXTRACT_I1, RAX, XMM1, -1, 3, VORN_TYPE_I1, "movsx", "movzx"},
        {OP_EXTRACT_I1, RAX, XMM1, -1, 3, VORN_TYPE_U1, "movzx", "movsx"},
        {OP_EXTRACT_I2, RAX, XMM1, -1, 5, VORN_TYPE_I2, "movsx", "movzx"},
        {OP_EXTRACT_R4, XMM0, XMM1, -1, 0, VORN_TYPE_R4, "movss", "shufps"},
        {OP_EXTRACT_R4, XMM0, XMM1, -1, 2, VORN_TYPE_R4, "shufps xmm15,xmm1,0x2", "pinsr"},
        {OP_INSERT_R8, XMM0, XMM0, XMM1, 0, VORN_TYPE_R8, "blendpd xmm0,xmm1,0x1", "movlhps"},
        {OP_INSERT_R8, XMM0, XMM0, XMM1, 1, VORN_TYPE_R8, "movlhps xmm0,xmm1", "blendpd"},
        {OP_EXTRACT_I8, RAX, XMM1, -1, 1, VORN_TYPE_I8, "movhlps xmm15,xmm1", "pextr"},
        {OP_PSUBW_SAT_UN, XMM0, XMM0, XMM1, 0, 0, "psubusw", "psubusb"},
        {OP_SSE41_DPPS_IMM, XMM0, XMM0, XMM1, 0xF1, 0, "dpps xmm0,xmm1,0xf1", "dppd"},
    };
    for (const Case &c : cases) {
        std::string t = text(c.opcode, c.dreg, c.sreg1, c.sreg2, c.c0, c.c1);
        EXPECT_NE(t.find(c.has), std::string::npos) << vorn_inst_name(c.opcode) << ": " << t;
        EXPECT_EQ(t.find(c.lacks), std::string::npos) << vorn_inst_name(c.opcode) << ": " << t;
    }
    EXPECT_EQ(emit_one(OP_EXTRACT_R4, XMM0, XMM1, -1, 0, VORN_TYPE_R4), (std::vector<uint8_t>{0xF3, 0x0F, 0x10, 0xC1}));
}

TEST(SimdEmission, MoveBetweenOneRegisterEmitsNothing)
{
    EXPECT_TRUE(emit_one(OP_XMOVE, XMM1, XMM1, -1, 0, 0).empty());
    // The expected move is movaps, which needs no prefix byte; ModRM 0xC1 names xmm0 as
    // destination and xmm1 as source.
    EXPECT_EQ(emit_one(OP_XMOVE, XMM0, XMM1, -1, 0, 0), (std::vector<uint8_t>{0x0F, 0x28, 0xC1}));
}

// The shift travels in backend as a power of two, so 2 means index*4. A load takes its base and
// index from sreg1 and sreg2; a store has its base in dreg, its index in sreg1 and the stored
// vector in sreg2.
std::vector<uint8_t> emit_indexed(int opcode, int dreg, int sreg1, int sreg2, int shift, int32_t offset)
{
    EmitUnit u;
    VornInst *ins = u.ins(opcode, dreg, sreg1, sreg2);
    ins->backend = (uint64_t)shift;
    ins->inst_offset = offset;
    uint8_t *code = u.buffer.data();
    emit_vector(u.cfg, u.bb, ins, code);
    return std::vector<uint8_t>(u.buffer.data(), code);
}

// An element address folded into a vector access: one movups with base, scaled index and
// displacement, as bytes and as the system disassembler reads them.
TEST(SimdEmission, IndexedVectorAccessIsOneMovups)
{
    constexpr int RCX = 1, R8 = 8, R9 = 9, XMM9 = 9;
    struct Case {
        int opcode, dreg, sreg1, sreg2, shift;
        int32_t offset;
        std::vector<uint8_t> bytes;
        const char *text;
    };
    // In the first row ModRM 0x4C asks for a SIB byte and an 8-bit displacement, and SIB 0x8F is
    // scale 4, index rcx, base rdi. 0x100 does not fit a signed byte, so the third row carries
    // four displacement bytes, and its 0x47 prefix extends all three registers. A zero offset
    // drops the displacement.
    const Case cases[] = {
        {OP_LOADX_MEMINDEX, XMM1, RDI, RCX, 2, 16, {0x0F, 0x10, 0x4C, 0x8F, 0x10}, "movups xmm1,XMMWORD PTR [rdi+rcx*4+0x10]"},
        {OP_STOREX_MEMINDEX, RDI, RCX, XMM1, 2, 16, {0x0F, 0x11, 0x4C, 0x8F, 0x10}, "movups XMMWORD PTR [rdi+rcx*4+0x10],xmm1"},
        {OP_LOADX_MEMINDEX, XMM9, R8, R9, 3, 0x100, {0x47, 0x0F, 0x10, 0x8C, 0xC8, 0x00, 0x01, 0x00, 0x00},
         "movups xmm9,XMMWORD PTR [r8+r9*8+0x100]"},
        {OP_STOREX_MEMINDEX, R8, R9, XMM9, 0, 0, {0x47, 0x0F, 0x11, 0x0C, 0x08}, "movups XMMWORD PTR [r8+r9*1],xmm9"},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bytes = emit_indexed(c.opcode, c.dreg, c.sreg1, c.sreg2, c.shift, c.offset);
        EXPECT_EQ(bytes, c.bytes) << c.text;
        std::string listing = disassemble_joined(bytes);
        // An empty listing skips only the text check; the bytes have already been compared.
        if (!listing.empty()) {
            EXPECT_NE(listing.find(c.text), std::string::npos) << listing;
        }
        // The length declared for the opcode must cover what is really emitted, up to nine bytes
        // in these rows.
        EXPECT_LE(bytes.size(), (size_t)vorn_amd64_max_len(c.opcode)) << c.text;
    }
}

// loadx xmm0, [rdi]; negate; storex [rdi], xmm0; ret - run over lanes of edge values.
TEST(SimdEmission, NegationFlipsOnlyTheSignBits)
{
    for (int64_t type : {(int64_t)VORN_TYPE_R4, (int64_t)VORN_TYPE_R8}) {
        ExecBuilder b;
        VornInst *load = b.u.ins(OP_LOADX_MEMBASE, XMM0, RDI);
        load->inst_offset = 0;
        exec_vector(b, load);
        // One opcode serves both widths: inst_c1 decides whether bit 31 of four lanes or bit 63 of
        // two lanes is flipped.
        VornInst *neg = b.u.ins(OP_NEGATE, XMM0, XMM0);
        neg->inst_c1 = type;
        exec_vector(b, neg);
        VornInst *store = b.u.ins(OP_STOREX_MEMBASE, RDI, XMM0);
        store->inst_offset = 0;
        exec_vector(b, store);
        b.ret();
        auto fn = b.finish_as<void (*)(void *)>();
        if (type == VORN_TYPE_R4) {
            // The lanes are -0.0, two NaNs of opposite sign and 1.0. The comparison is by memory,
            // since as floats a NaN never equals itself and the two zeros compare equal.
            uint32_t lanes[4] = {0x80000000u, 0x7FC12345u, 0xFFC00001u, 0x3F800000u};
            fn(lanes);
            const uint32_t expected[4] = {0x00000000u, 0xFFC12345u, 0x7FC00001u, 0xBF800000u};
            EXPECT_EQ(std::memcmp(lanes, expected, 16), 0);
        } else {
            // Positive zero must become negative zero; computing 0 - x would leave it positive.
            uint64_t lanes[2] = {0x0000000000000000ull, 0x7FF8000000000123ull};
            fn(lanes);
            const uint64_t expected[2] = {0x8000000000000000ull, 0xFFF8000000000123ull};
            EXPECT_EQ(std::memcmp(lanes, expected, 16), 0);
        }
    }
}

} // namespace
