// Tests of the execution loop: methods of the fixture's Itp.Exec run from a frame the test sets
// up on the thread's context, with arguments written at the record's argument offsets; each case
// checks the value stored through retval or the name of the exception left pending, and that the
// context's stack pointer and frame data are back where they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "interp-test-support.h"
#include "interp/exec/interp-exec.h"
#include "interp/entry/interp-exit.h"
#include "interp/transform/transform.h"
#include "interp/exec/interp-intrins-exec.h"
#include "interp/opcodes/mintops.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/debug/stack-frame-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/exceptions/exception.h"
#include "vm/objects/object.h"

using namespace interp_test;

namespace {

// One argument: its 8 bytes as the slot holds them.
struct Arg {
    uint64_t bits;
    Arg(int32_t v) : bits(static_cast<uint32_t>(v)) {}
    Arg(int64_t v) : bits(static_cast<uint64_t>(v)) {}
    Arg(double v) { memcpy(&bits, &v, 8); }
    Arg(const void *p) : bits(reinterpret_cast<uintptr_t>(p)) {}
};

struct Outcome {
    std::string exception; // "" when the method returned
    uint64_t result = 0;
    int32_t i4() const { return static_cast<int32_t>(result); }
    int64_t i8() const { return static_cast<int64_t>(result); }
    double r8() const
    {
        double v;
        memcpy(&v, &result, 8);
        return v;
    }
};

std::string class_name_of(VornObject *object)
{
    VornClass *klass = vorn_object_get_class(object);
    return std::string(m_class_get_name_space(klass)) + "." + m_class_get_name(klass);
}

Outcome run_in(const char *klass, const char *name, const std::vector<Arg> &args)
{
    VornMethod *method = fixture_method(klass, name);
    EXPECT_NE(method, nullptr) << name;
    if (!method)
        return {};
    ThreadContext *context = get_context();
    uint8_t *stack_before = context->stack_pointer;
    int infos_before = context->data_stack.infos_len;
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    VornMethodSignature *sig = vorn_method_signature(method);
    InterpFrame frame{};
    frame.imethod = imethod;
    frame.stack = context->stack_pointer;
    for (size_t i = 0; i < args.size(); ++i)
        memcpy(context->stack_pointer + get_arg_offset(imethod, sig, static_cast<int>(i)), &args[i].bits, 8);
    uint64_t retval[2] = {0x5A5A5A5A5A5A5A5Aull, 0};
    frame.retval = retval;
    vorn_interp_exec_method(&frame, context, nullptr);
    Outcome out;
    if (context->has_resume_state) {
        VornObject *exception = interp_pending_exception(context);
        out.exception = exception ? class_name_of(exception) : "(none)";
        interp_clear_pending_exception(context);
    } else {
        out.result = retval[0];
    }
    EXPECT_EQ(context->stack_pointer, stack_before) << name;
    EXPECT_EQ(context->data_stack.infos_len, infos_before) << name;
    return out;
}

Outcome run(const char *name, const std::vector<Arg> &args) { return run_in("Exec", name, args); }

// The thread's interpreter context lives for one test: the engine's thread clean-up in this
// binary knows no interpreter, so the test frees it.
struct ContextScope {
    ~ContextScope() { interp_free_context(get_context()); }
};

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

struct I4Case {
    const char *method;
    std::vector<Arg> args;
    int32_t expected;
    const char *exception; // expected exception, or null
};

void expect_cases(const char *klass, const std::vector<I4Case> &cases)
{
    for (const I4Case &c : cases) {
        Outcome out = run_in(klass, c.method, c.args);
        if (c.exception) {
            EXPECT_EQ(out.exception, c.exception) << c.method;
        } else {
            EXPECT_EQ(out.exception, "") << c.method;
            EXPECT_EQ(out.i4(), c.expected) << c.method << " " << out.i4();
        }
    }
}

TEST(Exec, ValuesOf32BitResults)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    const I4Case cases[] = {
        {"DivI4", {INT32_MIN, -1}, 0, "System.OverflowException"},
        {"RemI4", {INT32_MIN, -1}, 0, "System.OverflowException"},
        {"DivI4", {7, 0}, 0, "System.DivideByZeroException"},
        {"DivI4", {-7, 2}, -3, nullptr},
        {"RemI4", {-7, 2}, -1, nullptr},
        {"DivUnI4", {INT32_MIN, -1}, 0, nullptr},
        {"ShlI4", {1, 33}, 2, nullptr},
        {"ShrUnI4", {-1, 28}, 15, nullptr},
        {"AddOvfI4", {INT32_MAX, 1}, 0, "System.OverflowException"},
        {"AddOvfI4", {INT32_MAX - 1, 1}, INT32_MAX, nullptr},
        {"MulOvfUnI4", {0x10000, 0x10000}, 0, "System.OverflowException"},
        {"MulOvfUnI4", {0, -1}, 0, nullptr},
        {"SubI4", {INT32_MIN, 1}, INT32_MAX, nullptr},
        {"ConvI4R8", {nan_value}, INT32_MIN, nullptr},
        {"ConvI4R8", {-2.9}, -2, nullptr},
        {"ConvOvfI4R8", {nan_value}, 0, "System.OverflowException"},
        {"ConvOvfI4R8", {2147483647.9}, INT32_MAX, nullptr},
        {"ConvOvfI4R8", {2147483648.0}, 0, "System.OverflowException"},
        {"ConvOvfI1R8", {-128.9}, -128, nullptr},
        {"ConvOvfI1R8", {-129.0}, 0, "System.OverflowException"},
        {"ConvOvfU1I4", {-1}, 0, "System.OverflowException"},
        {"ConvOvfU1I4", {255}, 255, nullptr},
        {"ConvI1I4", {0x1FF}, -1, nullptr},
        {"CgtUnR8", {nan_value, 1.0}, 1, nullptr},
        {"CgtR8", {nan_value, 1.0}, 0, nullptr},
        {"CgtR8", {2.0, 1.0}, 1, nullptr},
        {"CltUnI4", {1, -1}, 1, nullptr},
        {"RetU1", {-1}, 255, nullptr},
        {"RetI1", {255}, -1, nullptr},
        {"Switch3", {-1}, 99, nullptr},
        {"Switch3", {3}, 99, nullptr},
        {"Switch3", {0}, 10, nullptr},
        {"Switch3", {2}, 12, nullptr},
        {"Fib", {20}, 6765, nullptr},
        {"Outer", {5}, 41, nullptr},
        {"Outer", {0}, 0, "System.DivideByZeroException"},
        {"CatchDeep", {5}, 41, nullptr},
        {"CatchDeep", {0}, -1, nullptr},
        {"FinallyThenCatch", {0}, 111, nullptr},
        {"FinallyThenCatch", {1}, 11, nullptr},
        {"LeaveThroughFinally", {}, 6, nullptr},
        {"FilterKeepsLocal", {0}, 6, nullptr},
        {"FilterDeclines", {0}, 20, nullptr},
        {"FilterDeclines", {1}, 0, nullptr},
        {"ThrowingFinally", {0}, 7, nullptr},
        {"Rethrows", {0}, 9, nullptr},
    };
    expect_cases("Exec", std::vector<I4Case>(std::begin(cases), std::end(cases)));
}

