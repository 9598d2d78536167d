// Class records: kind accessors, recorded failures (the first wins), property-bag items and the
// fatal misuse of kind-specific accessors.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "metadata/class/class-constructed.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/generic-inst.h"

using namespace typesys_test;

namespace {

// Checks what class records report about themselves, which recorded value survives a second write,
// and which accessor calls end the process. SetUp runs prepare() ahead of each test body, and
// fixture classes then come by name through fix(). The first tests write failures, a collector
// descriptor or bag items onto those records and read them back, often through failure_of(). The
// death tests build one class per kind and match the printed assertion text through condition().
class ClassRecordsTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

TEST_F(ClassRecordsTest, FirstFailureWinsAndEveryReaderGetsACopy)
{
    VornClass *klass = fix("CycleA");
    ASSERT_FALSE(vorn_class_has_failure(klass));
    EXPECT_TRUE(vorn_class_set_type_load_failure(klass, "first %d", 1));
    // The answer is true again although this text is dropped, so the return value does not tell
    // which message was stored.
    EXPECT_TRUE(vorn_class_set_type_load_failure(klass, "second"));
    EXPECT_EQ(failure_of(klass), "first 1");

    VornError error;
    error_init(&error);
    vorn_error_set_type_load_class(&error, klass, "other");
    // The box is handed over after the error it was made from has been cleaned up, so it must not
    // depend on that error's storage.
    VornErrorBoxed *box = vorn_error_box(&error, klass->image);
    vorn_error_cleanup(&error);
    // Unlike the text-based setter above, this one answers false when a failure is already
    // recorded.
    EXPECT_FALSE(vorn_class_set_failure(klass, box));
    EXPECT_EQ(failure_of(klass), "first 1");

    // Two rounds, because cleaning up the first caller's error must leave the class's own record
    // intact for the second.
    for (int copy = 0; copy < 2; copy++) {
        error_init(&error);
        vorn_error_set_for_class_failure(&error, klass);
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
        vorn_error_cleanup(&error);
    }

    // An array over a failed element class is still created, but carries a failure of its own that
    // wraps the element's text.
    VornClass *array = vorn_class_create_array(klass, 1);
    EXPECT_EQ(failure_of(array), "Could not load array element type, due to: first 1");
}

TEST_F(ClassRecordsTest, TypesAnswerTheFailureOfTheClassTheyName)
{
    VornClass *failed = fix("CycleA");
    vorn_class_set_type_load_failure(failed, "first %d", 1);
    VornClass *sound = fix("Seq");
    VornArrayType failed_rank2{failed, 2, 0, 0, nullptr, nullptr};
    VornArrayType sound_rank2{sound, 2, 0, 0, nullptr, nullptr};
    // Builds a bare type of the given kind around an array descriptor or a class. The branch must
    // be resolved at compile time: with a plain if, both assignments would be compiled, and one of
    // them would not fit the pointer type passed in.
    auto typed = [](VornTypeEnum kind, auto data) {
        VornType t{};
        t.type = kind;
        if constexpr (std::is_same_v<decltype(data), VornArrayType *>)
            t.data.array = data;
        else
            t.data.klass = data;
        return t;
    };
    // Failed and sound variants alternate, so an answer that ignored the element class would miss
    // one of each pair. A single-dimension or ranked array answers for its element class; a
    // pointer to the same failed class does not.
    struct Case {
        VornType type;
        bool failed;
    } cases[] = {
        {failed->byval_arg, true},
        {sound->byval_arg, false},
        {typed(VORN_TYPE_SZARRAY, failed), true},
        {typed(VORN_TYPE_SZARRAY, sound), false},
        {typed(VORN_TYPE_ARRAY, &failed_rank2), true},
        {typed(VORN_TYPE_ARRAY, &sound_rank2), false},
        {typed(VORN_TYPE_PTR, failed), false},
        {builtin_types[13], false},
    };
    // The index is printed on a mismatch because the rows have no names: 4 is the ranked array of
    // the failed class, 6 the pointer.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++)
        EXPECT_EQ(vorn_type_has_exceptions(&cases[i].type), cases[i].failed) << i;
}

TEST_F(ClassRecordsTest, FailureAndErrorKeepsTheFirstFailureAndSetsTheCallersError)
{
    VornClass *failed = fix("CycleA");
    vorn_class_set_type_load_failure(failed, "first %d", 1);
    // Read back rather than spelled out, so the later comparison holds even if the class already
    // carried another failure before this test.
    std::string first = failure_of(failed);
    VornError error;
    error_init(&error);
    // One call with two outcomes: the caller's error takes the new text, while the class, having a
    // failure already, keeps the old one.
    vorn_class_set_failure_and_error(failed, &error, "later");
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a prefix test; whatever follows the type name is left open.
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("later assembly:TypesysFix type:CycleA", 0), 0u);
    vorn_error_cleanup(&error);
    EXPECT_EQ(failure_of(failed), first);
    EXPECT_FALSE(vorn_class_set_type_load_failure_causedby_class(failed, fix("Seq"), "unused"))
        << "a cause without a failure records nothing";
}

