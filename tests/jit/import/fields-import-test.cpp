// The field opcodes through the importer: barriers and their absence, null checks by offset and
// operand kind, value-type operands, statics (class-initialisation checks per block, init-only
// folding by width, thread statics), and the failures (literal, inaccessible, unresolved field,
// invalid operands). The main shapes are also kept as golden IR files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "eglib/goutput.h"
#include "icall/registry/jit-icall-reg.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/front/jit-import.h"
#include "jit/front/jit-method-to-ir-fields.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/mem-manager.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/thread-static-fields.h"
#include "vm/types/vtable.h"

using namespace import_test;

namespace {

// Helper calls print by their registry names, as the engine's print hooks give them.
const char *icall_name(int32_t id) { return vorn_find_jit_icall_info(static_cast<uint32_t>(id))->name; }

// Loads the fixture once for the suite and installs the hook that lets dumps show helper calls by
// name, which the golden files depend on.
struct FieldImport : ::testing::Test {
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(load_fixture());
        // Static, because the printer is handed the table's address and uses it long after this
        // function has returned.
        static const VornEnginePrintHooks hooks = {icall_name, VORN_JIT_ICALL_count, nullptr};
        vorn_ir_set_engine_print_hooks(&hooks);
    }
};


// Imports one FieldOps method on construction and keeps its opcode names in block order. It owns
// the unit, so instructions returned by find() are valid only while the run is alive.
struct FieldRun {
    VornCfg *cfg;
    std::vector<std::string> ops;
    explicit FieldRun(const char *method, bool golden = false)
    {
        VornMethod *m = fixture_method("FieldOps", method);
        EXPECT_NE(m, nullptr) << method;
        cfg = compile(m);
        ops = opcode_names(cfg);
        // Only a golden run demands success. Otherwise a failed import stays in the unit, which
        // lets the failure tests use the same type.
        if (golden) {
            EXPECT_EQ(failure_text(cfg), "") << method;
            compare_with_golden(std::string("Field") + method, dump_blocks(cfg));
        }
    }
    ~FieldRun() { vorn_destroy_compile(cfg); }
    // Names are compared whole: counting "call" does not count "voidcall", and "load_membase" does
    // not count "loadi4_membase".
    long count(const char *op) const { return std::count(ops.begin(), ops.end(), std::string(op)); }
    // Counts matches from zero in block order. The decrement sits behind the opcode test, so other
    // instructions do not use up nth; with too few matches the result is null.
    VornInst *find(int opcode, int nth = 0)
    {
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if (ins->opcode == opcode && nth-- == 0)
                    return ins;
        return nullptr;
    }
    bool ok() const { return cfg->exception_type == VORN_EXCEPTION_NONE; }
    // Class-initialisation checks in either form: the back end's single opcode where it describes
    // one, else the test in IR around a call of the helper.
    long class_init_checks() const
    {
        // A check appears in one of the two forms, so adding both counts gives the number of
        // checks whichever form the back end takes.
        long n = count("generic_class_init");
        for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
            for (VornInst *ins = bb->code; ins; ins = ins->next)
                if ((ins->opcode == OP_VOIDCALL || ins->opcode == OP_CALL) &&
                    reinterpret_cast<VornCallInst *>(ins)->icall_id == VORN_JIT_ICALL_vorn_generic_class_init)
                    ++n;
        return n;
    }
};

VornClassField *holder_field(const char *name)
{
    return vorn_class_get_field_from_name_full(fixture_class("Imp", "Holder"), name, nullptr);
}

TEST_F(FieldImport, StoringNullHasNoBarrierAndNoRelease)
{
    // Null refers to no object, so there is nothing for the collector to track and nothing whose
    // contents must be published first.
    FieldRun r("StfldNull", true);
    EXPECT_EQ(r.count("card_table_wbarrier"), 0);
    EXPECT_EQ(r.count("memory_barrier"), 0);
    EXPECT_EQ(r.count("store_membase_reg"), 1);
}

