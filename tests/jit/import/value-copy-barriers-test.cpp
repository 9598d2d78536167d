// Copies of whole values holding references into memory the collector may see: the unrolled copy
// with a write barrier after each reference slot up to 40 bytes, the range-copy helper beyond,
// and a size that is no multiple of the word, whose tail is stored plainly (never rounded up
// into whatever follows the value). A destination that is visibly a stack slot takes no barrier.
#include <gtest/gtest.h>

#include <vector>

#include "icall/registry/jit-icall-reg.h"
#include "emit-fixture.h"
#include "import-test-support.h"
#include "jit/front/jit-calls.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-memory-access.h"
#include "jit/ir/jit-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/class/class-members-query.h"

using namespace import_test;

namespace {

struct ValueCopyBarriers : EmitIntoFreshBlock {
    VornInst *address()
    {
        VornInst *ins = vorn_inst_new(cfg, OP_I8CONST);
        ins->dreg = vorn_alloc_preg(cfg);
        ins->inst_c0 = 0x10000;
        return ins;
    }
    std::vector<VornInst *> emitted()
    {
        std::vector<VornInst *> out;
        for (VornBasicBlock *bb = first; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                out.push_back(ins);
        return out;
    }
    long count(int opcode)
    {
        long n = 0;
        for (VornInst *ins : emitted())
            n += ins->opcode == opcode;
        return n;
    }
    // The range-copy helper's call, or null.
    VornCallInst *range_copy()
    {
        for (VornInst *ins : emitted())
            if (is_call_opcode(ins->opcode)) {
                auto *call = reinterpret_cast<VornCallInst *>(ins);
                if (call->icall_id == static_cast<int>(VORN_JIT_ICALL_vorn_gc_wbarrier_range_copy))
                    return call;
            }
        return nullptr;
    }
    // Offset and width of every plain store after the helper call (or of all of them).
    std::vector<std::pair<int64_t, int>> stores()
    {
        std::vector<std::pair<int64_t, int>> out;
        for (VornInst *ins : emitted()) {
            int width = ins->opcode == OP_STOREI8_MEMBASE_REG   ? 8
                        : ins->opcode == OP_STOREI4_MEMBASE_REG ? 4
                        : ins->opcode == OP_STOREI2_MEMBASE_REG ? 2
                        : ins->opcode == OP_STOREI1_MEMBASE_REG ? 1
                                                                 : 0;
            if (width)
                out.emplace_back(ins->inst_offset, width);
        }
        return out;
    }
    void copy(const char *name)
    {
        VornClass *klass = fixture_class("Imp", name);
        ASSERT_NE(klass, nullptr) << name;
        mini_emit_memory_copy_internal(cfg, address(), address(), klass, 0, false, false);
    }
};

// An unaligned copy goes through the helper that walks the class. The class's collector
// descriptor, which tells the helper where the references are, is computed while compiling even
// for a struct that has no vtable yet: without it the helper would copy without barriers.
TEST_F(ValueCopyBarriers, UnalignedCopyGivesTheHelperAClassWithItsDescriptor)
{
    VornClass *klass = fixture_class("Imp", "RefsNeverBoxed");
    ASSERT_NE(klass, nullptr);
    ASSERT_FALSE(klass->gc_descr_inited) << "the fixture class must not have been given a vtable";
    mini_emit_memory_copy_internal(cfg, address(), address(), klass, 1, false, false);
    VornCallInst *helper = nullptr;
    for (VornInst *ins : emitted())
        if (is_call_opcode(ins->opcode) &&
            reinterpret_cast<VornCallInst *>(ins)->icall_id == static_cast<int>(VORN_JIT_ICALL_vorn_value_copy_internal))
            helper = reinterpret_cast<VornCallInst *>(ins);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->args[2]->inst_c0, reinterpret_cast<intptr_t>(klass));
    EXPECT_TRUE(klass->gc_descr_inited);
    EXPECT_EQ(range_copy(), nullptr);
}

TEST_F(ValueCopyBarriers, FortyBytesUnrollWithABarrierAfterEachReferenceSlot)
{
    copy("Refs40");
    EXPECT_EQ(range_copy(), nullptr);
    EXPECT_EQ(count(OP_MEMORY_BARRIER), 1); // one release barrier before the first reference
    EXPECT_EQ(count(OP_CARD_TABLE_WBARRIER), 2);
    EXPECT_EQ(count(OP_STOREI8_MEMBASE_REG), 5);
    // The barriers follow the stores of slots 0 and 3.
    std::vector<VornInst *> all = emitted();
    std::vector<int> slots;
    int slot = -1;
    for (VornInst *ins : all) {
        if (ins->opcode == OP_STOREI8_MEMBASE_REG)
            ++slot;
        if (ins->opcode == OP_CARD_TABLE_WBARRIER)
            slots.push_back(slot);
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 3}));
}

TEST_F(ValueCopyBarriers, FortyEightBytesAreOneRangeCopy)
{
    copy("Refs48");
    VornCallInst *call = range_copy();
    ASSERT_NE(call, nullptr);
    ASSERT_GE(call->signature->param_count, 3);
    EXPECT_EQ(call->args[2]->inst_c0, 48);
    EXPECT_TRUE(stores().empty());
}

// The range copy takes 40 bytes, the last 4 are one plain 4-byte store at offset 40: nothing is
// written at 44..47, which belongs to the next field or element.
TEST_F(ValueCopyBarriers, FortyFourBytesCopyTheWordsAndStoreTheTailPlainly)
{
    VornClass *klass = fixture_class("Imp", "Refs44");
    ASSERT_NE(klass, nullptr);
    uint32_t align = 0;
    ASSERT_EQ(vorn_class_value_size(klass, &align), 44);
    copy("Refs44");
    VornCallInst *call = range_copy();
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->args[2]->inst_c0, 40);
    EXPECT_EQ(stores(), (std::vector<std::pair<int64_t, int>>{{40, 4}}));
    EXPECT_EQ(count(OP_LOADI4_MEMBASE), 1);
}

TEST_F(ValueCopyBarriers, AStackSlotDestinationTakesNoBarrier)
{
    VornClass *klass = fixture_class("Imp", "Refs40");
    ASSERT_NE(klass, nullptr);
    VornInst *dest = vorn_inst_new(cfg, OP_LDADDR);
    dest->dreg = vorn_alloc_preg(cfg);
    mini_emit_memory_copy_internal(cfg, dest, address(), klass, 0, false, false);
    EXPECT_EQ(count(OP_CARD_TABLE_WBARRIER), 0);
    EXPECT_EQ(count(OP_MEMORY_BARRIER), 0);
    EXPECT_EQ(range_copy(), nullptr);
}

} // namespace
