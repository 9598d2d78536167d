// The platform-invoke and reverse front ends: which wrapper a platform-invoke method gets (the
// shapes refused with a body that throws when called, one wrapper per cache slot, its wrapper
// information), the calling convention and GC transition its return modifiers and attributes
// choose, the refusals of the native-to-managed front end, and the native-function wrappers kept
// per signature and address.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checker-support.h"
#include "eglib/gmem.h"
#include "marshal-fixture.h"
#include "marshal/ilgen/callconv-attrs.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/wrappers/native-func-wrappers.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"

namespace {

using marshal_fixture::fixture_method;

VornMethod *front(const char *name) { return fixture_method("PInvokeFronts", name); }

// The texts the body loads with ldstr, in code order.
std::vector<std::string> loaded_texts(VornMethod *w)
{
    std::vector<std::string> out;
    for (void *item : il_check::data_operands(w, VORN_CEE_LDSTR))
        out.emplace_back(static_cast<const char *>(item));
    return out;
}

const char *thrown_class(VornMethod *w)
{
    std::vector<int> ops = il_check::opcodes(w);
    if (ops.empty() || ops.front() != VORN_CEE_NEWOBJ || ops.back() != VORN_CEE_THROW)
        return nullptr;
    return static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2))->klass->name;
}

bool has_helper(VornMethod *w, uint32_t id)
{
    std::vector<uint32_t> ids = il_check::helper_ids(w);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A platform invoke of the native code type, or one also marked UnmanagedCallersOnlyAttribute,
// gets a wrapper (cached like any other) whose body throws when it is called.
TEST(PInvokeWrapper, RefusedShapesGetABodyThatThrows)
{
    marshal_fixture::start();
    const struct {
        const char *method, *exception, *message;
    } cases[] = {
        {"NativeCode", "MissingMethodException", "Method contains unsupported native code"},
        {"Both", "NotSupportedException",
         "Method canot be marked with both  DllImportAttribute and UnmanagedCallersOnlyAttribute"},
    };
    for (const auto &c : cases) {
        VornMethod *w = vorn_marshal_get_native_wrapper(front(c.method), true, false);
        ASSERT_NE(w, nullptr) << c.method;
        marshal_fixture::expect_well_formed(w, c.method);
        EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_MANAGED_TO_NATIVE) << c.method;
        EXPECT_EQ(w->save_lmf, 1) << c.method;
        EXPECT_EQ(w->signature->pinvoke, 0) << c.method;
        EXPECT_STREQ(thrown_class(w), c.exception) << c.method;
        EXPECT_EQ(loaded_texts(w), std::vector<std::string>{c.message}) << c.method;
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->subtype, WRAPPER_SUBTYPE_NONE) << c.method;
        EXPECT_EQ(vorn_marshal_get_native_wrapper(front(c.method), true, false), w) << c.method;
    }
}

// Each pair of the exception-check and precompiled flags has its own slot; every wrapper records
// the platform-invoke subtype and its method, and calls without the platform-invoke mark.
TEST(PInvokeWrapper, OneWrapperPerSlotWithItsInformation)
{
    marshal_fixture::start();
    VornMethod *m = front("Plain");
    std::vector<VornMethod *> seen;
    for (bool check : {false, true}) {
        for (bool aot : {false, true}) {
            VornMethod *w = vorn_marshal_get_native_wrapper(m, check, aot);
            ASSERT_NE(w, nullptr) << check << aot;
            marshal_fixture::expect_well_formed(w, "Plain");
            EXPECT_EQ(vorn_marshal_get_native_wrapper(m, check, aot), w) << check << aot;
            EXPECT_EQ(std::find(seen.begin(), seen.end(), w), seen.end()) << check << aot;
            seen.push_back(w);
            VornWrapperInfo *info = vorn_marshal_get_wrapper_info(w);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_PINVOKE);
            EXPECT_EQ(info->d.method.method, m);
            EXPECT_EQ(w->save_lmf, 1);
            EXPECT_EQ(w->signature->pinvoke, 0);
            EXPECT_EQ(w->signature->param_count, 1);
            EXPECT_EQ(has_helper(w, VORN_JIT_ICALL_vorn_thread_interruption_checkpoint), check) << check << aot;
        }
    }
}

