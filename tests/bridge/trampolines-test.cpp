// The x86-64 trampolines: the stubs are called through function pointers of the methods' own
// types, as an Objective-C caller calls them, with a recording body in place of the invoke
// trampoline. The recorder reads each argument with the iterator, in the order and with the
// sizes the invoke trampoline uses, and writes a planned result with the writer; the tests
// compare what arrived and what the caller got back. Also: the native layout and System V
// classes of encodings, the frame's pinned offsets and the writer's effect on a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bridge-test-support.h"
#include "bridge/argument-layout.h"
#include "bridge/delegate-calls.h"
#include "bridge/gchandles.h"
#include "bridge/trampolines.h"
#include "bridge/type-encoding.h"

namespace {

struct Plan {
    std::vector<const char *> arguments;  // encodings the recorder reads
    const char *result_type = "v";
    size_t result_size = 0;
    GCHandle result = 0;                  // the boxed value the writer gets
};

struct Recording {
    uint32_t kind = 0;
    id self = nil;
    SEL selector = nullptr;
    std::vector<std::vector<uint8_t>> arguments;
    GCHandle error = 0;
};

// These are globals because the trampoline body is a plain function pointer and its context
// argument belongs to the trampoline, leaving no way to hand a test's data in.
Plan plan;
Recording recording;

void record(uint32_t kind, id self, SEL selector, QuorvexIteratorFunction iterator, QuorvexWriterFunction writer,
            void *context)
{
    recording = Recording{kind, self, selector, {}, 0};
    // Init comes before the first argument and Finish after the last. The iterator keeps its
    // position between the calls, so the plan's encodings must be in the order of the caller's
    // arguments.
    iterator(IterateInit, context, nullptr, 0, nullptr, &recording.error);
    for (const char *type : plan.arguments) {
        size_t size = quorvex_objc_type_size(type);
        // The 0xEE filler shows bytes the iterator left unwritten as wrong values. The buffer has
        // at least 8 bytes, so even a one-byte argument is recorded in a full word.
        std::vector<uint8_t> bytes(size > 8 ? size : 8, 0xEE);
        iterator(IterateNext, context, type, size, bytes.data(), &recording.error);
        recording.arguments.push_back(bytes);
    }
    iterator(IterateFinish, context, nullptr, 0, nullptr, &recording.error);
    if (plan.result_type[0] == 'v')
        return;
    QuorvexUnsafeRegion region;
    writer(context, plan.result_type, plan.result_size, quorvex_gchandle_get_target(plan.result), nullptr, false, nullptr,
           nullptr, &recording.error);
}

// Installs the recorder for one test and puts the invoke trampoline back afterwards.
class BridgeTrampolines : public ::testing::Test {
protected:
    void SetUp() override
    {
        bridge_test::start();
        // The plan is shared by the tests, so without this reset a test would start with the
        // encodings and the freed result handle of the one before.
        plan = Plan();
        saved = quorvex_trampoline_body;
        quorvex_trampoline_body = record;
    }
    void TearDown() override
    {
        quorvex_trampoline_body = saved;
        // Frees the last planned result. plan_result overwrites the handle without freeing it, so
        // a test that plans several results frees the earlier ones itself; one that plans none
        // passes 0 here.
        quorvex_gchandle_free(plan.result);
    }
    QuorvexTrampolineBody saved = nullptr;
};

template <typename T> T argument(size_t index)
{
    // T has to fit the recorded bytes. The copy avoids alignment and aliasing trouble, and on
    // little-endian x86-64 a small type finds its value in the first bytes; at() throws if the
    // argument was not recorded.
    T value;
    memcpy(&value, recording.arguments.at(index).data(), sizeof value);
    return value;
}

// The function type decides where the calling code puts arguments and expects the result, so it
// must match the planned encodings, or the test compares the wrong registers.
template <typename Function> Function stub(void (*entry)(void)) { return reinterpret_cast<Function>(entry); }

id const RECEIVER = reinterpret_cast<id>(0x1000);
SEL const SELECTOR = reinterpret_cast<SEL>(0x2000);

void plan_result(const char *type, VornClass *klass, const void *data, size_t size)
{
    plan.result_type = type;
    plan.result_size = size;
    plan.result = bridge_test::new_boxed(klass, data);
}

// Field types, order and size match the encodings used with them, as they decide the System V
// classes. Long3 (24 bytes) is over the 16-byte limit for registers; Bytes11 spans one full word
// and 3 bytes of a second.
struct Long3 { int64_t a, b, c; };
struct Float3 { float a, b, c; };
struct Float2 { float a, b; };
struct IntFloat { int32_t a; float b; };
struct DoubleLong { double a; int64_t b; };
struct IntFloatDouble { int32_t a; float b; double c; };
struct Bytes11 { uint8_t b[11]; };
struct Long2 { int64_t a, b; };

TEST_F(BridgeTrampolines, SevenPointersComeFromFourRegistersThenTheStack)
{
    // rdi and rsi hold the receiver and the selector, so rdx, rcx, r8 and r9 remain for four
    // pointers and three go to the stack. The values run from 0x107 to 0x707, all different, so a
    // shifted read shows.
    plan.arguments.assign(7, "^v");
    auto call = stub<void (*)(id, SEL, void *, void *, void *, void *, void *, void *, void *)>(quorvex_trampoline);
    void *p[7];
    for (int i = 0; i < 7; i++)
        p[i] = reinterpret_cast<void *>(uintptr_t{0x100} * (i + 1) + 7);
    call(RECEIVER, SELECTOR, p[0], p[1], p[2], p[3], p[4], p[5], p[6]);
    EXPECT_EQ(0u, recording.kind);
    EXPECT_EQ(RECEIVER, recording.self);
    EXPECT_EQ(SELECTOR, recording.selector);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(p[i], argument<void *>(i)) << "pointer " << i;
}

TEST_F(BridgeTrampolines, StructureReturnTakesTheReceiverFromTheSecondRegister)
{
    plan.arguments = {"q"};
    Long3 planned{11, -22, 33};
    plan_result("{Long3=qqq}", bridge_test::fixture_class("Fixture", "Long3"), &planned, sizeof planned);
    // A 24-byte result comes back in memory: the caller passes the address of its buffer in rdi,
    // which moves the receiver, the selector and the argument one register along.
    auto call = stub<Long3 (*)(id, SEL, int64_t)>(quorvex_stret_trampoline);
    Long3 got = call(RECEIVER, SELECTOR, 42);
    EXPECT_EQ(uint32_t{QUORVEX_TRAMPOLINE_KIND_STRET}, recording.kind);
    EXPECT_EQ(RECEIVER, recording.self) << "rsi";
    EXPECT_EQ(SELECTOR, recording.selector) << "rdx";
    EXPECT_EQ(42, argument<int64_t>(0)) << "rcx";
    EXPECT_EQ(0, memcmp(&planned, &got, sizeof got)) << "copied into the caller's buffer";
    EXPECT_EQ(0u, recording.error);
}

TEST_F(BridgeTrampolines, NineDoublesTakeEightVectorRegistersThenTheStack)
{
    plan.arguments.assign(9, "d");
    auto call = stub<void (*)(id, SEL, double, double, double, double, double, double, double, double, double)>(
        quorvex_static_trampoline);
    // The first eight fill xmm0 to xmm7 and 8.5 goes to the stack. Halves are exact in binary, so
    // the values can be compared for equality.
    call(RECEIVER, SELECTOR, 0.5, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5);
    EXPECT_EQ(uint32_t{QUORVEX_TRAMPOLINE_KIND_STATIC}, recording.kind);
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(i + 0.5, argument<double>(i)) << "double " << i;
}

TEST_F(BridgeTrampolines, SeparateFloatsTakeARegisterEachWhileAPairSharesOne)
{
    // The two floats take xmm0 and xmm1, the 8-byte pair xmm2, then 6.25 takes xmm3 and 7.5 xmm4.
    // A reader that counted a register for each float of the pair would look for 6.25 in xmm4.
    plan.arguments = {"f", "f", "{Float2=ff}", "f", "d"};
    auto call = stub<void (*)(id, SEL, float, float, Float2, float, double)>(quorvex_trampoline);
    call(RECEIVER, SELECTOR, 1.25f, 2.5f, Float2{3.75f, 5.0f}, 6.25f, 7.5);
    EXPECT_EQ(1.25f, argument<float>(0));
    EXPECT_EQ(2.5f, argument<float>(1));
    Float2 pair = argument<Float2>(2);
    EXPECT_EQ(3.75f, pair.a);
    EXPECT_EQ(5.0f, pair.b);
    EXPECT_EQ(6.25f, argument<float>(3));
    EXPECT_EQ(7.5, argument<double>(4));
}

TEST_F(BridgeTrampolines, StructuresArriveByTheirSystemVClasses)
{
    // Long3 is over 16 bytes and uses no register, so IntFloat gets rdx and the 9 gets rcx. An
    // integer sharing a word with a float makes the whole word an integer one, which is why 8.5
    // arrives in the upper half of rdx.
    plan.arguments = {"{Long3=qqq}", "{Float3=fff}", "{IntFloat=if}", "q", "d"};
    auto call = stub<void (*)(id, SEL, Long3, Float3, IntFloat, int64_t, double)>(quorvex_trampoline);
    call(RECEIVER, SELECTOR, Long3{1, 2, 3}, Float3{4.5f, 5.5f, 6.5f}, IntFloat{7, 8.5f}, 9, 10.5);
    Long3 big = argument<Long3>(0);
    EXPECT_EQ(1, big.a);
    EXPECT_EQ(2, big.b);
    EXPECT_EQ(3, big.c) << "24 bytes copied from the stack";
    Float3 floats = argument<Float3>(1);
    EXPECT_EQ(4.5f, floats.a);
    EXPECT_EQ(5.5f, floats.b);
    EXPECT_EQ(6.5f, floats.c) << "{fff}: xmm0 holds two floats, xmm1 the third";
    IntFloat mixed = argument<IntFloat>(2);
    EXPECT_EQ(7, mixed.a);
    EXPECT_EQ(8.5f, mixed.b) << "{int,float} is one integer register";
    EXPECT_EQ(9, argument<int64_t>(3)) << "the integer after {int,float} takes the next register";
    EXPECT_EQ(10.5, argument<double>(4)) << "the double after {fff} takes xmm2";
}

TEST_F(BridgeTrampolines, AStructureThatMissesTheRemainingRegistersGoesWholeToTheStack)
{
    // rdx, rcx and r8 take 1, 2 and 3, leaving r9. Long2 needs two registers and is not split, so
    // both words go to the stack and 6 gets r9. A reader that split the pair would find 6 where 4
    // belongs. The floats are counted apart and come in xmm0.
    plan.arguments = {"q", "q", "q", "{Long2=qq}", "q", "{Float2=ff}"};
    auto call = stub<void (*)(id, SEL, int64_t, int64_t, int64_t, Long2, int64_t, Float2)>(quorvex_trampoline);
    call(RECEIVER, SELECTOR, 1, 2, 3, Long2{4, 5}, 6, Float2{7.5f, 8.5f});
    EXPECT_EQ(3, argument<int64_t>(2));
    Long2 pair = argument<Long2>(3);
    EXPECT_EQ(4, pair.a);
    EXPECT_EQ(5, pair.b) << "one register left: the pair goes to the stack";
    EXPECT_EQ(6, argument<int64_t>(4)) << "the next integer still takes r9";
    Float2 floats = argument<Float2>(5);
    EXPECT_EQ(7.5f, floats.a);
    EXPECT_EQ(8.5f, floats.b);
}

TEST_F(BridgeTrampolines, MixedScalarsKeepTheirOwnRegisterFiles)
{
    // Integers and floating-point values are counted apart: 'x', -3, -70000 and the Q use rdx,
    // rcx, r8 and r9, while 1.5 and 2.5 use xmm0 and xmm1. The bool is the first on the stack, and
    // as it takes a full 8-byte slot there, -1 is at offset 8 and 77 at offset 16.
    plan.arguments = {"c", "d", "s", "f", "i", "Q", "B", "q", "q"};
    auto call = stub<void (*)(id, SEL, char, double, short, float, int, uint64_t, bool, int64_t, int64_t)>(
        quorvex_trampoline);
    call(RECEIVER, SELECTOR, 'x', 1.5, -3, 2.5f, -70000, 0xFEDCBA9876543210u, true, -1, 77);
    EXPECT_EQ('x', argument<char>(0));
    EXPECT_EQ(1.5, argument<double>(1));
    EXPECT_EQ(-3, argument<int16_t>(2));
    EXPECT_EQ(2.5f, argument<float>(3));
    EXPECT_EQ(-70000, argument<int32_t>(4));
    EXPECT_EQ(0xFEDCBA9876543210u, argument<uint64_t>(5));
    EXPECT_TRUE(argument<bool>(6));
    EXPECT_EQ(-1, argument<int64_t>(7)) << "the sixth integer is on the stack";
    EXPECT_EQ(77, argument<int64_t>(8));
}

TEST_F(BridgeTrampolines, ScalarResultsComeBackInTheirRegisters)
{
    plan_result("B", bridge_test::corlib_class("System", "Boolean"), "\x01", 1);
    EXPECT_TRUE(stub<bool (*)(id, SEL)>(quorvex_trampoline)(RECEIVER, SELECTOR));
    quorvex_gchandle_free(plan.result);

    double d = -2.75;
    plan_result("d", bridge_test::corlib_class("System", "Double"), &d, 8);
    EXPECT_EQ(d, stub<double (*)(id, SEL)>(quorvex_fpret_double_trampoline)(RECEIVER, SELECTOR));
    quorvex_gchandle_free(plan.result);

    float f = 3.5f;
    plan_result("f", bridge_test::corlib_class("System", "Single"), &f, 4);
    EXPECT_EQ(f, stub<float (*)(id, SEL)>(quorvex_fpret_single_trampoline)(RECEIVER, SELECTOR));
    quorvex_gchandle_free(plan.result);

    int32_t i = -5;
    plan_result("i", bridge_test::corlib_class("System", "Int32"), &i, 4);
    // The uint64_t result type lets the test see all of rax: -5 in 32 bits is 0xFFFFFFFB with a
    // zero upper half, where sign extension would give 0xFFFFFFFFFFFFFFFB.
    EXPECT_EQ(0xFFFFFFFBu, stub<uint64_t (*)(id, SEL)>(quorvex_trampoline)(RECEIVER, SELECTOR))
        << "zero-extended into rax";
}

TEST_F(BridgeTrampolines, SmallStructureResultsSplitByTheirWords)
{
    Bytes11 bytes;
    for (int i = 0; i < 11; i++)
        bytes.b[i] = static_cast<uint8_t>(0xA0 + i);
    plan_result("{Bytes11=CCCCCCCCCCC}", bridge_test::fixture_class("Fixture", "Bytes11"), &bytes, 11);
    Bytes11 got_bytes = stub<Bytes11 (*)(id, SEL)>(quorvex_trampoline)(RECEIVER, SELECTOR);
    EXPECT_EQ(0, memcmp(&bytes, &got_bytes, 11)) << "rax and rdx";
    quorvex_gchandle_free(plan.result);

    Float3 floats{1.5f, 2.5f, 3.5f};
    plan_result("{Float3=fff}", bridge_test::fixture_class("Fixture", "Float3"), &floats, 12);
    Float3 got_floats = stub<Float3 (*)(id, SEL)>(quorvex_trampoline)(RECEIVER, SELECTOR);
    EXPECT_EQ(0, memcmp(&floats, &got_floats, 12)) << "xmm0 and xmm1";
    quorvex_gchandle_free(plan.result);

    // Each class draws on its own registers in order: the double takes xmm0 and the integer word
    // takes rax, the first integer result register, although it is the second word of the
    // structure.
    DoubleLong double_long{6.25, -9};
    plan_result("{DoubleLong=dq}", bridge_test::fixture_class("Fixture", "DoubleLong"), &double_long, 16);
    DoubleLong got_double_long = stub<DoubleLong (*)(id, SEL)>(quorvex_trampoline)(RECEIVER, SELECTOR);
    EXPECT_EQ(6.25, got_double_long.a) << "xmm0";
    EXPECT_EQ(-9, got_double_long.b) << "rax";
    quorvex_gchandle_free(plan.result);

    IntFloatDouble mixed{12, 0.5f, 99.125};
    plan_result("{IntFloatDouble=ifd}", bridge_test::fixture_class("Fixture", "IntFloatDouble"), &mixed, 16);
    IntFloatDouble got_mixed = stub<IntFloatDouble (*)(id, SEL)>(quorvex_trampoline)(RECEIVER, SELECTOR);
    EXPECT_EQ(12, got_mixed.a) << "rax";
    EXPECT_EQ(0.5f, got_mixed.b) << "rax, upper half";
    EXPECT_EQ(99.125, got_mixed.c) << "xmm0";
    quorvex_gchandle_free(plan.result);

    IntFloat pair{-4, 1.75f};
    plan_result("{IntFloat=if}", bridge_test::fixture_class("Fixture", "IntFloat"), &pair, 8);
    IntFloat got_pair = stub<IntFloat (*)(id, SEL)>(quorvex_trampoline)(RECEIVER, SELECTOR);
    EXPECT_EQ(-4, got_pair.a);
    EXPECT_EQ(1.75f, got_pair.b) << "one integer register";
    EXPECT_EQ(0u, recording.error);
}

// The writer on a hand-made frame: what it leaves in each result slot.
TEST_F(BridgeTrampolines, TheWriterClearsTheVectorResultsOfAnIntegerResult)
{
    TrampolineFrame frame;
    // Filling the frame first makes a slot the writer leaves alone show up as 0x5A bytes, so the
    // zeros checked below have to come from the writer. kind is then set again, because the fill
    // overwrote it.
    memset(&frame, 0x5A, sizeof frame);
    frame.kind = 0;
    ParamIterator iterator{&frame, 0, 0, nullptr};
    GCHandle boxed = bridge_test::new_boxed(bridge_test::corlib_class("System", "Boolean"), "\x01");
    GCHandle error = 0;
    {
        QuorvexUnsafeRegion region;
        marshal_return_value(&iterator, "B", 1, quorvex_gchandle_get_target(boxed), nullptr, false, nullptr, nullptr,
                             &error);
    }
    quorvex_gchandle_free(boxed);
    EXPECT_EQ(1u, frame.integer_result[0]);
    const uint8_t zero[16] = {};
    EXPECT_EQ(0, memcmp(zero, frame.vector[0], 16)) << "xmm0 cleared";
    EXPECT_EQ(0, memcmp(zero, frame.vector[1], 16)) << "xmm1 cleared";
    EXPECT_EQ(0u, error);
}

TEST_F(BridgeTrampolines, TheWriterRefusesWhatCannotReturnInRegisters)
{
    struct Case {
        const char *type;
        size_t size;
        const char *message;
    };
    const Case cases[] = {
        {"{Long3=qqq}", 24, "Quorvex.iOS: Cannot marshal struct return type {Long3=qqq} (size: 24)\n"},
        {"{Broken=i", 4, "Quorvex.iOS: Cannot marshal struct return type {Broken=i (size: 4)\n"},
        {"[4i]", 16, "Quorvex.iOS: Cannot marshal return type [4i] (size: 16)\n"},
    };
    // The boxed value has 24 bytes, at least as many as each case declares, so the refusals come
    // from the type and not from a short value.
    Long3 value{1, 2, 3};
    GCHandle boxed = bridge_test::new_boxed(bridge_test::fixture_class("Fixture", "Long3"), &value);
    for (const Case &c : cases) {
        // A zeroed frame has kind 0, without a caller's buffer for a result in memory. So Long3 is
        // refused for its size, Broken for the missing brace and the array because a C function
        // can't return one.
        TrampolineFrame frame{};
        ParamIterator iterator{&frame, 0, 0, nullptr};
        GCHandle error = 0;
        {
            QuorvexUnsafeRegion region;
            marshal_return_value(&iterator, c.type, c.size, quorvex_gchandle_get_target(boxed), nullptr, false, nullptr,
                                 nullptr, &error);
        }
        EXPECT_EQ(c.message, bridge_test::message_of(error)) << c.type;
        quorvex_gchandle_free(error);
    }
    quorvex_gchandle_free(boxed);
}

// A boxed value shorter than the encoding the method declares gives its own bytes and zeros.
TEST_F(BridgeTrampolines, TheWriterNeverReadsPastTheBoxedValue)
{
    int32_t small = -1;
    GCHandle boxed = bridge_test::new_boxed(bridge_test::corlib_class("System", "Int32"), &small);
    // The sevens show whether the writer clears the part of the buffer that the 4 bytes of the
    // boxed Int32 don't cover.
    Long3 buffer{7, 7, 7};
    TrampolineFrame frame;
    memset(&frame, 0x5A, sizeof frame);
    frame.kind = QUORVEX_TRAMPOLINE_KIND_STRET;
    frame.integer[0] = reinterpret_cast<uint64_t>(&buffer);
    ParamIterator iterator{&frame, 0, 0, nullptr};
    GCHandle error = 0;
    {
        QuorvexUnsafeRegion region;
        marshal_return_value(&iterator, "{Long3=qqq}", 24, quorvex_gchandle_get_target(boxed), nullptr, false, nullptr,
                             nullptr, &error);
        // Four bytes of FF from the value, then zeros: as an int64_t that is 4294967295, while
        // sign extension would give -1.
        EXPECT_EQ(0xFFFFFFFF, buffer.a);
        EXPECT_EQ(0, buffer.b);
        EXPECT_EQ(0, buffer.c);
        frame.kind = 0;
        marshal_return_value(&iterator, "q", 8, quorvex_gchandle_get_target(boxed), nullptr, false, nullptr, nullptr,
                             &error);
        EXPECT_EQ(0xFFFFFFFFu, frame.integer_result[0]);
    }
    EXPECT_EQ(0u, error);
    quorvex_gchandle_free(boxed);
}

TEST(BridgeTrampolineFrame, KeepsItsPinnedLayout)
{
    // The offsets add up: two 8-byte integer results from 64 reach 80, and eight vector registers
    // of 16 bytes from there reach 208.
    EXPECT_EQ(208u, sizeof(TrampolineFrame));
    EXPECT_EQ(56u, offsetof(TrampolineFrame, frame_pointer));
    EXPECT_EQ(64u, offsetof(TrampolineFrame, integer_result));
    EXPECT_EQ(80u, offsetof(TrampolineFrame, vector));
    EXPECT_EQ(0u, offsetof(MethodDescription, method));
    EXPECT_EQ(8u, offsetof(MethodDescription, semantic));
    EXPECT_EQ(12u, offsetof(MethodDescription, bindas_count));
    EXPECT_EQ(16u, offsetof(MethodDescription, bindas));
}

TEST(BridgeArgumentLayout, MeasuresAndClassifiesLikeTheCompiler)
{
    constexpr auto I = QUORVEX_WORD_INTEGER;
    constexpr auto V = QUORVEX_WORD_VECTOR;
    constexpr auto N = QUORVEX_WORD_NONE;
    struct Case {
        const char *type;
        size_t size;
        size_t alignment;
        bool in_memory;
        QuorvexWordClass first, second;
    };
    struct CharInt { char c; int i; };
    struct CharDouble { char c; double d; };
    struct Nested { Float2 f; int i; };
    // The structure sizes come from sizeof, so padding is checked against the compiler: CharInt
    // has 3 bytes of it after c and is 8 long. Classes go by 8-byte word: in Nested the two floats
    // fill a vector word and the int starts an integer one, and in the union the int overrules the
    // float. The qualifiers r and n before Const change nothing.
    const Case cases[] = {
        {"c", 1, 1, false, I, N},
        {"d", 8, 8, false, V, N},
        {"{Float3=fff}", sizeof(Float3), 4, false, V, V},
        {"{IntFloat=if}", sizeof(IntFloat), 4, false, I, N},
        {"{IntFloatDouble=ifd}", sizeof(IntFloatDouble), 8, false, I, V},
        {"{DoubleLong=dq}", sizeof(DoubleLong), 8, false, V, I},
        {"{CharInt=ci}", sizeof(CharInt), 4, false, I, N},
        {"{CharDouble=cd}", sizeof(CharDouble), 8, false, I, V},
        {"{Nested={Float2=ff}i}", sizeof(Nested), 4, false, V, I},
        {"{Bytes11=CCCCCCCCCCC}", 11, 1, false, I, I},
        {"{Long3=qqq}", 24, 8, true, I, I},
        {"[3f]", 12, 4, false, V, V},
        {"(U=if)", 4, 4, false, I, N},
        {"{WithPointer=^{Opaque}@\"NSString\"}", 16, 8, false, I, I},
        {"{WithBlock=@?^?}", 16, 8, false, I, I},
        {"rn{Const=d}", 8, 8, false, V, N},
        {"D", 16, 16, true, N, N},
    };
    for (const Case &c : cases) {
        QuorvexArgumentLayout layout;
        ASSERT_TRUE(quorvex_argument_layout(c.type, &layout)) << c.type;
        EXPECT_EQ(c.size, layout.size) << c.type;
        EXPECT_EQ(c.alignment, layout.alignment) << c.type;
        EXPECT_EQ(c.in_memory, layout.in_memory) << c.type;
        // A type passed in memory uses no registers, so its word classes don't matter and the last
        // two columns of Long3 and D are not compared.
        if (!c.in_memory) {
            EXPECT_EQ(c.first, layout.words[0]) << c.type;
            EXPECT_EQ(c.second, layout.words[1]) << c.type;
        }
    }
}

TEST(BridgeArgumentLayout, RefusesWhatItCannotMeasure)
{
    std::string deep(200, '{');
    // The encodings are empty or unclosed, have an unknown type, also as a member, an array too
    // large to measure, or a bit-field width outside 1 to 64. The 200 open braces add deep
    // nesting; their string outlives the loop, which holds a pointer into it.
    for (const char *type : {"", "{Open=ii", "[", "[99999999999i]", "?", "{A=i?}", "b0", "b65", "@\"Unclosed",
                             "^{Open=", deep.c_str()}) {
        QuorvexArgumentLayout layout;
        EXPECT_FALSE(quorvex_argument_layout(type, &layout)) << type;
    }
}

}  // namespace
