// Runtime-invoke wrappers: normalisation and sharing rules, names, caches, the structural check
// of every body over a table of signatures, string constructors, the dynamic wrapper, a
// parameter count the header cannot hold, and racing creators.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "checker-support.h"
#include "eglib/gmem.h"
#include "marshal-fixture.h"
#include "marshal/core/marshal-services.h"
#include "marshal/bodies/method-builder.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "support/bounded-wait.h"

namespace {

using marshal_fixture::fixture_method;
using marshal_fixture::expect_well_formed;

// Starts the engine, looks the fixture method up and asks for its runtime-invoke wrapper. Whether
// that is a shared or a direct one is left to vorn_marshal_get_runtime_invoke; tests that must
// choose call the _full form instead. A missing method is recorded as a failure and gives null.
VornMethod *invoke(const char *klass, const char *name, bool virtual_ = false)
{
    marshal_fixture::start();
    VornMethod *m = fixture_method(klass, name);
    // This has to be EXPECT: the ASSERT macros return without a value, which a function returning
    // a pointer cannot do. The null check below therefore still has work to do.
    EXPECT_NE(m, nullptr) << klass << "::" << name;
    return m ? vorn_marshal_get_runtime_invoke(m, virtual_) : nullptr;
}

VornWrapperInfo *info_of(VornMethod *w) { return vorn_marshal_get_wrapper_info(w); }

// Sharing is tested by pointer identity between methods of two different classes. A bool parameter
// is normalised to an unsigned byte and a char to an unsigned 16-bit integer, so TakeBool and
// TakeByte end up with the same signature and hence the same wrapper. The inequality guards
// against one wrapper being handed out for everything.
TEST(RuntimeInvoke, BoolAndByteShareAsDoCharAndUShort)
{
    EXPECT_EQ(invoke("Shapes", "TakeBool"), invoke("Other", "TakeByte"));
    EXPECT_EQ(invoke("Shapes", "TakeChar"), invoke("Other", "TakeUShort"));
    EXPECT_NE(invoke("Shapes", "TakeBool"), invoke("Shapes", "TakeChar"));
    VornMethod *shared = invoke("Shapes", "TakeBool");
    EXPECT_EQ(info_of(shared)->subtype, WRAPPER_SUBTYPE_RUNTIME_INVOKE_NORMAL);
    // A shared wrapper stands for many methods, so there is no single one to map back to and the
    // lookup gives null. A virtual wrapper, by contrast, does map back.
    EXPECT_EQ(vorn_marshal_method_from_wrapper(shared), nullptr);
    VornMethodSignature *callsig = info_of(shared)->d.runtime_invoke.sig;
    ASSERT_EQ(callsig->param_count, 1);
    // The signature kept in the wrapper information is the normalised one: the bool that TakeBool
    // declares appears here as U1.
    EXPECT_EQ(callsig->params[0]->type, VORN_TYPE_U1);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the name has this prefix.
    EXPECT_EQ(std::string(shared->name).rfind("runtime_invoke_", 0), 0u) << shared->name;
    EXPECT_EQ(shared->wrapper_type, VORN_WRAPPER_RUNTIME_INVOKE);
}

// Both methods are called Touch, but the wrapper's first parameter depends on the kind of
// instance: a by-ref native int for the value type and an object reference for the class. Sharing
// one wrapper would pass one of them the wrong kind of instance.
TEST(RuntimeInvoke, ValueTypeAndReferenceInstanceMethodsDoNotShare)
{
    VornMethod *on_struct = invoke("Point", "Touch");
    VornMethod *on_class = invoke("Shapes", "Touch");
    EXPECT_NE(on_struct, on_class);
    EXPECT_EQ(on_struct->signature->params[0]->byref, 1);
    EXPECT_EQ(on_struct->signature->params[0]->type, VORN_TYPE_I);
    EXPECT_EQ(on_class->signature->params[0]->type, VORN_TYPE_OBJECT);
}

TEST(RuntimeInvoke, ClassConstructorsShareOneObjectWrapper)
{
    marshal_fixture::start();
    VornMethod *a = vorn_marshal_get_runtime_invoke(fixture_method("Shapes", ".cctor"), false);
    VornMethod *b = vorn_marshal_get_runtime_invoke(fixture_method("Other", ".cctor"), false);
    EXPECT_EQ(a, b);
    // The wrapper belongs to Object rather than to Shapes or Other, since it serves the
    // constructors of both.
    EXPECT_EQ(a->klass, vorn_defaults.object_class);
    // The name is derived from the call signature alone, so it does not depend on which class
    // asked first. The text is allocated for the caller, who frees it.
    char *expected = vorn_signature_to_name(info_of(a)->d.runtime_invoke.sig, "runtime_invoke");
    EXPECT_STREQ(a->name, expected);
    vorneg_g_free(expected);
}

// A virtual wrapper is tied to one method because its body names that method in a callvirt. It is
// therefore kept apart from the wrapper for a plain call of the same method, can be mapped back to
// it, and is found again on a second request.
TEST(RuntimeInvoke, VirtualGetsItsOwnNamedWrapper)
{
    VornMethod *v = invoke("Shapes", "Virt", true);
    VornMethod *plain = invoke("Shapes", "Virt", false);
    EXPECT_NE(v, plain);
    EXPECT_EQ(std::string(v->name).rfind("runtime_invoke_virtual", 0), 0u) << v->name;
    EXPECT_EQ(info_of(v)->subtype, WRAPPER_SUBTYPE_RUNTIME_INVOKE_VIRTUAL);
    EXPECT_EQ(vorn_marshal_method_from_wrapper(v), fixture_method("Shapes", "Virt"));
    EXPECT_EQ(v->skip_visibility, 1);
    EXPECT_EQ(v, invoke("Shapes", "Virt", true));
    std::vector<int> ops = il_check::opcodes(v);
    EXPECT_NE(std::find(ops.begin(), ops.end(), VORN_CEE_CALLVIRT), ops.end());
}

TEST(RuntimeInvoke, ByRefNullableKeptByRefIntBecomesByRefIntPtr)
{
    marshal_fixture::start();
    struct Case {
        const char *method;
        // True when the by-ref type must come through unchanged, as the very same type object;
        // false when it must be replaced by the by-ref native int.
        bool kept;
    } cases[] = {{"TakeRefNullable", true}, {"TakeRefInt", false}};
    for (const Case &c : cases) {
        VornMethod *m = fixture_method("Shapes", c.method);
        VornMethodSignature *norm = vorn_marshal_get_runtime_invoke_sig(vorn_method_signature(m));
        VornType *orig = vorn_method_signature(m)->params[0];
        EXPECT_EQ(norm->params[0]->byref, 1);
        if (c.kept)
            EXPECT_EQ(norm->params[0], orig);
        else
            EXPECT_EQ(norm->params[0], m_class_get_this_arg(vorn_defaults.int_class));
        // The normalised signature is a separate allocation that the caller frees. The types it
        // points to belong to the method or to their classes and stay valid.
        vorneg_g_free(norm);
    }
}

TEST(RuntimeInvoke, NormalisationTable)
{
    // The engine must be running before the table is built, because its initialisers read the
    // default classes and look up Color.
    marshal_fixture::start();
    VornDefaults &d = vorn_defaults;
    struct Case {
        VornType *in;
        // Whether the type stands in the return position. It matters for bool, which becomes byte
        // as a parameter but stays bool as a result, while string becomes object in both
        // positions.
        bool ret;
        VornType *out;
    } cases[] = {
        {m_class_get_byval_arg(d.boolean_class), false, m_class_get_byval_arg(d.byte_class)},
        {m_class_get_byval_arg(d.char_class), false, m_class_get_byval_arg(d.uint16_class)},
        {m_class_get_byval_arg(d.uint64_class), false, m_class_get_byval_arg(d.int64_class)},
        {m_class_get_byval_arg(d.uint_class), false, m_class_get_byval_arg(d.int_class)},
        {m_class_get_byval_arg(d.boolean_class), true, m_class_get_byval_arg(d.boolean_class)},
        {m_class_get_byval_arg(d.string_class), false, m_class_get_byval_arg(d.object_class)},
        {m_class_get_byval_arg(d.string_class), true, m_class_get_byval_arg(d.object_class)},
        {m_class_get_byval_arg(d.int32_class), false, m_class_get_byval_arg(d.int32_class)},
        {m_class_get_this_arg(d.int32_class), true, m_class_get_this_arg(d.int32_class)},
        {m_class_get_this_arg(d.string_class), false, m_class_get_this_arg(d.int_class)},
        {m_class_get_byval_arg(marshal_fixture::fixture_class("Tests", "Color")), false,
         m_class_get_byval_arg(d.int16_class)},
    };
    // Results are compared as pointers, so a row passes only if the type object held by the class
    // itself comes back, not an equal copy. The printed index identifies the failing row.
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(get_runtime_invoke_type(cases[i].in, cases[i].ret), cases[i].out) << i;
}

TEST(RuntimeInvoke, EveryBodyPassesTheStructuralCheck)
{
    marshal_fixture::start();
    const char *shapes[] = {"TakeBool", "TakeChar", "TakeInt",    "TakeLong",  "TakeEnum", "TakePoint", "TakeRefInt",
                            "TakeRefNullable", "TakeString", "ReturnRef", "ReturnPtr", "Touch", "Virt", "Many", ".cctor"};
    for (const char *name : shapes) {
        VornMethod *m = fixture_method("Shapes", name);
        ASSERT_NE(m, nullptr) << name;
        // The last two arguments ask for a virtual and for a direct wrapper. Each method is built
        // both ways, since the shared and the direct form are separate wrappers with bodies of
        // their own.
        expect_well_formed(vorn_marshal_get_runtime_invoke_full(m, false, false), std::string("shared ") + name);
        expect_well_formed(vorn_marshal_get_runtime_invoke_full(m, false, true), std::string("direct ") + name);
        // The virtual form is requested only for methods that have this attribute bit set; the
        // others skip it.
        if (m->flags & 0x0040)
            expect_well_formed(vorn_marshal_get_runtime_invoke_full(m, true, true), std::string("virtual ") + name);
        // This entry point gets a signature and no method, so the body has to be built from the
        // parameter and return types alone.
        expect_well_formed(vorn_marshal_get_runtime_invoke_for_sig(vorn_method_signature(m)), std::string("sig ") + name);
    }
    for (const char *name : {"Sum", "Touch"})
        expect_well_formed(vorn_marshal_get_runtime_invoke(fixture_method("Point", name), false), name);
    expect_well_formed(vorn_marshal_get_runtime_invoke_dynamic(), "dynamic");
}

// Looks inside one ordinary body. The stack limit grows with the target: a method with one
// parameter gets 1 + 16 = 17. The full list of helpers is compared, so an additional helper call
// or a missing checkpoint fails the test.
TEST(RuntimeInvoke, BodyHasCatchClauseAndTwoCalls)
{
    VornMethod *w = invoke("Shapes", "TakeLong");
    // The header is reached through the larger wrapper structure, a cast that is valid only
    // because the method is a wrapper.
    VornMethodHeader *h = reinterpret_cast<VornMethodWrapper *>(w)->header;
    ASSERT_EQ(h->num_clauses, 1);
    EXPECT_EQ(h->clauses[0].flags, VORN_EXCEPTION_CLAUSE_NONE);
    EXPECT_STREQ(h->clauses[0].data.catch_class->name, "Exception");
    EXPECT_EQ(h->max_stack, fixture_method("Shapes", "TakeLong")->signature->param_count + 16);
    std::vector<int> ops = il_check::opcodes(w);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), VORN_CEE_CALLI), 2);
    EXPECT_EQ(il_check::helper_ids(w), (std::vector<uint32_t>{VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise,
                                                              VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise}));
    const char **names = vorn_marshal_get_wrapper_param_names(w);
    ASSERT_NE(names, nullptr);
    EXPECT_STREQ(names[0], "this");
    EXPECT_STREQ(names[3], "method");
    // This is the wrapper's own signature, not the target's: four arguments, the first named
    // "this" and the last "method", with an object as the result.
    EXPECT_EQ(w->signature->param_count, 4);
    EXPECT_EQ(w->signature->pinvoke, 1);
    EXPECT_EQ(w->signature->ret->type, VORN_TYPE_OBJECT);
}