TEST_F(FieldImport, StoringAReferenceReleasesThenMarks)
{
    // Barriers as the driver asks for them with a moving collector.
    VornMethod *m = fixture_method("FieldOps", "StfldRef");
    // The unit is created by hand because barriers have to be switched on before the import, and
    // FieldRun imports as soon as it is constructed.
    VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
    cfg->gen_write_barriers = 1;
    ASSERT_GE(vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false), 0) << failure_text(cfg);
    // Does for this unit what FieldRun does for its own: searches it, and destroys it when the
    // test ends, also after a failed ASSERT.
    struct Owned {
        VornCfg *cfg;
        std::vector<std::string> ops;
        ~Owned() { vorn_destroy_compile(cfg); }
        VornInst *find(int opcode)
        {
            for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
                for (VornInst *ins = bb->code; ins; ins = ins->next)
                    if (ins->opcode == opcode)
                        return ins;
            return nullptr;
        }
    } r{cfg, opcode_names(cfg)};
    compare_with_golden("FieldStfldRef", dump_blocks(cfg));
    // The addition that forms the field's address is the anchor, and the four opcodes after it
    // must follow directly. Nothing may come between the release and the store it orders.
    auto it = std::find(r.ops.begin(), r.ops.end(), "long_add_imm");
    ASSERT_NE(it, r.ops.end());
    EXPECT_EQ(*(it + 1), "memory_barrier");
    EXPECT_EQ(*(it + 2), "store_membase_reg");
    EXPECT_EQ(*(it + 3), "card_table_wbarrier");
    EXPECT_EQ(*(it + 4), "dummy_use");
    EXPECT_EQ(r.find(OP_MEMORY_BARRIER)->backend, static_cast<uint64_t>(VORN_MEMORY_BARRIER_REL));
    EXPECT_EQ(r.find(OP_LONG_ADD_IMM)->inst_imm, holder_field("Ref")->offset);
}

TEST_F(FieldImport, StructStoreAlwaysChecksNull)
{
    FieldRun r("StfldStruct", true);
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    // The check is an instruction of its own here, not left to a faulting access, and the unit
    // records in its flags that it contains one.
    EXPECT_EQ(r.count("cond_exc_eq"), 1);
    EXPECT_TRUE(r.cfg->flags & CFG_CHECKS_THIS);
    EXPECT_EQ(std::string(r.find(OP_COND_EXC_EQ)->inst_exc_name), "NullReferenceException");
}

// An offset up to 4096 relies on the access itself faulting on a null object; 4097 is the first
// that gets an explicit check.
TEST_F(FieldImport, NullCheckIsExplicitOnlyPastThePage)
{
    FieldRun edge("LdfldEdge");
    FieldRun far("LdfldFar", true);
    ASSERT_TRUE(edge.ok() && far.ok());
    EXPECT_EQ(edge.count("cond_exc_eq"), 0);
    EXPECT_EQ(far.count("cond_exc_eq"), 1);
    VornInst *edge_load = edge.find(OP_LOADI4_MEMBASE);
    VornInst *far_load = far.find(OP_LOADI4_MEMBASE);
    ASSERT_TRUE(edge_load && far_load);
    EXPECT_EQ(edge_load->inst_offset, 4096);
    EXPECT_EQ(far_load->inst_offset, 4097);
    // The load is marked as one that may fault, since at this offset it doubles as the null check.
    EXPECT_TRUE(edge_load->flags & VORN_INST_FAULT);
}

TEST_F(FieldImport, VolatileLoadIsFollowedByAcquire)
{
    FieldRun r("LdfldVolatile");
    ASSERT_TRUE(r.ok());
    auto it = std::find(r.ops.begin(), r.ops.end(), "loadi4_membase");
    ASSERT_NE(it, r.ops.end());
    // The acquire has to come directly after the load, so that later accesses cannot move ahead of
    // the volatile read.
    EXPECT_EQ(*(it + 1), "memory_barrier");
    EXPECT_EQ(r.find(OP_MEMORY_BARRIER)->backend, static_cast<uint64_t>(VORN_MEMORY_BARRIER_ACQ));
}

TEST_F(FieldImport, FieldAddressChecksObjectsNotManagedPointers)
{
    FieldRun obj("LdfldaObject");
    FieldRun mp("LdfldaPointer", true);
    ASSERT_TRUE(obj.ok()) << failure_text(obj.cfg);
    ASSERT_TRUE(mp.ok()) << failure_text(mp.cfg);
    EXPECT_EQ(obj.count("cond_exc_eq"), 1);
    EXPECT_EQ(mp.count("cond_exc_eq"), 0);
    // A managed pointer addresses the first byte of the value, so the field lies at plain offset
    // 4. For an object the field's recorded offset is added to the reference as it is.
    EXPECT_EQ(mp.find(OP_LONG_ADD_IMM)->inst_imm, 4);
    EXPECT_EQ(obj.find(OP_LONG_ADD_IMM)->inst_imm, holder_field("Count")->offset);
}

