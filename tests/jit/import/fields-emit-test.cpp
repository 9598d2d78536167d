// The shared object-memory emitters on their own: the three write-barrier forms and when each is
// chosen, the store-then-barrier, thread-local reads through the getter helpers, both
// class-initialisation check forms, the constructor-run query and the field-access failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "icall/registry/jit-icall-reg.h"
#include "emit-fixture.h"
#include "import-test-support.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/patch/jump-info.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-memory-access.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/ir/jit-options.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "sgen/spaces/sgen-cardtable.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

using namespace import_test;

namespace {

// Runs the emitters straight on the fixture's empty block and reads back what they appended. A
// test makes operands with value(), calls one emitter, then compares opcodes() with the exact
// sequence and looks into emitted() for registers and immediates.
struct FieldEmitters : EmitIntoFreshBlock {
    // The constant gets a register of its own but is not added to any block, so it can be passed
    // as an operand and recognised by its dreg without showing up in emitted().
    VornInst *value(int64_t c)
    {
        VornInst *ins = vorn_inst_new(cfg, OP_I8CONST);
        ins->dreg = vorn_alloc_preg(cfg);
        ins->inst_c0 = c;
        return ins;
    }
    // Instructions emitted from the first test block on, in block chain order.
    // What the emitters appended, without the argument moves call lowering adds before a call.
    std::vector<VornInst *> emitted()
    {
        std::vector<VornInst *> out;
        // The walk starts at the test's block and follows the chain, so blocks an emitter opens
        // behind it, such as the slow path of a class-initialisation check, are included.
        for (VornBasicBlock *bb = first; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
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

// The collector's card table and nursery alignment as a case needs them, restored after it. The
// collector started here always has both; no collection runs while the emitters are called (this
// thread allocates nothing and no other thread runs code), so nothing reads them meanwhile.
struct CollectorShape {
    // These member initialisers run before the constructor body, so they hold the collector's own
    // values even when the body overwrites the globals.
    uint8_t *cards = sgen_cardtable;
    int bits = sgen_nursery_bits;
    CollectorShape(bool card_table, int nursery_bits)
    {
        if (!card_table)
            sgen_cardtable = nullptr;
        // Zero is a value a case can ask for, so only a negative number leaves the nursery setting
        // alone.
        if (nursery_bits >= 0)
            sgen_nursery_bits = nursery_bits;
    }
    // Restoring in the destructor also covers an ASSERT that returns from the test in the middle
    // of a case.
    ~CollectorShape()
    {
        sgen_cardtable = cards;
        sgen_nursery_bits = bits;
    }
};

struct BarrierCase {
    const char *name;
    uint32_t caps;
    bool aot;
    bool card_table;
    int nursery_bits; // -1: the collector's own
    std::vector<int> expected;
};

// The single opcode needs the back end's capability, a card table and non-zero nursery bits
// together. Losing the capability or the nursery bits gives the inline marking sequence; losing
// the card table gives a call of the collector's barrier method, even with the capability set.
TEST_F(FieldEmitters, WriteBarrierFormFollowsCapabilityCardTableAndNursery)
{
    // Inline marking shifts the address right by CARD_BITS, masks the result with CARD_MASK, adds
    // a constant base and stores the byte 1 at the sum. The closing dummy use belongs to all three
    // forms.
    const std::vector<int> marking = {OP_SHR_UN_IMM, OP_LONG_AND_IMM, OP_I8CONST, OP_LONG_ADD,
                                      OP_STOREI1_MEMBASE_IMM, OP_DUMMY_USE};
    const BarrierCase cases[] = {
        {"single opcode", VORN_BACKEND_AMD64, false, true, -1, {OP_CARD_TABLE_WBARRIER, OP_DUMMY_USE}},
        {"no barrier capability", 0, false, true, -1, marking},
        {"nursery bits zero", VORN_BACKEND_AMD64, false, true, 0, marking},
        {"no card table", VORN_BACKEND_AMD64, false, false, -1, {OP_VOIDCALL, OP_DUMMY_USE}},
    };
    for (const BarrierCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs an empty block, so the unit is destroyed and built again by hand. The
        // unit of the last case is left for the fixture's own TearDown.
        TearDown();
        SetUp();
        cfg->backend.caps = c.caps;
        cfg->aot_mode = c.aot;
        // Changed only after SetUp has compiled the new unit, and put back at the end of the
        // iteration, so compiling always sees the collector's real state.
        CollectorShape shape(c.card_table, c.nursery_bits);
        VornInst *ptr = value(0x1000);
        VornInst *val = value(0x2000);
        mini_emit_write_barrier(cfg, ptr, val);
        EXPECT_EQ(opcodes(), c.expected);
        std::vector<VornInst *> ins = emitted();
        ASSERT_FALSE(ins.empty());
        // The dummy use reads the stored value, which keeps its register live until after the
        // mark.
        EXPECT_EQ(ins.back()->sreg1, val->dreg);
        if (c.expected == marking) {
            EXPECT_EQ(ins[0]->sreg1, ptr->dreg);
            EXPECT_EQ(ins[0]->inst_imm, CARD_BITS);
            EXPECT_EQ(ins[1]->inst_imm, static_cast<int64_t>(CARD_MASK));
            EXPECT_EQ(ins[4]->inst_imm, 1);
            // The byte is stored through the register that the addition produced, which ties the
            // marking steps together.
            EXPECT_EQ(ins[4]->inst_destbasereg, ins[3]->dreg);
        } else if (c.expected[0] == OP_VOIDCALL) {
            // The call comes first in the list because emitted() drops argument moves. Its args
            // hold the operand instructions themselves, so they are compared by pointer and not by
            // register.
            auto *call = reinterpret_cast<VornCallInst *>(ins[0]);
            EXPECT_EQ(call->method, vorn_gc_get_write_barrier());
            EXPECT_EQ(call->args[0], ptr);
        } else {
            EXPECT_EQ(ins[0]->sreg1, ptr->dreg);
            EXPECT_EQ(ins[0]->sreg2, val->dreg);
        }
    }
}

TEST_F(FieldEmitters, AotNeverUsesTheSingleOpcodeBarrier)
{
    // The fixture has already set the capability, so precompilation alone is what rules the single
    // opcode out here.
    cfg->aot_mode = 1;
    mini_emit_write_barrier(cfg, value(1), value(2));
    std::vector<int> ops = opcodes();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0], OP_SHR_UN_IMM);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), OP_CARD_TABLE_WBARRIER), 0);
}