TEST(RuntimeInvoke, StringConstructorGetsDirectWrapperReturningTheString)
{
    marshal_fixture::start();
    VornMethod *ctor = nullptr;
    VornClass *string_class = vorn_defaults.string_class;
    for (uint32_t i = 0; !ctor && i < vorn_class_get_method_count(string_class); i++) {
        // Has to run before the methods array is read on the next line.
        vorn_class_setup_methods(string_class);
        VornMethod *m = string_class->methods[i];
        if (m->string_ctor && vorn_method_signature(m)->param_count == 2)
            ctor = m;
    }
    ASSERT_NE(ctor, nullptr);
    VornMethodSignature *sig = vorn_marshal_get_string_ctor_signature(ctor);
    // A constructor normally returns void; here the signature is rewritten to return the new
    // string. The second request must give the same pointer, so the rewritten signature is kept
    // per constructor.
    EXPECT_EQ(sig->ret->type, VORN_TYPE_STRING);
    EXPECT_EQ(sig, vorn_marshal_get_string_ctor_signature(ctor));
    VornMethod *w = vorn_marshal_get_runtime_invoke(ctor, false);
    EXPECT_EQ(info_of(w)->subtype, WRAPPER_SUBTYPE_RUNTIME_INVOKE_DIRECT);
    expect_well_formed(w, "string ctor");
    std::vector<int> ops = il_check::opcodes(w);
    auto conv = std::find(ops.begin(), ops.end(), VORN_CEE_CONV_I);
    // Stops the test if no conversion was found, since the next line steps back from this
    // position. There the conversion must directly follow a constant zero, which makes a null
    // native int.
    ASSERT_NE(conv, ops.end());
    EXPECT_EQ(*(conv - 1), VORN_CEE_LDC_I4_0);
}

