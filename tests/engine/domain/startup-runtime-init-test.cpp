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
#include "metadata/class/class-services.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/domain/domain-object-services.h"
#include "vm/exceptions/error-exception.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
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
