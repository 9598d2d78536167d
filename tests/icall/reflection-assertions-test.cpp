// The internal inconsistencies of reflection objects and type lookup end the process with their
// texts: a null type, clearing a method that is not dynamic, a File row past the table, a static
// assembly searched as an emitted one, binding arguments to a class that is no generic
// definition, and a parameter object whose member is no method.
#include <gtest/gtest.h>

#include "icall-test-support.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"
#include "reflection/reflection-objects.h"
#include "reflection/reflection-type-lookup.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/objects/object.h"
#include "vm/tables/handle-stack.h"

using namespace icall_test;

namespace {

// A parameter object of the core library whose member is a string.
VornObject **parameter_of_a_string()
{
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "RuntimeParameterInfo");
    VornError error;
    VornObject **param = vorn_handle_new(vorn_object_new_checked(klass, &error), nullptr);
    VornClassField *member = vorn_class_get_field_from_name_full(klass, "MemberImpl", nullptr);
    vorn_gc_wbarrier_set_field_internal(*param,
                                        reinterpret_cast<VornObject **>(reinterpret_cast<char *>(*param) + member->offset),
                                        new_string("not a member"));
    return param;
}

TEST(ReflectionAssertionsDeathTest, InconsistenciesAreFatalWithTheirTexts)
{
    VornImage *fixture = load_fixture();
    VornClass *plain = find_class(fixture, "Tests", "Plain");
    VornTypeNameParse info{};
    VornError error;
    EXPECT_DEATH(vorn_type_get_object_checked(nullptr, &error), "type != NULL");
    EXPECT_DEATH(vorn_method_clear_object(find_method(plain, "Missing")), "method_is_dynamic \\(method\\)");
    EXPECT_DEATH(vorn_module_file_get_object_handle(fixture, 0, &error),
                 "GINT_TO_UINT32\\(table_index\\) < table_info_get_rows \\(table\\)");
    EXPECT_DEATH(vorn_module_file_get_object_handle(fixture, -1, &error),
                 "GINT_TO_UINT32\\(table_index\\) < table_info_get_rows \\(table\\)");
    EXPECT_DEATH(vorn_reflection_get_type_internal_dynamic(nullptr, fixture, fixture->assembly, &info, false, true,
                                                           &error),
                 "assembly_is_dynamic \\(assembly\\)");
    EXPECT_DEATH(vorn_class_bind_generic_parameters(plain, 0, nullptr, false), "vorn_class_is_gtd \\(klass\\)");
    EXPECT_DEATH(vorn_reflection_get_token_checked(parameter_of_a_string(), &error),
                 "vorn_class_is_reflection_method_or_constructor \\(member_class\\)");
}

} // namespace
