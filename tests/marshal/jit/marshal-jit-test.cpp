// Marshal.StructureToPtr and PtrToStructure from compiled code (marshal-jit.il): the internal
// calls' wrappers, the runtime invoke of the structure-copy wrappers and the copies themselves
// are compiled by the JIT. A blittable class is one block copy; a class with a bool, a string, a
// by-value string and a by-value char array (ANSI and Unicode) converts field by field both
// ways; null arguments, classes without layout, generic instances and value classes are argument
// errors that reach a compiled clause. A String constructor runs as its redirect wrapper.
// Delegates and native function pointers convert both ways, their wrappers compiled too; a
// multicast delegate's Invoke and the unsupported BeginInvoke and EndInvoke run compiled. So do
// the wrappers' own behaviours: a by-ref return boxed by runtime invoke, the castclass cache, an
// internal call on a null this and the element-address bounds of a multi-dimensional array.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "e2e-support.h"
#include "eh-e2e-support.h"
#include "engine/runtime/jit-tls.h"
#include "host/startup.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/trampolines/trampolines.h"
#include "jit/front/jit-import.h"
#include "icall/registry/icall.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/helpers/marshal-builders.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/wrappers/object-wrappers.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "sgen/collection/sgen-fin-weak-hash.h"
#include "sgen/core/sgen-gc.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/threads/monitor.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"
#include "vm/threads/w32event.h"
#include "vm/threads/w32handle.h"