// Objects, fields, statics, arrays, strings, boxes, type tests, localloc and typed references.
TEST(Exec, ObjectsArraysAndStrings)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    expect_cases("Objects", {
        {"FieldRoundTrip", {37}, 42, nullptr},
        {"NullField", {}, 0, "System.NullReferenceException"},
        {"StaticRoundTrip", {-9}, -9, nullptr},
        {"FailingStatic", {}, 0, "System.TypeInitializationException"},
        {"ValueCtor", {12}, 12, nullptr},
        {"ElementAt", {1}, 7, nullptr},
        {"ElementAt", {0}, 0, nullptr},
        {"ElementAt", {-1}, 0, "System.IndexOutOfRangeException"},
        {"ElementAt", {3}, 0, "System.IndexOutOfRangeException"},
        {"ElementAtNative", {int64_t{1} << 32}, 0, "System.IndexOutOfRangeException"},
        {"ElementAtNative", {int64_t{2}}, 0, nullptr},
        {"NewArrayLength", {13}, 13, nullptr},
        {"NewArrayLength", {-1}, 0, "System.OverflowException"},
        {"MultiPosition", {2, 3}, 5, nullptr},
        {"MultiPosition", {1, 1}, 0, nullptr},
        {"MultiPosition", {0, 1}, 0, "System.IndexOutOfRangeException"},
        {"MultiPosition", {2, 4}, 0, "System.IndexOutOfRangeException"},
        {"MultiNegative", {-3}, 0, "System.OverflowException"},
        {"CovariantStore", {0}, 0, nullptr},
        {"CovariantStore", {1}, 0, "System.ArrayTypeMismatchException"},
        {"CovariantStore", {2}, 1, nullptr},
        {"CharAt", {2}, 'c', nullptr},
        {"CharAt", {3}, 0, "System.IndexOutOfRangeException"},
        {"CharAt", {-1}, 0, "System.IndexOutOfRangeException"},
        {"StringLength", {}, 5, nullptr},
        {"BoxUnbox", {-77}, -77, nullptr},
        {"BoxIsString", {1}, 0, nullptr},
        {"UnboxWrong", {1}, 0, "System.InvalidCastException"},
        {"UnboxArray", {}, 0, "System.InvalidCastException"},
        {"CastNull", {}, 1, nullptr},
        {"CastWrong", {}, 0, "System.InvalidCastException"},
        {"LocallocDirty", {16}, 1, nullptr},
        {"LocallocZeroed", {13}, 1, nullptr},
        {"LocallocZeroed", {0}, 2, nullptr},
        {"LocallocHuge", {}, 0, "System.StackOverflowException"},
        {"ByteLoads", {}, (-128 << 16) + 128, nullptr},
        {"CopyNull", {0}, 1, nullptr},
        {"CopyNull", {1}, 0, "System.NullReferenceException"},
        {"TypedRef", {31}, 31, nullptr},
        {"TypedRefWrong", {}, 0, "System.InvalidCastException"},
        {"StructStores", {21}, 42, nullptr},
    });
}

