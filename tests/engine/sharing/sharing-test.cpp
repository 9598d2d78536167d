// Generic sharing rules and runtime generic contexts over generic types of an IL fixture:
// context-used bits, sharability under each switch, shared forms and interned shared type
// variables, info kinds, method contexts, the lazily grown slot arrays and racing fills.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/generic-sharing/generic-sharing.h"
#include "engine/generic-sharing/sharing-types.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/runtime/jit-tls.h"
#include "engine/patch/jump-info.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "support/host-start.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/objects/object-layout.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"
#include "support/polling-wait.h"

// LeakSanitizer looks this function up by its exact C name when it starts, hence extern "C". The
// returned text is its list of suppressions.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

// Built by joining adjacent string literals, so SHARING_FIXTURE_DIR must itself expand to a quoted
// literal.
constexpr char FIXTURE[] = SHARING_FIXTURE_DIR "/SharingFixture.dll";

// Both pointers stay null until start() has run, so the helpers below may be called from a test
// body but not from a static initialiser.
VornImage *fixture;
VornImage *corlib;

// Each racing worker pairs this with finish_thread(). The test thread comes here again through
// start() before each test, with no finish in between.
void start_thread() { test_host_start::enter_managed_thread(); }

void finish_thread() { test_host_start::leave_managed_thread(); }

// The whole engine, started once as the host starts it (start-up switches sharing on), with the
// fixture as the entry assembly.
void start()
{
    // The engine lives as long as the process and cannot be started per test, so the flag limits
    // start-up and the two image lookups to one run however many tests call start().
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(SHARING_FIXTURE_DIR, FIXTURE);
        // vorn_defaults is read after the engine start, because start-up is what fills it.
        corlib = vorn_defaults.corlib;
        ASSERT_NE(corlib, nullptr);
        fixture = test_host_start::open_assembly_image(FIXTURE);
        ASSERT_NE(fixture, nullptr);
    });
    // Kept outside the call_once, since entering managed code concerns the calling thread, not the
    // process.
    start_thread();
}

VornClass *fixture_class(const char *name)
{
    // The empty namespace means that the fixture's types are declared outside any namespace.
    // Generic names carry the metadata suffix for their parameter count, as in Box`1. The check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value; a
    // missing class therefore reaches the caller as null.
    VornClass *k = vorn_class_from_name(fixture, "", name);
    EXPECT_NE(k, nullptr) << name;
    return k;
}

VornClass *core_class(const char *name) { return vorn_class_from_name(corlib, "System", name); }

// The root domain fills the table of core classes; these tests run without it.
VornClass *nullable_class()
{
    // Stored in vorn_defaults and not merely returned, so the tests and whatever reads that field
    // see the same class. A value that is already there is kept.
    if (!vorn_defaults.generic_nullable_class)
        vorn_defaults.generic_nullable_class = core_class("Nullable`1");
    return vorn_defaults.generic_nullable_class;
}

VornType *byval(VornClass *k) { return m_class_get_byval_arg(k); }

// Equal lists are expected to give the same pointer: MethodContextIsMadeOnce compares a context's
// method_inst with a fresh inst_of({int}) by address.
VornGenericInst *inst_of(std::vector<VornType *> types)
{
    return vorn_metadata_get_generic_inst(static_cast<int>(types.size()), types.data());
}

VornClass *inflate(VornClass *gtd, std::vector<VornType *> args)
{
    // The second half of the context holds method arguments. It is null here because only the
    // class's own variables are replaced.
    VornGenericContext ctx{inst_of(args), nullptr};
    VornError error;
    error_init(&error);
    VornClass *k = vorn_class_inflate_generic_class_checked(gtd, &ctx, &error);
    EXPECT_TRUE(is_ok(&error));
    return k;
}

// The lookup goes by name and parameter count. The class passed in decides the form of the result:
// from Box`1 comes the open method, still mentioning T, and from an instance such as Box<string>
// the method of that instance.
VornMethod *method_in(VornClass *k, const char *name, int params = 0)
{
    VornError error;
    error_init(&error);
    VornMethod *m = vorn_class_get_method_from_name_checked(k, name, params, 0, &error);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_NE(m, nullptr) << name;
    return m;
}

