// Whole methods through prolog, block driver, epilog and throw stubs, run from the code
// manager's region: a loop with branches back and forward, a checked division whose throw reaches
// the throw helper with its type row and branch, and both frame kinds.
#include <gtest/gtest.h>

#include <csetjmp>

#include "amd64int-pipeline.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "support/amd64-registers.h"

namespace {

using namespace amd64_regs;

uint64_t xorshift_loop(uint64_t x, int64_t n)
{
    for (; n > 0; n--) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
    }
    return x;
}

TEST(Pipeline, XorshiftLoopInBothFrameKinds)
{
    for (bool omit_fp : {false, true}) {
        PipelineUnit u(omit_fp, 0);
        build_xorshift_loop(u);
        auto f = u.compile_as<uint64_t (*)(uint64_t, int64_t)>();
        ASSERT_NE(f, nullptr);
        for (int64_t n : {0, 1, 2, 17, 1000})
            EXPECT_EQ(f(0x9E3779B97F4A7C15ULL, n), xorshift_loop(0x9E3779B97F4A7C15ULL, n)) << n << " " << omit_fp;
    }
}

jmp_buf pipeline_throw_exit;
uint64_t seen_row;

extern "C" __attribute__((noinline)) void pipeline_throw(uint64_t row, uint64_t)
{
    seen_row = row;
    longjmp(pipeline_throw_exit, 1);
}

using Div = int64_t (*)(int64_t, int64_t);

__attribute__((noinline)) bool throws(Div f, int64_t a, int64_t b, int64_t *result)
{
    if (setjmp(pipeline_throw_exit) != 0)
        return true;
    *result = f(a, b);
    return false;
}

TEST(Pipeline, CheckedDivisionThrowsThroughTheStub)
{
    // Start-up loaded the core library, whose exception classes the stub names.
    ASSERT_NE(vorn_defaults.corlib, nullptr);
    PipelineUnit u(false, 16);
    VornBasicBlock *b = u.block();
    u.add(b, OP_LCOMPARE_IMM, -1, RSI, -1, 0);
    u.cond_exc(b, OP_COND_EXC_EQ, "DivideByZeroException");
    u.add(b, OP_MOVE, RAX, RDI);
    u.add(b, OP_MOVE, RCX, RSI);
    u.add(b, OP_LONG_DIV, RAX, RAX, RCX);
    Div f = u.compile_as<Div>(reinterpret_cast<const void *>(&pipeline_throw));
    ASSERT_NE(f, nullptr);
    int64_t r = 0;
    EXPECT_FALSE(throws(f, 42, 5, &r));
    EXPECT_EQ(r, 8);
    EXPECT_FALSE(throws(f, -42, 5, &r));
    EXPECT_EQ(r, -8);
    EXPECT_TRUE(throws(f, 42, 0, &r));
    VornClass *k = vorn_class_load_from_name(vorn_defaults.corlib, "System", "DivideByZeroException");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(seen_row, k->type_token - 0x02000000u);
}

} // namespace
