// Overrides that are inaccessible (the VORN_DISABLE_KXB_HACK switch, read once per process, so
// each setting runs in a child process) and metadata that no valid image holds: interfaces that
// extend each other, type parameters constrained by each other, interface overrides of static
// methods, and records corrupted the way a broken image could leave them (declaration slots
// outside the vtable, interface slots outside their block, cast classes that reach each other,
// overrides of methods outside the class's table). All of them end in answers or type-load
// failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "metadata/relations/assignability.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/relations/vtable-setup.h"
#include "vtables-fixture.h"

using namespace vt_test;

namespace {

// App.Derived of VtStranger overrides Lib.Hooked::Hook of VtLib, which is assembly-private and
// VtStranger no friend. Exits with 0 when the vtable was built, 1 when it failed with the access
// message, 2 otherwise.
[[noreturn]] void build_inaccessible_override()
{
    VornClass *derived = cls("VtStranger", "App", "Derived");
    if (!derived)
        exit(3);
    ready(derived);
    if (!derived->has_failure)
        exit(0);
    std::string message = failure(derived);
    if (message.find("overrides method 'Lib.Hooked:Hook ()' which is not accessible") != std::string::npos)
        exit(1);
    fprintf(stderr, "unexpected failure: %s\n", message.c_str());
    exit(2);
}

// The switch as the child sees it from its start: set or unset for the scope, as it was after.
class SwitchForChild {
public:
    explicit SwitchForChild(bool set)
    {
        const char *old = getenv("VORN_DISABLE_KXB_HACK");
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (set)
            setenv("VORN_DISABLE_KXB_HACK", "1", 1);
        else
            unsetenv("VORN_DISABLE_KXB_HACK");
    }
    ~SwitchForChild()
    {
        if (had_)
            setenv("VORN_DISABLE_KXB_HACK", old_.c_str(), 1);
        else
            unsetenv("VORN_DISABLE_KXB_HACK");
    }

private:
    bool had_;
    std::string old_;
};

// The switch is read once per process, and the engine's start-up (before the first test) may
// already read it, so each child starts afresh (re-executed, not forked) with the switch already
// in its environment.
TEST(VtableAccessSwitch, InaccessibleOverrideAcceptedWhenTheSwitchIsUnset)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SwitchForChild unset(false);
    EXPECT_EXIT(build_inaccessible_override(), ::testing::ExitedWithCode(0), "");
}

TEST(VtableAccessSwitch, InaccessibleOverrideRejectedWhenTheSwitchIsSet)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SwitchForChild set(true);
    EXPECT_EXIT(build_inaccessible_override(), ::testing::ExitedWithCode(1), "");
}

TEST(VtableUntrusted, InterfacesThatExtendEachOtherEndInAFailure)
{
    VornClass *c = cls("VtBad", "Bad", "CycleUser");
    EXPECT_FALSE(vorn_class_init_internal(c));
    EXPECT_TRUE(c->has_failure);
    EXPECT_FALSE(vorn_class_is_assignable_from_slow(core("System", "String"), c));
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(cls("VtBad", "Bad", "ICycA"), core("System", "String")));
}

TEST(AssignabilityUntrusted, ConstraintsThatReferToEachOtherEndWithAnAnswer)
{
    VornClass *g = cls("VtBad", "Bad", "Cyc`2");
    VornClass *t = type_param(g, 0);
    VornClass *u = type_param(g, 1);
    EXPECT_FALSE(vorn_class_is_assignable_from_internal(cls("VtBad", "Bad", "Other"), t));
    EXPECT_TRUE(vorn_class_is_assignable_from_internal(u, u));
    vorn_gparam_is_assignable_from(t, u); // any answer will do; it must come back
    vorn_generic_param_get_base_type(t);
}

TEST(VtableUntrusted, InterfaceOverrideOfAStaticDeclarationIsAFailure)
{
    VornClass *c = ready(cls("VtBad", "Bad", "StaticUser"));
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
}