namespace {

// Dynamic methods the engine was asked to free (runtime callback slot 14), counted on the way to
// the engine's own release.
std::atomic<int> methods_freed;
void (*engine_free_method)(VornMethod *);

void counting_free_method(VornMethod *method)
{
    methods_freed++;
    engine_free_method(method);
}

// Freeing a dynamic method releases its code, counted on the way (counting_free_method) in
// front of the engine's own slot. Start-up set up the internal calls, the delegate services and
// the engine's runtime invoke, which runs the copies.
void start_once()
{
    VornRuntimeCallbacks *table = vorn_get_runtime_callbacks();
    engine_free_method = table->free_method;
    table->free_method = counting_free_method;
}

// Whether the collector holds obj for finalization, after a collection that takes in the
// registrations made since the last one.
bool registered_for_finalization(VornObject *obj)
{
    vorn_gc_collect(0);
    return sgen_finalizable_table_contains(GENERATION_NURSERY, obj) ||
           sgen_finalizable_table_contains(GENERATION_OLD, obj);
}

struct MarshalJit : ::testing::Test {
    void SetUp() override
    {
        // The start attached the test thread as a managed thread: a failure travels as its
        // pending exception.
        e2e::start();
        static std::once_flag once;
        std::call_once(once, start_once);
        eh_e2e::end_unwinding_at_stack_top(eh_e2e::exit_on_unhandled);
    }
};

template <typename F> F code_of(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Copies", name, params));
}

VornString *managed(const char *text)
{
    VornError error;
    error_init(&error);
    VornString *s = vorn_string_new_checked(text, &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return s;
}

std::string text_of(VornString *s)
{
    if (!s)
        return "<null>";
    std::string out;
    for (int32_t i = 0; i < s->length; i++)
        out.push_back(static_cast<char>(s->chars[i]));
    return out;
}

std::string class_name(VornObject *obj) { return obj ? obj->vtable->klass->name : "(none)"; }

std::string message_of(VornObject *exc)
{
    VornString *message;
    memcpy(&message, reinterpret_cast<char *>(exc) + 16 + 8, sizeof message);
    return text_of(message);
}

// The address of an instance field of obj by name.
char *field_of(VornObject *obj, const char *name)
{
    VornClassField *field = vorn_class_get_field_from_name_full(obj->vtable->klass, name, nullptr);
    EXPECT_NE(field, nullptr) << name;
    return reinterpret_cast<char *>(obj) + field->offset;
}

template <typename T> T read_at(const void *base, size_t offset)
{
    T value;
    memcpy(&value, static_cast<const char *>(base) + offset, sizeof value);
    return value;
}

using NewRecord = VornObject *(*)(bool, VornString *, VornString *, int32_t);
using ToNative = VornObject *(*)(VornObject *, void *, bool);
using FromNative = VornObject *(*)(void *, VornObject *);

TEST_F(MarshalJit, ABlittableClassRoundTripsThroughNativeMemory)
{
    auto to_native = code_of<void (*)(void *, int32_t, int32_t)>("PairToNative", 3);
    auto from_native = code_of<int32_t (*)(void *)>("PairFromNative", 1);
    ASSERT_NE(to_native, nullptr);
    ASSERT_NE(from_native, nullptr);
    const struct {
        int32_t b, i;
    } cases[] = {{7, 12345}, {0, 0}, {255, -1}, {1, 99999}};
    for (const auto &c : cases) {
        unsigned char native[8];
        memset(native, 0xEE, sizeof native);
        to_native(native, c.b, c.i);
        EXPECT_EQ(native[0], static_cast<unsigned char>(c.b));
        EXPECT_EQ(read_at<int32_t>(native, 4), c.i);
        EXPECT_EQ(from_native(native), c.b * 100000 + c.i);
    }
}

TEST_F(MarshalJit, AnsiFieldsConvertToNativeAndBack)
{
    auto make = code_of<NewRecord>("NewRecord", 4);
    auto to_native = code_of<ToNative>("ToNative", 3);
    auto from_native = code_of<FromNative>("FromNative", 2);
    auto empty = code_of<VornObject *(*)()>("NewRecordEmpty", 0);
    ASSERT_TRUE(make && to_native && from_native && empty);
    const struct {
        bool flag;
        const char *name, *code;
        int32_t count;
        const char *native_code;  // the 8 native bytes of Code
        const char *back_code;
    } cases[] = {
        {true, "alpha", "XY", 3, "XY\0\0\0\0\0\0", "XY"},
        {false, "", "1234567890", -8, "1234567\0", "1234567"},  // cut to leave the terminator
        {true, "b", "", 0, "\0\0\0\0\0\0\0\0", ""},
    };
    for (const auto &c : cases) {
        VornObject *rec = make(c.flag, managed(c.name), managed(c.code), c.count);
        ASSERT_NE(rec, nullptr);
        unsigned char native[32];
        memset(native, '#', sizeof native);
        ASSERT_EQ(to_native(rec, native, false), nullptr) << c.name;
        EXPECT_EQ(read_at<int32_t>(native, 0), c.flag ? 1 : 0);
        char *name = read_at<char *>(native, 8);
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(std::string(reinterpret_cast<char *>(native) + 16, 8), std::string(c.native_code, 8));
        EXPECT_EQ(std::string(reinterpret_cast<char *>(native) + 24, 4), "abc#");  // three characters, no terminator
        EXPECT_EQ(read_at<int32_t>(native, 28), c.count);

        VornObject *back = empty();
        ASSERT_EQ(from_native(native, back), nullptr) << c.name;
        EXPECT_EQ(*reinterpret_cast<bool *>(field_of(back, "Flag")), c.flag);
        EXPECT_EQ(text_of(*reinterpret_cast<VornString **>(field_of(back, "Name"))), c.name);
        EXPECT_EQ(text_of(*reinterpret_cast<VornString **>(field_of(back, "Code"))), c.back_code);
        auto *tag = *reinterpret_cast<VornArray **>(field_of(back, "Tag"));
        ASSERT_NE(tag, nullptr);
        ASSERT_EQ(tag->max_length, 4u);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(tag->vector), 4), u"abc#");
        EXPECT_EQ(*reinterpret_cast<int32_t *>(field_of(back, "Count")), c.count);
        vorn_marshal_free(name);
    }
}

