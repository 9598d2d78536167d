// Throw stubs and rip-relative data after the body: stubs shared per exception class up to 16
// classes, each reporting its own branch to the helper (checked by running them against a
// recording helper), and float, vector and card-table constants reached by their instructions.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "amd64int-support.h"
#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-emit-int.h"
#include "arch/amd64/amd64-encoder.h"
#include "jit/amd64/amd64-patch.h"
#include "jit/amd64/amd64-throw.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "utils/memory/vorn-codeman.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

// Start-up loaded the core library before the first test.
bool corlib_loaded() { return vorn_defaults.corlib != nullptr; }

// Strips the TypeDef table tag from the metadata token, leaving the row: 0x02000005 gives 5. A
// failed lookup is recorded and returns 0, which is no valid row since rows start at 1.
uint32_t typedef_row(const char *name)
{
    VornClass *k = vorn_class_load_from_name(vorn_defaults.corlib, "System", name);
    EXPECT_NE(k, nullptr) << name;
    return k ? k->type_token - 0x02000000 : 0;
}

// A unit whose code buffer comes from the heap, so the stub emitter may grow it.
struct StubUnit : EmitUnit {
    StubUnit()
    {
        cfg->code_size = 256;
        // Has to be C heap memory, because the destructor releases with free whatever buffer
        // native_code points to by then, including one the emitter has grown.
        cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)cfg->code_size));
    }
    ~StubUnit() { std::free(cfg->native_code); }
    // The next free byte. Recompute it after vorn_arch_emit_exceptions, since growing the buffer
    // can move it and leave an earlier pointer dangling.
    uint8_t *code() { return cfg->native_code + cfg->code_length; }
    // compare rdi, rsi; cond_exc on `opcode` naming `name`.
    int check(int opcode, const char *name)
    {
        uint8_t *c = code();
        VornInst *cmp = ins(OP_LCOMPARE, -1, RDI, RSI);
        EXPECT_TRUE(amd64_emit_int_ins(cfg, bb, cmp, c));
        int branch = (int)(c - cfg->native_code);
        VornInst *exc = ins(opcode);
        exc->inst_p1 = const_cast<char *>(name);
        EXPECT_TRUE(amd64_emit_int_ins(cfg, bb, exc, c));
        cfg->code_length = (int32_t)(c - cfg->native_code);
        return branch;
    }
    // The path taken when no check fires: returns 0 to the caller instead of running on into the
    // stubs that follow.
    void ret()
    {
        uint8_t *c = code();
        amd64_mov_reg_imm(c, RAX, 0);
        amd64_ret(c);
        cfg->code_length = (int32_t)(c - cfg->native_code);
    }
    int count(VornJumpInfoType type) const
    {
        int n = 0;
        for (VornJumpInfo *ji = cfg->patches; ji; ji = ji->next)
            n += ji->type == type;
        return n;
    }
};

const char *const seventeen[] = {
    "IndexOutOfRangeException", "OverflowException",        "NullReferenceException", "InvalidCastException",
    "DivideByZeroException",    "ArgumentException",        "ArithmeticException",    "RankException",
    "ArrayTypeMismatchException", "FormatException",        "TimeoutException",       "NotSupportedException",
    "InvalidOperationException", "NotImplementedException", "OutOfMemoryException",   "StackOverflowException",
    "ArgumentNullException",
};