TEST(VtableUntrusted, DeclarationSlotOutsideTheVtableIsAFailure)
{
    VornClass *base = ready(cls("VtRaw", "Raw", "SlotB"));
    VornClass *c = cls("VtRaw", "Raw", "SlotC");
    VornMethod *decl = method_named(base, "M");
    VornMethod *impl = method_named(c, "M");
    ASSERT_TRUE(vorn_class_init_internal(c)) << failure(c);
    ASSERT_EQ(c->vtable, nullptr);
    int16_t slot = decl->slot;
    decl->slot = 30000; // as if the declaration's class claimed a slot far past its vtable
    VornMethod *overrides[] = {decl, impl};
    vorn_class_setup_vtable_general(c, overrides, 1, nullptr);
    decl->slot = slot;
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
}

TEST(VtableUntrusted, InterfaceMethodSlotOutsideItsBlockIsAFailure)
{
    VornClass *i = cls("VtRaw", "Raw", "IBadSlot");
    vorn_class_setup_methods(i);
    VornMethod *im = method_named(i, "M");
    ASSERT_EQ(im->slot, 0);
    im->slot = 500;
    VornClass *c = ready(cls("VtRaw", "Raw", "BadSlotUser"));
    im->slot = 0;
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
}

TEST(VtableUntrusted, ArraysWhoseCastClassesReachEachOtherEndInAFailure)
{
    VornClass *one = array_of(cls("VtRaw", "Raw", "One"), 2);
    VornClass *two = array_of(cls("VtRaw", "Raw", "Two"), 3);
    ASSERT_FALSE(one->inited || two->inited);
    one->cast_class = two;
    two->cast_class = one;
    EXPECT_FALSE(vorn_class_init_internal(one));
    EXPECT_TRUE(one->inited);
    EXPECT_TRUE(two->inited);
    EXPECT_NE(failure(two).find("Recursive type definition detected"), std::string::npos) << failure(two);
}

TEST(VtableUntrusted, OverrideOfAMethodOutsideTheClasssTableEndsWithoutRecursing)
{
    VornClass *c = cls("VtRaw", "Raw", "OrphanHost");
    VornMethod *listed = method_named(c, "Listed");
    ASSERT_TRUE(vorn_class_init_internal(c)) << failure(c);
    // A method record that claims the class but is not in its method table, so it has no slot.
    VornMethod orphan = *listed;
    orphan.name = "Orphan";
    orphan.slot = -1;
    orphan.token = 0;
    VornMethod *overrides[] = {&orphan, listed};
    vorn_class_setup_vtable_general(c, overrides, 1, nullptr);
    EXPECT_TRUE(c->has_failure);
    EXPECT_EQ(c->vtable, nullptr);
}

// A class whose vtable needs one that cannot be built records the failure of that dependency:
// its parent, its generic definition, or a generic instance among its type arguments.
TEST(VtableUntrusted, FailuresOfTheClassesAVtableNeedsAreRecordedOnIt)
{
    VornClass *int32 = core("System", "Int32");
    VornClass *gen_of_int = instance(cls("VtBad", "Bad", "GenNoImpl`1"), {int32});
    VornClass *holder_of_gen = instance(cls("VtBad", "Bad", "Holder`1"), {gen_of_int});
    // The abstract method both leave empty comes right after Object's slots.
    const std::string empty_slot = " has invalid vtable method slot " + std::to_string(object_slots().size()) +
                                   " with method none";
    const std::string subclass = "Parent class vtable failed to initialize, due to: Type Bad.UnbuiltNoImpl" + empty_slot;
    const std::string generic = "Generic type definition failed to init, due to: Type Bad.GenNoImpl`1[T]" + empty_slot;
    struct Case {
        const char *what;
        VornClass *klass;
        bool initialises; // the failure shows only when the vtable is built
        std::string message;
    } cases[] = {
        {"subclass", cls("VtBad", "Bad", "ChildOfUnbuilt"), false, subclass},
        {"generic instance", gen_of_int, false, generic},
        {"instance over a failing instance", holder_of_gen, true, "Failed to load generic parameter 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vorn_class_init_internal(c.klass), c.initialises) << failure(c.klass);
        vorn_class_setup_vtable(c.klass);
        EXPECT_TRUE(c.klass->has_failure);
        EXPECT_EQ(c.klass->vtable, nullptr);
        EXPECT_EQ(failure(c.klass), c.message);
    }
}

} // namespace
