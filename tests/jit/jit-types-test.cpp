// Type-driven choices on real classes of our core library and of a small fixture: register
// moves, loads and stores, stack kinds, and the StackCrawlMark local of an unmarked method.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "eglib/glib.h"
#include "jit-test-support.h"
#include "jit/ir/jit-print.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/metadata-services.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/metadata-types.h"
#include "support/host-start.h"

namespace {

// Feeds real metadata types to the maps that choose moves, loads, stores and evaluation-stack
// kinds, and compares the results with fixed expectations. The two images are opened once and
// shared by the suite, while each test gets its own TestUnit. Flags on that unit, such as opt,
// gshared and gsharedvt, change what the same type maps to, so several tests flip them between
// checks. Classes and methods are shared metadata: a change made to one remains visible to later
// tests unless it is undone.
VornImage *fixture = nullptr;
VornImage *corlib = nullptr;

struct JitTypes : ::testing::Test {
    static void SetUpTestSuite()
    {
        // Start-up loaded the core library; the fixture opens through the default load context.
        static bool done = [] {
            // This runs once, through the initialisation of the function-local static, and its
            // result is kept. If the core library or the fixture is not available, the assertion
            // below fails the suite set-up.
            corlib = vorn_defaults.corlib;
            if (!corlib)
                return false;
            fixture = test_host_start::open_assembly_image(JIT_FIXTURE_DIR "/JitTypes.dll");
            return fixture != nullptr;
        }();
        ASSERT_TRUE(done);
    }
    VornClass *cls(VornImage *image, const char *ns, const char *name)
    {
        VornClass *klass = vorn_class_from_name(image, ns, name);
        EXPECT_NE(klass, nullptr) << name;
        // A missing class is recorded as a failure but still returned as null, so callers that go
        // on to use it assert on the result first. A class that is found is initialised before it
        // is handed out.
        if (klass)
            vorn_class_init_internal(klass);
        return klass;
    }
    // The type parameter of the core List`1, as shared code sees it when shared as constraint.
    VornType *shared_var(VornType *constraint)
    {
        VornClass *list = cls(corlib, "System.Collections.Generic", "List`1");
        VornGenericContainer *container = list ? vorn_class_get_generic_container(list) : nullptr;
        EXPECT_NE(container, nullptr);
        if (!container)
            return nullptr;
        // The container's own instantiation lists its parameters, so argument 0 is the T of
        // List`1. The constraint decides which kind of shared variable comes back: object for
        // references, a struct for value types.
        return mini_get_shared_gparam(container->context.class_inst->type_argv[0], constraint);
    }
    TestUnit unit;
};

TEST_F(JitTypes, RegmoveOfByrefSimdAndScalars)
{
    VornClass *vec = cls(fixture, "", "Vec16");
    VornClass *pair = cls(fixture, "", "Pair8");
    ASSERT_TRUE(vec && pair);
    // The SIMD mark is set by hand, so the test controls it independently of how the class was
    // loaded.
    vorn_class_set_is_simd_type(vec, true);
    vorn_class_set_is_simd_type(pair, true);
    // The this argument is a by-reference type, so a pointer is moved and the vector mark on the
    // class is irrelevant.
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, m_class_get_this_arg(vec)), OP_MOVE);
    // The mark alone is not enough: until VORN_OPT_SIMD is turned on below, the struct is still
    // moved as an ordinary value type.
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, m_class_get_byval_arg(vec)), OP_VMOVE);
    unit.cfg->opt = VORN_OPT_SIMD;
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, m_class_get_byval_arg(vec)), OP_XMOVE);
    EXPECT_EQ(vorn_type_to_load_membase(unit.cfg, m_class_get_byval_arg(vec)), OP_LOADX_MEMBASE);
    EXPECT_EQ(vorn_type_to_store_membase(unit.cfg, m_class_get_byval_arg(vec)), OP_STOREX_MEMBASE);
    // Pair8 has the same mark and the option is on, yet it keeps the value-type opcodes, so those
    // two conditions do not suffice for every struct.
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, m_class_get_byval_arg(pair)), OP_VMOVE);
    EXPECT_EQ(vorn_type_to_load_membase(unit.cfg, m_class_get_byval_arg(pair)), OP_LOADV_MEMBASE);
    // Clearing the mark shows the fallback to a value-type move with the option still on, and also
    // puts the shared class back for the tests that follow.
    vorn_class_set_is_simd_type(vec, false);
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, m_class_get_byval_arg(vec)), OP_VMOVE);
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, m_class_get_byval_arg(vorn_defaults.single_class)), OP_RMOVE);
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, m_class_get_byval_arg(vorn_defaults.string_class)), OP_MOVE);
}