TEST_F(MarshalJit, UnicodeFieldsConvertToNativeAndBack)
{
    auto make = code_of<NewRecord>("NewWideRecord", 4);
    auto to_native = code_of<ToNative>("ToNative", 3);
    auto from_native = code_of<FromNative>("FromNative", 2);
    auto empty = code_of<VornObject *(*)()>("NewWideRecordEmpty", 0);
    ASSERT_TRUE(make && to_native && from_native && empty);
    VornObject *rec = make(true, managed("wide"), managed("0123456789"), 42);
    ASSERT_NE(rec, nullptr);
    unsigned char native[48];
    memset(native, 0xFF, sizeof native);
    ASSERT_EQ(to_native(rec, native, false), nullptr);
    EXPECT_EQ(read_at<int32_t>(native, 0), 1);
    auto *name = read_at<char16_t *>(native, 8);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::u16string(name), u"wide");
    // Eight units: seven characters and the terminator over the last.
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(native + 16), 8), std::u16string(u"0123456\0", 8));
    EXPECT_EQ(read_at<int32_t>(native, 40), 42);

    VornObject *back = empty();
    ASSERT_EQ(from_native(native, back), nullptr);
    EXPECT_EQ(text_of(*reinterpret_cast<VornString **>(field_of(back, "Name"))), "wide");
    EXPECT_EQ(text_of(*reinterpret_cast<VornString **>(field_of(back, "Code"))), "0123456");
    EXPECT_EQ(*reinterpret_cast<int32_t *>(field_of(back, "Count")), 42);
}

TEST_F(MarshalJit, BadArgumentsAreArgumentErrorsCaughtByCompiledCode)
{
    auto to_native = code_of<ToNative>("ToNative", 3);
    auto from_native = code_of<FromNative>("FromNative", 2);
    auto pair = code_of<VornObject *(*)()>("NewRecordEmpty", 0);
    auto automatic = code_of<VornObject *(*)()>("NewAuto", 0);
    auto point = code_of<VornObject *(*)()>("NewBoxedPoint", 0);
    auto holder = code_of<VornObject *(*)()>("NewHolder", 0);
    ASSERT_TRUE(to_native && from_native && pair && automatic && point && holder);
    unsigned char native[64] = {};
    const char *layout = "The specified structure must be blittable or have layout information.";
    const struct {
        const char *what;
        VornObject *exc;
        const char *klass;
        const char *message;  // null: not checked
    } cases[] = {
        {"null structure", to_native(nullptr, native, false), "ArgumentNullException", nullptr},
        {"null pointer", to_native(pair(), nullptr, false), "ArgumentNullException", nullptr},
        {"automatic layout", to_native(automatic(), native, false), "ArgumentException", layout},
        {"generic instance", to_native(holder(), native, false), "ArgumentException",
         "The specified object must not be an instance of a generic type."},
        {"null structure back", from_native(native, nullptr), "ArgumentNullException", nullptr},
        {"null pointer back", from_native(nullptr, pair()), "ArgumentNullException", nullptr},
        {"automatic layout back", from_native(native, automatic()), "ArgumentException", layout},
        {"value class back", from_native(native, point()), "ArgumentException",
         "The structure must not be a value class."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(class_name(c.exc), c.klass) << c.what;
        if (c.exc && c.message) {
            EXPECT_EQ(message_of(c.exc), c.message) << c.what;
        }
    }
    EXPECT_EQ(to_native(point(), native, false), nullptr);  // a boxed value with layout is accepted
}

// A String constructor runs as its redirect wrapper, which answers the new string.
TEST_F(MarshalJit, StringConstructorsAnswerTheNewString)
{
    auto repeat = reinterpret_cast<VornString *(*)(uint16_t, int32_t)>(e2e::compile_of("Strings", "Repeat", 2));
    ASSERT_NE(repeat, nullptr);
    const struct {
        char c;
        int32_t count;
        const char *expected;
    } cases[] = {{'a', 3, "aaa"}, {'z', 1, "z"}, {'q', 12, "qqqqqqqqqqqq"}};
    for (const auto &c : cases)
        EXPECT_EQ(text_of(repeat(static_cast<uint16_t>(c.c), c.count)), c.expected);
}

// The builders native text comes back in are made by StringBuilder's constructor, compiled and run
// through runtime invoke, and hold the whole text.
TEST_F(MarshalJit, NativeTextBecomesANewBuilderAsLargeAsTheText)
{
    const struct {
        std::u16string text;
    } cases[] = {{u"hello"}, {u""}, {u"a longer text than any default capacity of sixteen"}};
    for (const auto &c : cases) {
        VornStringBuilder *sb = vorn_string_utf16_to_builder2(reinterpret_cast<const uint16_t *>(c.text.c_str()));
        ASSERT_NE(sb, nullptr);
        EXPECT_GE(sb->chunk_chars->max_length, c.text.size());
        uint16_t *back = vorn_string_builder_to_utf16(sb);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t *>(back)), c.text);
        vorn_marshal_free(back);
    }
    VornStringBuilder *sb = vorn_string_utf8_to_builder2("h\xc3\xa9llo");
    ASSERT_NE(sb, nullptr);
    char *utf8 = vorn_string_builder_to_utf8(sb);
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(utf8, "h\xc3\xa9llo");
    vorn_marshal_free(utf8);
    EXPECT_EQ(vorn_string_utf16_to_builder2(nullptr), nullptr);
    EXPECT_EQ(vorn_string_utf8_to_builder2(nullptr), nullptr);
    EXPECT_EQ(vorn_thread_pending_exception(), nullptr);
}

