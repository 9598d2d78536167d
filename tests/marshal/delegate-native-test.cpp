// Delegate, internal-call and helper-call wrappers: subtypes and sharing, the structural check of
// every body, refusals of shapes user metadata controls, and the exact steps the Parts name
// (null-this check first, no checkpoint in the checkpoint helper's own wrapper, handle kinds).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "checker-support.h"
#include "eglib/gmem.h"
#include "marshal-fixture.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/bodies/marshal-bodies.h"
#include "marshal/core/marshal-layouts.h"
#include "marshal/bodies/marshal-lightweight.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "utils/data/vorn-bitset.h"

namespace {

using marshal_fixture::fixture_method;
using marshal_fixture::expect_well_formed;
using marshal_fixture::count;

// A delegate object laid out as the managed Delegate: only target and method are read.
struct FakeDelegate {
    // Raw storage in place of a managed object. The alignment lets the bytes be read through an
    // object pointer, and the size is taken from the layout constants, so it follows them if they
    // change.
    alignas(8) unsigned char bytes[VORN_LAYOUT_MULTICAST_DELEGATES + 8];
    FakeDelegate(void *target, VornMethod *method)
    {
        // Zeroing comes first so that every field other than the two copied in below reads as zero
        // or null.
        memset(bytes, 0, sizeof(bytes));
        memcpy(bytes + VORN_LAYOUT_DELEGATE_TARGET, &target, sizeof(target));
        memcpy(bytes + VORN_LAYOUT_DELEGATE_METHOD, &method, sizeof(method));
    }
    // The pointer refers to this struct's own bytes, so it is valid only while the FakeDelegate
    // lives and must not be kept past the loop pass that made it.
    VornObject *object() { return reinterpret_cast<VornObject *>(bytes); }
};

// Recognises a throwing wrapper by its shape: the body opens with newobj and ends with throw. For
// any other body it returns null, which EXPECT_STREQ reports as a mismatch with the expected class
// name.
const char *thrown_class(VornMethod *w)
{
    std::vector<int> ops = il_check::opcodes(w);
    // The empty check has to come first, because front() and back() are undefined on an empty
    // vector.
    if (ops.empty() || ops.front() != VORN_CEE_NEWOBJ || ops.back() != VORN_CEE_THROW)
        return nullptr;
    // Wrapper data index 2 holds the operand of the opening newobj, which is the exception's
    // constructor. The class of that method is the exception type.
    return static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2))->klass->name;
}

// Runs one Handler.Invoke through five delegate shapes. The subtype query and the wrapper builder
// are called separately and must agree, and each shape must give the same wrapper when asked for
// twice.
TEST(DelegateInvoke, SubtypesAndWrappersByDelegateShape)
{
    marshal_fixture::start();
    VornMethod *invoke = fixture_method("Handler", "Invoke");
    // Only the address matters: it gives the fake delegate a non-null target and is never read as
    // an object.
    static int some_target;
    // OneLess appears with and without a target and expects the plain subtype both times, so a
    // target alone does not make a delegate bound. The bound subtype is expected for the static
    // method with a target, and the virtual one for VirtOne without a target.
    struct Case {
        const char *what;
        void *target;
        const char *method;
        int subtype;
        const char *prefix;
    } cases[] = {
        {"no delegate", nullptr, nullptr, WRAPPER_SUBTYPE_NONE, "invoke_"},
        {"open instance, one parameter less", nullptr, "OneLess", WRAPPER_SUBTYPE_NONE, "invoke_"},
        {"open virtual", nullptr, "VirtOne", WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL, "invoke_callvirt_"},
        {"static bound", &some_target, "StaticBound", WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND, "invoke_bound_"},
        {"closed instance", &some_target, "OneLess", WRAPPER_SUBTYPE_NONE, "invoke_"},
    };
    for (const Case &c : cases) {
        VornMethod *target = c.method ? fixture_method("Targets", c.method) : nullptr;
        FakeDelegate fake(c.target, target);
        // The first row passes a null delegate instead of a fake with null fields, because having
        // no delegate at all is a separate input to both calls.
        VornObject *delegate = c.method ? fake.object() : nullptr;
        EXPECT_EQ(vorn_marshal_get_delegate_invoke_subtype(invoke, delegate), c.subtype) << c.what;
        VornMethod *w = vorn_marshal_get_delegate_invoke(invoke, delegate);
        expect_well_formed(w, c.what);
        EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_DELEGATE_INVOKE);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->subtype, c.subtype) << c.what;
        EXPECT_EQ(vorn_marshal_method_from_wrapper(w), invoke);
        // With position 0, rfind can match only at the start, so a result of 0 means the name
        // begins with the prefix. "invoke_" also begins the two longer prefixes, so the subtype
        // check above is what separates those shapes.
        EXPECT_EQ(std::string(w->name).rfind(c.prefix, 0), 0u) << c.what << ": " << w->name;
        EXPECT_EQ(w, vorn_marshal_get_delegate_invoke(invoke, delegate)) << c.what;
        std::vector<int> ops = il_check::opcodes(w);
        EXPECT_EQ(count(ops, VORN_CEE_CALLVIRT), 1) << c.what; // the multicast loop
        // The bool on the right compares as 1 for the virtual row and 0 for the others.
        EXPECT_EQ(count(ops, VORN_CEE_VORN_LDVIRTFTN_DELEGATE), c.subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_VIRTUAL);
        // The expected count depends on the subtype: two such calls in a plain body, one in a
        // bound body and none in a virtual one. A change to how a body branches on its target
        // shows up here.
        EXPECT_EQ(count(ops, VORN_CEE_VORN_CALLI_EXTRA_ARG),
                  c.subtype == WRAPPER_SUBTYPE_NONE ? 2 : c.subtype == WRAPPER_SUBTYPE_DELEGATE_INVOKE_BOUND ? 1 : 0);
    }
}