// The native call's convention comes from the return type's CallConv modifiers, else from
// UnmanagedCallConvAttribute; SuppressGCTransitionAttribute, or CallConvSuppressGCTransition in
// that attribute (not as a modifier), leaves out the switch to the GC-safe mode.
TEST(PInvokeWrapper, ConventionAndTransitionFromModifiersAndAttributes)
{
    marshal_fixture::start();
    const struct {
        const char *method;
        uint16_t conv;
        bool transition;
    } cases[] = {
        {"Plain", VORN_CALL_DEFAULT, true},
        {"ModStdcall", VORN_CALL_STDCALL, true},
        {"ModThiscall", VORN_CALL_THISCALL, true},
        {"ModOther", VORN_CALL_DEFAULT, true},     // a modifier outside the CallConv classes
        {"AttrFastcall", VORN_CALL_FASTCALL, false},
        {"ModOverAttr", VORN_CALL_STDCALL, true},  // the attribute is read only for the default
        {"Suppressed", VORN_CALL_DEFAULT, false},
    };
    for (const auto &c : cases) {
        VornMethod *w = vorn_marshal_get_native_wrapper(front(c.method), false, false);
        ASSERT_NE(w, nullptr) << c.method;
        marshal_fixture::expect_well_formed(w, c.method);
        std::vector<void *> calls = il_check::data_operands(w, VORN_CEE_CALLI);
        ASSERT_FALSE(calls.empty()) << c.method;
        auto *csig = static_cast<VornMethodSignature *>(calls.back());
        EXPECT_EQ(csig->call_convention, c.conv) << c.method;
        EXPECT_EQ(csig->pinvoke, 1) << c.method;
        EXPECT_EQ(has_helper(w, VORN_JIT_ICALL_vorn_threads_enter_gc_safe_region_unbalanced), c.transition)
            << c.method;
        EXPECT_EQ(has_helper(w, VORN_JIT_ICALL_vorn_threads_exit_gc_safe_region_unbalanced), c.transition)
            << c.method;
    }
}

// The same readers on their own: the modifier reader takes no skip flag; the attribute reader
// sets the convention of each listed type and the skip flag.
TEST(PInvokeWrapper, ConventionReaders)
{
    marshal_fixture::start();
    const struct {
        const char *method;
        uint16_t from_modifiers, from_attribute;
        bool skip;
    } cases[] = {
        {"Plain", VORN_CALL_DEFAULT, VORN_CALL_DEFAULT, false},
        {"ModThiscall", VORN_CALL_THISCALL, VORN_CALL_DEFAULT, false},
        {"AttrFastcall", VORN_CALL_DEFAULT, VORN_CALL_FASTCALL, true},
        {"ModOverAttr", VORN_CALL_STDCALL, VORN_CALL_THISCALL, false},
    };
    for (const auto &c : cases) {
        VornMethod *m = front(c.method);
        VornMethodSignature *sig = marshal_fixture::heap_signature(vorn_method_signature(m));
        vorn_marshal_set_callconv_from_modopt(m, sig);
        EXPECT_EQ(sig->call_convention, c.from_modifiers) << c.method;
        sig->call_convention = VORN_CALL_DEFAULT;
        bool skip = false;
        vorn_marshal_set_callconv_from_unmanaged_callconv_attribute(m, sig, &skip);
        EXPECT_EQ(sig->call_convention, c.from_attribute) << c.method;
        EXPECT_EQ(skip, c.skip) << c.method;
        vorneg_g_free(sig);
    }
}