TEST(Exec, ValuesOf64BitAndFloatResults)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    EXPECT_EQ(run("DivI8", {INT64_MIN, int64_t{-1}}).exception, "System.OverflowException");
    EXPECT_EQ(run("DivI8", {int64_t{1} << 40, int64_t{-4}}).i8(), -(int64_t{1} << 38));
    EXPECT_EQ(run("ShlI8", {int64_t{1}, 65}).i8(), 2);
    EXPECT_EQ(run("SumTo", {100000}).i8(), int64_t{100000} * 99999 / 2);
    Outcome big = run("ConvOvfU8R8", {9223372036854775808.0});
    EXPECT_EQ(big.exception, "");
    EXPECT_EQ(big.result, uint64_t{1} << 63);
    EXPECT_EQ(run("ConvOvfU8R8", {-1.0}).exception, "System.OverflowException");
    EXPECT_EQ(run("CkfiniteR8", {INFINITY}).exception, "System.ArithmeticException");
    EXPECT_EQ(run("CkfiniteR8", {1.5}).r8(), 1.5);
    EXPECT_EQ(run("RemR8", {7.5, 2.0}).r8(), 1.5);
    EXPECT_EQ(run("AddR8", {0.25, 0.5}).r8(), 0.75);
}

// Runs hand-made code in the frame of Exec.DivI4 (two 8-byte argument slots at offsets 0 and 8,
// no clauses): the opcodes the transform emits only from passes not yet built.
Outcome run_code(std::vector<uint16_t> code, const std::vector<Arg> &args)
{
    EXPECT_EQ(run("DivI4", {1, 1}).i4(), 1);
    InterpMethod *imethod = vorn_interp_get_imethod(fixture_method("Exec", "DivI4"));
    uint16_t *saved = imethod->code;
    imethod->code = code.data();
    Outcome out = run("DivI4", args);
    imethod->code = saved;
    return out;
}

constexpr uint16_t op(MintOpcode opcode) { return static_cast<uint16_t>(opcode); }
constexpr uint16_t imm(int v) { return static_cast<uint16_t>(v); }

struct CodeCase {
    const char *label;
    std::vector<uint16_t> code;
    std::vector<Arg> args;
    int64_t expected;
};

