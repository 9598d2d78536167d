// The intrinsic calls of String, Math, MathF, BitOperations, Enum.HasFlag, the instruction-set
// classes, the runtime-support classes (Unsafe, RuntimeHelpers, Interlocked, GetType and Type
// equality, spans, JitHelpers), the string and hashing helpers and Array.UnsafeStore, read
// through the import of the fixture's Itp.Intrins* bodies in both modes: which call becomes which
// instruction (with its immediate), which shapes stay calls, that HasFlag leaves no box in the
// finished code, and that only an instruction-set member calling itself throws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "marshal/wrappers/wrapper-types.h"
#include "synthetic-method.h"
#include "utils/diagnostics/vorn-error.h"

using namespace interp_test;

namespace {

struct IntrinsicCase {
    const char *method;
    std::vector<const char *> present; // opcodes of the import
    std::vector<const char *> absent;
    const char *line; // a text of the line of the first present opcode, or null
};

const IntrinsicCase intrinsic_cases[] = {
    {"Length", {"strlen"}, {"call", "callvirt"}, nullptr},
    {"CharAt", {"getchr"}, {"call", "callvirt"}, nullptr},
    {"MaxDouble", {"max_d"}, {"call"}, nullptr},
    {"MinDouble", {"min_d"}, {"call"}, nullptr},
    {"MaxSingle", {"max_f"}, {"call", "max_d"}, nullptr},
    {"MaxInt", {"call"}, {"max_d"}, nullptr},
    {"SqrtDouble", {"sqrt"}, {"call"}, nullptr},
    {"AbsSingle", {"abs_f"}, {"call"}, nullptr},
    {"ScaleDouble", {"scaleb"}, {"call"}, nullptr},
    {"MaxOfSingle", {"max_d", "conv.r8.r4"}, {"call"}, nullptr},
    {"RotateThree", {"rol.i4.imm"}, {"call", "ldc.i4.3"}, " 3"},
    {"RotateRightWide", {"ror.i8.imm"}, {"call", "ldc.i4.s"}, " 1"},
    {"RotateByVariable", {"call"}, {"rol.i4.imm"}, nullptr},
    {"LeadingZeros", {"clz.i4"}, {"call"}, nullptr},
    {"TrailingZerosWide", {"ctz.i8"}, {"call"}, nullptr},
    {"PopCountNative", {"popcnt.i8"}, {"call"}, nullptr},
    {"Log2Narrow", {"log2.i4"}, {"call"}, nullptr},
    {"HasFlagBoxed", {"intrins_enum_hasflag"}, {"call", "box"}, nullptr},
    {"HasFlagConstrained", {"intrins_enum_hasflag", "ldind.i4"}, {"call", "callvirt", "box"}, nullptr},
    {"HasFlagWide", {"intrins_enum_hasflag"}, {"call", "box"}, nullptr},
    {"HasFlagOtherEnum", {"call"}, {"intrins_enum_hasflag"}, nullptr},
    {"HasFlagNoEnum", {"call"}, {"intrins_enum_hasflag"}, nullptr},
    {"X86Supported", {"ldc.i4.0"}, {"call"}, nullptr},
    {"X86Member", {"call"}, {"vorn_icall"}, nullptr},
};

std::string line_of(const std::string &code, const std::string &opcode)
{
    size_t at = code.find(": " + opcode + " ");
    if (at == std::string::npos)
        return "";
    return code.substr(at, code.find('\n', at) - at);
}

// The opcode names of the import, with every call form counted as "call" or "callvirt".
std::vector<std::string> import_names(const Transformed &t)
{
    std::vector<std::string> names = opcode_names(t.ir);
    for (std::string &name : names)
        if (name.rfind("callvirt", 0) == 0)
            name = "callvirt";
        else if (name.rfind("call", 0) == 0 && name != "call_handler")
            name = "call";
    return names;
}

template <size_t N>
void expect_cases(const char *klass, const IntrinsicCase (&cases)[N])
{
    for (bool optimized : {true, false}) {
        for (const IntrinsicCase &c : cases) {
            VornMethod *method = fixture_method(klass, c.method);
            ASSERT_NE(method, nullptr) << c.method;
            Transformed t = transform(method, optimized);
            ASSERT_TRUE(t.ok) << c.method << ": " << t.message;
            EXPECT_EQ(check_code(t.record), "") << c.method;
            std::vector<std::string> ir = import_names(t);
            for (const char *name : c.present)
                EXPECT_GE(count_of(ir, name), 1) << c.method << " lacks " << name << "\n" << t.ir;
            for (const char *name : c.absent)
                EXPECT_EQ(count_of(ir, name), 0) << c.method << " has " << name << "\n" << t.ir;
            if (c.line) {
                EXPECT_NE(line_of(t.ir, c.present[0]).find(c.line), std::string::npos) << c.method << "\n" << t.ir;
            }
        }
    }
}

TEST(InterpIntrinsics, CallsBecomeInstructionsOrStayCalls)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    expect_cases("Intrins", intrinsic_cases);
}

