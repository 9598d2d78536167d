// vorn_runtime_init_checked step by step after vorn_init: the callees of subsystems not built
// yet are recorded in order, the domain's objects are created by the runtime core on the
// collector double, AppContext.Setup receives the properties, and the core library's load is
// reported to the managed load context once the domain object exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/domain/domain-fixture.h"
#include "engine/domain/domain-invoke-log.h"
#include "engine/component-stubs.h"
#include "metadata/assembly-hooks.h"
#include "vm/components.h"
#include "sgen/gc-init.h"
#include "utils/vorn-error-services.h"
#include "vm/domain-object-services.h"
#include "vm/root-domain.h"
#include "vm/class-init.h"
#include "vm/runtime-invoke.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "vm/object.h"
#include "vm/object-layout.h"
#include "vm/string.h"
#include "utils/vorn-error.h"
#include "vm/error-exception.h"
#include "vm/support/pending-subsystems-double.h"
#include "vm/threads.h"

#include "marshal/marshal-init.h"

namespace {

bool ilgen_available(void) { return true; }
VornComponentMarshalIlgen ilgen_table = {{VORN_COMPONENT_ITF_VERSION, ilgen_available}, nullptr, nullptr, nullptr};
VornComponent *ilgen_init(void) { return &ilgen_table.component; }

void start_cb(intptr_t, void *, void *) {}
void attach_cb(intptr_t, void *) {}

class RuntimeInit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        domain = domain_fixture::start();
        // What mini_init has done before: the component tables are the engine's stubs.
        VornComponentInits inits = {vorn_component_debugger_init, vorn_component_hot_reload_init,
                                    vorn_component_event_pipe_init, vorn_component_diagnostics_server_init,
                                    ilgen_init};
        vorn_components_install_inits(&inits);
        vorn_components_init();
        pending_double::clear_calls();
        domain_invoke_log::calls().clear();
        error_init(&error);
        vorn_runtime_init_checked(domain, start_cb, attach_cb, &error);
        init_calls = pending_double::calls();
    }
    static std::vector<std::string> init_calls;
    static VornDomain *domain;
    static VornError error;
};
VornDomain *RuntimeInit::domain;
VornError RuntimeInit::error;
std::vector<std::string> RuntimeInit::init_calls;

std::string class_name_of(VornObject *obj)
{
    VornClass *klass = vorn_object_get_class(obj);
    return std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass);
}

TEST_F(RuntimeInit, CalleesInOrder)
{
    EXPECT_TRUE(is_ok(&error));
    // Monitors and the thread layer are real: the collector's steps surround them, and the
    // calling thread comes out attached.
    EXPECT_EQ(init_calls, (std::vector<std::string>{"vorn_gc_base_init", "vorn_gc_init_icalls", "vorn_gc_init"}));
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
    EXPECT_EQ(domain_invoke_log::calls(), (std::vector<std::string>{
                                              "System.OutOfMemoryException:.ctor(object)",
                                              "System.NullReferenceException:.ctor(object)",
                                              "System.StackOverflowException:.ctor(object)",
                                              "System.AppContext:Setup(object)",
                                              "System.Runtime.Loader.AssemblyLoadContext:OnAssemblyLoad(object)"}));
}

}  // namespace
