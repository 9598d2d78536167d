// Lookup by name and token, class creation failures, nested paths, forwarders and names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/il-typesys/typesys-fixture.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/type-names.h"

using namespace typesys_test;

namespace {

// Exercises the ways to reach a class, by name, by token, through a type reference or a forwarder,
// and the ways to print its name back. A lookup has three outcomes that the tests keep apart: a
// class, null with no error when the name does not exist, and null with an error when creation
// fails. A class may also be returned with a failure recorded on it. Broken metadata is produced
// by patching one table column in a private copy of a fixture image, so the shared images keep
// their valid rows.
class ClassLookupTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
};

// Runs one lookup by name and flattens the error into text. An empty text next to a null result
// means the name was not found, which is not an error. The message is copied before the cleanup,
// so the caller owns plain text and has nothing to release.
VornClass *lookup(VornImage *image, const char *nspace, const char *name, bool case_sensitive, std::string *error_text)
{
    VornError error;
    error_init(&error);
    VornClass *klass = case_sensitive ? vorn_class_from_name_checked(image, nspace, name, &error)
                                      : vorn_class_from_name_case_checked(image, nspace, name, &error);
    *error_text = is_ok(&error) ? "" : vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    return klass;
}

TEST_F(ClassLookupTest, ByNameFindsTypeDefsAndNestedPaths)
{
    VornImage *image = fixture_image("TypesysFix");
    // A slash in the name steps into a nested type. The nested type's bare name does not find it,
    // so Inner is absent while Outer/Inner is present, and a wrong step in the middle makes the
    // whole path absent.
    struct Case {
        const char *nspace, *name;
        bool case_sensitive;
        const char *expected; // simple name, or nullptr for absent
    } cases[] = {
        {"System", "Object", true, "Object"},
        {"system", "object", false, "Object"},
        {"Fix", "Outer", true, "Outer"},
        {"Fix", "Outer/Inner", true, "Inner"},
        {"Fix", "Outer/Inner/Deeper", true, "Deeper"},
        {"Fix", "Outer/Missing/Deeper", true, nullptr},
        {"Fix", "Inner", true, nullptr},
        {"Fix", "outer/inner", false, "Inner"},
        {"Fix", "NoSuchType", true, nullptr},
    };
    for (const Case &c : cases) {
        std::string error;
        // Names in the System namespace are looked up in the core library and the others in the
        // fixture image, so one table can cover both.
        VornImage *where = strcmp(c.nspace, "Fix") == 0 || strcmp(c.nspace, "fix") == 0 ? image : corlib();
        VornClass *klass = lookup(where, c.nspace, c.name, c.case_sensitive, &error);
        EXPECT_EQ(error, "") << c.name;
        if (!c.expected) {
            EXPECT_EQ(klass, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(klass, nullptr) << c.name;
        EXPECT_STREQ(klass->name, c.expected);
    }
    // Both sides must be the same record: the path lookup and nested_in lead to one class for
    // Outer.
    EXPECT_EQ(fix("Outer/Inner")->nested_in, fix("Outer"));
    // An overlong path: three letters, a slash at index 3, then 1096 more letters. It must end as
    // an ordinary absent name, with null and no error.
    std::string long_name(1100, 'A');
    long_name[3] = '/';
    std::string error;
    EXPECT_EQ(lookup(image, "Fix", long_name.c_str(), true, &error), nullptr);
    EXPECT_EQ(error, "");
}

TEST_F(ClassLookupTest, ForwardersAreFollowedAndCyclesEnd)
{
    // ForwardB forwards Widget, so the lookup must return the very record that TypesysFix gives,
    // not a second class of the same name. Loop.Thing is forwarded in a circle; the search has to
    // stop and report it as absent, from whichever of the two images it starts.
    VornImage *forward_b = fixture_image("ForwardB");
    std::string error;
    VornClass *widget = lookup(forward_b, "Fix", "Widget", true, &error);
    ASSERT_NE(widget, nullptr) << error;
    EXPECT_EQ(widget, fix("Widget"));
    EXPECT_EQ(lookup(forward_b, "Loop", "Thing", true, &error), nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(lookup(fixture_image("ForwardA"), "Loop", "Thing", true, &error), nullptr);
}

TEST_F(ClassLookupTest, CreationFailuresAreRecordedOnce)
{
    VornImage *image = fixture_image("TypesysFix");
    std::string error;
    // Extending a generic base over oneself is legal: SelfRef has the parent Base<SelfRef>.
    // GenLoop`1 below, whose parent is an instance of its own definition, is refused with an error
    // and gives no class.
    VornClass *self_ref = lookup(image, "Fix", "SelfRef", true, &error);
    ASSERT_NE(self_ref, nullptr) << error;
    EXPECT_EQ(failure_of(self_ref), "");
    EXPECT_TRUE(vorn_class_is_ginst(self_ref->parent));

    VornClass *loop = lookup(image, "Fix", "GenLoop`1", true, &error);
    EXPECT_EQ(loop, nullptr);
    EXPECT_NE(error.find("Parent extends generic instance of this type"), std::string::npos) << error;

    VornClass *empty_enum = lookup(image, "Fix", "EmptyEnum", true, &error);
    EXPECT_EQ(empty_enum, nullptr);
    EXPECT_NE(error.find("Could not find base type"), std::string::npos) << error;

    // An interface that names a base type is still returned as a class, but with a failure on it.
    // The parent stays null, the value type flag stays unset, and initialisation refuses it, so
    // callers that get a non-null class still have to look at the failure.
    for (const char *name : {"ValueInterface", "ClassInterface"}) {
        VornClass *klass = lookup(image, "Fix", name, true, &error);
        ASSERT_NE(klass, nullptr) << error;
        EXPECT_EQ(failure_of(klass), std::string("Interface Fix.") + name + " extends a type");
        EXPECT_EQ(klass->parent, nullptr);
        EXPECT_FALSE(klass->valuetype);
        EXPECT_FALSE(vorn_class_init_internal(klass));
    }

    // An enum takes both its element class and its cast class from the type that stores it, Int16
    // here.
    VornClass *color = fix("Color");
    EXPECT_TRUE(color->enumtype);
    EXPECT_EQ(color->element_class, corlib_class("System", "Int16"));
    EXPECT_EQ(color->cast_class, corlib_class("System", "Int16"));
    EXPECT_TRUE(vorn_class_is_valid_enum(color));
}

// The TypeDef row (1-based) of the fixture class with that name, 0 when none.
uint32_t typedef_row(VornImage *image, const char *name)
{
    const VornTableInfo *t = &image->tables[VORN_TABLE_TYPEDEF];
    // The decoder counts rows from 0 while tokens count from 1, hence the added one in the result
    // and a free 0 to mean not found. The namespace is not compared, and the first row with the
    // name wins.
    for (uint32_t r = 0; r < table_info_get_rows(t); r++)
        if (strcmp(vorn_metadata_string_heap(image, vorn_metadata_decode_row_col(t, r, VORN_TYPEDEF_NAME)), name) == 0)
            return r + 1;
    return 0;
}

// A copy of the fixture image whose TypeDef row has its Extends rewritten to the coded index.
VornImage *with_extends(uint32_t row, uint32_t coded, const char *copy_name)
{
    // The coded index holds the row number shifted left by two bits, with the table tag in those
    // bits: 0 for TypeDef and 1 for TypeRef. Row 5 of TypeDef is therefore written as 20.
    return patched_copy("TypesysFix", VORN_TABLE_TYPEDEF, row, VORN_TYPEDEF_EXTENDS, coded, copy_name);
}

// CycleB's Extends is rewritten to name CycleA in a copy of the fixture image.
TEST_F(ClassLookupTest, ParentCycleFailsAndTheFailedClassIsCached)
{
    VornImage *image = fixture_image("TypesysFix");
    VornClass *cycle_b = nullptr;
    // Both rows are needed: CycleB is the row to patch, and CycleA becomes its new parent. A row
    // of 0 would mean the name was not found.
    uint32_t row_b = typedef_row(image, "CycleB"), row_a = typedef_row(image, "CycleA");
    ASSERT_NE(row_b, 0u);
    const VornTableInfo *t = &image->tables[VORN_TABLE_TYPEDEF];
    ASSERT_EQ(vorn_metadata_decode_row_col(t, row_b - 1, VORN_TYPEDEF_EXTENDS) & 3, 1u); // a TypeRef before patching
    // Shifting without adding a tag makes this a TypeDef reference inside the same image. CycleB
    // then extends CycleA, which closes the circle.
    VornImage *patched = with_extends(row_b, row_a << 2, "cycle-copy");
    ASSERT_NE(patched, nullptr);
    VornError error;
    error_init(&error);
    // The first request reports the failure to its caller as null plus an error.
    VornClass *result = vorn_class_create_from_typedef(patched, (VORN_TABLE_TYPEDEF << 24) | row_b, &error);
    EXPECT_EQ(result, nullptr);
    EXPECT_NE(std::string(vorn_error_get_message(&error)).find("Cycle found while resolving parent"), std::string::npos)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
    // The second request is answered from the cache: the class comes back non-null and carries the
    // same failure. Code that only tests for null would therefore miss the failure on later
    // requests.
    cycle_b = vorn_class_create_from_typedef(patched, (VORN_TABLE_TYPEDEF << 24) | row_b, &error);
    ASSERT_NE(cycle_b, nullptr);
    EXPECT_EQ(failure_of(cycle_b), "Cycle found while resolving parent");
    vorn_error_cleanup(&error);
}

// The module type's Extends rewritten to a TypeDef row past the table: the module type never has
// a parent, so the column is not read and the class is made without failure.
TEST_F(ClassLookupTest, TheModuleTypeIgnoresItsExtends)
{
    VornImage *image = fixture_image("TypesysFix");
    // Five rows past the end, so reading the column would lead to a row that does not exist. With
    // 40 rows this is row 45, coded as 180.
    uint32_t missing_row = table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]) + 5;
    VornImage *patched = with_extends(1, missing_row << 2, "module-extends-copy");
    ASSERT_NE(patched, nullptr);
    VornError error;
    error_init(&error);
    // The module type is row 1 of the TypeDef table by the metadata standard, which is why the
    // patch and the token use that fixed row.
    VornClass *module = vorn_class_create_from_typedef(patched, (VORN_TABLE_TYPEDEF << 24) | 1, &error);
    ASSERT_NE(module, nullptr) << vorn_error_get_message(&error);
    EXPECT_STREQ(module->name, "<Module>");
    EXPECT_EQ(module->parent, nullptr);
    EXPECT_FALSE(vorn_class_has_failure(module));
    vorn_error_cleanup(&error);
}

TEST_F(ClassLookupTest, TokensOfEveryTableKind)
{
    VornImage *client = fixture_image("TypesysClient");
    // The first token belongs to the method table, so it names no type at all; its message prints
    // the table part with the row cleared. The second has the right table but a row past the end,
    // and its message prints the whole token without a leading zero.
    struct Case {
        uint32_t token;
        const char *message_part;
    } cases[] = {
        {0x06000001, "Unknown type token 6000000"},
        {0x02FFFFFF, "Invalid typedef token 2ffffff"},
    };
    for (const Case &c : cases) {
        VornError error;
        error_init(&error);
        EXPECT_EQ(vorn_class_get_checked(client, c.token, &error), nullptr);
        EXPECT_NE(std::string(vorn_error_get_message(&error)).find(c.message_part), std::string::npos)
            << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    }
    // Every TypeRef of the client resolves, except the one into a missing assembly and the one
    // naming a class its assembly lacks: that message names the class and the assembly.
    const VornTableInfo *refs = &client->tables[VORN_TABLE_TYPEREF];
    int resolved = 0;
    std::vector<std::string> failures;
    // Token rows start at 1, so the loop includes the row count itself. Each reference either
    // counts as resolved or leaves its message in failures.
    for (uint32_t r = 1; r <= table_info_get_rows(refs); r++) {
        VornError error;
        error_init(&error);
        uint32_t token = (VORN_TABLE_TYPEREF << 24) | r;
        VornClass *klass = vorn_class_from_typeref_checked(client, token, &error);
        if (klass) {
            resolved++;
        } else {
            char *type_name = vorn_class_name_from_token(client, token);
            // A class that its assembly lacks must be reported as a type load error, which callers
            // can tell apart from a bad image.
            if (strcmp(type_name, "Fix.NotThere") == 0) {
                EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
            }
            vorneg_g_free(type_name);
            failures.push_back(vorn_error_get_message(&error));
        }
        vorn_error_cleanup(&error);
    }
    EXPECT_GE(resolved, 3);
    // Exactly two references may fail. Their order depends on the row order of the fixture, so the
    // check below looks for each expected text in either message.
    ASSERT_EQ(failures.size(), 2u);
    const char *expected[] = {
        "Could not load file or assembly 'MissingLib, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null' or one "
        "of its dependencies.",
        "from typeref (expected class 'Fix.NotThere' in assembly 'TypesysFix, Version=1.0.0.0, Culture=neutral, "
        "PublicKeyToken=null')",
    };
    for (const char *part : expected)
        EXPECT_TRUE(failures[0].find(part) != std::string::npos || failures[1].find(part) != std::string::npos)
            << part << "\nin: " << failures[0] << "\n    " << failures[1];
}

// A TypeRef whose ResolutionScope names itself, or an AssemblyRef row past its table, is a bad
// image; each case patches the first TypeRef row of a copy of the client image.
TEST_F(ClassLookupTest, TypeRefScopesOutsideTheImageAreBadImages)
{
    VornImage *client = fixture_image("TypesysClient");
    const uint32_t assemblyrefs = table_info_get_rows(&client->tables[VORN_TABLE_ASSEMBLYREF]);
    char past_message[64];
    // The message prints the bare row number in eight digits, without the table part. With two
    // assembly references, the row is 5 and the text ends in 00000005.
    snprintf(past_message, sizeof past_message, "Image with invalid assemblyref token %08x.", assemblyrefs + 3);
    struct Case {
        const char *copy_name;
        // Tag 3 is TypeRef and tag 2 is AssemblyRef. Row 1 pointing at itself is (1 << 2) | 3 = 7;
        // row 5 of AssemblyRef would be (5 << 2) | 2 = 22.
        uint32_t scope; // ResolutionScope coded index: row << 2 | tag
        std::string message;
    } cases[] = {
        {"typeref-self-copy", (1u << 2) | 3, "Image with self-referencing typeref token 01000001."},
        {"assemblyref-past-copy", ((assemblyrefs + 3) << 2) | 2,
         past_message},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copy_name);
        VornImage *patched = patched_copy("TypesysClient", VORN_TABLE_TYPEREF, 1, VORN_TYPEREF_SCOPE, c.scope, c.copy_name);
        ASSERT_NE(patched, nullptr);
        VornError error;
        error_init(&error);
        EXPECT_EQ(vorn_class_from_typeref_checked(patched, (VORN_TABLE_TYPEREF << 24) | 1, &error), nullptr);
        EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_BAD_IMAGE);
        // A null message is turned into empty text, because building a string from a null pointer
        // is undefined.
        EXPECT_EQ(std::string(vorn_error_get_message(&error) ? vorn_error_get_message(&error) : ""), c.message);
        vorn_error_cleanup(&error);
    }
}