// Replaces class and method variables in one step, so m should be the open method of the
// definition. class_inst is null when the declaring class is not generic, as for Constrained.
VornMethod *inflate_method(VornMethod *m, VornGenericInst *class_inst, std::vector<VornType *> method_args)
{
    VornGenericContext ctx{class_inst, inst_of(method_args)};
    VornError error;
    error_init(&error);
    VornMethod *res = vorn_class_inflate_generic_method_checked(m, &ctx, &error);
    EXPECT_TRUE(is_ok(&error));
    return res;
}

// These are functions and not constants because vorn_defaults has no classes before start(). That
// also lets SharableCase hold them as plain function pointers.
VornType *string_type() { return byval(vorn_defaults.string_class); }
VornType *int_type() { return byval(vorn_defaults.int32_class); }
VornType *object_type() { return byval(vorn_defaults.object_class); }

// The type variable T of a generic definition (its first parameter).
VornType *class_param(VornClass *gtd)
{
    // A definition's container has a context whose arguments are the definition's own variables,
    // so argument 0 is T itself. gtd must be a generic definition; an instance or a plain class
    // does not fit.
    return vorn_class_get_generic_container(gtd)->context.class_inst->type_argv[0];
}

// The partial sharing switch is process-wide and some tests turn it on. It is switched off both
// before and after each test, so no result depends on test order or on a test that stopped early.
class Sharing : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        // Comes after start(), so that whatever value start-up leaves in the switch is overridden.
        vorn_set_partial_sharing_supported(false);
    }
    void TearDown() override { vorn_set_partial_sharing_supported(false); }
};

TEST_F(Sharing, ContextUsedBitsFollowTheTypeVariables)
{
    VornClass *box = fixture_class("Box`1");
    EXPECT_EQ(vorn_class_check_context_used(box), VORN_GENERIC_CONTEXT_USED_CLASS);
    EXPECT_EQ(vorn_class_check_context_used(inflate(box, {string_type()})), 0);
    EXPECT_EQ(vorn_class_check_context_used(vorn_defaults.string_class), 0);
    VornMethod *make = method_in(box, "Make");
    EXPECT_EQ(vorn_method_check_context_used(make),
              VORN_GENERIC_CONTEXT_USED_CLASS | VORN_GENERIC_CONTEXT_USED_METHOD);
    // Both levels are closed here, T by string and the method's own variable by int, so neither
    // bit may remain.
    VornMethod *closed = inflate_method(make, inst_of({string_type()}), {int_type()});
    EXPECT_EQ(vorn_method_check_context_used(closed), 0);
    // T[] is not a generic definition itself, so the class bit can only come from its element
    // type.
    VornClass *t_array = vorn_class_create_array(vorn_class_from_vorn_type_internal(class_param(box)), 1);
    EXPECT_EQ(vorn_class_check_context_used(t_array), VORN_GENERIC_CONTEXT_USED_CLASS);
}

// One row per question: arg yields the type argument, partial is the switch setting before asking,
// and expected is the answer. int appears twice to show that the switch alone turns its answer
// from false to true.
struct SharableCase {
    const char *name;
    VornType *(*arg)();
    bool partial;
    bool expected;
};

TEST_F(Sharing, MethodsOfInstancesAreSharableByArgumentKind)
{
    VornClass *box = fixture_class("Box`1");
    const SharableCase cases[] = {
        {"string", string_type, false, true},
        {"object", object_type, false, true},
        {"int", int_type, false, false},
        {"int partial", int_type, true, true},
    };
    for (const SharableCase &c : cases) {
        // Must precede the question below, whose answer for int depends on the switch.
        vorn_set_partial_sharing_supported(c.partial);
        VornMethod *get = method_in(inflate(box, {c.arg()}), "Get");
        EXPECT_EQ(vorn_method_is_generic_sharable(get, false), c.expected) << c.name;
    }
    vorn_set_partial_sharing_supported(true);
    // Nullable<int> is refused even where a bare int is accepted. Both calls pass the same flags,
    // so the difference comes from the argument alone.
    VornType *nullable_int = byval(inflate(nullable_class(), {int_type()}));
    VornGenericInst *over_nullable = inst_of({nullable_int});
    EXPECT_FALSE(mini_generic_inst_is_sharable(over_nullable, false, true));
    EXPECT_TRUE(mini_generic_inst_is_sharable(inst_of({int_type()}), false, true));
    // A definition's own methods are sharable only when type variables are allowed.
    EXPECT_FALSE(vorn_method_is_generic_sharable(method_in(box, "Get"), false));
    EXPECT_TRUE(vorn_method_is_generic_sharable(method_in(box, "Get"), true));
}