TEST_F(FieldEmitters, NoBarrierWhenTheUnitEmitsNone)
{
    // With barriers off the emitter appends nothing at all, not even the dummy use of the value.
    cfg->gen_write_barriers = 0;
    mini_emit_write_barrier(cfg, value(1), value(2));
    EXPECT_TRUE(opcodes().empty());
}

TEST_F(FieldEmitters, StoringBarrierReleasesStoresThenMarks)
{
    VornInst *ptr = value(0x1000);
    VornInst *val = value(0x2000);
    // The returned instruction is the store, although the mark and the dummy use are emitted after
    // it. The release barrier has to precede the store, so that writes made to the object earlier
    // are visible before the reference to it is.
    VornInst *store = mini_emit_storing_write_barrier(cfg, ptr, val);
    EXPECT_EQ(opcodes(), (std::vector<int>{OP_MEMORY_BARRIER, OP_STORE_MEMBASE_REG, OP_CARD_TABLE_WBARRIER,
                                           OP_DUMMY_USE}));
    EXPECT_EQ(emitted()[0]->backend, static_cast<uint64_t>(VORN_MEMORY_BARRIER_REL));
    EXPECT_EQ(store->inst_destbasereg, ptr->dreg);
    EXPECT_EQ(store->sreg1, val->dreg);
    EXPECT_EQ(store->inst_offset, 0);
}

// A store through an address of a type variable shared over reference types (stobj !T in shared
// code) is a reference store: released, then card-marked; one shared over value types is not.
TEST_F(FieldEmitters, SharedReferenceTypeVariableStoreTakesTheWriteBarrier)
{
    VornClass *list = vorn_class_from_name(vorn_defaults.corlib, "System.Collections.Generic", "List`1");
    ASSERT_NE(list, nullptr);
    VornGenericContainer *container = vorn_class_get_generic_container(list);
    ASSERT_NE(container, nullptr);
    // The open definition's own type parameter, the T of List`1.
    VornType *param = container->context.class_inst->type_argv[0];
    cfg->gshared = 1;
    // Object as the constraint makes this the variable that stands for every reference type, and
    // so its store counts as a reference store.
    VornType *by_ref = mini_get_shared_gparam(param, m_class_get_byval_arg(vorn_defaults.object_class));
    mini_emit_memory_store(cfg, by_ref, value(0x1000), value(0x2000), 0);
    EXPECT_EQ(opcodes(), (std::vector<int>{OP_MEMORY_BARRIER, OP_STORE_MEMBASE_REG, OP_CARD_TABLE_WBARRIER,
                                           OP_DUMMY_USE}));
}