TEST(Exec, FusedBitAndSafepointBranchOpcodes)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    // Unary forms store into slot 0 and return it; branches return 1 when taken, 0 otherwise.
    auto unary = [](MintOpcode o) { return std::vector<uint16_t>{op(o), 0, 0, op(MINT_RET), 0}; };
    auto with_imm = [](MintOpcode o, int k) { return std::vector<uint16_t>{op(o), 0, 0, imm(k), op(MINT_RET), 0}; };
    auto branch_imm = [](MintOpcode o, int k) {
        return std::vector<uint16_t>{op(o), 0, imm(k), 6, op(MINT_RET_I4_IMM), 0, op(MINT_RET_I4_IMM), 1};
    };
    auto branch2 = [](MintOpcode o) {
        return std::vector<uint16_t>{op(o), 0, 8, 6, op(MINT_RET_I4_IMM), 0, op(MINT_RET_I4_IMM), 1};
    };
    const CodeCase cases[] = {
        {"clz.i4 0", unary(MINT_CLZ_I4), {0}, 32},
        {"clz.i4 1", unary(MINT_CLZ_I4), {1}, 31},
        {"clz.i8 0", unary(MINT_CLZ_I8), {int64_t{0}}, 64},
        {"ctz.i4 8", unary(MINT_CTZ_I4), {8}, 3},
        {"popcnt.i8", unary(MINT_POPCNT_I8), {int64_t{0xFF00}}, 8},
        {"log2.i4 0", unary(MINT_LOG2_I4), {0}, 0},
        {"log2.i8 2^40", unary(MINT_LOG2_I8), {int64_t{1} << 40}, 40},
        {"rol.i4", with_imm(MINT_ROL_I4_IMM, 1), {static_cast<int32_t>(0x80000001u)}, 3},
        {"ror.i8", with_imm(MINT_ROR_I8_IMM, 65), {int64_t{1}}, INT64_MIN},
        {"shl.i4.imm masks", with_imm(MINT_SHL_I4_IMM, 33), {1}, 2},
        {"add.mul.i4.imm", {op(MINT_ADD_MUL_I4_IMM), 0, 0, imm(2), imm(-3), op(MINT_RET), 0}, {5}, -21},
        {"shl.i4.and", {op(MINT_SHL_I4_AND), 0, 0, 8, op(MINT_RET), 0}, {1, 33}, 2},
        {"beq.i4.imm.sp taken", branch_imm(MINT_BEQ_I4_IMM_SP, 5), {5}, 1},
        {"beq.i4.imm.sp not taken", branch_imm(MINT_BEQ_I4_IMM_SP, 5), {6}, 0},
        {"blt.un.i4.imm.sp -1", branch_imm(MINT_BLT_UN_I4_IMM_SP, -1), {3}, 1},
        {"blt.i4.imm.sp -1", branch_imm(MINT_BLT_I4_IMM_SP, -1), {3}, 0},
        {"bge.un.i8.sp", branch2(MINT_BGE_UN_I8_SP), {int64_t{-1}, int64_t{1}}, 1},
        {"bge.i8.sp", branch2(MINT_BGE_I8_SP), {int64_t{-1}, int64_t{1}}, 0},
        {"brtrue.i8.sp", {op(MINT_BRTRUE_I8_SP), 0, 5, op(MINT_RET_I4_IMM), 0, op(MINT_RET_I4_IMM), 1},
         {int64_t{1} << 40}, 1},
        {"ret.i8.imm", {op(MINT_RET_I8_IMM), imm(-2)}, {}, -2},
        {"span ctor length", {op(MINT_INTRINS_SPAN_CTOR), 0, 0, 8, op(MINT_RET), 8}, {0, 5}, 5},
    };
    for (const CodeCase &c : cases) {
        Outcome out = run_code(c.code, c.args);
        EXPECT_EQ(out.exception, "") << c.label;
        // A 32-bit result leaves the slot's upper half as the argument had it.
        bool narrow = c.expected == static_cast<int32_t>(c.expected);
        EXPECT_EQ(narrow ? out.i4() : out.i8(), c.expected) << c.label;
    }
}

TEST(Exec, SpanOfNegativeLengthRaises)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    EXPECT_EQ(run_code({op(MINT_INTRINS_SPAN_CTOR), 0, 0, 8, op(MINT_RET), 8}, {0, -1}).exception,
              "System.ArgumentOutOfRangeException");
}

// A null object has no component size, as RuntimeHelpers.ObjectHasComponentSize's body answers;
// the handler never reads through it.
TEST(Exec, ComponentSizeOfNullIsFalse)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    Outcome out = run_code({op(MINT_INTRINS_RUNTIMEHELPERS_OBJECT_HAS_COMPONENT_SIZE), 8, 0, op(MINT_RET), 8},
                           {int64_t{0}, int64_t{7}});
    EXPECT_EQ(out.exception, "");
    EXPECT_EQ(out.i4(), 0);
}

uint32_t pack(char16_t low, char16_t high) { return low | (static_cast<uint32_t>(high) << 16); }

