// Calls through unmanaged function pointers from compiled code (calli-native.il): each call goes
// through the signature's native-function wrapper, which the JIT compiles too. The native side
// sees its arguments in the System V registers, runs with the thread in the GC-safe state and
// returns its result to the managed caller; equal signatures share one wrapper; a native
// signature with `this` is invalid IL and fails the compile instead of stopping the process.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

#include "e2e-support.h"
#include "engine/helpers/jit-helpers.h"
#include "engine/compile/jit-runtime.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-state-machine.h"

namespace {

// Both counters are reset for each test, so the totals in a test cover its own calls alone.
std::atomic<int> native_calls;
// Calls that found the thread still in the GC-unsafe state. It must stay 0 when each call goes
// through a wrapper that switches the state.
std::atomic<int> unsafe_calls;

void note_call()
{
    // Counted first and without condition. A zero in `unsafe_calls` means something only if
    // `native_calls` shows that the functions really ran.
    native_calls++;
    if (vorn_thread_is_gc_unsafe_mode())
        unsafe_calls++;
}

extern "C" int32_t native_sub(int32_t a, int32_t b)
{
    note_call();
    // Subtraction depends on the order of its operands, so swapped arguments change the result.
    return a - b;
}

extern "C" double native_mixed(int64_t a, double b, int32_t c)
{
    note_call();
    return static_cast<double>(a) * b + c;
}

extern "C" void native_void() { note_call(); }

// System V passes the first six integers in registers and the last two on the stack, so eight
// parameters cover both ways.
extern "C" int32_t native_digits(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                                 int32_t h)
{
    note_call();
    // Each argument becomes one decimal digit, so 1 to 8 in order give 12345678. A lost or swapped
    // argument shows up as a wrong digit in its place.
    return ((((((a * 10 + b) * 10 + c) * 10 + d) * 10 + e) * 10 + f) * 10 + g) * 10 + h;
}

struct CalliNative : ::testing::Test {
    void SetUp() override
    {
        // Needed before anything is compiled. The counters are cleared afterwards, so calls made
        // while starting wouldn't count.
        e2e::start();
        native_calls = 0;
        unsafe_calls = 0;
    }
};

// `F` must match the managed method's signature, as the cast can't check it. `params` includes the
// function pointer that these methods take first. Callers test the result for null before they
// call it.
template <typename F> F code_of(const char *klass, const char *name, int params)
{
    return reinterpret_cast<F>(e2e::compile_of(klass, name, params));
}

intptr_t address_of(auto *fn) { return reinterpret_cast<intptr_t>(fn); }

TEST_F(CalliNative, IntegerArgumentsReachTheNativeFunctionAndItsResultComesBack)
{
    auto f = code_of<int32_t (*)(intptr_t, int32_t, int32_t)>("Calli", "Int2", 3);
    ASSERT_NE(f, nullptr);
    // Managed code runs GC-unsafe: the native side's GC-safe state comes from the wrapper.
    ASSERT_TRUE(vorn_thread_is_gc_unsafe_mode());
    const struct {
        int32_t a, b;
    } cases[] = {{10, 3}, {-5, 7}, {INT32_MIN, 1}, {0, 0}, {123456, -654321}};
    for (const auto &c : cases)
        EXPECT_EQ(f(address_of(native_sub), c.a, c.b), static_cast<int32_t>(static_cast<uint32_t>(c.a) - static_cast<uint32_t>(c.b)));
    EXPECT_EQ(native_calls.load(), 5);
    // Read by the native function during the call, while the check below looks at the state after
    // the return. Together they cover both switches of the wrapper.
    EXPECT_EQ(unsafe_calls.load(), 0) << "native code ran in the GC-unsafe state";
    EXPECT_TRUE(vorn_thread_is_gc_unsafe_mode()) << "the wrapper did not return to the GC-unsafe state";
}

TEST_F(CalliNative, MixedIntegerAndFloatingArguments)
{
    auto f = code_of<double (*)(intptr_t, int64_t, double, int32_t)>("Calli", "Mixed", 4);
    ASSERT_NE(f, nullptr);
    // 2^40 doesn't fit in 32 bits, so a truncated first argument would change the result. The
    // fractions 0.5 and 2.25 are exact in binary.
    const struct {
        int64_t a;
        double b;
        int32_t c;
    } cases[] = {{3, 0.5, 1}, {-4, 2.25, -10}, {1LL << 40, 1.0, 7}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(f(address_of(native_mixed), c.a, c.b, c.c), static_cast<double>(c.a) * c.b + c.c);
    EXPECT_EQ(native_calls.load(), 3);
    EXPECT_EQ(unsafe_calls.load(), 0);
}

TEST_F(CalliNative, VoidFunctionAndStackPassedArguments)
{
    auto v = code_of<void (*)(intptr_t)>("Calli", "Void", 1);
    auto many = code_of<int32_t (*)(intptr_t)>("Calli", "Many", 1);
    ASSERT_TRUE(v && many);
    v(address_of(native_void));
    // The managed method takes only the function pointer and supplies the eight digits itself.
    EXPECT_EQ(many(address_of(native_digits)), 12345678);
    EXPECT_EQ(native_calls.load(), 2);
    EXPECT_EQ(unsafe_calls.load(), 0);
}

// int32 (int32, int32) as a C-convention native signature, in the image's memory.
VornMethodSignature *native_int32_binary_signature(VornImage *image)
{
    // Allocated from the image, so the tests don't free it.
    VornMethodSignature *sig = vorn_metadata_signature_alloc(image, 2);
    sig->ret = m_class_get_byval_arg(vorn_defaults.int32_class);
    sig->params[0] = sig->params[1] = sig->ret;
    sig->param_count = 2;
    // Marks the signature as native. Without this flag the wrapper request is refused, as the end
    // of the sharing test shows.
    sig->pinvoke = 1;
    sig->call_convention = VORN_CALL_C;
    return sig;
}

TEST_F(CalliNative, EqualSignaturesShareOneWrapper)
{
    auto twice = code_of<int32_t (*)(intptr_t, int32_t)>("Calli", "Twice", 2);
    auto gen = code_of<int32_t (*)(intptr_t, int32_t, int32_t)>("CalliUser", "GenInt2", 3);
    ASSERT_TRUE(twice && gen);
    EXPECT_EQ(twice(address_of(native_sub), 9), 4);
    EXPECT_EQ(gen(address_of(native_sub), 50, 8), 42);
    // The two managed methods make three native calls together.
    EXPECT_EQ(native_calls.load(), 3);

    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "", "Calli");
    ASSERT_NE(klass, nullptr);
    VornMethodSignature *sig = native_int32_binary_signature(klass->image);
    // Asks with a signature object built by hand. The request on the line below must find the same
    // wrapper again and not make a second one.
    VornMethod *wrapper = vorn_marshal_get_native_func_wrapper_indirect(klass, sig, false);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper, vorn_marshal_get_native_func_wrapper_indirect(klass, sig, false));
    EXPECT_EQ(wrapper->wrapper_type, VORN_WRAPPER_MANAGED_TO_NATIVE);
    VornMethodSignature *wsig = vorn_method_signature(wrapper);
    // The wrapper takes the function pointer as an extra first parameter, followed by the two
    // integers.
    ASSERT_EQ(wsig->param_count, 3);
    EXPECT_EQ(wsig->params[0]->type, VORN_TYPE_I);
    // The wrapper is called from managed code, so its own signature isn't native although the one
    // it wraps is.
    EXPECT_FALSE(wsig->pinvoke);
    EXPECT_FALSE(wsig->hasthis);
    // The same signature object is changed for each refusal: first with `this`, which must give
    // null and no wrapper.
    sig->hasthis = 1;
    EXPECT_EQ(vorn_marshal_get_native_func_wrapper_indirect(klass, sig, false), nullptr);
    // Taken back so that the next request is refused for one reason only, the missing native flag.
    sig->hasthis = 0;
    sig->pinvoke = 0;
    EXPECT_EQ(vorn_marshal_get_native_func_wrapper_indirect(klass, sig, false), nullptr);
}