TEST_F(FieldImport, StructValueIsReadThroughItsVariable)
{
    FieldRun r("LdfldStructValue", true);
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    VornInst *addr = r.find(OP_LDADDR);
    ASSERT_NE(addr, nullptr);
    VornInst *load = r.find(OP_LOADI4_MEMBASE);
    ASSERT_NE(load, nullptr);
    // The struct is a value on the stack, so the importer takes the address of the variable
    // holding it and loads at offset 4 from there. That address cannot be null, hence no fault
    // mark on the load.
    EXPECT_EQ(load->inst_basereg, addr->dreg);
    EXPECT_EQ(load->inst_offset, 4);
    EXPECT_FALSE(load->flags & VORN_INST_FAULT);
}

TEST_F(FieldImport, InstanceOpcodeOnAStaticReadsTheStatic)
{
    FieldRun r("LdfldOfStatic");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    VornInst *load = r.find(OP_LOADI4_MEMBASE);
    ASSERT_NE(load, nullptr);
    // The base register already holds the static's full address, which leaves offset 0. The object
    // operand plays no part in the read, so the load is not marked as a null check.
    EXPECT_EQ(load->inst_offset, 0);
    EXPECT_FALSE(load->flags & VORN_INST_FAULT);
}

TEST_F(FieldImport, ReferenceStaticStoreIsReleased)
{
    FieldRun r("StsfldRef");
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    // Other threads can reach the object through the static, so the store is released even though
    // no card is marked.
    EXPECT_EQ(r.count("memory_barrier"), 1);
    EXPECT_EQ(r.count("card_table_wbarrier"), 0);
}

// Statics of a class that can be unloaded live in the collected heap: a reference stored there
// is marked like any heap store. Other classes' statics are roots and take a plain store.
TEST_F(FieldImport, ReferenceStaticOfAnUnloadableClassTakesTheWriteBarrier)
{
    VornMemManager *manager = m_class_get_mem_manager(fixture_class("Imp", "Holder"));
    for (int collectible : {0, 1}) {
        SCOPED_TRACE(collectible);
        VornMethod *m = fixture_method("FieldOps", "StsfldRef");
        VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
        cfg->gen_write_barriers = 1;
        int32_t saved = manager->collectible;
        // The flag belongs to the manager the fixture class really uses, so it is changed for the
        // import alone and put back before any expectation is evaluated.
        manager->collectible = collectible;
        int r = vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
        manager->collectible = saved;
        EXPECT_GE(r, 0) << failure_text(cfg);
        std::vector<std::string> ops = opcode_names(cfg);
        // The expected count is the flag itself: 0 gives no barrier and 1 gives exactly one.
        EXPECT_EQ(std::count(ops.begin(), ops.end(), "card_table_wbarrier"), collectible) << dump_blocks(cfg);
        vorn_destroy_compile(cfg);
    }
}

TEST_F(FieldImport, OneClassInitCheckPerClassPerBlock)
{
    FieldRun one("TwoReadsOneBlock");
    FieldRun two("TwoReadsTwoBlocks");
    ASSERT_TRUE(one.ok()) << failure_text(one.cfg);
    ASSERT_TRUE(two.ok()) << failure_text(two.cfg);
    // The second read in a block relies on the check already made there. A check is not carried
    // over to another block, so two reads in two blocks give two.
    EXPECT_EQ(one.class_init_checks(), 1);
    EXPECT_EQ(two.class_init_checks(), 2);
    // Compiling never runs the class constructor: the checks run it when the code does.
    VornError error;
    error_init(&error);
    // Asking for the vtable does not run the class constructor either, so the flag shows whether
    // importing did.
    VornVtable *vt = vorn_class_vtable_checked(fixture_class("Imp", "Precise"), &error);
    ASSERT_NE(vt, nullptr);
    EXPECT_FALSE(vt->initialized);
}

// The text is a part that must occur in the failure message, not the whole message.
struct FailureCase {
    const char *method;
    const char *text;
};