TEST(Exec, StringIntrinsicHelpers)
{
    EXPECT_EQ(interp_intrins_ascii_chars_to_uppercase(pack('a', '{')), pack('A', '{'));
    EXPECT_EQ(interp_intrins_ascii_chars_to_uppercase(pack('z', '@')), pack('Z', '@'));
    EXPECT_TRUE(interp_intrins_ordinal_ignore_case_ascii(pack('a', 'B'), pack('A', 'b')));
    EXPECT_FALSE(interp_intrins_ordinal_ignore_case_ascii(pack('a', '['), pack('A', '{')));
    uint64_t four = pack('x', 'Y') | (uint64_t{pack('1', 'q')} << 32);
    uint64_t other = pack('X', 'y') | (uint64_t{pack('1', 'Q')} << 32);
    EXPECT_TRUE(interp_intrins_64ordinal_ignore_case_ascii(four, other));
    EXPECT_FALSE(interp_intrins_64ordinal_ignore_case_ascii(four, other ^ (uint64_t{1} << 32)));
    const uint8_t bytes[] = {'h', 'i', 0x80, 'x'};
    uint16_t units[4] = {};
    EXPECT_EQ(interp_intrins_widen_ascii_to_utf16(bytes, units, 4), 2u);
    EXPECT_EQ(units[1], 'i');
    EXPECT_EQ(interp_intrins_widen_ascii_to_utf16(bytes, units, 0), 0u);
    uint32_t p0 = 1, p1 = 0;
    interp_intrins_marvin_block(&p0, &p1);
    // Hand-computed: b = 1; a = rotl(1, 20) + 1 = 0x100001; b = rotl(1, 9) ^ a = 0x100201;
    // a = rotl(0x100001, 27) + b = 0x08008000 + 0x100201 = 0x08108201; b = rotl(0x100201, 19).
    EXPECT_EQ(p0, 0x08108201u);
    EXPECT_EQ(p1, (0x100201u << 19) | (0x100201u >> 13));
}

// Virtual, interface, indirect and tail calls, and null receivers.
TEST(Exec, VirtualInterfaceIndirectAndTailCalls)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    expect_cases("Calls", {
        {"Virtual", {0}, 2, nullptr},
        {"Virtual", {1}, 4, nullptr},
        {"NullReceiver", {}, 0, "System.NullReferenceException"},
        {"Interface", {3}, 18, nullptr},
        {"Interface", {4}, 32, nullptr},
        {"BoxedVirtual", {-41}, -41, nullptr},
        {"BoxedCalli", {77}, 77, nullptr},
        {"LdvirtftnNull", {}, 0, "System.NullReferenceException"},
        {"StaticCalli", {21}, 42, nullptr},
        {"CountDown", {200000, 5}, 200005, nullptr},
    });
}

VornObject *new_object(const char *klass)
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(fixture_class(klass), &error);
    EXPECT_TRUE(obj) << klass;
    return obj;
}

VornDelegate *new_delegate(const char *klass, VornMethod *method, VornObject *target)
{
    auto *del = reinterpret_cast<VornDelegate *>(new_object(klass));
    del->method = method;
    del->target = target;
    return del;
}

// Delegates made here, invoked by interpreted code: to a static method, closed over the first
// argument of a static method, to an instance method resolved on its target, and open virtual
// (resolved on each call's receiver).
TEST(Exec, DelegateInvocation)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    VornObject *dog = new_object("Dog");
    VornObject *animal = new_object("Animal");
    VornMethod *add = fixture_method("Animal", "Add");
    VornDelegate *to_static = new_delegate("Fn", fixture_method("Calls", "Twice"), nullptr);
    VornDelegate *closed = new_delegate("Fn", fixture_method("Calls", "AddClosed"), dog);
    VornDelegate *bound = new_delegate("Fn", add, dog);
    VornDelegate *open = new_delegate("OpenFn", add, nullptr);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(run_in("Calls", "InvokeFn", {to_static, 5}).i4(), 10) << round;
        EXPECT_EQ(run_in("Calls", "InvokeFn", {closed, 5}).i4(), 7) << round;
        EXPECT_EQ(run_in("Calls", "InvokeFn", {bound, 5}).i4(), 7) << round;
        EXPECT_EQ(run_in("Calls", "InvokeOpen", {open, dog, 5}).i4(), 7) << round;
        EXPECT_EQ(run_in("Calls", "InvokeOpen", {open, animal, 5}).i4(), 6) << round;
    }
    EXPECT_EQ(run_in("Calls", "InvokeFn", {static_cast<const void *>(nullptr), 5}).exception,
              "System.NullReferenceException");
    EXPECT_EQ(run_in("Calls", "InvokeOpen", {open, static_cast<const void *>(nullptr), 5}).exception,
              "System.NullReferenceException");
}