TEST_F(ClassLookupTest, NamesFromTokensAndTypeNames)
{
    VornImage *image = fixture_image("TypesysFix");
    char *name = vorn_class_name_from_token(image, fix("Outer")->type_token);
    EXPECT_STREQ(name, "Fix.Outer");
    vorneg_g_free(name);
    // A type specification is not expanded into a name; the token itself is printed. The TypeDef
    // token below has a row past the table and also gives a text instead of null, so callers get a
    // string to free in each of the three cases.
    name = vorn_class_name_from_token(image, 0x1b000001);
    EXPECT_STREQ(name, "Typespec 0x1b000001");
    vorneg_g_free(name);
    name = vorn_class_name_from_token(image, 0x02FFFFFF);
    EXPECT_STREQ(name, "Invalid type token 0x02ffffff");
    vorneg_g_free(name);

    // The formats differ in how they show nesting and generics. The IL form joins nested types
    // with a dot, drops the arity mark and puts parameters in angle brackets. The reflection form
    // uses a plus sign, keeps the arity mark and uses square brackets. The full name leaves the
    // parameters of an open definition out.
    struct Case {
        VornType *type;
        VornTypeNameFormat format;
        const char *expected;
    } cases[] = {
        {&fix("Outer/Inner/Deeper")->byval_arg, VORN_TYPE_NAME_FORMAT_IL, "Fix.Outer.Inner.Deeper"},
        {&fix("Outer/Inner/Deeper")->byval_arg, VORN_TYPE_NAME_FORMAT_REFLECTION, "Fix.Outer+Inner+Deeper"},
        {&fix("Pair`2")->byval_arg, VORN_TYPE_NAME_FORMAT_IL, "Fix.Pair<K,V>"},
        {&fix("Pair`2")->byval_arg, VORN_TYPE_NAME_FORMAT_REFLECTION, "Fix.Pair`2[K,V]"},
        {&fix("Pair`2")->byval_arg, VORN_TYPE_NAME_FORMAT_FULL_NAME, "Fix.Pair`2"},
        {&fix("SelfRef")->parent->byval_arg, VORN_TYPE_NAME_FORMAT_IL, "Fix.Base<Fix.SelfRef>"},
    };
    for (const Case &c : cases) {
        char *text = vorn_type_get_name_full(c.type, c.format);
        EXPECT_STREQ(text, c.expected);
        vorneg_g_free(text);
    }
    // A plus sign separates nested types in reflection names, and a backslash is the escape
    // itself, so both get a backslash in front when they are part of a name.
    char *escaped = vorn_identifier_escape_type_name_chars("a+b\\c");
    EXPECT_STREQ(escaped, "a\\+b\\\\c");
    vorneg_g_free(escaped);
}