const IntrinsicCase runtime_cases[] = {
    {"UnsafeAs", {"mov.8"}, {"call"}, nullptr},
    {"AddByteOffset", {"add.i8"}, {"call"}, nullptr},
    {"ByteOffset", {"sub.i8"}, {"call"}, nullptr},
    {"AreSame", {"ceq.i8"}, {"call"}, nullptr},
    {"LessThan", {"clt.un.i8"}, {"call"}, nullptr},
    {"SizeOfTriple", {"ldc.i4.s"}, {"call"}, " 24"},
    {"SkipInit", {}, {"call", "ldarg"}, nullptr},
    {"UnboxInt", {"unbox"}, {"call"}, nullptr},
    {"CopyWide", {"ldind.i8", "stind.i8"}, {"call"}, nullptr},
    {"CopyBlock", {"cpblk"}, {"call"}, nullptr},
    {"InitBlock", {"initblk"}, {"call"}, nullptr},
    {"AsPointer", {}, {"call"}, nullptr},
    {"OffsetToStringData", {"ldc.i4.s"}, {"call"}, " 20"},
    {"HashCode", {"intrins_get_hashcode"}, {"call"}, nullptr},
    {"RefsOfString", {"ldc.i4.1"}, {"call"}, nullptr},
    {"RefsOfDouble", {"ldc.i4.0"}, {"call"}, nullptr},
    {"RefsOfHolder", {"ldc.i4.1"}, {"call"}, nullptr},
    {"RefsOfTriple", {"ldc.i4.0"}, {"call"}, nullptr},
    {"CompareExchange", {"vorn_interlocked.cmpxchg.i4"}, {"call"}, nullptr},
    {"CompareExchangeWide", {"vorn_interlocked.cmpxchg.i8"}, {"call"}, nullptr},
    {"ExchangeWide", {"vorn_interlocked.xchg.i8"}, {"call"}, nullptr},
    {"ExchangeNarrow", {"call"}, {"vorn_interlocked.xchg.i8"}, nullptr},
    {"ExchangeDouble", {"call"}, {"vorn_interlocked.xchg.i8"}, nullptr},
    {"Barriers", {"vorn_memory_barrier"}, {"call"}, nullptr},
    {"IsString", {"intrins_get_type", "ceq.i8"}, {"call", "callvirt"}, nullptr},
    {"IsNotString", {"intrins_get_type", "cne.i8"}, {"call", "callvirt"}, nullptr},
    {"SameType", {"intrins_get_type", "call"}, {"ceq.i8"}, nullptr},
    {"TypeOfTriple", {"vorn_ldptr"}, {"call", "callvirt", "intrins_get_type", "box"}, nullptr},
    {"TypeOfNullable", {"box.nullable.ptr", "intrins_get_type"}, {"call", "callvirt"}, nullptr},
    {"TypeOfReference", {"ldind.i8", "intrins_get_type"}, {"call", "callvirt"}, nullptr},
    {"SpanItem", {"getitem.span"}, {"call"}, " 4"},
    {"ReadOnlySpanItem", {"getitem.span"}, {"call"}, " 24"},
    {"DynamicCodeCompiled", {"ldc.i4.0"}, {"call"}, nullptr},
    {"Break", {"break"}, {"call"}, nullptr},
    {"ArrayData", {"intrins_memorymarshal_getarraydataref"}, {"call"}, nullptr},
    // Two int32 elements over the 8-byte field's data; a span of references and a handle the
    // transform cannot see are left to the method.
    {"SpanOfInts", {"vorn_ldptr", "ldc.i4.2", "intrins_span_ctor"}, {"call"}, nullptr},
    {"SpanOfStrings", {"call"}, {"intrins_span_ctor"}, nullptr},
    {"SpanOfHandle", {"call"}, {"intrins_span_ctor"}, nullptr},
};