// Recursion without end overflows the interpreter's stack: the preallocated exception is left
// pending (or caught by the first frame), the limit drops back, and a second overflow on the
// same thread behaves the same.
TEST(Exec, UnboundedRecursionRaisesStackOverflowTwice)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    ThreadContext *context = get_context();
    uint8_t *limit = context->stack_end;
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(run("Forever", {0}).exception, "System.StackOverflowException") << round;
        EXPECT_EQ(context->stack_end, limit) << round;
    }
    EXPECT_EQ(run("Fib", {10}).i4(), 55);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(run("CatchOverflow", {}).i4(), 42) << round;
        EXPECT_EQ(context->stack_end, limit) << round;
    }
}

// A frame of ClauseRunners stopped inside its try blocks, as the dispatcher finds it: its locals
// set, the context's stack pointer above it.
struct StoppedFrame {
    ThreadContext *context = get_context();
    uint8_t *stack_before = context->stack_pointer;
    uint64_t retval[2] = {};
    InterpFrame frame{};
    VornStackFrameInfo info{};

    StoppedFrame(int32_t accept, int32_t throwing)
    {
        VornMethod *method = fixture_method("Exec", "ClauseRunners");
        InterpMethod *imethod = vorn_interp_get_imethod(method);
        VornError error;
        vorn_interp_transform_method(imethod, context, &error);
        EXPECT_TRUE(is_ok(&error));
        frame.imethod = imethod;
        frame.stack = context->stack_pointer;
        frame.retval = retval;
        memcpy(context->stack_pointer + get_arg_offset(imethod, vorn_method_signature(method), 0), &accept, 4);
        memcpy(interp_frame_get_local(&frame, 0), &throwing, 4);
        memset(interp_frame_get_local(&frame, 1), 0, 4);
        context->stack_pointer += imethod->alloca_size;
        info.type = FRAME_TYPE_INTERP;
        info.interpreter_frame = &frame;
    }
    ~StoppedFrame() { context->stack_pointer = stack_before; }

    int clause_of_kind(uint32_t flags) const
    {
        for (int i = 0; i < frame.imethod->num_clauses; ++i)
            if (frame.imethod->clauses[i].flags == flags)
                return i;
        ADD_FAILURE() << "no clause of kind " << flags;
        return 0;
    }
    int32_t local(int n) { return *static_cast<int32_t *>(interp_frame_get_local(&frame, n)); }
};

// The dispatcher runs a finally clause of an interpreter frame through the interpreter: a clause
// that raises leaves the resume state naming the frame and the clause its exception continues
// from; the caller's stack pointer is kept in both cases.
TEST(Exec, DispatcherRunsFinallyClauses)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    for (int32_t throwing : {0, 1}) {
        StoppedFrame stopped(0, throwing);
        int clause = stopped.clause_of_kind(VORN_EXCEPTION_CLAUSE_FINALLY);
        uint8_t *sp = stopped.context->stack_pointer;
        EXPECT_EQ(interp_run_finally(&stopped.info, clause), throwing != 0);
        EXPECT_EQ(stopped.context->stack_pointer, sp);
        EXPECT_EQ(stopped.context->has_resume_state, throwing);
        if (!throwing)
            continue;
        EXPECT_EQ(stopped.context->handler_frame, &stopped.frame);
        EXPECT_EQ(stopped.context->handler_ip, nullptr);
        EXPECT_EQ(stopped.context->handler_ei, &stopped.frame.imethod->clauses[clause]);
        EXPECT_EQ(class_name_of(interp_pending_exception(stopped.context)), "System.InvalidOperationException");
        interp_clear_pending_exception(stopped.context);
    }
}

// A filter run for the dispatcher answers its verdict, and what it stores in the frame's locals
// stays there.
TEST(Exec, DispatcherRunsFiltersOverTheFramesLocals)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    for (int32_t accept : {0, 1}) {
        StoppedFrame stopped(accept, 0);
        int clause = stopped.clause_of_kind(VORN_EXCEPTION_CLAUSE_FILTER);
        VornObject *exception = vorn_get_exception_invalid_cast();
        EXPECT_EQ(interp_run_filter(&stopped.info, exception, clause, nullptr, nullptr), accept != 0);
        EXPECT_EQ(stopped.local(1), 42) << accept;
        EXPECT_FALSE(stopped.context->has_resume_state);
    }
}

