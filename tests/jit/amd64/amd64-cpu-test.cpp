// CPU features and optimisation bits, the fast-TLS probe, x87 precision, register names, the
// integer-overflow test on signal contexts, breakpoint copies, and patching of branches, calls
// and 64-bit immediates.
#include <gtest/gtest.h>

#include <ucontext.h>

#include <cstring>
#include <thread>
#include <vector>

#include "arch/amd64/amd64-cpu.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/ir/jit-print.h"
#include "jit/ir/jit-ir.h"
#include "engine/runtime/debug-options.h"
#include "engine/compile/optimization-flags.h"
#include "utils/os/vorn-hwcap.h"
#include "utils/threads/vorn-context.h"

namespace {

// Saves and restores the hardware-capability flags a test changes.
struct HwcapGuard {
    // The order matters: FeatureBitsFollowEachFlag pairs entries 2 to 9 with its own table of
    // bits, so moving an entry here breaks that pairing. Entries 0 and 1 are the two flags of the
    // cmov test.
    int32_t *flags[10] = {&vorn_hwcap_x86_has_cmov,  &vorn_hwcap_x86_has_fcmov,  &vorn_hwcap_x86_has_sse1,
                          &vorn_hwcap_x86_has_sse2,  &vorn_hwcap_x86_has_sse3,   &vorn_hwcap_x86_has_ssse3,
                          &vorn_hwcap_x86_has_sse41, &vorn_hwcap_x86_has_sse42,  &vorn_hwcap_x86_has_popcnt,
                          &vorn_hwcap_x86_has_lzcnt};
    int32_t saved[10];
    // The flags are process-wide, so they are copied before a test writes to them, and the
    // destructor puts them back on leaving the scope, an early return from a failed ASSERT
    // included.
    HwcapGuard()
    {
        for (int i = 0; i < 10; i++)
            saved[i] = *flags[i];
    }
    ~HwcapGuard()
    {
        for (int i = 0; i < 10; i++)
            *flags[i] = saved[i];
    }
};

TEST(Amd64Cpu, OptimisationsFollowCmovAndFcmov)
{
    HwcapGuard guard;
    struct Case {
        int cmov, fcmov;
        // With both flags set the result is 0x4100, which is 0x100 and 0x4000 together. Clearing
        // fcmov alone moves 0x4000 from the result to the exclude mask. Without cmov, fcmov makes
        // no difference.
        uint32_t result, exclude;
    } cases[] = {{0, 0, 0, VORN_OPT_CMOV}, {0, 1, 0, VORN_OPT_CMOV}, {1, 1, 0x4100, 0}, {1, 0, 0x100, 0x4000}};
    for (const Case &c : cases) {
        vorn_hwcap_x86_has_cmov = c.cmov;
        vorn_hwcap_x86_has_fcmov = c.fcmov;
        // Starts with bits that no row expects in full, so a mask that was merely added to, or
        // left unwritten, would show up.
        uint32_t exclude = 0xFFFF;
        EXPECT_EQ(vorn_arch_cpu_optimizations(&exclude), c.result) << c.cmov << c.fcmov;
        EXPECT_EQ(exclude, c.exclude) << c.cmov << c.fcmov;
    }
}

TEST(Amd64Cpu, FeatureBitsFollowEachFlag)
{
    HwcapGuard guard;
    const uint32_t bits[8] = {0x2, 0x4, 0x20, 0x40, 0x80, 0x100, 0x200, 0x2000};
    // With these eight flags cleared, 0x1 still remains, so that bit does not depend on them.
    for (int i = 2; i < 10; i++)
        *guard.flags[i] = 0;
    EXPECT_EQ(vorn_arch_get_cpu_features(), 0x1u);
    // One flag is on at a time, so a bit wired to the wrong flag fails at its own index. For i = 0
    // the SSE1 flag gives 0x1 | 0x2 = 0x3; for i = 7 the lzcnt flag gives 0x2001.
    for (int i = 0; i < 8; i++) {
        *guard.flags[2 + i] = 1;
        EXPECT_EQ(vorn_arch_get_cpu_features(), 0x1u | bits[i]) << i;
        *guard.flags[2 + i] = 0;
    }
}

// The probe recognises a getter by its bytes: mov rax, gs:[rdi*8 + disp32] followed by ret, with
// or without a push rbp / mov rbp, rsp frame around it. The displacement is the slot base it
// reports, so the first row gives 0x30 and the framed one 0x58.
TEST(Amd64Cpu, FastTlsProbeReadsTheSlotBase)
{
    struct Case {
        std::vector<uint8_t> code;
        bool fast;
        int offset;
    } cases[] = {
        {{0x65, 0x48, 0x8B, 0x04, 0xFD, 0x30, 0x00, 0x00, 0x00, 0xC3}, true, 0x30},
        {{0x55, 0x48, 0x89, 0xE5, 0x65, 0x48, 0x8B, 0x04, 0xFD, 0x58, 0x00, 0x00, 0x00, 0x5D, 0xC3}, true, 0x58},
        {{0x65, 0x48, 0x8B, 0x04, 0xFD, 0x30, 0x01, 0x00, 0x00, 0xC3}, false, 0},  // a wider displacement
        {{0x64, 0x48, 0x8B, 0x04, 0xFD, 0x30, 0x00, 0x00, 0x00, 0xC3}, false, 0},  // fs, not gs
        {{0x65, 0x48, 0x8B, 0x04, 0xFD, 0x30, 0x00, 0x00, 0x00}, false, 0},        // cut short
        {{0xC3}, false, 0},
    };
    for (const Case &c : cases) {
        int offset = -1;
        EXPECT_EQ(amd64_probe_fast_tls(c.code.data(), c.code.size(), &offset), c.fast);
        // The offset is compared on success alone; the 0 in the failing rows is a filler, not an
        // expected output.
        if (c.fast) {
            EXPECT_EQ(offset, c.offset);
        }
    }
}

TEST(Amd64Cpu, TlsKeyIsReadAtTheSlotBasePlusEightPerKey)
{
    int saved = tls_gs_offset;
    // Setting the base by hand makes the result independent of the host's C library: key 3 lies at
    // 0x30 + 3 * 8 = 0x48.
    tls_gs_offset = 0x30;
    EXPECT_EQ(amd64_tls_key_offset(3), 0x48);
    uint8_t buf[16];
    uint8_t *c = buf;
    amd64_emit_tls_get(c, VORN_AMD64_RAX, amd64_tls_key_offset(3));
    // The ModRM and SIB pair 04 25 means a bare disp32 with no base or index. The shorter ModRM
    // form without SIB would be relative to rip in 64-bit mode.
    const uint8_t expected[] = {0x65, 0x48, 0x8B, 0x04, 0x25, 0x48, 0x00, 0x00, 0x00};
    ASSERT_EQ(c - buf, (ptrdiff_t)sizeof expected);
    EXPECT_EQ(std::memcmp(buf, expected, sizeof expected), 0);
    tls_gs_offset = saved;
}

// The C library keeps thread-specific data behind fs, never at a fixed gs slot: reads go through
// fs at the initial-exec offsets, unless the fallback option asks for the getter calls.
TEST(Amd64Cpu, FallbackTlsOptionAnswersFalseElseReadsGoThroughFs)
{
    mini_debug_options.use_fallback_tls = true;
    EXPECT_FALSE(vorn_arch_have_fast_tls());
    EXPECT_FALSE(amd64_tls_through_fs());
    mini_debug_options.use_fallback_tls = false;
    EXPECT_TRUE(vorn_arch_have_fast_tls());
    EXPECT_TRUE(amd64_tls_through_fs());
    uint8_t buf[16];
    uint8_t *c = buf;
    amd64_emit_tls_get_fs(c, VORN_AMD64_R11, -0x38);
    // The prefix is 0x64 for fs, and REX is 4C rather than 48 because r11 needs the extra register
    // bit. The offset -0x38 is stored as the sign-extended disp32 0xFFFFFFC8, low byte first.
    const uint8_t expected[] = {0x64, 0x4C, 0x8B, 0x1C, 0x25, 0xC8, 0xFF, 0xFF, 0xFF};
    ASSERT_EQ(c - buf, (ptrdiff_t)sizeof expected);
    EXPECT_EQ(std::memcmp(buf, expected, sizeof expected), 0);
}

uint16_t x87_control_word()
{
    uint16_t cw;
    __asm__ __volatile__("fnstcw %0" : "=m"(cw));
    return cw;
}

TEST(Amd64Cpu, CpuInitSetsDoublePrecisionOnANewThread)
{
    uint16_t before = 0, after = 0;
    // The x87 control word belongs to a thread, so changing it here leaves the test runner's own
    // precision alone. The captured results are read after join, when the thread has finished
    // writing them.
    std::thread t([&] {
        // A new thread takes the x87 state of the thread that made it, which start-up already
        // set to double precision: the thread starts from the process's initial extended
        // precision, as one made before start-up would.
        uint16_t extended = x87_control_word() | 0x300;
        __asm__ __volatile__("fldcw %0" : : "m"(extended));
        before = x87_control_word();
        vorn_arch_cpu_init();
        after = x87_control_word();
    });
    t.join();
    // Bits 8 and 9 hold the precision: 3 is extended, 2 is double.
    EXPECT_EQ((before >> 8) & 3, 3);
    EXPECT_EQ((after >> 8) & 3, 2);
    // The rounding mode and exception masks must survive the change: 0x37F becomes 0x27F, and both
    // give 0x7F once the precision bits are masked off.
    EXPECT_EQ(after & ~0x300, before & ~0x300);
}

TEST(Amd64Cpu, RegisterNames)
{
    EXPECT_STREQ(vorn_arch_regname(0), "%rax");
    EXPECT_STREQ(vorn_arch_regname(15), "%r15");
    EXPECT_STREQ(vorn_arch_regname(16), "unknown");
    EXPECT_STREQ(vorn_arch_regname(-1), "unknown");
    // The same xmm register is named with an "s:" or "p:" prefix depending on which of the two
    // functions is asked.
    EXPECT_STREQ(vorn_arch_fregname(9), "s:xmm9");
    EXPECT_STREQ(vorn_arch_xregname(15), "p:xmm15");
    EXPECT_STREQ(vorn_arch_xregname(16), "unknown");
}

TEST(Amd64Cpu, ImmediatesFitInSignedThirtyTwoBits)
{
    EXPECT_TRUE(vorn_arch_is_inst_imm(0, 0, INT32_MAX));
    EXPECT_TRUE(vorn_arch_is_inst_imm(0, 0, INT32_MIN));
    EXPECT_FALSE(vorn_arch_is_inst_imm(0, 0, (int64_t)INT32_MAX + 1));
    // With this option on, even 1 is refused as an immediate. It is a global setting, so it is
    // switched off again for the tests that follow.
    mini_debug_options.single_imm_size = true;
    EXPECT_FALSE(vorn_arch_is_inst_imm(0, 0, 1));
    mini_debug_options.single_imm_size = false;
}

struct OverflowCase {
    std::vector<uint8_t> insn;
    // The register that gets the value in the context; for the memory form it holds the address,
    // not the divisor.
    int reg;
    uint64_t value;
    bool overflow;
};

// A division overflows when the divisor is -1, so the check must decode the instruction at rip,
// pick the divisor register and compare at operand width. The value 0x1FFFFFFFE is -2 in its low
// 32 bits, hence no overflow for idiv ecx. Unsigned div shares opcode F7 and differs in the ModRM
// reg field: 6 against 7 for idiv.
TEST(Amd64Cpu, IntOverflowComparesTheDivisorAtOperandWidth)
{
    const OverflowCase cases[] = {
        {{0x48, 0xF7, 0xF9}, VORN_AMD64_RCX, ~0ull, true},         // idiv rcx, -1
        {{0x48, 0xF7, 0xF9}, VORN_AMD64_RCX, 2, false},             // idiv rcx, 2
        {{0x48, 0xF7, 0xF9}, VORN_AMD64_RCX, 0xFFFFFFFFull, false}, // 64-bit: 2^32 - 1 is not -1
        {{0xF7, 0xF9}, VORN_AMD64_RCX, 0xFFFFFFFFull, true},        // idiv ecx, 32-bit -1
        {{0xF7, 0xF9}, VORN_AMD64_RCX, ~0ull, true},
        {{0xF7, 0xF9}, VORN_AMD64_RCX, 0x1FFFFFFFEull, false},
        {{0x49, 0xF7, 0xFB}, VORN_AMD64_R11, ~0ull, true},          // idiv r11
        {{0x41, 0xF7, 0xFA}, VORN_AMD64_R10, 0xFFFFFFFFull, true},  // idiv r10d
        {{0x48, 0xF7, 0x39}, VORN_AMD64_RCX, ~0ull, false},         // idiv qword [rcx]: memory
        {{0x48, 0xF7, 0xF1}, VORN_AMD64_RCX, ~0ull, false},         // div rcx
    };
    for (const OverflowCase &c : cases) {
        std::vector<uint8_t> code = c.insn;
        // Pads with nops so that a decoder looking past a two- or three-byte instruction still
        // reads inside the buffer.
        code.resize(16, 0x90);
        VornContext ctx = {};
        ctx.gregs[c.reg] = c.value;
        // A divide error is a fault, so the saved rip points at the division itself, not after it.
        ctx.gregs[VORN_AMD64_RIP] = reinterpret_cast<uint64_t>(code.data());
        ucontext_t sigctx = {};
        vorn_vornctx_to_sigctx(&ctx, &sigctx);
        EXPECT_EQ(vorn_arch_is_int_overflow(&sigctx, nullptr), c.overflow)
            << "reg " << c.reg << " value " << std::hex << c.value;
    }
}

TEST(Amd64Cpu, BreakpointCleanCodeCopiesFromTheMethodStart)
{
    uint8_t method[32];
    // Values start at 1, so a copied byte cannot be mistaken for zero fill.
    for (int i = 0; i < 32; i++)
        method[i] = (uint8_t)(i + 1);
    uint8_t buf[8];
    // The window starts at the code address minus the offset: method + 10 - 4 = method + 6, and
    // runs for 8 bytes.
    EXPECT_TRUE(vorn_breakpoint_clean_code(method, method + 10, 4, buf, 8));
    EXPECT_EQ(std::memcmp(buf, method + 6, 8), 0);
    // The window starts 2 bytes before the method: those stay zero.
    EXPECT_TRUE(vorn_breakpoint_clean_code(method, method + 2, 4, buf, 8));
    const uint8_t expected[8] = {0, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(buf, expected, 8), 0);
    // With no method start there is no lower bound to cut the window at, so it is copied whole.
    EXPECT_TRUE(vorn_breakpoint_clean_code(nullptr, method + 10, 4, buf, 8));
    EXPECT_EQ(std::memcmp(buf, method + 6, 8), 0);
}

TEST(Amd64Cpu, ThisArgumentIsRdi)
{
    uint64_t regs[16] = {};
    // The array is indexed by hardware register number, and rdi, number 7, carries the first
    // integer argument in the System V convention.
    regs[VORN_AMD64_RDI] = 0x1234;
    EXPECT_EQ(vorn_arch_get_this_arg_reg(nullptr), 7);
    EXPECT_EQ(vorn_arch_get_this_arg_from_call(regs, nullptr), reinterpret_cast<void *>(0x1234));
}

// --- Patching ---

int32_t rel32_at(const uint8_t *p)
{
    int32_t v;
    // The displacement follows a one- or two-byte opcode and so may be unaligned; memcpy avoids a
    // misaligned load.
    std::memcpy(&v, p, 4);
    return v;
}

TEST(Amd64Patch, BranchesAndCallsGetTheirDisplacements)
{
    std::vector<uint8_t> code(512, 0x90);
    uint8_t *c = code.data() + 100;
    // Two-byte branches with an 8-bit displacement: je, jg, loopne, loop and jmp. It counts from
    // the next instruction, hence the + 2 in both targets; -128 is the lowest value that fits.
    for (uint8_t op : {0x74, 0x7F, 0xE0, 0xE2, 0xEB}) {
        c[0] = op;
        vorn_x86_patch(c, c + 2 + 100);
        EXPECT_EQ((int8_t)c[1], 100) << (int)op;
        vorn_x86_patch(c, c + 2 - 128);
        EXPECT_EQ((int8_t)c[1], -128) << (int)op;
    }
    c[0] = 0xE8;
    // 1 GiB away: only the displacement is written.
    vorn_x86_patch(c, reinterpret_cast<const uint8_t *>(reinterpret_cast<uintptr_t>(c) + 5 + (1u << 30)));
    EXPECT_EQ(rel32_at(c + 1), 1 << 30);
    c[0] = 0xE9;
    vorn_x86_patch(c, c - 50);
    // The jump is 5 bytes long, so going back 50 from its start is -50 - 5 = -55 from its end.
    EXPECT_EQ(rel32_at(c + 1), -55);
    c[0] = 0x0F;
    c[1] = 0x85;
    vorn_x86_patch(c, c + 300);
    // A near conditional jump has a two-byte opcode and is 6 bytes long: the displacement sits at
    // c + 2 and is 300 - 6 = 294.
    EXPECT_EQ(rel32_at(c + 2), 294);
}

TEST(Amd64Patch, Imm64MovesGetAllEightBytes)
{
    uint8_t buf[16];
    // Register 0 needs no REX.B bit, 11 and 15 do, so the patcher must accept both prefixes. The
    // immediate starts at byte 2 in either case.
    for (int reg : {0, 11, 15}) {
        uint8_t *c = buf;
        amd64_mov_reg_imm64(c, reg, 0);
        const uint8_t *target = reinterpret_cast<const uint8_t *>(0x1122334455667788ull);
        vorn_amd64_patch(buf, target);
        uint64_t v;
        std::memcpy(&v, buf + 2, 8);
        EXPECT_EQ(v, 0x1122334455667788ull) << reg;
    }
    // Anything but a mov of an imm64 goes on to the branch and call rules.
    std::vector<uint8_t> call(2048, 0);
    call[0] = 0xE8;
    vorn_amd64_patch(call.data(), call.data() + 5 + 1000);
    EXPECT_EQ(rel32_at(call.data() + 1), 1000);
}

TEST(Amd64PatchDeathTest, ShortJumpOutOfReachIsFatal)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::vector<uint8_t> code(512, 0x90);
    code[0] = 0xEB;
    // The displacement would be 200 - 2 = 198, which turns into -58 as a signed byte. The
    // parentheses are escaped because the expected message is a regular expression.
    EXPECT_DEATH(vorn_x86_patch(code.data(), code.data() + 200), "offset == \\(gint8\\)offset");
}

