// The IR type-check expansion leaves for isinst and castclass (methods of tests/jit/il/passes.il,
// compiled to the driver's first stage), compared with tests/jit/golden/TypeCheck*.txt, plus the
// facts each shape must show: which loads, compares and conditional exceptions, and when a
// caching wrapper is called.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/goutput.h"
#include "import-test-support.h"
#include "jit/opt/jit-decompose-typechecks.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import.h"
#include "jit/ir/jit-print.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "engine/compile/jit-compile-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "utils/diagnostics/vorn-error.h"

using namespace import_test;

namespace {

VornImage *passes_image()
{
    static VornImage *image = open_fixture(JIT_IMPORT_FIXTURE_DIR "/JitPasses.dll");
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

// The class the check at IL offset 1 of a Casts method names (ldarg.0, then the opcode's token).
VornClass *token_class(VornMethod *m)
{
    VornError error;
    error_init(&error);
    VornMethodHeader *header = vorn_method_get_header_checked(m, &error);
    vorn_error_cleanup(&error);
    if (!header)
        return nullptr;
    uint32_t token = 0;
    bool inside = header->code_size >= 6;
    if (inside)
        memcpy(&token, header->code + 2, sizeof token);
    vorn_metadata_free_mh(header);
    return inside ? mini_get_class(m, token, nullptr) : nullptr;
}

struct JitTypeChecks : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(load_fixture());
        ASSERT_NE(passes_image(), nullptr);
    }
};

// Class immediates are addresses that differ between runs and builds: every compare with one of
// the classes a check can name (the target, its element class, Object, ValueType, Enum) is given
// this value before the dump. Interface ids depend on the order classes are set up in the
// process: the compare after a maximum-id load is shown as [iid], and the offset of the interface
// bitmap's byte (the id's upper bits) as [Rn + iid/8].
constexpr int64_t CLASS_SENTINEL = 0xC1A55;

void mark_class_immediates(VornCfg *cfg, VornClass *target)
{
    const VornClass *classes[] = {target, target->cast_class, target->element_class, vorn_defaults.object_class,
                                  vorn_defaults.enum_class, vorn_defaults.enum_class->parent};
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            for (const VornClass *k : classes)
                if (ins->opcode == OP_COMPARE_IMM && k && ins->inst_imm == reinterpret_cast<intptr_t>(k))
                    ins->inst_imm = CLASS_SENTINEL;
}

std::string without_interface_ids(std::string text)
{
    for (size_t at = text.find(" loadu4_membase "); at != std::string::npos; at = text.find(" loadu4_membase ", at + 1)) {
        size_t line = text.find('\n', at);
        if (line == std::string::npos || text.compare(line + 1, 13, " compare_imm ") != 0)
            continue;
        size_t open = text.find('[', line), close = text.find(']', line);
        if (open != std::string::npos && close != std::string::npos && close < text.find('\n', line + 1))
            text.replace(open + 1, close - open - 1, "iid");
    }
    for (size_t at = text.find(" loadi1_membase "); at != std::string::npos; at = text.find(" loadi1_membase ", at + 1)) {
        size_t line = text.find('\n', at), plus = text.find(" + 0x", at);
        size_t close = plus == std::string::npos ? plus : text.find(']', plus);
        if (plus != std::string::npos && close != std::string::npos && close < line)
            text.replace(plus + 3, close - plus - 3, "iid/8");
    }
    return text;
}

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

std::string typecheck_trace;

// Above verbose 2 the expanded code is printed under its caption after the walk.
TEST_F(JitTypeChecks, ExpansionIsPrintedAboveVerboseTwo)
{
    for (int verbose : {2, 3}) {
        SCOPED_TRACE(verbose);
        VornMethod *m = casts_method("IsL1");
        ASSERT_NE(m, nullptr);
        VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
        ASSERT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
        cfg->verbose = verbose;
        typecheck_trace.clear();
        GPrintFunc saved = vorneg_set_print_handler([](const char *text) { typecheck_trace += text; });
        vorn_decompose_typechecks(cfg);
        vorneg_set_print_handler(saved);
        EXPECT_EQ(typecheck_trace.find("AFTER DECOMPOSE TYPE_CHECKS") != std::string::npos, verbose == 3)
            << typecheck_trace;
        std::vector<std::string> ops = opcode_names(cfg);
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "isinst"), 0);
        vorn_destroy_compile(cfg);
    }
}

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
        VornClass *target = token_class(m);
        ASSERT_NE(target, nullptr) << s.method;
        mark_class_immediates(cfg, target);
        compare_with_golden(s.golden, without_interface_ids(dump_blocks(cfg)));
        EXPECT_EQ(count_named(ops, "isinst") + count_named(ops, "castclass"), 0) << s.method;
        EXPECT_EQ(count_named(ops, "loadu2_membase"), s.loadu2) << s.method;
        EXPECT_EQ(count_named(ops, "loadu4_membase"), s.loadu4) << s.method;
        EXPECT_EQ(count_named(ops, "loadi1_membase"), s.loadi1) << s.method;
        long exc = count_named(ops, "cond_exc_ne_un") + count_named(ops, "cond_exc_lt_un") + count_named(ops, "cond_exc_eq");
        EXPECT_EQ(exc, s.cond_exc) << s.method;
        EXPECT_EQ(count_named(ops, "call"), s.calls) << s.method;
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