// With the fallback option each key's getter is called; without it the value is read inline at
// the key's offset from the thread pointer.
TEST_F(FieldEmitters, ThreadLocalKeysAreReadInlineOrThroughTheirGetters)
{
    // The keys must have their offsets before any read is emitted: a key still at offset zero
    // stops the process, as a later test checks.
    vorn_tls_init_gc_keys();
    vorn_tls_init_runtime_keys();
    for (int key = 0; key < 5; ++key) {
        SCOPED_TRACE(key);
        TearDown();
        SetUp();
        VornInst *ins = vorn_create_tls_get(cfg, key);
        ASSERT_NE(ins, nullptr);
        ASSERT_EQ(opcodes(), std::vector<int>{OP_TLS_GET});
        EXPECT_EQ(ins->inst_offset, vorn_tls_offsets[key]);
        EXPECT_GE(ins->dreg, 0);
    }
    // In force from here to the end of the test, so it must come after the loop that expects
    // inline reads.
    FallbackTls fallback;
    for (int key = 0; key < 5; ++key) {
        SCOPED_TRACE(key);
        TearDown();
        SetUp();
        VornInst *ins = vorn_create_tls_get(cfg, key);
        ASSERT_NE(ins, nullptr);
        ASSERT_EQ(opcodes(), std::vector<int>{OP_CALL});
        // The getters have consecutive ids in key order starting at 8: key 0 calls id 8 and key 4
        // calls id 12.
        EXPECT_EQ(reinterpret_cast<VornCallInst *>(ins)->icall_id, key + 8);
        EXPECT_GE(ins->dreg, 0);
    }
    // Ties the arithmetic above to a registry name, so a shift of the ids cannot go unnoticed for
    // the thread key.
    EXPECT_EQ(reinterpret_cast<VornCallInst *>(vorn_create_tls_get(cfg, TLS_KEY_THREAD))->icall_id,
              VORN_JIT_ICALL_vorn_tls_get_thread_extern);
}

TEST_F(FieldEmitters, ThreadLocalKeyOutsideTheTableHasNoReader)
{
    // The valid keys are 0 to 4, so -1 and 5 are the nearest values outside on either side.
    for (int key : {-1, 5, 1 << 30})
        EXPECT_EQ(vorn_create_tls_get(cfg, key), nullptr) << key;
    EXPECT_TRUE(opcodes().empty());
}

TEST_F(FieldEmitters, ThreadLocalKeyRegisteredAtOffsetZeroIsFatal)
{
    vorn_tls_init_runtime_keys();
    int32_t saved = vorn_tls_offsets[TLS_KEY_THREAD];
    vorn_tls_offsets[TLS_KEY_THREAD] = 0;
    // The death test runs the statement in a child process, so this process goes on with the
    // zeroed entry and has to put the saved offset back itself.
    EXPECT_DEATH(vorn_create_tls_get(cfg, TLS_KEY_THREAD), "vorn_tls_offsets \\[key\\]");
    vorn_tls_offsets[TLS_KEY_THREAD] = saved;
}

TEST_F(FieldEmitters, PrecompiledThreadLocalCallsTheGetterAddressIndirectly)
{
    // Precompiled code cannot hold the getter's address, so it loads it from a patched constant
    // and calls through that register. The constant carries the patch kind in inst_c1 and the
    // helper's id, stored as a pointer, in inst_p0.
    cfg->aot_mode = 1;
    VornInst *ins = vorn_create_tls_get(cfg, TLS_KEY_JIT_TLS);
    ASSERT_NE(ins, nullptr);
    std::vector<VornInst *> all = emitted();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->opcode, OP_AOTCONST);
    EXPECT_EQ(all[0]->inst_c1, VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(all[0]->inst_p0), uintptr_t{VORN_JIT_ICALL_vorn_tls_get_jit_tls_extern});
    EXPECT_EQ(all[1]->opcode, OP_CALL_REG);
    EXPECT_EQ(all[1]->sreg1, all[0]->dreg);
}

TEST_F(FieldEmitters, ClassInitIsOneOpcodeWithTheCapability)
{
    VornClass *klass = fixture_class("Imp", "Precise");
    ASSERT_NE(klass, nullptr);
    // The check yields no instruction to the caller. The opcode takes its operand from the
    // register of the constant emitted just before it.
    EXPECT_EQ(emit_class_init(cfg, klass, true), nullptr);
    EXPECT_EQ(opcodes(), (std::vector<int>{OP_I8CONST, OP_GENERIC_CLASS_INIT}));
    EXPECT_EQ(emitted()[1]->sreg1, emitted()[0]->dreg);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE);
}