struct LoadStoreCase {
    // The address of the vorn_defaults member, not the class itself, so the class is read only
    // when the row is used.
    VornClass **klass;
    int load, store;
    VornStackType kind;
};

TEST_F(JitTypes, LoadsStoresAndStackKinds)
{
    // Loads of small integers differ by sign, since the value is widened to a 32-bit stack slot,
    // but stores do not: sbyte and boolean both use the one-byte store. Float stays FLOAT32
    // because TestUnit sets r4_stack_type that way.
    const LoadStoreCase cases[] = {
        {&vorn_defaults.sbyte_class, OP_LOADI1_MEMBASE, OP_STOREI1_MEMBASE_REG, EVAL_STACK_INT32},
        {&vorn_defaults.boolean_class, OP_LOADU1_MEMBASE, OP_STOREI1_MEMBASE_REG, EVAL_STACK_INT32},
        {&vorn_defaults.char_class, OP_LOADU2_MEMBASE, OP_STOREI2_MEMBASE_REG, EVAL_STACK_INT32},
        {&vorn_defaults.uint32_class, OP_LOADU4_MEMBASE, OP_STOREI4_MEMBASE_REG, EVAL_STACK_INT32},
        {&vorn_defaults.uint64_class, OP_LOADI8_MEMBASE, OP_STOREI8_MEMBASE_REG, EVAL_STACK_INT64},
        {&vorn_defaults.single_class, OP_LOADR4_MEMBASE, OP_STORER4_MEMBASE_REG, EVAL_STACK_FLOAT32},
        {&vorn_defaults.double_class, OP_LOADR8_MEMBASE, OP_STORER8_MEMBASE_REG, EVAL_STACK_FLOAT64},
        {&vorn_defaults.int_class, OP_LOAD_MEMBASE, OP_STORE_MEMBASE_REG, EVAL_STACK_NATIVE_INT},
        {&vorn_defaults.string_class, OP_LOAD_MEMBASE, OP_STORE_MEMBASE_REG, EVAL_STACK_OBJECT},
        {&vorn_defaults.typed_reference_class, OP_LOADV_MEMBASE, OP_STOREV_MEMBASE, EVAL_STACK_VALUETYPE},
    };
    for (const LoadStoreCase &c : cases) {
        VornType *type = m_class_get_byval_arg(*c.klass);
        EXPECT_EQ(vorn_type_to_load_membase(unit.cfg, type), c.load) << m_class_get_name(*c.klass);
        EXPECT_EQ(vorn_type_to_store_membase(unit.cfg, type), c.store) << m_class_get_name(*c.klass);
        VornInst ins{};
        mini_type_to_eval_stack_type(unit.cfg, type, &ins);
        EXPECT_EQ(ins.type, c.kind) << m_class_get_name(*c.klass);
    }
    VornInst byref{};
    mini_type_to_eval_stack_type(unit.cfg, m_class_get_this_arg(vorn_defaults.int32_class), &byref);
    // A by-reference argument is typed as a native int here, not as a managed pointer, whatever it
    // points to.
    EXPECT_EQ(byref.type, EVAL_STACK_NATIVE_INT);
    VornInst i4{};
    i4.type = EVAL_STACK_INT32;
    EXPECT_EQ(type_from_stack_type(&i4), m_class_get_byval_arg(vorn_defaults.int32_class));
    EXPECT_EQ(ldind_to_type(VORN_CEE_LDIND_I), vorn_defaults.int_class);
    EXPECT_EQ(stind_to_type(VORN_CEE_STIND_R4), vorn_defaults.single_class);
}

