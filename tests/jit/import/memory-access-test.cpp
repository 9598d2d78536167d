// Typed access and block copies as emitted IR: a constant copy is inline while it takes at most
// 16 steps of its alignment and a helper call beyond, copy and zeroing call the helpers when
// intrinsics are off, a store of null takes the release barrier and no write barrier, and an
// unaligned load gathers its bytes into a local one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "emit-fixture.h"
#include "engine/compile/optimization-flags.h"
#include "jit/amd64/amd64-memcpy.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-method-to-ir-vtypes.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

using namespace import_test;

namespace {

using Listing = std::vector<std::string>;

struct MemoryAccess : EmitIntoFreshBlock {
    VornInst *reg()
    {
        VornInst *ins = vorn_inst_new(cfg, OP_I8CONST);
        ins->dreg = vorn_alloc_preg(cfg);
        ins->inst_c0 = 0x10000;
        return ins;
    }
    void intrinsics(bool on) { cfg->opt = on ? (cfg->opt | VORN_OPT_INTRINS) : (cfg->opt & ~VORN_OPT_INTRINS); }
    // Opcode names, loads and stores with "+offset", the base register named when it is `base`.
    Listing listing(int base = -1)
    {
        Listing out;
        for (VornInst *ins = first->code; ins; ins = ins->next) {
            std::string text = vorn_inst_name(ins->opcode);
            if (vorn_is_load_membase(ins->opcode))
                text += (ins->sreg1 == base ? " b+" : " r+") + std::to_string(ins->inst_offset);
            else if (vorn_is_store_membase(ins->opcode))
                text += (ins->dreg == base ? " b+" : " r+") + std::to_string(ins->inst_offset);
            out.push_back(text);
        }
        return out;
    }
    VornCallInst *call_of(VornMethod *method)
    {
        for (VornInst *ins = first->code; ins; ins = ins->next)
            if (ins->opcode == OP_VOIDCALL && reinterpret_cast<VornCallInst *>(ins)->method == method)
                return reinterpret_cast<VornCallInst *>(ins);
        return nullptr;
    }
};

TEST_F(MemoryAccess, ConstantCopiesAreInlineUpToSixteenStepsOfTheAlignment)
{
    struct Case {
        int size, align;
        bool helper;
    };
    const Case cases[] = {{135, 8, false}, {136, 8, true}, {64, 4, false}, {68, 4, true}, {16, 1, false}, {17, 1, true}};
    for (const Case &c : cases) {
        first->code = first->last_ins = nullptr;
        intrinsics(true);
        mini_emit_memcpy_internal(cfg, reg(), reg(), nullptr, c.size, c.align);
        VornCallInst *call = call_of(mini_get_memcpy_method());
        EXPECT_EQ(call != nullptr, c.helper) << c.size << "@" << c.align;
        if (call)
            EXPECT_EQ(call->args[2]->inst_c0, c.size);
        else
            EXPECT_GE(listing().size(), 2u * (c.size / c.align > 0 ? 1 : 0)) << "an inline copy";
    }
}

TEST_F(MemoryAccess, WithoutIntrinsicsCopyAndZeroingCallTheHelpers)
{
    intrinsics(false);
    mini_emit_memcpy_internal(cfg, reg(), reg(), nullptr, 8, 8);
    VornCallInst *copy = call_of(mini_get_memcpy_method());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->args[2]->inst_c0, 8);
    mini_emit_memset_internal(cfg, reg(), nullptr, 0, nullptr, 4, 4);
    VornCallInst *zero = call_of(mini_get_memset_method());
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->args[1]->inst_c0, 0);
    EXPECT_EQ(zero->args[2]->inst_c0, 4);
    for (const std::string &step : listing())
        EXPECT_EQ(step.find("_membase"), std::string::npos) << "no inline step: " << step;
}

TEST_F(MemoryAccess, AStoreOfNullTakesTheReleaseBarrierOnly)
{
    VornInst *null_ref = vorn_inst_new(cfg, OP_I8CONST);
    null_ref->dreg = vorn_alloc_preg(cfg);
    null_ref->inst_c0 = 0;
    VornInst *dest = reg();
    VornType *object = m_class_get_byval_arg(vorn_defaults.object_class);
    mini_emit_memory_store(cfg, object, dest, null_ref, VORN_INST_NONULLCHECK);
    EXPECT_EQ(listing(dest->dreg), (Listing{"memory_barrier", "store_membase_reg b+0"}));
    EXPECT_EQ(first->code->backend, static_cast<uint64_t>(VORN_MEMORY_BARRIER_REL));
    // The same store of a value that may be an object takes its write barrier after the store.
    first->code = first->last_ins = nullptr;
    mini_emit_memory_store(cfg, object, dest, reg(), VORN_INST_NONULLCHECK);
    EXPECT_GT(listing(dest->dreg).size(), 2u);
}

