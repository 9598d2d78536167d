// Calling conventions and flags read from attributes: the platform-invoke flags of delegate
// types marked UnmanagedFunctionPointerAttribute, the methods native code enters directly
// (UnmanagedCallersOnlyAttribute): which shapes are refused with which message, which are built
// and cached, and the convention their attribute names.
#include <gtest/gtest.h>

#include <string>

#include "checker-support.h"
#include "eglib/gmem.h"
#include "marshal-fixture.h"
#include "marshal/ilgen/callconv-attrs.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"

namespace {

using marshal_fixture::fixture_method;

// Each row names a delegate type in the fixture, and one call has to agree with it in three ways:
// the returned bool, the flags and the convention. Every expectation streams the type's name, so a
// failure points at its row.
TEST(UnmanagedFunctionPointer, FlagsFromTheDelegateTypesAttribute)
{
    marshal_fixture::start();
    // In each found row the convention equals the flags shifted right by eight bits: 0x0244 gives
    // 2, 0x0101 gives 1, 0x0402 gives 4 and 0x0500 gives 5. When you add a row, keep the two
    // columns in step.
    const struct {
        const char *delegate;
        bool found;
        uint32_t flags;
        int conv;
    } cases[] = {
        {"CdeclUnicodeLastError", true, 0x0244, 2}, // C 2, Unicode, SetLastError
        {"WinapiPlain", true, 0x0101, 1},           // no character set: 0x0001
        {"ThiscallAnsi", true, 0x0402, 4},          // BestFitMapping is ignored
        {"FastcallNone", true, 0x0500, 5},          // CharSet.None, SetLastError false
        {"NoAttribute", false, 0xdead, -7},
    };
    for (const auto &c : cases) {
        VornClass *klass = marshal_fixture::fixture_class("Tests", c.delegate);
        // A missing fixture type ends the test here, before a null class can reach the call under
        // test.
        ASSERT_NE(klass, nullptr) << c.delegate;
        // Both outputs start at values that no found row expects. The NoAttribute row expects
        // 0xdead and -7 back, so it passes only if a false return leaves both outputs untouched.
        uint32_t flags = 0xdead;
        int conv = -7;
        EXPECT_EQ(vorn_marshal_unmanaged_function_pointer_flags(klass, &flags, &conv), c.found) << c.delegate;
        EXPECT_EQ(flags, c.flags) << c.delegate;
        EXPECT_EQ(conv, c.conv) << c.delegate;
    }
}

// Adds no null check of its own. The refusal test asserts the result before using it, while the
// other tests pass it straight on, so those depend on the name existing in Entries.
VornMethod *entry(const char *name) { return fixture_method("Entries", name); }

// Each row must yield a null wrapper, the invalid-program code, and a message that holds both the
// method's name and the reason. The code is the same for all rows, so the reason text is what
// tells one refusal from another.
TEST(UnmanagedCallersOnly, RefusedShapesNameTheMethodAndTheReason)
{
    marshal_fixture::start();
    const struct {
        const char *method;
        const char *reason;
    } cases[] = {
        {"Instance", "is an instance method"},
        {"Generic", "is generic"},
        {"TakesString", "has non-blittable parameters or return type"},
        {"TakesBool", "has non-blittable parameters or return type"},
        {"TakesChar", "has non-blittable parameters or return type"},
        {"TakesByRef", "has non-blittable parameters or return type"},
        {"WithSpec", "has marshal specs"},
    };
    for (const auto &c : cases) {
        VornMethod *method = entry(c.method);
        ASSERT_NE(method, nullptr) << c.method;
        // Checked before the wrapper is requested, so that a refusal below concerns a method known
        // to carry the attribute and not one the fixture left unmarked.
        EXPECT_TRUE(vorn_method_has_unmanaged_callers_only_attribute(method)) << c.method;
        VornError error;
        error_init(&error);
        EXPECT_EQ(vorn_marshal_get_managed_wrapper(method, nullptr, 0, &error), nullptr) << c.method;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_INVALID_PROGRAM) << c.method;
        // The text is copied into a std::string, so the searches below and their failure output do
        // not depend on storage that belongs to the error, which is cleaned up at the end of the
        // pass.
        std::string message = vorn_error_get_message(&error);
        // For the Generic row this builds " with UnmanagedCallersOnlyAttribute is generic".
        // Searching for a fragment leaves the rest of the message free to change, and the method
        // name is searched for separately because its exact form in the message is not fixed here.
        std::string expected = std::string(" with UnmanagedCallersOnlyAttribute ") + c.reason;
        EXPECT_NE(message.find(expected), std::string::npos) << c.method << ": " << message;
        EXPECT_NE(message.find(c.method), std::string::npos) << message;
        vorn_error_cleanup(&error);
    }
}