TEST_F(ClassRecordsTest, PublishingTheCollectorDescriptorAnswersWhetherItWasSet)
{
    VornClass *pair = fix("Pair`2");
    VornClass *klass = vorn_class_create_generic_parameter(&vorn_class_get_generic_container(pair)->type_params[1]);
    // The record may or may not have its descriptor by now, so the state is saved first and the
    // first publish is compared with it. Publishing the value already held keeps the descriptor
    // unchanged in both cases.
    bool was_set = klass->gc_descr_inited;
    uintptr_t descr = klass->gc_descr;
    EXPECT_EQ(vorn_class_publish_gc_descriptor(klass, descr), was_set);
    EXPECT_TRUE(klass->gc_descr_inited);
    // By now the descriptor is set whatever the starting state was, so the second publish must
    // answer true.
    EXPECT_TRUE(vorn_class_publish_gc_descriptor(klass, descr));
    EXPECT_EQ(klass->gc_descr, descr);
}

TEST_F(ClassRecordsTest, BagItemsKeepTheirFirstValue)
{
    VornClass *klass = fix("Seq");
    EXPECT_EQ(vorn_class_get_ref_info_handle(klass), 0u);
    // The setter answers the value that ends up stored, not the one passed: 7 here, and again 7
    // when 9 is offered next.
    EXPECT_EQ(vorn_class_set_ref_info_handle(klass, 7), 7u);
    EXPECT_EQ(vorn_class_set_ref_info_handle(klass, 9), 7u);
    EXPECT_EQ(vorn_class_get_ref_info_handle(klass), 7u);
    // Zero is the exception to the first value winning: it replaces the 7, and the item reads as
    // it did before it was set.
    vorn_class_set_ref_info_handle(klass, 0);
    EXPECT_EQ(vorn_class_get_ref_info_handle(klass), 0u);

    VornFieldDefaultValue values[4] = {};
    // Swizzle sizes 2, 4 and 8 read items of their own, which were not filled here; the other
    // sizes tried fall back to the item the plain setter fills. So 3 finds values[0] and 2 does
    // not.
    struct Case {
        int swizzle;
        bool shares_tag_7;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}, {5, true}, {6, true}, {7, true}, {8, false}};
    VornClass *other = fix("RefFirst");
    vorn_class_set_field_def_values(other, &values[0]);
    for (const Case &c : cases)
        EXPECT_EQ(vorn_class_get_field_def_values_with_swizzle(other, c.swizzle) == &values[0], c.shares_tag_7)
            << c.swizzle;
}

TEST_F(ClassRecordsTest, FlagsByKind)
{
    VornClass *inner = fix("Outer/Inner");
    EXPECT_EQ(vorn_class_get_flags(inner) & 7, 2u);
    // The low three bits are 1 here, against 2 for the element class above, so an array does not
    // take them over from its element.
    EXPECT_EQ(vorn_class_get_flags(vorn_class_create_array(inner, 2)), 0x2101u);
    VornMethodSignature sig{};
    EXPECT_EQ(vorn_class_get_flags(vorn_class_create_fnptr(&sig)), 0x101u);
    // A pointer class answers false, whereas the same question about a generic parameter is fatal,
    // as KindMisuseIsFatal shows.
    EXPECT_FALSE(vorn_class_has_metadata_update_info(vorn_class_create_ptr(&inner->byval_arg)));
    EXPECT_EQ(vorn_class_get_field_count(vorn_class_create_ptr(&inner->byval_arg)), 0u);
    EXPECT_EQ(vorn_class_get_method_count(fix("Widget")), 7u);
}

// A method whose signature cannot be loaded is named with the reason in place of its parameters.
TEST_F(ClassRecordsTest, MethodWithUnloadableSignatureIsNamedSo)
{
    VornImage *client = fixture_image("TypesysClient");
    ASSERT_NE(client, nullptr);
    VornError error;
    error_init(&error);
    VornClass *klass = vorn_class_from_name_checked(client, "Client", "BadSignature", &error);
    ASSERT_NE(klass, nullptr) << vorn_error_get_message(&error);
    VornMethod *take = vorn_class_get_method_from_name_checked(klass, "Take", -1, 0, &error);
    ASSERT_NE(take, nullptr);
    vorn_error_cleanup(&error);
    char *name = vorn_method_get_name_full(take, true, true, VORN_TYPE_NAME_FORMAT_IL);
    EXPECT_STREQ(name, "Client.BadSignature:Take (<unable to load signature>)");
    // The caller owns the returned name and releases it with the eglib allocator's free.
    vorneg_g_free(name);
}

