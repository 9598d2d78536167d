// Class initialisation: inherited vtable sizes, static-constructor flags, shared array vtable
// sizes by element category, recursion detection, failures of definitions and parents, the
// finalizer flag, and a walk that initialises every class of the world with its tables.
#include <gtest/gtest.h>

#include <string>

#include "class-world-double.h"
#include "metadata/class-init.h"
#include "metadata/class-methods-slots.h"
#include "metadata/vtable-setup.h"

using namespace world;

namespace {

TEST(ClassInit, SetsInitedOnceAndKeepsTheParentsVtableSize)
{
    VornImage *image = new_image("Init");
    VornClass *base = def(image, "Test", "B", nullptr, T_PUBLIC, {method("M", M_PUBLIC | M_VIRTUAL | M_NEWSLOT)});
    VornClass *c = def(image, "Test", "C", base, T_PUBLIC);
    ASSERT_TRUE(vorn_class_init_internal(c)) << failure_message(c);
    EXPECT_TRUE(c->inited);
    EXPECT_TRUE(base->inited);
    EXPECT_EQ(base->vtable_size, 4);
    vorn_class_setup_vtable(c);
    EXPECT_EQ(c->vtable_size, 4);
    EXPECT_TRUE(vorn_class_init_internal(c));
}

TEST(ClassInit, StaticConstructorFlagFromSpecialNameCctor)
{
    VornImage *image = new_image("Cctor");
    VornClass *with = def(image, "Test", "With", nullptr, T_PUBLIC, {method(".cctor", M_PRIVATE | M_STATIC | M_SPECIAL | M_RTSPECIAL)});
    VornClass *plain_name = def(image, "Test", "PlainName", nullptr, T_PUBLIC, {method(".cctor", M_PRIVATE | M_STATIC)});
    VornClass *without = def(image, "Test", "Without", nullptr, T_PUBLIC, {method("Run", M_PUBLIC | M_STATIC)});
    ASSERT_TRUE(vorn_class_init_internal(with));
    ASSERT_TRUE(vorn_class_init_internal(plain_name));
    ASSERT_TRUE(vorn_class_init_internal(without));
    EXPECT_TRUE(with->has_cctor);
    EXPECT_FALSE(plain_name->has_cctor);
    EXPECT_FALSE(without->has_cctor);
    EXPECT_NE(vorn_class_get_cctor(with), nullptr);
    EXPECT_EQ(vorn_class_get_cctor(without), nullptr);
    EXPECT_TRUE(vorn_class_needs_cctor_run(with, nullptr));
    EXPECT_FALSE(vorn_class_needs_cctor_run(with, vorn_class_get_cctor(with)));
}

TEST(ClassInit, CoreLibraryInterfacesNeverHaveAStaticConstructor)
{
    VornClass *i = iface(core().image, "System", "IWithCctor", {method(".cctor", M_PRIVATE | M_STATIC | M_SPECIAL)});
    ASSERT_TRUE(vorn_class_init_internal(i));
    EXPECT_FALSE(i->has_cctor);
    VornClass *j = iface(new_image("UserIface"), "Test", "IWithCctor", {method(".cctor", M_PRIVATE | M_STATIC | M_SPECIAL)});
    ASSERT_TRUE(vorn_class_init_internal(j));
    EXPECT_TRUE(j->has_cctor);
}

TEST(ClassInit, ArraysOfOneElementCategoryShareTheirVtableSize)
{
    Core &c = core();
    VornClass *ints = szarray(c.int32);
    VornClass *longs = szarray(c.int64);
    VornClass *strings = szarray(c.string);
    ASSERT_TRUE(vorn_class_init_internal(ints)) << failure_message(ints);
    ASSERT_TRUE(vorn_class_init_internal(longs)) << failure_message(longs);
    ASSERT_TRUE(vorn_class_init_internal(strings)) << failure_message(strings);
    EXPECT_EQ(ints->vtable_size, longs->vtable_size);
    EXPECT_EQ(longs->vtable, nullptr) << "the second array of a category takes the remembered size";
    EXPECT_EQ(strings->vtable_size, ints->vtable_size + 1) << "reference arrays add the typed store";
    // Four runtime methods, plus one helper for each of the three methods of IList`1's tree.
    EXPECT_EQ(vorn_class_get_method_count(ints), 7u);
    EXPECT_EQ(vorn_class_get_method_count(md_array(c.int32, 2)), 0u);
    ASSERT_TRUE(vorn_class_init_internal(md_array(c.int32, 2)));
    EXPECT_EQ(vorn_class_get_method_count(md_array(c.int32, 2)), 5u);
    ASSERT_TRUE(vorn_class_init_internal(szarray(ints)));
    EXPECT_EQ(vorn_class_get_method_count(szarray(ints)), 8u) << "jagged arrays get the fifth method";
}

TEST(ClassInit, SelfContainingValueTypeIsARecursiveDefinition)
{
    // A class whose initialisation comes back to itself (here an array class that is its own
    // element) is caught on the thread's list of classes in progress instead of looping.
    VornImage *image = new_image("Recursive");
    VornClass *cycle = def(image, "Test", "Cycle", nullptr, T_PUBLIC);
    cycle->rank = 1;
    cycle->byval_arg.type = VORN_TYPE_SZARRAY;
    cycle->element_class = cycle;
    EXPECT_FALSE(vorn_class_init_internal(cycle));
    EXPECT_NE(failure_message(cycle).find("Recursive type definition detected Test.Cycle"), std::string::npos)
        << failure_message(cycle);
    EXPECT_TRUE(cycle->inited);
    EXPECT_FALSE(vorn_class_init_internal(cycle));
}

TEST(ClassInit, GenericInstanceOfAFailingDefinitionFails)
{
    VornClass *def_class = gtd(new_image("FailGtd"), "Test", "Bad`1", {0}, nullptr, T_PUBLIC);
    vorn_class_set_type_load_failure(def_class, "definition broken");
    VornClass *instance = inst(def_class, {core().string});
    EXPECT_FALSE(vorn_class_init_internal(instance));
    EXPECT_NE(failure_message(instance).find("Generic Type Definition failed to init"), std::string::npos)
        << failure_message(instance);
    EXPECT_FALSE(vorn_class_init_internal(instance));
    VornError error;
    error_init(&error);
    EXPECT_FALSE(vorn_class_init_checked(instance, &error));
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

TEST(ClassInit, ArrayOfAFailingElementFails)
{
    VornClass *element = def(new_image("FailElem"), "Test", "BadElement", nullptr, T_PUBLIC);
    vorn_class_set_type_load_failure(element, "element broken");
    VornClass *array = szarray(element);
    EXPECT_FALSE(vorn_class_init_internal(array));
    EXPECT_NE(failure_message(array).find("Could not load array element class"), std::string::npos)
        << failure_message(array);
}

TEST(ClassInit, FinalizerFlag)
{
    VornImage *image = new_image("Finalizer");
    VornClass *plain = def(image, "Test", "Plain", nullptr, T_PUBLIC);
    VornClass *finalizing = def(image, "Test", "Finalizing", nullptr, T_PUBLIC,
                                {method("Finalize", M_FAMILY | M_VIRTUAL)});
    VornClass *derived = def(image, "Test", "Derived", finalizing, T_PUBLIC);
    ASSERT_TRUE(vorn_class_init_internal(derived));
    struct Case {
        VornClass *klass;
        bool expected;
    } cases[] = {{core().object, false}, {plain, false}, {finalizing, true}, {derived, true},
                 {core().int32, false}, {szarray(core().string), false}, {core().ilist, false}};
    for (const Case &c : cases) {
        vorn_class_init_internal(c.klass);
        EXPECT_EQ(vorn_class_has_finalizer(c.klass), c.expected) << c.klass->name;
        EXPECT_TRUE(c.klass->has_finalize_inited);
    }
    EXPECT_EQ(vorn_class_get_finalizer(finalizing)->klass, finalizing);
    EXPECT_EQ(vorn_class_get_finalizer(plain), nullptr);
}

TEST(ClassInit, FinalizerOfAClassWhoseVtableFailsIsNone)
{
    VornImage *image = new_image("FinalizerFail");
    VornClass *i = iface(image, "Test", "I", {method("M", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)});
    VornClass *broken = def(image, "Test", "Broken", nullptr, T_PUBLIC, {method("Finalize", M_FAMILY | M_VIRTUAL)}, {i});
    vorn_class_setup_has_finalizer(broken);
    EXPECT_TRUE(broken->has_finalize_inited);
    EXPECT_FALSE(broken->has_finalize);
}

TEST(ClassInit, EveryClassOfTheWorldInitialisesWithItsTables)
{
    Core &c = core();
    VornClass *all[] = {c.object, c.valuetype, c.enum_class, c.int32, c.uint32, c.int64, c.intptr, c.boolean,
                        c.byte, c.string, c.array, c.delegate, c.nullable, c.ienumerable, c.icollection, c.ilist,
                        c.ienumerator, c.ireadonlylist, c.icomparer, inst(c.ilist, {c.string}),
                        inst(c.nullable, {c.int32}), szarray(c.object), szarray(c.byte)};
    for (VornClass *k : all) {
        ASSERT_TRUE(vorn_class_init_internal(k)) << k->name << ": " << failure_message(k);
        vorn_class_setup_vtable(k);
        EXPECT_FALSE(k->has_failure) << k->name << ": " << failure_message(k);
        EXPECT_TRUE(k->interfaces_packed != nullptr) << k->name;
        if (!m_class_is_interface(k)) {
            EXPECT_NE(k->vtable, nullptr) << k->name;
        }
        for (int i = 0; i < k->interface_offsets_count; ++i) {
            bool non_exact = true;
            EXPECT_GE(vorn_class_interface_offset_with_variance(k, k->interfaces_packed[i], &non_exact), 0);
            EXPECT_FALSE(non_exact);
        }
    }
}

} // namespace