// Delegates and native function pointers (the Pointers class of marshal-jit.il).
extern "C" int32_t marshal_jit_native_combine(int32_t a, int32_t b) { return a * 10 + b; }

// What the collector's finalizer does for a dead delegate that has a native pointer. The
// collector double never collects, so the tests finalize the delegates they are done with.
void finalize_delegate(VornObject *delegate)
{
    if (reinterpret_cast<VornDelegate *>(delegate)->native_ftnptr)
        vorn_delegate_free_ftnptr(delegate);
}

template <typename F> F pointers_code(const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of("Pointers", name, params));
}

using BinOpCode = int32_t (*)(int32_t, int32_t);

// Native code calls a delegate's pointer: the reverse wrapper runs the static method, or the
// instance method on the delegate's target; a delegate keeps one pointer.
TEST_F(MarshalJit, NativeCodeCallsADelegateThroughItsPointer)
{
    auto sub = pointers_code<VornObject *(*)()>("SubDelegate", 0);
    auto scale = pointers_code<VornObject *(*)(int32_t)>("ScaleDelegate", 1);
    auto pointer_of = pointers_code<void *(*)(VornObject *)>("PointerOf", 1);
    ASSERT_TRUE(sub && scale && pointer_of);
    const struct {
        const char *what;
        VornObject *delegate;
        int32_t a, b, expected;
    } cases[] = {
        {"static", sub(), 10, 3, 7},
        {"static negative", sub(), -4, 9, -13},
        {"closed over a target", scale(5), 2, 4, 30},
        {"another target", scale(-2), 7, 1, -16},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.delegate, nullptr) << c.what;
        void *p = pointer_of(c.delegate);
        ASSERT_NE(p, nullptr) << c.what;
        EXPECT_EQ(reinterpret_cast<BinOpCode>(p)(c.a, c.b), c.expected) << c.what;
        EXPECT_EQ(pointer_of(c.delegate), p) << c.what;
        EXPECT_EQ(vorn_thread_pending_exception(), nullptr) << c.what;
        finalize_delegate(c.delegate);
    }
}

// Making a pointer registers the delegate for finalization. Finalizing a delegate with a target
// frees its reverse wrapper with the wrapper's code, once, and takes the pointer out of the
// table; a delegate without a target keeps its table entry (the pointer stays valid for the
// process), so only its own field is cleared.
TEST_F(MarshalJit, FinalizingADelegateGivesItsPointerBack)
{
    auto sub = pointers_code<VornObject *(*)()>("SubDelegate", 0);
    auto scale = pointers_code<VornObject *(*)(int32_t)>("ScaleDelegate", 1);
    auto pointer_of = pointers_code<void *(*)(VornObject *)>("PointerOf", 1);
    auto delegate_of = pointers_code<VornObject *(*)(void *)>("DelegateOf", 1);
    ASSERT_TRUE(sub && scale && pointer_of && delegate_of);

    VornObject *scaler = scale(4);
    EXPECT_FALSE(registered_for_finalization(scaler));
    void *p = pointer_of(scaler);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(registered_for_finalization(scaler));
    EXPECT_EQ(delegate_of(p), scaler);
    int freed = methods_freed.load();
    vorn_delegate_free_ftnptr(scaler);
    EXPECT_EQ(methods_freed.load(), freed + 1);
    EXPECT_EQ(reinterpret_cast<VornDelegate *>(scaler)->native_ftnptr, nullptr);
    vorn_delegate_free_ftnptr(scaler);
    EXPECT_EQ(methods_freed.load(), freed + 1);
    // A new pointer is made on demand and works.
    void *again = pointer_of(scaler);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(reinterpret_cast<BinOpCode>(again)(1, 2), 12);
    finalize_delegate(scaler);
    EXPECT_EQ(methods_freed.load(), freed + 2);

    VornObject *plain = sub();
    void *q = pointer_of(plain);
    ASSERT_NE(q, nullptr);
    VornObject *owner = delegate_of(q);
    vorn_delegate_free_ftnptr(plain);
    EXPECT_EQ(methods_freed.load(), freed + 2);
    EXPECT_EQ(delegate_of(q), owner);
    EXPECT_EQ(reinterpret_cast<BinOpCode>(q)(9, 4), 5);
    EXPECT_EQ(vorn_thread_pending_exception(), nullptr);
}

