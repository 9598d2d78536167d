// Generic code shared over reference types, end to end (sharing.il): each case runs its string
// and its object instantiation through compiled callers and checks the results, then checks that
// both instantiations run one body, compiled in shared form.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "e2e-support.h"
#include "icall/icall-signatures.h"
#include "icall/jit-icall-reg.h"
#include "jit/jit-calls.h"
#include "jit/jit-cfg.h"
#include "engine/generic-sharing.h"
#include "engine/jit-compile-on-demand.h"
#include "engine/jit-runtime.h"
#include "metadata/class-constructed.h"
#include "metadata/class-internals.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-methods-slots.h"
#include "metadata/generic-inst.h"
#include "metadata/image.h"
#include "metadata/inflate.h"
#include "utils/vorn-error.h"
#include "vm/domain-object-services.h"
#include "vm/jit-info.h"
#include "vm/object-layout.h"
#include "vm/object.h"

namespace {

using ObjObj = VornObject *(*)(VornObject *);
using BoolObj = bool (*)(VornObject *);
using Obj = VornObject *(*)();
using I32I32 = int32_t (*)(int32_t);

// The allocation helper of compiled code, which the runtime core does not provide yet: a
// double over the core's allocation by vtable.
VornObject *object_new_specific_double(VornVtable *vtable)
{
    VornError error;
    error_init(&error);
    VornObject *o = vorn_object_new_alloc_by_vtable(vtable, &error);
    vorn_error_cleanup(&error);
    return o;
}

struct SharingE2e : ::testing::Test {
    static void SetUpTestSuite()
    {
        vorn_set_generic_sharing_supported(true);
        e2e::start();
        vorn_register_jit_icall_info(vorn_find_jit_icall_info(VORN_JIT_ICALL_ves_icall_object_new_specific),
                                     reinterpret_cast<void *>(object_new_specific_double),
                                     "ves_icall_object_new_specific", vorn_icall_sig_object_ptr, true,
                                     "ves_icall_object_new_specific");
    }
    void SetUp() override { e2e::start(); }
    static VornObject *text(const char *s)
    {
        VornError error;
        error_init(&error);
        VornObject *str = reinterpret_cast<VornObject *>(vorn_string_new_checked(s, &error));
        EXPECT_TRUE(is_ok(&error));
        vorn_error_cleanup(&error);
        return str;
    }
    static VornObject *object()
    {
        VornError error;
        error_init(&error);
        VornObject *o = vorn_object_new_checked(vorn_defaults.object_class, &error);
        EXPECT_TRUE(is_ok(&error));
        vorn_error_cleanup(&error);
        return o;
    }
    // The code of G::name (or class_name::name) instantiated over arg, as the engine compiles it.
    static void *instantiation_code(const char *class_name, const char *name, int params, VornClass *arg,
                                    bool class_generic)
    {
        VornClass *klass = vorn_class_from_name(e2e_image(), "", class_name);
        if (!klass)
            return nullptr;
        VornType *argv[1] = {m_class_get_byval_arg(arg)};
        VornGenericContext ctx{};
        VornError error;
        error_init(&error);
        VornMethod *m = nullptr;
        if (class_generic) {
            ctx.class_inst = vorn_metadata_get_generic_inst(1, argv);
            VornClass *inst = vorn_class_inflate_generic_class_checked(klass, &ctx, &error);
            if (inst)
                m = vorn_class_get_method_from_name_checked(inst, name, params, 0, &error);
        } else {
            ctx.method_inst = vorn_metadata_get_generic_inst(1, argv);
            VornMethod *def = vorn_class_get_method_from_name_checked(klass, name, params, 0, &error);
            if (def)
                m = vorn_class_inflate_generic_method_checked(def, &ctx, &error);
        }
        void *code = m ? vorn_jit_compile_method(m, &error) : nullptr;
        EXPECT_TRUE(is_ok(&error)) << name << ": " << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        return code;
    }
    static VornImage *e2e_image() { return e2e::fixture_image(); }
    static VornClass *holder_class(VornClass *arg)
    {
        VornClass *gtd = vorn_class_from_name(e2e_image(), "", "Holder`1");
        if (!gtd)
            return nullptr;
        VornType *argv[1] = {m_class_get_byval_arg(arg)};
        VornGenericContext ctx{};
        ctx.class_inst = vorn_metadata_get_generic_inst(1, argv);
        VornError error;
        error_init(&error);
        VornClass *k = vorn_class_inflate_generic_class_checked(gtd, &ctx, &error);
        vorn_error_cleanup(&error);
        return k;
    }
    // A Holder<arg> holding value, made without running compiled code.
    static VornObject *holder(VornClass *arg, VornObject *value)
    {
        VornClass *k = holder_class(arg);
        if (!k)
            return nullptr;
        VornError error;
        error_init(&error);
        VornObject *h = vorn_object_new_checked(k, &error);
        vorn_error_cleanup(&error);
        VornClassField *item = h ? vorn_class_get_field_from_name_full(k, "item", nullptr) : nullptr;
        if (!item)
            return nullptr;
        *reinterpret_cast<VornObject **>(reinterpret_cast<uint8_t *>(h) + m_field_get_offset(item)) = value;
        return h;
    }
    // The callers over string and over object each return the value they are given.
    static void expect_identity_through(const char *string_caller, const char *object_caller, const char *value)
    {
        auto over_string = reinterpret_cast<ObjObj>(e2e::compile(string_caller, 1));
        auto over_object = reinterpret_cast<ObjObj>(e2e::compile(object_caller, 1));
        ASSERT_NE(over_string, nullptr) << string_caller;
        ASSERT_NE(over_object, nullptr) << object_caller;
        VornObject *s = text(value);
        VornObject *o = object();
        EXPECT_EQ(over_string(s), s) << string_caller;
        EXPECT_EQ(over_object(o), o) << object_caller;
    }
    // Both instantiations run the same code, and that code is shared.
    static void expect_one_shared_body(const char *class_name, const char *name, int params, bool class_generic)
    {
        void *a = instantiation_code(class_name, name, params, vorn_defaults.string_class, class_generic);
        void *b = instantiation_code(class_name, name, params, vorn_defaults.object_class, class_generic);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a, b) << name;
        VornJitInfo *ji = vorn_jit_info_table_find_internal(a, false, false);
        ASSERT_NE(ji, nullptr) << name;
        EXPECT_NE(vorn_jit_info_get_generic_jit_info(ji), nullptr) << name;
    }
};