// A blittable static method gets one cached native-to-managed wrapper that passes the check.
TEST(UnmanagedCallersOnly, WellShapedMethodsGetOneCachedWrapper)
{
    marshal_fixture::start();
    const char *methods[] = {"Stdcall", "Cdecl", "NoGcTransition", "Plain"};
    for (const char *name : methods) {
        VornError error;
        error_init(&error);
        VornMethod *w = vorn_marshal_get_managed_wrapper(entry(name), nullptr, 0, &error);
        // This has to be an ASSERT because w is dereferenced below. The message is fetched only on
        // failure, since gtest evaluates the streamed operands on that path alone.
        ASSERT_TRUE(is_ok(&error)) << name << ": " << vorn_error_get_message(&error);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_NATIVE_TO_MANAGED) << name;
        il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
        EXPECT_TRUE(r.ok()) << name << "\n" << r.text();
        // Comparing pointers is what tells a cache hit from an equal wrapper built a second time.
        EXPECT_EQ(vorn_marshal_get_managed_wrapper(entry(name), nullptr, 0, &error), w) << name;
    }
    // The negative case for the attribute predicate: a method of another fixture class that must
    // not be reported as marked. Without it, a predicate that returned true for everything would
    // still pass the refusal test.
    VornMethod *none = fixture_method("Calls", "Caller");
    EXPECT_FALSE(vorn_method_has_unmanaged_callers_only_attribute(none));
}

// The first type of CallConvs sets the convention or the suppress-GC-transition bit; no array
// leaves the signature as it was.
TEST(UnmanagedCallersOnly, ConventionFromTheFirstCallConvsType)
{
    marshal_fixture::start();
    const struct {
        const char *method;
        uint16_t conv;
        bool suppress;
    } cases[] = {
        {"Stdcall", VORN_CALL_STDCALL, false},
        {"Cdecl", VORN_CALL_C, false}, // two types: only the first counts
        {"NoGcTransition", VORN_CALL_DEFAULT, true},
        {"Plain", VORN_CALL_DEFAULT, false},
    };
    for (const auto &c : cases) {
        // The call below edits sig in place and the loop frees it afterwards, so it has to be a
        // heap signature owned by this row, not the one that belongs to the method.
        VornMethodSignature *sig = marshal_fixture::heap_signature(vorn_method_signature(entry(c.method)));
        vorn_marshal_set_callconv_from_unmanaged_callers_only(entry(c.method), sig);
        EXPECT_EQ(sig->call_convention, c.conv) << c.method;
        // Both fields are checked in every row because the attribute changes one or the other:
        // Stdcall must not turn the bit on, and NoGcTransition must leave the convention at its
        // default.
        EXPECT_EQ(sig->suppress_gc_transition, c.suppress) << c.method;
        vorneg_g_free(sig);
    }
}

// The two predicates differ only on TakesBool and TakesChar, which are not blittable but are
// usable without marshalling. Those are the methods refused in the ordinary fixture and accepted
// in the assembly that turns runtime marshalling off, so this table and those two tests have to
// change together.
TEST(UnmanagedCallersOnly, SignaturePredicates)
{
    marshal_fixture::start();
    const struct {
        const char *method;
        bool blittable, usable_without_marshalling;
    } cases[] = {
        {"Stdcall", true, true},     {"Plain", true, true},       {"TakesBool", false, true},
        {"TakesChar", false, true},  {"TakesString", false, false}, {"TakesByRef", false, false},
    };
    for (const auto &c : cases) {
        VornMethodSignature *sig = vorn_method_signature(entry(c.method));
        EXPECT_EQ(method_signature_is_blittable(sig), c.blittable) << c.method;
        EXPECT_EQ(method_signature_is_usable_when_marshalling_disabled(sig), c.usable_without_marshalling) << c.method;
    }
}

