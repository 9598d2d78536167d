// Access checks across assemblies: member access levels, friends named with and without a
// public key token, IgnoresAccessChecksTo, family access through context classes and generic
// definitions, nested type visibility, instantiations, wrappers and fields. The library VtLib
// names its friends in InternalsVisibleTo attributes; each caller is an assembly of its own.
#include <gtest/gtest.h>

#include <string>

#include "metadata/relations/access-checks.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "vtables-fixture.h"

using namespace vt_test;

namespace {

// Asks who may reach which member or type across assemblies and compares the answers with expected
// ones. api() and level() supply the target in VtLib, and caller_in() the calling method
// App.Caller.Call of a named assembly. The early tests send such pairs through the full method
// check, then question the friendship helpers directly; the middle ones put classes to the member
// and type checks. Method records are shared between tests, so one that alters a caller has to put
// it back.
VornClass *api() { return cls("VtLib", "Lib", "Api"); }

// L1..L6: private, family-and-assembly, assembly, family, family-or-assembly, public.
VornMethod *level(int n) { return method_named(api(), ("L" + std::to_string(n)).c_str()); }

VornMethod *caller_in(const char *assembly) { return method_named(cls(assembly, "App", "Caller"), "Call"); }

VornAssembly *assembly_of(const char *name) { return image(name)->assembly; }

TEST(AccessChecks, MemberLevelsFromAnotherAssemblyWithAndWithoutFriendship)
{
    // The three callers differ in one trait each: no relation, friendship, or descent. Level 2
    // needs friendship and descent together, so neither the friend nor the subclass gets in; level
    // 5 needs one of them, so both do.
    struct Case {
        int level;
        bool stranger, friendly, subclass;
    } cases[] = {{1, false, false, false}, {2, false, false, false}, {3, false, true, false},
                 {4, false, false, true},  {5, false, true, true},   {6, true, true, true}};
    VornMethod *stranger = caller_in("VtStranger");
    VornMethod *friendly = caller_in("VtFriend"); // named "vtfriend" by the library
    VornMethod *subclass = caller_in("VtSub");
    for (const Case &c : cases) {
        VornMethod *callee = level(c.level);
        EXPECT_EQ(vorn_method_can_access_method(stranger, callee), c.stranger) << "level " << c.level;
        EXPECT_EQ(vorn_method_can_access_method(friendly, callee), c.friendly) << "level " << c.level;
        EXPECT_EQ(vorn_method_can_access_method(subclass, callee), c.subclass) << "level " << c.level;
    }
}

TEST(AccessChecks, FriendWithAPublicKeyTokenRequiresTheSameToken)
{
    // Pins the tokens the fixtures were signed with, so that a fixture built with another key
    // fails here and not in the access answers below.
    ASSERT_STREQ(assembly_of("VtSigned")->aname.public_key_token, "42a6f99213780a68");
    ASSERT_STREQ(assembly_of("VtSigned2")->aname.public_key_token, "ac27f310965d5180");
    // Level 3 is the assembly level, where friendship alone decides, so these answers isolate the
    // token comparison.
    EXPECT_TRUE(vorn_method_can_access_method(caller_in("VtSigned"), level(3))) << "tokens compare ignoring case";
    EXPECT_FALSE(vorn_method_can_access_method(caller_in("VtSigned2"), level(3)));
    EXPECT_FALSE(vorn_method_can_access_method(caller_in("VtUnsigned"), level(3)));
    // The assembly asking for access comes first, the one that owns the internals second.
    EXPECT_TRUE(can_access_internals(assembly_of("VtSigned"), assembly_of("VtLib")));
    EXPECT_FALSE(can_access_internals(assembly_of("VtSigned2"), assembly_of("VtLib")));
}

TEST(AccessChecks, IgnoresAccessChecksToGrantsPrivateAccessByNameIgnoringCase)
{
    VornMethod *caller = caller_in("VtBold");
    EXPECT_TRUE(vorn_method_can_access_method(caller, level(1)));
    EXPECT_TRUE(ignores_access_checks_to(assembly_of("VtBold"), assembly_of("VtLib")));
    // Ignoring the checks also opens internals, without VtLib having to name VtBold as a friend.
    EXPECT_TRUE(can_access_internals(assembly_of("VtBold"), assembly_of("VtLib")));
    // The grant runs one way: VtBold declares it for itself and gives VtLib nothing in return.
    EXPECT_FALSE(ignores_access_checks_to(assembly_of("VtLib"), assembly_of("VtBold")));
    EXPECT_FALSE(ignores_access_checks_to(assembly_of("VtStranger"), assembly_of("VtLib")));
}

TEST(AccessChecks, FamilyAccessThroughAContextClass)
{
    VornClass *base = fix("Acc", "Base");
    VornClass *derived = fix("Acc", "Derived");
    VornClass *other = fix("Acc", "Other");
    // The arguments are the accessing class, the class that owns the member, the context class and
    // the access level, here 4 for family.
    EXPECT_TRUE(can_access_member(derived, base, derived, 4));
    EXPECT_TRUE(can_access_member(derived, base, nullptr, 4));
    // Derived may use the member of Base, yet not through an unrelated context class; the null
    // context above leaves that condition out.
    EXPECT_FALSE(can_access_member(derived, base, other, 4));
    EXPECT_FALSE(can_access_member(other, derived, nullptr, 4));
}

TEST(AccessChecks, FamilyAccessComparesGenericDefinitions)
{
    VornClass *sub = fix("Acc", "Sub"); // extends G`1<string>
    VornClass *g_of_int = instance(fix("Acc", "G`1"), {core("System", "Int32")});
    // Sub descends from the string instance, so the int instance is not among its parents. Access
    // is granted because both reduce to the definition G`1.
    EXPECT_TRUE(can_access_member(sub, g_of_int, nullptr, 4));
    EXPECT_TRUE(vorn_class_has_parent_and_ignore_generics(sub, g_of_int));
    // The counter-example: a class without G`1 among its parents is still refused, so ignoring the
    // arguments does not ignore the definition.
    EXPECT_FALSE(vorn_class_has_parent_and_ignore_generics(fix("Acc", "Base"), g_of_int));
}

TEST(AccessChecks, NestedTypeVisibility)
{
    VornClass *outer = fix("Acc", "Outer");
    VornClass *secret = fix("Acc", "Outer/Secret");
    VornClass *sibling = fix("Acc", "Outer/Sibling");
    VornClass *deep = fix("Acc", "Outer/Sibling/Deep");
    VornClass *stranger = cls("VtStranger", "App", "Caller");
    VornClass *internal = fix("Acc", "Internal");
    // Two types nested in the same outer type reach each other's private nesting level, while the
    // stranger below does not.
    EXPECT_TRUE(can_access_type(sibling, secret));
    EXPECT_TRUE(can_access_type(outer, secret));
    EXPECT_FALSE(can_access_type(stranger, secret));
    EXPECT_TRUE(can_access_type(stranger, sibling));
    EXPECT_TRUE(can_access_type(outer, internal));
    EXPECT_FALSE(can_access_type(stranger, internal));
    // Nesting counts through several levels: Deep sits in Sibling, which sits in Outer.
    EXPECT_TRUE(is_nesting_type(outer, deep));
    // Siblings do not enclose one another, so the access granted between them above comes from
    // their common outer type.
    EXPECT_FALSE(is_nesting_type(sibling, secret));
}

TEST(AccessChecks, InstantiationOverAPrivateNestedTypeIsNotAccessibleFromOutside)
{
    VornClass *owner = fix("Acc", "Owner");
    VornClass *hidden = fix("Acc", "Owner/Hidden");
    VornClass *holder = fix("Acc", "Holder`1");
    VornClass *stranger = cls("VtStranger", "App", "Caller");
    // An instance is as visible as its arguments allow. Holder`1 over String is open to the same
    // stranger two lines below, so the refusal here is due to Hidden.
    EXPECT_FALSE(can_access_type(stranger, instance(holder, {hidden})));
    EXPECT_TRUE(can_access_type(owner, instance(holder, {hidden})));
    EXPECT_TRUE(can_access_type(stranger, instance(holder, {core("System", "String")})));
}

TEST(AccessChecks, WrappersAreAlwaysAllowed)
{
    VornMethod *caller = caller_in("VtStranger");
    ASSERT_EQ(caller->wrapper_type, 0);
    caller->wrapper_type = 3; // as if the caller were a wrapper the runtime made
    EXPECT_TRUE(vorn_method_can_access_method(caller, level(1)));
    // Restored because other tests fetch the same caller. The refusal that follows also proves
    // that the wrapper mark alone opened the private member.
    caller->wrapper_type = 0;
    EXPECT_FALSE(vorn_method_can_access_method(caller, level(1)));
}

VornClassField *field_named(VornClass *klass, const char *name)
{
    // Fields are set up before the walk. An unknown name records a failure and yields null, which
    // the callers pass on unchecked.
    vorn_class_setup_fields(klass);
    void *iter = nullptr;
    while (VornClassField *f = vorn_class_get_fields_internal(klass, &iter))
        if (std::string(f->name) == name)
            return f;
    ADD_FAILURE() << "no field " << name;
    return nullptr;
}

TEST(AccessChecks, FieldAccessUsesTheFieldsAttributes)
{
    VornMethod *stranger = caller_in("VtStranger");
    EXPECT_FALSE(vorn_method_can_access_field(stranger, field_named(api(), "secret")));
    EXPECT_TRUE(vorn_method_can_access_field(stranger, field_named(api(), "open")));
    // The IgnoresAccessChecksTo grant covers fields as well as methods: the field refused to the
    // stranger opens for VtBold.
    EXPECT_TRUE(vorn_method_can_access_field(caller_in("VtBold"), field_named(api(), "secret")));
}

} // namespace