// The two bad tokens differ in kind: 0x04000fff names row 0xfff of the field table, while
// 0x02000002 names a row of the type table. In the invalid-code messages the IL offset is that of
// the rejected opcode, so IL_0001 means that a single one-byte instruction precedes it.
TEST_F(FieldImport, FailuresCarryTheirMessages)
{
    const FailureCase cases[] = {
        {"ReadLiteral", "Using static instructions with literal field"},
        {"ReadHidden", "System.FieldAccessException: Field `Imp.Outsider:secret' is inaccessible from method "
                       "`Imp.FieldOps:ReadHidden (Imp.Outsider)'"},
        {"BadFieldToken", "Invalid field token 0x04000fff"},
        {"FieldTokenOfTypeTable", "Invalid field token 0x02000002"},
        {"FieldOfInt", "Invalid IL code in Imp.FieldOps:FieldOfInt (int): IL_0001: ldfld"},
        {"FieldOfDouble", "Invalid IL code in Imp.FieldOps:FieldOfDouble (double): IL_0001: ldfld"},
        {"StfldOnValue", "Invalid IL code in Imp.FieldOps:StfldOnValue (Imp.Pair): IL_0002: stfld"},
        {"StfldWrongValue", "Invalid IL code in Imp.FieldOps:StfldWrongValue (Imp.Holder): IL_000a: stfld"},
        {"LdfldOtherStruct", "Invalid IL code in Imp.FieldOps:LdfldOtherStruct (Imp.Pair): IL_0001: ldfld"},
    };
    for (const FailureCase &c : cases) {
        FieldRun r(c.method);
        std::string text = failure_text(r.cfg);
        EXPECT_FALSE(r.ok()) << c.method;
        EXPECT_NE(text.find(c.text), std::string::npos) << c.method << ": " << text;
    }
}

TEST_F(FieldImport, MethodsThatSkipVisibilityReadHiddenFields)
{
    VornMethod *m = fixture_method("FieldOps", "ReadHidden");
    ASSERT_NE(m, nullptr);
    // The flag is set on the shared method object, which FieldRun finds again by name. The import
    // is over when the constructor returns, so the flag can be cleared before the results are
    // read.
    m->skip_visibility = 1;
    FieldRun r("ReadHidden");
    m->skip_visibility = 0;
    EXPECT_TRUE(r.ok()) << failure_text(r.cfg);
    EXPECT_EQ(r.count("loadi4_membase"), 1);
}

// At namespace scope because the print handler is a plain function pointer: the lambda converted
// to it cannot capture a local variable.
std::string printed_text;

TEST_F(FieldImport, ClassInitCheckIsReportedAtVerboseThree)
{
    for (int verbose : {2, 3}) {
        SCOPED_TRACE(verbose);
        VornMethod *m = fixture_method("FieldOps", "TwoReadsOneBlock");
        VornCfg *cfg = mini_create_compile_unit(m, VORN_OPT_BUILTIN_DEFAULT, 0);
        cfg->verbose = verbose;
        printed_text.clear();
        // Installed around the import only, so the captured text holds nothing printed by the test
        // itself.
        GPrintFunc saved = vorneg_set_print_handler([](const char *text) { printed_text += text; });
        int r = vorn_method_to_ir(cfg, m, nullptr, nullptr, nullptr, nullptr, 0, false);
        vorneg_set_print_handler(saved);
        EXPECT_GE(r, 0) << failure_text(cfg);
        const std::string line = "class Imp.Precise needs init call for Value\n";
        size_t at = printed_text.find(line);
        EXPECT_EQ(at != std::string::npos, verbose == 3) << printed_text;
        if (verbose == 3) {
            // The method reads Precise twice in one block but gets a single check, so searching on
            // from the end of the first report must find no second one.
            EXPECT_EQ(printed_text.find("needs init call", at + line.size()), std::string::npos) << printed_text;
        }
        vorn_destroy_compile(cfg);
    }
}

TEST_F(FieldImport, ThreadStaticIsTwoLoadsFromTheThread)
{
    // Declared before the run so that it is in force during the import. The thread is then
    // obtained through a getter call, which is the one call counted at the end.
    FallbackTls getter_form;
    FieldRun r("ReadThreadStatic", true);
    VornClass *holder = fixture_class("Imp", "ThreadHolder");
    VornClassField *field = vorn_class_get_field_from_name_full(holder, "Count", nullptr);
    ASSERT_NE(field, nullptr);
    // The thread's slot: chunk index in the low six bits, byte offset in the chunk above them.
    uint32_t offset = 0;
    // For example, an offset of 0x1082 has 2 in its low six bits and 0x42 above them: the chunk
    // pointer is at byte 2 * 8 = 16 of the table, and the field at byte 66 of that chunk.
    ASSERT_TRUE(vorn_special_static_field_offset(field, &offset));
    ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
    VornInst *table = r.find(OP_LOAD_MEMBASE, 0);
    VornInst *chunk = r.find(OP_LOAD_MEMBASE, 1);
    VornInst *addr = r.find(OP_ADD_IMM);
    ASSERT_TRUE(table && chunk && addr);
    EXPECT_EQ(table->inst_offset, static_cast<int64_t>(offsetof(VornThreadInternal, static_data)));
    EXPECT_EQ(chunk->inst_offset, static_cast<int64_t>(offset & 0x3f) * 8);
    // The second load is based on the result of the first: thread to table, then table to chunk.
    EXPECT_EQ(chunk->inst_basereg, table->dreg);
    EXPECT_EQ(addr->inst_imm, static_cast<int64_t>(offset >> 6));
    EXPECT_EQ(r.count("call"), 1); // the thread's getter
}

