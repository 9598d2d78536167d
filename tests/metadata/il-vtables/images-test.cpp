// End to end on whole images: every class of the core library and of the fixtures initialises
// with its vtable and interface table, fixture vtables hold the expected methods slot by slot,
// and UnsafeAccessor lookups read the MethodDef rows of a class whose methods are not set up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metadata/class/class-init.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/class/unsafe-accessor.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/relations/vtable-setup.h"
#include "vtables-fixture.h"

using namespace typesys_test;

namespace {

// Initialises every TypeDef of the image; answers "name: failure" for each class that fails.
std::vector<std::string> initialise_all(VornImage *image)
{
    std::vector<std::string> failures;
    uint32_t rows = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]);
    // TypeDef rows count from 1 and row 0 is the nil token, so the loop runs through rows
    // inclusive. Row 5, for example, becomes token 0x02000005.
    for (uint32_t row = 1; row <= rows; ++row) {
        VornError error;
        error_init(&error);
        VornClass *klass = vorn_class_get_checked(image, 0x02000000 | row, &error);
        // A null class is reported by row, because there is no name to print. If the loader left
        // no error behind, the line says "missing", so a silent null still counts as a failure.
        if (!klass) {
            failures.push_back("row " + std::to_string(row) + ": " +
                               (is_ok(&error) ? "missing" : vorn_error_get_message(&error)));
            vorn_error_cleanup(&error);
            continue;
        }
        vorn_error_cleanup(&error);
        vorn_class_init_internal(klass);
        // Interfaces skip the vtable step, and the check below asks them only for an interface
        // table. Every other class must have both tables.
        if (!m_class_is_interface(klass))
            vorn_class_setup_vtable(klass);
        bool tables = klass->interfaces_packed && (m_class_is_interface(klass) || klass->vtable);
        // A recorded failure takes precedence over absent tables, since a class that failed to
        // load may well lack them and the failure text tells more.
        if (klass->has_failure || !tables)
            failures.push_back(std::string(klass->name_space) + "." + klass->name + ": " +
                               (klass->has_failure ? failure_of(klass) : "no tables"));
    }
    return failures;
}

