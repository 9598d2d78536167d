// Invalid IL ends every compile with an InvalidProgramException whose message names the method
// and the failing instruction (or why there is none), never with a crash.
#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "import-test-support.h"
#include "jit/driver/jit-driver.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"

using namespace import_test;

namespace {

struct JitImportInvalid : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_TRUE(load_fixture()); }
};

struct InvalidCase {
    const char *method;
    const char *description; // the text after "Invalid IL code in <name>: "
};

std::string expect_invalid(VornMethod *m)
{
    VornCfg *cfg = compile(m);
    std::string text = failure_text(cfg);
    vorn_destroy_compile(cfg);
    return text;
}

TEST_F(JitImportInvalid, TableOfMalformedBodies)
{
    const InvalidCase cases[] = {
        {"BranchToEnd", "IL_0000: br.s      IL_0002"},
        {"TrailingBrtrue", "IL_0001: brtrue.s  IL_0000"},
        {"DepthMismatch", "IL_0005: pop"},
        {"ArgOutOfRange", "IL_0000: ldarg.s   5"},
        {"LocalOutOfRange", "IL_0000: ldloc.s   3"},
        {"ObjectIntoInt32Local", "IL_0001: stloc.0"},
        {"StindRefInt32", "IL_0002: stind.ref"},
        {"AddObjectInt32", "IL_0002: add"},
        {"ConvI4Object", "IL_0001: conv.i4"},
        {"ConvR8Object", "IL_0001: conv.r8"},
        {"ConvOvfIUnObject", "IL_0001: conv.ovf.i.un"},
        {"ConvOvfI4Object", "IL_0001: conv.ovf.i4"},
        {"ConvRUnObject", "IL_0001: conv.r.un"},
        {"ConvUStruct", "IL_0001: conv.u"},
        {"Op36", "IL_0000: "},
        {"Op119", "IL_0000: "},
        {"Op120", "IL_0000: "},
        {"Op264", "IL_0000: "},
        {"Op272", "IL_0000: "},
        {"Op283", "IL_0000: "},
        {"Op290", "IL_0000: "},
        {"Op300", "IL_0000: "},
        {"Op301", "IL_0000: "},
        {"Op310", "IL_0000: "},
        {"Op311", "IL_0000: "},
        {"NotTaken", "IL_0000: "},
        {"SwitchThirdPastEnd", "IL_000e: "},
        {"BrfalseFloat64", "IL_0009: brfalse.s"},
        {"BrfalseFloat32", "IL_0005: brfalse.s"},
        {"AddOvfFloat32", "IL_000a: add.ovf"},
        {"LdcI8Cut", "IL_0000: "},
        {"PushPastMaxStack", "IL_0001: ldc.i4.2"},
        {"DupPastMaxStack", "IL_0001: dup"},
        {"MvarLocal", "a parameter or local has the type of a generic parameter the method does not have"},
        {"MvarArg", "a parameter or local has the type of a generic parameter the method does not have"},
        {"StfldOnString", "IL_0006: stfld"},
        {"LdfldOnString", "IL_0005: ldfld"},
        {"JmpInFilter", "IL_0003: jmp"},
        {"JmpInTry", "IL_0000: jmp"},
        {"TailWithoutRet", "IL_0004: call"},
        {"TailInTry", "IL_0004: call"},
        {"VolatileCall", "IL_0002: call"},
        {"TailBeforeLdc", "IL_0000: tail."},
        {"ConstrainedCall", "IL_0007: call"},
        {"AddInt32Int64", "IL_000a: add"},
        {"BeqInt64Int32", "IL_000a: beq.s"},
        {"RetInTry", "IL_0000: ret"},
        {"RetInCatch", "IL_0003: ret"},
    };
    for (const InvalidCase &c : cases) {
        VornMethod *m = fixture_method("Bad", c.method);
        ASSERT_NE(m, nullptr) << c.method;
        std::string text = expect_invalid(m);
        std::string prefix = std::string("System.InvalidProgramException: Invalid IL code in Imp.Bad:") + c.method;
        EXPECT_EQ(text.rfind(prefix, 0), 0u) << c.method << " gave " << text;
        EXPECT_NE(text.find(std::string(": ") + c.description), std::string::npos) << c.method << " gave " << text;
        EXPECT_EQ(text.back(), '\n') << c.method << " gave [" << text << "]";
    }
}