// In an assembly that turns runtime marshalling off, a method entered from native code may take
// bool and char, and its marshal specs are not read; a reference, a managed pointer or an
// instance method is still refused, each with its own reason.
TEST(UnmanagedCallersOnly, WithoutRuntimeMarshallingOnlyUnconvertibleTypesAreRefused)
{
    VornImage *image = marshal_fixture::start().no_runtime_marshalling;
    ASSERT_NE(image, nullptr);
    // The class is looked up in this image directly, because entry() takes no image and finds the
    // Entries whose TakesBool, TakesChar and WithSpec are refused.
    VornClass *klass = vorn_class_from_name(image, "Tests", "Entries");
    ASSERT_NE(klass, nullptr);
    const struct {
        const char *method;
        const char *reason; // null where the wrapper is built
    } cases[] = {
        {"TakesBool", nullptr},
        {"TakesChar", nullptr},
        {"WithSpec", nullptr},
        {"TakesString", "has types not usable when marshalling is disabled"},
        {"TakesByRef", "has types not usable when marshalling is disabled"},
        {"Instance", "is an instance method"},
    };
    for (const auto &c : cases) {
        VornMethod *method = vorn_class_get_method_from_name(klass, c.method, -1);
        ASSERT_NE(method, nullptr) << c.method;
        VornError error;
        error_init(&error);
        VornMethod *w = vorn_marshal_get_managed_wrapper(method, nullptr, 0, &error);
        // A null reason marks a row whose wrapper must be built. The continue is needed as well as
        // convenient: the refusal checks below append c.reason to a std::string, which a null
        // pointer does not allow.
        if (!c.reason) {
            EXPECT_TRUE(is_ok(&error)) << c.method << ": " << vorn_error_get_message(&error);
            ASSERT_NE(w, nullptr) << c.method;
            EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_NATIVE_TO_MANAGED) << c.method;
            il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
            EXPECT_TRUE(r.ok()) << c.method << "\n" << r.text();
            continue;
        }
        EXPECT_EQ(w, nullptr) << c.method;
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_INVALID_PROGRAM) << c.method;
        std::string message = vorn_error_get_message(&error);
        EXPECT_NE(message.find(std::string(" with UnmanagedCallersOnlyAttribute ") + c.reason), std::string::npos)
            << c.method << ": " << message;
        vorn_error_cleanup(&error);
    }
}

// The precompiled wrapper of a delegate type: one per type, its `this` the boxed address.
TEST(UnmanagedFunctionPointer, PrecompiledWrapperPerDelegateType)
{
    marshal_fixture::start();
    VornClass *klass = marshal_fixture::fixture_class("Tests", "CdeclUnicodeLastError");
    VornMethod *w = vorn_marshal_get_native_func_wrapper_aot(klass);
    ASSERT_NE(w, nullptr);
    // A second request for the same type must return the same pointer, so the wrapper is kept per
    // delegate type and not rebuilt.
    EXPECT_EQ(vorn_marshal_get_native_func_wrapper_aot(klass), w);
    EXPECT_STREQ(w->name, "wrapper_aot_native");
    EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_MANAGED_TO_NATIVE);
    EXPECT_TRUE(vorn_method_signature(w)->hasthis);
    // Although the wrapper type is managed-to-native, its own signature is a managed one with a
    // receiver, so hasthis is set and pinvoke is clear.
    EXPECT_FALSE(vorn_method_signature(w)->pinvoke);
    EXPECT_EQ(vorn_method_signature(w)->param_count, 1);
    il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
    EXPECT_TRUE(r.ok()) << r.text();
    // The function takes no error argument, so null is how a caller learns that a type gets no
    // such wrapper. Callers must test for it.
    EXPECT_EQ(vorn_marshal_get_native_func_wrapper_aot(marshal_fixture::fixture_class("Tests", "Point")), nullptr);
}

} // namespace