TEST_F(Sharing, PrimitiveArgumentsNeedConstraintsEnumMeets)
{
    // With the switch off, int would be refused for Free as well, and the comparison with Shaped
    // would show nothing.
    vorn_set_partial_sharing_supported(true);
    VornClass *c = fixture_class("Constrained");
    // The same int is refused for Shaped and accepted for Free two lines down, so it is the
    // method's own declaration that decides. object passes for Shaped because reference arguments
    // do not depend on partial sharing.
    EXPECT_FALSE(vorn_method_is_generic_sharable(inflate_method(method_in(c, "Shaped"), nullptr, {int_type()}), false));
    EXPECT_TRUE(vorn_method_is_generic_sharable(inflate_method(method_in(c, "Shaped"), nullptr, {object_type()}), false));
    EXPECT_TRUE(vorn_method_is_generic_sharable(inflate_method(method_in(c, "Free"), nullptr, {int_type()}), false));
}

TEST_F(Sharing, SharedFormsOfReferenceInstantiationsAreOneMethod)
{
    VornClass *box = fixture_class("Box`1");
    VornMethod *over_string = method_in(inflate(box, {string_type()}), "Get");
    VornMethod *over_exception = method_in(inflate(box, {byval(core_class("Exception"))}), "Get");
    VornMethod *shared = mini_method_to_shared(over_string);
    ASSERT_NE(shared, nullptr);
    // Compared by address: string and Exception must lead to one and the same method object,
    // otherwise each instantiation would get its own shared form.
    EXPECT_EQ(mini_method_to_shared(over_exception), shared);
    EXPECT_NE(shared, over_string);
    ASSERT_TRUE(vorn_class_is_ginst(shared->klass));
    VornType *arg = vorn_class_get_generic_class(shared->klass)->context.class_inst->type_argv[0];
    // The shared form is an instance over a type variable, not over object. The variable keeps its
    // identity as T_REF while its underlying type reads as object.
    ASSERT_EQ(arg->type, VORN_TYPE_VAR);
    EXPECT_STREQ(arg->data.generic_param->name, "T_REF");
    EXPECT_EQ(mini_type_get_underlying_type(arg)->type, VORN_TYPE_OBJECT);
    EXPECT_TRUE(mini_type_is_reference(arg));
    EXPECT_FALSE(mini_is_gsharedvt_type(arg));
    // Over int there is no shared form without partial sharing.
    EXPECT_EQ(mini_method_to_shared(method_in(inflate(box, {int_type()}), "Get")), nullptr);
}

TEST_F(Sharing, SharedParametersAreNamedAndInterned)
{
    VornType *t = class_param(fixture_class("Box`1"));
    VornType *a = mini_get_shared_gparam(t, int_type());
    // The name joins the variable's own name with the upper-cased full name of the constraint: T
    // and System.Int32 give T_SYSTEM.INT32.
    EXPECT_STREQ(a->data.generic_param->name, "T_SYSTEM.INT32");
    // Interned: the same variable and constraint give the same pointer, so shared types can be
    // compared by address.
    EXPECT_EQ(mini_get_shared_gparam(t, int_type()), a);
    EXPECT_EQ(mini_type_get_underlying_type(a)->type, VORN_TYPE_I4);
    EXPECT_FALSE(mini_type_is_reference(a));
    // The type handle class acts as a marker here, not as an ordinary constraint: the result is
    // named T_GSHAREDVT instead of after the class, and it counts as a variable-size type.
    VornType *vt = mini_get_shared_gparam(t, byval(vorn_defaults.typehandle_class));
    EXPECT_STREQ(vt->data.generic_param->name, "T_GSHAREDVT");
    EXPECT_TRUE(mini_is_gsharedvt_gparam(vt));
    EXPECT_TRUE(mini_is_gsharedvt_variable_type(vt));
}

