// The IR type-check expansion leaves for isinst and castclass (methods of tests/jit/il/passes.il,
// compiled to the driver's first stage), compared with tests/jit/golden/TypeCheck*.txt, plus the
// facts each shape must show: which loads, compares and conditional exceptions, and when a
// caching wrapper is called.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "import-test-support.h"
#include "jit/jit-driver.h"
#include "jit/jit-print.h"
#include "metadata/assembly-load-context.h"
#include "metadata/class-lookup.h"
#include "metadata/class-methods-slots.h"
#include "metadata/class-services.h"
#include "support/test-host.h"
#include "utils/vorn-error.h"

using namespace import_test;

namespace {

VornImage *passes_image()
{
    static VornImage *image = [] {
        VornAssembly *a = test_host::open_assembly(vorn_alc_get_default(), std::string(JIT_IMPORT_FIXTURE_DIR) + "/JitPasses.dll");
        return a ? vorn_assembly_get_image_internal(a) : nullptr;
    }();
    return image;
}

VornMethod *casts_method(const char *name)
{
    VornClass *klass = vorn_class_from_name(passes_image(), "", "Casts");
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *m = vorn_class_get_method_from_name_checked(klass, name, 1, 0, &error);
    vorn_error_cleanup(&error);
    return m;
}

struct JitTypeChecks : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(load_fixture());
        ASSERT_NE(passes_image(), nullptr);
    }
};

// The dump with class immediates (run-dependent addresses the printer shows in 32 bits) as
// [class]: any compare immediate of six digits or more, which no depth, rank or kind reaches;
// the interface id compared with a maximum id as [iid].
std::string without_class_immediates(std::string text)
{
    static const std::regex imm(R"(compare_imm (R\d+) \[-?\d{6,}\])");
    static const std::regex iid(R"(loadu4_membase (R\d+) <- (R\d+)\n compare_imm (R\d+) \[\d+\])");
    text = std::regex_replace(text, imm, "compare_imm $1 [class]");
    // Interface ids depend on the order classes are set up in the process.
    return std::regex_replace(text, iid, "loadu4_membase $1 <- $2\n compare_imm $3 [iid]");
}

long count(const std::vector<std::string> &ops, const char *op) { return std::count(ops.begin(), ops.end(), op); }

// What a shape must contain (at least / exactly the counts given; -1: not checked).
struct Shape {
    const char *method;
    const char *golden;
    long loadu2;     // the idepth read (targets deeper than 6)
    long loadu4;     // maximum interface id reads
    long loadi1;     // interface bitmap bytes
    long cond_exc;   // conditional exceptions (castclass)
    long calls;      // caching-wrapper calls
};

TEST_F(JitTypeChecks, ExpansionsHaveTheirShapes)
{
    const Shape shapes[] = {
        {"IsL1", "TypeCheckIsinstShallow", 0, 0, 0, 0, 0},
        {"IsL7", "TypeCheckIsinstDepth8", 1, 0, 0, 0, 0},
        {"CastL2", "TypeCheckCastclassShallow", 0, 0, 0, 1, 0},
        {"CastL8", "TypeCheckCastclassDepth9", 1, 0, 0, 2, 0},
        {"IsI", "TypeCheckIsinstInterface", 0, 1, 1, 0, 0},
        {"CastI", "TypeCheckCastclassInterface", 0, 1, 1, 2, 0},
        {"CastS", "TypeCheckCastclassSealed", 0, 0, 0, 1, 0},
        {"IsS", "TypeCheckIsinstSealed", 0, 0, 0, 0, 0},
        {"IsStrArr", "TypeCheckIsinstStringArray", 0, 0, 0, 0, 0},
        {"CastObjArr", "TypeCheckCastclassObjectArray", 0, 0, 0, 4, 0},
        {"IsIVarObj", "TypeCheckIsinstVariant", 0, 0, 0, 0, 1},
        {"CastIVarObj", "TypeCheckCastclassVariant", 0, 0, 0, 0, 1},
    };
    for (const Shape &s : shapes) {
        VornMethod *m = casts_method(s.method);
        ASSERT_NE(m, nullptr) << s.method;
        VornCfg *cfg = compile(m);
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << s.method << ": " << failure_text(cfg);
        std::vector<std::string> ops = opcode_names(cfg);
        compare_with_golden(s.golden, without_class_immediates(dump_blocks(cfg)));
        EXPECT_EQ(count(ops, "isinst") + count(ops, "castclass"), 0) << s.method;
        EXPECT_EQ(count(ops, "loadu2_membase"), s.loadu2) << s.method;
        EXPECT_EQ(count(ops, "loadu4_membase"), s.loadu4) << s.method;
        EXPECT_EQ(count(ops, "loadi1_membase"), s.loadi1) << s.method;
        long exc = count(ops, "cond_exc_ne_un") + count(ops, "cond_exc_lt_un") + count(ops, "cond_exc_eq");
        EXPECT_EQ(exc, s.cond_exc) << s.method;
        EXPECT_EQ(count(ops, "call"), s.calls) << s.method;
        vorn_destroy_compile(cfg);
    }
}

// Each caching-wrapper site takes the unit's next cast-cache number; inline checks take none.
TEST_F(JitTypeChecks, CastSitesAreNumberedPerUnit)
{
    VornMethod *m = casts_method("CastIVarObj");
    ASSERT_NE(m, nullptr);
    VornCfg *cfg = compile(m);
    ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
    EXPECT_EQ(cfg->castclass_cache_index, 1u);
    vorn_destroy_compile(cfg);
    VornMethod *plain = casts_method("IsL1");
    cfg = compile(plain);
    EXPECT_EQ(cfg->castclass_cache_index, 0u);
    vorn_destroy_compile(cfg);
}

} // namespace
