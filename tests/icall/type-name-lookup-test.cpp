// Type names looked up on real metadata: plain, nested and generic names, modifiers, assembly
// parts, the core-library retry, the type-resolve event, generic arity, names that must never
// reach a file path, and the metadata tokens of reflection objects.
#include <gtest/gtest.h>

#include <string>

#include "eglib/glib.h"
#include "icall-test-support.h"
#include "icall/reflection-type-lookup.h"
#include "metadata/class-internals.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/image.h"
#include "metadata/inflate.h"
#include "metadata/type-names.h"
#include "support/object-services-double.h"
#include "support/runtime-core-double.h"
#include "support/test-host.h"
#include "vm/handle-stack.h"

using namespace icall_test;

namespace {

class TypeNameLookup : public ::testing::Test {
protected:
    static void SetUpTestSuite() { load_fixture(); }
    void TearDown() override { runtime_double::reset(); }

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

TEST_F(TypeNameLookup, AssemblyNamesThatLeaveTheDirectoryAreNeverProbed)
{
    const std::vector<std::string> dirs = {"/tmp"};
    for (const char *name : {"../IcallFix", "sub/IcallFix", "/etc/passwd"})
        EXPECT_TRUE(test_host::probe_paths(dirs, name, "").empty()) << name;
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
    VornImage *fixture = load_fixture();
    runtime_double::set_type_resolve([fixture](const std::string &name) -> VornAssembly * {
        return name == "Tests.Outer+Mid" ? fixture->assembly : nullptr;
    });
    EXPECT_EQ(lookup("Tests.Outer+Mid[]", load_corlib()), "Tests.Outer+Mid[]");
    EXPECT_EQ(lookup("Tests.Unknown", load_corlib()), "<null>");
    const std::vector<std::string> expected = {"TypeResolve(Tests.Outer+Mid)", "TypeResolve(Tests.Unknown)"};
    EXPECT_EQ(runtime_double::call_log(), expected);
    runtime_double::call_log().clear();
    EXPECT_EQ(lookup("Tests.Plain", load_fixture()), "Tests.Plain");
    EXPECT_TRUE(runtime_double::call_log().empty()) << "found names raise no event";
    // The event comes before the core-library retry.
    EXPECT_EQ(lookup("System.Int32", load_fixture()), "System.Int32");
    EXPECT_EQ(runtime_double::call_log(), std::vector<std::string>{"TypeResolve(System.Int32)"});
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

    VornObject **module = vorn_handle_new(object_double::module_object(load_fixture()), nullptr);
    object_double::write_field<int32_t>(*module, "token", 0x01000001);
    EXPECT_EQ(vorn_reflection_get_token_checked(module, &error), 0x01000001u);

    VornObject **text = vorn_handle_new(object_double::new_string("x"), nullptr);
    EXPECT_EQ(vorn_reflection_get_token_checked(text, &error), 0u);
    EXPECT_FALSE(is_ok(&error));
    EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind("MetadataToken is not supported for type 'System.String'", 0),
              0u)
        << vorn_error_get_message(&error);
    vorn_error_cleanup(&error);
}

} // namespace