// The open virtual body throws NotImplementedException, with an empty message, on the path of a
// bound delegate or one with a target; its other path resolves the override.
TEST(DelegateInvoke, OpenVirtualBodyRefusesABoundOrTargetedDelegate)
{
    marshal_fixture::start();
    // VirtOne with a null target is the combination that selects the open virtual body, as in the
    // table of the previous test.
    FakeDelegate fake(nullptr, fixture_method("Targets", "VirtOne"));
    VornMethod *w = vorn_marshal_get_delegate_invoke(fixture_method("Handler", "Invoke"), fake.object());
    expect_well_formed(w, "open virtual");
    std::vector<void *> created = il_check::data_operands(w, VORN_CEE_NEWOBJ);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_STREQ(static_cast<VornMethod *>(created[0])->klass->name, "NotImplementedException");
    std::vector<void *> texts = il_check::data_operands(w, VORN_CEE_LDSTR);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_STREQ(static_cast<const char *>(texts[0]), "");
    // With one newobj and one throw in the body, all refused delegates have to reach the same
    // throwing code.
    EXPECT_EQ(count(il_check::opcodes(w), VORN_CEE_THROW), 1);
}

// A builder's copy of a text: a heap copy for a dynamic builder (null stays null), a copy in the
// arena of its class's image otherwise; either way a new string with the same text.
TEST(SmallBodies, BuilderStringCopies)
{
    marshal_fixture::start();
    const char *text = "Error marshalling parameter #1: text";
    for (bool dynamic : {false, true}) {
        VornMethodBuilder *mb = dynamic ? vorn_mb_new_dynamic(vorn_defaults.object_class, "copies", VORN_WRAPPER_OTHER)
                                        : vorn_mb_new(vorn_defaults.object_class, "copies", VORN_WRAPPER_OTHER);
        char *copy = vorn_mb_strdup(mb, text);
        ASSERT_NE(copy, nullptr) << dynamic;
        EXPECT_NE(copy, text) << dynamic;
        EXPECT_STREQ(copy, text) << dynamic;
        // The heap copy belongs to the caller, so this branch frees it. The arena copy must not be
        // freed individually, because its memory belongs to the image.
        if (dynamic) {
            EXPECT_EQ(vorn_mb_strdup(mb, nullptr), nullptr);
            vorneg_g_free(copy);
        }
        vorn_mb_free(mb);
    }
}

