// Invalid IL ends every compile with an InvalidProgramException whose message names the method
// and the failing instruction (or why there is none), never with a crash.
#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "import-test-support.h"
#include "jit/jit-driver.h"
#include "marshal/wrapper-types.h"
#include "metadata/class-internals.h"
#include "metadata/class-services.h"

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
