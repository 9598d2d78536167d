// Managed-to-native and native-to-managed bodies: the structural check over a table of
// signatures and flags, the phases asked of the marshalling dispatch and their order, the
// transitions and the failures reported while building.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checker-support.h"
#include "marshal-fixture.h"
#include "marshal/bodies/boundary-bodies.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/method-signature.h"
#include "metadata/il/opcodes.h"

namespace {

using marshal_fixture::fixture_method;
using marshal_fixture::count;

// Builds a managed-to-native wrapper for m and returns the finished method, so that callers can
// inspect its IL. The emitter gets a null specs array, so tests that need marshal specs build
// their wrapper by hand. A null func leaves the native address unknown at build time.
VornMethod *native_wrapper(VornMethod *m, void *func, uint32_t flags)
{
    VornMethodSignature *sig = vorn_method_signature(m);
    VornMethodBuilder *mb = vorn_mb_new(m->klass, m->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
    vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(m->klass->image, mb, sig,
                                                                  reinterpret_cast<VornMethodPInvoke *>(m), nullptr, func,
                                                                  flags);
    // The wrapper's signature is a copy because pinvoke is cleared on it. Clearing it on sig
    // itself would change the fixture method, which callers wrap again with other flags.
    VornMethodSignature *own = vorn_metadata_signature_dup_full(m->klass->image, sig);
    own->pinvoke = 0;
    VornMethod *w = vorn_mb_create_method(mb, own, sig->param_count + 16);
    // The builder is released once the method exists; callers go on reading the IL and wrapper
    // data through w alone.
    vorn_mb_free(mb);
    return w;
}

// Crosses five methods, five flag sets and two func values, which makes 50 wrappers. The expected
// helper counts are computed from the flags and func for each one, so a new flag set or method
// needs its effect added to those conditions.
TEST(ManagedToNative, EveryShapeAndFlagSetPassesTheCheck)
{
    marshal_fixture::start();
    // Only the address matters. It plays the part of a native entry point known at build time, and
    // the tests read the wrapper's IL without running it.
    static char fake_native;
    const char *methods[] = {"Ints", "LastErr", "Structs", "Strings", "ByRefRet"};
    // Each flag is tried alone, with 0 as the baseline, so a failing combination points at one
    // flag.
    uint32_t flag_sets[] = {0, VORN_NATIVE_WRAPPER_CHECK_EXCEPTIONS, VORN_NATIVE_WRAPPER_SKIP_GC_TRANS,
                            VORN_NATIVE_WRAPPER_AOT, VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED};
    for (const char *name : methods) {
        VornMethod *m = fixture_method("Native", name);
        ASSERT_NE(m, nullptr) << name;
        for (uint32_t flags : flag_sets) {
            for (void *func : {static_cast<void *>(nullptr), static_cast<void *>(&fake_native)}) {
                VornMethod *w = native_wrapper(m, func, flags);
                std::string what = std::string(name) + " flags " + std::to_string(flags) + (func ? " known" : " lazy");
                // Bodies that throw while converting a parameter leave code after the throw.
                bool enabled = flags & VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED;
                std::string n = name;
                // Strings throws under every flag set, since its object parameter is refused even
                // with runtime marshalling. LastErr and Structs throw only without it: Structs
                // with flags 0 gives true, and with
                // VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED gives false.
                bool throws_first = (n == "LastErr" && !enabled) || n == "Strings" || (n == "Structs" && !enabled);
                il_check::Result r = il_check::check(w, marshal_fixture::helper_effect, throws_first);
                EXPECT_TRUE(r.ok()) << what << "\n" << r.text();
                std::vector<uint32_t> helpers = il_check::helper_ids(w);
                // The transition into the GC-safe region must appear exactly once unless the flag
                // skips it. This holds for the throwing bodies too, because the count covers
                // emitted calls, not executed ones.
                bool gc_safe = !(flags & VORN_NATIVE_WRAPPER_SKIP_GC_TRANS);
                EXPECT_EQ(std::count(helpers.begin(), helpers.end(), VORN_JIT_ICALL_vorn_threads_enter_gc_safe_region_unbalanced),
                          gc_safe ? 1 : 0) << what;
                // A lookup helper is expected only when the address is unknown and the wrapper is
                // not built for AOT. A null func with flags 0 gives 1; a null func with the AOT
                // flag, or any known address, gives 0.
                bool lazy = !func && !(flags & VORN_NATIVE_WRAPPER_AOT);
                EXPECT_EQ(std::count(helpers.begin(), helpers.end(), VORN_JIT_ICALL_vorn_marshal_lookup_pinvoke), lazy ? 1 : 0)
                    << what;
                EXPECT_EQ(std::count(helpers.begin(), helpers.end(), VORN_JIT_ICALL_vorn_thread_interruption_checkpoint),
                          (flags & VORN_NATIVE_WRAPPER_CHECK_EXCEPTIONS) ? 1 : 0) << what;
                std::vector<int> ops = il_check::opcodes(w);
                // LastErr keeps its single save opcode under all five flag sets, even where the
                // body throws before reaching it, since opcodes are counted over the whole body.
                EXPECT_EQ(count(ops, VORN_CEE_VORN_SAVE_LAST_ERROR), std::string(name) == "LastErr" ? 1 : 0) << what;
            }
        }
    }
}

// Strings(string s, object o, bool b) returning string, with runtime marshalling: s is converted
// before the call, o (System.Object) makes the body throw, the result is converted and freed
// after the call, and s's native copy is freed last.
TEST(ManagedToNative, RuntimeMarshallingConvertsEachPhaseInOrder)
{
    marshal_fixture::start();
    static char fake_native;
    VornMethod *w =
        native_wrapper(fixture_method("Native", "Strings"), &fake_native, VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED);
    std::vector<uint32_t> helpers = il_check::helper_ids(w);
    std::vector<uint32_t> marshalling;
    // Keeps only the conversion and free helpers in their emitted order, so transition helpers can
    // come and go without affecting the comparison.
    for (uint32_t id : helpers)
        if (id == VORN_JIT_ICALL_vorn_string_to_utf8str || id == VORN_JIT_ICALL_ves_icall_string_new_wrapper ||
            id == VORN_JIT_ICALL_vorn_marshal_free)
            marshalling.push_back(id);
    // Comparing whole vectors checks order and number together: an extra free, or a result
    // conversion emitted ahead of the string parameter's, fails the test.
    std::vector<uint32_t> expected = {VORN_JIT_ICALL_vorn_string_to_utf8str, VORN_JIT_ICALL_ves_icall_string_new_wrapper,
                                      VORN_JIT_ICALL_vorn_marshal_free, VORN_JIT_ICALL_vorn_marshal_free};
    EXPECT_EQ(marshalling, expected);
    std::vector<int> ops = il_check::opcodes(w);
    // A lower bound is enough here, because the object parameter must cause a throw but the number
    // of phases that emit one is not part of the contract.
    EXPECT_GE(count(ops, VORN_CEE_THROW), 1);
}

// Without runtime marshalling the string parameter and result make the body throw at the
// parameter's first phase; the other phases are scalar steps, so no conversion helper appears.
TEST(ManagedToNative, DisabledRuntimeMarshallingThrowsForManagedTypes)
{
    marshal_fixture::start();
    static char fake_native;
    VornMethod *w = native_wrapper(fixture_method("Native", "Strings"), &fake_native, 0);
    std::vector<uint32_t> helpers = il_check::helper_ids(w);
    EXPECT_EQ(std::count(helpers.begin(), helpers.end(), VORN_JIT_ICALL_vorn_string_to_utf8str), 0);
    std::vector<int> ops = il_check::opcodes(w);
    EXPECT_GE(count(ops, VORN_CEE_THROW), 1);
    // Ints is the control: built with the same flags, it must hold no throw, which ties the throw
    // above to the types in Strings and not to the disabled marshalling alone.
    VornMethod *ints = native_wrapper(fixture_method("Native", "Ints"), &fake_native, 0);
    EXPECT_EQ(count(il_check::opcodes(ints), VORN_CEE_THROW), 0);
}

// Building the wrapper succeeds here; the refusal lives in the emitted IL, which creates an
// exception object with newobj. The search therefore looks for that opcode and not for an error
// from the builder.
TEST(ManagedToNative, SetLastErrorWithoutRuntimeMarshallingThrows)
{
    marshal_fixture::start();
    VornMethod *w = native_wrapper(fixture_method("Native", "LastErr"), nullptr, 0);
    std::vector<int> ops = il_check::opcodes(w);
    auto newobj = std::find(ops.begin(), ops.end(), VORN_CEE_NEWOBJ);
    ASSERT_NE(newobj, ops.end());
}

// Builds the wrapper through which native code calls target. The native-facing shape comes from
// invoke, while m.sig carries the target's own signature, so the emitter can compare and adapt the
// two. On failure it returns null and leaves error set, and the caller must read it and clean it
// up.
VornMethod *managed_wrapper(VornMethod *invoke, VornMethod *target, uintptr_t handle, VornError *error)
{
    VornMethodBuilder *mb = vorn_mb_new(target->klass, target->name, VORN_WRAPPER_NATIVE_TO_MANAGED);
    // Value initialisation zeroes the context, so fields that are not assigned below reach the
    // emitter as null or zero.
    VornEmitMarshalContext m{};
    m.mb = mb;
    m.sig = vorn_method_signature(target);
    // The context gets its own copy of the invoke signature, separate from the one that belongs to
    // the fixture method.
    m.csig = vorn_metadata_signature_dup_full(target->klass->image, vorn_method_signature(invoke));
    VornMethodSignature *invoke_sig = vorn_method_signature(invoke);
    vorn_marshal_get_lightweight_callbacks()->emit_managed_wrapper(mb, invoke_sig, nullptr, &m, target, handle, false,
                                                                   error);
    // A failed emit leaves no usable body, so no method is created from it. The builder still has
    // to be freed on this path.
    if (!is_ok(error)) {
        vorn_mb_free(mb);
        return nullptr;
    }
    VornMethodSignature *own = vorn_metadata_signature_dup_full(target->klass->image, invoke_sig);
    // Invoke is an instance method, but native callers pass no receiver. The flag is cleared on
    // the copy so that the wrapper takes just the explicit parameters and the shared invoke
    // signature stays intact.
    own->hasthis = 0;
    VornMethod *w = vorn_mb_create_method(mb, own, invoke_sig->param_count + 16);
    vorn_mb_free(mb);
    return w;
}

TEST(NativeToManaged, BodiesAndClosedTargets)
{
    marshal_fixture::start();
    VornMethod *invoke = fixture_method("Handler", "Invoke");
    struct Case {
        const char *target;
        uintptr_t handle;
        // Tells whether the body must fetch a receiver from the GC handle: handle 0 expects no
        // such call, and the non-zero handle expects one. The handle is not resolved, because the
        // wrapper is built but not run.
        bool receiver;
    } cases[] = {{"Plain", 0, false}, {"Closed", 0x1234, true}};
    for (const Case &c : cases) {
        VornError error;
        error_init(&error);
        VornMethod *w = managed_wrapper(invoke, fixture_method("Callbacks", c.target), c.handle, &error);
        // This has to stop the test on failure, since managed_wrapper then returned null and the
        // check below would read it.
        ASSERT_TRUE(is_ok(&error)) << c.target;
        il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
        EXPECT_TRUE(r.ok()) << c.target << "\n" << r.text();
        std::vector<uint32_t> helpers = il_check::helper_ids(w);
        // Attach must be the first helper and detach the last, so every other helper, including
        // the handle lookup, falls while the thread is attached.
        EXPECT_EQ(helpers.front(), VORN_JIT_ICALL_vorn_threads_attach_coop);
        EXPECT_EQ(helpers.back(), VORN_JIT_ICALL_vorn_threads_detach_coop);
        EXPECT_EQ(std::count(helpers.begin(), helpers.end(), VORN_JIT_ICALL_vorn_gchandle_get_target_internal),
                  c.receiver ? 1 : 0) << c.target;
    }
    VornError error;
    error_init(&error);
    // The argument mismatch is found while building, so it comes back as a null wrapper plus an
    // error, unlike the managed-to-native refusals, which are thrown by the emitted body.
    EXPECT_EQ(managed_wrapper(invoke, fixture_method("Callbacks", "TwoExtra"), 0, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_INVALID_PROGRAM);
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("Closed delegate has incorrect number of arguments"),
              std::string::npos);
    vorn_error_cleanup(&error);
}

TEST(NativeToManaged, StructReturnAndByRefOut)
{
    marshal_fixture::start();
    VornMethod *target = fixture_method("Callbacks", "StructRet");
    VornError error;
    error_init(&error);
    VornMethod *w = managed_wrapper(fixture_method("StructCb", "Invoke"), target, 0, &error);
    ASSERT_TRUE(is_ok(&error));
    il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
    EXPECT_TRUE(r.ok()) << r.text();
    // A body can pass the structural check and still be a refusal, so the absence of any throw is
    // what shows that the structure return and by-reference parameter were really marshalled.
    EXPECT_EQ(count(il_check::opcodes(w), VORN_CEE_THROW), 0);
}

// A structure passed by value whose layout gives a field a custom marshaller: with marshal specs
// the managed-to-native body is only the throw of a type-load error, and the native-to-managed
// emitter reports it on the structure's class; by reference, or without specs, the body is built.
TEST(CustomMarshaledFields, ValueTypesWithSuchFieldsAreRefused)
{
    marshal_fixture::start();
    VornClass *natives = marshal_fixture::fixture_class("Layout", "CustomNative");
    ASSERT_NE(natives, nullptr);
    static char fake_native;
    // The array is present but every entry is null. What separates the cases is whether the
    // emitter receives an array at all, not what an entry says.
    VornMarshalSpec *no_specs[3] = {nullptr, nullptr, nullptr};
    struct Case {
        const char *method;
        bool specs, refused;
    } cases[] = {{"Field", true, true}, {"Field", false, false}, {"FieldByRef", true, false}};
    for (const Case &c : cases) {
        VornMethod *m = vorn_class_get_method_from_name(natives, c.method, -1);
        ASSERT_NE(m, nullptr) << c.method;
        VornMethodSignature *sig = vorn_method_signature(m);
        VornMethodBuilder *mb = vorn_mb_new(m->klass, m->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
        // The emitter is called directly because native_wrapper has no way to pass a specs array.
        vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(
            m->klass->image, mb, sig, reinterpret_cast<VornMethodPInvoke *>(m), c.specs ? no_specs : nullptr,
            &fake_native, VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED);
        VornMethodSignature *own = vorn_metadata_signature_dup_full(m->klass->image, sig);
        own->pinvoke = 0;
        VornMethod *w = vorn_mb_create_method(mb, own, sig->param_count + 16);
        vorn_mb_free(mb);
        std::vector<int> ops = il_check::opcodes(w);
        std::string what = std::string(c.method) + (c.specs ? " with specs" : " without specs");
        // Guards the ops.back() calls below, which are undefined on an empty vector.
        ASSERT_FALSE(ops.empty()) << what;
        if (!c.refused) {
            EXPECT_EQ(ops.back(), VORN_CEE_RET) << what;
            continue;
        }
        EXPECT_EQ(ops.back(), VORN_CEE_THROW) << what;
        EXPECT_EQ(count(ops, VORN_CEE_THROW), 1) << what;
        // With no calli the refused body cannot reach the native function, even though its address
        // was supplied.
        EXPECT_EQ(count(ops, VORN_CEE_CALLI), 0) << what;
        // Wrapper data entries 2 and 3 hold the exception constructor and its message. These
        // indices follow from what the emitter stores in the wrapper, so a change there means
        // updating them.
        auto *ctor = static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2));
        EXPECT_STREQ(ctor->klass->name, "TypeLoadException") << what;
        EXPECT_STREQ(static_cast<const char *>(vorn_method_get_wrapper_data(w, 3)),
                     "Value type includes custom marshaled fields") << what;
    }

    VornMethod *invoke = vorn_class_get_method_from_name(marshal_fixture::fixture_class("Layout", "CustomCb"), "Invoke", -1);
    VornMethod *target = vorn_class_get_method_from_name(natives, "Takes", -1);
    ASSERT_NE(invoke, nullptr);
    ASSERT_NE(target, nullptr);
    // The same pair of methods is emitted twice, so the specs array is the only difference between
    // the refused and the accepted run.
    for (bool specs : {true, false}) {
        VornMethodBuilder *mb = vorn_mb_new(target->klass, target->name, VORN_WRAPPER_NATIVE_TO_MANAGED);
        VornEmitMarshalContext m{};
        m.mb = mb;
        m.sig = vorn_method_signature(target);
        m.csig = vorn_metadata_signature_dup_full(target->klass->image, vorn_method_signature(invoke));
        VornError error;
        error_init(&error);
        vorn_marshal_get_lightweight_callbacks()->emit_managed_wrapper(mb, vorn_method_signature(invoke),
                                                                       specs ? no_specs : nullptr, &m, target, 0,
                                                                       false, &error);
        // No method is made from this builder, so it is freed on both outcomes before the error is
        // examined.
        vorn_mb_free(mb);
        if (!specs) {
            EXPECT_TRUE(is_ok(&error));
            continue;
        }
        ASSERT_FALSE(is_ok(&error));
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
        EXPECT_NE(std::string(vorn_error_get_message(&error)).find("Value type includes custom marshaled fields"),
                  std::string::npos);
        vorn_error_cleanup(&error);
    }
}

// A custom marshaller without a type name, or on a parameter type it cannot serve (here int32,
// type code 8), makes the managed-to-native body a single throw and the native-to-managed
// emitter report the error.
TEST(CustomMarshaledFields, UnusableCustomMarshallersAreRefused)
{
    marshal_fixture::start();
    VornClass *natives = marshal_fixture::fixture_class("Layout", "CustomNative");
    VornMethod *m = vorn_class_get_method_from_name(natives, "Field", -1);
    VornMethod *target = vorn_class_get_method_from_name(natives, "Takes", -1);
    VornMethod *invoke = vorn_class_get_method_from_name(marshal_fixture::fixture_class("Layout", "CustomCb"), "Invoke", -1);
    ASSERT_TRUE(m && target && invoke);
    // These are writable arrays because the case stores a non-const char pointer, which a string
    // literal does not convert to.
    static char empty[] = "", named[] = "ShoutMarshaler";
    struct Case {
        char *type_name;
        const char *exception, *message;
    } cases[] = {{empty, "TypeLoadException", "Missing ICustomMarshaler type"},
                 {named, "MarshalDirectiveException", "custom marshalling of type 8 is currently not supported"}};
    for (const Case &c : cases) {
        VornMarshalSpec custom{};
        custom.native = VORN_NATIVE_CUSTOM;
        custom.data.custom_data.custom_type_name = c.type_name;
        // The custom spec sits in entry 1, which belongs to a parameter. Field and Takes are also
        // refused for their structure when specs are present, so the messages expected here show
        // that the marshaller's own failure is the one reported.
        VornMarshalSpec *specs[3] = {nullptr, &custom, nullptr};
        VornMethodSignature *sig = vorn_method_signature(m);
        VornMethodBuilder *mb = vorn_mb_new(m->klass, m->name, VORN_WRAPPER_MANAGED_TO_NATIVE);
        static char fake_native;
        vorn_marshal_get_lightweight_callbacks()->emit_native_wrapper(
            m->klass->image, mb, sig, reinterpret_cast<VornMethodPInvoke *>(m), specs, &fake_native,
            VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED);
        VornMethodSignature *own = vorn_metadata_signature_dup_full(m->klass->image, sig);
        own->pinvoke = 0;
        VornMethod *w = vorn_mb_create_method(mb, own, sig->param_count + 16);
        vorn_mb_free(mb);
        std::vector<int> ops = il_check::opcodes(w);
        ASSERT_FALSE(ops.empty());
        EXPECT_EQ(ops.back(), VORN_CEE_THROW) << c.message;
        EXPECT_EQ(count(ops, VORN_CEE_THROW), 1) << c.message;
        EXPECT_STREQ(static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2))->klass->name, c.exception);
        EXPECT_STREQ(static_cast<const char *>(vorn_method_get_wrapper_data(w, 3)), c.message);

        // The same specs now go to the opposite direction, where the failure must come back
        // through error instead of as a throw in the body.
        VornMethodBuilder *mmb = vorn_mb_new(target->klass, target->name, VORN_WRAPPER_NATIVE_TO_MANAGED);
        VornEmitMarshalContext ctx{};
        ctx.mb = mmb;
        ctx.sig = vorn_method_signature(target);
        ctx.csig = vorn_metadata_signature_dup_full(target->klass->image, vorn_method_signature(invoke));
        VornError error;
        error_init(&error);
        vorn_marshal_get_lightweight_callbacks()->emit_managed_wrapper(mmb, vorn_method_signature(invoke), specs, &ctx,
                                                                       target, 0, false, &error);
        vorn_mb_free(mmb);
        ASSERT_FALSE(is_ok(&error)) << c.message;
        EXPECT_STREQ(vorn_error_get_exception_name(&error), c.exception);
        // rfind with position 0 can match only at the start, so this is a prefix test: the
        // reported message may continue after the expected text, while the message in the native
        // wrapper above must match exactly.
        EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind(c.message, 0), 0u) << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    }
}

} // namespace