// Without runtime marshalling a platform invoke taking a string builds; the body throws the
// directive exception naming the parameter when called; the first parameter of a static method
// is number 0, which the message calls the return value. SetLastError is refused the same way.
// One taking only integers has no throw.
TEST(PInvokeWrapper, WithoutRuntimeMarshallingAStringParameterThrowsWhenCalled)
{
    VornImage *image = marshal_fixture::start().no_runtime_marshalling;
    ASSERT_NE(image, nullptr);
    VornClass *klass = vorn_class_from_name(image, "Tests", "Imports");
    ASSERT_NE(klass, nullptr);
    const struct {
        const char *method, *message;
    } cases[] = {
        {"TakesText", "Error marshalling parameter #1: Cannot marshal managed types when the runtime marshalling "
                      "system is disabled."},
        {"TextFirst", "Error marshalling return value: Cannot marshal managed types when the runtime marshalling "
                      "system is disabled."},
        {"KeepsLastError", "Setting SetLastError=true is not supported when runtime marshalling is disabled."},
    };
    for (const auto &c : cases) {
        VornMethod *w = vorn_marshal_get_native_wrapper(vorn_class_get_method_from_name(klass, c.method, -1), true, false);
        ASSERT_NE(w, nullptr) << c.method;
        // The throw stands before the rest of the body, which is left in place.
        il_check::Result r = il_check::check(w, marshal_fixture::helper_effect, true);
        EXPECT_TRUE(r.ok()) << c.method << "\n" << r.text();
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->subtype, WRAPPER_SUBTYPE_PINVOKE) << c.method;
        EXPECT_EQ(loaded_texts(w), std::vector<std::string>{c.message}) << c.method;
    }
    VornMethod *ints = vorn_marshal_get_native_wrapper(vorn_class_get_method_from_name(klass, "TakesInts", -1), true, false);
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(marshal_fixture::count(il_check::opcodes(ints), VORN_CEE_THROW), 0);
}

VornMethodSignature *native_call_of(VornMethod *w)
{
    std::vector<void *> calls = il_check::data_operands(w, VORN_CEE_CALLI);
    return calls.empty() ? nullptr : static_cast<VornMethodSignature *>(calls.back());
}

// The native call signature of a platform invoke, and the signature native code calls a reverse
// wrapper with, are marked marshalling-disabled exactly when the assembly turned runtime
// marshalling off (its value types then cross in their managed layout). A structure that is not
// blittable crosses as it is: the result is stored as the call leaves it, both ways.
TEST(PInvokeWrapper, NativeSignaturesCarryTheMarshallingDisabledMark)
{
    const marshal_fixture::Images &images = marshal_fixture::start();
    ASSERT_NE(images.no_runtime_marshalling, nullptr);
    VornClass *imports = vorn_class_from_name(images.no_runtime_marshalling, "Tests", "Imports");
    VornClass *entries = vorn_class_from_name(images.no_runtime_marshalling, "Tests", "Entries");
    ASSERT_TRUE(imports && entries);
    const struct {
        const char *what;
        VornMethod *method;
        bool disabled;
    } forward[] = {
        {"integers, marshalling off", vorn_class_get_method_from_name(imports, "TakesInts", -1), true},
        {"structure result, marshalling off", vorn_class_get_method_from_name(imports, "MakesFlags", -1), true},
        {"integers, marshalling on", fixture_method("Native", "Ints"), false},
        {"structure result, marshalling on", fixture_method("Native", "Structs"), false},
    };
    for (const auto &c : forward) {
        VornMethod *w = vorn_marshal_get_native_wrapper(c.method, false, false);
        ASSERT_NE(w, nullptr) << c.what;
        marshal_fixture::expect_well_formed(w, c.what);
        VornMethodSignature *csig = native_call_of(w);
        ASSERT_NE(csig, nullptr) << c.what;
        EXPECT_EQ(csig->pinvoke, 1) << c.what;
        EXPECT_EQ(csig->marshalling_disabled, c.disabled) << c.what;
        EXPECT_EQ(vorn_signature_has_native_layout(csig), !c.disabled) << c.what;
    }
    const struct {
        const char *what;
        VornMethod *method;
        bool disabled;
    } reverse[] = {
        {"bool, marshalling off", vorn_class_get_method_from_name(entries, "TakesBool", -1), true},
        {"structure result, marshalling off", vorn_class_get_method_from_name(imports, "EntersFlags", -1), true},
        {"marshalling on", fixture_method("Entries", "Plain"), false},
    };
    for (const auto &c : reverse) {
        VornError error;
        error_init(&error);
        VornMethod *w = vorn_marshal_get_managed_wrapper(c.method, nullptr, 0, &error);
        ASSERT_NE(w, nullptr) << c.what << ": " << vorn_error_get_message(&error);
        marshal_fixture::expect_well_formed(w, c.what);
        EXPECT_EQ(w->signature->pinvoke, 1) << c.what;
        EXPECT_EQ(w->signature->marshalling_disabled, c.disabled) << c.what;
        vorn_error_cleanup(&error);
    }
}