TEST(DelegateInvoke, EveryDelegateShapePassesTheCheck)
{
    marshal_fixture::start();
    for (const char *klass : {"Handler", "Maker", "Action"})
        expect_well_formed(vorn_marshal_get_delegate_invoke(fixture_method(klass, "Invoke"), nullptr), klass);
    VornMethod *maker = fixture_method("Maker", "Invoke");
    VornMethod *w = vorn_marshal_get_delegate_invoke(maker, nullptr);
    EXPECT_EQ(vorn_marshal_get_delegate_begin_invoke(fixture_method("Maker", "BeginInvoke"))->wrapper_type,
              VORN_WRAPPER_DELEGATE_BEGIN_INVOKE);
    // Maker and Handler must not share a wrapper, even though both are requested without a
    // delegate object.
    EXPECT_NE(w, vorn_marshal_get_delegate_invoke(fixture_method("Handler", "Invoke"), nullptr));
    // A generic delegate instance over int.
    VornClass *gen = marshal_fixture::fixture_class("Tests", "Gen`1");
    ASSERT_NE(gen, nullptr);
    VornMethod *gen_invoke = vorn_class_get_method_from_name(gen, "Invoke", 1);
    ASSERT_NE(gen_invoke, nullptr);
    VornType *args[] = {m_class_get_byval_arg(vorn_defaults.int32_class)};
    VornGenericInst *inst = vorn_metadata_get_generic_inst(1, args);
    // The type argument goes in the first slot, for the class, because it belongs to the delegate
    // type Gen`1 and not to its Invoke. A generic method fills the second slot instead, as the
    // HandlesGeneric case does.
    VornGenericContext ctx{inst, nullptr};
    VornError error;
    error_init(&error);
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(gen_invoke, &ctx, &error);
    ASSERT_TRUE(is_ok(&error));
    VornMethod *gw = vorn_marshal_get_delegate_invoke(inflated, nullptr);
    expect_well_formed(gw, "generic delegate");
    // The inflated method has to be cached too, so repeated requests for the same instance do not
    // build new wrappers.
    EXPECT_EQ(gw, vorn_marshal_get_delegate_invoke(inflated, nullptr));
}

TEST(DelegateInvoke, BeginAndEndInvokeCallTheAsyncHelpers)
{
    marshal_fixture::start();
    struct Case {
        const char *klass, *method;
        uint32_t helper;
        int kind;
    } cases[] = {
        {"Maker", "BeginInvoke", VORN_JIT_ICALL_vorn_delegate_begin_invoke, VORN_WRAPPER_DELEGATE_BEGIN_INVOKE},
        {"Maker", "EndInvoke", VORN_JIT_ICALL_vorn_delegate_end_invoke, VORN_WRAPPER_DELEGATE_END_INVOKE},
        {"Action", "EndInvoke", VORN_JIT_ICALL_vorn_delegate_end_invoke, VORN_WRAPPER_DELEGATE_END_INVOKE},
    };
    for (const Case &c : cases) {
        VornMethod *m = fixture_method(c.klass, c.method);
        VornMethod *w = c.kind == VORN_WRAPPER_DELEGATE_BEGIN_INVOKE ? vorn_marshal_get_delegate_begin_invoke(m)
                                                                     : vorn_marshal_get_delegate_end_invoke(m);
        std::string what = std::string(c.klass) + "." + c.method;
        expect_well_formed(w, what);
        EXPECT_EQ(w->wrapper_type, c.kind);
        // Comparing the whole vector demands exactly one helper call, so an added checkpoint or a
        // second helper would fail here as well as a wrong id.
        EXPECT_EQ(il_check::helper_ids(w), std::vector<uint32_t>{c.helper}) << what;
        std::vector<int> ops = il_check::opcodes(w);
        EXPECT_EQ(count(ops, VORN_CEE_LOCALLOC), 1);
        // There must be one pointer-sized store for each declared parameter. The expected number
        // comes from the wrapped method, so an argument that was skipped or stored twice changes
        // the count.
        EXPECT_EQ(count(ops, VORN_CEE_STIND_I), vorn_method_signature(m)->param_count) << what;
    }
}

// These functions take no error argument, so a bad shape is reported by returning a wrapper whose
// body throws. The failure then appears when the wrapper runs, and the throwing body still has to
// pass the structural check.
TEST(DelegateInvoke, MisshapenDelegatesGetAThrowingWrapper)
{
    marshal_fixture::start();
    struct Case {
        const char *klass;
    } cases[] = {{"NotDirect"}, {"StaticInvoke"}};
    for (const Case &c : cases) {
        VornMethod *w = vorn_marshal_get_delegate_invoke(fixture_method(c.klass, "Invoke"), nullptr);
        expect_well_formed(w, c.klass);
        EXPECT_STREQ(thrown_class(w), "InvalidProgramException") << c.klass;
    }
    // TakeInt is an ordinary method of Shapes, used here to show that the begin-invoke path
    // refuses a method of the wrong shape in the same way.
    VornMethod *shapes_touch = fixture_method("Shapes", "TakeInt");
    EXPECT_STREQ(thrown_class(vorn_marshal_get_delegate_begin_invoke(shapes_touch)), "InvalidProgramException");
}

