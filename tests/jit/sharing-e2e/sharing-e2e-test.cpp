// Generic code shared over reference types, end to end (sharing.il): each case runs its string
// and its object instantiation through compiled callers and checks the results, then checks that
// both instantiations run one body, compiled in shared form.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "e2e-support.h"
#include "icall/registry/icall-signatures.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/front/jit-calls.h"
#include "jit/ir/jit-cfg.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/generic-sharing-values.h"
#include "engine/patch/jump-info.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/compile/jit-runtime.h"
#include "host/startup.h"
#include "interp/core/interp-services.h"
#include "metadata/class/class-constructed.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/class/method-sig-body.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/domain-object-services.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "support/polling-wait.h"

namespace {

using ObjObj = VornObject *(*)(VornObject *);
using BoolObj = bool (*)(VornObject *);
using Obj = VornObject *(*)();
using I32I32 = int32_t (*)(int32_t);

struct SharingE2e : ::testing::Test {
    // Start-up switches sharing on; class constructors run through the engine's runtime invoke.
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
    // The String and Object instantiations of one generic caller: the caller named stem + the
    // type argument's name, the argument's class, and a value of that class to pass it.
    struct RefCase {
        std::string caller;
        VornClass *arg;
        VornObject *value() const { return arg == vorn_defaults.string_class ? text(caller.c_str()) : object(); }
    };
    static std::vector<RefCase> string_and_object(const std::string &stem)
    {
        return {{stem + "String", vorn_defaults.string_class}, {stem + "Object", vorn_defaults.object_class}};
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
    for (const RefCase &c : string_and_object("Read")) {
        auto fn = reinterpret_cast<ObjObj>(e2e::compile(c.caller.c_str(), 1));
        ASSERT_NE(fn, nullptr) << c.caller;
        VornObject *value = c.value();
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

// The calls of a unit's IR: allocations (the allocation helper, or the collector's managed
// allocator where it gives one), and whether a method context is passed.
struct CallSummary {
    int allocations = 0, with_context = 0, indirect = 0;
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
            c.allocations += call->icall_id == VORN_JIT_ICALL_ves_icall_object_new_specific ||
                             (call->method && call->method->wrapper_type == VORN_WRAPPER_ALLOC);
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
    EXPECT_EQ(c.allocations, 1);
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
    for (const RefCase &k : string_and_object("Make")) {
        auto fn = reinterpret_cast<ObjObj>(e2e::compile(k.caller.c_str(), 1));
        ASSERT_NE(fn, nullptr) << k.caller;
        VornObject *value = k.value();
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
// Each instantiation of a class with a class constructor runs its own constructor once, lazily,
// right before the first access to its statics, whether that access is made by shared code of a
// generic method, by the shared code of the class's own method or by a call from unshared code.
TEST_F(SharingE2e, ClassConstructorsRunOncePerInstantiation)
{
    using I32 = int32_t (*)();
    auto runs = reinterpret_cast<I32>(e2e::compile("Runs", 0));
    auto of_string = reinterpret_cast<I32>(e2e::compile("StampString", 0));
    auto of_object = reinterpret_cast<I32>(e2e::compile("StampObject", 0));
    auto of_array = reinterpret_cast<I32>(e2e::compile("StampArray", 0));
    auto direct = reinterpret_cast<I32>(e2e::compile("StampDirect", 0));
    auto iface_string = reinterpret_cast<I32>(e2e::compile("InterfaceStampString", 0));
    auto iface_object = reinterpret_cast<I32>(e2e::compile("InterfaceStampObject", 0));
    ASSERT_TRUE(runs && of_string && of_object && of_array && direct && iface_string && iface_object);
    EXPECT_EQ(runs(), 0) << "no constructor runs before the first access";
    struct Step {
        I32 fn;
        int32_t stamp, runs_after;
    } steps[] = {{of_string, 1, 1}, {of_object, 2, 2}, {of_string, 1, 2}, {of_array, 3, 3},
                 {direct, 4, 4},    {of_object, 2, 4}, {of_array, 3, 4},  {direct, 4, 4},
                 {iface_object, 5, 5}, {iface_string, 6, 6}, {iface_object, 5, 6}, {of_string, 1, 6}};
    for (const Step &s : steps) {
        EXPECT_EQ(s.fn(), s.stamp);
        EXPECT_EQ(runs(), s.runs_after);
    }
    expect_one_shared_body("G", "StampOf", 0, false);
    expect_one_shared_body("G", "StampThroughClass", 0, false);
    expect_one_shared_body("Inited`1", "Stamp", 0, true);
    expect_one_shared_body("G", "InterfaceStampOf", 0, false);
}

// Value-type instantiations are never shared: box, unbox, unbox.any, newarr, stelem and ldelem
// over T run in code compiled for the instantiation itself (no generic context), while the
// reference-type instantiations of the same methods keep running one shared body.
TEST_F(SharingE2e, ValueTypeInstantiationsRunUnsharedCode)
{
    using ObjI32 = VornObject *(*)(int32_t);
    using ObjI32Bool = VornObject *(*)(int32_t, bool);
    using I32Obj = int32_t (*)(VornObject *);
    using I64Obj = int64_t (*)(VornObject *);
    using I64I64 = int64_t (*)(int64_t);
    using I64I64Obj = int64_t (*)(int64_t, VornObject *);
    auto box_int = reinterpret_cast<ObjI32>(e2e::compile("BoxInt", 1));
    auto box_string = reinterpret_cast<ObjObj>(e2e::compile("BoxString", 1));
    auto box_nullable = reinterpret_cast<ObjI32Bool>(e2e::compile("BoxNullableInt", 2));
    auto unbox_int = reinterpret_cast<I32Obj>(e2e::compile("UnboxAnyInt", 1));
    auto unbox_long = reinterpret_cast<I64Obj>(e2e::compile("UnboxLoadLong", 1));
    auto unbox_string = reinterpret_cast<ObjObj>(e2e::compile("UnboxAnyString", 1));
    auto trip_int = reinterpret_cast<I32I32>(e2e::compile("RoundTripInt", 1));
    auto trip_long = reinterpret_cast<I64I64>(e2e::compile("RoundTripLong", 1));
    auto trip_string = reinterpret_cast<ObjObj>(e2e::compile("RoundTripString", 1));
    auto trip_object = reinterpret_cast<ObjObj>(e2e::compile("RoundTripObject", 1));
    auto pair = reinterpret_cast<I64I64Obj>(e2e::compile("PairThroughAll", 2));
    ASSERT_TRUE(box_int && box_string && box_nullable && unbox_int && unbox_long && unbox_string && trip_int &&
                trip_long && trip_string && trip_object && pair);

    struct Boxed {
        VornObject *box;
        VornClass *klass;
        int32_t value;
    } boxes[] = {{box_int(42), vorn_defaults.int32_class, 42},
                 {box_int(-7), vorn_defaults.int32_class, -7},
                 {box_nullable(9, true), vorn_defaults.int32_class, 9}};
    for (const Boxed &b : boxes) {
        ASSERT_NE(b.box, nullptr);
        EXPECT_EQ(b.box->vtable->klass, b.klass);
        EXPECT_EQ(*static_cast<int32_t *>(vorn_object_unbox_internal(b.box)), b.value);
        EXPECT_EQ(unbox_int(b.box), b.value);
    }
    EXPECT_EQ(box_nullable(9, false), nullptr) << "an empty Nullable boxes to null";
    VornObject *s = text("value types");
    VornObject *o = object();
    EXPECT_EQ(box_string(s), s);
    EXPECT_EQ(unbox_string(s), s);
    EXPECT_EQ(unbox_string(nullptr), nullptr);

    const int64_t longs[] = {0, -1, int64_t(1) << 40, INT64_MIN};
    for (int64_t v : longs) {
        VornError error;
        error_init(&error);
        int64_t copy = v;
        VornObject *boxed = vorn_value_box_checked(vorn_defaults.int64_class, &copy, &error);
        ASSERT_TRUE(is_ok(&error));
        EXPECT_EQ(unbox_long(boxed), v);
        EXPECT_EQ(trip_long(v), v);
        EXPECT_EQ(pair(v, o), v + 1000);
        EXPECT_EQ(pair(v, s), v + 1000);
    }
    const int32_t ints[] = {0, 1, -5, INT32_MAX};
    for (int32_t v : ints)
        EXPECT_EQ(trip_int(v), v);
    EXPECT_EQ(trip_string(s), s);
    EXPECT_EQ(trip_object(o), o);

    VornClass *pair_class = vorn_class_from_name(e2e_image(), "", "Pair");
    ASSERT_NE(pair_class, nullptr);
    // unbox takes value types only: there is no reference-type instantiation to share.
    struct Method {
        const char *name;
        int params;
        bool over_references;
    } methods[] = {{"BoxIt", 1, true}, {"UnboxAny", 1, true}, {"UnboxLoad", 1, false}, {"RoundTrip", 1, true}};
    VornClass *value_args[] = {vorn_defaults.int32_class, vorn_defaults.int64_class, pair_class};
    for (const Method &m : methods) {
        void *shared = nullptr;
        if (m.over_references) {
            expect_one_shared_body("G", m.name, m.params, false);
            shared = instantiation_code("G", m.name, m.params, vorn_defaults.string_class, false);
        }
        void *seen[3] = {};
        for (int i = 0; i < 3; ++i) {
            void *code = seen[i] = instantiation_code("G", m.name, m.params, value_args[i], false);
            ASSERT_NE(code, nullptr) << m.name;
            EXPECT_NE(code, shared) << m.name;
            VornJitInfo *ji = vorn_jit_info_table_find_internal(code, false, false);
            ASSERT_NE(ji, nullptr) << m.name;
            EXPECT_EQ(vorn_jit_info_get_generic_jit_info(ji), nullptr) << m.name << " over a value type";
            for (int j = 0; j < i; ++j)
                EXPECT_NE(code, seen[j]) << m.name << ": one body per value type";
        }
    }
}

// --- values of the context kinds built on lookups, for Holder`1's T --------------------------------

VornClass *fixture_class(const char *name) { return vorn_class_from_name(e2e::fixture_image(), "", name); }

VornMethod *fixture_method(VornClass *klass, const char *name, int params)
{
    VornError error;
    error_init(&error);
    VornMethod *m = klass ? vorn_class_get_method_from_name_checked(klass, name, params, 0, &error) : nullptr;
    vorn_error_cleanup(&error);
    return m;
}

// The class of Holder`1's type variable: the template data of the kinds below.
VornClass *holder_param_class()
{
    VornClass *gtd = fixture_class("Holder`1");
    return vorn_class_from_vorn_type_internal(vorn_class_get_generic_container(gtd)->context.class_inst->type_argv[0]);
}

VornClass *inflate_over(const char *gtd, VornClass *arg)
{
    VornType *argv[1] = {m_class_get_byval_arg(arg)};
    VornGenericContext ctx{};
    ctx.class_inst = vorn_metadata_get_generic_inst(1, argv);
    VornError error;
    error_init(&error);
    VornClass *k = vorn_class_inflate_generic_class_checked(fixture_class(gtd), &ctx, &error);
    vorn_error_cleanup(&error);
    return k;
}

// The value of {kind, data} in the context of Holder<arg>; null with the error set on failure.
void *value_over(uint32_t kind, void *data, VornClass *arg, VornError *error)
{
    VornClass *inst = inflate_over("Holder`1", arg);
    return mini_instantiate_gshared_info(kind, data, vorn_class_get_context(inst), inst, error);
}

void *value_over_ok(uint32_t kind, void *data, VornClass *arg)
{
    VornError error;
    error_init(&error);
    void *v = value_over(kind, data, arg, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_rgctx_info_type_to_str(kind) << ": " << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return v;
}

VornObject *new_object(VornClass *k)
{
    VornError error;
    error_init(&error);
    VornObject *o = vorn_object_new_checked(k, &error);
    vorn_error_cleanup(&error);
    return o;
}

// The override of a virtual or interface method in the instantiation's class, its code and the
// box type of its class; a class that does not implement the interface is an error.
TEST_F(SharingE2e, VirtualMethodEntriesFindTheInstantiationsOverride)
{
    VornClass *base = fixture_class("Base"), *vcode = fixture_class("VCode"), *sealed = fixture_class("SealedCode");
    VornClass *derived = inflate_over("Derived`1", vorn_defaults.string_class);
    VornMethod *base_code = fixture_method(base, "Code", 0), *icode = fixture_method(fixture_class("ICode"), "Code", 0);
    ASSERT_TRUE(base && vcode && sealed && derived && base_code && icode);
    VornClass *t = holder_param_class();
    struct Case {
        VornMethod *virt;
        VornClass *arg;
        intptr_t box_type;
        int32_t result;
    } cases[] = {{base_code, base, VORN_GSHAREDVT_BOX_TYPE_REF, 1},
                 {base_code, derived, VORN_GSHAREDVT_BOX_TYPE_REF, 2},
                 {icode, derived, VORN_GSHAREDVT_BOX_TYPE_REF, 2},
                 {icode, vcode, VORN_GSHAREDVT_BOX_TYPE_VTYPE, 3},
                 {base_code, sealed, VORN_GSHAREDVT_BOX_TYPE_REF, 4}};
    for (const Case &c : cases) {
        void *pair[2] = {t, c.virt};
        auto *m = static_cast<VornMethod *>(value_over_ok(VORN_RGCTX_INFO_VIRT_METHOD, pair, c.arg));
        ASSERT_NE(m, nullptr) << c.result;
        EXPECT_EQ(m->klass, c.arg) << c.result;
        EXPECT_STREQ(m->name, "Code");
        EXPECT_EQ(reinterpret_cast<intptr_t>(value_over_ok(VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE, pair, c.arg)),
                  c.box_type);
        void *code = value_over_ok(VORN_RGCTX_INFO_VIRT_METHOD_CODE, pair, c.arg);
        ASSERT_NE(code, nullptr) << c.result;
        int32_t value = 0;
        int32_t got = m_class_is_valuetype(c.arg) ? reinterpret_cast<int32_t (*)(void *)>(code)(&value)
                                                  : reinterpret_cast<int32_t (*)(VornObject *)>(code)(new_object(c.arg));
        EXPECT_EQ(got, c.result);
    }
    // Neither Base nor the struct Shorts implements ICode (a constrained call looks up value
    // types and sealed classes only).
    void *not_implemented[2] = {t, icode};
    struct Failing {
        uint32_t kind;
        VornClass *arg;
    } failing[] = {{VORN_RGCTX_INFO_VIRT_METHOD, base},
                   {VORN_RGCTX_INFO_VIRT_METHOD_CODE, base},
                   {VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE, base},
                   {VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO, fixture_class("Shorts")}};
    for (const Failing &f : failing) {
        uint32_t kind = f.kind;
        VornError error;
        error_init(&error);
        EXPECT_EQ(value_over(kind, not_implemented, f.arg, &error), nullptr) << vorn_rgctx_info_type_to_str(kind);
        EXPECT_FALSE(is_ok(&error)) << vorn_rgctx_info_type_to_str(kind);
        vorn_error_cleanup(&error);
    }
}

// How a constrained call is made per instantiation: a value type's own override, a sealed
// class's override, a value type's inherited override (boxed), or resolved at the call.
TEST_F(SharingE2e, ConstrainedCallRecordsFollowTheInstantiation)
{
    VornClass *base = fixture_class("Base"), *vcode = fixture_class("VCode"), *sealed = fixture_class("SealedCode");
    VornClass *shorts = fixture_class("Shorts");
    VornClass *derived = inflate_over("Derived`1", vorn_defaults.object_class);
    VornMethod *base_code = fixture_method(base, "Code", 0), *icode = fixture_method(fixture_class("ICode"), "Code", 0);
    VornMethod *plain = fixture_method(base, "Plain", 0);
    VornMethod *to_string = fixture_method(vorn_defaults.object_class, "ToString", 0);
    ASSERT_TRUE(vcode && sealed && shorts && derived && base_code && icode && plain && to_string);
    VornClass *t = holder_param_class();
    struct Case {
        VornMethod *virt;
        VornClass *arg;
        int32_t call_type;
        bool resolved;
    } cases[] = {{icode, vcode, 1, true},      {base_code, sealed, 2, true}, {to_string, shorts, 3, true},
                 {base_code, derived, 4, false}, {plain, sealed, 4, false}};
    for (const Case &c : cases) {
        void *pair[2] = {t, c.virt};
        auto *info = static_cast<VornGSharedVtConstrainedCallInfo *>(
            value_over_ok(VORN_RGCTX_INFO_GSHAREDVT_CONSTRAINED_CALL_INFO, pair, c.arg));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->call_type, c.call_type) << c.virt->name;
        EXPECT_EQ(info->klass, c.arg);
        EXPECT_EQ(info->method != nullptr, c.resolved) << c.virt->name;
        EXPECT_EQ(info->code != nullptr, c.resolved) << c.virt->name;
        if (c.resolved) {
            EXPECT_STREQ(info->method->name, c.virt->name);
        }
    }
}

// MEMCPY and BZERO give the code of the core library helper suited to the type: the aligned
// form for sizes 1, 2, 4 and 8 aligned at least to their size, else the general one.
TEST_F(SharingE2e, BlockHelpersFollowSizeAndAlignment)
{
    struct Case {
        VornClass *arg;
        const char *copy, *clear;
    } cases[] = {{vorn_defaults.int32_class, "memcpy_aligned_4", "bzero_aligned_4"},
                 {fixture_class("Shorts"), "memcpy", "bzero"},
                 {vorn_defaults.int16_class, "memcpy_aligned_2", "bzero_aligned_2"},
                 {vorn_defaults.byte_class, "memcpy_aligned_1", "bzero_aligned_1"},
                 {vorn_defaults.int64_class, "memcpy_aligned_8", "bzero_aligned_8"},
                 {vorn_defaults.string_class, "memcpy_aligned_8", "bzero_aligned_8"},
                 {fixture_class("Pair"), "memcpy", "bzero"}};
    VornClass *t = holder_param_class();
    for (const Case &c : cases) {
        ASSERT_NE(c.arg, nullptr);
        VornType *data = m_class_get_byval_arg(t);
        void *copy = value_over_ok(VORN_RGCTX_INFO_MEMCPY, data, c.arg);
        void *clear = value_over_ok(VORN_RGCTX_INFO_BZERO, data, c.arg);
        VornError error;
        error_init(&error);
        EXPECT_EQ(copy, vorn_jit_compile_method(fixture_method(vorn_defaults.string_class, c.copy, 3), &error))
            << c.copy;
        EXPECT_EQ(clear, vorn_jit_compile_method(fixture_method(vorn_defaults.string_class, c.clear, 2), &error))
            << c.clear;
        EXPECT_TRUE(is_ok(&error));
        vorn_error_cleanup(&error);
        // And they work: 16 bytes copied, then cleared.
        uint64_t src[2] = {0x0123456789abcdefULL, 0xfedcba9876543210ULL}, dst[2] = {};
        reinterpret_cast<void (*)(void *, void *, int32_t)>(copy)(dst, src, 16);
        EXPECT_EQ(dst[0], src[0]);
        EXPECT_EQ(dst[1], src[1]);
        reinterpret_cast<void (*)(void *, int32_t)>(clear)(dst, 16);
        EXPECT_EQ(dst[0] | dst[1], 0u);
    }
}

// A runtime-info block: the locals size first, then per entry a local's offset (aligned to 8,
// structures to 16) or the entry's value.
TEST_F(SharingE2e, GSharedVtInfoBlocksPlaceLocalsAndInstantiateEntries)
{
    VornClass *pair = fixture_class("Pair");
    ASSERT_NE(pair, nullptr);
    VornType *t = m_class_get_byval_arg(holder_param_class());
    VornRuntimeGenericContextInfoTemplate entries[] = {{VORN_RGCTX_INFO_KLASS, t, nullptr},
                                                       {VORN_RGCTX_INFO_LOCAL_OFFSET, t, nullptr},
                                                       {VORN_RGCTX_INFO_LOCAL_OFFSET, m_class_get_byval_arg(pair), nullptr},
                                                       {VORN_RGCTX_INFO_VALUE_SIZE, t, nullptr},
                                                       {VORN_RGCTX_INFO_LOCAL_OFFSET, t, nullptr}};
    VornGSharedVtMethodInfo info{nullptr, entries, 5, 5};
    struct Case {
        VornClass *arg;
        intptr_t words[6];
    } cases[] = {{vorn_defaults.int32_class, {36, 0, 0, 16, 4, 32}}, {vorn_defaults.string_class, {40, 0, 0, 16, 8, 32}}};
    for (const Case &c : cases) {
        auto *words = static_cast<void **>(value_over_ok(VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO, &info, c.arg));
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(*reinterpret_cast<int32_t *>(words), c.words[0]);
        EXPECT_EQ(words[1], c.arg);
        for (int i = 2; i < 6; ++i)
            EXPECT_EQ(reinterpret_cast<intptr_t>(words[i]), c.words[i]) << i;
    }
    VornRuntimeGenericContextInfoTemplate nested[] = {{VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO, &info, nullptr}};
    VornGSharedVtMethodInfo outer{nullptr, nested, 1, 1};
    VornError error;
    error_init(&error);
    EXPECT_EQ(value_over(VORN_RGCTX_INFO_METHOD_GSHAREDVT_INFO, &outer, vorn_defaults.int32_class, &error), nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

// Delegate trampoline information for the instantiation's target, only for delegate classes;
// a method of an array of T is the same method of the instantiation's array class.
TEST_F(SharingE2e, DelegateInfoAndArrayMethodsFollowTheInstantiation)
{
    VornClass *fn = fixture_class("Fn");
    VornMethod *get = fixture_method(fixture_class("Holder`1"), "Get", 0);
    ASSERT_TRUE(fn && get);
    VornDelegateInfoKey key{fn, get, false};
    auto *tramp = static_cast<VornDelegateTrampInfo *>(
        value_over_ok(VORN_RGCTX_INFO_DELEGATE_TRAMP_INFO, &key, vorn_defaults.string_class));
    ASSERT_NE(tramp, nullptr);
    EXPECT_EQ(tramp->klass, fn);
    EXPECT_EQ(tramp->method, fixture_method(holder_class(vorn_defaults.string_class), "Get", 0));
    VornDelegateInfoKey not_delegate{fixture_class("Base"), get, false};
    VornError error;
    error_init(&error);
    EXPECT_EQ(value_over(VORN_RGCTX_INFO_DELEGATE_TRAMP_INFO, &not_delegate, vorn_defaults.string_class, &error),
              nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);

    VornClass *t_array = vorn_class_create_array(holder_param_class(), 1);
    const char *names[] = {"Get", "Set", "Address"};
    VornClass *args[] = {vorn_defaults.string_class, vorn_defaults.object_class, fixture_class("Base")};
    for (const char *name : names)
        for (VornClass *arg : args) {
            VornMethod *of_t = fixture_method(t_array, name, -1);
            ASSERT_NE(of_t, nullptr) << name;
            auto *m = static_cast<VornMethod *>(value_over_ok(VORN_RGCTX_INFO_METHOD, of_t, arg));
            ASSERT_NE(m, nullptr) << name;
            EXPECT_EQ(m->klass, vorn_class_create_array(arg, 1)) << name;
            EXPECT_STREQ(m->name, name);
        }
}

// The interpreter's entries come from its callbacks: a double stands for the interpreter, which
// answers with the method it was asked for (its llvm-only entry one byte further).
void *interp_record_double(VornMethod *m) { return m; }
void *interp_entry_double(VornMethod *m, bool unbox, VornError *) { return unbox ? nullptr : reinterpret_cast<char *>(m) + 1; }

TEST_F(SharingE2e, InterpreterEntriesGoThroughItsCallbacks)
{
    VornMethod *get = fixture_method(fixture_class("Holder`1"), "Get", 0);
    ASSERT_NE(get, nullptr);
    const VornEECallbacks *previous = mini_get_interp_callbacks();
    VornEECallbacks table{};
    table.get_interp_method = interp_record_double;
    table.create_method_pointer_llvmonly = interp_entry_double;
    mini_install_interp_callbacks(&table);
    VornClass *args[] = {vorn_defaults.string_class, vorn_defaults.object_class};
    for (VornClass *arg : args) {
        VornMethod *inst = fixture_method(holder_class(arg), "Get", 0);
        EXPECT_EQ(value_over_ok(VORN_RGCTX_INFO_INTERP_METHOD, get, arg), inst);
        EXPECT_EQ(value_over_ok(VORN_RGCTX_INFO_LLVMONLY_INTERP_ENTRY, get, arg), reinterpret_cast<char *>(inst) + 1);
    }
    // Without an interpreter both are errors.
    VornEECallbacks empty{};
    mini_install_interp_callbacks(&empty);
    const uint32_t kinds[] = {VORN_RGCTX_INFO_INTERP_METHOD, VORN_RGCTX_INFO_LLVMONLY_INTERP_ENTRY};
    for (uint32_t kind : kinds) {
        VornError error;
        error_init(&error);
        EXPECT_EQ(value_over(kind, get, vorn_defaults.string_class, &error), nullptr);
        EXPECT_FALSE(is_ok(&error)) << vorn_rgctx_info_type_to_str(kind);
        vorn_error_cleanup(&error);
    }
    mini_install_interp_callbacks(previous);
}

// The kinds of value-type sharing's wrappers and of the llvm-only mode have no value in this
// engine (value-type sharing is off, code is never llvm-only), nor do the internal kinds: each
// is an error, never a crash.
TEST_F(SharingE2e, KindsWithoutAValueHereAreErrors)
{
    VornMethod *get = fixture_method(fixture_class("Holder`1"), "Get", 0);
    ASSERT_NE(get, nullptr);
    VornType *t = m_class_get_byval_arg(holder_param_class());
    void *sig_method[2] = {vorn_method_signature(get), get};
    struct Case {
        uint32_t kind;
        void *data;
    } cases[] = {{VORN_RGCTX_INFO_GSHAREDVT_OUT_WRAPPER, get},
                 {VORN_RGCTX_INFO_REMOTING_INVOKE_WITH_CHECK, get},
                 {VORN_RGCTX_INFO_METHOD_FTNDESC, get},
                 {VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE, sig_method},
                 {VORN_RGCTX_INFO_METHOD_GSHAREDVT_OUT_TRAMPOLINE_VIRT, sig_method},
                 {VORN_RGCTX_INFO_SIG_GSHAREDVT_OUT_TRAMPOLINE_CALLI, vorn_method_signature(get)},
                 {VORN_RGCTX_INFO_SIG_GSHAREDVT_IN_TRAMPOLINE_CALLI, vorn_method_signature(get)},
                 {VORN_RGCTX_INFO_LOCAL_OFFSET, t}};
    for (const Case &c : cases) {
        VornError error;
        error_init(&error);
        EXPECT_EQ(value_over(c.kind, c.data, vorn_defaults.string_class, &error), nullptr)
            << vorn_rgctx_info_type_to_str(c.kind);
        EXPECT_FALSE(is_ok(&error)) << vorn_rgctx_info_type_to_str(c.kind);
        vorn_error_cleanup(&error);
    }
}

// The Nullable routines of a class that is no Nullable instance: no value, and no error (shared
// code only calls them when the class's box type says Nullable).
TEST_F(SharingE2e, NullableRoutinesOfOtherClassesAreNull)
{
    VornType *t = m_class_get_byval_arg(holder_param_class());
    for (uint32_t kind : {VORN_RGCTX_INFO_NULLABLE_CLASS_BOX, VORN_RGCTX_INFO_NULLABLE_CLASS_UNBOX}) {
        VornError error;
        error_init(&error);
        EXPECT_EQ(value_over(kind, t, vorn_defaults.string_class, &error), nullptr) << vorn_rgctx_info_type_to_str(kind);
        EXPECT_TRUE(is_ok(&error)) << vorn_rgctx_info_type_to_str(kind);
        vorn_error_cleanup(&error);
    }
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
                test_wait::arrive_and_wait_polling(ready, kThreads);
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
        e2e::join(threads);
        EXPECT_EQ(wrong.load(), 0) << "round " << round;
        for (void *code : codes)
            EXPECT_EQ(code, shared_code) << "round " << round;
    }
}
} // namespace
