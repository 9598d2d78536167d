// Allocation on its own: the managed allocator with vtable and size, the helper without one, the
// token-indexed helper of precompiled out-of-line blocks, and the failures (abstract class,
// vtable failure, shared code without its context).
#include <gtest/gtest.h>

#include <vector>

#include "engine/patch/jump-info.h"
#include "engine/runtime/debug-options.h"
#include "engine/runtime/jit-tls.h"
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

// The "casts" debug option for the length of one test.
struct CastsOption {
    int32_t saved = mini_debug_options.casts;
    explicit CastsOption(int32_t on) { mini_debug_options.casts = on; }
    ~CastsOption() { mini_debug_options.casts = saved; }
};

// Stores into the thread's JIT record at offset, in block order from the first test block.
std::vector<VornInst *> stores_at(VornBasicBlock *from, int op, int64_t offset)
{
    std::vector<VornInst *> out;
    for (VornBasicBlock *bb = from; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next)
            if (ins->opcode == op && ins->inst_offset == offset)
                out.push_back(ins);
    return out;
}

// With "casts" on, the object's class and the target class go into the thread's JIT record
// before a check and the source is cleared after it; without the option nothing is emitted.
TEST_F(Alloc, CastDetailsAreRecordedOnlyWithTheOption)
{
    int32_t obj = vorn_alloc_ireg_ref(cfg);
    {
        CastsOption off(0);
        mini_save_cast_details(cfg, vorn_defaults.string_class, obj, true);
        mini_reset_cast_details(cfg);
        EXPECT_TRUE(opcodes().empty());
        EXPECT_EQ(cfg->cbb, first);
    }
    CastsOption on(1);
    mini_save_cast_details(cfg, vorn_defaults.string_class, obj, false);
    std::vector<VornInst *> from = stores_at(first, OP_STORE_MEMBASE_REG, offsetof(VornJitTls, class_cast_from));
    std::vector<VornInst *> to = stores_at(first, OP_STORE_MEMBASE_REG, offsetof(VornJitTls, class_cast_to));
    ASSERT_EQ(from.size(), 1u);
    ASSERT_EQ(to.size(), 1u);
    VornInst *target = nullptr;
    for (VornInst *ins = first->code; ins; ins = ins->next)
        if (ins->dreg == to[0]->sreg1 && ins->opcode == OP_I8CONST)
            target = ins;
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->inst_c0, reinterpret_cast<intptr_t>(vorn_defaults.string_class));
    mini_reset_cast_details(cfg);
    std::vector<VornInst *> cleared = stores_at(first, OP_STORE_MEMBASE_IMM, offsetof(VornJitTls, class_cast_from));
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0]->inst_imm, 0);
}

// A null object skips the recording: a branch around it to the block that follows.
TEST_F(Alloc, CastDetailsOfANullObjectAreSkipped)
{
    CastsOption on(1);
    int32_t obj = vorn_alloc_ireg_ref(cfg);
    mini_save_cast_details(cfg, vorn_defaults.string_class, obj, true);
    std::vector<int> ops = opcodes();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops[0], OP_COMPARE_IMM);
    EXPECT_EQ(ops[1], OP_LONG_BEQ);
    VornInst *branch = first->code->next;
    ASSERT_NE(cfg->cbb, first);
    EXPECT_EQ(branch->inst_true_bb, cfg->cbb);
    EXPECT_EQ(stores_at(first, OP_STORE_MEMBASE_REG, offsetof(VornJitTls, class_cast_from)).size(), 1u);
    EXPECT_EQ(cfg->cbb->code, nullptr);
}

} // namespace