TEST(InternalCall, NullThisCheckedFirstThenDirectCall)
{
    marshal_fixture::start();
    VornMethod *m = fixture_method("Calls", "Plain");
    VornMethod *w = vorn_marshal_get_native_wrapper(m, true, false);
    expect_well_formed(w, "Plain");
    EXPECT_EQ(w, vorn_marshal_get_native_wrapper(m, true, false));
    // The second argument is part of what identifies a wrapper: true and false give two different
    // ones for the same method.
    EXPECT_NE(w, vorn_marshal_get_native_wrapper(m, false, false));
    EXPECT_EQ(w->save_lmf, 1);
    EXPECT_EQ(w->signature->param_count, 3); // the receiver became parameter 0
    EXPECT_EQ(w->signature->pinvoke, 0);
    EXPECT_EQ(vorn_marshal_method_from_wrapper(w), m);
    std::vector<int> ops = il_check::opcodes(w);
    // Three opcodes are indexed below, so a shorter body has to stop the test here.
    ASSERT_GE(ops.size(), 3u);
    // The null check comes first: load the receiver, branch past the throw if it is not null,
    // otherwise create the NullReferenceException. Nothing else may run before it.
    EXPECT_EQ(ops[0], VORN_CEE_LDARG_0);
    EXPECT_EQ(ops[1], VORN_CEE_BRTRUE);
    EXPECT_EQ(ops[2], VORN_CEE_NEWOBJ);
    EXPECT_STREQ(static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2))->klass->name, "NullReferenceException");
    EXPECT_EQ(count(ops, VORN_CEE_VORN_LDPTR), 1);
    EXPECT_EQ(il_check::helper_ids(w), std::vector<uint32_t>{VORN_JIT_ICALL_vorn_thread_interruption_checkpoint});
}

TEST(InternalCall, FlagsDecideTransitionsChecksAndHandles)
{
    marshal_fixture::start();
    VornMethod *foreign = vorn_marshal_get_native_wrapper(fixture_method("Calls", "ForeignCall"), false, false);
    expect_well_formed(foreign, "foreign");
    // Vector equality fixes the order as well as the set: enter the safe region, then leave it,
    // with no other helper. No checkpoint appears because the wrapper was requested with false.
    EXPECT_EQ(il_check::helper_ids(foreign),
              (std::vector<uint32_t>{VORN_JIT_ICALL_vorn_threads_enter_gc_safe_region_unbalanced,
                                     VORN_JIT_ICALL_vorn_threads_exit_gc_safe_region_unbalanced}));
    // Requested with true, the value that gives Plain its checkpoint, yet no helper may be called.
    // The method's own flags therefore override the argument.
    VornMethod *noexc = vorn_marshal_get_native_wrapper(fixture_method("Calls", "NoExcCall"), true, false);
    expect_well_formed(noexc, "no exceptions");
    EXPECT_TRUE(il_check::helper_ids(noexc).empty());

    VornMethod *handles = vorn_marshal_get_native_wrapper(fixture_method("Calls", "HandlesRefs"), false, false);
    expect_well_formed(handles, "handles");
    VornMethodHeader *h = reinterpret_cast<VornMethodWrapper *>(handles)->header;
    // ASSERT, because the bits tested below for locals 0 and 1 mean something only if exactly
    // these two locals exist.
    ASSERT_EQ(h->num_locals, 2); // string& in-out and object& out
    auto *vargs = static_cast<VornBitSet *>(h->volatile_args);
    auto *vlocals = static_cast<VornBitSet *>(h->volatile_locals);
    ASSERT_NE(vargs, nullptr);
    ASSERT_NE(vlocals, nullptr);
    // The index is the argument's position. Arguments 0 and 3 are used in place and must be marked
    // volatile, while argument 1 goes through a local, so the mark is on the local instead.
    EXPECT_TRUE(vorn_bitset_test(vargs, 0));  // object by value: OBJ
    EXPECT_FALSE(vorn_bitset_test(vargs, 1)); // string&: through a local
    EXPECT_TRUE(vorn_bitset_test(vargs, 3));  // int32&: VALUETYPE_REF
    EXPECT_TRUE(vorn_bitset_test(vlocals, 0));
    EXPECT_TRUE(vorn_bitset_test(vlocals, 1));
    std::vector<int> ops = il_check::opcodes(handles);
    EXPECT_EQ(count(ops, VORN_CEE_LDNULL), 1); // the out parameter starts null
    EXPECT_EQ(count(ops, VORN_CEE_STIND_REF), 2); // both written back
}