// A delegate made from a native pointer calls the native function; a pointer made for a
// delegate gives a delegate of the same method back.
TEST_F(MarshalJit, DelegatesAndPointersRoundTrip)
{
    auto call_pointer = pointers_code<int32_t (*)(void *, int32_t, int32_t)>("CallPointer", 3);
    auto same = pointers_code<bool (*)(VornObject *)>("SameDelegate", 1);
    auto delegate_of = pointers_code<VornObject *(*)(void *)>("DelegateOf", 1);
    auto sub = pointers_code<VornObject *(*)()>("SubDelegate", 0);
    auto scale = pointers_code<VornObject *(*)(int32_t)>("ScaleDelegate", 1);
    ASSERT_TRUE(call_pointer && same && delegate_of && sub && scale);
    void *native = reinterpret_cast<void *>(marshal_jit_native_combine);
    const struct {
        int32_t a, b;
    } calls[] = {{1, 2}, {0, 0}, {-3, 4}, {123456, 7}};
    for (const auto &c : calls)
        EXPECT_EQ(call_pointer(native, c.a, c.b), marshal_jit_native_combine(c.a, c.b)) << c.a << "," << c.b;
    // A delegate with a target gets its own pointer and is what the pointer gives back.
    for (int i = 0; i < 2; i++) {
        VornObject *scaler = scale(3);
        EXPECT_TRUE(same(scaler));
        finalize_delegate(scaler);
    }
    // Delegates over one static method share its reverse wrapper: the pointer gives back the
    // first of them, which calls the same method.
    auto pointer_of = pointers_code<void *(*)(VornObject *)>("PointerOf", 1);
    ASSERT_NE(pointer_of, nullptr);
    VornObject *first = sub();
    void *p = pointer_of(first);
    EXPECT_EQ(pointer_of(sub()), p);
    VornObject *back = delegate_of(p);
    EXPECT_EQ(class_name(back), "BinOp");
    EXPECT_EQ(delegate_of(p), back);
    EXPECT_EQ(call_pointer(p, 10, 3), 7);
    EXPECT_EQ(delegate_of(nullptr), nullptr);
    EXPECT_EQ(vorn_thread_pending_exception(), nullptr);
}

// Bad arguments from managed code are the argument exceptions, caught by compiled clauses.
TEST_F(MarshalJit, BadDelegateArgumentsRaiseArgumentExceptions)
{
    auto pointer_caught = pointers_code<VornObject *(*)(VornObject *)>("PointerOfCaught", 1);
    auto delegate_caught = pointers_code<VornObject *(*)(void *, int32_t)>("DelegateOfTypeCaught", 2);
    ASSERT_TRUE(pointer_caught && delegate_caught);
    void *native = reinterpret_cast<void *>(marshal_jit_native_combine);
    const struct {
        const char *what;
        VornObject *exc;
        const char *klass;
        const char *message; // null: not checked
    } cases[] = {
        {"null delegate", pointer_caught(nullptr), "ArgumentNullException", nullptr},
        {"null type", delegate_caught(native, 0), "ArgumentNullException", nullptr},
        {"not a delegate type", delegate_caught(native, 1), "ArgumentException", "Type Scaler has no Invoke method."},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(class_name(c.exc), c.klass) << c.what;
        if (c.exc && c.message) {
            EXPECT_EQ(message_of(c.exc), c.message) << c.what;
        }
    }
}