TEST_F(CalliNative, AnInstanceNativeSignatureFailsTheCompile)
{
    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "", "Calli");
    ASSERT_NE(klass, nullptr);
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, "Instance", 1, 0, &error);
    ASSERT_NE(method, nullptr);
    // The failure has to arrive as a null result with the error set, which also shows that the
    // process survived the compile.
    void *code = vorn_jit_compile_method(method, &error);
    EXPECT_EQ(code, nullptr);
    EXPECT_FALSE(is_ok(&error));
    // Releases what the failed compile stored in the error.
    vorn_error_cleanup(&error);
}

} // namespace

namespace {

// A dynamic method's indirect native call: the helper answers the compiled wrapper of the
// native signature around the fixed function, callable with the signature's own arguments.
TEST_F(CalliNative, TheRunTimeNativeCallWrapperCallsItsFunction)
{
    VornClass *klass = vorn_class_from_name(e2e::fixture_image(), "", "Calli");
    ASSERT_NE(klass, nullptr);
    VornMethodSignature *sig = native_int32_binary_signature(klass->image);
    // Unlike the indirect wrapper, this one is bound to its function, so the pointer takes only
    // the two integers and no address.
    auto sub = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(
        vorn_get_native_calli_wrapper(klass->image, sig, reinterpret_cast<void *>(native_sub)));
    ASSERT_NE(sub, nullptr);
    const struct {
        int32_t a, b;
    } cases[] = {{10, 3}, {-5, 7}, {0, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(sub(c.a, c.b), c.a - c.b);
    EXPECT_EQ(native_calls.load(), 3);
    EXPECT_EQ(unsafe_calls.load(), 0) << "native code ran in the GC-unsafe state";
    // The same signature and function must give the same code address again.
    EXPECT_EQ(reinterpret_cast<void *>(sub),
              vorn_get_native_calli_wrapper(klass->image, sig, reinterpret_cast<void *>(native_sub)))
        << "one wrapper per signature and function";
    // The signature is the same and only the function differs, so the wrapper must differ too.
    // Only its address is compared: it isn't called, as `native_digits` takes eight arguments.
    EXPECT_NE(reinterpret_cast<void *>(sub),
              vorn_get_native_calli_wrapper(klass->image, sig, reinterpret_cast<void *>(native_digits)));
}

} // namespace
