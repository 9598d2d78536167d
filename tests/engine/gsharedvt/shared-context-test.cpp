// Code shared over reference types reads what differs per instantiation from its method context:
// the vtable of a box of a struct over the parameter, the element class an unbox checks, the
// Nullable routines, the encoded place of a thread static, the class of a typed reference and
// the interface method of an interface call over the parameter; it clears the parameter and
// structs over it in place; constrained calls on the parameter call the loaded reference, and
// static virtual calls on it the code of the instantiation's member that the context names. Compiled as a precompilation unit
// and run as a precompiled image would run it (and as the JIT compiles it), the shared code gives
// each instantiation's results; an unbox of another instantiation's box throws, although both
// instantiations run the same code.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "engine/generic-sharing/generic-sharing.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "eglib/glib.h"
#include "engine/compile/optimization-flags.h"
#include "gsharedvt-test-start.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-options.h"
#include "jit/codegen/jit-codegen.h"
#include "jit/driver/jit-driver.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "precompiled-unit.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/tables/jit-info.h"

// Named: the test files of this directory are built as one unit.
namespace shared_context {
namespace {

VornImage *image;

VornClass *fixture_class(const char *name) { return gsharedvt_test::fixture_class_of(image, name); }

VornGenericContext context_of(VornClass *arg, bool method)
{
    VornType *args[] = {m_class_get_byval_arg(arg)};
    VornGenericContext ctx = {};
    (method ? ctx.method_inst : ctx.class_inst) = vorn_metadata_get_generic_inst(1, args);
    return ctx;
}

VornMethod *instantiation(const char *name, int params, VornClass *arg)
{
    VornMethod *def = vorn_class_get_method_from_name(fixture_class("RefShared"), name, params);
    EXPECT_NE(def, nullptr) << name;
    VornGenericContext ctx = context_of(arg, true);
    VornError error;
    VornMethod *m = vorn_class_inflate_generic_method_checked(def, &ctx, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return m;
}

VornMethod *shared_form(VornMethod *m)
{
    VornError error;
    VornMethod *shared = mini_get_shared_method_full(m, 0, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return shared;
}

std::multiset<uint32_t> info_kinds(const VornGSharedMethodInfo *info)
{
    std::multiset<uint32_t> kinds;
    for (uint32_t i = 0; info && i < info->num_entries; ++i)
        kinds.insert(info->entries[i].info_type);
    return kinds;
}

// The precompilation unit of inst's shared form, placed to run: null (with a failure) when the
// unit does not compile as code shared over references. The context kinds it reads go to *kinds.
uint8_t *precompiled_shared_code(VornMethod *inst, std::multiset<uint32_t> *kinds)
{
    VornCfg *cfg = mini_method_compile(shared_form(inst), VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_GSHARED,
                                       VORN_JIT_FLAG_AOT, 0, -1);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << (cfg->exception_message ? cfg->exception_message : "");
    EXPECT_TRUE(cfg->gshared);
    EXPECT_FALSE(cfg->gsharedvt);
    uint8_t *code = nullptr;
    if (cfg->exception_type == VORN_EXCEPTION_NONE) {
        *kinds = info_kinds(cfg->gshared_info);
        code = gsharedvt_test::link_unit(cfg);
    }
    vorn_destroy_compile(cfg);
    return code;
}

// The JIT's code of inst, which must be the code of its shared form; the JIT registers it, so
// exceptions unwind through it.
void *jit_shared_code(VornMethod *inst)
{
    VornError error;
    void *code = vorn_jit_compile_method(inst, &error);
    EXPECT_NE(code, nullptr) << vorn_error_get_message(&error);
    VornJitInfo *ji = code ? vorn_jit_info_table_find_internal(code, false, false) : nullptr;
    EXPECT_TRUE(ji && vorn_jit_info_get_method(ji) == shared_form(inst));
    return code;
}

// What an ordinary caller of inst reaches: code passed inst's method context.
void *entry_of(VornMethod *inst, void *code)
{
    VornError error;
    void *context = mini_method_get_rgctx(inst, &error);
    EXPECT_NE(context, nullptr) << vorn_error_get_message(&error);
    return code && context ? gsharedvt_test::context_thunk(context, code) : nullptr;
}

VornObject *text(const char *s)
{
    VornError error;
    VornObject *str = reinterpret_cast<VornObject *>(vorn_string_new_checked(s, &error));
    EXPECT_TRUE(is_ok(&error));
    return str;
}

VornObject *plain_object()
{
    VornError error;
    VornObject *o = vorn_object_new_checked(vorn_defaults.object_class, &error);
    EXPECT_TRUE(is_ok(&error));
    return o;
}

struct Argument {
    VornClass *klass;
    VornObject *a, *b;
};

std::vector<Argument> arguments()
{
    return {{vorn_defaults.string_class, text("left"), text("right")},
            {vorn_defaults.object_class, plain_object(), plain_object()}};
}

VornMethod *caller(const char *name, int params)
{
    VornMethod *m = vorn_class_get_method_from_name(fixture_class("RefCallers"), name, params);
    EXPECT_NE(m, nullptr) << name;
    return m;
}

// The result of calling entry through a managed caller, or the exception's class name in *thrown.
VornObject *call(void *entry, VornObject *a, VornObject *b, std::string *thrown = nullptr)
{
    void *two[] = {&entry, a, b};
    void *one[] = {&entry, a};
    VornMethod *m = b ? caller("Call", 3) : caller("Call1", 2);
    VornError error;
    VornObject *exc = nullptr;
    VornObject *result = vorn_runtime_try_invoke(m, nullptr, b ? two : one, &exc, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    if (exc && thrown)
        *thrown = m_class_get_name(vorn_object_get_class(exc));
    else
        EXPECT_EQ(exc, nullptr);
    return result;
}

class SharedContext : public ::testing::Test {
protected:
    void SetUp() override { image = gsharedvt_test::fixture_image(); }
};

// Boxes of a Pair<T> and of a Nullable<Pair<T>> open to the value put in, and an empty Nullable
// boxes to null: the unit reads the element class and the Nullable routines from the context.
TEST_F(SharedContext, BoxesOverTheParameterOpenToTheirValues)
{
    for (const Argument &arg : arguments()) {
        SCOPED_TRACE(m_class_get_name(arg.klass));
        VornMethod *boxes = instantiation("Boxes", 2, arg.klass);
        std::multiset<uint32_t> kinds;
        void *precompiled = entry_of(boxes, precompiled_shared_code(boxes, &kinds));
        ASSERT_NE(precompiled, nullptr);
        EXPECT_GE(kinds.count(VORN_RGCTX_INFO_ELEMENT_KLASS), 1u);
        EXPECT_GE(kinds.count(VORN_RGCTX_INFO_GENERIC_METHOD_CODE), 2u);
        EXPECT_EQ(call(precompiled, arg.a, arg.b), arg.a);
        void *jit = entry_of(boxes, jit_shared_code(boxes));
        ASSERT_NE(jit, nullptr);
        EXPECT_EQ(call(jit, arg.a, arg.b), arg.a);
    }
}

// The box of a Pair<object> is no Pair<string>, though the two share their code: unbox and
// unbox.any of a Nullable throw InvalidCastException for it and for a boxed int, and open a
// box of the instantiation's own pair.
TEST_F(SharedContext, UnboxChecksTheInstantiationsClass)
{
    VornClass *pair = fixture_class("Pair`1");
    struct PairValue {
        VornObject *item;
        int32_t tag;
    };
    VornObject *item = text("inside");
    PairValue value = {item, 5};
    auto box_pair = [&](VornClass *arg) {
        VornGenericContext ctx = context_of(arg, false);
        VornError error;
        VornClass *k = vorn_class_inflate_generic_class_checked(pair, &ctx, &error);
        EXPECT_NE(k, nullptr);
        VornObject *boxed = vorn_value_box_checked(k, &value, &error);
        EXPECT_TRUE(is_ok(&error));
        return boxed;
    };
    int32_t seven = 7;
    VornError error;
    VornObject *boxed_int = vorn_value_box_checked(vorn_defaults.int32_class, &seven, &error);
    ASSERT_TRUE(is_ok(&error));
    VornObject *own = box_pair(vorn_defaults.string_class);
    VornObject *other = box_pair(vorn_defaults.object_class);
    for (const char *name : {"Open", "OpenNullable"}) {
        SCOPED_TRACE(name);
        VornMethod *open = instantiation(name, 1, vorn_defaults.string_class);
        void *entry = entry_of(open, jit_shared_code(open));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(call(entry, own, nullptr), item);
        for (VornObject *wrong : {other, boxed_int}) {
            std::string thrown;
            call(entry, wrong, nullptr, &thrown);
            EXPECT_EQ(thrown, "InvalidCastException");
        }
    }
}

// cpobj of a pair over the parameter and of the parameter copies both, precompiled and under the
// JIT, shared.
TEST_F(SharedContext, CopiesOverTheParameterCopyTheInstantiationsValues)
{
    for (const Argument &arg : arguments()) {
        SCOPED_TRACE(m_class_get_name(arg.klass));
        VornMethod *copied = instantiation("Copied", 2, arg.klass);
        std::multiset<uint32_t> kinds;
        void *precompiled = entry_of(copied, precompiled_shared_code(copied, &kinds));
        ASSERT_NE(precompiled, nullptr);
        EXPECT_EQ(call(precompiled, arg.a, arg.b), arg.a);
        void *jit = entry_of(copied, jit_shared_code(copied));
        ASSERT_NE(jit, nullptr);
        EXPECT_EQ(call(jit, arg.a, arg.b), arg.a);
    }
}

// initobj of the parameter and of a pair over it clears them, and a typed reference made over the
// parameter takes its class from the context: it names the instantiation's type, gives a back,
// and opens as the parameter only when it holds that class. Compiled as a precompilation unit
// and by the JIT, both shared.
TEST_F(SharedContext, ClearsAndTypedReferencesFollowTheInstantiation)
{
    for (const Argument &arg : arguments()) {
        SCOPED_TRACE(m_class_get_name(arg.klass));
        VornMethod *typed = instantiation("Typed", 2, arg.klass);
        std::multiset<uint32_t> kinds;
        void *precompiled = entry_of(typed, precompiled_shared_code(typed, &kinds));
        ASSERT_NE(precompiled, nullptr);
        EXPECT_GE(kinds.count(VORN_RGCTX_INFO_KLASS), 1u);
        EXPECT_EQ(call(precompiled, arg.a, arg.b), arg.a);
        void *jit = entry_of(typed, jit_shared_code(typed));
        ASSERT_NE(jit, nullptr);
        EXPECT_EQ(call(jit, arg.a, arg.b), arg.a);
    }
    // The typed reference holds an object: it opens as object, not as string.
    VornObject *held = text("held");
    struct Case {
        VornClass *arg;
        const char *thrown;
    };
    for (Case c : {Case{vorn_defaults.object_class, ""}, Case{vorn_defaults.string_class, "InvalidCastException"}}) {
        SCOPED_TRACE(m_class_get_name(c.arg));
        VornMethod *reopen = instantiation("Reopen", 1, c.arg);
        void *entry = entry_of(reopen, jit_shared_code(reopen));
        ASSERT_NE(entry, nullptr);
        std::string thrown;
        VornObject *res = call(entry, held, nullptr, &thrown);
        EXPECT_EQ(thrown, c.thrown);
        if (!*c.thrown) {
            EXPECT_EQ(res, held);
        }
    }
}

// A constrained call on the parameter calls the method on the reference the pointer holds: the
// code stays shared, precompiled and under the JIT.
TEST_F(SharedContext, ConstrainedCallsOnTheParameterUseTheReference)
{
    for (const Argument &arg : arguments()) {
        SCOPED_TRACE(m_class_get_name(arg.klass));
        VornMethod *same = instantiation("Same", 2, arg.klass);
        std::multiset<uint32_t> kinds;
        void *precompiled = entry_of(same, precompiled_shared_code(same, &kinds));
        ASSERT_NE(precompiled, nullptr);
        EXPECT_EQ(call(precompiled, arg.a, arg.b), arg.a);
        void *jit = entry_of(same, jit_shared_code(same));
        ASSERT_NE(jit, nullptr);
        EXPECT_EQ(call(jit, arg.a, arg.b), arg.a);
    }
}

VornObject *token(int32_t id, bool loud)
{
    VornMethod *make = vorn_class_get_method_from_name(fixture_class("Token"), "Make", 2);
    EXPECT_NE(make, nullptr);
    uint8_t flag = loud;
    void *params[] = {&id, &flag};
    VornError error;
    VornObject *o = vorn_runtime_invoke_checked(make, nullptr, params, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return o;
}

// An interface method of a generic interface over the parameter, called through the constraint
// and on an interface reference: the shared code passes the instantiation's interface method from
// its context (and no method context beside it in the same register), and the override of the
// object's own class runs (a LoudToken passed as a Token compares ids modulo 10).
TEST_F(SharedContext, InterfaceCallsOverTheParameterReachTheObjectsOverride)
{
    VornClass *plain = fixture_class("Token"), *loud = fixture_class("LoudToken");
    VornObject *t1 = token(1, false), *t4 = token(4, false), *t13 = token(13, false);
    VornObject *l3 = token(3, true), *l13 = token(13, true), *l5 = token(5, true);
    struct Case {
        VornClass *arg;
        VornObject *a, *b, *expected;
    };
    const Case cases[] = {
        {plain, t1, t4, t1},   // Token.Like: different ids
        {plain, l3, t4, l3},   // LoudToken.Like: 3 and 4 differ modulo 10
        {plain, l3, t13, t13}, // LoudToken.Like: 3 and 13 agree modulo 10
        {loud, l3, l5, l3},
        {loud, l3, l13, l13},
    };
    for (const char *name : {"Alike", "AlikeThrough"})
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(name) + " " + m_class_get_name(c.arg) + (c.expected == c.a ? " unlike" : " alike"));
        VornMethod *alike = instantiation(name, 2, c.arg);
        std::multiset<uint32_t> kinds;
        void *precompiled = entry_of(alike, precompiled_shared_code(alike, &kinds));
        ASSERT_NE(precompiled, nullptr);
        EXPECT_GE(kinds.count(VORN_RGCTX_INFO_METHOD), 1u);
        EXPECT_EQ(call(precompiled, c.a, c.b), c.expected);
        void *jit = entry_of(alike, jit_shared_code(alike));
        ASSERT_NE(jit, nullptr);
        EXPECT_EQ(call(jit, c.a, c.b), c.expected);
    }
}

// ToString through the constraint is the override of the object's class, not of the parameter's.
TEST_F(SharedContext, ObjectMethodsThroughTheConstraintAreVirtual)
{
    struct Case {
        VornClass *arg;
        VornObject *value;
        const char *text;
    };
    const Case cases[] = {
        {fixture_class("Token"), token(1, false), "token"},
        {fixture_class("Token"), token(2, true), "loud"},
        {vorn_defaults.string_class, text("plain"), "plain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        VornMethod *m = instantiation("Text", 1, c.arg);
        std::multiset<uint32_t> kinds;
        void *precompiled = entry_of(m, precompiled_shared_code(m, &kinds));
        ASSERT_NE(precompiled, nullptr);
        void *jit = entry_of(m, jit_shared_code(m));
        ASSERT_NE(jit, nullptr);
        for (void *entry : {precompiled, jit}) {
            VornObject *res = call(entry, c.value, nullptr);
            ASSERT_NE(res, nullptr);
            char *got = vorn_string_to_utf8(reinterpret_cast<VornString *>(res));
            EXPECT_STREQ(got, c.text);
            vorneg_g_free(got);
        }
    }
}

// Static virtual calls on the parameter find the implementation of the instantiation's class in
// the method context: its own member, or the interface's default body when it has none. The code
// stays shared, precompiled and under the JIT.
TEST_F(SharedContext, StaticVirtualCallsOnTheParameterReachTheInstantiationsMembers)
{
    struct Case {
        const char *klass;
        int32_t expected;
    };
    const Case cases[] = {{"MakerA", 11 + 2 * 10}, {"MakerB", 22 + 3 * 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.klass);
        VornMethod *made = instantiation("Made", 2, fixture_class(c.klass));
        std::multiset<uint32_t> kinds;
        void *precompiled = entry_of(made, precompiled_shared_code(made, &kinds));
        ASSERT_NE(precompiled, nullptr);
        EXPECT_EQ(kinds.count(VORN_RGCTX_INFO_VIRT_METHOD_CODE), 2u);
        void *jit = entry_of(made, jit_shared_code(made));
        ASSERT_NE(jit, nullptr);
        for (void *entry : {precompiled, jit}) {
            VornObject *res = call(entry, text("a"), text("b"));
            ASSERT_NE(res, nullptr);
            EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(res)), c.expected);
        }
    }
    // A class without the members: the lookup fails when the call runs, as an exception.
    VornMethod *made = instantiation("Made", 2, vorn_defaults.string_class);
    void *entry = entry_of(made, jit_shared_code(made));
    ASSERT_NE(entry, nullptr);
    std::string thrown;
    EXPECT_EQ(call(entry, text("a"), text("b"), &thrown), nullptr);
    EXPECT_EQ(thrown, "TypeLoadException");
}

VornMethod *peek(VornClass *arg)
{
    VornMethod *def = vorn_class_get_method_from_name(vorn_class_from_name(image, "", "Shared"), "Peek", 0);
    EXPECT_NE(def, nullptr);
    VornGenericContext ctx = context_of(arg, true);
    VornError error;
    return vorn_class_inflate_generic_method_checked(def, &ctx, &error);
}

VornObject *peek_value(VornMethod *m)
{
    VornError error;
    VornObject *o = vorn_runtime_invoke_checked(m, nullptr, nullptr, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return o;
}

// A thread static of a class over the parameter: the unit splits the encoded place it reads from
// the context, and reaches the instantiation's own field in the calling thread, where ordinary
// code finds the value; the other instantiation's field and another thread's keep their default.
TEST_F(SharedContext, ThreadStaticsReachTheInstantiationsFieldInTheCallingThread)
{
    Argument s = arguments()[0];
    VornMethod *local = instantiation("Local", 2, s.klass);
    std::multiset<uint32_t> kinds;
    void *entry = entry_of(local, precompiled_shared_code(local, &kinds));
    ASSERT_NE(entry, nullptr);
    // Both fields' places, no helper's field argument.
    EXPECT_EQ(kinds.count(VORN_RGCTX_INFO_FIELD_OFFSET), 2u);
    EXPECT_EQ(kinds.count(VORN_RGCTX_INFO_CLASS_FIELD), 0u);
    EXPECT_EQ(call(entry, s.a, s.b), s.a);
    EXPECT_EQ(peek_value(peek(s.klass)), s.a);
    EXPECT_EQ(peek_value(peek(vorn_defaults.object_class)), nullptr);
    VornObject *elsewhere = s.b;
    std::thread other([&] {
        gsharedvt_test::fixture_image();
        elsewhere = peek_value(peek(s.klass));
        test_host_start::leave_managed_thread();
    });
    test_host_start::in_gc_safe([&] { other.join(); });
    EXPECT_EQ(elsewhere, nullptr);
}

} // namespace
} // namespace shared_context