TEST_F(Sharing, MethodContextsAreNeededByStaticAndGenericMethods)
{
    VornClass *box_string = inflate(fixture_class("Box`1"), {string_type()});
    // Every method with a generic context takes a method context; a plain instance method does not.
    EXPECT_TRUE(mini_method_needs_mrgctx(method_in(box_string, "Get")));
    EXPECT_FALSE(mini_method_needs_mrgctx(method_in(fixture_class("Plain"), "Run")));
    EXPECT_TRUE(mini_method_needs_mrgctx(method_in(box_string, "Make")));
    VornClass *pair = inflate(fixture_class("Pair`1"), {string_type()});
    EXPECT_TRUE(mini_method_needs_mrgctx(method_in(pair, "First")));
    EXPECT_FALSE(mini_method_is_default_method(method_in(box_string, "Get")));
}

TEST_F(Sharing, InfoKindsHaveNamesAndPatchKinds)
{
    EXPECT_STREQ(vorn_rgctx_info_type_to_str(VORN_RGCTX_INFO_METHOD), "METHOD");
    EXPECT_STREQ(vorn_rgctx_info_type_to_str(VORN_RGCTX_INFO_CLASS_IS_REF_OR_CONTAINS_REFS),
                 "CLASS_IS_REF_OR_CONTAINS_REFS");
    // These kinds have no name: one without a table entry, the count itself, one far above it and
    // a negative one, so both bounds are covered. The + 0 yields an int, as the loop's list needs
    // a single element type.
    for (int bad : {VORN_RGCTX_INFO_LOCAL_OFFSET + 0, VORN_RGCTX_INFO_COUNT, 200, -1})
        EXPECT_STREQ(vorn_rgctx_info_type_to_str(bad), "<UNKNOWN RGCTX INFO TYPE>") << bad;
    EXPECT_EQ(mini_rgctx_info_type_to_patch_info_type(VORN_RGCTX_INFO_KLASS), VORN_PATCH_INFO_CLASS);
    EXPECT_EQ(mini_rgctx_info_type_to_patch_info_type(VORN_RGCTX_INFO_FIELD_OFFSET), VORN_PATCH_INFO_FIELD);
    EXPECT_EQ(mini_rgctx_info_type_to_patch_info_type(VORN_RGCTX_INFO_VIRT_METHOD), VORN_PATCH_INFO_VIRT_METHOD);
    // -1 means that the kind has no matching patch kind, so a caller has to test for it before
    // using the result.
    EXPECT_EQ(mini_rgctx_info_type_to_patch_info_type(VORN_RGCTX_INFO_METHOD_CONTEXT), -1);
}

TEST_F(Sharing, ArraySizesDoubleFromSixAndThirtyTwoWords)
{
    // Each row is array number, class array words, method array words. Sizes are the first size
    // shifted left by the number: for array 2, 32 << 2 = 128 and 6 << 2 = 24; for array 5, 32 << 5
    // = 1024 and 6 << 5 = 192.
    const int expected[][3] = {{0, 32, 6}, {1, 64, 12}, {2, 128, 24}, {5, 1024, 192}};
    for (const auto &row : expected) {
        EXPECT_EQ(vorn_class_rgctx_get_array_size(row[0], false), row[1]);
        EXPECT_EQ(vorn_class_rgctx_get_array_size(row[0], true), row[2]);
    }
}

// Resolves data, which may mention T, against the arguments of klass: T with Box<string> gives the
// string class. Numeric kinds also come back as a void pointer, so callers cast those to intptr_t.
void *instantiate(uint32_t kind, void *data, VornClass *klass)
{
    VornError error;
    void *v = mini_instantiate_gshared_info(kind, data, vorn_class_get_context(klass), klass, &error);
    EXPECT_TRUE(is_ok(&error)) << vorn_rgctx_info_type_to_str(kind);
    return v;
}