using ClassRecordsDeathTest = ClassRecordsTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others. Each EXPECT_DEATH
// statement runs in a child process, so neither the abort nor a change made before it reaches this
// one.
TEST_F(ClassRecordsDeathTest, KindMisuseIsFatal)
{
    VornClass *filler = vorn_class_create_array_fill_type();
    EXPECT_DEATH(vorn_class_get_flags(filler), "unexpected GC filler class");
    VornClass *pair = fix("Pair`2");
    VornClass *k = vorn_class_create_generic_parameter(&vorn_class_get_generic_container(pair)->type_params[0]);
    // An empty pattern matches whatever is printed, so this checks just that the process dies.
    EXPECT_DEATH(vorn_class_has_metadata_update_info(k), "");
    EXPECT_DEATH(vorn_class_set_flags(k, 1), "VORN_CLASS_DEF");
    EXPECT_DEATH(vorn_class_get_generic_class(pair), "vorn_class_is_ginst");
}

// The failed condition exactly as the assertion prints it, as a regular expression.
std::string condition(const std::string &text)
{
    std::string escaped;
    for (char c : text) {
        // Conditions contain parentheses and bars that a regular expression would read as
        // operators; "(klass)" becomes "\(klass\)" and matches literally.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    // The quotes around the text make the whole condition count: "info" does not match a longer
    // condition that merely contains that word.
    return "condition `" + escaped + "' not met";
}

TEST_F(ClassRecordsDeathTest, AccessorMisuseNamesTheFailedCondition)
{
    VornClass *pair = fix("Pair`2");
    VornClass *gparam = vorn_class_create_generic_parameter(&vorn_class_get_generic_container(pair)->type_params[0]);
    VornClass *plain = fix("Seq");
    VornClass *array = vorn_class_create_array(plain, 1);
    VornClass *pointer = vorn_class_create_ptr(&plain->byval_arg);
    VornType *args[] = {&plain->byval_arg, &plain->byval_arg};
    VornClass *ginst =
        vorn_class_create_generic_inst(vorn_metadata_lookup_generic_class(pair, vorn_metadata_get_generic_inst(2, args), false));
    // The last check below needs a class whose fields are not laid out; were they already, its
    // assertion would hold and nothing would die.
    ASSERT_FALSE(gparam->fields_inited);
    VornClassField unlaid{};
    // A field with nothing but a parent is enough, since the offset accessor asserts on the parent
    // class. The word is the plain class pointer, with no flag bits added.
    unlaid.parent_and_flags = reinterpret_cast<uintptr_t>(gparam);
    VornError error;
    error_init(&error);
    int32_t nbits;

    EXPECT_DEATH(vorn_class_set_method_count(gparam, 1), condition("count == 0"));
    EXPECT_DEATH(vorn_class_set_field_count(pointer, 1), condition("count == 0"));
    EXPECT_DEATH(vorn_class_get_method_count(vorn_class_create_array_fill_type()), "unexpected GC filler class");
    EXPECT_DEATH(vorn_class_get_first_method_idx(array), condition("vorn_class_has_static_metadata (klass)"));
    EXPECT_DEATH(vorn_class_set_first_method_idx(ginst, 0), condition("vorn_class_has_static_metadata (klass)"));
    // A generic parameter is not an instance, so it is the missing type token that breaks this
    // condition.
    EXPECT_DEATH(vorn_class_get_first_field_idx(gparam),
                 condition("klass->type_token && !vorn_class_is_ginst (klass)"));
    EXPECT_DEATH(vorn_class_set_flags(array, 1),
                 condition("m_class_get_class_kind (klass) == VORN_CLASS_DEF || m_class_get_class_kind (klass) == "
                           "VORN_CLASS_GTD"));
    EXPECT_DEATH(vorn_class_get_generic_class(plain), condition("vorn_class_is_ginst (klass)"));
    EXPECT_DEATH(vorn_class_get_generic_container(plain), condition("vorn_class_is_gtd (klass)"));
    EXPECT_DEATH(vorn_class_set_dim_conflicts(ginst, nullptr), condition("!vorn_class_is_ginst (klass)"));
    // Asking for an item that was not stored is fatal here and for the weak bitmap below, unlike
    // the reference handle, which reads as 0.
    EXPECT_DEATH(vorn_class_get_dim_conflicts(plain), condition("info"));
    EXPECT_DEATH(vorn_class_get_weak_bitmap(plain, &nbits), condition("prop"));
    EXPECT_DEATH(vorn_class_has_failure(nullptr), condition("klass != NULL"));
    EXPECT_DEATH(vorn_class_set_failure(plain, nullptr), condition("boxed_error != NULL"));
    // Copying a failure from a class that has none is fatal, which is why failure_of() asks
    // vorn_class_has_failure first.
    EXPECT_DEATH(vorn_error_set_for_class_failure(&error, plain), condition("vorn_class_has_failure (klass)"));
    EXPECT_DEATH(m_field_get_offset(&unlaid), condition("m_class_is_fields_inited (m_field_get_parent (field))"));
}
}