TEST_F(MemoryAccess, AnUnalignedLoadGathersItsBytesIntoALocal)
{
    intrinsics(true);
    VornInst *addr = reg();
    VornInst *value = mini_emit_memory_load(cfg, m_class_get_byval_arg(vorn_defaults.int32_class), addr, 0,
                                            VORN_INST_UNALIGNED);
    Listing loads;
    for (const std::string &step : listing(addr->dreg))
        if (step.rfind("load", 0) == 0 && step.find(" b+") != std::string::npos)
            loads.push_back(step);
    EXPECT_EQ(loads, (Listing{"loadi1_membase b+0", "loadi1_membase b+1", "loadi1_membase b+2", "loadi1_membase b+3"}));
    EXPECT_EQ(listing().front(), "ldaddr") << "the bytes land in a local";
    EXPECT_EQ(value, first->last_ins) << "the value is read from the local";
}

// The barrier kinds around each volatile access, in emission order: acquire after a load, release
// before a store and before a block fill (none after it), full on both sides of a block copy and
// of a value copy.
TEST_F(MemoryAccess, VolatileAccessesPlaceTheirBarriers)
{
    auto barriers_and_ends = [this] {
        std::vector<int64_t> kinds;
        for (VornInst *ins = first->code; ins; ins = ins->next)
            kinds.push_back(ins->opcode == OP_MEMORY_BARRIER ? static_cast<int64_t>(ins->backend) : 0);
        return kinds;
    };
    struct Case {
        const char *what;
        void (*emit)(MemoryAccess *t);
        int64_t first_kind, last_kind; // 0: not a barrier
    } cases[] = {
        {"load", [](MemoryAccess *t) {
             mini_emit_memory_load(t->cfg, m_class_get_byval_arg(vorn_defaults.int_class), t->reg(), 0,
                                   VORN_INST_VOLATILE);
         }, 0, VORN_MEMORY_BARRIER_ACQ},
        {"store", [](MemoryAccess *t) {
             mini_emit_memory_store(t->cfg, m_class_get_byval_arg(vorn_defaults.int_class), t->reg(), t->reg(),
                                    VORN_INST_VOLATILE);
         }, VORN_MEMORY_BARRIER_REL, 0},
        {"block copy", [](MemoryAccess *t) {
             mini_emit_memory_copy_bytes(t->cfg, t->reg(), t->reg(), vorn_jit_import_emit_iconst(t->cfg, 16),
                                         VORN_INST_VOLATILE);
         }, VORN_MEMORY_BARRIER_SEQ, VORN_MEMORY_BARRIER_SEQ},
        {"block fill", [](MemoryAccess *t) {
             mini_emit_memory_init_bytes(t->cfg, t->reg(), vorn_jit_import_emit_iconst(t->cfg, 0),
                                         vorn_jit_import_emit_iconst(t->cfg, 16), VORN_INST_VOLATILE);
         }, VORN_MEMORY_BARRIER_REL, 0},
        {"value copy", [](MemoryAccess *t) {
             mini_emit_memory_copy(t->cfg, t->reg(), t->reg(), vorn_defaults.int_class, false, VORN_INST_VOLATILE);
         }, VORN_MEMORY_BARRIER_SEQ, VORN_MEMORY_BARRIER_SEQ},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        intrinsics(true);
        c.emit(this);
        std::vector<int64_t> kinds = barriers_and_ends();
        // Constants the case made for its operands come first; the access starts after them.
        auto start = std::find_if(kinds.begin(), kinds.end(), [](int64_t k) { return k != 0; });
        ASSERT_FALSE(kinds.empty());
        if (c.first_kind) {
            ASSERT_NE(start, kinds.end());
            EXPECT_EQ(*start, c.first_kind) << ::testing::PrintToString(listing());
        }
        EXPECT_EQ(kinds.back(), c.last_kind) << ::testing::PrintToString(listing());
        long count = std::count_if(kinds.begin(), kinds.end(), [](int64_t k) { return k != 0; });
        EXPECT_EQ(count, (c.first_kind ? 1 : 0) + (c.last_kind ? 1 : 0)) << ::testing::PrintToString(listing());
    }
}

} // namespace