TEST(InterpIntrinsics, RuntimeSupportCallsBecomeInstructions)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    expect_cases("IntrinsRuntime", runtime_cases);
}

// Internal helpers: the row applies whoever the caller is (the access check is the call's own).
const IntrinsicCase internal_cases[] = {
    {"BitwiseColors", {"ldc.i4.1"}, {"call"}, nullptr},
    {"BitwiseDouble", {"ldc.i4.0"}, {"call"}, nullptr},
    {"RawData", {"ldflda"}, {"call", "ldflda.unsafe"}, " 16"},
    {"ComponentSize", {"intrins_runtimehelpers_object_has_component_size"}, {"call"}, nullptr},
    {"TryHash", {"intrins_try_get_hashcode"}, {"call"}, nullptr},
    {"EnumEquals", {"ceq.i8"}, {"call"}, nullptr},
    {"CompareColors", {"cgt.i4", "clt.i4", "sub.i4"}, {"call", "cgt.un.i4"}, nullptr},
    {"CompareWide", {"cgt.un.i8", "clt.un.i8", "sub.i4"}, {"call"}, nullptr},
    // A 16-bit enum compares too (its body answers -1, 0 or 1, never the difference).
    {"CompareSmall", {"cgt.i4", "clt.i4", "sub.i4"}, {"call"}, nullptr},
    {"CompareInts", {"call"}, {"cgt.i4", "sub.i4"}, nullptr},
};

TEST(InterpIntrinsics, InternalHelperCallsBecomeInstructions)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    expect_cases("IntrinsInternal", internal_cases);
}

// The string and hashing helpers and Array.UnsafeStore: a helper becomes its opcode; Marvin's
// step takes the two locals themselves (their address loads go); the element store is the one
// stelem of the type argument makes.
const IntrinsicCase text_cases[] = {
    {"ClearWords", {"intrin_clear_with_references"}, {"call"}, nullptr},
    {"Upper", {"intrins_ascii_chars_to_uppercase"}, {"call"}, nullptr},
    {"SameIgnoringCase", {"intrins_ordinal_ignore_case_ascii"}, {"call"}, nullptr},
    {"SameIgnoringCaseWide", {"intrins_64ordinal_ignore_case_ascii"}, {"call"}, nullptr},
    {"Widen", {"intrins_widen_ascii_to_utf16"}, {"call"}, nullptr},
    // The fixture may not call the internal class: the access check's throw lies between the
    // address loads and the call, which stays (the step on locals is tested below).
    {"MarvinLocals", {"call", "ldloca.s"}, {"intrins_marvin_block"}, nullptr},
    {"MarvinPointers", {"call"}, {"intrins_marvin_block"}, nullptr},
    {"StoreInt", {"stelem.i4"}, {"call"}, nullptr},
    {"StoreString", {"stelem.ref"}, {"call"}, nullptr},
    {"StoreTriple", {"stelem.vt.noref"}, {"call"}, nullptr},
};

TEST(InterpIntrinsics, TextHelperCallsBecomeInstructions)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    expect_cases("IntrinsText", text_cases);
}

// The boxes HasFlag reads are gone from the finished code too, and no call is left.
TEST(InterpIntrinsics, HasFlagLeavesNoBox)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    for (const char *name : {"HasFlagBoxed", "HasFlagConstrained", "HasFlagWide"}) {
        Transformed t = transform(fixture_method("Intrins", name), true);
        ASSERT_TRUE(t.ok) << name << ": " << t.message;
        std::vector<std::string> code = opcode_names(t.code);
        EXPECT_EQ(count_of(code, "intrins_enum_hasflag"), 1) << name << "\n" << t.code;
        for (const std::string &opcode : code)
            EXPECT_TRUE(opcode.rfind("box", 0) != 0 && opcode.rfind("call", 0) != 0) << name << "\n" << t.code;
    }
}

// `constrained.` of a class that is no enum: the call stays for the call transformation, which
// refuses a receiver the method's class cannot take, as for any such call.
TEST(InterpIntrinsics, ConstrainedHasFlagOfNoEnumIsLeftToTheCall)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    for (bool optimized : {true, false}) {
        Transformed t = transform(fixture_method("IntrinsBad", "HasFlagConstrainedNoEnum"), optimized);
        EXPECT_FALSE(t.ok) << optimized;
        EXPECT_EQ(t.error_name, "System.InvalidOperationException") << t.message;
        EXPECT_NE(t.message.find("constrained call"), std::string::npos) << t.message;
    }
}