TEST(RuntimeInvoke, TooManyParametersGiveAThrowingWrapper)
{
    marshal_fixture::start();
    VornMethod *model = fixture_method("Shapes", "TakeInt");
    // The fake is a copy, so that giving it another signature leaves the fixture method alone. It
    // has the size of a wrapper structure, and whatever lies beyond the copied method part stays
    // zero.
    auto *fake = static_cast<VornMethod *>(vorneg_malloc0(sizeof(VornMethodWrapper)));
    *fake = *model;
    // One more than the limit, the smallest count that must be refused.
    uint32_t count = VORN_WRAPPER_MAX_PARAMS + 1;
    VornMethodSignature *sig = vorn_metadata_signature_alloc(marshal_fixture::images().fixture, count);
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    for (uint32_t i = 0; i < count; i++)
        sig->params[i] = m_class_get_byval_arg(vorn_defaults.int32_class);
    fake->signature = sig;
    // The request still returns a well-formed wrapper instead of null. The failure shows only when
    // the wrapper is called, as its body creates an InvalidProgramException and throws it.
    VornMethod *w = vorn_marshal_get_runtime_invoke_full(fake, false, true);
    expect_well_formed(w, "too many");
    std::vector<int> ops = il_check::opcodes(w);
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front(), VORN_CEE_NEWOBJ);
    EXPECT_EQ(ops.back(), VORN_CEE_THROW);
    auto *exc_ctor = static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2));
    EXPECT_STREQ(exc_ctor->klass->name, "InvalidProgramException");
}