std::string joined(const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Only loads the class. It does not go through ready(), which matters to the UnsafeAccessor test,
// where the method table must not exist yet.
VornClass *vt(const char *name)
{
    return load(fixture_image("VtFix"), "Vt", name);
}

// Initialises first and builds the vtable second, then hands back the same class so that calls can
// be nested. A load failure is not checked here, so tests look at has_failure themselves before
// they trust the slots.
VornClass *ready(VornClass *klass)
{
    vorn_class_init_internal(klass);
    vorn_class_setup_vtable(klass);
    return klass;
}

// Answers "-" for an empty slot, for a class without a vtable and for a slot at or past
// vtable_size, so a wrong layout shows up as a failed comparison instead of a read past the end.
std::string entry(VornClass *klass, int slot)
{
    VornMethod *m = klass->vtable && slot < klass->vtable_size ? klass->vtable[slot] : nullptr;
    return m ? std::string(m->klass->name) + "::" + m->name : "-";
}

class VtablesOnImages : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

TEST_F(VtablesOnImages, EveryCoreLibraryClassInitialisesWithItsTables)
{
    std::vector<std::string> failures = initialise_all(corlib());
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

TEST_F(VtablesOnImages, EveryFixtureClassInitialisesWithItsTables)
{
    std::vector<std::string> failures = initialise_all(fixture_image("VtFix"));
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

// Slots are counted from the size of Object's vtable. If that were 4, Base would put N in 4 and M
// in 5. Derived replaces M in 5 but declares N as a new slot, so Base::N stays in 4 and Derived::N
// goes to 6, giving a size of 7.
TEST_F(VtablesOnImages, OverrideAndNewSlot)
{
    VornClass *base = ready(vt("Base"));
    VornClass *derived = ready(vt("Derived"));
    ASSERT_FALSE(derived->has_failure) << failure_of(derived);
    VornClass *object = corlib_class("System", "Object");
    int first = ready(object)->vtable_size;
    ASSERT_EQ(base->vtable_size, first + 2);
    ASSERT_EQ(derived->vtable_size, first + 3);
    EXPECT_EQ(entry(base, first), "Base::N");
    EXPECT_EQ(entry(base, first + 1), "Base::M");
    EXPECT_EQ(entry(derived, first), "Base::N");
    EXPECT_EQ(entry(derived, first + 1), "Derived::M");
    EXPECT_EQ(entry(derived, first + 2), "Derived::N");
    // Compares addresses, not contents: a class that adds or overrides no virtual method shares
    // its parent's vtable array.
    EXPECT_EQ(ready(vt("Plain"))->vtable, object->vtable);
}

TEST_F(VtablesOnImages, InterfaceImplementationReimplementationAndExplicitOverride)
{
    VornClass *iface = vt("IRun");
    VornClass *runner = ready(vt("Runner"));
    VornClass *rerunner = ready(vt("ReRunner"));
    VornClass *explicit_impl = ready(vt("Explicit"));
    for (VornClass *k : {runner, rerunner, explicit_impl})
        ASSERT_FALSE(k->has_failure) << k->name << ": " << failure_of(k);
    int offset = vorn_class_interface_offset(runner, iface);
    ASSERT_GE(offset, 0);
    // Implementing the interface again in a subclass does not move it. The offset stays that of
    // Runner and only the method stored in the slot changes.
    EXPECT_EQ(vorn_class_interface_offset(rerunner, iface), offset);
    EXPECT_EQ(entry(runner, offset), "Runner::Run");
    EXPECT_EQ(entry(rerunner, offset), "ReRunner::Run");
    // An explicit implementation carries the interface's full name in its own method name, hence
    // the second "Vt.IRun." after the class name.
    EXPECT_EQ(entry(explicit_impl, vorn_class_interface_offset(explicit_impl, iface)), "Explicit::Vt.IRun.Run");
}

TEST_F(VtablesOnImages, DefaultInterfaceMethodsAndTheirConflicts)
{
    VornClass *idefault = vt("IDefault");
    VornClass *uses = ready(vt("UsesDefault"));
    ASSERT_FALSE(uses->has_failure) << failure_of(uses);
    // The class supplies no body of its own, so the slot holds the interface's method and entry()
    // prints the interface as its owner.
    EXPECT_EQ(entry(uses, vorn_class_interface_offset(uses, idefault)), "IDefault::Hello");
    VornClass *ambiguous = ready(vt("Ambiguous"));
    // Conflicting default methods do not make the class fail to load. The conflict is kept as a
    // separate mark on the class, so both facts are checked.
    ASSERT_FALSE(ambiguous->has_failure) << failure_of(ambiguous);
    EXPECT_TRUE(vorn_class_has_dim_conflicts(ambiguous));
}

TEST_F(VtablesOnImages, CovariantReturnAndFlags)
{
    VornClass *kennel = ready(vt("Kennel"));
    ASSERT_FALSE(kennel->has_failure) << failure_of(kennel);
    VornClass *with_cctor = ready(vt("WithCctor"));
    EXPECT_TRUE(with_cctor->has_cctor);
    EXPECT_FALSE(kennel->has_cctor);
    EXPECT_TRUE(vorn_class_has_finalizer(ready(vt("Finalizing"))));
    EXPECT_FALSE(vorn_class_has_finalizer(kennel));
}

// Resolves a method of Vt.Wanted by token and returns its signature, or null when the method
// cannot be loaded. The checks are EXPECT because the fatal ASSERT forms need a function that
// returns void.
VornMethodSignature *wanted_signature(const char *name)
{
    VornClass *wanted = vt("Wanted");
    VornError error;
    error_init(&error);
    VornMethod *m = vorn_get_method_checked(wanted->image, method_token(wanted, name), wanted, nullptr, &error);
    EXPECT_TRUE(is_ok(&error)) << name;
    VornMethodSignature *sig = m ? vorn_method_signature_checked_slow(m, &error) : nullptr;
    EXPECT_TRUE(is_ok(&error)) << name;
    vorn_error_cleanup(&error);
    return sig;
}

TEST_F(VtablesOnImages, UnsafeAccessorTellsModifierOverloadsApartFromMetadataRows)
{
    VornClass *overloads = vt("Overloads");
    // This is the condition the whole test rests on: with a method table present, the lookup would
    // no longer have to read the MethodDef rows. Overloads is therefore loaded with vt() and never
    // passed to ready().
    ASSERT_EQ(overloads->methods, nullptr) << "the rows are searched before the method table exists";
    // The expected token for the marked overload is this one plus 1, so the two Take methods must
    // stay in neighbouring rows of the fixture, the plain one first.
    uint32_t first_take = method_token(overloads, "Take");
    struct Case {
        const char *wanted;
        const char *name;
        uint32_t token;
    } cases[] = {{"Plain", "Take", first_take},
                 {"Marked", "Take", first_take + 1},
                 {"OnlyWithModifier", "Only", method_token(overloads, "Only")}};
    for (const Case &c : cases) {
        VornError error;
        error_init(&error);
        VornMethod *found = vorn_unsafe_accessor_find_method(overloads, c.name, wanted_signature(c.wanted), overloads,
                                                             &error);
        EXPECT_TRUE(is_ok(&error)) << c.wanted << ": " << vorn_error_get_message(&error);
        ASSERT_NE(found, nullptr) << c.wanted;
        EXPECT_EQ(found->token, c.token) << c.wanted;
        vorn_error_cleanup(&error);
    }
}

} // namespace