// A platform-invoke method cannot be entered from native code, nor can a delegate type whose
// Invoke returns a generic instance; nothing is built for either.
TEST(ManagedWrapperFront, PlatformInvokeMethodsAndGenericResultsAreRefused)
{
    marshal_fixture::start();
    VornMethod *pinvoke = front("Plain");
    char *name = vorn_method_full_name(pinvoke, true);
    char expected[512];
    snprintf(expected, sizeof expected,
             "Failed because method (%s) marked PInvokeCallback (managed method) and extern (unmanaged) simultaneously.",
             name);
    vorneg_g_free(name);
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_marshal_get_managed_wrapper(pinvoke, nullptr, 0, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_INVALID_PROGRAM);
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find(expected), std::string::npos)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);

    error_init(&error);
    VornClass *generic_result = marshal_fixture::fixture_class("Tests", "GenericResult");
    ASSERT_NE(generic_result, nullptr);
    EXPECT_EQ(vorn_marshal_get_managed_wrapper(fixture_method("Callbacks", "Nothing"), generic_result, 0, &error), nullptr);
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "MarshalDirectiveException");
    EXPECT_EQ(std::string(vorn_error_get_message(&error))
                  .rfind("Cannot marshal 'return value': Non-blittable generic types cannot be marshaled.", 0),
              0u)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
}

// A wrapper calling a fixed native address: one per {signature, address}, an equal signature
// elsewhere in memory finds it; named after the address, on Object, with the native-function
// subtype, calling without the platform-invoke mark.
TEST(NativeFuncWrapper, OnePerSignatureAndAddress)
{
    marshal_fixture::start();
    VornClass *klass = marshal_fixture::fixture_class("Tests", "CdeclUnicodeLastError");
    VornMethod *invoke = vorn_class_get_method_from_name(klass, "Invoke", -1);
    ASSERT_NE(invoke, nullptr);
    VornMethodSignature *sig = marshal_fixture::heap_signature(vorn_method_signature(invoke));
    sig->hasthis = 0;
    sig->pinvoke = 1;
    VornMethodSignature *same = marshal_fixture::heap_signature(sig);
    static char first, second;
    VornMethodPInvoke piinfo{};
    VornMethod *a = vorn_marshal_get_native_func_wrapper(klass->image, sig, &piinfo, nullptr, &first);
    VornMethod *b = vorn_marshal_get_native_func_wrapper(klass->image, sig, &piinfo, nullptr, &second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(vorn_marshal_get_native_func_wrapper(klass->image, same, &piinfo, nullptr, &first), a);
    char name[64];
    snprintf(name, sizeof name, "wrapper_native_%p", static_cast<void *>(&first));
    EXPECT_STREQ(a->name, name);
    EXPECT_EQ(a->klass, vorn_defaults.object_class);
    EXPECT_EQ(a->wrapper_type, VORN_WRAPPER_MANAGED_TO_NATIVE);
    EXPECT_EQ(a->save_lmf, 1);
    EXPECT_EQ(a->signature->pinvoke, 0);
    EXPECT_EQ(vorn_marshal_get_wrapper_info(a)->subtype, WRAPPER_SUBTYPE_NATIVE_FUNC);
    marshal_fixture::expect_well_formed(a, "native func");
    vorneg_g_free(same);
    vorneg_g_free(sig);
}

// The wrapper of an indirect call with an unmanaged convention: one per signature in the image of
// the calling class's generic definition, which it belongs to; the function pointer is its
// first argument; no exception check; refused (null) for a signature with type parameters.
TEST(NativeFuncWrapper, IndirectWrapperBelongsToTheGenericDefinition)
{
    marshal_fixture::start();
    VornClass *definition = marshal_fixture::fixture_class("Tests", "Gen`1");
    ASSERT_NE(definition, nullptr);
    VornType *args[] = {m_class_get_byval_arg(vorn_defaults.int32_class)};
    VornGenericContext ctx{vorn_metadata_get_generic_inst(1, args), nullptr};
    VornError error;
    error_init(&error);
    VornClass *instance = vorn_class_inflate_generic_class_checked(definition, &ctx, &error);
    ASSERT_TRUE(is_ok(&error));
    VornMethodSignature *sig = vorn_metadata_signature_alloc(definition->image, 2);
    sig->ret = m_class_get_byval_arg(vorn_defaults.int32_class);
    sig->params[0] = sig->params[1] = m_class_get_byval_arg(vorn_defaults.int32_class);
    sig->call_convention = VORN_CALL_C;
    sig->pinvoke = 1;
    VornMethod *w = vorn_marshal_get_native_func_wrapper_indirect(instance, sig, false);
    ASSERT_NE(w, nullptr);
    marshal_fixture::expect_well_formed(w, "indirect");
    EXPECT_EQ(vorn_marshal_get_native_func_wrapper_indirect(definition, sig, false), w);
    EXPECT_EQ(w->klass, definition);
    EXPECT_EQ(std::string(w->name).rfind("wrapper_native_indirect", 0), 0u) << w->name;
    EXPECT_EQ(w->save_lmf, 1);
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(w);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->subtype, WRAPPER_SUBTYPE_NATIVE_FUNC_INDIRECT);
    EXPECT_EQ(info->d.managed_to_native.klass, definition);
    EXPECT_TRUE(vorn_metadata_signature_equal(info->d.managed_to_native.sig, sig));
    EXPECT_FALSE(has_helper(w, VORN_JIT_ICALL_vorn_thread_interruption_checkpoint));
    ASSERT_EQ(w->signature->param_count, 3);
    EXPECT_EQ(w->signature->params[0]->type, VORN_TYPE_I);
    EXPECT_EQ(w->signature->pinvoke, 0);
    VornMethodSignature *csig = native_call_of(w);
    ASSERT_NE(csig, nullptr);
    EXPECT_EQ(csig->call_convention, VORN_CALL_C);
    sig->has_type_parameters = 1;
    EXPECT_EQ(vorn_marshal_get_native_func_wrapper_indirect(definition, sig, false), nullptr);
}