// Clauses run from a saved IL state (each method's clause 0): the values are read from their
// addresses and written back; a finally runs alone, a catch runs on to the method's return (its
// value stored), a filter gives its verdict, and a filter run without a verdict pointer runs as a
// catch. Unsaved values start at zero and are left alone.
TEST(Exec, ClausesRunFromSavedILState)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    struct State {
        VornMethod *method;
        int32_t il_offset;
        void *data[3]; // return storage, the argument, the local
    };
    ThreadContext *context = get_context();
    uint8_t *sp = context->stack_pointer;
    VornObject *exception = vorn_get_exception_invalid_cast();

    int32_t ret = -1, a = 4, x = 5;
    State finally{fixture_method("ILState", "Finally"), 0, {&ret, &a, &x}};
    ASSERT_NE(finally.method, nullptr);
    EXPECT_FALSE(interp_run_clause_with_il_state(&finally, 0, nullptr, nullptr));
    EXPECT_EQ(x, 15);
    EXPECT_EQ(a, 8);
    EXPECT_EQ(ret, -1); // a finally leaves the return value alone

    a = 30, x = 12;
    State caught{fixture_method("ILState", "Catch"), 0, {&ret, &a, &x}};
    EXPECT_FALSE(interp_run_clause_with_il_state(&caught, 0, exception, nullptr));
    EXPECT_EQ(x, 42);
    EXPECT_EQ(ret, 43);
    EXPECT_EQ(a, 30); // the return value does not land on the argument

    int32_t unsaved_ret = -1;
    State no_local{fixture_method("ILState", "Catch"), 0, {&unsaved_ret, &a, nullptr}};
    EXPECT_FALSE(interp_run_clause_with_il_state(&no_local, 0, exception, nullptr));
    EXPECT_EQ(unsaved_ret, 31);

    for (int32_t arg : {3, 4}) {
        int32_t local = 0;
        State filter{fixture_method("ILState", "Filter"), 0, {&ret, &arg, &local}};
        bool verdict = arg == 3;
        EXPECT_FALSE(interp_run_clause_with_il_state(&filter, 0, exception, &verdict));
        EXPECT_EQ(verdict, arg > 3) << arg;
        EXPECT_EQ(local, 0) << arg;
    }
    int32_t arg = 4, local = 0;
    State as_catch{fixture_method("ILState", "Filter"), 0, {&ret, &arg, &local}};
    EXPECT_FALSE(interp_run_clause_with_il_state(&as_catch, 0, exception, nullptr));
    EXPECT_EQ(local, 7);
    EXPECT_EQ(ret, 7);
    EXPECT_EQ(context->stack_pointer, sp);
    EXPECT_FALSE(context->has_resume_state);
}

// Frame iteration reports the clause a frame runs in an invocation of its own, and nothing for
// an ordinary frame.
TEST(Exec, FrameIterationReportsTheRunningClause)
{
    ASSERT_TRUE(load_fixture());
    ContextScope scope;
    StoppedFrame stopped(0, 0);
    const VornExceptionClause &c = stopped.frame.imethod->clauses[stopped.clause_of_kind(VORN_EXCEPTION_CLAUSE_FINALLY)];
    const uint16_t *code = stopped.frame.imethod->code;
    ClauseArgs args{code + c.handler_offset, code + c.handler_offset + c.handler_len, &stopped.frame, 0};
    const ClauseArgs *cases[] = {nullptr, &args};
    for (const ClauseArgs *running : cases) {
        stopped.frame.clause_args = running;
        void *iter[4] = {};
        interp_frame_iter_init(iter, &stopped.frame);
        VornStackFrameInfo info;
        ASSERT_TRUE(interp_frame_iter_next(iter, &info));
        EXPECT_EQ(info.clause_scope_start, running ? reinterpret_cast<const uint8_t *>(args.start_ip) : nullptr);
        EXPECT_EQ(info.clause_scope_end, running ? reinterpret_cast<const uint8_t *>(args.end_ip) : nullptr);
        EXPECT_FALSE(interp_frame_iter_next(iter, &info));
    }
}

} // namespace