TEST_F(JitTypes, UnderlyingTypes)
{
    VornType *boolean = m_class_get_byval_arg(vorn_defaults.boolean_class);
    // Reduction leaves only representation types: boolean becomes an unsigned byte, char an
    // unsigned 16-bit value, a string a plain object, and any by-reference type a native int.
    EXPECT_EQ(mini_type_get_underlying_type(boolean)->type, VORN_TYPE_U1);
    EXPECT_EQ(mini_type_get_underlying_type(m_class_get_byval_arg(vorn_defaults.char_class))->type, VORN_TYPE_U2);
    EXPECT_EQ(mini_type_get_underlying_type(m_class_get_byval_arg(vorn_defaults.string_class))->type, VORN_TYPE_OBJECT);
    EXPECT_EQ(mini_type_get_underlying_type(m_class_get_this_arg(vorn_defaults.double_class))->type, VORN_TYPE_I);
    EXPECT_TRUE(mini_type_is_reference(m_class_get_byval_arg(vorn_defaults.string_class)));
    // A reference to a string is an address and not an object reference, so it must not be treated
    // as one.
    EXPECT_FALSE(mini_type_is_reference(m_class_get_this_arg(vorn_defaults.string_class)));
    VornClass *vec = cls(fixture, "", "Vec16");
    ASSERT_NE(vec, nullptr);
    EXPECT_TRUE(mini_type_is_vtype(m_class_get_byval_arg(vec)));
    int32_t align = 0;
    EXPECT_EQ(mini_type_stack_size(m_class_get_byval_arg(vec), &align), 16);
    // An int32 still takes a full 8-byte stack slot, and the alignment pointer may be null when
    // the caller does not need it.
    EXPECT_EQ(mini_type_stack_size(m_class_get_byval_arg(vorn_defaults.int32_class), nullptr), 8);
}

TEST_F(JitTypes, StackCrawlMarkLocalFailsCompile)
{
    VornClass *mark = cls(corlib, "System.Threading", "StackCrawlMark");
    ASSERT_NE(mark, nullptr);
    VornClass *object = vorn_defaults.object_class;
    vorn_class_init_internal(object);
    // The check looks at the method being compiled, so the unit needs a real one; its body plays
    // no part.
    unit.cfg->method = vorn_class_get_method_from_name(object, "ToString", 0);
    ASSERT_NE(unit.cfg->method, nullptr);
    // The method belongs to the core library and is seen by other tests, so its flags are saved
    // here and restored at the end.
    uint16_t saved = unit.cfg->method->flags;
    // Bit 0x8000 is what the variable creation depends on: with it clear the call returns null and
    // records an invalid program, with it set the variable is made.
    unit.cfg->method->flags &= static_cast<uint16_t>(~0x8000);
    EXPECT_EQ(vorn_compile_create_var(unit.cfg, m_class_get_byval_arg(mark), OP_LOCAL), nullptr);
    EXPECT_EQ(unit.cfg->exception_type, VORN_EXCEPTION_INVALID_PROGRAM);
    ASSERT_NE(unit.cfg->exception_message, nullptr);
    EXPECT_NE(std::string(unit.cfg->exception_message).find("which contains a StackCrawlMark local variable must be "
                                                            "decorated with [System.Security.DynamicSecurityMethod]."),
              std::string::npos);
    // A recorded failure stays on the unit, so it is cleared before the second attempt; otherwise
    // the last check would still see the first error.
    unit.cfg->exception_type = VORN_EXCEPTION_NONE;
    unit.cfg->method->flags |= 0x8000;
    VornInst *var = vorn_compile_create_var(unit.cfg, m_class_get_byval_arg(mark), OP_LOCAL);
    ASSERT_NE(var, nullptr);
    // The local is typed by its underlying integer, not as a value type.
    EXPECT_EQ(var->type, EVAL_STACK_INT32);
    EXPECT_EQ(unit.cfg->exception_type, VORN_EXCEPTION_NONE);
    unit.cfg->method->flags = saved;
}

TEST_F(JitTypes, ClassSuffixes)
{
    VornClass *vec = cls(fixture, "", "Vec16");
    ASSERT_NE(vec, nullptr);
    VornInst *move = unit.ins(OP_XMOVE, 20, 21);
    move->klass = vec;
    GString *s = vorn_print_ins_index_strbuf(-1, move);
    // The class has no namespace, so its name is printed without a leading dot.
    EXPECT_STREQ(s->str, " xmove R20 <- R21 [Vec16]");
    vorneg_g_string_free(s, true);
    VornInst *cast = unit.ins(OP_CASTCLASS, 22, 23);
    cast->klass = vorn_defaults.string_class;
    s = vorn_print_ins_index_strbuf(-1, cast);
    EXPECT_STREQ(s->str, " castclass R22 <- R23 System.String");
    vorneg_g_string_free(s, true);
    // The instruction is reused without a class, and the whole bracketed suffix has to go, not
    // just the name inside it.
    move->klass = nullptr;
    s = vorn_print_ins_index_strbuf(-1, move);
    EXPECT_STREQ(s->str, " xmove R20 <- R21");
    vorneg_g_string_free(s, true);
}