TEST_F(SharingE2e, IdentityOverTwoReferenceTypes)
{
    ASSERT_NO_FATAL_FAILURE(expect_identity_through("IdString", "IdObject", "shared"));
    expect_one_shared_body("G", "Id", 1, false);
}

TEST_F(SharingE2e, GenericCallingGenericPassesItsContextOn)
{
    ASSERT_NO_FATAL_FAILURE(expect_identity_through("WrapString", "WrapObject", "wrapped"));
    expect_one_shared_body("G", "Wrap", 1, false);
}

TEST_F(SharingE2e, InstanceMethodsOfAGenericClass)
{
    struct Case {
        const char *caller;
        VornClass *arg;
    } cases[] = {{"ReadString", vorn_defaults.string_class}, {"ReadObject", vorn_defaults.object_class}};
    for (const Case &c : cases) {
        auto fn = reinterpret_cast<ObjObj>(e2e::compile(c.caller, 1));
        ASSERT_NE(fn, nullptr) << c.caller;
        VornObject *value = c.arg == vorn_defaults.string_class ? text(c.caller) : object();
        VornObject *h = holder(c.arg, value);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(fn(h), value) << c.caller;
    }
    expect_one_shared_body("G", "Read", 1, false);
    expect_one_shared_body("Holder`1", "Get", 0, true);
}

