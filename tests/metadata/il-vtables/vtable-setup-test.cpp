// Vtable layouts slot by slot: inherited slots, overrides, new slots, explicit overrides,
// interface blocks and re-implementation, default interface methods and their conflicts,
// covariant returns, shared parent arrays, arrays with the typed store, generic instances,
// malformed overrides turning into type-load failures, and the vtable print switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/types/inflate.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/relations/type-relations-services.h"
#include "metadata/relations/vtable-setup.h"
#include "vtables-fixture.h"
#include "marshal/core/metadata-hooks.h"

using namespace vt_test;

namespace {

// Object's slots come first in the vtable of a class derived from it, so this count is also the
// index of the first slot after them. With the four slots of Object the answer is 4.
int object_size() { return static_cast<int>(object_slots().size()); }

TEST(VtableLayout, ObjectSlotsNewestDeclarationFirstAndFinalizerSlotFound)
{
    VornClass *object = ready(core("System", "Object"));
    ASSERT_FALSE(object->has_failure) << failure(object);
    // New virtual methods take slots in reverse declaration order.
    EXPECT_EQ(slot_names(object), (Names{"Object::GetHashCode", "Object::Equals", "Object::ToString", "Object::Finalize"}));
    // The finalizer slot is an index into the list above: Finalize is its fourth entry, hence 3.
    EXPECT_EQ(vorn_class_get_object_finalize_slot(), 3);
}

TEST(VtableLayout, ClassAddingNothingSharesItsParentsArray)
{
    VornClass *plain = ready(fix("Vt", "Plain"));
    ASSERT_FALSE(plain->has_failure) << failure(plain);
    VornClass *object = core("System", "Object");
    // Compares the array pointers, not their contents: equal names in a private copy would not
    // pass. A write through one class's vtable would therefore show in the other's.
    EXPECT_EQ(plain->vtable, object->vtable);
    EXPECT_EQ(plain->vtable_size, object->vtable_size);
}

// Expected names leave out Object's slots, which the test puts in front. The derived list repeats
// the slots inherited from Base, so it describes the whole rest of the table and not just what
// Derived adds. A "-" stands for an empty slot.
struct LayoutCase {
    const char *name_space;
    Names base_expected;
    Names derived_expected;
};

class VtableLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(VtableLayoutTable, SlotBySlot)
{
    const LayoutCase &lc = GetParam();
    VornClass *base = ready(fix(lc.name_space, "Base"));
    VornClass *derived = ready(fix(lc.name_space, "Derived"));
    ASSERT_FALSE(derived->has_failure) << failure(derived);
    EXPECT_EQ(slot_names(base), concat(object_slots(), lc.base_expected));
    EXPECT_EQ(slot_names(derived), concat(object_slots(), lc.derived_expected));
}

// In Lay.Two, with four Object slots, Base has B at 4 and A at 5. Derived replaces slot 4, keeps
// Base::A at 5 and appends its new C at 6, so an inherited method keeps its index in the subclass.
// Lay.Abstract shows the empty slot of an abstract method being filled in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, VtableLayoutTable,
    ::testing::Values(LayoutCase{"Lay.Override", {"Base::M"}, {"Derived::M"}},
                      LayoutCase{"Lay.NewSlot", {"Base::M"}, {"Base::M", "Derived::M"}},
                      LayoutCase{"Lay.Abstract", {"-"}, {"Derived::M"}},
                      LayoutCase{"Lay.NonVirtual", {}, {}},
                      LayoutCase{"Lay.Two", {"Base::B", "Base::A"}, {"Derived::B", "Base::A", "Derived::C"}}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) {
        // gtest accepts letters, digits and underscores in a parameter name, so the part up to the
        // dot is dropped: "Lay.Override" becomes "Override".
        std::string name = info.param.name_space;
        return name.substr(name.find('.') + 1);
    });

TEST(VtableLayout, OverrideOfAnObjectSlotReplacesOnlyThatSlot)
{
    VornClass *c = ready(fix("Shape", "ToStr"));
    ASSERT_FALSE(c->has_failure) << failure(c);
    // Starts from Object's own names and changes one entry, so the comparison also proves that the
    // other slots and the slot count stay as they were.
    Names expected = object_slots();
    for (std::string &slot : expected)
        if (slot == "Object::ToString")
            slot = "ToStr::ToString";
    EXPECT_EQ(slot_names(c), expected);
}

TEST(VtableLayout, ExplicitOverrideFillsTheDeclarationsSlot)
{
    VornClass *c = ready(fix("Shape", "ExplicitDerived"));
    // With four Object slots, index 4 is the slot inherited from the overridden declaration and
    // index 5 is the implementation's own. Both hold the same method, which is why the name
    // appears twice.
    ASSERT_FALSE(c->has_failure) << failure(c);
    // The private final implementation also keeps a slot of its own after the inherited ones.
    EXPECT_EQ(slot_names(c), concat(object_slots(), {"ExplicitDerived::Other", "ExplicitDerived::Other"}));
}