// A method entered from native code whose CallConvs lists two types logs, at warning level, that
// only the first counts. The child runs this test alone, in a fresh process, so that the log
// goes where a started engine sends it (standard error).
TEST(UnmanagedCallersOnlyConventionDeathTest, MoreThanOneTypeIsAWarning)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            marshal_fixture::start();
            VornMethod *m = fixture_method("Entries", "Cdecl");
            VornMethodSignature *sig = marshal_fixture::heap_signature(vorn_method_signature(m));
            vorn_marshal_set_callconv_from_unmanaged_callers_only(m, sig);
            fflush(stderr);
            _exit(sig->call_convention == VORN_CALL_C ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "warning: Multiple calling conventions are not supported for UnmanagedCallersOnlyAttribute parameter "
        "CallConvs, specified for method Tests\\.Entries:Cdecl \\(int\\)\\. Only the first calling convention "
        "will be taken into account");
    GTEST_FLAG_SET(death_test_style, style);
}

// The front ends' programming errors end the process with the condition as written.
TEST(PInvokeFrontsDeathTest, ProgrammingErrorsAreFatal)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    marshal_fixture::start();
    VornError error;
    error_init(&error);
    EXPECT_DEATH(runtime_marshalling_enabled(nullptr), "condition `assembly' not met.*ass");
    EXPECT_DEATH(vorn_marshal_get_native_wrapper(nullptr, false, false), "method != NULL");
    EXPECT_DEATH(vorn_marshal_get_managed_wrapper(nullptr, nullptr, 0, &error), "method != NULL");
    VornMethodSignature *inflated = marshal_fixture::heap_signature(vorn_method_signature(front("Plain")));
    inflated->is_inflated = 1;
    static char somewhere;
    EXPECT_DEATH(vorn_marshal_get_native_func_wrapper(front("Plain")->klass->image, inflated, nullptr, nullptr, &somewhere),
                 "!sig->is_inflated");
    vorneg_g_free(inflated);
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