// A cast to a class built from the type argument compares with the class fetched from the
// context; a test against the type argument itself goes through the caching wrapper.
TEST_F(SharingE2e, CastsAndTypeTestsAgainstTheTypeArgument)
{
    auto cast_string = reinterpret_cast<ObjObj>(e2e::compile("CastHolderString", 1));
    auto cast_object = reinterpret_cast<ObjObj>(e2e::compile("CastHolderObject", 1));
    auto is_string = reinterpret_cast<BoolObj>(e2e::compile("IsString", 1));
    auto is_object = reinterpret_cast<BoolObj>(e2e::compile("IsObject", 1));
    ASSERT_TRUE(cast_string && cast_object && is_string && is_object);
    VornObject *s = text("cast");
    VornObject *o = object();
    VornObject *of_string = holder(vorn_defaults.string_class, s);
    VornObject *of_object = holder(vorn_defaults.object_class, o);
    EXPECT_EQ(cast_string(of_string), of_string);
    EXPECT_EQ(cast_object(of_object), of_object);
    EXPECT_EQ(cast_string(nullptr), nullptr);
    struct Case {
        BoolObj fn;
        VornObject *value;
        bool expected;
    } cases[] = {{is_string, s, true},  {is_string, o, false}, {is_string, nullptr, false}, {is_string, s, true},
                 {is_object, s, true},  {is_object, o, true},  {is_object, nullptr, false}, {is_string, o, false}};
    for (const Case &c : cases)
        EXPECT_EQ(c.fn(c.value), c.expected);
    expect_one_shared_body("G", "CastHolder", 1, false);
    expect_one_shared_body("G", "Is", 1, false);
}

TEST_F(SharingE2e, TypeOfTheTypeArgument)
{
    auto of_string = reinterpret_cast<Obj>(e2e::compile("TypeOfString", 0));
    auto of_object = reinterpret_cast<Obj>(e2e::compile("TypeOfObject", 0));
    ASSERT_NE(of_string, nullptr);
    ASSERT_NE(of_object, nullptr);
    VornError error;
    error_init(&error);
    VornObject *string_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.string_class), &error);
    VornObject *object_type = vorn_type_get_object_checked(m_class_get_byval_arg(vorn_defaults.object_class), &error);
    ASSERT_TRUE(is_ok(&error));
    EXPECT_EQ(of_string(), string_type);
    EXPECT_EQ(of_object(), object_type);
    expect_one_shared_body("G", "TypeOf", 0, false);
}

// The calls of a unit's IR: helper ids and whether a method context is passed.
struct CallSummary {
    int object_new_specific = 0, with_context = 0, indirect = 0;
};

CallSummary summarize_calls(VornCfg *cfg)
{
    CallSummary c;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb)
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            // The object and void call forms: all these methods call.
            bool direct = ins->opcode == OP_CALL || ins->opcode == OP_VOIDCALL;
            bool indirect = ins->opcode == OP_CALL_REG || ins->opcode == OP_VOIDCALL_REG;
            if (!direct && !indirect)
                continue;
            auto *call = reinterpret_cast<VornCallInst *>(ins);
            c.object_new_specific += call->icall_id == VORN_JIT_ICALL_ves_icall_object_new_specific;
            c.with_context += call->has_rgctx_arg;
            c.indirect += indirect;
        }
    return c;
}

bool has_entry(VornCfg *cfg, uint32_t kind)
{
    VornGSharedMethodInfo *info = cfg->gshared_info;
    for (uint32_t i = 0; info && i < info->num_entries; ++i)
        if (info->entries[i].info_type == kind)
            return true;
    return false;
}