TEST_F(FieldEmitters, ClassInitWithoutTheCapabilityTestsTheFlagOutOfLine)
{
    VornClass *klass = fixture_class("Imp", "Precise");
    cfg->backend.caps = 0;
    emit_class_init(cfg, klass, true);
    // Load the vtable's flag byte, compare it, and branch past the call when the class is already
    // initialised; otherwise control falls into the block that calls the helper.
    std::vector<int> expected = {OP_I8CONST, OP_LOADU1_MEMBASE, OP_COMPARE_IMM, OP_INT_BNE_UN, OP_VOIDCALL};
    EXPECT_EQ(opcodes(), expected);
    std::vector<VornInst *> all = emitted();
    EXPECT_EQ(all[1]->inst_offset, static_cast<int64_t>(offsetof(VornVtable, initialized)));
    VornBasicBlock *slow = first->next_bb;
    ASSERT_NE(slow, nullptr);
    EXPECT_TRUE(slow->out_of_line);
    EXPECT_EQ(reinterpret_cast<VornCallInst *>(all[4])->icall_id, VORN_JIT_ICALL_vorn_generic_class_init);
    EXPECT_EQ(reinterpret_cast<VornCallInst *>(all[4])->args[0], all[0]);
    EXPECT_EQ(slow->last_ins, all[4]);
    VornBasicBlock *done = slow->next_bb;
    ASSERT_NE(done, nullptr);
    // The emitter leaves the current block at the join, so whatever is emitted next runs on both
    // paths. The slow block ends in the call with no branch and reaches the join by falling
    // through.
    EXPECT_EQ(cfg->cbb, done);
    EXPECT_EQ(all[3]->inst_true_bb, done);
    EXPECT_EQ(all[3]->inst_false_bb, slow);
    EXPECT_TRUE(vorn_bblocks_linked(first, done));
    EXPECT_TRUE(vorn_bblocks_linked(slow, done));
}

TEST_F(FieldEmitters, PrecompiledBeforeFieldInitNeedsNoCheckUnlessForced)
{
    VornClass *klass = fixture_class("Imp", "Relaxed");
    cfg->aot_mode = 1;
    // This call leaves the block empty, so the list after the forced call on the same unit holds
    // that call's instructions alone.
    emit_class_init(cfg, klass, false);
    EXPECT_TRUE(opcodes().empty());
    emit_class_init(cfg, klass, true);
    EXPECT_EQ(opcodes(), (std::vector<int>{OP_AOTCONST, OP_GENERIC_CLASS_INIT}));
}

struct CctorCase {
    const char *klass;
    // A null method stands for the method the unit compiles; method_class is then used in the
    // trace text only.
    const char *method_class;
    const char *method;
    bool initialised;
    bool expected;
};

// An initialised class needs no run. For Precise the answer also depends on the accessing method:
// Read needs the run, Own does not. Relaxed needs it only when the accessing method is not the one
// the unit compiles, which is the difference between its two rows.
TEST_F(FieldEmitters, FieldAccessNeedsCctorRun)
{
    VornMethod *compiled = cfg->method;
    const CctorCase cases[] = {
        {"Precise", "Golden", nullptr, false, true},
        {"Precise", "Golden", nullptr, true, false},
        {"Precise", "Precise", "Read", false, true},
        {"Precise", "Precise", "Own", false, false},
        {"Relaxed", "Golden", nullptr, false, false},
        {"Relaxed", "Golden", "AddImm", false, true},
        {"Plain", "Golden", nullptr, false, false},
    };
    for (const CctorCase &c : cases) {
        SCOPED_TRACE(std::string(c.klass) + " from " + c.method_class + "." + (c.method ? c.method : "<compiled>"));
        VornClass *klass = fixture_class("Imp", c.klass);
        ASSERT_NE(klass, nullptr);
        VornMethod *method = c.method ? fixture_method(c.method_class, c.method) : compiled;
        ASSERT_NE(method, nullptr);
        // A zeroed vtable on the stack carries the flag, so the class's real vtable and its state
        // are not touched.
        VornVtable vtable{};
        vtable.klass = klass;
        vtable.initialized = c.initialised;
        EXPECT_EQ(mini_field_access_needs_cctor_run(cfg, method, klass, &vtable), c.expected);
    }
}

TEST_F(FieldEmitters, FieldAccessFailureNamesFieldAndMethod)
{
    VornClass *klass = fixture_class("Imp", "Precise");
    VornClassField *field = vorn_class_get_field_from_name_full(klass, "Value", nullptr);
    ASSERT_NE(field, nullptr);
    // The failure is recorded in the unit, not returned, so the test reads it back from there.
    field_access_failure(cfg, cfg->method, field);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_ERROR_RECORD);
    std::string text = failure_text(cfg);
    EXPECT_NE(text.find("System.FieldAccessException: Field `Imp.Precise:Value' is inaccessible from method "
                        "`Imp.Golden:StlocConst ()'"),
              std::string::npos)
        << text;
}

} // namespace