VornMethod *corelib_method(const char *name_space, const char *klass_name, const char *name, int params)
{
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, name_space, klass_name);
    if (!klass)
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, params, 0, &error);
    vorn_error_cleanup(&error);
    return method;
}

// A member of an instruction-set class whose body calls itself would never end: that call, and
// only that one, gets the throw of PlatformNotSupportedException in front of it.
TEST(InterpIntrinsics, InstructionSetMemberCallingItselfThrows)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    VornMethod *model = corelib_method("System.Runtime.Intrinsics.X86", "Popcnt", "PopCount", 1);
    ASSERT_NE(model, nullptr);
    import_test::Synthetic s;
    s.code = {0x02, 0x28, 0x01, 0x00, 0x00, 0x00, 0x2A}; // ldarg.0; call item 1; ret
    s.wrapper_type = VORN_WRAPPER_DYNAMIC_METHOD;
    s.data = {model};
    VornMethod *self = s.build(model);
    // Item 1 becomes the method itself: the body calls itself.
    reinterpret_cast<VornMethodWrapper *>(self)->method_data[1] = self;
    for (bool optimized : {true, false}) {
        Transformed t = transform(self, optimized);
        ASSERT_TRUE(t.ok) << t.message;
        std::vector<std::string> ir = import_names(t);
        EXPECT_EQ(count_of(ir, "vorn_icall"), 1) << t.ir;
        EXPECT_EQ(count_of(ir, "call"), 1) << t.ir;
    }
    // A body calling the member (not itself) makes an ordinary call.
    import_test::Synthetic other;
    other.code = s.code;
    other.wrapper_type = VORN_WRAPPER_DYNAMIC_METHOD;
    other.data = {model};
    Transformed t = transform(other.build(model), true);
    ASSERT_TRUE(t.ok) << t.message;
    EXPECT_EQ(count_of(import_names(t), "vorn_icall"), 0) << t.ir;
}

// Marvin's step on the addresses of two 32-bit locals (from code that may call it) takes the
// locals themselves: the address loads go and each local is defined anew after the step. A
// narrower local keeps the call (the step writes four bytes).
TEST(InterpIntrinsics, MarvinStepOnLocalsInPlace)
{
    ASSERT_TRUE(load_fixture());
    InliningOff inlining_off;
    VornMethod *model = fixture_method("IntrinsText", "MarvinLocals");
    VornMethod *block = corelib_method("System", "Marvin", "Block", 2);
    ASSERT_TRUE(model && block);
    // ldarg.0 stloc.0 ldarg.1 stloc.1 ldloca.s 0 ldloca.s 1 call item 1 ldloc.0 ldloc.1 xor ret
    const std::vector<uint8_t> code = {0x02, 0x0A, 0x03, 0x0B, 0x12, 0x00, 0x12, 0x01, 0x28,
                                       0x01, 0x00, 0x00, 0x00, 0x06, 0x07, 0x61, 0x2A};
    for (VornClass *local : {vorn_defaults.uint32_class, vorn_defaults.byte_class}) {
        bool wide = local == vorn_defaults.uint32_class;
        for (bool optimized : {true, false}) {
            SCOPED_TRACE(std::string(m_class_get_name(local)) + (optimized ? " optimized" : ""));
            import_test::Synthetic s;
            s.code = code;
            s.locals = {m_class_get_byval_arg(local), m_class_get_byval_arg(local)};
            s.wrapper_type = VORN_WRAPPER_DYNAMIC_METHOD;
            s.data = {block};
            Transformed t = transform(s.build(model), optimized);
            ASSERT_TRUE(t.ok) << t.message;
            std::vector<std::string> ir = import_names(t);
            EXPECT_EQ(count_of(ir, "intrins_marvin_block"), wide ? 1 : 0) << t.ir;
            EXPECT_EQ(count_of(ir, "call"), wide ? 0 : 1) << t.ir;
            EXPECT_EQ(count_of(ir, "ldloca.s"), wide ? 0 : 2) << t.ir;
            if (wide) {
                EXPECT_EQ(count_of(ir, "def"), 2) << t.ir;
            }
        }
    }
}

} // namespace