TEST(RuntimeInvoke, RacingThreadsGetOneWrapper)
{
    marshal_fixture::start();
    VornMethod *m = fixture_method("Shapes", "TakeString");
    constexpr int kThreads = 8;
    for (int round = 0; round < 5; round++) {
        // Rounds 0, 2 and 4 ask for the shared wrapper, rounds 1 and 3 for the direct one.
        bool direct = round % 2;
        std::vector<VornMethod *> got(kThreads);
        std::atomic<int> started{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; i++)
            threads.emplace_back([&, i] {
                // Holds each thread until all eight have arrived, so that the requests overlap.
                // Every thread then writes only its own slot, which needs no lock because the
                // slots are read after the joins.
                test_wait::arrive_and_wait(started, kThreads);
                got[i] = vorn_marshal_get_runtime_invoke_full(m, false, direct);
            });
        for (std::thread &t : threads)
            t.join();
        for (VornMethod *w : got)
            EXPECT_EQ(w, got[0]);
    }
}

// The dynamic wrapper takes no method or signature, so one instance serves all requests and its
// stack limit is a fixed 16. Its single clause is a filter rather than a typed catch, and the
// protected region begins at the first instruction.
TEST(RuntimeInvoke, DynamicWrapperHasFilterClause)
{
    marshal_fixture::start();
    VornMethod *w = vorn_marshal_get_runtime_invoke_dynamic();
    EXPECT_EQ(w, vorn_marshal_get_runtime_invoke_dynamic());
    EXPECT_STREQ(w->name, "runtime_invoke_dynamic");
    EXPECT_EQ(info_of(w)->subtype, WRAPPER_SUBTYPE_RUNTIME_INVOKE_DYNAMIC);
    VornMethodHeader *h = reinterpret_cast<VornMethodWrapper *>(w)->header;
    ASSERT_EQ(h->num_clauses, 1);
    EXPECT_EQ(h->clauses[0].flags, VORN_EXCEPTION_CLAUSE_FILTER);
    EXPECT_EQ(h->clauses[0].try_offset, 0u);
    EXPECT_EQ(h->max_stack, 16);
}

