// What vorn_runtime_init_checked leaves after vorn_init, as start-up ran them: the collector
// runs and the calling thread comes out attached, the domain's objects are created by the runtime
// core, AppContext.Setup receives the properties, and the core library's load is reported to the
// managed load context once the domain object exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/domain/domain-fixture.h"
#include "engine/domain/domain-invoke-log.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/domain-object-services.h"
#include "vm/exceptions/error-exception.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"

namespace {

class RuntimeInit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        domain = domain_fixture::start();
        startup_invokes = &domain_invoke_log::startup_calls();
    }
    static VornDomain *domain;
    static const std::vector<std::string> *startup_invokes;
};
VornDomain *RuntimeInit::domain;
const std::vector<std::string> *RuntimeInit::startup_invokes;

std::string class_name_of(VornObject *obj)
{
    VornClass *klass = vorn_object_get_class(obj);
    return std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass);
}

TEST_F(RuntimeInit, TheCollectorRunsAndTheThreadIsAttached)
{
    ASSERT_NE(domain, nullptr);
    int before = vorn_gc_collection_count(0);
    vorn_gc_collect(0);
    EXPECT_GT(vorn_gc_collection_count(0), before);
    EXPECT_NE(vorn_thread_internal_current(), nullptr);
}

// The empty string is the domain's, also in a handle; a type-load error naming a class but no
// assembly becomes a TypeLoadException whose assembly name is that empty string.
TEST_F(RuntimeInit, EmptyStringReachesHandlesAndTypeLoadErrors)
{
    ASSERT_NE(domain->empty_string, nullptr);
    EXPECT_EQ(vorn_string_empty_internal(domain), domain->empty_string);
    VornObject **handle = vorn_string_empty_handle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(*handle, reinterpret_cast<VornObject *>(domain->empty_string));
    VornError load;
    error_init(&load);
    vorn_error_set_type_load_class(&load, vorn_defaults.string_class, "made up");
    size_t invokes = domain_invoke_log::calls().size();
    VornObject *exc = vorn_error_convert_to_exception(&load);
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(class_name_of(exc), "System.TypeLoadException");
    // Its constructor ran through runtime invoke; the log stays as start-up left it.
    ASSERT_EQ(domain_invoke_log::calls().size(), invokes + 1);
    EXPECT_EQ(domain_invoke_log::calls().back(), "System.TypeLoadException:.ctor(object)");
    domain_invoke_log::calls().resize(invokes);
}

TEST_F(RuntimeInit, DomainObjectsExist)
{
    ASSERT_NE(domain->domain_object, nullptr);
    EXPECT_EQ(class_name_of(domain->domain_object), "System.Object");
    ASSERT_NE(domain->empty_string, nullptr);
    EXPECT_EQ(domain->empty_string->length, 0);
    ASSERT_NE(domain->out_of_memory_ex, nullptr);
    EXPECT_EQ(class_name_of(domain->out_of_memory_ex), "System.OutOfMemoryException");
    ASSERT_NE(domain->null_reference_ex, nullptr);
    EXPECT_EQ(class_name_of(domain->null_reference_ex), "System.NullReferenceException");
    ASSERT_NE(domain->stack_overflow_ex, nullptr);
    EXPECT_EQ(class_name_of(domain->stack_overflow_ex), "System.StackOverflowException");
    EXPECT_NE(domain->ephemeron_tombstone, nullptr);
    EXPECT_EQ(vorn_get_ephemeron_tombstone(), domain->ephemeron_tombstone);
}

TEST_F(RuntimeInit, PropertiesThenCoreLibraryLoadReachManagedCode)
{
    // The domain's three exceptions are constructed with their messages first.
    ASSERT_GE(startup_invokes->size(), 5u);
    EXPECT_EQ(std::vector<std::string>(startup_invokes->begin(), startup_invokes->begin() + 5),
              (std::vector<std::string>{
                                              "System.OutOfMemoryException:.ctor(object)",
                                              "System.NullReferenceException:.ctor(object)",
                                              "System.StackOverflowException:.ctor(object)",
                                              "System.AppContext:Setup(object)",
                                              "System.Runtime.Loader.AssemblyLoadContext:OnAssemblyLoad(object)"}));
}

}  // namespace

namespace {

// Invoking without the engine's invoke or compile slot, without an exception out-parameter, or
// while managed code may not run ends the process with the condition or message; each case runs
// in its own child.
TEST(RuntimeInvokeChecks, MisuseIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_NE(domain_fixture::start(), nullptr);
    VornError error;
    error_init(&error);
    VornMethod *to_string =
        vorn_class_get_method_from_name_checked(vorn_defaults.object_class, "ToString", 0, 0, &error);
    ASSERT_NE(to_string, nullptr);
    auto without_invoke = [&] {
        vorn_get_runtime_callbacks()->runtime_invoke = nullptr;
        vorn_runtime_invoke_checked(to_string, nullptr, nullptr, &error);
    };
    auto without_compile = [&] {
        vorn_get_runtime_callbacks()->compile_method = nullptr;
        vorn_compile_method_checked(to_string, &error);
    };
    auto no_exec = [&] {
        vorn_runtime_set_no_exec(true);
        vorn_runtime_invoke_checked(to_string, nullptr, nullptr, &error);
    };
    EXPECT_DEATH(without_invoke(), "condition `callbacks.runtime_invoke' not met");
    EXPECT_DEATH(without_compile(), "condition `callbacks.compile_method' not met");
    EXPECT_DEATH(vorn_runtime_try_invoke(to_string, nullptr, nullptr, nullptr, &error),
                 "condition `exc != NULL' not met");
    EXPECT_DEATH(no_exec(), "Invoking method '[^']*ToString[^']*' when running in no-exec mode.");
}

}  // namespace
