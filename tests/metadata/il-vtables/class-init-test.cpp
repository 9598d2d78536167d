// Class initialisation: inherited vtable sizes, static-constructor flags, shared array vtable
// sizes by element category, failures of definitions and elements, the
// finalizer flag, and constructed classes of the core library initialising with their tables.
#include <gtest/gtest.h>

#include <string>

#include "metadata/class/class-init.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/relations/vtable-setup.h"
#include "vtables-fixture.h"

using namespace vt_test;

namespace class_init_test {

// The number of slots that Object contributes. The vtable sizes below are checked relative to it,
// so they hold however many virtual methods Object has.
int object_size() { return static_cast<int>(object_slots().size()); }

// Only the derived class is initialised by hand. The parent's own flag shows that initialisation
// reaches up the chain, and the second call at the end shows that repeating it is harmless and
// still reports success.
TEST(ClassInit, SetsInitedOnceAndKeepsTheParentsVtableSize)
{
    VornClass *base = fix("Init", "B");
    VornClass *c = fix("Init", "C");
    ASSERT_TRUE(vorn_class_init_internal(c)) << failure(c);
    EXPECT_TRUE(c->inited);
    EXPECT_TRUE(base->inited);
    EXPECT_EQ(base->vtable_size, object_size() + 1);
    vorn_class_setup_vtable(c);
    EXPECT_EQ(c->vtable_size, object_size() + 1);
    EXPECT_TRUE(vorn_class_init_internal(c));
}

TEST(ClassInit, StaticConstructorFlagFromSpecialNameCctor)
{
    VornClass *with = fix("Vt", "WithCctor");
    VornClass *plain_name = fix("Init", "PlainName");
    VornClass *without = fix("Init", "Without");
    // The flags and the constructor lookups below are read from initialised classes, so all three
    // are brought up first, with the class name in the message because the loop hides which one
    // failed.
    for (VornClass *k : {with, plain_name, without})
        ASSERT_TRUE(vorn_class_init_internal(k)) << k->name << ": " << failure(k);
    EXPECT_TRUE(with->has_cctor);
    EXPECT_FALSE(plain_name->has_cctor);
    EXPECT_FALSE(without->has_cctor);
    ASSERT_NE(vorn_class_get_cctor(with), nullptr);
    EXPECT_STREQ(vorn_class_get_cctor(with)->name, ".cctor");
    EXPECT_EQ(vorn_class_get_cctor(without), nullptr);
    EXPECT_TRUE(vorn_class_needs_cctor_run(with, nullptr));
    // The second argument is the method that asks. When that is the static constructor itself
    // there is nothing left to run, otherwise it would trigger itself again.
    EXPECT_FALSE(vorn_class_needs_cctor_run(with, vorn_class_get_cctor(with)));
}

TEST(ClassInit, InterfacesOutsideTheCoreLibraryKeepTheirStaticConstructor)
{
    VornClass *i = fix("Init", "IWithCctor");
    ASSERT_TRUE(vorn_class_init_internal(i)) << failure(i);
    EXPECT_TRUE(i->has_cctor);
}

// The order of the two initialisations matters. The Int32 array leaves the size of its category
// behind, and the Int64 array then picks it up without building a vtable. Nothing before this
// point may build the table of the Int64 array, or the check for null fails.
TEST(ClassInit, ArraysOfOneElementCategoryShareTheirVtableSize)
{
    VornClass *ints = array_of(core("System", "Int32"));
    VornClass *longs = array_of(core("System", "Int64"));
    ASSERT_TRUE(vorn_class_init_internal(ints)) << failure(ints);
    ASSERT_TRUE(vorn_class_init_internal(longs)) << failure(longs);
    EXPECT_EQ(ints->vtable_size, longs->vtable_size);
    EXPECT_GT(ints->vtable_size, 0);
    EXPECT_EQ(longs->vtable, nullptr) << "the second array of a category takes the remembered size";
    VornClass *strings = array_of(core("System", "String"));
    ASSERT_TRUE(vorn_class_init_internal(strings)) << failure(strings);
    EXPECT_EQ(strings->vtable_size, ints->vtable_size + 1) << "reference arrays add the typed store";
    // Four runtime methods, plus one helper for each method of IList`1's interface tree.
    uint32_t vector_methods = vorn_class_get_method_count(ints);
    EXPECT_GT(vector_methods, 4u);
    EXPECT_EQ(vector_methods, vorn_class_get_method_count(longs));
    VornClass *matrix = array_of(core("System", "Int32"), 2);
    // The count is zero until initialisation creates the methods, then five. For vectors the
    // counts are therefore read only after their initialisation above.
    EXPECT_EQ(vorn_class_get_method_count(matrix), 0u);
    ASSERT_TRUE(vorn_class_init_internal(matrix)) << failure(matrix);
    EXPECT_EQ(vorn_class_get_method_count(matrix), 5u) << "multi-dimensional arrays have no helpers";
    VornClass *jagged = array_of(ints);
    ASSERT_TRUE(vorn_class_init_internal(jagged)) << failure(jagged);
    EXPECT_EQ(vorn_class_get_method_count(jagged), vector_methods + 1) << "jagged arrays get the fifth method";
}

// The definition is marked as failed before the instance is made. The second attempt must fail
// like the first, so the failure is remembered and not retried into success, and the checked
// variant must turn the same failure into an error.
TEST(ClassInit, GenericInstanceOfAFailingDefinitionFails)
{
    VornClass *definition = cls("VtRaw", "Raw", "BadGeneric`1");
    vorn_class_set_type_load_failure(definition, "definition broken");
    VornClass *inst = instance(definition, {core("System", "String")});
    EXPECT_FALSE(vorn_class_init_internal(inst));
    EXPECT_NE(failure(inst).find("Generic Type Definition failed to init"), std::string::npos) << failure(inst);
    EXPECT_FALSE(vorn_class_init_internal(inst));
    VornError error;
    error_init(&error);
    EXPECT_FALSE(vorn_class_init_checked(inst, &error));
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
}

// Two separate element classes are needed because a failure mark stays on its class. The two
// routes also word their message differently, which tells which of them found the problem.
TEST(ClassInit, ArrayOfAFailingElementFails)
{
    // The element failed before the array class was made: the array is made failed.
    VornClass *early = cls("VtRaw", "Raw", "BadElementEarly");
    vorn_class_set_type_load_failure(early, "element broken early");
    VornClass *early_array = array_of(early);
    EXPECT_FALSE(vorn_class_init_internal(early_array));
    EXPECT_NE(failure(early_array).find("Could not load array element type, due to: element broken early"),
              std::string::npos)
        << failure(early_array);
    // The element failed after the array class was made: initialisation finds it.
    VornClass *element = cls("VtRaw", "Raw", "BadElement");
    VornClass *array = array_of(element);
    // Guards the second half: the array must still be intact here, or the failure below would come
    // from its creation and not from initialisation.
    ASSERT_FALSE(array->has_failure) << failure(array);
    vorn_class_set_type_load_failure(element, "element broken");
    EXPECT_FALSE(vorn_class_init_internal(array));
    EXPECT_NE(failure(array).find("Could not load array element class"), std::string::npos) << failure(array);
}

TEST(ClassInit, FinalizerFlag)
{
    VornClass *finalizing = fix("Vt", "Finalizing");
    VornClass *plain = fix("Init", "Plain");
    struct Case {
        VornClass *klass;
        bool expected;
    } cases[] = {{core("System", "Object"), false},
                 {plain, false},
                 {finalizing, true},
                 {fix("Init", "FinalizingDerived"), true},
                 {core("System", "Int32"), false},
                 {array_of(core("System", "Byte")), false},
                 {core("System.Collections.Generic", "IList`1"), false}};
    for (const Case &c : cases) {
        // The result is not asserted because only the flag matters in this table. The second
        // expectation below separates a computed no from a flag that was never worked out.
        vorn_class_init_internal(c.klass);
        EXPECT_EQ(vorn_class_has_finalizer(c.klass), c.expected) << c.klass->name;
        EXPECT_TRUE(c.klass->has_finalize_inited) << c.klass->name;
    }
    ASSERT_NE(vorn_class_get_finalizer(finalizing), nullptr);
    // The finalizer must belong to the class itself; an answer with another owner would be an
    // inherited method.
    EXPECT_EQ(vorn_class_get_finalizer(finalizing)->klass, finalizing);
    EXPECT_EQ(vorn_class_get_finalizer(plain), nullptr);
}

// A vtable that cannot be built still has to settle the question: the flag counts as computed and
// the answer is no, so a later query need not run into the same failure again.
TEST(ClassInit, FinalizerOfAClassWhoseVtableFailsIsNone)
{
    VornClass *broken = cls("VtBad", "Bad", "Broken");
    vorn_class_setup_has_finalizer(broken);
    EXPECT_TRUE(broken->has_finalize_inited);
    EXPECT_FALSE(broken->has_finalize);
}

// Shared check for constructed classes. It returns void because the ASSERT macros need that, and a
// failed ASSERT leaves only this helper, so the caller's loop goes on to the next class.
void expect_initialised_with_tables(VornClass *k)
{
    ASSERT_TRUE(vorn_class_init_internal(k)) << k->name << ": " << failure(k);
    vorn_class_setup_vtable(k);
    EXPECT_FALSE(k->has_failure) << k->name << ": " << failure(k);
    EXPECT_TRUE(k->interfaces_packed != nullptr || k->interface_offsets_count == 0) << k->name;
    // An interface may lack a vtable of its own, so the table is demanded of the other classes
    // only.
    if (!m_class_is_interface(k)) {
        EXPECT_NE(k->vtable, nullptr) << k->name;
    }
    for (int i = 0; i < k->interface_offsets_count; ++i) {
        // Starts as true so that the call has to clear it. Every interface in the class's own
        // table must be found as itself and not through a variant match.
        bool non_exact = true;
        EXPECT_GE(vorn_class_interface_offset_with_variance(k, k->interfaces_packed[i], &non_exact), 0) << k->name;
        EXPECT_FALSE(non_exact) << k->name;
    }
}

TEST(ClassInit, GenericInstancesInitialiseWithTheirTables)
{
    const char *scg = "System.Collections.Generic";
    VornClass *string = core("System", "String");
    // The list mixes an invariant interface, a value type, a covariant interface and a fixture
    // class, so the helper sees both sides of its interface check.
    for (VornClass *k : {instance(core(scg, "IList`1"), {string}),
                         instance(core("System", "Nullable`1"), {core("System", "Int32")}),
                         instance(core(scg, "IEnumerable`1"), {core("System", "Object")}),
                         instance(fix("Asg", "List`1"), {string})})
        expect_initialised_with_tables(k);
}

TEST(ClassInit, ArraysInitialiseWithTheirTables)
{
    // Covers a vector of primitives, a rank of three, a vector of references and a vector of a
    // fixture type.
    for (VornClass *k : {array_of(core("System", "Byte")), array_of(core("System", "Int32"), 3),
                         array_of(core("System", "Object")), array_of(fix("Asg", "Point"))})
        expect_initialised_with_tables(k);
}

} // namespace