// A multicast delegate runs its targets in the order they were combined and answers the last
// target's result.
TEST_F(MarshalJit, MulticastInvokeRunsTargetsInOrderAndAnswersTheLast)
{
    auto chain = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(e2e::compile_of("Invocations", "InvokeChain", 2));
    auto trace = reinterpret_cast<int32_t (*)()>(e2e::compile_of("Invocations", "TraceValue", 0));
    ASSERT_TRUE(chain && trace);
    const struct {
        int32_t order, a;
    } cases[] = {{1, 5}, {12, 5}, {123, 7}, {321, 7}, {231, -2}, {22, 3}, {3, 0}};
    for (const auto &c : cases) {
        int32_t last = c.order % 10;
        EXPECT_EQ(chain(c.order, c.a), c.a * last) << c.order;
        EXPECT_EQ(trace(), c.order) << c.order;
        EXPECT_EQ(vorn_thread_pending_exception(), nullptr) << c.order;
    }
}

// Asynchronous invocation is not supported: BeginInvoke and EndInvoke raise
// PlatformNotSupportedException, caught by a compiled clause.
TEST_F(MarshalJit, BeginAndEndInvokeRaisePlatformNotSupported)
{
    const char *methods[] = {"BeginCaught", "EndCaught"};
    for (const char *name : methods) {
        auto caught = reinterpret_cast<VornObject *(*)()>(e2e::compile_of("Invocations", name, 0));
        ASSERT_NE(caught, nullptr) << name;
        EXPECT_EQ(class_name(caught()), "PlatformNotSupportedException") << name;
        EXPECT_EQ(class_name(caught()), "PlatformNotSupportedException") << name << " again";
    }
}

// Array.Copy's fast path (the one Delegate.Combine takes): integer ranges move as bytes, string
// references copy into an object array, and a range past either end is an argument error.
TEST_F(MarshalJit, ArrayCopyMovesRangesAndRefusesBadOnes)
{
    auto ints = reinterpret_cast<int64_t (*)(int32_t, int32_t, int32_t, int32_t)>(e2e::compile_of("Copying", "Ints", 4));
    auto strings = reinterpret_cast<VornObject *(*)(VornString *, VornString *)>(e2e::compile_of("Copying", "Strings", 2));
    ASSERT_TRUE(ints && strings);
    const struct {
        int32_t n, si, di, len;
        int64_t expected; // the destination's elements as digits; -1 for an argument error
    } cases[] = {
        {4, 0, 0, 4, 1234}, {4, 1, 0, 2, 2300}, {4, 0, 2, 2, 12}, {4, 2, 2, 0, 0},
        {5, 0, 1, 4, 1234}, {4, 1, 0, 4, -1}, {4, 0, 1, 4, -1}, {4, 0, 0, 5, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ints(c.n, c.si, c.di, c.len), c.expected) << c.n << " " << c.si << " " << c.di << " " << c.len;
    EXPECT_EQ(text_of(reinterpret_cast<VornString *>(strings(managed("first"), managed("second")))), "second");
}

// ---- Wrapper behaviours on compiled code ----

// Runs method through the engine's runtime invoke with an exception slot: the result, or the
// exception in *exc.
VornObject *invoke(VornMethod *method, void **params, VornObject **exc)
{
    VornError error;
    error_init(&error);
    *exc = nullptr;
    VornObject *result = vorn_runtime_try_invoke(method, nullptr, params, exc, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return result;
}

// A method answering a managed pointer comes back from runtime invoke as the boxed value it
// points at, read after the method ran.
TEST_F(MarshalJit, AByRefReturnComesBackBoxed)
{
    VornMethod *slot_ref = e2e::fixture_method("Wrappers", "SlotRef", 0);
    ASSERT_NE(slot_ref, nullptr);
    VornObject *exc;
    VornObject *boxed = invoke(slot_ref, nullptr, &exc);
    EXPECT_EQ(exc, nullptr);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(class_name(boxed), "Int32");
    EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(boxed)), 4242);
}