// A plain assembled method is covered by the table above ("NotTaken").
TEST_F(JitImportInvalid, InternalOpcodesOnlyInRuntimeWrappers)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    ASSERT_NE(model, nullptr);
    struct Kind {
        uint8_t wrapper;
        bool dynamic;
        bool accepted;
    } kinds[] = {
        {VORN_WRAPPER_DYNAMIC_METHOD, true, false},
        {VORN_WRAPPER_NONE, true, false},
        {VORN_WRAPPER_OTHER, false, true},
        {VORN_WRAPPER_NATIVE_TO_MANAGED, true, true}, // a runtime wrapper built as a dynamic method
    };
    // vorn_not_taken; ret, and ldnull; vorn_ld_delegate_method_ptr; pop; ret
    for (const Kind &k : kinds) {
        for (std::vector<uint8_t> code : {std::vector<uint8_t>{0xF0, 0x0C, 0x2A}, std::vector<uint8_t>{0x14, 0xF0, 0x1E, 0x26, 0x2A}}) {
            Synthetic s;
            s.code = code;
            s.wrapper_type = k.wrapper;
            s.dynamic = k.dynamic;
            VornCfg *cfg = compile(s.build(model));
            bool ok = cfg->exception_type == VORN_EXCEPTION_NONE;
            EXPECT_EQ(ok, k.accepted) << int(k.wrapper) << " " << k.dynamic << " " << failure_text(cfg);
            vorn_destroy_compile(cfg);
        }
    }
}

// A wrapper's vorn_objaddr of null (a value without a class) leaves a managed pointer whose
// target class is unknown; spilled at the end of its block it becomes one pointer-sized variable.
TEST_F(JitImportInvalid, AnAddressWithoutClassIsSpilledAsAPointer)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    Synthetic s;
    s.code = {0x14, 0xF0, 0x01, 0x16, 0x2D, 0x00, 0x26, 0x2A}; // ldnull; vorn_objaddr; ldc.i4.0; brtrue.s +0; pop; ret
    s.wrapper_type = VORN_WRAPPER_OTHER;
    s.dynamic = false;
    s.max_stack = 2;
    VornCfg *cfg = compile(s.build(model));
    ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << failure_text(cfg);
    ASSERT_EQ(cfg->num_vars, 1u);
    EXPECT_EQ(cfg->var_insts[0]->inst_vtype->type, VORN_TYPE_I);
    vorn_destroy_compile(cfg);
}

// A runtime body's stores are trusted to be compatible, but a value never crosses between the
// integer and float registers: such a store is refused (it reached the register allocator with
// one variable in both banks), and the stores of each kind into their own kind still compile.
TEST_F(JitImportInvalid, WrapperStoresStayInTheirRegisterBank)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    VornType *i4 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornType *r8 = m_class_get_byval_arg(vorn_defaults.double_class);
    VornType *i8 = m_class_get_byval_arg(vorn_defaults.int64_class);
    struct Case {
        const char *name;
        std::vector<uint8_t> code;
        VornType *local;
        bool accepted;
    } cases[] = {
        {"int32 into float64", {0x16, 0x0A, 0x2A}, r8, false},                   // ldc.i4.0; stloc.0; ret
        {"float64 into int32", {0x23, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x0A, 0x2A}, i4, false}, // ldc.r8 1.0
        {"object into float64", {0x14, 0x0A, 0x2A}, r8, false},                  // ldnull
        {"checked loop of float64 into itself", {0x06, 0x84, 0x0A, 0x2B, 0xFB}, r8, false}, // ldloc.0; conv.ovf.i4.un
        {"int32 into int64", {0x16, 0x0A, 0x2A}, i8, true},
        {"float64 into float64", {0x23, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x0A, 0x2A}, r8, true},
    };
    for (const Case &c : cases) {
        Synthetic s;
        s.code = c.code;
        s.locals = {c.local};
        s.wrapper_type = VORN_WRAPPER_OTHER;
        s.dynamic = false;
        VornCfg *cfg = compile_native(s.build(model));
        bool ok = cfg->exception_type == VORN_EXCEPTION_NONE;
        EXPECT_EQ(ok, c.accepted) << c.name << ": " << failure_text(cfg);
        if (!c.accepted) {
            EXPECT_NE(failure_text(cfg).find("Invalid IL code"), std::string::npos) << c.name;
        }
        destroy_native(cfg);
    }
}

