// Vtable layouts slot by slot: inherited slots, overrides, new slots, explicit overrides,
// interface blocks and re-implementation, default interface methods and their conflicts,
// covariant returns, shared parent arrays, arrays with the typed store, generic instances,
// and malformed overrides turning into type-load failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "class-world-double.h"
#include "eglib/glib.h"
#include "metadata/class-init.h"
#include "metadata/class-methods-slots.h"
#include "metadata/inflate.h"
#include "metadata/interface-offsets.h"
#include "metadata/vtable-setup.h"

using namespace world;
using Names = std::vector<std::string>;

namespace {

constexpr uint16_t PV = M_PUBLIC | M_VIRTUAL;
constexpr uint16_t PVN = M_PUBLIC | M_VIRTUAL | M_NEWSLOT;
constexpr uint16_t IFACE_ABSTRACT = M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT;

Names object_slots()
{
    // New virtual methods take slots in reverse declaration order.
    return {"Object::GetHashCode", "Object::ToString", "Object::Finalize"};
}

Names concat(Names a, const Names &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

VornClass *built(VornClass *klass)
{
    vorn_class_init_internal(klass);
    vorn_class_setup_vtable(klass);
    return klass;
}

TEST(VtableLayout, ObjectSlotsInDeclarationOrderAndFinalizerSlotFound)
{
    VornClass *object = built(core().object);
    ASSERT_FALSE(object->has_failure) << failure_message(object);
    EXPECT_EQ(vtable_names(object), object_slots());
    EXPECT_EQ(vorn_class_get_object_finalize_slot(), 2);
}

TEST(VtableLayout, ClassAddingNothingSharesItsParentsArray)
{
    VornClass *c = built(def(new_image("Share"), "Test", "Plain", nullptr, T_PUBLIC, {method("Helper", M_PUBLIC)}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    EXPECT_EQ(c->vtable, core().object->vtable);
    EXPECT_EQ(c->vtable_size, core().object->vtable_size);
}

struct LayoutCase {
    const char *name;
    std::vector<std::pair<const char *, uint16_t>> base_methods;
    std::vector<std::pair<const char *, uint16_t>> derived_methods;
    Names base_expected;
    Names derived_expected;
};

class VtableLayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(VtableLayoutTable, SlotBySlot)
{
    const LayoutCase &lc = GetParam();
    VornImage *image = new_image(lc.name);
    std::vector<VornMethod *> bm, dm;
    for (auto &[n, f] : lc.base_methods)
        bm.push_back(method(n, f));
    for (auto &[n, f] : lc.derived_methods)
        dm.push_back(method(n, f));
    VornClass *base = def(image, "Test", "Base", nullptr, T_PUBLIC | T_ABSTRACT, bm);
    VornClass *derived = def(image, "Test", "Derived", base, T_PUBLIC, dm);
    built(derived);
    ASSERT_FALSE(derived->has_failure) << failure_message(derived);
    EXPECT_EQ(vtable_names(base), concat(object_slots(), lc.base_expected));
    EXPECT_EQ(vtable_names(derived), concat(object_slots(), lc.derived_expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VtableLayoutTable,
    ::testing::Values(
        LayoutCase{"override", {{"M", PVN}}, {{"M", PV}}, {"Base::M"}, {"Derived::M"}},
        LayoutCase{"newslot", {{"M", PVN}}, {{"M", PVN}}, {"Base::M"}, {"Base::M", "Derived::M"}},
        LayoutCase{"abstract", {{"M", PVN | M_ABSTRACT}}, {{"M", PV}}, {"-"}, {"Derived::M"}},
        LayoutCase{"nonvirtual", {{"M", M_PUBLIC}}, {{"M", M_PUBLIC}}, {}, {}},
        LayoutCase{"two", {{"A", PVN}, {"B", PVN}}, {{"B", PV}, {"C", PVN}}, {"Base::B", "Base::A"},
                   {"Derived::B", "Base::A", "Derived::C"}}),
    [](const ::testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST(VtableLayout, OverrideOfAnObjectSlotReplacesOnlyThatSlot)
{
    VornClass *c = built(def(new_image("ToStr"), "Test", "C", nullptr, T_PUBLIC,
                             {method("ToString", PV, &core().object->byval_arg)}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    EXPECT_EQ(vtable_names(c), (Names{"Object::GetHashCode", "C::ToString", "Object::Finalize"}));
}

TEST(VtableLayout, ExplicitOverrideFillsTheDeclarationsSlot)
{
    VornImage *image = new_image("Explicit");
    VornMethod *base_m = method("M", PVN);
    VornClass *base = def(image, "Test", "B", nullptr, T_PUBLIC, {base_m});
    VornMethod *impl = method("Other", M_PRIVATE | M_VIRTUAL | M_FINAL | M_NEWSLOT);
    VornClass *c = def(image, "Test", "C", base, T_PUBLIC, {impl});
    vorn_class_init_internal(c);
    VornMethod *overrides[] = {base_m, impl};
    vorn_class_setup_vtable_general(c, overrides, 1, nullptr);
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    // The private final implementation also keeps a slot of its own after the inherited ones.
    EXPECT_EQ(vtable_names(c), concat(object_slots(), {"C::Other", "C::Other"}));
}

TEST(VtableLayout, InterfaceBlockFilledByNameAndLastDeclaredCandidateWins)
{
    VornImage *image = new_image("IfaceFill");
    VornClass *i = iface(image, "Test", "I", {method("M", IFACE_ABSTRACT), method("N", IFACE_ABSTRACT)});
    VornClass *c = built(def(image, "Test", "C", nullptr, T_PUBLIC, {method("N", PVN), method("M", PVN)}, {i}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    int offset = vorn_class_interface_offset(c, i);
    ASSERT_EQ(offset, 3);
    // The interface block first, then the class's own new slots (a NewSlot method that is not
    // final gives up the interface slot as its own and takes a new one).
    EXPECT_EQ(vtable_names(c), concat(object_slots(), {"C::M", "C::N", "C::M", "C::N"}));
    EXPECT_EQ(c->methods[1]->slot, 5);
    EXPECT_EQ(vorn_class_get_vtable_entry(c, offset)->name, std::string("M"));
}

TEST(VtableLayout, ReimplementedInterfaceTakesTheDerivedNewSlotMethod)
{
    VornImage *image = new_image("Reimpl");
    VornClass *i = iface(image, "Test", "I", {method("M", IFACE_ABSTRACT)});
    VornClass *a = def(image, "Test", "A", nullptr, T_PUBLIC, {method("M", PVN)}, {i});
    VornClass *b = built(def(image, "Test", "B", a, T_PUBLIC, {method("M", PVN)}, {i}));
    ASSERT_FALSE(b->has_failure) << failure_message(b);
    int offset = vorn_class_interface_offset(b, i);
    EXPECT_EQ(vorn_class_interface_offset(a, i), offset);
    EXPECT_EQ(vtable_names(a), concat(object_slots(), {"A::M", "A::M"}));
    EXPECT_EQ(vtable_names(b), concat(object_slots(), {"B::M", "A::M", "B::M"}));
    EXPECT_EQ(vtable_names(b)[offset], "B::M");
    EXPECT_EQ(vtable_names(b).back(), "B::M");
}

TEST(VtableLayout, InheritedInterfaceFollowsAnOverrideOfTheImplementation)
{
    VornImage *image = new_image("Inherit");
    VornClass *i = iface(image, "Test", "I", {method("M", IFACE_ABSTRACT)});
    VornClass *a = def(image, "Test", "A", nullptr, T_PUBLIC, {method("M", PVN)}, {i});
    VornClass *b = built(def(image, "Test", "B", a, T_PUBLIC, {method("M", PV)}));
    ASSERT_FALSE(b->has_failure) << failure_message(b);
    EXPECT_EQ(vtable_names(b), concat(object_slots(), {"B::M", "B::M"}));
}

TEST(VtableLayout, DefaultInterfaceMethodFillsAnUnimplementedSlot)
{
    VornImage *image = new_image("Dim");
    VornClass *i = iface(image, "Test", "I", {method("M", PVN)});
    VornClass *c = built(def(image, "Test", "C", nullptr, T_PUBLIC, {}, {i}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    EXPECT_EQ(vtable_names(c), concat(object_slots(), {"I::M"}));
}

TEST(VtableLayout, ClassImplementationReplacesTheDefault)
{
    VornImage *image = new_image("DimReplaced");
    VornClass *i = iface(image, "Test", "I", {method("M", PVN)});
    VornClass *c = built(def(image, "Test", "C", nullptr, T_PUBLIC, {method("M", PVN)}, {i}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    EXPECT_EQ(vtable_names(c), concat(object_slots(), {"C::M", "C::M"}));
}

// I declares M with a default; J and K each override it through their own MethodImpl rows.
struct DiamondWorld {
    VornClass *i, *j, *k;
    VornMethod *im;
};

DiamondWorld diamond(const char *name, bool k_extends_j)
{
    VornImage *image = new_image(name);
    DiamondWorld w;
    w.im = method("M", PVN);
    w.i = iface(image, "Test", "I", {w.im});
    VornMethod *j_impl = method("I.M", M_PRIVATE | M_VIRTUAL | M_FINAL);
    w.j = iface(image, "Test", "J", {j_impl}, {w.i});
    set_method_impls(w.j, {{w.im, j_impl}});
    std::vector<VornClass *> k_bases = {w.i};
    if (k_extends_j)
        k_bases.push_back(w.j);
    VornMethod *k_impl = method("I.M", M_PRIVATE | M_VIRTUAL | M_FINAL);
    w.k = iface(image, "Test", "K", {k_impl}, k_bases);
    set_method_impls(w.k, {{w.im, k_impl}});
    return w;
}

TEST(VtableLayout, DefaultsFromTwoUnrelatedInterfacesConflict)
{
    DiamondWorld w = diamond("Conflict", false);
    VornClass *c = built(def(new_image("ConflictUser"), "Test", "C", nullptr, T_PUBLIC, {}, {w.j, w.k}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    EXPECT_TRUE(vorn_class_has_dim_conflicts(c));
    EXPECT_TRUE(vorn_class_is_method_ambiguous(c, w.im));
}

TEST(VtableLayout, DefaultOfTheMoreDerivedInterfaceWins)
{
    DiamondWorld w = diamond("Derived", true);
    VornClass *c = built(def(new_image("DerivedUser"), "Test", "C", nullptr, T_PUBLIC, {}, {w.k}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    EXPECT_FALSE(vorn_class_has_dim_conflicts(c));
    int slot = vorn_class_interface_offset(c, w.i) + w.im->slot;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(c->vtable[slot], w.k->methods[0]);
}

TEST(VtableLayout, ClassImplementationLeavesNoConflict)
{
    DiamondWorld w = diamond("Resolved", false);
    VornClass *c = built(def(new_image("ResolvedUser"), "Test", "C", nullptr, T_PUBLIC, {method("M", PVN)}, {w.j, w.k, w.i}));
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    EXPECT_FALSE(vorn_class_has_dim_conflicts(c));
    int slot = vorn_class_interface_offset(c, w.i) + w.im->slot;
    EXPECT_EQ(std::string(c->vtable[slot]->klass->name), "C");
}

TEST(VtableLayout, MissingInterfaceImplementationFailsConcreteButNotAbstractClasses)
{
    VornImage *image = new_image("Missing");
    VornClass *i = iface(image, "Test", "I", {method("M", IFACE_ABSTRACT)});
    VornClass *abstract_class = built(def(image, "Test", "A", nullptr, T_PUBLIC | T_ABSTRACT, {}, {i}));
    EXPECT_FALSE(abstract_class->has_failure) << failure_message(abstract_class);
    VornClass *concrete = built(def(image, "Test", "C", nullptr, T_PUBLIC, {}, {i}));
    EXPECT_TRUE(concrete->has_failure);
    EXPECT_EQ(concrete->vtable, nullptr);
    EXPECT_NE(failure_message(concrete).find("VTable setup of type Test.C failed"), std::string::npos)
        << failure_message(concrete);
}

TEST(VtableLayout, ConcreteClassWithAnAbstractSlotFails)
{
    VornImage *image = new_image("AbstractSlot");
    VornClass *base = def(image, "Test", "B", nullptr, T_PUBLIC | T_ABSTRACT, {method("M", PVN | M_ABSTRACT)});
    VornClass *c = built(def(image, "Test", "C", base, T_PUBLIC));
    ASSERT_TRUE(c->has_failure);
    EXPECT_NE(failure_message(c).find("Type Test.C has invalid vtable method slot 3 with method none"), std::string::npos)
        << failure_message(c);
}

struct BadOverrideCase {
    const char *name;
    uint16_t decl_flags;
    uint16_t impl_flags;
    bool foreign_impl;
    const char *message;
};

class MalformedOverrides : public ::testing::TestWithParam<BadOverrideCase> {};

TEST_P(MalformedOverrides, BecomeTypeLoadFailures)
{
    const BadOverrideCase &bc = GetParam();
    VornImage *image = new_image(bc.name);
    VornMethod *decl = method("M", bc.decl_flags);
    VornClass *base = def(image, "Test", "B", nullptr, T_PUBLIC, {decl});
    VornMethod *impl = method("Impl", bc.impl_flags);
    VornClass *other = def(image, "Test", "Other", nullptr, T_PUBLIC, {method("X", PVN)});
    VornClass *c = def(image, "Test", "C", base, T_PUBLIC, {impl});
    if (bc.foreign_impl)
        impl->klass = other;
    vorn_class_init_internal(c);
    VornMethod *overrides[] = {decl, impl};
    vorn_class_setup_vtable_general(c, overrides, 1, nullptr);
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
    EXPECT_NE(failure_message(c).find(bc.message), std::string::npos) << failure_message(c);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedOverrides,
    ::testing::Values(
        BadOverrideCase{"foreign", PVN, PVN, true, "Method belongs to a different class than the declared one"},
        BadOverrideCase{"static", PVN, M_PUBLIC | M_STATIC, false,
                        "Static method can't override a non-static method and vice versa."},
        BadOverrideCase{"nonvirtualimpl", PVN, M_PUBLIC, false, "Method must be virtual to override a base type"},
        BadOverrideCase{"nonvirtualdecl", M_PUBLIC, PVN, false, "Cannot override a non virtual method in a base type"}),
    [](const ::testing::TestParamInfo<BadOverrideCase> &info) { return std::string(info.param.name); });

TEST(VtableLayout, OverrideOfAClassTheTypeDoesNotExtendFails)
{
    VornImage *image = new_image("Unrelated");
    VornMethod *decl = method("M", PVN);
    def(image, "Test", "Stranger", nullptr, T_PUBLIC, {decl});
    VornMethod *impl = method("M", PVN);
    VornClass *c = def(image, "Test", "C", nullptr, T_PUBLIC, {impl});
    vorn_class_init_internal(c);
    VornMethod *overrides[] = {decl, impl};
    vorn_class_setup_vtable_general(c, overrides, 1, nullptr);
    EXPECT_NE(failure_message(c).find("not extended or implemented by this type"), std::string::npos)
        << failure_message(c);
}

TEST(VtableLayout, CovariantReturnIsAcceptedAndIncompatibleReturnRejected)
{
    VornImage *image = new_image("Covariant");
    VornClass *animal = def(image, "Test", "Animal", nullptr, T_PUBLIC);
    VornClass *dog = def(image, "Test", "Dog", animal, T_PUBLIC);
    VornClass *stone = def(image, "Test", "Stone", nullptr, T_PUBLIC);
    VornMethod *decl = method("Get", PVN, &animal->byval_arg);
    VornClass *base = def(image, "Test", "Shelter", nullptr, T_PUBLIC, {decl});

    VornMethod *good = method("GetDog", M_PUBLIC | M_VIRTUAL | M_NEWSLOT | M_FINAL, &dog->byval_arg);
    VornClass *kennel = def(image, "Test", "Kennel", base, T_PUBLIC, {good});
    vorn_class_init_internal(kennel);
    VornMethod *good_overrides[] = {decl, good};
    vorn_class_setup_vtable_general(kennel, good_overrides, 1, nullptr);
    ASSERT_FALSE(kennel->has_failure) << failure_message(kennel);
    EXPECT_TRUE(vorn_method_get_is_covariant_override_impl(good));
    EXPECT_EQ(vtable_names(kennel)[3], "Kennel::GetDog");

    VornMethod *bad = method("GetStone", M_PUBLIC | M_VIRTUAL | M_NEWSLOT | M_FINAL, &stone->byval_arg);
    VornClass *quarry = def(image, "Test", "Quarry", base, T_PUBLIC, {bad});
    vorn_class_init_internal(quarry);
    VornMethod *bad_overrides[] = {decl, bad};
    vorn_class_setup_vtable_general(quarry, bad_overrides, 1, nullptr);
    ASSERT_TRUE(quarry->has_failure);
    EXPECT_NE(failure_message(quarry).find("but with an incompatible signature"), std::string::npos)
        << failure_message(quarry);
}

TEST(VtableLayout, ReferenceArraysGetTheTypedStoreRightAfterTheArraySlots)
{
    Core &c = core();
    VornClass *strings = szarray(c.string);
    ASSERT_TRUE(vorn_class_init_internal(strings)) << failure_message(strings);
    vorn_class_setup_vtable(strings);
    ASSERT_FALSE(strings->has_failure) << failure_message(strings);
    int array_slots = vorn_class_get_vtable_size(c.array);
    ASSERT_GT(strings->vtable_size, array_slots);
    EXPECT_EQ(vtable_names(strings)[array_slots], "[]::virt_stelemref");
    EXPECT_FALSE(vorn_class_setup_need_stelemref_method(szarray(c.int32)));
    EXPECT_TRUE(vorn_class_setup_need_stelemref_method(strings));
}

TEST(VtableLayout, GenericInstanceCopiesItsDefinitionsLayoutInflated)
{
    VornImage *image = new_image("GenericVt");
    VornClass *box = gtd(image, "Test", "Box`1", {0}, nullptr, T_PUBLIC, {method("Get", PVN)});
    box->methods[0]->signature->ret = &var(box, 0)->byval_arg;
    VornClass *box_of_string = built(inst(box, {core().string}));
    ASSERT_FALSE(box_of_string->has_failure) << failure_message(box_of_string);
    ASSERT_EQ(box_of_string->vtable_size, box->vtable_size);
    VornMethod *get = box_of_string->vtable[3];
    ASSERT_NE(get, nullptr);
    EXPECT_TRUE(get->is_inflated);
    EXPECT_EQ(get->klass, box_of_string);
    EXPECT_EQ(get->signature->ret, &core().string->byval_arg);
    EXPECT_EQ(get->slot, 3);
}

} // namespace

namespace {

std::string printed;

void capture_print(const char *text)
{
    printed += text;
}

TEST(VtableDump, PrintsTablesAndSlotsWhenTheDiagnosticSwitchIsSet)
{
    VornImage *image = new_image("Dumped");
    VornClass *i = iface(image, "Test", "IDumped", {method("Run", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT)});
    VornClass *c = def(image, "Test", "Dumped", nullptr, T_PUBLIC, {method("Run", M_PUBLIC | M_VIRTUAL | M_NEWSLOT)}, {i});
    vorn_class_init_internal(c);
    printed.clear();
    GPrintFunc previous = vorneg_set_print_handler(capture_print);
    vorn_print_vtable = true;
    vorn_class_setup_vtable(c);
    vorn_print_vtable = false;
    vorneg_set_print_handler(previous);
    std::string out = printed;
    ASSERT_FALSE(c->has_failure) << failure_message(c);
    for (const char *line : {"Packed interface table for class Test.Dumped has size 1\n",
                             "[LEVEL 0] Implemented interfaces by class Test.Dumped:\n",
                             "VTable Test.Dumped (vtable entries = 5, interfaces = 1)\n",
                             "  slot assigned: 003, slot index: 004 Dumped:Run\n",
                             "Interfaces Test.Dumped (max_iid = "})
        EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;
    EXPECT_NE(out.find("Interface flags: (0,F)"), std::string::npos) << out;
}

} // namespace
