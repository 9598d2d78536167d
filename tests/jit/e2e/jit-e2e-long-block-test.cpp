// A method whose one block holds more instructions than a block's coarse live positions can
// number: it compiles without live ranges (no linear scan, no slot sharing) and returns what the
// same straight-line code computes in C++; a shorter block of the same shape keeps its ranges.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "e2e-support.h"
#include "jit/import/generated-corpus.h"
#include "jit/regalloc/jit-liveness.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

namespace {

using Body = int32_t (*)(int32_t, int32_t);

// n statements alternating l0 = l0 + a and l1 = l1 ^ (l0 + b), then return l0 + l1: every
// statement is read by a later one, so none is removed and the block keeps at least n arithmetic
// instructions.
std::vector<uint8_t> straight_line(int n)
{
    std::vector<uint8_t> code;
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            code.insert(code.end(), {0x06, 0x02, 0x58, 0x0A}); // ldloc.0 ldarg.0 add stloc.0
        else
            code.insert(code.end(), {0x07, 0x06, 0x03, 0x58, 0x61, 0x0B}); // ldloc.1 ldloc.0 ldarg.1 add xor stloc.1
    }
    code.insert(code.end(), {0x06, 0x07, 0x58, 0x2A}); // ldloc.0 ldloc.1 add ret
    return code;
}

int32_t straight_line_in_cpp(int n, int32_t a, int32_t b)
{
    uint32_t l0 = 0, l1 = 0;
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            l0 += static_cast<uint32_t>(a);
        else
            l1 ^= l0 + static_cast<uint32_t>(b);
    }
    return static_cast<int32_t>(l0 + l1);
}

TEST(JitE2eLongBlock, BlockPastTheLivePositionsCompilesWithoutRangesAndRuns)
{
    e2e::start();
    VornMethod *model = e2e::fixture_method("E2e", "Fib", 2); // static int32 (int32, int32)
    ASSERT_NE(model, nullptr);
    struct Case {
        int statements;
        bool overflow;
    } cases[] = {{1000, false}, {140000, true}}; // the long one past 131,071 instructions
    for (const Case &c : cases) {
        auto s = std::make_unique<import_test::Synthetic>();
        s->code = straight_line(c.statements);
        VornType *int32_type = m_class_get_byval_arg(vorn_defaults.int32_class);
        s->locals.assign(2, int32_type);
        import_test::set_form(*s, import_test::BodyForm::wrapper);
        VornMethod *method = s->build(model);
        // The engine keeps the compilation's records (its sequence points) keyed by the method.
        import_test::keep_for_process(std::move(s));
        VornCfg *cfg = mini_method_compile(method, e2e::default_opts(),
                                           VORN_JIT_FLAG_RUN_CLASS_INIT | VORN_JIT_FLAG_DISCARD_RESULT, 0, -1);
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << c.statements;
        EXPECT_EQ(bool(cfg->live_ranges_overflow), c.overflow) << c.statements;
        auto body = reinterpret_cast<Body>(cfg->native_code);
        vorn_destroy_compile(cfg);
        for (int32_t a : {0, 1, -7, 0x12345}) {
            int32_t b = a * 31 + 5;
            EXPECT_EQ(body(a, b), straight_line_in_cpp(c.statements, a, b)) << c.statements << " " << a;
        }
    }
}

} // namespace