TEST(VtableLayout, InterfaceBlockFilledByNameInTheInterfacesOrder)
{
    VornClass *i = fix("Shape", "IMN");
    VornClass *c = ready(fix("Shape", "FillsByName"));
    ASSERT_FALSE(c->has_failure) << failure(c);
    // Object has no interface block of its own here, so the first interface of a class directly
    // below it starts right after Object's slots.
    int offset = vorn_class_interface_offset(c, i);
    ASSERT_EQ(offset, object_size());
    // The interface block first, then the class's own new slots (a NewSlot method that is not
    // final keeps a slot of its own besides the interface slot it fills).
    EXPECT_EQ(slot_names(c), concat(object_slots(), {"FillsByName::M", "FillsByName::N", "FillsByName::M",
                                                     "FillsByName::N"}));
    // With the block at 4, the interface's M and N are at 4 and 5 and the class's own M and N at 6
    // and 7. The method record keeps its own slot, 6, and not the interface slot that it also
    // fills.
    EXPECT_EQ(method_named(c, "M")->slot, offset + 2);
    EXPECT_STREQ(vorn_class_get_vtable_entry(c, offset)->name, "M");
}

TEST(VtableLayout, ReimplementedInterfaceTakesTheDerivedNewSlotMethod)
{
    VornClass *i = fix("Shape", "IOne");
    VornClass *a = ready(fix("Shape", "ImplA"));
    VornClass *b = ready(fix("Shape", "ReimplB"));
    ASSERT_FALSE(b->has_failure) << failure(b);
    // The derived class keeps the interface block at the offset its parent gave it, so code that
    // found the block through ImplA finds it in ReimplB too.
    int offset = vorn_class_interface_offset(b, i);
    EXPECT_EQ(vorn_class_interface_offset(a, i), offset);
    EXPECT_EQ(slot_names(a), concat(object_slots(), {"ImplA::M", "ImplA::M"}));
    // With four Object slots, 4 is the interface slot, now ReimplB::M; 5 is the parent's virtual
    // slot, untouched because the new M does not override it; 6 is the new M. A call through the
    // interface and a virtual call on ImplA::M thus reach different methods.
    EXPECT_EQ(slot_names(b), concat(object_slots(), {"ReimplB::M", "ImplA::M", "ReimplB::M"}));
}

TEST(VtableLayout, InheritedInterfaceFollowsAnOverrideOfTheImplementation)
{
    VornClass *b = ready(fix("Shape", "OverrideB"));
    ASSERT_FALSE(b->has_failure) << failure(b);
    // OverrideB replaces the parent's virtual slot, and the interface slot that held the parent's
    // method must follow it. If just one of the two changed, interface calls and virtual calls
    // would run different bodies.
    EXPECT_EQ(slot_names(b), concat(object_slots(), {"OverrideB::M", "OverrideB::M"}));
}

TEST(VtableLayout, DefaultInterfaceMethodFillsAnUnimplementedSlot)
{
    VornClass *c = ready(fix("Vt", "UsesDefault"));
    ASSERT_FALSE(c->has_failure) << failure(c);
    // One slot is added and not two: the interface's own method sits in the interface block, and
    // the class declares nothing that would need a slot behind it.
    EXPECT_EQ(slot_names(c), concat(object_slots(), {"IDefault::Hello"}));
}

TEST(VtableLayout, ClassImplementationReplacesTheDefault)
{
    VornClass *c = ready(fix("Shape", "ReplacesDefault"));
    ASSERT_FALSE(c->has_failure) << failure(c);
    // The first entry is the interface slot, where the class's method takes precedence over the
    // default; the second is the slot of the class's own virtual method.
    EXPECT_EQ(slot_names(c), concat(object_slots(), {"ReplacesDefault::Hello", "ReplacesDefault::Hello"}));
}

// IDefault declares Hello with a default; IJ and IK each override it, IK2 extends IJ and
// overrides it again.
int hello_slot(VornClass *klass)
{
    VornMethod *hello = method_named(fix("Vt", "IDefault"), "Hello");
    // An interface method's slot counts from the start of its interface's block, so the index in a
    // class's vtable is the block offset plus that slot: offset 4 and slot 0 give 4. Callers check
    // the range before they index with the result.
    return vorn_class_interface_offset(klass, fix("Vt", "IDefault")) + hello->slot;
}