// A value type is copied through memory and a scalar lives in a register: a runtime body's store
// of one into a location of the other is refused (it reached the spiller as a scalar definition of
// a value-type variable), while a value type into its own class still compiles.
TEST_F(JitImportInvalid, WrapperStoresKeepValueTypesApartFromScalars)
{
    VornType *i4 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornType *obj = m_class_get_byval_arg(vorn_defaults.object_class);
    VornType *r8 = m_class_get_byval_arg(vorn_defaults.double_class);
    VornType *pair = m_class_get_byval_arg(fixture_class("Imp", "Pair"));
    struct Case {
        const char *name;
        const char *model; // Golden.AddImm takes an int32 argument, Bad.NotTaken none
        std::vector<uint8_t> code;
        std::vector<VornType *> locals;
        bool accepted;
    } cases[] = {
        // ldc.i4.0; stloc.0; ldloca.s 0; pop; ret
        {"int32 into a value-type local", "NotTaken", {0x16, 0x0A, 0x12, 0x00, 0x26, 0x2A}, {pair}, false},
        // ldnull; stloc.0; ldloc.0; stloc.1; ret
        {"null into a value-type local", "NotTaken", {0x14, 0x0A, 0x06, 0x0B, 0x2A}, {pair, pair}, false},
        {"float64 into a value-type local", "NotTaken", {0x23, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, 0x0A, 0x2A}, {pair}, false},
        {"value type into an int32 local", "NotTaken", {0x07, 0x0A, 0x2A}, {i4, pair}, false}, // ldloc.1; stloc.0
        {"value type into an object local", "NotTaken", {0x07, 0x0A, 0x2A}, {obj, pair}, false},
        {"value type into a float64 local", "NotTaken", {0x07, 0x0A, 0x2A}, {r8, pair}, false},
        {"value type into an int32 argument", "AddImm", {0x06, 0x10, 0x00, 0x16, 0x2A}, {pair}, false}, // starg.s 0
        {"value type into its own class", "NotTaken", {0x07, 0x0A, 0x2A}, {pair, pair}, true},
        {"int32 into an int32 argument", "AddImm", {0x16, 0x10, 0x00, 0x16, 0x2A}, {pair}, true},
    };
    for (const Case &c : cases) {
        VornMethod *model = std::string(c.model) == "AddImm" ? fixture_method("Golden", "AddImm")
                                                             : fixture_method("Bad", "NotTaken");
        ASSERT_NE(model, nullptr) << c.name;
        Synthetic s;
        s.code = c.code;
        s.locals = c.locals;
        s.wrapper_type = VORN_WRAPPER_OTHER;
        s.dynamic = false;
        VornCfg *cfg = compile_native(s.build(model));
        bool ok = cfg->exception_type == VORN_EXCEPTION_NONE;
        EXPECT_EQ(ok, c.accepted) << c.name << ": " << failure_text(cfg);
        if (!c.accepted) {
            EXPECT_NE(failure_text(cfg).find("Invalid IL code"), std::string::npos) << c.name;
        }
        destroy_native(cfg);
    }
}

TEST_F(JitImportInvalid, EmptyBody)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    Synthetic s;
    VornCfg *cfg = compile(s.build(model));
    std::string text = failure_text(cfg);
    EXPECT_NE(text.find("Invalid IL code in Imp.Bad:Synthetic"), std::string::npos) << text;
    EXPECT_NE(text.find(": method body is empty.\n"), std::string::npos) << text;
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportInvalid, VoidLocal)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    Synthetic s;
    s.code = {0x2A};
    s.locals = {m_class_get_byval_arg(vorn_defaults.void_class)};
    VornCfg *cfg = compile(s.build(model));
    EXPECT_NE(failure_text(cfg).find("Invalid IL code in"), std::string::npos) << failure_text(cfg);
    vorn_destroy_compile(cfg);
}

TEST_F(JitImportInvalid, UndefinedInternalOpcodesWarnInWrappers)
{
    VornMethod *model = fixture_method("Bad", "NotTaken");
    for (uint8_t second : {0x07, 0x08, 0x11, 0x12}) {
        Synthetic s;
        s.code = {0x14, 0xF0, second, 0, 0, 0, 0, 0x26, 0x2A}; // ldnull; op <token>; pop; ret
        if (second > 0x08)
            s.code = {0xF0, second, 0x2A};
        s.wrapper_type = VORN_WRAPPER_OTHER;
        s.dynamic = false;
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        VornCfg *cfg = compile(s.build(model));
        std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("not handled"), std::string::npos) << int(second) << out;
        EXPECT_NE(failure_text(cfg).find("Invalid IL code"), std::string::npos);
        vorn_destroy_compile(cfg);
    }
}

} // namespace