// newobj of a class built from the type argument: shared code allocates with the
// instantiation's vtable and calls the constructor's own code with its context, both from the
// method context; unshared code calling that constructor (whose code is shared) passes the
// constructor's context.
TEST_F(SharingE2e, NewObjectOfAClassBuiltFromTheTypeArgument)
{
    VornClass *g = vorn_class_from_name(e2e_image(), "", "G");
    ASSERT_NE(g, nullptr);
    VornError error;
    error_init(&error);
    VornMethod *def = vorn_class_get_method_from_name_checked(g, "MakeHolder", 1, 0, &error);
    ASSERT_NE(def, nullptr);
    VornType *argv[1] = {m_class_get_byval_arg(vorn_defaults.string_class)};
    VornGenericContext ctx{};
    ctx.method_inst = vorn_metadata_get_generic_inst(1, argv);
    VornMethod *m = vorn_class_inflate_generic_method_checked(def, &ctx, &error);
    ASSERT_NE(m, nullptr);
    VornCfg *shared = mini_method_compile(m, e2e::default_opts(), 0, 1, -1);
    ASSERT_EQ(shared->exception_type, VORN_EXCEPTION_NONE);
    EXPECT_TRUE(shared->gshared);
    EXPECT_TRUE(has_entry(shared, VORN_RGCTX_INFO_VTABLE));
    EXPECT_TRUE(has_entry(shared, VORN_RGCTX_INFO_GENERIC_METHOD_CODE));
    EXPECT_TRUE(has_entry(shared, VORN_RGCTX_INFO_METHOD_RGCTX));
    CallSummary c = summarize_calls(shared);
    EXPECT_EQ(c.object_new_specific, 1);
    EXPECT_EQ(c.indirect, 1);
    EXPECT_EQ(c.with_context, 1);
    vorn_destroy_compile(shared);

    VornClass *e2e_class = vorn_class_from_name(e2e_image(), "", "E2e");
    VornMethod *caller = vorn_class_get_method_from_name_checked(e2e_class, "MakeHolderString", 1, 0, &error);
    ASSERT_NE(caller, nullptr);
    VornCfg *unshared = mini_method_compile(caller, e2e::default_opts(), 0, 1, -1);
    ASSERT_EQ(unshared->exception_type, VORN_EXCEPTION_NONE);
    EXPECT_FALSE(unshared->gshared);
    c = summarize_calls(unshared);
    EXPECT_EQ(c.with_context, 1);
    EXPECT_EQ(c.indirect, 0);
    vorn_destroy_compile(unshared);

    // And run: both instantiations make a holder of their own class holding the value.
    struct Case {
        const char *caller;
        VornClass *arg;
    } cases[] = {{"MakeString", vorn_defaults.string_class}, {"MakeObject", vorn_defaults.object_class}};
    for (const Case &k : cases) {
        auto fn = reinterpret_cast<ObjObj>(e2e::compile(k.caller, 1));
        ASSERT_NE(fn, nullptr) << k.caller;
        VornObject *value = k.arg == vorn_defaults.string_class ? text(k.caller) : object();
        VornObject *h = fn(value);
        ASSERT_NE(h, nullptr) << k.caller;
        EXPECT_EQ(h->vtable->klass, holder_class(k.arg)) << k.caller;
        VornClassField *item = vorn_class_get_field_from_name_full(h->vtable->klass, "item", nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(*reinterpret_cast<VornObject **>(reinterpret_cast<uint8_t *>(h) + m_field_get_offset(item)), value);
    }
    expect_one_shared_body("G", "MakeHolder", 1, false);
    expect_one_shared_body("Holder`1", ".ctor", 1, true);
}

// A method that jumps to another keeps no context for its target: it is compiled unshared, for
// its own instantiation, and still right.
TEST_F(SharingE2e, JumpInSharedCodeRecompilesUnshared)
{
    auto jump_string = reinterpret_cast<ObjObj>(e2e::compile("JumpString", 1));
    ASSERT_NE(jump_string, nullptr);
    VornObject *s = text("jump");
    EXPECT_EQ(jump_string(s), s);
    void *code = instantiation_code("G", "JumpToId", 1, vorn_defaults.string_class, false);
    ASSERT_NE(code, nullptr);
    VornJitInfo *ji = vorn_jit_info_table_find_internal(code, false, false);
    ASSERT_NE(ji, nullptr);
    EXPECT_EQ(vorn_jit_info_get_generic_jit_info(ji), nullptr);
    EXPECT_NE(code, instantiation_code("G", "JumpToId", 1, vorn_defaults.object_class, false));
}

TEST_F(SharingE2e, StaticsArePerInstantiation)
{
    auto bump_string = reinterpret_cast<I32I32>(e2e::compile("BumpString", 1));
    auto bump_object = reinterpret_cast<I32I32>(e2e::compile("BumpObject", 1));
    ASSERT_NE(bump_string, nullptr);
    ASSERT_NE(bump_object, nullptr);
    struct Step {
        I32I32 fn;
        int32_t by, expected;
    } steps[] = {{bump_string, 3, 3}, {bump_object, 10, 10}, {bump_string, 4, 7}, {bump_object, -1, 9},
                 {bump_string, 0, 7}};
    for (const Step &s : steps)
        EXPECT_EQ(s.fn(s.by), s.expected);
    expect_one_shared_body("G", "BumpBoth", 1, false);
    expect_one_shared_body("Counted`1", "Bump", 1, true);
}
// Instantiation k of round r: a distinct reference type per (r, k).
VornClass *stress_type(int round, int k)
{
    VornClass *c = vorn_class_create_array(vorn_defaults.string_class, uint32_t(round + 7));
    c = vorn_class_create_array(c, uint32_t(k % 5 + 2));
    for (int d = 0; d <= k / 5; ++d)
        c = vorn_class_create_array(c, 1);
    return c;
}

VornMethod *wrap_over(VornClass *arg)
{
    VornClass *g = vorn_class_from_name(e2e::fixture_image(), "", "G");
    VornError error;
    error_init(&error);
    VornMethod *def = g ? vorn_class_get_method_from_name_checked(g, "Wrap", 1, 0, &error) : nullptr;
    VornType *argv[1] = {m_class_get_byval_arg(arg)};
    VornGenericContext ctx{};
    ctx.method_inst = vorn_metadata_get_generic_inst(1, argv);
    VornMethod *m = def ? vorn_class_inflate_generic_method_checked(def, &ctx, &error) : nullptr;
    vorn_error_cleanup(&error);
    return m;
}

// Eight threads make the first calls of the round's fifty instantiations of one shared method at
// once, each through its own entry (the shared code behind the instantiation's context); the
// threads race to fill each instantiation's context (its callee's code and context).
TEST_F(SharingE2e, EightThreadsFirstCallFiftyInstantiations)
{
    constexpr int kThreads = 8, kInstantiations = 50, kRounds = 20;
    VornObject *value = text("stress");
    void *shared_code = instantiation_code("G", "Wrap", 1, vorn_defaults.string_class, false);
    ASSERT_NE(shared_code, nullptr);
    for (int round = 0; round < kRounds; ++round) {
        VornMethod *methods[kInstantiations];
        for (int k = 0; k < kInstantiations; ++k)
            ASSERT_NE(methods[k] = wrap_over(stress_type(round, k)), nullptr);
        std::atomic<int> ready{0}, wrong{0};
        std::vector<void *> codes(kThreads * kInstantiations);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                e2e::start();
                ready.fetch_add(1);
                while (ready.load() < kThreads) {
                }
                for (int i = 0; i < kInstantiations; ++i) {
                    int k = (i + t * 7) % kInstantiations;
                    VornError error;
                    error_init(&error);
                    void *code = vorn_jit_compile_method(methods[k], &error);
                    vorn_error_cleanup(&error);
                    codes[t * kInstantiations + k] = code;
                    auto entry = reinterpret_cast<ObjObj>(
                        code ? mini_add_method_trampoline(methods[k], code, true, false) : nullptr);
                    if (!entry || entry(value) != value)
                        wrong.fetch_add(1);
                }
                e2e::finish_thread();
            });
        }
        for (std::thread &th : threads)
            th.join();
        EXPECT_EQ(wrong.load(), 0) << "round " << round;
        for (void *code : codes)
            EXPECT_EQ(code, shared_code) << "round " << round;
    }
}
} // namespace