TEST(InternalCall, RefusalsAreThrowingWrappers)
{
    marshal_fixture::start();
    EXPECT_STREQ(thrown_class(vorn_marshal_get_native_wrapper(fixture_method("Calls", "MissingCall"), false, false)),
                 "MissingMethodException");
    EXPECT_STREQ(thrown_class(vorn_marshal_get_native_wrapper(fixture_method("Imported", "InImport"), false, false)),
                 "NotSupportedException");
    VornMethod *generic = fixture_method("Calls", "HandlesGeneric");
    VornType *args[] = {m_class_get_byval_arg(vorn_defaults.int32_class)};
    // The type argument sits in the second slot because HandlesGeneric is itself a generic method,
    // unlike Invoke on a generic delegate type.
    VornGenericContext ctx{nullptr, vorn_metadata_get_generic_inst(1, args)};
    VornError error;
    error_init(&error);
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(generic, &ctx, &error);
    ASSERT_TRUE(is_ok(&error));
    VornMethod *w = vorn_marshal_get_native_wrapper(inflated, false, false);
    expect_well_formed(w, "generic by value");
    // Inflating succeeds; it is the wrapper that refuses the result, again by throwing and not by
    // returning null.
    EXPECT_STREQ(thrown_class(w), "InvalidProgramException");
}

TEST(InternalCall, StringConstructorsRedirectToFactories)
{
    marshal_fixture::start();
    VornClass *string_class = vorn_defaults.string_class;
    // The loop below indexes the class's methods array directly, so the methods have to be set up
    // before it is read.
    vorn_class_setup_methods(string_class);
    int redirected = 0;
    for (uint32_t i = 0; i < vorn_class_get_method_count(string_class); i++) {
        VornMethod *m = string_class->methods[i];
        if (!m->string_ctor)
            continue;
        VornMethod *w = vorn_marshal_get_native_wrapper(m, false, false);
        expect_well_formed(w, m->name);
        EXPECT_EQ(w->wrapper_type, VORN_WRAPPER_MANAGED_TO_MANAGED);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->subtype, WRAPPER_SUBTYPE_STRING_CTOR);
        EXPECT_EQ(w->signature->ret->type, VORN_TYPE_STRING);
        auto *factory = static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2));
        EXPECT_STREQ(factory->name, "Ctor");
        // The body never loads argument 0, the receiver, at its start, because the string does not
        // exist yet and the factory creates it. A constructor with parameters begins with ldarg.1,
        // and one without goes straight to the call.
        EXPECT_EQ(il_check::opcodes(w).front(), vorn_method_signature(m)->param_count ? VORN_CEE_LDARG_1 : VORN_CEE_CALL);
        redirected++;
    }
    // The loop skips methods without string_ctor, so if that flag were never set it would check
    // nothing and pass. Requiring more than three redirected constructors rules that out.
    EXPECT_GT(redirected, 3);
}

TEST(HelperCall, WrapperCallsByIdAndSkipsItsOwnCheckpoint)
{
    marshal_fixture::start();
    VornMethodSignature *sig = vorn_metadata_signature_alloc(vorn_defaults.corlib, 2);
    sig->ret = m_class_get_byval_arg(vorn_defaults.object_class);
    sig->params[0] = sig->params[1] = m_class_get_byval_arg(vorn_defaults.int_class);
    // Set on the helper's signature so that the later check, which expects 0 on the wrapper's,
    // shows that the wrapper does not simply carry the flag over.
    sig->pinvoke = 1;
    // Two distinct addresses stand for the native functions. The wrappers are built and inspected
    // but not run, so nothing calls through them.
    static char f1, f2;
    struct Case {
        uint32_t id;
        const char *name;
        void *func;
        bool checkpoint;
    } cases[] = {
        {VORN_JIT_ICALL_vorn_delegate_begin_invoke, "vorn_delegate_begin_invoke", &f1, true},
        {VORN_JIT_ICALL_vorn_thread_interruption_checkpoint, "vorn_thread_interruption_checkpoint", &f2, false},
    };
    for (const Case &c : cases) {
        // The table entry has to be filled before the wrapper is requested, because the wrapper's
        // name and signature come from it. Both rows share one sig, as only the id, name and
        // address need to differ.
        VornJitICallInfo *info = &vorn_jit_icall_info[c.id];
        info->name = c.name;
        info->func = c.func;
        info->sig = sig;
        VornMethod *w = vorn_marshal_get_icall_wrapper(info, true);
        expect_well_formed(w, c.name);
        EXPECT_EQ(w, vorn_marshal_get_icall_wrapper(info, true));
        EXPECT_EQ(std::string(w->name), std::string("__icall_wrapper_") + c.name);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->subtype, WRAPPER_SUBTYPE_ICALL_WRAPPER);
        EXPECT_EQ(vorn_marshal_get_wrapper_info(w)->d.icall.jit_icall_id, static_cast<int32_t>(c.id));
        EXPECT_EQ(w->signature->pinvoke, 0);
        EXPECT_EQ(w->save_lmf, 1);
        // The list must be non-empty for the begin-invoke helper and empty for the checkpoint
        // helper, whose wrapper would otherwise call the very helper it wraps.
        EXPECT_EQ(il_check::helper_ids(w).empty(), !c.checkpoint) << c.name;
        std::vector<int> ops = il_check::opcodes(w);
        EXPECT_EQ(count(ops, VORN_CEE_VORN_JIT_ICALL_ADDR), 1);
    }
}

