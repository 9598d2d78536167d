// Overrides that are inaccessible (the VORN_DISABLE_KXB_HACK switch, read once per process, so
// each setting runs in a child process) and metadata that no valid image holds: declarations
// whose slots lie outside the vtable, interfaces that extend each other, and classes whose
// initialisation reaches itself. All of them end in answers or type-load failures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "class-world-double.h"
#include "metadata/assignability.h"
#include "metadata/class-init.h"
#include "metadata/class-methods-slots.h"
#include "metadata/vtable-setup.h"

using namespace world;

namespace {

// Builds a class in one assembly whose method overrides an assembly-private virtual method of
// a class in another assembly, and exits with 0 when the build succeeded, 1 when it failed with
// the access message, 2 otherwise.
[[noreturn]] void build_inaccessible_override()
{
    VornImage *lib = new_image("KxbLib");
    VornClass *base = def(lib, "Lib", "Base", nullptr, T_PUBLIC, {method("Hook", M_ASSEM | M_VIRTUAL | M_NEWSLOT)});
    VornClass *derived = def(new_image("KxbApp"), "App", "Derived", base, T_PUBLIC,
                             {method("Hook", M_PUBLIC | M_VIRTUAL)});
    vorn_class_init_internal(derived);
    vorn_class_setup_vtable(derived);
    if (!derived->has_failure)
        exit(0);
    std::string message = failure_message(derived);
    exit(message.find("overrides method 'Base:Hook' which is not accessible") != std::string::npos ? 1 : 2);
}

// The switch is read once per process, so each child starts afresh (re-executed, not forked).
TEST(VtableAccessSwitch, InaccessibleOverrideAcceptedWhenTheSwitchIsUnset)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            unsetenv("VORN_DISABLE_KXB_HACK");
            build_inaccessible_override();
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(VtableAccessSwitch, InaccessibleOverrideRejectedWhenTheSwitchIsSet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("VORN_DISABLE_KXB_HACK", "1", 1);
            build_inaccessible_override();
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(VtableUntrusted, DeclarationSlotOutsideTheVtableIsAFailure)
{
    VornImage *image = new_image("BadSlot");
    VornMethod *decl = method("M", M_PUBLIC | M_VIRTUAL | M_NEWSLOT);
    VornClass *base = def(image, "Test", "B", nullptr, T_PUBLIC, {decl});
    VornMethod *impl = method("M", M_PUBLIC | M_VIRTUAL);
    VornClass *c = def(image, "Test", "C", base, T_PUBLIC, {impl});
    vorn_class_init_internal(c);
    vorn_class_setup_vtable(base);
    decl->slot = 30000; // as if the declaration's class claimed a slot far past its vtable
    VornMethod *overrides[] = {decl, impl};
    vorn_class_setup_vtable_general(c, overrides, 1, nullptr);
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
    decl->slot = 3;
}

TEST(VtableUntrusted, InterfaceMethodSlotOutsideItsBlockIsAFailure)
{
    VornImage *image = new_image("BadIfaceSlot");
    VornMethod *im = method("M", M_PUBLIC | M_VIRTUAL | M_ABSTRACT | M_NEWSLOT);
    VornClass *i = iface(image, "Test", "I", {im});
    im->slot = 500;
    VornClass *c = def(image, "Test", "C", nullptr, T_PUBLIC, {method("M", M_PUBLIC | M_VIRTUAL | M_NEWSLOT)}, {i});
    vorn_class_init_internal(c);
    vorn_class_setup_vtable(c);
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
}

TEST(VtableUntrusted, InterfacesThatExtendEachOtherEndInAFailure)
{
    VornImage *image = new_image("IfaceCycle");
    VornClass *a = iface(image, "Test", "IA");
    VornClass *b = iface(image, "Test", "IB", {}, {a});
    a->interfaces = static_cast<VornClass **>(alloc0(sizeof(VornClass *)));
    a->interfaces[0] = b;
    a->interface_count = 1;
    VornClass *c = def(image, "Test", "C", nullptr, T_PUBLIC, {}, {a});
    EXPECT_FALSE(vorn_class_init_internal(c));
    EXPECT_TRUE(c->has_failure);
    EXPECT_FALSE(vorn_class_is_assignable_from_slow(core().string, c));
}

TEST(VtableUntrusted, ArraysWhoseCastClassesReachEachOtherEndInAFailure)
{
    VornImage *image = new_image("CastCycle");
    VornClass *one = md_array(def(image, "Test", "One", nullptr, T_PUBLIC), 2);
    VornClass *two = md_array(def(image, "Test", "Two", nullptr, T_PUBLIC), 3);
    one->cast_class = two;
    two->cast_class = one;
    EXPECT_FALSE(vorn_class_init_internal(one));
    EXPECT_TRUE(one->inited);
    EXPECT_TRUE(two->inited);
    EXPECT_NE(failure_message(two).find("Recursive type definition detected"), std::string::npos)
        << failure_message(two);
}

} // namespace

namespace {

TEST(AssignabilityUntrusted, ConstraintsThatReferToEachOtherEndWithAnAnswer)
{
    VornClass *g = gtd(new_image("ConstraintCycle"), "Test", "Cyc`2", {0x4, 0x4}, nullptr, T_PUBLIC);
    VornClass *t = var(g, 0);
    VornClass *u = var(g, 1);
    constrain(t, {u});
    constrain(u, {t});
    VornClass *other = def(new_image("ConstraintCycleUser"), "Test", "Other", nullptr, T_PUBLIC);
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(other, t));
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(u, u));
    vorn_gparam_is_assignable_from(t, u); // any answer will do; it must come back
}

TEST(VtableUntrusted, InterfaceOverrideOfANonVirtualDeclarationIsAFailure)
{
    VornImage *image = new_image("IfaceNonVirtual");
    VornMethod *helper = method("Helper", M_PUBLIC | M_STATIC);
    VornClass *i = iface(image, "Test", "I", {helper});
    VornMethod *impl = method("I.Helper", M_PRIVATE | M_VIRTUAL | M_FINAL);
    VornClass *j = iface(image, "Test", "J", {impl}, {i});
    set_method_impls(j, {{helper, impl}});
    VornClass *c = def(image, "Test", "C", nullptr, T_PUBLIC, {}, {j});
    vorn_class_init_internal(c);
    vorn_class_setup_vtable(c);
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
}

TEST(VtableUntrusted, OverrideOfAMethodOutsideTheClasssTableEndsWithoutRecursing)
{
    VornImage *image = new_image("Orphan");
    VornMethod *listed = method("Listed", M_PUBLIC | M_VIRTUAL | M_NEWSLOT);
    VornClass *c = def(image, "Test", "C", nullptr, T_PUBLIC, {listed});
    VornMethod *orphan = method("Orphan", M_PUBLIC | M_VIRTUAL | M_NEWSLOT);
    orphan->klass = c; // claims the class but is not in its method table, so it has no slot
    vorn_class_init_internal(c);
    VornMethod *overrides[] = {orphan, listed};
    vorn_class_setup_vtable_general(c, overrides, 1, nullptr);
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
}

} // namespace