// Copies the text before releasing it, so the result does not depend on memory owned by the
// runtime's allocator.
std::string display_name_of(VornImage *image)
{
    char *name = vorn_stringify_assembly_name(&image->assembly->aname);
    std::string text = name;
    vorneg_g_free(name);
    return text;
}

VornType *pointer_to(VornType *pointee, bool byref)
{
    // Kept for the process: class records made from a type may point at it.
    static std::deque<VornType> kept;
    // A deque keeps references to its elements valid while it grows at the end, so the address
    // returned here stays good after later calls. A vector could move the elements and leave
    // earlier results dangling.
    VornType &type = kept.emplace_back();
    type.type = VORN_TYPE_PTR;
    type.data.type = pointee;
    type.byref = byref;
    return &type;
}

// Assembly-qualified names carry one assembly, at the very end, however deep the element,
// nesting or byref mark; generic arguments carry their own in brackets.
TEST_F(ClassLookupTest, AssemblyQualifiedNamesEndWithOneAssembly)
{
    // The suffixes start with the comma and space that separate a type from its assembly, so the
    // expected texts below are plain concatenations.
    std::string core = ", " + display_name_of(corlib());
    std::string app = ", " + display_name_of(fixture_image("TypesysFix"));
    VornClass *string_class = corlib_class("System", "String");
    VornClass *int32_class = corlib_class("System", "Int32");
    VornClass *strings = vorn_class_create_array(string_class, 1);
    VornType *pair_args[] = {&strings->byval_arg, &int32_class->byval_arg};
    VornClass *pair = vorn_class_create_generic_inst(
        vorn_metadata_lookup_generic_class(fix("Pair`2"), vorn_metadata_get_generic_inst(2, pair_args), false));
    // Every generic argument stands in its own brackets with its own assembly inside them. This
    // full name has no assembly for Pair itself; the assembly-qualified form adds that one at the
    // end.
    std::string pair_full = "Fix.Pair`2[[System.String[]" + core + "],[System.Int32" + core + "]]";
    // Marks for arrays, pointers and byrefs come before the assembly: a byref to a pointer to
    // Int32 reads System.Int32*& followed by the core library's name. The reflection and IL forms
    // of the same pair carry no assembly at all, not even inside the arguments.
    struct Case {
        VornType *type;
        VornTypeNameFormat format;
        std::string expected;
    } cases[] = {
        {pointer_to(&strings->byval_arg, false), VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, "System.String[]*" + core},
        {pointer_to(&int32_class->byval_arg, true), VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, "System.Int32*&" + core},
        {&strings->byval_arg, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, "System.String[]" + core},
        {&vorn_class_create_array(fix("Outer"), 2)->byval_arg, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED,
         "Fix.Outer[,]" + app},
        {&fix("Outer")->this_arg, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, "Fix.Outer&" + app},
        {&fix("Outer/Inner/Deeper")->byval_arg, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, "Fix.Outer+Inner+Deeper" + app},
        {&pair->byval_arg, VORN_TYPE_NAME_FORMAT_FULL_NAME, pair_full},
        {&pair->byval_arg, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, pair_full + app},
        {&pair->this_arg, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED, pair_full + "&" + app},
        {&pair->byval_arg, VORN_TYPE_NAME_FORMAT_REFLECTION, "Fix.Pair`2[System.String[],System.Int32]"},
        {&pair->byval_arg, VORN_TYPE_NAME_FORMAT_IL, "Fix.Pair<System.String[],System.Int32>"},
    };
    for (const Case &c : cases) {
        char *text = vorn_type_get_name_full(c.type, c.format);
        EXPECT_EQ(std::string(text), c.expected);
        vorneg_g_free(text);
    }
}
}