TEST(VtableLayout, DefaultsFromTwoUnrelatedInterfacesConflict)
{
    VornClass *c = ready(fix("Vt", "Ambiguous"));
    // A conflict between defaults is not a load failure: the class stays usable, and the ambiguity
    // is recorded for the class and for the interface method concerned.
    ASSERT_FALSE(c->has_failure) << failure(c);
    EXPECT_TRUE(vorn_class_has_dim_conflicts(c));
    EXPECT_TRUE(vorn_class_is_method_ambiguous(c, method_named(fix("Vt", "IDefault"), "Hello")));
}

TEST(VtableLayout, DefaultOfTheMoreDerivedInterfaceWins)
{
    VornClass *c = ready(fix("Vt", "MoreDerivedDefault"));
    ASSERT_FALSE(c->has_failure) << failure(c);
    EXPECT_FALSE(vorn_class_has_dim_conflicts(c));
    int slot = hello_slot(c);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, c->vtable_size);
    ASSERT_NE(c->vtable[slot], nullptr);
    // The name of the declaring class tells the candidates apart, since each of the bodies is
    // called Hello.
    EXPECT_STREQ(c->vtable[slot]->klass->name, "IK2");
}

TEST(VtableLayout, ClassImplementationLeavesNoConflict)
{
    VornClass *c = ready(fix("Vt", "Resolved"));
    ASSERT_FALSE(c->has_failure) << failure(c);
    EXPECT_FALSE(vorn_class_has_dim_conflicts(c));
    int slot = hello_slot(c);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, c->vtable_size);
    EXPECT_STREQ(c->vtable[slot]->klass->name, "Resolved");
}

TEST(VtableLayout, MissingInterfaceImplementationFailsConcreteButNotAbstractClasses)
{
    // An abstract class may leave an interface method to its subclasses, so the same gap that
    // fails a concrete class is accepted here.
    VornClass *abstract_class = ready(fix("Vt", "AbstractLazy"));
    EXPECT_FALSE(abstract_class->has_failure) << failure(abstract_class);
    VornClass *concrete = ready(cls("VtBad", "Bad", "Lazy"));
    EXPECT_TRUE(concrete->has_failure);
    EXPECT_EQ(concrete->vtable, nullptr);
    EXPECT_NE(failure(concrete).find("VTable setup of type Bad.Lazy failed"), std::string::npos) << failure(concrete);
}

TEST(VtableLayout, ConcreteClassWithAnAbstractSlotFails)
{
    VornClass *c = ready(cls("VtBad", "Bad", "NoImpl"));
    ASSERT_TRUE(c->has_failure);
    // The slot number is part of the expected text. With four Object slots the first slot of the
    // class is 4, giving "slot 4 with method "; the text after that is left unchecked.
    std::string expected = "Type Bad.NoImpl has invalid vtable method slot " + std::to_string(object_size()) +
                           " with method ";
    EXPECT_NE(failure(c).find(expected), std::string::npos) << failure(c);
}

// The name serves twice, as the class looked up in namespace Bad and as the test's name suffix.
// The message is a fragment searched for in the failure text, so the type and method names around
// it need not be spelled out.
struct BadOverrideCase {
    const char *name;
    const char *message;
};

class MalformedOverrides : public ::testing::TestWithParam<BadOverrideCase> {};