TEST_F(JitTypes, GcTrackedVariables)
{
    // Must be on before the variables are created, because the marks checked below are recorded at
    // creation.
    unit.cfg->compute_gc_maps = 1;
    VornInst *ref = vorn_compile_create_var(unit.cfg, m_class_get_byval_arg(vorn_defaults.string_class), OP_LOCAL);
    VornInst *mp = vorn_compile_create_var(unit.cfg, m_class_get_this_arg(vorn_defaults.int32_class), OP_LOCAL);
    VornInst *i8 = vorn_compile_create_var(unit.cfg, m_class_get_byval_arg(vorn_defaults.int64_class), OP_ARG);
    EXPECT_TRUE(ref->flags & VORN_INST_GC_TRACKED);
    // Object references and managed pointers are recorded in separate arrays, both indexed by the
    // variable's register. Only the object reference also carries the GC_TRACKED flag.
    EXPECT_EQ(unit.cfg->ref_vregs[ref->dreg], 1);
    EXPECT_EQ(unit.cfg->mp_vregs[mp->dreg], 1);
    EXPECT_FALSE(mp->flags & VORN_INST_GC_TRACKED);
    EXPECT_EQ(i8->type, EVAL_STACK_INT64);
    EXPECT_EQ(i8->opcode, OP_ARG);
}

struct StindCase {
    VornType *type;
    int want;
    const char *what;
};

// Types are reduced before the store opcode is chosen: Boolean stores a byte, a by-reference
// type (even to a reference) a native int, a string a reference, a struct goes through stobj.
TEST_F(JitTypes, StoreOpcodeOfReducedType)
{
    VornClass *vec = cls(fixture, "", "Vec16");
    ASSERT_NE(vec, nullptr);
    const StindCase cases[] = {
        {m_class_get_byval_arg(vorn_defaults.boolean_class), VORN_CEE_STIND_I1, "bool"},
        {m_class_get_byval_arg(vorn_defaults.char_class), VORN_CEE_STIND_I2, "char"},
        {m_class_get_byval_arg(vorn_defaults.uint32_class), VORN_CEE_STIND_I4, "uint"},
        {m_class_get_byval_arg(vorn_defaults.int64_class), VORN_CEE_STIND_I8, "long"},
        {m_class_get_byval_arg(vorn_defaults.single_class), VORN_CEE_STIND_R4, "float"},
        {m_class_get_byval_arg(vorn_defaults.string_class), VORN_CEE_STIND_REF, "string"},
        {m_class_get_this_arg(vorn_defaults.string_class), VORN_CEE_STIND_I, "string&"},
        {m_class_get_byval_arg(vec), VORN_CEE_STOBJ, "struct"},
    };
    for (const StindCase &c : cases)
        EXPECT_EQ(mini_type_to_stind(unit.cfg, c.type), c.want) << c.what;
    VornType *var = shared_var(m_class_get_byval_arg(vorn_defaults.typehandle_class));
    ASSERT_NE(var, nullptr);
    // The statement runs in a child process, so the failed assertion leaves this unit usable for
    // the check that follows with gshared set.
    EXPECT_DEATH(mini_type_to_stind(unit.cfg, var), "cfg->gshared");
    unit.cfg->gshared = 1;
    EXPECT_EQ(mini_type_to_stind(unit.cfg, var), VORN_CEE_STOBJ);
    unit.cfg->gshared = 0;
}

// Shared code stores a type variable by the kind it is shared as: a variable shared over
// reference types stores a reference (so stfld through it takes a write barrier), one shared over
// value types, or over a primitive, keeps stobj.
TEST_F(JitTypes, SharedTypeVariableStoresByItsSharedKind)
{
    const struct {
        // The type the variable is shared as; it goes to shared_var and selects the kind that the
        // store is based on.
        VornType *constraint;
        int want;
        const char *what;
    } cases[] = {
        {m_class_get_byval_arg(vorn_defaults.object_class), VORN_CEE_STIND_REF, "shared over references"},
        {m_class_get_byval_arg(vorn_defaults.typehandle_class), VORN_CEE_STOBJ, "shared over value types"},
        {m_class_get_byval_arg(vorn_defaults.int32_class), VORN_CEE_STOBJ, "shared over int"},
    };
    unit.cfg->gshared = 1;
    for (const auto &c : cases) {
        VornType *var = shared_var(c.constraint);
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(mini_type_to_stind(unit.cfg, var), c.want) << c.what;
        // The by-reference bit is set on a copy, because the variable returned above may be used
        // elsewhere. With the bit set, the store is a native int for every constraint in the
        // table.
        VornType byref = *var;
        byref.byref = 1;
        EXPECT_EQ(mini_type_to_stind(unit.cfg, &byref), VORN_CEE_STIND_I) << c.what;
    }
}