TEST_F(Sharing, TypeValuesFollowTheInstantiation)
{
    VornClass *box = fixture_class("Box`1");
    VornType *t = class_param(box);
    struct Case {
        VornType *arg;
        intptr_t box_type;
        intptr_t value_size;
    };
    VornType *nullable_int = byval(inflate(nullable_class(), {int_type()}));
    // The sizes are those of a stored value: 4 bytes for int, 8 for a reference, and 8 for
    // Nullable<int>, whose 4-byte value and flag are padded to a multiple of 4.
    const Case cases[] = {{int_type(), VORN_GSHAREDVT_BOX_TYPE_VTYPE, 4},
                          {string_type(), VORN_GSHAREDVT_BOX_TYPE_REF, 8},
                          {nullable_int, VORN_GSHAREDVT_BOX_TYPE_NULLABLE, 8}};
    for (const Case &c : cases) {
        VornClass *inst = inflate(box, {c.arg});
        EXPECT_EQ(instantiate(VORN_RGCTX_INFO_KLASS, t, inst), vorn_class_from_vorn_type_internal(c.arg));
        EXPECT_EQ(reinterpret_cast<intptr_t>(instantiate(VORN_RGCTX_INFO_CLASS_BOX_TYPE, t, inst)), c.box_type);
        EXPECT_EQ(reinterpret_cast<intptr_t>(instantiate(VORN_RGCTX_INFO_VALUE_SIZE, t, inst)), c.value_size);
    }
    VornError error;
    // Null data yields a null value and no error, so a null result alone does not signal failure.
    EXPECT_EQ(mini_instantiate_gshared_info(VORN_RGCTX_INFO_KLASS, nullptr, nullptr, box, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    // Kind 77 has no value to make, and this must be reported through the error and not by a plain
    // null.
    instantiate_info(m_class_get_mem_manager(box), 77, t, vorn_class_get_context(inflate(box, {int_type()})), box,
                     &error);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST_F(Sharing, FieldOffsetsAreOneAboveTheUnboxedOffset)
{
    VornClass *box = fixture_class("Box`1");
    // The field arrays of both definitions are indexed below, so they have to be set up first.
    vorn_class_setup_fields(box);
    VornClass *pair = fixture_class("Pair`1");
    vorn_class_setup_fields(pair);
    VornClass *box_string = inflate(box, {string_type()});
    VornClass *pair_string = inflate(pair, {string_type()});
    // Box is a reference type whose first field follows the 16-byte object header: 16 + 1 = 17.
    // Pair is a value type, so its first field is at 0 without the header and gives 1. The added
    // one keeps offset 0 distinct from the null of an unfilled slot.
    EXPECT_EQ(reinterpret_cast<intptr_t>(instantiate(VORN_RGCTX_INFO_FIELD_OFFSET, &box->fields[0], box_string)), 17);
    EXPECT_EQ(reinterpret_cast<intptr_t>(instantiate(VORN_RGCTX_INFO_FIELD_OFFSET, &pair->fields[0], pair_string)), 1);
    // A field of the definition is translated to the instance's own field record, which is why the
    // parent is Box<string> and not Box`1.
    auto *f = static_cast<VornClassField *>(instantiate(VORN_RGCTX_INFO_CLASS_FIELD, &box->fields[1], box_string));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(m_field_get_parent(f), box_string);
    EXPECT_STREQ(f->name, "tail");
}

TEST_F(Sharing, MethodContextIsMadeOnce)
{
    VornClass *box_string = inflate(fixture_class("Box`1"), {string_type()});
    // The class arguments are taken from box_string itself, so the context's vtable can be checked
    // against that very class.
    VornMethod *make = inflate_method(method_in(fixture_class("Box`1"), "Make"),
                                      vorn_class_get_generic_class(box_string)->context.class_inst, {int_type()});
    VornError error;
    auto *ctx = static_cast<VornMethodRuntimeGenericContext *>(mini_method_get_rgctx(make, &error));
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(mini_method_get_rgctx(make, &error), ctx);
    EXPECT_EQ(ctx->method, make);
    EXPECT_EQ(ctx->class_vtable->klass, box_string);
    EXPECT_EQ(ctx->method_inst, inst_of({int_type()}));
    // Making the context does not fill its entries. mini_init_method_rgctx does that later and
    // uses null here as the sign that it still has to.
    EXPECT_EQ(ctx->entries, nullptr);
    // A plain instance method takes its class's vtable.
    VornClass *plain = fixture_class("Plain");
    // The returned pointer is thus a vtable here and a context record for Make, so it may be cast
    // only once the kind of method is known.
    EXPECT_EQ(mini_method_get_rgctx(method_in(plain, "Run"), &error), vorn_class_vtable_checked(plain, &error));
}

// Registers KLASS of T in class slots 0..40 of Box`1 and of U in method slots 0..40 of Make2's
// two-argument list, once per process.
void register_templates()
{
    // The slots belong to the definition, which the whole process shares, so several tests need
    // them but they are registered once.
    static std::once_flag once;
    std::call_once(once, [] {
        VornClass *box = fixture_class("Box`1");
        VornType *t = class_param(box);
        VornType *u = vorn_method_get_generic_container(method_in(box, "Make2"))->context.method_inst->type_argv[0];
        // 41 slots are enough to go past the first class array, which holds slots 0 to 30, and
        // past the second method array, which ends at slot 11.
        for (int slot = 0; slot <= 40; ++slot) {
            rgctx_template_set_slot(box, 0, slot, t, VORN_RGCTX_INFO_KLASS);
            // The second argument chooses the list: 0 is the class's own, 2 is the one for methods
            // with two type arguments.
            rgctx_template_set_slot(box, 2, slot, u, VORN_RGCTX_INFO_KLASS);
        }
    });
}

TEST_F(Sharing, ClassSlotsFillLazilyAcrossArrays)
{
    register_templates();
    VornClass *box_string = inflate(fixture_class("Box`1"), {string_type()});
    VornError error;
    VornVtable *vt = vorn_class_vtable_checked(box_string, &error);
    ASSERT_NE(vt, nullptr);
    // Chosen around the array border: first and last slot of array 0, first slot of array 1, then
    // one further in.
    for (uint32_t slot : {0u, 30u, 31u, 40u}) {
        EXPECT_EQ(vorn_class_fill_runtime_generic_context(vt, slot, &error), vorn_defaults.string_class) << slot;
        EXPECT_TRUE(is_ok(&error));
    }
    // Word 0 of each array links to the next one, so 32 words hold 31 slots. Slot 30 is at word 30
    // + 1 = 31 of array 0; slot 40 is at word 40 - 31 + 1 = 10 of array 1.
    auto **array0 = static_cast<void **>(vt->runtime_generic_context);
    ASSERT_NE(array0, nullptr);
    EXPECT_EQ(array0[1], vorn_defaults.string_class);   // slot 0
    EXPECT_EQ(array0[31], vorn_defaults.string_class);  // slot 30
    auto **array1 = static_cast<void **>(array0[0]);
    ASSERT_NE(array1, nullptr);
    EXPECT_EQ(array1[1], vorn_defaults.string_class);   // slot 31
    EXPECT_EQ(array1[10], vorn_defaults.string_class);  // slot 40
    EXPECT_EQ(array1[2], nullptr);                      // slot 32, never asked
    // A slot the template does not have is an error, and allocates nothing.
    EXPECT_EQ(vorn_class_fill_runtime_generic_context(vt, 4000000000u, &error), nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST_F(Sharing, MethodSlotsStartInTheRecord)
{
    register_templates();
    VornClass *box = fixture_class("Box`1");
    VornClass *box_string = inflate(box, {string_type()});
    // An instantiation of its own: the context record is made once per instantiation, and other
    // tests fill the records of theirs by other rules.
    VornClass *exception = core_class("InvalidOperationException");
    VornMethod *make2 = inflate_method(method_in(box, "Make2"), vorn_class_get_generic_class(box_string)->context.class_inst,
                                       {byval(exception), int_type()});
    VornError error;
    auto *ctx = static_cast<VornMethodRuntimeGenericContext *>(mini_method_get_rgctx(make2, &error));
    ASSERT_NE(ctx, nullptr);
    // Slot 0 lies in the record, 11 is the last slot of the next array and 12 the first of the one
    // after.
    for (uint32_t slot : {0u, 11u, 12u}) {
        EXPECT_EQ(vorn_method_fill_runtime_generic_context(ctx, slot, &error), exception) << slot;
        EXPECT_TRUE(is_ok(&error));
    }
    // The first array is the record itself: of its 6 words, four are taken by other fields, word 4
    // is the link and word 5 is slot 0. Array 1 has 12 words, a link and slots 1 to 11, so slot 11
    // is at word 11 and slot 12 opens array 2 at word 1.
    auto **words = reinterpret_cast<void **>(ctx);
    EXPECT_EQ(words[5], exception);  // slot 0
    auto **array1 = static_cast<void **>(words[4]);
    ASSERT_NE(array1, nullptr);
    EXPECT_EQ(array1[11], exception);  // slot 11
    auto **array2 = static_cast<void **>(array1[0]);
    ASSERT_NE(array2, nullptr);
    EXPECT_EQ(array2[1], exception);  // slot 12
}

TEST_F(Sharing, RacingFillsAgreeOnOneValue)
{
    register_templates();
    VornClass *box = fixture_class("Box`1");
    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    for (int round = 0; round < kRounds; ++round) {
        // A fresh instantiation per round so every round races on empty slots.
        VornType *arg = byval(vorn_class_create_array(vorn_defaults.string_class, round + 1));
        // The array rank makes the argument new in each round: string[] in round 0, string[,] in
        // round 1, up to rank 20.
        VornClass *inst = inflate(box, {arg});
        VornError error;
        VornVtable *vt = vorn_class_vtable_checked(inst, &error);
        ASSERT_NE(vt, nullptr);
        std::atomic<int> ready{0};
        // Sized in advance, with each thread writing its own element and the reads coming after
        // the joins, so no lock is needed.
        std::vector<void *> seen(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start_thread();
                // Holds the workers until all eight have arrived, so that the fills start close
                // together. They are managed threads by now, so they wait by polling and do not
                // hold up a collection.
                test_wait::arrive_and_wait_polling(ready, kThreads);
                VornError e;
                // Slot 35 is in array 1, at word 35 - 31 + 1 = 5. The threads therefore race both
                // on adding the arrays and on publishing the value.
                seen[i] = vorn_class_fill_runtime_generic_context(vt, 35, &e);
                finish_thread();
            });
        // The joins block this managed thread while the workers attach and allocate. In GC-safe
        // state a collection need not wait for it.
        test_host_start::in_gc_safe([&] {
            for (auto &t : threads)
                t.join();
        });
        for (int i = 0; i < kThreads; ++i)
            EXPECT_EQ(seen[i], vorn_class_from_vorn_type_internal(arg)) << "round " << round << " thread " << i;
    }
}

}  // namespace

namespace {

// There is one context per instantiation, and a filled one stays filled. Each caller must
// therefore pass a first argument no other test uses, or it would find entries already set. In the
// result T is string, U is first and V is int.
VornMethodRuntimeGenericContext *make2_context(VornType *first)
{
    VornClass *box = fixture_class("Box`1");
    VornClass *box_string = inflate(box, {string_type()});
    VornMethod *make2 = inflate_method(method_in(box, "Make2"), vorn_class_get_generic_class(box_string)->context.class_inst,
                                       {first, int_type()});
    VornError error;
    auto *ctx = static_cast<VornMethodRuntimeGenericContext *>(mini_method_get_rgctx(make2, &error));
    EXPECT_TRUE(is_ok(&error));
    return ctx;
}

// Seven entries: KLASS of T, of U and of V, then KLASS of T four more times under other kinds
// whose values are easy to predict.
std::vector<VornRuntimeGenericContextInfoTemplate> seven_entries()
{
    VornClass *box = fixture_class("Box`1");
    VornGenericInst *method_params = vorn_method_get_generic_container(method_in(box, "Make2"))->context.method_inst;
    VornType *t = class_param(box);
    VornType *u = method_params->type_argv[0];
    VornType *v = method_params->type_argv[1];
    // One more entry than the six inline words can take. The last four ask for TYPE of T, box type
    // and value size of V, and KLASS of U, which is the one that overflows.
    return {{VORN_RGCTX_INFO_KLASS, t, nullptr},          {VORN_RGCTX_INFO_KLASS, u, nullptr},
            {VORN_RGCTX_INFO_KLASS, v, nullptr},          {VORN_RGCTX_INFO_TYPE, t, nullptr},
            {VORN_RGCTX_INFO_CLASS_BOX_TYPE, v, nullptr}, {VORN_RGCTX_INFO_VALUE_SIZE, v, nullptr},
            {VORN_RGCTX_INFO_KLASS, u, nullptr}};
}

TEST_F(Sharing, MethodEntriesFillInlineWordsThenTheOverflowArray)
{
    VornClass *exception = core_class("Exception");
    VornMethodRuntimeGenericContext *ctx = make2_context(byval(exception));
    ASSERT_NE(ctx, nullptr);
    std::vector<VornRuntimeGenericContextInfoTemplate> entries = seven_entries();
    VornGSharedMethodInfo info{ctx->method, entries.data(), uint32_t(entries.size()), uint32_t(entries.size())};
    mini_init_method_rgctx(ctx, &info);
    // A non-null entries pointer is what marks the context as filled.
    ASSERT_NE(ctx->entries, nullptr);
    EXPECT_EQ(ctx->infos[0], vorn_defaults.string_class);
    EXPECT_EQ(ctx->infos[1], exception);
    EXPECT_EQ(ctx->infos[2], vorn_defaults.int32_class);
    EXPECT_EQ(static_cast<VornType *>(ctx->infos[3])->type, VORN_TYPE_STRING);
    // V is int, hence a plain value type here and a size of 4 bytes in the next word.
    EXPECT_EQ(reinterpret_cast<intptr_t>(ctx->infos[4]), VORN_GSHAREDVT_BOX_TYPE_VTYPE);
    EXPECT_EQ(reinterpret_cast<intptr_t>(ctx->infos[5]), 4);
    // The seventh entry, index 6, starts the overflow array at 0, because infos holds indexes 0 to
    // 5.
    EXPECT_EQ(ctx->entries[0], exception);
    // Filled once: a second call leaves the published array alone.
    void **published = ctx->entries;
    mini_init_method_rgctx(ctx, &info);
    EXPECT_EQ(ctx->entries, published);
}

TEST_F(Sharing, AnEntryThatCannotBeMadeLeavesTheContextUnfilledAndThrows)
{
    VornMethodRuntimeGenericContext *ctx = make2_context(byval(core_class("ArgumentException")));
    ASSERT_NE(ctx, nullptr);
    std::vector<VornRuntimeGenericContextInfoTemplate> entries = seven_entries();
    // Index 6 is the overflow entry, so the six inline ones are still valid requests. One bad
    // entry must be enough to keep the context from counting as filled.
    entries[6].info_type = VORN_RGCTX_INFO_COUNT + 5;  // a kind no value exists for
    VornGSharedMethodInfo info{ctx->method, entries.data(), uint32_t(entries.size()), uint32_t(entries.size())};
    mini_init_method_rgctx(ctx, &info);
    // The error went to the thread's pending exception (these threads have no managed thread
    // record to hold it); the context stays unfilled.
    EXPECT_EQ(ctx->entries, nullptr);
    // The next call retries and, with a good entry list, fills the context.
    entries[6].info_type = VORN_RGCTX_INFO_KLASS;
    // info points into the vector's storage, which was changed in place and not resized, so the
    // corrected kind is seen without building info again.
    mini_init_method_rgctx(ctx, &info);
    ASSERT_NE(ctx->entries, nullptr);
    EXPECT_EQ(ctx->entries[0], core_class("ArgumentException"));
}

}  // namespace
