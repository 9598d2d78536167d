// Allocation on its own: the managed allocator with vtable and size, the helper without one, the
// token-indexed helper of precompiled out-of-line blocks, and the failures (abstract class,
// vtable failure, shared code without its context).
#include <gtest/gtest.h>

#include <vector>

#include "engine/patch/jump-info.h"
#include "icall/registry/jit-icall-reg.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-method-to-ir-objects.h"
#include "jit/ir/jit-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

using namespace import_test;

namespace {

struct Alloc : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
    VornCfg *cfg = nullptr;
    VornBasicBlock *first = nullptr;
    void SetUp() override
    {
        cfg = compile(fixture_method("Golden", "StlocConst"));
        ASSERT_NE(cfg, nullptr);
        first = new_bb(cfg);
        cfg->cbb = first;
    }
    void TearDown() override { vorn_destroy_compile(cfg); }
    // What the emitters appended, without the argument moves call lowering adds before a call.
    std::vector<VornInst *> emitted()
    {
        std::vector<VornInst *> out;
        for (VornInst *ins = first->code; ins; ins = ins->next)
            if (ins->opcode != OP_MOVE)
                out.push_back(ins);
        return out;
    }
    std::vector<int> opcodes()
    {
        std::vector<int> out;
        for (VornInst *ins : emitted())
            out.push_back(ins->opcode);
        return out;
    }
};

TEST_F(Alloc, ManagedAllocatorGetsVtableAndSize)
{
    VornClass *klass = fixture_class("Imp", "Precise");
    VornInst *obj = handle_alloc(cfg, klass, false, 0);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(opcodes(), (std::vector<int>{OP_I8CONST, OP_ICONST, OP_CALL}));
    auto *call = reinterpret_cast<VornCallInst *>(obj);
    EXPECT_TRUE(is_managed_allocator(call->method));
    std::vector<VornInst *> all = emitted();
    EXPECT_EQ(call->args[0], all[0]);
    EXPECT_EQ(call->args[1], all[1]);
    EXPECT_EQ(all[1]->inst_c0, klass->instance_size);
    EXPECT_GE(klass->instance_size, 16);
}

TEST_F(Alloc, NoAllocatorCallsTheHelperWithTheVtable)
{
    NoManagedAllocators off;
    VornInst *obj = handle_alloc(cfg, fixture_class("Imp", "Precise"), true, 0);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(opcodes(), (std::vector<int>{OP_I8CONST, OP_CALL}));
    EXPECT_EQ(reinterpret_cast<VornCallInst *>(obj)->icall_id, VORN_JIT_ICALL_ves_icall_object_new_specific);
    EXPECT_EQ(reinterpret_cast<VornCallInst *>(obj)->args[0], first->code);
}

TEST_F(Alloc, PrecompiledOutOfLineCoreClassUsesTheTokenHelper)
{
    VornClass *klass = vorn_defaults.object_class;
    cfg->aot_mode = 1;
    first->out_of_line = 1;
    VornInst *obj = handle_alloc(cfg, klass, false, 0);
    ASSERT_NE(obj, nullptr);
    ASSERT_EQ(opcodes(), (std::vector<int>{OP_ICONST, OP_CALL}));
    EXPECT_EQ(reinterpret_cast<VornCallInst *>(obj)->icall_id, VORN_JIT_ICALL_vorn_helper_newobj_mscorlib);
    EXPECT_EQ(first->code->inst_c0, static_cast<int64_t>(klass->type_token & 0xffffff));
}

TEST_F(Alloc, PrecompiledFixtureClassNamesItsVtableByPatch)
{
    cfg->aot_mode = 1;
    first->out_of_line = 1;
    VornClass *klass = fixture_class("Imp", "Precise");
    ASSERT_NE(handle_alloc(cfg, klass, false, 0), nullptr);
    ASSERT_EQ(opcodes(), (std::vector<int>{OP_AOTCONST, OP_ICONST, OP_CALL}));
    EXPECT_EQ(first->code->inst_c1, VORN_PATCH_INFO_VTABLE);
    EXPECT_EQ(first->code->inst_p0, klass);
}

struct AllocFailure {
    const char *klass;
    int context_used;
    VornExceptionType type;
    const char *text;
};

TEST_F(Alloc, FailuresEmitNothing)
{
    const AllocFailure cases[] = {
        {"Golden", 0, VORN_EXCEPTION_ERROR_RECORD,
         "Cannot create an abstract class: Imp.Golden"},
        // A class whose layout fails is a type-load failure of the compile.
        {"Overlapped", 0, VORN_EXCEPTION_TYPE_LOAD, "System.TypeLoadException"},
    };
    for (const AllocFailure &c : cases) {
        SCOPED_TRACE(c.klass);
        TearDown();
        SetUp();
        VornClass *klass = fixture_class("Imp", c.klass);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(handle_alloc(cfg, klass, false, c.context_used), nullptr);
        EXPECT_EQ(cfg->exception_type, c.type);
        if (c.text) {
            std::string text = failure_text(cfg);
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
        }
        EXPECT_TRUE(opcodes().empty());
    }
}

} // namespace