TEST(SmallBodies, ForwardersAndThunkInvoke)
{
    marshal_fixture::start();
    VornMarshalLightweightCallbacks *cb = vorn_marshal_get_lightweight_callbacks();
    // The callbacks are called through a table of function pointers, so its version is compared
    // with the header's constant before any entry is used.
    EXPECT_EQ(cb->version, VORN_MARSHAL_CALLBACKS_VERSION);
    struct Case {
        const char *klass, *method;
    } cases[] = {{"Shapes", "TakePoint"}, {"Shapes", "Touch"}, {"Point", "Sum"}, {"Shapes", "TakeString"}, {"Shapes", "Virt"}};
    for (const Case &c : cases) {
        VornMethod *m = fixture_method(c.klass, c.method);
        VornMethodSignature *msig = vorn_method_signature(m);
        // Thunk invoke: the receiver as parameter 0, value types as object, and the exception slot.
        int k = msig->param_count + msig->hasthis;
        VornMethodSignature *tsig = vorn_metadata_signature_alloc(vorn_defaults.corlib, static_cast<uint32_t>(k + 1));
        tsig->ret = msig->ret;
        for (int j = 0; j < k; j++)
            tsig->params[j] = m_class_get_byval_arg(vorn_defaults.object_class);
        tsig->params[k] = m_class_get_byval_arg(vorn_defaults.int_class);
        VornMethodBuilder *mb = vorn_mb_new(vorn_defaults.object_class, "thunk", VORN_WRAPPER_NATIVE_TO_MANAGED);
        cb->emit_thunk_invoke_wrapper(mb, m, tsig);
        // The finished method is checked before its builder is freed, and the fixup body then gets
        // a new builder, so the two bodies share no state.
        expect_well_formed(vorn_mb_create_method(mb, tsig, k + 16), std::string("thunk ") + c.method);
        vorn_mb_free(mb);

        mb = vorn_mb_new(vorn_defaults.object_class, "fixup", VORN_WRAPPER_MANAGED_TO_MANAGED);
        cb->emit_vtfixup_ftnptr(mb, m, k, msig->hasthis ? 0x10 : 0);
        // The fixup body was emitted for k arguments, receiver included. An instance method
        // therefore needs a signature with the receiver added as a parameter, while a static one
        // can use its own signature unchanged.
        VornMethodSignature *fsig = msig->hasthis ? vorn_metadata_signature_dup_add_this(vorn_defaults.corlib, msig, m->klass) : msig;
        expect_well_formed(vorn_mb_create_method(mb, fsig, k + 16), std::string("fixup ") + c.method);
        vorn_mb_free(mb);
    }
}

} // namespace

namespace {

TEST(InternalCall, MethodsWithoutNativeRecordGetAThrowingWrapper)
{
    marshal_fixture::start();
    VornMethod *runtime_method = fixture_method("Handler", "Invoke"); // runtime managed, no native record
    VornMethod *w = vorn_marshal_get_native_wrapper(runtime_method, false, false);
    // Needed although expect_well_formed checks for null as well: a failure there would not stop
    // this test, and thrown_class reads the wrapper.
    ASSERT_NE(w, nullptr);
    expect_well_formed(w, "runtime method");
    EXPECT_STREQ(thrown_class(w), "MissingMethodException");
}

} // namespace
