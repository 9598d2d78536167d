// Access checks across two assemblies: member access levels, friends with and without a
// public key token, IgnoresAccessChecksTo, family access through context classes and generic
// definitions, nested type visibility, instantiations and wrappers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "class-world-double.h"
#include "eglib/glib.h"
#include "metadata/access-checks.h"
#include "metadata/assembly.h"

using namespace world;

namespace {

VornAssemblyName *name_entry(const char *name, const char *token)
{
    auto *aname = static_cast<VornAssemblyName *>(world::alloc0(sizeof(VornAssemblyName)));
    aname->name = name;
    snprintf(aname->public_key_token, sizeof(aname->public_key_token), "%s", token);
    return aname;
}

void add_friend(VornImage *image, const char *name, const char *token = "")
{
    VornAssembly *assembly = assembly_of(image);
    assembly->friend_assembly_names = vorneg_g_slist_prepend(assembly->friend_assembly_names, name_entry(name, token));
}

void add_ignores_access_checks_to(VornImage *image, const char *name)
{
    VornAssembly *assembly = assembly_of(image);
    assembly->ignores_checks_assembly_names =
        vorneg_g_slist_prepend(assembly->ignores_checks_assembly_names, name_entry(name, ""));
}

struct Library {
    VornImage *image;
    VornClass *type;   // public class with one method per access level
    VornMethod *by_level[7];
};

Library library(const char *name)
{
    Library lib;
    lib.image = new_image(name, "0123456789abcdef");
    std::vector<VornMethod *> methods;
    for (int level = 1; level <= 6; ++level) {
        lib.by_level[level] = method(("L" + std::to_string(level)).c_str(), static_cast<uint16_t>(level));
        methods.push_back(lib.by_level[level]);
    }
    lib.type = def(lib.image, "Lib", "Api", nullptr, T_PUBLIC, methods);
    return lib;
}

VornMethod *caller_in(VornImage *image, VornClass *parent = nullptr)
{
    VornMethod *m = method("Call", M_PUBLIC);
    def(image, "App", "Caller", parent, T_PUBLIC, {m});
    return m;
}

TEST(AccessChecks, MemberLevelsFromAnotherAssemblyWithAndWithoutFriendship)
{
    struct Case {
        int level;
        bool stranger, friendly, subclass;
    } cases[] = {{1, false, false, false}, {2, false, false, false}, {3, false, true, false},
                 {4, false, false, true},  {5, false, true, true},   {6, true, true, true}};
    Library lib = library("LibLevels");
    add_friend(lib.image, "friendapp");
    VornMethod *stranger = caller_in(new_image("StrangerApp"));
    VornMethod *friendly = caller_in(new_image("FriendApp"));
    VornMethod *subclass = caller_in(new_image("SubApp"), lib.type);
    for (const Case &c : cases) {
        VornMethod *callee = lib.by_level[c.level];
        EXPECT_EQ(vorn_method_can_access_method(stranger, callee), c.stranger) << "level " << c.level;
        EXPECT_EQ(vorn_method_can_access_method(friendly, callee), c.friendly) << "level " << c.level;
        EXPECT_EQ(vorn_method_can_access_method(subclass, callee), c.subclass) << "level " << c.level;
    }
}

TEST(AccessChecks, FriendWithAPublicKeyTokenRequiresTheSameToken)
{
    Library lib = library("LibToken");
    add_friend(lib.image, "Signed", "00112233aabbccdd");
    VornMethod *matching = caller_in(new_image("Signed", "00112233AABBCCDD"));
    EXPECT_TRUE(vorn_method_can_access_method(matching, lib.by_level[3]));
    Library lib2 = library("LibToken2");
    add_friend(lib2.image, "Signed2", "00112233aabbccdd");
    VornMethod *mismatched = caller_in(new_image("Signed2", "ffffffffffffffff"));
    EXPECT_FALSE(vorn_method_can_access_method(mismatched, lib2.by_level[3]));
    VornMethod *unsigned_caller = caller_in(new_image("Signed2"));
    EXPECT_FALSE(vorn_method_can_access_method(unsigned_caller, lib2.by_level[3]));
}

TEST(AccessChecks, IgnoresAccessChecksToGrantsPrivateAccessByNameIgnoringCase)
{
    Library lib = library("LibPrivate");
    VornImage *app = new_image("Bold");
    add_ignores_access_checks_to(app, "LIBPRIVATE");
    VornMethod *caller = caller_in(app);
    EXPECT_TRUE(vorn_method_can_access_method(caller, lib.by_level[1]));
    EXPECT_TRUE(ignores_access_checks_to(assembly_of(app), assembly_of(lib.image)));
    EXPECT_TRUE(can_access_internals(assembly_of(app), assembly_of(lib.image)));
    EXPECT_FALSE(ignores_access_checks_to(assembly_of(lib.image), assembly_of(app)));
}

TEST(AccessChecks, FamilyAccessThroughAContextClass)
{
    VornImage *image = new_image("Family");
    VornClass *base = def(image, "Test", "Base", nullptr, T_PUBLIC);
    VornClass *derived = def(image, "Test", "Derived", base, T_PUBLIC);
    VornClass *other = def(image, "Test", "Other", base, T_PUBLIC);
    EXPECT_TRUE(can_access_member(derived, base, derived, 4));
    EXPECT_TRUE(can_access_member(derived, base, nullptr, 4));
    EXPECT_FALSE(can_access_member(derived, base, other, 4));
    EXPECT_FALSE(can_access_member(other, derived, nullptr, 4));
}

TEST(AccessChecks, FamilyAccessComparesGenericDefinitions)
{
    VornImage *image = new_image("GenericFamily");
    VornClass *g = gtd(image, "Test", "G`1", {0}, nullptr, T_PUBLIC);
    VornClass *sub = def(image, "Test", "Sub", inst(g, {core().string}), T_PUBLIC);
    VornClass *g_of_int = inst(g, {core().int32});
    EXPECT_TRUE(can_access_member(sub, g_of_int, nullptr, 4));
    EXPECT_TRUE(vorn_class_has_parent_and_ignore_generics(sub, g_of_int));
}

TEST(AccessChecks, NestedTypeVisibility)
{
    VornImage *image = new_image("Nested");
    VornImage *other_image = new_image("NestedOther");
    VornClass *outer = def(image, "Test", "Outer", nullptr, T_PUBLIC);
    VornClass *secret = def(image, "", "Secret", nullptr, T_NESTED_PRIVATE);
    nest(secret, outer);
    VornClass *sibling = def(image, "", "Sibling", nullptr, T_NESTED_PUBLIC);
    nest(sibling, outer);
    VornClass *inner_of_sibling = def(image, "", "Deep", nullptr, T_NESTED_PUBLIC);
    nest(inner_of_sibling, sibling);
    VornClass *stranger = def(other_image, "Test", "Stranger", nullptr, T_PUBLIC);
    VornClass *internal = def(image, "Test", "Internal", nullptr, 0);
    EXPECT_TRUE(can_access_type(sibling, secret));
    EXPECT_TRUE(can_access_type(outer, secret));
    EXPECT_FALSE(can_access_type(stranger, secret));
    EXPECT_TRUE(can_access_type(stranger, sibling));
    EXPECT_TRUE(can_access_type(outer, internal));
    EXPECT_FALSE(can_access_type(stranger, internal));
    EXPECT_TRUE(is_nesting_type(outer, inner_of_sibling));
    EXPECT_FALSE(is_nesting_type(sibling, secret));
}

TEST(AccessChecks, InstantiationOverAPrivateNestedTypeIsNotCallableFromOutside)
{
    VornImage *image = new_image("Inst");
    VornClass *owner = def(image, "Test", "Owner", nullptr, T_PUBLIC);
    VornClass *hidden = def(image, "", "Hidden", nullptr, T_NESTED_PRIVATE);
    nest(hidden, owner);
    VornClass *holder = gtd(image, "Test", "Holder`1", {0}, nullptr, T_PUBLIC, {method("Get", M_PUBLIC)});
    VornClass *instance = inst(holder, {hidden});
    VornClass *stranger = def(new_image("InstStranger"), "Test", "Stranger", nullptr, T_PUBLIC);
    EXPECT_FALSE(can_access_type(stranger, instance));
    EXPECT_TRUE(can_access_type(owner, instance));
    EXPECT_TRUE(can_access_type(stranger, inst(holder, {core().string})));
}

TEST(AccessChecks, WrappersAreAlwaysAllowed)
{
    Library lib = library("LibWrapper");
    VornMethod *caller = caller_in(new_image("WrapperApp"));
    caller->wrapper_type = 3;
    EXPECT_TRUE(vorn_method_can_access_method(caller, lib.by_level[1]));
    caller->wrapper_type = 0;
    EXPECT_FALSE(vorn_method_can_access_method(caller, lib.by_level[1]));
}

TEST(AccessChecks, FieldAccessUsesTheFieldTypeAttributes)
{
    Library lib = library("LibField");
    auto *field = static_cast<VornClassField *>(world::alloc0(sizeof(VornClassField)));
    auto *type = static_cast<VornType *>(world::alloc0(sizeof(VornType)));
    *type = core().int32->byval_arg;
    type->attrs = 1; // private
    field->type = type;
    field->name = "secret";
    field->parent_and_flags = reinterpret_cast<uintptr_t>(lib.type);
    VornMethod *stranger = caller_in(new_image("FieldApp"));
    EXPECT_FALSE(vorn_method_can_access_field(stranger, field));
    type->attrs = 6;
    EXPECT_TRUE(vorn_method_can_access_field(stranger, field));
    field->type = nullptr;
    EXPECT_FALSE(vorn_method_can_access_field(stranger, field));
}

} // namespace