TEST(ThrowStubs, TwoChecksOfOneClassShareTheStub)
{
    ASSERT_TRUE(corlib_loaded());
    StubUnit u;
    u.check(OP_COND_EXC_LT_UN, "IndexOutOfRangeException");
    u.check(OP_COND_EXC_LT_UN, "IndexOutOfRangeException");
    u.ret();
    // Remembers where the body ends, so that only the emitted stubs are disassembled and counted
    // below.
    int body = u.cfg->code_length;
    vorn_arch_emit_exceptions(u.cfg);
    // Each exception request must be consumed; what remains is a single patch for the helper's
    // address, as both checks use one stub.
    EXPECT_EQ(u.count(VORN_PATCH_INFO_EXC), 0);
    EXPECT_EQ(u.count(VORN_PATCH_INFO_JIT_ICALL_ID), 1);
    std::vector<std::string> text =
        disassemble({u.cfg->native_code + body, u.cfg->native_code + u.cfg->code_length});
    int calls = 0, jumps = 0;
    for (const std::string &t : text) {
        // The full stub holds the only call. The other request gets a short piece of its own that
        // jumps into the shared part.
        calls += t == "call r11";
        jumps += t.rfind("jmp ", 0) == 0;
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(jumps, 1);
    for (VornJumpInfo *ji = u.cfg->patches; ji; ji = ji->next)
        if (ji->type == VORN_PATCH_INFO_JIT_ICALL_ID) {
            EXPECT_EQ(ji->data.jit_icall_id, (int32_t)VORN_JIT_ICALL_vorn_arch_throw_corlib_exception);
            // The patch offset marks the start of the instruction that loads r11; its immediate
            // follows two opcode bytes and must lie on an 8-byte boundary. The check is on buffer
            // offsets, so it carries over to the final address only if the code is placed at a
            // multiple of 8.
            EXPECT_EQ((ji->ip.i + 2) % 8, 0);
        }
}

TEST(ThrowStubs, SeventeenthClassIsNotShared)
{
    ASSERT_TRUE(corlib_loaded());
    StubUnit u;
    // Requests are handled newest first: the last check below is handled first.
    u.check(OP_COND_EXC_EQ, seventeen[0]);
    u.check(OP_COND_EXC_EQ, seventeen[16]);
    // Emitted from 16 down to 0 so that, handled newest first, classes 0 to 15 fill the sixteen
    // shared slots and class 16 finds none left. The two checks emitted earlier are then handled
    // last: class 16 needs another full stub, while class 0 finds its shared one.
    for (int i = 16; i >= 0; i--)
        u.check(OP_COND_EXC_EQ, seventeen[i]);
    u.ret();
    vorn_arch_emit_exceptions(u.cfg);
    // 17 full stubs, the 17th class's second request a full stub too, the first class's shared.
    EXPECT_EQ(u.count(VORN_PATCH_INFO_JIT_ICALL_ID), 18);
}

// The recording helper: rdi, rsi and its return address, then back to the test.
jmp_buf record_throw_exit;
uint64_t seen_rdi, seen_rsi;
uint8_t *seen_return;

// Stands in for the throw helper, which does not return to its caller. The arguments arrive in rdi
// and rsi by the System V convention, and the return address is the point just after the call in
// the stub. longjmp then drops the generated frame, which has nothing to clean up.
extern "C" __attribute__((noinline)) void record_throw(uint64_t rdi, uint64_t rsi)
{
    seen_rdi = rdi;
    seen_rsi = rsi;
    seen_return = static_cast<uint8_t *>(__builtin_return_address(0));
    longjmp(record_throw_exit, 1);
}

using Fn = int64_t (*)(int64_t, int64_t);

// Calls f; true when it reached the helper instead of returning.
__attribute__((noinline)) bool reaches_helper(Fn f, int64_t a, int64_t b)
{
    // setjmp returns 0 on the direct call and 1 when record_throw jumps back. Keeping it in a
    // function of its own, not inlined, means the frame is still live when the jump happens and
    // the caller's loop variables are not affected by it.
    if (setjmp(record_throw_exit) != 0)
        return true;
    f(a, b);
    return false;
}

// Copies the finished code into executable memory and points each helper patch at record_throw.
// Patching is done on the copy, at the same offsets as in the buffer, and has to happen while
// writing is enabled. The 16-byte alignment preserves alignments that were computed from buffer
// offsets.
uint8_t *place(StubUnit &u)
{
    // The engine's start-up initialised the code manager.
    static VornCodeManager *cman = vorn_code_manager_new();
    auto *dest = static_cast<uint8_t *>(vorn_code_manager_reserve_align(cman, u.cfg->code_length, 16));
    vorn_codeman_enable_write();
    std::memcpy(dest, u.cfg->native_code, (size_t)u.cfg->code_length);
    for (VornJumpInfo *ji = u.cfg->patches; ji; ji = ji->next)
        if (ji->type == VORN_PATCH_INFO_JIT_ICALL_ID)
            vorn_amd64_patch(dest + ji->ip.i, reinterpret_cast<uint8_t *>(&record_throw));
    vorn_codeman_disable_write();
    return dest;
}

TEST(ThrowStubs, EachStubReportsItsRowAndItsOwnBranch)
{
    ASSERT_TRUE(corlib_loaded());
    StubUnit u;
    // The three conditions exclude one another, so each argument pair below fires exactly one
    // check: 1, 2 the first, 3, 2 the second and 2, 2 the third. The first and third name the same
    // class and thus share a stub.
    int first = u.check(OP_COND_EXC_LT, "IndexOutOfRangeException");   // a < b
    int second = u.check(OP_COND_EXC_GT, "OverflowException");         // a > b
    int third = u.check(OP_COND_EXC_EQ, "IndexOutOfRangeException");   // a == b
    u.ret();
    vorn_arch_emit_exceptions(u.cfg);
    uint8_t *code = place(u);
    Fn f = reinterpret_cast<Fn>(code);
    struct Case {
        int64_t a, b;
        int branch;
        const char *name;
    };
    const Case cases[] = {{1, 2, first, "IndexOutOfRangeException"},
                          {3, 2, second, "OverflowException"},
                          {2, 2, third, "IndexOutOfRangeException"}};
    for (const Case &c : cases) {
        // Cleared for each case, so a value left by the previous throw cannot pass for this one.
        seen_return = nullptr;
        if (!reaches_helper(f, c.a, c.b)) {
            ADD_FAILURE() << "no throw for " << c.a << ", " << c.b;
            continue;
        }
        EXPECT_EQ(seen_rdi, typedef_row(c.name)) << c.name;
        // The second argument is the distance from the branch to the return address, so
        // subtracting it must give the branch. If the branch is at offset 3 and the call returns
        // to offset 0x60, rsi holds 0x5D. For the shared stub this shows that each request passes
        // its own distance.
        EXPECT_EQ(seen_return - seen_rsi, code + c.branch) << c.name;
    }
}

TEST(RipData, ConstantsAreReachedByTheirInstructions)
{
    static const double r8 = 2.5;
    static const float r4 = -1.25f;
    alignas(16) static const double x128[2] = {7.75, 8.0};
    static int card_table_byte;
    struct Case {
        VornJumpInfoType kind;
        int xmm;
        const void *data;
        double expect;
    };
    // Each kind is tried with xmm0 and with a register above 7. The latter needs a REX prefix,
    // which makes the load one byte longer and moves the displacement that has to be filled in.
    const Case cases[] = {{VORN_PATCH_INFO_R8, 0, &r8, 2.5},  {VORN_PATCH_INFO_R8, 9, &r8, 2.5},
                          {VORN_PATCH_INFO_R4, 0, &r4, -1.25}, {VORN_PATCH_INFO_R4, 12, &r4, -1.25},
                          {VORN_PATCH_INFO_X128, 0, x128, 7.75}, {VORN_PATCH_INFO_X128, 10, x128, 7.75}};
    for (const Case &c : cases) {
        StubUnit u;
        uint8_t *code = u.code();
        int at = 0;
        if (c.kind == VORN_PATCH_INFO_X128) {
            at = (int)(code - u.cfg->native_code);
            // The prefix selects the form of this opcode: none loads all 16 bytes, F2 a double, F3
            // a float. The zero rip displacement is a placeholder that the emitter resolves.
            amd64_sse_op(code, X86_SSE_NONE, X86_SSE_MOVSD_LOAD, c.xmm, amd64_riprel(0));
            // Copies the low double into xmm0, the return register, so 7.75 is the expected value
            // and not 8.0.
            amd64_sse_op(code, X86_SSE_F2, X86_SSE_MOVSD_LOAD, 0, amd64_reg_op(c.xmm));
        } else {
            X86SsePrefix p = c.kind == VORN_PATCH_INFO_R8 ? X86_SSE_F2 : X86_SSE_F3;
            at = (int)(code - u.cfg->native_code);
            amd64_sse_op(code, p, X86_SSE_MOVSD_LOAD, c.xmm, amd64_riprel(0));
            amd64_sse_op(code, p, X86_SSE_MOVSD_LOAD, 0, amd64_reg_op(c.xmm));
            // With the F3 prefix this opcode converts float to double, which is needed because the
            // code is called as a function returning double.
            if (c.kind == VORN_PATCH_INFO_R4)
                amd64_sse_op(code, X86_SSE_F3, X86_SSE_CVTSD2SS, 0, amd64_reg_op(0));
        }
        amd64_ret(code);
        u.cfg->code_length = (int32_t)(code - u.cfg->native_code);
        VornJumpInfo *ji = vorn_patch_info_new(u.cfg->mempool, at, c.kind, c.data);
        u.cfg->patches = ji;
        vorn_arch_emit_exceptions(u.cfg);
        // Data patches are resolved completely by the emitter, so the list is empty and place only
        // has to copy the code.
        EXPECT_EQ(u.cfg->patches, nullptr);
        uint8_t *placed = place(u);
        double got = reinterpret_cast<double (*)()>(placed)();
        EXPECT_EQ(got, c.expect) << "kind " << c.kind << " xmm" << c.xmm;
    }
    StubUnit u;
    uint8_t *code = u.code();
    // Starting from zero, the add leaves exactly the 8-byte constant in rdx, which is then
    // returned in rax.
    amd64_mov_reg_imm(code, RDX, 0);
    int at = (int)(code - u.cfg->native_code);
    amd64_alu_reg_rm(code, X86_ADD, RDX, amd64_riprel(0), 8);
    amd64_mov_reg_reg(code, RAX, RDX, 8);
    amd64_ret(code);
    u.cfg->code_length = (int32_t)(code - u.cfg->native_code);
    // For this kind the pointer itself is the constant, not the data behind it, so the generated
    // code must return the address of card_table_byte.
    u.cfg->patches = vorn_patch_info_new(u.cfg->mempool, at, VORN_PATCH_INFO_GC_CARD_TABLE_ADDR, &card_table_byte);
    vorn_arch_emit_exceptions(u.cfg);
    EXPECT_EQ(u.cfg->patches, nullptr);
    EXPECT_EQ(reinterpret_cast<int64_t (*)()>(place(u))(), (int64_t)(intptr_t)&card_table_byte);
}

} // namespace