// The castclass-with-cache wrapper, compiled and run through runtime invoke. A cached negative
// answer for the object's vtable throws InvalidCastException at once, even where the cast
// helper would have said yes (string to object); a cache miss asks the helper, which records
// its answer (the vtable, or the vtable with the negative bit) in the cache.
TEST_F(MarshalJit, CastclassWithCacheTrustsTheCachedAnswer)
{
    VornMethod *wrapper = vorn_marshal_get_castclass_with_cache();
    ASSERT_NE(wrapper, nullptr);
    VornObject *text = reinterpret_cast<VornObject *>(managed("cast me"));
    uintptr_t string_vtable = reinterpret_cast<uintptr_t>(text->vtable);
    const struct {
        VornClass *target;
        uintptr_t cache_before;
        bool throws;
        uintptr_t cache_after;
    } cases[] = {
        {vorn_defaults.object_class, string_vtable | 1, true, string_vtable | 1},
        {vorn_defaults.object_class, 0, false, string_vtable},
        {vorn_defaults.object_class, string_vtable, false, string_vtable},
        {vorn_defaults.int32_class, 0, true, string_vtable | 1},
        {vorn_defaults.int32_class, string_vtable | 1, true, string_vtable | 1},
    };
    for (const auto &c : cases) {
        uintptr_t cache = c.cache_before;
        void *klass_arg = c.target;
        void *cache_arg = &cache;
        void *params[] = {text, &klass_arg, &cache_arg};
        VornObject *exc;
        VornObject *result = invoke(wrapper, params, &exc);
        std::string label = std::string(c.target->name) + " cache " + std::to_string(c.cache_before);
        if (c.throws) {
            EXPECT_EQ(class_name(exc), "InvalidCastException") << label;
            EXPECT_EQ(result, nullptr) << label;
        } else {
            EXPECT_EQ(exc, nullptr) << label;
            EXPECT_EQ(result, text) << label;
        }
        EXPECT_EQ(cache, c.cache_after) << label;
    }
    uintptr_t cache = 0;
    void *klass_arg = vorn_defaults.int32_class;
    void *cache_arg = &cache;
    void *params[] = {nullptr, &klass_arg, &cache_arg};
    VornObject *exc;
    EXPECT_EQ(invoke(wrapper, params, &exc), nullptr);
    EXPECT_EQ(exc, nullptr);
    EXPECT_EQ(cache, 0u);
}

// An instance internal call reached with a null this raises NullReferenceException before the
// call, caught by a compiled clause.
TEST_F(MarshalJit, AnInternalCallOnNullThisRaisesNullReference)
{
    auto caught = reinterpret_cast<VornObject *(*)()>(e2e::compile_of("Wrappers", "CloneOfNullCaught", 0));
    ASSERT_NE(caught, nullptr);
    EXPECT_EQ(class_name(caught()), "NullReferenceException");
    EXPECT_EQ(class_name(caught()), "NullReferenceException") << "again";
}

// Element addresses of a rank-3 array with lower bounds [-2..1, 5..7, 0..1] go through the
// element-address wrapper: indices inside the bounds reach their element, an index below a lower
// bound or past an upper one is IndexOutOfRangeException.
TEST_F(MarshalJit, ElementAddressesCheckEveryBound)
{
    auto element_at = reinterpret_cast<VornObject *(*)(int32_t, int32_t, int32_t)>(e2e::compile_of("Wrappers", "ElementAt", 3));
    ASSERT_NE(element_at, nullptr);
    const struct {
        int32_t a, b, c;
        int32_t value; // INT32_MIN where the index is out of range
    } cases[] = {
        {-2, 5, 0, -150}, {1, 7, 1, 171}, {0, 6, 1, 0},
        {-3, 5, 0, INT32_MIN}, {-2, 4, 0, INT32_MIN}, {-2, 5, -1, INT32_MIN},
        {2, 5, 0, INT32_MIN}, {1, 8, 1, INT32_MIN}, {1, 7, 2, INT32_MIN},
    };
    for (const auto &c : cases) {
        VornObject *answer = element_at(c.a, c.b, c.c);
        std::string label = std::to_string(c.a) + "," + std::to_string(c.b) + "," + std::to_string(c.c);
        ASSERT_NE(answer, nullptr) << label;
        if (c.value == INT32_MIN) {
            EXPECT_EQ(class_name(answer), "IndexOutOfRangeException") << label;
            continue;
        }
        ASSERT_EQ(class_name(answer), "Int32") << label;
        EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(answer)), c.value) << label;
    }
}

}  // namespace