// A variable shared over value types stays a type variable once reduced: it is loaded, stored and
// moved as a value type, and typed as one on the stack; outside shared code it is fatal.
TEST_F(JitTypes, ValueTypeSharedVariableMapsToValueOpcodes)
{
    VornType *var = shared_var(m_class_get_byval_arg(vorn_defaults.typehandle_class));
    ASSERT_NE(var, nullptr);
    // Both flags are needed for a variable shared over value types, and the checks below remove
    // them one at a time.
    unit.cfg->gshared = 1;
    unit.cfg->gsharedvt = 1;
    EXPECT_EQ(vorn_type_to_load_membase(unit.cfg, var), OP_LOADV_MEMBASE);
    EXPECT_EQ(vorn_type_to_store_membase(unit.cfg, var), OP_STOREV_MEMBASE);
    EXPECT_EQ(vorn_type_to_regmove(unit.cfg, var), OP_VMOVE);
    VornInst ins{};
    mini_type_to_eval_stack_type(unit.cfg, var, &ins);
    EXPECT_EQ(ins.type, EVAL_STACK_VALUETYPE);
    // With gshared still on, dropping gsharedvt alone trips the second condition, so the message
    // names that flag.
    unit.cfg->gsharedvt = 0;
    EXPECT_DEATH(mini_type_to_eval_stack_type(unit.cfg, var, &ins), "cfg->gsharedvt");
    // With both flags off, the message names gshared, which shows that it is tested before
    // gsharedvt.
    unit.cfg->gshared = 0;
    EXPECT_DEATH(vorn_type_to_load_membase(unit.cfg, var), "cfg->gshared");
    EXPECT_DEATH(vorn_type_to_store_membase(unit.cfg, var), "cfg->gshared");
    EXPECT_DEATH(vorn_type_to_regmove(unit.cfg, var), "cfg->gshared");
    EXPECT_DEATH(mini_type_to_eval_stack_type(unit.cfg, var, &ins), "cfg->gshared");
}

// Typed references are value types of the core TypedReference class; a reference-type generic
// instance is an object that keeps its own class.
TEST_F(JitTypes, EvalStackKindKeepsTheClass)
{
    VornInst typed{};
    mini_type_to_eval_stack_type(unit.cfg, m_class_get_byval_arg(vorn_defaults.typed_reference_class), &typed);
    EXPECT_EQ(typed.type, EVAL_STACK_VALUETYPE);
    EXPECT_EQ(typed.klass, vorn_defaults.typed_reference_class);
    VornInst none{};
    mini_type_to_eval_stack_type(unit.cfg, m_class_get_byval_arg(vorn_defaults.void_class), &none);
    // Void has no value on the stack, so it maps to the invalid kind and is not an error.
    EXPECT_EQ(none.type, EVAL_STACK_INVALID);
    // This variant returns the kind directly instead of filling in an instruction, and it must
    // agree with the one above.
    EXPECT_EQ(mini_type_to_stack_type(unit.cfg, m_class_get_byval_arg(vorn_defaults.typed_reference_class)),
              EVAL_STACK_VALUETYPE);
    EXPECT_EQ(mini_type_to_stack_type(unit.cfg, m_class_get_this_arg(vorn_defaults.string_class)),
              EVAL_STACK_NATIVE_INT);
}