struct FoldCase {
    const char *method;
    const char *field;
    // The raw bits placed in the field before the import; value is what the folded constant must
    // hold after widening.
    uint64_t stored;
    int opcode; // -1: not folded
    int64_t value;
};

TEST_F(FieldImport, InitOnlyStaticsFoldAtTheirWidths)
{
    VornClass *holder = fixture_class("Imp", "Holder");
    VornError error;
    error_init(&error);
    VornVtable *vt = vorn_class_vtable_checked(holder, &error);
    ASSERT_NE(vt, nullptr);
    auto *data = static_cast<uint8_t *>(vorn_vtable_get_static_field_data(vt));
    // Widening follows the field's type: the byte 0xfb of a signed field becomes 251 - 256 = -5,
    // while 200 in an unsigned byte and 0xffff in a char keep their values. The double, the string
    // and the struct must still be loaded, so their rows have no constant to look for.
    const FoldCase cases[] = {
        {"RoByte", "RoByte", 200, OP_ICONST, 200},
        {"RoSByte", "RoSByte", 0xfb, OP_ICONST, -5},
        {"RoChar", "RoChar", 0xffff, OP_ICONST, 0xffff},
        {"RoLong", "RoLong", 0x123456789abcdefull, OP_I8CONST, 0x123456789abcdefll},
        {"RoPtr", "RoPtr", 0x7000, OP_I8CONST, 0x7000},
        {"RoDouble", "RoDouble", 0x3ff0000000000000ull, -1, 0},
        {"RoString", "RoString", 0, -1, 0},
        {"RoPair", "RoPair", 0, -1, 0},
    };
    // Folding takes the value at compile time, which is right only once the class constructor can
    // no longer change it, so the class is marked initialised by hand.
    vt->initialized = 1;
    for (const FoldCase &c : cases) {
        SCOPED_TRACE(c.method);
        VornClassField *field = holder_field(c.field);
        ASSERT_NE(field, nullptr);
        ASSERT_GE(field->offset, 0);
        uint64_t saved;
        memcpy(&saved, data + field->offset, 8);
        // Eight bytes are written whatever the field's width. A narrow field takes the low bytes,
        // as x86-64 is little-endian, and the neighbours overwritten with it are restored from the
        // saved copy right after the import.
        memcpy(data + field->offset, &c.stored, 8);
        FieldRun r(c.method);
        memcpy(data + field->offset, &saved, 8);
        ASSERT_TRUE(r.ok()) << failure_text(r.cfg);
        bool loads = r.count("loadu1_membase") + r.count("loadi1_membase") + r.count("loadu2_membase") +
                     r.count("loadi8_membase") + r.count("load_membase") + r.count("loadr8_membase") +
                     r.count("loadi4_membase") + r.count("loadv_membase") > 0;
        if (c.opcode < 0) {
            EXPECT_TRUE(loads);
            continue;
        }
        EXPECT_FALSE(loads);
        VornInst *constant = nullptr;
        // The method may contain other constants of the same opcode, so each one is tried. The
        // loop ends with null when none holds the expected value.
        for (int n = 0; (constant = r.find(c.opcode, n)); ++n)
            if (constant->inst_c0 == c.value)
                break;
        EXPECT_NE(constant, nullptr);
    }
    FieldRun v("RoByteVolatile");
    // Folding removes the load of a volatile field but not its ordering: the barrier stays.
    EXPECT_EQ(v.count("memory_barrier"), 1);
    EXPECT_EQ(v.count("loadu1_membase"), 0);
    // The vtable is shared with the other tests, which would otherwise see Holder's init-only
    // statics as ready to fold.
    vt->initialized = 0;
}

} // namespace