TEST(Amd64Cpu, AtomicOpcodesSupportedExceptAndAndOr)
{
    struct Case {
        int opcode;
        bool supported;
    };
    const Case cases[] = {
        {OP_ATOMIC_ADD_I4, true},       {OP_ATOMIC_ADD_I8, true},        {OP_ATOMIC_AND_I4, false},
        {OP_ATOMIC_AND_I8, false},      {OP_ATOMIC_OR_I4, false},        {OP_ATOMIC_OR_I8, false},
        {OP_ATOMIC_EXCHANGE_I4, true},  {OP_ATOMIC_EXCHANGE_I8, true},   {OP_ATOMIC_CAS_I4, true},
        {OP_ATOMIC_CAS_I8, true},       {OP_ATOMIC_LOAD_I1, true},       {OP_ATOMIC_LOAD_R8, true},
        {OP_ATOMIC_STORE_I4, true},     {OP_ATOMIC_STORE_R8, true},      {OP_ATOMIC_ADD_I4 - 1, false},
        {OP_ATOMIC_STORE_R8 + 1, false}, {OP_ICONST, false},               {OP_STORE_MEMBASE_IMM, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorn_arch_opcode_supported(c.opcode), c.supported) << vorn_inst_name(c.opcode);
    int supported = 0;
    // The count catches opcodes of the range that the table above leaves out. It relies on the
    // answer being 0 or 1.
    for (int op = OP_ATOMIC_ADD_I4; op <= OP_ATOMIC_STORE_R8; ++op)
        supported += vorn_arch_opcode_supported(op);
    EXPECT_EQ(supported, 26);
}

TEST(Amd64PatchDeathTest, RipRelativeFormsAreFatal)
{
    // The engine runs threads of its own: the child starts afresh instead of forking them.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // ModRM 05 selects rip plus disp32, here as a load into rax; 15 and 25 below are the same
    // addressing for an indirect call and jump. The differing messages tell which check stopped
    // the process.
    uint8_t load[8] = {0x48, 0x8B, 0x05, 0, 0, 0, 0};
    EXPECT_DEATH(vorn_amd64_patch(load, load), "!1");
    uint8_t call[8] = {0xFF, 0x15, 0, 0, 0, 0};
    EXPECT_DEATH(vorn_amd64_patch(call, call), "!2");
    // Near conditional jumps have a second byte of 0x80 to 0x8F, so 0F 05 must be refused rather
    // than patched as a branch.
    uint8_t jcc[8] = {0x0F, 0x05};
    EXPECT_DEATH(vorn_x86_patch(jcc, jcc), "code \\[1\\] >= 0x80");
    uint8_t indirect[8] = {0xFF, 0x25};
    EXPECT_DEATH(vorn_x86_patch(indirect, indirect), "through rip");
}

} // namespace
