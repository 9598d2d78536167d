// UnsafeAccessor targets: overloads told apart by custom modifiers, true duplicates reported as
// ambiguous, vararg signatures, parents not searched, and generic instances answered with the
// instance's method at the definition's index.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "class-world-double.h"
#include "eglib/glib.h"
#include "metadata/method-signature.h"
#include "metadata/unsafe-accessor.h"

using namespace world;

namespace {

// A by-value int type carrying one required modifier (an in-marker) of the given class.
VornType *modified_int(VornClass *modifier)
{
    auto *full = static_cast<VornTypeFull *>(world::alloc0(sizeof(VornTypeFull) + sizeof(VornAmodEntry)));
    full->type = core().int32->byval_arg;
    full->type.has_cmods = 1;
    full->is_aggregate = 1;
    auto *amods = static_cast<VornAmodList *>(world::alloc0(sizeof(VornAmodList) + sizeof(VornAmodEntry)));
    amods->count = 1;
    amods->modifiers[0].required = 1;
    amods->modifiers[0].type = &modifier->byval_arg;
    full->mods.amods = amods;
    return &full->type;
}

VornMethodSignature *sig_of(VornMethod *m)
{
    return m->signature;
}

TEST(UnsafeAccessor, FindsAMethodByNameAndSignatureIgnoringModifiersWhenUnique)
{
    VornImage *image = new_image("Accessor");
    VornMethod *target = method("Secret", M_PRIVATE, nullptr, {&core().int32->byval_arg});
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC, {method("Other", M_PRIVATE), target});
    VornError error;
    error_init(&error);
    VornMethod *wanted = method("w", M_PRIVATE, nullptr, {&core().int32->byval_arg});
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "Secret", sig_of(wanted), k, &error), target);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "Missing", sig_of(wanted), k, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, nullptr, sig_of(wanted), k, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
}

TEST(UnsafeAccessor, OverloadsDifferingOnlyByAModifierAreToldApartExactly)
{
    VornImage *image = new_image("Modifiers");
    VornClass *in_marker = def(image, "System.Runtime.InteropServices", "InAttribute", nullptr, T_PUBLIC);
    VornMethod *plain = method("Take", M_PRIVATE, nullptr, {&core().int32->byval_arg});
    VornMethod *marked = method("Take", M_PRIVATE, nullptr, {modified_int(in_marker)});
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC, {plain, marked});
    VornError error;
    error_init(&error);
    VornMethod *want_marked = method("w", M_PRIVATE, nullptr, {modified_int(in_marker)});
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "Take", sig_of(want_marked), k, &error), marked);
    EXPECT_TRUE(is_ok(&error));
    VornMethod *want_plain = method("w", M_PRIVATE, nullptr, {&core().int32->byval_arg});
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "Take", sig_of(want_plain), k, &error), plain);
    EXPECT_TRUE(is_ok(&error));
}

TEST(UnsafeAccessor, TrueDuplicatesAreAmbiguous)
{
    VornImage *image = new_image("Duplicates");
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC,
                       {method("Dup", M_PRIVATE, nullptr, {&core().string->byval_arg}),
                        method("Dup", M_PRIVATE, nullptr, {&core().string->byval_arg})});
    VornError error;
    error_init(&error);
    VornMethod *want = method("w", M_PRIVATE, nullptr, {&core().string->byval_arg});
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "Dup", sig_of(want), k, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_GENERIC);
    EXPECT_STREQ(vorn_error_get_exception_name(&error), "AmbiguousMatchException");
    EXPECT_STREQ(vorn_error_get_exception_name_space(&error), "System.Reflection");
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("Ambiguity in binding of UnsafeAccessorAttribute."),
              std::string::npos);
    vorn_error_cleanup(&error);
}

TEST(UnsafeAccessor, ParentsAreNotSearchedAndConstructorsAreFoundByName)
{
    VornImage *image = new_image("Parents");
    VornMethod *ctor = method(".ctor", M_PRIVATE | M_SPECIAL | M_RTSPECIAL, nullptr, {&core().int32->byval_arg});
    VornClass *base = def(image, "Test", "Base", nullptr, T_PUBLIC, {method("Inherited", M_FAMILY)});
    VornClass *k = def(image, "Test", "K", base, T_PUBLIC, {ctor});
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "Inherited", sig_of(method("w", M_PRIVATE)), k, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    VornMethod *want = method("w", M_PRIVATE, nullptr, {&core().int32->byval_arg});
    EXPECT_EQ(vorn_unsafe_accessor_find_ctor(k, sig_of(want), k, &error), ctor);
    EXPECT_TRUE(is_ok(&error));
}

TEST(UnsafeAccessor, VarargSignaturesUseTheVarargRule)
{
    VornImage *image = new_image("Vararg");
    VornMethod *target = method("Log", M_PRIVATE | M_STATIC, nullptr, {&core().string->byval_arg});
    target->signature->call_convention = VORN_CALL_VARARG;
    target->signature->sentinelpos = 1;
    VornClass *k = def(image, "Test", "K", nullptr, T_PUBLIC, {target});
    VornMethod *want = method("w", M_PRIVATE | M_STATIC, nullptr, {&core().string->byval_arg, &core().int32->byval_arg});
    want->signature->call_convention = VORN_CALL_VARARG;
    want->signature->sentinelpos = 1;
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "Log", sig_of(want), k, &error), target);
    EXPECT_TRUE(is_ok(&error));
}

TEST(UnsafeAccessor, GenericInstanceAnswersWithItsOwnMethodAtTheSameIndex)
{
    VornImage *image = new_image("GenericAccessor");
    VornClass *g = gtd(image, "Test", "G`1", {0}, nullptr, T_PUBLIC,
                       {method("A", M_PRIVATE), method("B", M_PRIVATE, nullptr, {&core().int32->byval_arg})});
    VornClass *instance = inst(g, {core().string});
    VornError error;
    error_init(&error);
    VornMethod *want = method("w", M_PRIVATE, nullptr, {&core().int32->byval_arg});
    VornMethod *found = vorn_unsafe_accessor_find_method(g, "B", sig_of(want), instance, &error);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(found->klass, instance);
    EXPECT_STREQ(found->name, "B");
}

TEST(UnsafeAccessor, ClassWithARecordedFailureGivesATypeLoadError)
{
    VornClass *k = def(new_image("FailedAccessor"), "Test", "K", nullptr, T_PUBLIC, {method("M", M_PRIVATE)});
    vorn_class_set_type_load_failure(k, "gone");
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_unsafe_accessor_find_method(k, "M", sig_of(method("w", M_PRIVATE)), k, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("Could not find method 'M' due to a type load error: gone"),
              std::string::npos)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
}

} // namespace