TEST(RuntimeInvoke, FreeingDynamicMethodDropsItsWrappers)
{
    marshal_fixture::start();
    VornClass *klass = marshal_fixture::fixture_class("Tests", "Shapes");
    VornMethodBuilder *mb = vorn_mb_new_dynamic(klass, "dyn", VORN_WRAPPER_DYNAMIC_METHOD);
    vorn_mb_emit_byte(mb, VORN_CEE_RET);
    // A signature no other test asks for, so the shared wrapper is made (and cached) for it.
    VornMethodSignature *sig = vorn_metadata_signature_alloc(marshal_fixture::images().fixture, 3);
    sig->ret = m_class_get_byval_arg(vorn_defaults.void_class);
    for (int i = 0; i < 3; i++)
        sig->params[i] = m_class_get_byval_arg(vorn_defaults.int16_class);
    VornMethod *dyn = vorn_mb_create_method(mb, marshal_fixture::heap_signature(sig), 0);
    vorn_mb_free(mb);
    GHashTable *per_method =
        vorn_marshal_get_cache(&vorn_image_get_wrapper_caches(klass->image)->tables[VORN_CACHE_RUNTIME_INVOKE_METHOD],
                               vorn_runtime_invoke_method_key_hash, vorn_runtime_invoke_method_key_equal);
    // Other tests may already have filled this cache, so only the change in size is checked. With
    // 10 entries before, the four requests must give 14, and freeing must bring it back to 10.
    uint32_t before = vorneg_g_hash_table_size(per_method);
    // Covers each combination of the virtual and direct flags. Even the request with neither adds
    // an entry of its own to the per-method cache.
    for (int v = 0; v < 2; v++)
        for (int d = 0; d < 2; d++)
            ASSERT_NE(vorn_marshal_get_runtime_invoke_full(dyn, v, d), nullptr);
    EXPECT_EQ(vorneg_g_hash_table_size(per_method), before + 4);
    // Done while the method still exists, so that no cache entry is left keyed by a method that
    // has been freed.
    vorn_marshal_free_dynamic_wrappers(dyn);
    EXPECT_EQ(vorneg_g_hash_table_size(per_method), before);
    vorn_free_method(dyn);
}

} // namespace

namespace {

// An open generic method still has unfilled type parameters and cannot be run. Both the shared and
// the direct request must nevertheless return a valid body, one that throws
// InvalidProgramException when called.
TEST(RuntimeInvoke, OpenGenericMethodGetsAThrowingWrapper)
{
    marshal_fixture::start();
    VornMethod *open = fixture_method("Shapes", "Open");
    ASSERT_NE(open, nullptr);
    for (bool direct : {false, true}) {
        VornMethod *w = vorn_marshal_get_runtime_invoke_full(open, false, direct);
        il_check::Result r = il_check::check(w, marshal_fixture::helper_effect);
        EXPECT_TRUE(r.ok()) << r.text();
        EXPECT_EQ(il_check::opcodes(w).front(), VORN_CEE_NEWOBJ);
        EXPECT_STREQ(static_cast<VornMethod *>(vorn_method_get_wrapper_data(w, 2))->klass->name, "InvalidProgramException");
    }
}

} // namespace
