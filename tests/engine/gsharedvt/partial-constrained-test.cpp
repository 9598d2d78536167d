// Constrained calls in partially shared code, compiled as a precompilation unit: int32 and Color
// (an enum over int32) share one body, and so do the Wrap instantiations over reference types.
// The body finds the instantiation's own method at run time: Int32's GetHashCode called directly,
// GetType on a box of the instantiation's class, Int32's Equals and ToString on the pointer but
// Enum's on a box, and a generic interface's method on the struct's own implementation; initobj
// clears the parameter at the size it stands for. Each result is the unshared instantiation's and
// the one the value's type gives.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/jit-compile-services.h"
#include "engine/compile/optimization-flags.h"
#include "gsharedvt-test-start.h"
#include "precompiled-unit.h"
#include "jit/ir/jit-cfg.h"
#include "jit/driver/jit-driver.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"

// Named: the test files of this directory are built as one unit.
namespace partial_constrained {
namespace {

constexpr uint32_t AOT_OPTS = VORN_OPT_BUILTIN_DEFAULT | VORN_OPT_GSHARED;

VornImage *image;

VornClass *fixture_class(const char *name) { return gsharedvt_test::fixture_class_of(image, name); }

VornType *wrap_of_string()
{
    VornType *args[] = {m_class_get_byval_arg(vorn_defaults.string_class)};
    VornGenericContext ctx = {};
    ctx.class_inst = vorn_metadata_get_generic_inst(1, args);
    VornError error;
    VornClass *k = vorn_class_inflate_generic_class_checked(fixture_class("Wrap`1"), &ctx, &error);
    EXPECT_NE(k, nullptr) << vorn_error_get_message(&error);
    return k ? m_class_get_byval_arg(k) : nullptr;
}

// The fixture's methods take (value, object); the caller also takes the entry first.
VornMethod *instantiation(const char *klass, const char *name, VornType *arg)
{
    int params = strcmp(klass, "PartialCaller") == 0 ? 3 : 2;
    VornMethod *def = vorn_class_get_method_from_name(fixture_class(klass), name, params);
    EXPECT_NE(def, nullptr) << name;
    return gsharedvt_test::instantiation(def, arg);
}

// Partial sharing is on only while the shared form is made and compiled: the other tests of this
// process run their instantiations unshared.
struct PartialSharingOn {
    PartialSharingOn() { vorn_set_partial_sharing_supported(true); }
    ~PartialSharingOn() { vorn_set_partial_sharing_supported(false); }
};

VornMethod *partial_form(VornMethod *inst)
{
    PartialSharingOn on;
    VornError error;
    VornMethod *shared = mini_get_shared_method_full(inst, 0, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return shared;
}

// The entry an ordinary caller of inst calls: the partially shared code, linked as a precompiled
// image would link it, reached with inst's method context.
void *shared_entry(VornMethod *inst)
{
    VornMethod *shared = partial_form(inst);
    VornCfg *cfg;
    {
        PartialSharingOn on;
        cfg = mini_method_compile(shared, AOT_OPTS, VORN_JIT_FLAG_AOT, 0, -1);
    }
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << (cfg->exception_message ? cfg->exception_message : "");
    EXPECT_TRUE(cfg->gshared);
    EXPECT_FALSE(cfg->gsharedvt);
    uint8_t *code = cfg->exception_type == VORN_EXCEPTION_NONE ? gsharedvt_test::link_unit(cfg) : nullptr;
    vorn_destroy_compile(cfg);
    if (!code)
        return nullptr;
    VornError error;
    void *context = mini_method_get_rgctx(inst, &error);
    EXPECT_NE(context, nullptr) << vorn_error_get_message(&error);
    return context ? gsharedvt_test::context_thunk(context, code) : nullptr;
}

int32_t int_result(VornObject *boxed)
{
    EXPECT_NE(boxed, nullptr);
    return boxed ? *static_cast<int32_t *>(vorn_object_unbox_internal(boxed)) : -1000;
}

int32_t run(VornMethod *m, void **params)
{
    VornError error;
    VornObject *boxed = vorn_runtime_invoke_checked(m, nullptr, params, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return int_result(boxed);
}

VornObject *boxed(VornClass *k, void *value)
{
    VornError error;
    VornObject *o = vorn_value_box_checked(k, value, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return o;
}

VornObject *type_object(VornType *t)
{
    VornError error;
    VornObject *o = vorn_type_get_object_checked(t, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return o;
}

VornObject *text(const char *s)
{
    VornError error;
    VornString *str = vorn_string_new_checked(s, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    return reinterpret_cast<VornObject *>(str);
}

struct WrapValue {
    VornObject *item;
    int32_t n;
};

class PartialConstrained : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = gsharedvt_test::fixture_image();
        ASSERT_NE(image, nullptr);
    }
};

// int32 and Color share one body per method: the constrained calls cannot be resolved when the
// body compiles.
TEST_F(PartialConstrained, AnIntAndAnEnumOverItShareOneBody)
{
    VornType *i4 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornType *color = m_class_get_byval_arg(fixture_class("Color"));
    for (const char *name : {"Hash", "TypeIs", "EqualsBox", "TextIs", "Zero", "Typed"}) {
        SCOPED_TRACE(name);
        VornMethod *of_int = instantiation("Partial", name, i4);
        VornMethod *shared = partial_form(of_int);
        EXPECT_NE(shared, of_int);
        EXPECT_EQ(partial_form(instantiation("Partial", name, color)), shared);
    }
}

// What each call reads from the method context: GetHashCode over a primitive and GetType read
// nothing to call; a method found by override reads its code and the kind of its class; an
// abstract method of a generic interface reads its code only.
TEST_F(PartialConstrained, EachCallReadsWhatItsFormNeeds)
{
    struct Case {
        const char *method;
        VornType *type;
        size_t code, box_type;
    };
    const Case cases[] = {
        {"Hash", m_class_get_byval_arg(vorn_defaults.int32_class), 0, 0},
        {"TypeIs", m_class_get_byval_arg(vorn_defaults.int32_class), 0, 0},
        {"EqualsBox", m_class_get_byval_arg(vorn_defaults.int32_class), 1, 1},
        {"TextIs", m_class_get_byval_arg(fixture_class("Color")), 1, 1},
        {"Counted", wrap_of_string(), 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method);
        VornMethod *shared = partial_form(instantiation("Partial", c.method, c.type));
        PartialSharingOn on;
        VornCfg *cfg = mini_method_compile(shared, AOT_OPTS, VORN_JIT_FLAG_AOT, 0, -1);
        ASSERT_EQ(cfg->exception_type, VORN_EXCEPTION_NONE) << vorn_error_get_message(cfg->error);
        std::multiset<uint32_t> kinds;
        for (uint32_t i = 0; cfg->gshared_info && i < cfg->gshared_info->num_entries; ++i)
            kinds.insert(cfg->gshared_info->entries[i].info_type);
        EXPECT_EQ(kinds.count(VORN_RGCTX_INFO_VIRT_METHOD_CODE), c.code);
        EXPECT_EQ(kinds.count(VORN_RGCTX_INFO_VIRT_METHOD_BOX_TYPE), c.box_type);
        vorn_destroy_compile(cfg);
    }
}

// A value type's own method named through the parameter cannot be shared: the unit fails as a
// sharing failure (the exact instantiation compiles it), never an abort.
TEST_F(PartialConstrained, AValueTypesOwnMethodOnTheParameterFailsSharing)
{
    VornMethod *shared = partial_form(instantiation("Partial", "OwnMethod", m_class_get_byval_arg(vorn_defaults.int32_class)));
    PartialSharingOn on;
    VornCfg *cfg = mini_method_compile(shared, AOT_OPTS, VORN_JIT_FLAG_AOT, 0, -1);
    EXPECT_EQ(cfg->exception_type, VORN_EXCEPTION_GENERIC_SHARING_FAILED)
        << vorn_error_get_message(cfg->error);
    vorn_destroy_compile(cfg);
}

TEST_F(PartialConstrained, CallsReachTheInstantiationsOwnMethod)
{
    VornClass *color_class = fixture_class("Color");
    VornType *i4 = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornType *color = m_class_get_byval_arg(color_class);
    VornType *wrap = wrap_of_string();
    ASSERT_NE(wrap, nullptr);
    int32_t one = 1;
    WrapValue five = {nullptr, 5};
    VornObject *int_one = boxed(vorn_defaults.int32_class, &one);
    VornObject *green = boxed(color_class, &one);
    struct Case {
        const char *method;
        VornType *type;
        void *value;
        VornObject *arg;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        // GetHashCode: the primitive's own, called directly; an enum's is its value's.
        {"Hash", i4, &one, nullptr, 1},
        {"Hash", color, &one, nullptr, 1},
        // GetType on a box of the instantiation's own class.
        {"TypeIs", i4, &one, type_object(i4), 1},
        {"TypeIs", color, &one, type_object(color), 1},
        {"TypeIs", color, &one, type_object(i4), 0},
        {"TypeIs", wrap, &five, type_object(wrap), 1},
        // Int32.Equals on the pointer accepts only an int; Enum.Equals on a box only a Color.
        {"EqualsBox", i4, &one, int_one, 1},
        {"EqualsBox", i4, &one, green, 0},
        {"EqualsBox", color, &one, green, 1},
        {"EqualsBox", color, &one, int_one, 0},
        // Int32.ToString gives the digits, Enum.ToString not.
        {"TextIs", i4, &one, text("1"), 1},
        {"TextIs", color, &one, text("1"), 0},
        // A generic interface's abstract method: the struct's own implementation on the pointer.
        {"Counted", wrap, &five, nullptr, 15},
        // initobj clears an element at the size of the value the parameter stands for.
        {"Zero", i4, &one, nullptr, 1},
        {"Zero", color, &one, nullptr, 1},
        // cpobj copies the value; a typed reference to the copy names the instantiation's type.
        {"Typed", i4, &one, type_object(i4), 1},
        {"Typed", color, &one, type_object(color), 1},
        {"Typed", color, &one, type_object(i4), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " over " + m_class_get_name(vorn_class_from_vorn_type(c.type)) + " " +
                     std::to_string(c.expected));
        VornMethod *inst = instantiation("Partial", c.method, c.type);
        void *direct[] = {c.value, c.arg};
        EXPECT_EQ(run(inst, direct), c.expected);
        void *entry = shared_entry(inst);
        ASSERT_NE(entry, nullptr);
        void *through[] = {&entry, c.value, c.arg};
        EXPECT_EQ(run(instantiation("PartialCaller", "Call", c.type), through), c.expected);
    }
}

} // namespace
} // namespace partial_constrained