TEST_F(JitTypes, LdindAndStindClasses)
{
    // The order has to follow the ldind opcodes, because the loop adds the index to LDIND_I1:
    // index 0 is sbyte, index 7 is the native int and index 10 is the object reference.
    VornClass **const ldind[] = {
        &vorn_defaults.sbyte_class, &vorn_defaults.byte_class, &vorn_defaults.int16_class,
        &vorn_defaults.uint16_class, &vorn_defaults.int32_class, &vorn_defaults.uint32_class,
        &vorn_defaults.int64_class, &vorn_defaults.int_class, &vorn_defaults.single_class,
        &vorn_defaults.double_class, &vorn_defaults.object_class,
    };
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ldind_to_type(VORN_CEE_LDIND_I1 + i), *ldind[i]) << i;
    // The stores are paired with their opcodes explicitly, since stind.i lies apart from the other
    // stind instructions in the CIL encoding and a running index would miss it.
    const std::pair<int, VornClass **> stind[] = {
        {VORN_CEE_STIND_REF, &vorn_defaults.object_class}, {VORN_CEE_STIND_I1, &vorn_defaults.sbyte_class},
        {VORN_CEE_STIND_I2, &vorn_defaults.int16_class},   {VORN_CEE_STIND_I4, &vorn_defaults.int32_class},
        {VORN_CEE_STIND_I8, &vorn_defaults.int64_class},   {VORN_CEE_STIND_R4, &vorn_defaults.single_class},
        {VORN_CEE_STIND_R8, &vorn_defaults.double_class},  {VORN_CEE_STIND_I, &vorn_defaults.int_class},
    };
    for (auto [op, klass] : stind)
        EXPECT_EQ(stind_to_type(op), *klass) << op;
    // The reverse direction, from stack kind to type. These kinds need no class on the
    // instruction, unlike the managed pointer and the value type below.
    const std::pair<VornStackType, VornClass **> back[] = {
        {EVAL_STACK_INT64, &vorn_defaults.int64_class}, {EVAL_STACK_NATIVE_INT, &vorn_defaults.int_class},
        {EVAL_STACK_FLOAT64, &vorn_defaults.double_class}, {EVAL_STACK_FLOAT32, &vorn_defaults.single_class},
        {EVAL_STACK_OBJECT, &vorn_defaults.object_class},
    };
    for (auto [kind, klass] : back) {
        VornInst ins{};
        ins.type = kind;
        EXPECT_EQ(type_from_stack_type(&ins), m_class_get_byval_arg(*klass)) << int(kind);
    }
    VornInst mp{};
    mp.type = EVAL_STACK_MANAGED_PTR;
    // For a managed pointer klass is the class pointed to, so the result is that class's
    // by-reference type and not its by-value one.
    mp.klass = vorn_defaults.int32_class;
    EXPECT_EQ(type_from_stack_type(&mp), m_class_get_this_arg(vorn_defaults.int32_class));
    VornInst vt{};
    vt.type = EVAL_STACK_VALUETYPE;
    // The kind says only that this is a value type, so the exact type has to come from klass.
    vt.klass = vorn_defaults.typed_reference_class;
    EXPECT_EQ(type_from_stack_type(&vt), m_class_get_byval_arg(vorn_defaults.typed_reference_class));
}

// Kinds the maps do not know are internal errors, each with its own message.
TEST_F(JitTypes, UnknownKindsAreFatal)
{
    VornType sentinel{};
    // The sentinel is a marker in signatures and not a type a value can have, so none of the maps
    // has an entry for it. Its code, 0x41, appears in the messages.
    sentinel.type = VORN_TYPE_SENTINEL;
    EXPECT_DEATH(vorn_type_to_load_membase(unit.cfg, &sentinel), "unknown type 0x41 in type_to_load_membase");
    EXPECT_DEATH(vorn_type_to_store_membase(unit.cfg, &sentinel), "unknown type 0x41 in type_to_store_membase");
    // The expected text says type_to_regstore although the function is named regmove, so a search
    // for the message by function name will not find it.
    EXPECT_DEATH(vorn_type_to_regmove(unit.cfg, &sentinel), "unknown type 0x41 in type_to_regstore");
    VornInst ins{};
    EXPECT_DEATH(mini_type_to_eval_stack_type(unit.cfg, &sentinel, &ins), "unknown type 0x41 in eval stack type");
    // An empty pattern matches any output, so this checks only that the call dies.
    EXPECT_DEATH(mini_type_to_stack_type(unit.cfg, &sentinel), "");
    // The invalid kind has the value 0, which is the number quoted in the expected message.
    ins.type = EVAL_STACK_INVALID;
    EXPECT_DEATH(type_from_stack_type(&ins), "stack type 0 to vorntype not handled");
    // One past the last ldind opcode, so this tests the upper end of the range that the previous
    // test walks through.
    EXPECT_DEATH(ldind_to_type(VORN_CEE_LDIND_REF + 1), "Unknown ldind type");
    EXPECT_DEATH(stind_to_type(VORN_CEE_ADD), "Unknown stind type");
}

} // namespace