TEST_P(MalformedOverrides, BecomeTypeLoadFailures)
{
    const BadOverrideCase &bc = GetParam();
    VornClass *c = ready(cls("VtBad", "Bad", bc.name));
    EXPECT_TRUE(c->has_failure);
    // A rejected override must leave no half-filled array behind, because other code takes a
    // non-null vtable as finished.
    EXPECT_EQ(c->vtable, nullptr);
    EXPECT_NE(failure(c).find(bc.message), std::string::npos) << failure(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedOverrides,
    ::testing::Values(
        BadOverrideCase{"ForeignBody", "Method belongs to a different class than the declared one"},
        BadOverrideCase{"StaticBody", "Static method can't override a non-static method and vice versa."},
        BadOverrideCase{"NonVirtualBody", "Method must be virtual to override a base type"},
        BadOverrideCase{"NonVirtualDeclaration", "Cannot override a non virtual method in a base type"},
        BadOverrideCase{"Unrelated", "not extended or implemented by this type"},
        BadOverrideCase{"WrongReturn", "but with an incompatible signature"}),
    [](const ::testing::TestParamInfo<BadOverrideCase> &info) { return std::string(info.param.name); });

TEST(VtableLayout, CovariantReturnIsAcceptedAndMarked)
{
    VornClass *kennel = ready(fix("Vt", "Kennel"));
    ASSERT_FALSE(kennel->has_failure) << failure(kennel);
    VornMethod *get_dog = method_named(kennel, "GetDog");
    // The mark belongs to the overriding method; the base declaration, whose return type it
    // narrows, stays unmarked. The override still takes over the inherited slot instead of adding
    // one.
    EXPECT_TRUE(vorn_method_get_is_covariant_override_impl(get_dog));
    EXPECT_FALSE(vorn_method_get_is_covariant_override_impl(method_named(fix("Vt", "Shelter"), "Get")));
    EXPECT_EQ(slot_names(kennel)[object_size()], "Kennel::GetDog");
}

TEST(VtableLayout, ReferenceArraysGetTheTypedStoreRightAfterTheArraySlots)
{
    VornClass *strings = array_of(core("System", "String"));
    ASSERT_TRUE(vorn_class_init_internal(strings)) << failure(strings);
    vorn_class_setup_vtable(strings);
    ASSERT_FALSE(strings->has_failure) << failure(strings);
    // Both arrays start with the slots of System.Array, so its vtable size is the index of the
    // first slot behind them, where the typed store is expected.
    int array_slots = vorn_class_get_vtable_size(core("System", "Array"));
    VornClass *ints = array_of(core("System", "Int32"));
    ASSERT_TRUE(vorn_class_init_internal(ints)) << failure(ints);
    // The typed store is the whole difference in size. A String array can be used as an Object
    // array, so a store into it needs a type check; an Int32 array holds plain values and gets no
    // such slot.
    EXPECT_EQ(strings->vtable_size, ints->vtable_size + 1);
    EXPECT_GT(strings->vtable_size, array_slots);
    EXPECT_EQ(strings->vtable[array_slots], vorn_marshal_get_virtual_stelemref(strings));
    EXPECT_FALSE(vorn_class_setup_need_stelemref_method(ints));
    EXPECT_TRUE(vorn_class_setup_need_stelemref_method(strings));
}

TEST(VtableLayout, GenericInstanceCopiesItsDefinitionsLayoutInflated)
{
    VornClass *box = ready(fix("Vt", "Box`1"));
    VornClass *string = core("System", "String");
    VornClass *box_of_string = ready(instance(box, {string}));
    ASSERT_FALSE(box_of_string->has_failure) << failure(box_of_string);
    ASSERT_EQ(box_of_string->vtable_size, box->vtable_size);
    // The first slot after Object's holds the definition's first method. In the instance it must
    // be an inflated method that belongs to the instance itself, not the definition's method.
    VornMethod *get = box_of_string->vtable[object_size()];
    ASSERT_NE(get, nullptr);
    EXPECT_TRUE(get->is_inflated);
    EXPECT_EQ(get->klass, box_of_string);
    VornError error;
    error_init(&error);
    VornMethodSignature *sig = vorn_method_signature_checked_slow(get, &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    ASSERT_NE(sig, nullptr);
    // The return type was the type parameter in the definition; reading it as string shows that
    // the argument was substituted in the signature too, while the slot number stays that of the
    // definition.
    EXPECT_EQ(sig->ret->type, VORN_TYPE_STRING);
    EXPECT_EQ(get->slot, object_size());
}

// The print handler is a plain function pointer with no user data, so the captured text has to
// live outside the test.
std::string printed;

void capture_print(const char *text)
{
    printed += text;
}

TEST(VtableDump, PrintsTablesAndSlotsWhenTheDiagnosticSwitchIsSet)
{
    VornClass *c = cls("VtRaw", "Raw", "Dumped");
    vorn_class_init_internal(c);
    printed.clear();
    // Handler and switch are process-wide. Both are put back before the first assertion, since a
    // failing ASSERT returns at once and would leave them set for later tests.
    GPrintFunc previous = vorneg_set_print_handler(capture_print);
    vorn_print_vtable = true;
    vorn_class_setup_vtable(c);
    vorn_print_vtable = false;
    vorneg_set_print_handler(previous);
    std::string out = printed;
    ASSERT_FALSE(c->has_failure) << failure(c);
    // With four Object slots the expected line reads "slot assigned: 004, slot index: 005", and
    // the table has 6 entries: the interface slot and the method's own slot after Object's four.
    int n = object_size();
    char slot_line[96];
    snprintf(slot_line, sizeof slot_line, "  slot assigned: %03d, slot index: %03d Raw.Dumped:Run ()\n", n, n + 1);
    std::string vtable_line = "VTable Raw.Dumped (vtable entries = " + std::to_string(n + 2) + ", interfaces = 1)\n";
    // The last text stops before the max_iid number, so the test does not depend on its value.
    for (const std::string &line : {std::string("Packed interface table for class Raw.Dumped has size 1\n"),
                                    std::string("[LEVEL 0] Implemented interfaces by class Raw.Dumped:\n"), vtable_line,
                                    std::string(slot_line), std::string("Interfaces Raw.Dumped (max_iid = ")})
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
    EXPECT_NE(out.find("Interface flags: (0,F)"), std::string::npos) << out;
}

} // namespace
