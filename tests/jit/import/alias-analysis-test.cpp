// The local alias analysis over class Imp.Alias of tests/jit/il/intrinsics.il: accesses at offset
// 0 through the address of a local whose type they match become moves and constants (a narrow
// local's store coerced) and the local leaves memory; a load of another kind and an address handed
// to a call keep the local in memory; the address of a volatile local is never recorded; a method
// without an address taken is not touched.
#include <gtest/gtest.h>

#include "engine/compile/optimization-flags.h"
#include "import-test-support.h"
#include "jit/opt/jit-alias-analysis.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/il/opcodes.h"
#include "metadata/class/class-services.h"
#include "metadata/types/method-signature.h"
#include "utils/data/vorn-bitset.h"

using namespace import_test;

namespace {

struct AliasCase {
    const char *method;
    bool local_freed;  // no ldaddr is left and the local is no longer address-taken
    int constant_op;   // the constant the store through the address became, or -1
    bool loads_left;   // a load through memory remains
};

bool any_load_membase(VornCfg *cfg)
{
    for (VornInst *ins : instructions(cfg))
        if (ins->opcode >= OP_LOAD_MEMBASE && ins->opcode <= OP_LOADV_MEMBASE)
            return true;
    return false;
}

TEST(JitAliasAnalysis, AccessesThroughALocalsAddressBecomeRegisterOperations)
{
    ASSERT_TRUE(load_fixture());
    const AliasCase cases[] = {
        {"IntThroughAddress", true, OP_ICONST, false},
        {"LongThroughAddress", true, OP_I8CONST, false},
        // A register store into a byte local is narrowed on its way into the local's register.
        {"ByteThroughAddress", true, OP_ICONST, false},
        {"IntOfAFloatLocal", false, -1, true},
        {"AddressPassedToACall", false, -1, false},
    };
    for (const AliasCase &c : cases) {
        SCOPED_TRACE(c.method);
        int32_t stores_before = vorn_jit_alias_counter(VORN_ALIASED_STORES_ELIMINATED);
        VornCfg *cfg = compile(fixture_method("Alias", c.method), VORN_OPT_ALIAS_ANALYSIS | VORN_OPT_DEADCE);
        ASSERT_EQ(failure_text(cfg), "");
        VornInst *local = cfg->locals[0];
        EXPECT_EQ(count_opcode(cfg, OP_LDADDR) == 0, c.local_freed);
        EXPECT_EQ((local->flags & VORN_INST_INDIRECT) == 0, c.local_freed);
        if (c.constant_op >= 0) {
            EXPECT_GE(count_opcode(cfg, c.constant_op), 1);
            EXPECT_GT(vorn_jit_alias_counter(VORN_ALIASED_STORES_ELIMINATED), stores_before);
        }
        EXPECT_EQ(any_load_membase(cfg), c.loads_left);
        vorn_destroy_compile(cfg);
    }
}

// With constant propagation first, the stores of 5 arrive as immediate stores: through an int
// local's address it becomes an int32 constant, through a long's an int64 constant, and through a
// byte's it stays a store (no immediate store of one byte is rewritten), so the byte local stays in
// memory.
TEST(JitAliasAnalysis, ImmediateStoresBecomeConstantsOnlyAtTheirWidth)
{
    ASSERT_TRUE(load_fixture());
    const AliasCase cases[] = {
        {"IntThroughAddress", true, OP_ICONST, false},
        {"LongThroughAddress", true, OP_I8CONST, false},
        {"ByteImmediateThroughAddress", false, -1, false},
    };
    for (const AliasCase &c : cases) {
        SCOPED_TRACE(c.method);
        int32_t stores_before = vorn_jit_alias_counter(VORN_ALIASED_STORES_ELIMINATED);
        VornCfg *cfg = compile(fixture_method("Alias", c.method),
                               VORN_OPT_ALIAS_ANALYSIS | VORN_OPT_DEADCE | VORN_OPT_CONSPROP);
        ASSERT_EQ(failure_text(cfg), "");
        VornInst *local = cfg->locals[0];
        EXPECT_EQ(count_opcode(cfg, OP_LDADDR) == 0, c.local_freed);
        EXPECT_EQ((local->flags & VORN_INST_INDIRECT) == 0, c.local_freed);
        if (c.constant_op >= 0) {
            EXPECT_GE(count_opcode(cfg, c.constant_op), 1);
            EXPECT_GT(vorn_jit_alias_counter(VORN_ALIASED_STORES_ELIMINATED), stores_before);
        } else {
            EXPECT_EQ(count_opcode(cfg, OP_STOREI1_MEMBASE_IMM) + count_opcode(cfg, OP_STOREI1_MEMBASE_REG), 1);
            EXPECT_EQ(vorn_jit_alias_counter(VORN_ALIASED_STORES_ELIMINATED), stores_before);
        }
        vorn_destroy_compile(cfg);
    }
}

TEST(JitAliasAnalysis, WithoutTheOptionOrAnAddressNothingChanges)
{
    ASSERT_TRUE(load_fixture());
    VornCfg *off = compile(fixture_method("Alias", "IntThroughAddress"), VORN_OPT_DEADCE);
    ASSERT_EQ(failure_text(off), "");
    EXPECT_GE(count_opcode(off, OP_LDADDR), 1);
    EXPECT_NE(off->locals[0]->flags & VORN_INST_INDIRECT, 0);
    vorn_destroy_compile(off);

    int32_t found_before = vorn_jit_alias_counter(VORN_ALIASES_FOUND);
    VornCfg *plain = compile(fixture_method("Alias", "NoAddressTaken"), VORN_OPT_ALIAS_ANALYSIS | VORN_OPT_DEADCE);
    ASSERT_EQ(failure_text(plain), "");
    EXPECT_EQ(vorn_jit_alias_counter(VORN_ALIASES_FOUND), found_before);
    vorn_destroy_compile(plain);
}

// int32 x (volatile); *&x = 5; return *&x: built with the method builder, whose locals can be
// marked volatile.
VornMethod *volatile_through_address()
{
    VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "VolatileThroughAddress", 14);
    int x = vorn_mb_add_local(mb, m_class_get_byval_arg(vorn_defaults.int32_class));
    mb->volatile_locals = vorn_bitset_new(static_cast<uint32_t>(mb->locals + 1), 0);
    vorn_bitset_set(mb->volatile_locals, static_cast<uint32_t>(x));
    vorn_mb_emit_ldloc_addr(mb, x);
    vorn_mb_emit_icon(mb, 5);
    vorn_mb_emit_opcode(mb, VORN_CEE_STIND_I4);
    vorn_mb_emit_ldloc_addr(mb, x);
    vorn_mb_emit_opcode(mb, VORN_CEE_LDIND_I4);
    vorn_mb_emit_opcode(mb, VORN_CEE_RET);
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, 0);
    sig->ret = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornMethod *m = vorn_mb_create_method(mb, sig, 2);
    vorn_mb_free(mb);
    return m;
}

TEST(JitAliasAnalysis, TheAddressOfAVolatileLocalIsNeverRecorded)
{
    ASSERT_TRUE(load_fixture());
    int32_t found_before = vorn_jit_alias_counter(VORN_ALIASES_FOUND);
    int32_t stores_before = vorn_jit_alias_counter(VORN_ALIASED_STORES_ELIMINATED);
    VornCfg *cfg = compile(volatile_through_address(), VORN_OPT_ALIAS_ANALYSIS | VORN_OPT_DEADCE);
    ASSERT_EQ(failure_text(cfg), "");
    EXPECT_NE(cfg->locals[0]->flags & VORN_INST_VOLATILE, 0);
    EXPECT_GE(count_opcode(cfg, OP_LDADDR), 1);
    EXPECT_NE(cfg->locals[0]->flags & VORN_INST_INDIRECT, 0);
    EXPECT_TRUE(any_load_membase(cfg));
    EXPECT_EQ(vorn_jit_alias_counter(VORN_ALIASES_FOUND), found_before);
    EXPECT_EQ(vorn_jit_alias_counter(VORN_ALIASED_STORES_ELIMINATED), stores_before);
    vorn_destroy_compile(cfg);
}

}  // namespace
