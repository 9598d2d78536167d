// Type names looked up on real metadata: plain, nested and generic names, modifiers, assembly
// parts, the core-library retry, the type-resolve event, generic arity, names that must never
// reach a file path, and the metadata tokens of reflection objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "icall-test-support.h"
#include "reflection/reflection-type-lookup.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "vm/objects/object.h"
#include "metadata/types/generic-inst.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "metadata/types/type-names.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "reflection/reflection-objects.h"
#include "vm/domain/domain-assembly-hooks.h"
#include "vm/domain/root-domain.h"
#include "vm/tables/handle-stack.h"

using namespace icall_test;

namespace {

class TypeNameLookup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { load_fixture(); }

    // The reflection name of the type text names from image, "<null>" when none; the error's
    // message goes to *message.
    static std::string lookup(const std::string &text, VornImage *image, std::string *message = nullptr)
    {
        std::string copy = text;
        VornError error;
        VornType *type = vorn_reflection_type_from_name_checked(copy.data(), nullptr, image, &error);
        if (message)
            *message = is_ok(&error) ? "" : vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        if (!type)
            return "<null>";
        char *name = vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_REFLECTION);
        std::string result = name;
        vorneg_g_free(name);
        return result;
    }
};

TEST_F(TypeNameLookup, NamesResolveWithTheirShape)
{
    struct Case {
        const char *text;
        bool from_fixture;
        const char *expected;
    } cases[] = {
        {"Tests.Plain", true, "Tests.Plain"},
        {"Tests.Outer+Mid+Inner", true, "Tests.Outer+Mid+Inner"},
        {"Tests.Outer+Nope", true, "<null>"},
        {"Tests.Plain[]", true, "Tests.Plain[]"},
        {"Tests.Plain[,]", true, "Tests.Plain[,]"},
        {"Tests.Plain*&", true, "Tests.Plain*&"},
        {"Tests.Plain[]&", true, "Tests.Plain[]&"},
        {"Tests.Box`1[System.Int32]", true, "Tests.Box`1[System.Int32]"},
        {"Tests.Box`1[[Tests.Plain, IcallFix]]", true, "Tests.Box`1[Tests.Plain]"},
        {"Tests.Box`1[[Tests.Plain, IcallFix]], IcallFix", false, "Tests.Box`1[Tests.Plain]"},
        {"Tests.Plain, IcallFix", false, "Tests.Plain"},
        {"tests.plain", true, "<null>"},
        // Names without an assembly part are retried in the core library.
        {"System.String", true, "System.String"},
        {"System.String, IcallFix", false, "<null>"},
        {"Tests.Plain", false, "<null>"},
        {"Tests.Plain, NoSuchAssembly", false, "<null>"},
        {"Tests.Plain, ../IcallFix", false, "<null>"},
        {"Tests.Plain, sub/IcallFix", false, "<null>"},
        {"Tests.Plain, ..", false, "<null>"},
        {"A&&", false, "<null>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookup(c.text, c.from_fixture ? load_fixture() : load_corlib()), c.expected) << c.text;
}

// A case-insensitive lookup matches namespaces, names and nested names in any ASCII case.
TEST_F(TypeNameLookup, IgnoringCaseMatchesEveryPart)
{
    struct Case {
        const char *text;
        bool ignorecase;
        const char *expected;
    } cases[] = {
        {"tests.plain", true, "Tests.Plain"},
        {"TESTS.OUTER+mid+INNER", true, "Tests.Outer+Mid+Inner"},
        {"Tests.Outer+mid", false, "<null>"},
        {"tests.box`1[system.int32]", true, "Tests.Box`1[System.Int32]"},
    };
    for (const auto &c : cases) {
        std::string copy = c.text;
        VornTypeNameParse info;
        VornError error;
        ASSERT_TRUE(vorn_reflection_parse_type_checked(copy.data(), &info, &error)) << c.text;
        VornType *type = _vorn_reflection_get_type_from_info(nullptr, &info, load_fixture(), c.ignorecase, true, &error);
        vorn_reflection_free_type_info(&info);
        EXPECT_TRUE(is_ok(&error)) << c.text;
        vorn_error_cleanup(&error);
        char *name = type ? vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_REFLECTION) : nullptr;
        EXPECT_EQ(std::string(name ? name : "<null>"), c.expected) << c.text;
        vorneg_g_free(name);
    }
}

// A bounded mark makes the next array and every later one a general array, even of rank 1.
TEST_F(TypeNameLookup, TheBoundedMarkStaysForLaterArrays)
{
    struct Case {
        const char *text;
        std::vector<int> kinds; // the element types from the outermost array inwards
    } cases[] = {
        {"Tests.Plain[]", {VORN_TYPE_SZARRAY}},
        {"Tests.Plain[*]", {VORN_TYPE_ARRAY}},
        {"Tests.Plain[*][]", {VORN_TYPE_ARRAY, VORN_TYPE_ARRAY}},
        {"Tests.Plain[][*]", {VORN_TYPE_ARRAY, VORN_TYPE_SZARRAY}},
    };
    for (const auto &c : cases) {
        std::string copy = c.text;
        VornError error;
        VornType *type = vorn_reflection_type_from_name_checked(copy.data(), nullptr, load_fixture(), &error);
        ASSERT_NE(type, nullptr) << c.text;
        for (int kind : c.kinds) {
            ASSERT_EQ(type->type, kind) << c.text;
            VornClass *array = vorn_class_from_vorn_type_internal(type);
            EXPECT_EQ(m_class_get_rank(array), 1) << c.text;
            type = m_class_get_byval_arg(m_class_get_element_class(array));
        }
        EXPECT_EQ(type, m_class_get_byval_arg(find_class(load_fixture(), "Tests", "Plain"))) << c.text;
    }
}

// A nested name with a dot asks for a nested class of that namespace: a nested class named
// "C.D" without a namespace is not it.
TEST_F(TypeNameLookup, ADottedNestedNameNeedsANamespace)
{
    ASSERT_NE(find_class(load_fixture(), "Tests", "Members/C.D"), nullptr);
    EXPECT_EQ(lookup("Tests.Members+C.D", load_fixture()), "<null>");
    EXPECT_EQ(lookup("Tests.Members+C\\.D", load_fixture()), "<null>");
}

TEST_F(TypeNameLookup, AssemblyNamesThatLeaveTheDirectoryAreNeverProbed)
{
    // The fixture's directory is on the application's probe path: each of these names would
    // reach the fixture's own file if a probe joined it to that directory.
    const std::string fixture_dir = ICALL_FIXTURE_DIR;
    const std::string parent_name = "../" + fixture_dir.substr(fixture_dir.rfind('/') + 1) + "/IcallFix";
    for (const std::string &name : {parent_name, std::string("./IcallFix"), fixture_dir + "/IcallFix"})
        EXPECT_EQ(lookup("Tests.Plain, " + name, load_corlib()), "<null>") << name;
    std::string text = std::string("Tests.Plain, IcallFix, Culture=../x");
    EXPECT_EQ(lookup(text, load_corlib()), "<null>");
}

TEST_F(TypeNameLookup, AWrongArityNamesBothCounts)
{
    std::string message;
    EXPECT_EQ(lookup("Tests.Box`1[System.Int32,System.String], IcallFix", load_corlib(), &message), "<null>");
    EXPECT_EQ(message.rfind("The generic type definition needs 1 type arguments, but was instantiated with 2 ", 0),
              0u)
        << message;
}

TEST_F(TypeNameLookup, AnUnresolvableArgumentFailsTheWhole)
{
    EXPECT_EQ(lookup("Tests.Box`1[Nope.Missing]", load_fixture()), "<null>");
    EXPECT_EQ(lookup("Tests.Plain[System.Int32]", load_fixture()), "<null>");
}

TEST_F(TypeNameLookup, TheTypeResolveEventIsAskedLast)
{
    // The root domain has its managed object, so a name found nowhere goes to the core library's
    // type-resolve handler (AssemblyLoadContext.OnTypeResolve, compiled and run for it), which
    // answers no assembly: the lookup then fails without an error.
    ASSERT_TRUE(vorn_domain_has_type_resolve(vorn_get_root_domain()));
    VornClass *loader = find_class(load_corlib(), "System.Runtime.Loader", "AssemblyLoadContext");
    VornMethod *on_type_resolve = find_method(loader, "OnTypeResolve");
    ASSERT_NE(on_type_resolve, nullptr);
    std::string message = "unset";
    EXPECT_EQ(lookup("Tests.Outer+Mid[]", load_corlib(), &message), "<null>");
    EXPECT_EQ(message, "");
    EXPECT_EQ(lookup("Tests.Unknown", load_corlib(), &message), "<null>");
    EXPECT_EQ(message, "");
    // A name that is not valid UTF-8 (a custom attribute's type argument can hold one) has no
    // string for the event: it is not found, without an error.
    for (const char *bad_text : {"Tests.\xff\xfe", "\xc3", "Tests.Outer+\xed\xa0\x80"}) {
        EXPECT_EQ(lookup(bad_text, load_corlib(), &message), "<null>") << bad_text;
        EXPECT_EQ(message, "") << bad_text;
    }
    EXPECT_NE(vorn_jit_find_compiled_method(on_type_resolve), nullptr) << "the handler ran";
    EXPECT_FALSE(take_pending_exception(nullptr));
    EXPECT_EQ(lookup("Tests.Plain", load_fixture()), "Tests.Plain");
    // The core-library retry still comes after the event answered nothing.
    EXPECT_EQ(lookup("System.Int32", load_fixture(), &message), "System.Int32");
    EXPECT_EQ(message, "");
}

TEST_F(TypeNameLookup, BindingChecksTheDefinition)
{
    VornClass *box = find_class(load_fixture(), "Tests", "Box`1");
    VornClass *plain = find_class(load_fixture(), "Tests", "Plain");
    VornType *args[] = {m_class_get_byval_arg(vorn_defaults.int32_class), m_class_get_byval_arg(plain)};
    VornError error;
    error_init(&error);
    VornObject **box_object = vorn_handle_new(vorn_type_get_object_checked(m_class_get_byval_arg(box), &error), nullptr);
    VornType *bound = vorn_reflection_bind_generic_parameters(box_object, 1, args, &error);
    ASSERT_NE(bound, nullptr);
    VornClass *first = vorn_class_from_vorn_type_internal(bound);
    EXPECT_EQ(first, vorn_class_bind_generic_parameters(box, 1, args, false)) << "one interned instance";
    EXPECT_NE(first, vorn_class_bind_generic_parameters(box, 1, args + 1, false));

    VornObject **plain_object =
        vorn_handle_new(vorn_type_get_object_checked(m_class_get_byval_arg(plain), &error), nullptr);
    EXPECT_EQ(vorn_reflection_bind_generic_parameters(plain_object, 1, args, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_TYPE_LOAD);
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("Cannot bind generic parameters of a non-generic type", 0),
              0u);
    vorn_error_cleanup(&error);

    // An object that is no type at all is an argument error.
    error_init(&error);
    VornObject **text = vorn_handle_new(new_string("Tests.Box`1"), nullptr);
    EXPECT_EQ(vorn_reflection_bind_generic_parameters(text, 1, args, &error), nullptr);
    EXPECT_EQ(vorn_error_get_error_code(&error), VORN_ERROR_ARGUMENT);
    vorn_error_cleanup(&error);
}

TEST_F(TypeNameLookup, ReflectionObjectsGiveTheirTokens)
{
    VornError error;
    error_init(&error);
    VornClass *plain = find_class(load_fixture(), "Tests", "Plain");
    VornObject **type_object =
        vorn_handle_new(vorn_type_get_object_checked(m_class_get_byval_arg(plain), &error), nullptr);
    EXPECT_EQ(vorn_reflection_get_token_checked(type_object, &error), plain->type_token);
    EXPECT_TRUE(is_ok(&error));

    VornMethod *missing = find_method(plain, "Missing");
    VornObject **method_object = vorn_method_get_object_handle(missing, plain, &error);
    EXPECT_EQ(vorn_reflection_get_token_checked(method_object, &error), missing->token);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);

    VornObject **assembly_object = vorn_assembly_get_object_handle(load_fixture()->assembly, &error);
    EXPECT_EQ(vorn_reflection_get_token_checked(assembly_object, &error), 0x20000001u);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);

    // The main image's module object carries the token of the first Module row.
    VornObject **module = vorn_module_get_object_handle(load_fixture(), &error);
    ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    EXPECT_EQ(vorn_reflection_get_token_checked(module, &error), 0x00000001u);
    reinterpret_cast<VornReflectionModule *>(*module)->token = 0x01000001;
    EXPECT_EQ(vorn_reflection_get_token_checked(module, &error), 0x01000001u);
    reinterpret_cast<VornReflectionModule *>(*module)->token = 0x00000001;

    // Fields, properties and events give their own tokens; an instance of a generic method the
    // token of its definition.
    VornClass *members = find_class(load_fixture(), "Tests", "Members");
    VornClassField *count = vorn_class_get_field_from_name_full(members, "Count", nullptr);
    VornObject **field_object = vorn_field_get_object_handle(members, count, &error);
    EXPECT_EQ(vorn_reflection_get_token_checked(field_object, &error), vorn_class_get_field_token(count));
    EXPECT_EQ(vorn_class_get_field_token(count) >> 24, 0x04u);
    void *iter = nullptr;
    VornProperty *size = vorn_class_get_properties(members, &iter);
    ASSERT_NE(size, nullptr);
    VornObject **property_object = vorn_property_get_object_handle(members, size, &error);
    EXPECT_EQ(vorn_reflection_get_token_checked(property_object, &error), vorn_class_get_property_token(size));
    EXPECT_EQ(vorn_class_get_property_token(size) >> 24, 0x17u);
    iter = nullptr;
    VornEvent *changed = vorn_class_get_events(members, &iter);
    ASSERT_NE(changed, nullptr);
    VornObject **event_object = vorn_event_get_object_handle(members, changed, &error);
    EXPECT_EQ(vorn_reflection_get_token_checked(event_object, &error), vorn_class_get_event_token(changed));
    EXPECT_EQ(vorn_class_get_event_token(changed) >> 24, 0x14u);
    VornMethod *echo = find_method(members, "Echo");
    VornType *int32_type = m_class_get_byval_arg(vorn_defaults.int32_class);
    VornGenericContext context{};
    context.method_inst = vorn_metadata_get_generic_inst(1, &int32_type);
    VornMethod *echo_int = vorn_class_inflate_generic_method_checked(echo, &context, &error);
    ASSERT_NE(echo_int, nullptr);
    ASSERT_NE(echo_int, echo);
    VornObject **inflated_object = vorn_method_get_object_handle(echo_int, members, &error);
    EXPECT_EQ(vorn_reflection_get_token_checked(inflated_object, &error), echo->token);
    EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
    // A parameter object gives the Param token of its member's method at its position.
    VornClass *param_class = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "RuntimeParameterInfo");
    VornObject **param = vorn_handle_new(vorn_object_new_checked(param_class, &error), nullptr);
    VornObject **echo_object = vorn_method_get_object_handle(echo, members, &error);
    ASSERT_TRUE(is_ok(&error));
    VornClassField *member_field = vorn_class_get_field_from_name_full(param_class, "MemberImpl", nullptr);
    vorn_gc_wbarrier_set_field_internal(
        *param, reinterpret_cast<VornObject **>(reinterpret_cast<char *>(*param) + member_field->offset), *echo_object);
    VornObject *member = nullptr;
    int position = -1;
    vorn_reflection_get_param_info_member_and_pos(param, &member, &position);
    EXPECT_EQ(member, *echo_object);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(vorn_reflection_get_token_checked(param, &error), vorn_method_get_param_token(echo, 0));
    EXPECT_EQ(vorn_method_get_param_token(echo, 0) >> 24, 0x08u);

    VornObject **text = vorn_handle_new(new_string("x"), nullptr);
    EXPECT_EQ(vorn_reflection_get_token_checked(text, &error), 0u);
    EXPECT_FALSE(is_ok(&error));
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("MetadataToken is not supported for type 'System.String'", 0),
              0u)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
}

} // namespace
