// vorn_runtime_init_checked step by step after vorn_init (the collector's base initialisation,
// already done, is recorded with vorn_init's callees): the callees of subsystems not built
// yet are recorded in order, the domain's objects are created (through doubles of the object
// model), AppContext.Setup receives the properties, and the core library's load is reported to
// the managed load context once the domain object exists.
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
#include "vm/threads.h"

#include "marshal/marshal-init.h"

namespace {

std::vector<std::string> init_calls;
void record(const std::string &name) { init_calls.push_back(name); }

struct FakeObject {
    void *words[4];
};
FakeObject pinned_object, empty_string_object, oom, nre, soe;
VornObject *exception_slot;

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
        init_calls.clear();
        domain_invoke_log::calls().clear();
        error_init(&error);
        vorn_runtime_init_checked(domain, start_cb, attach_cb, &error);
    }
    static VornDomain *domain;
    static VornError error;
};
VornDomain *RuntimeInit::domain;
VornError RuntimeInit::error;

TEST_F(RuntimeInit, CalleesInOrder)
{
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(init_calls, (std::vector<std::string>{
                              "vorn_monitor_init", "vorn_marshal_init", "vorn_gc_init_icalls",
                              "vorn_thread_init", "vorn_object_new_pinned", "vorn_thread_internal_attach",
                              "vorn_type_initialization_init", "vorn_class_vtable_checked", "string()",
                              "intern", "static_set", "string(Out of memory)", "exception(OutOfMemoryException)",
                              "string(A null value was found where an object instance was required)",
                              "exception(NullReferenceException)",
                              "string(The requested operation caused a stack overflow.)",
                              "exception(StackOverflowException)", "vorn_gc_init"}));
}

TEST_F(RuntimeInit, DomainObjectsExist)
{
    EXPECT_EQ(domain->domain_object, reinterpret_cast<VornObject *>(&pinned_object));
    EXPECT_EQ(domain->empty_string, reinterpret_cast<VornString *>(&empty_string_object));
    EXPECT_EQ(domain->out_of_memory_ex, reinterpret_cast<VornObject *>(&oom));
    EXPECT_EQ(domain->null_reference_ex, reinterpret_cast<VornObject *>(&nre));
    EXPECT_EQ(domain->stack_overflow_ex, reinterpret_cast<VornObject *>(&soe));
    EXPECT_NE(domain->ephemeron_tombstone, nullptr);
    EXPECT_EQ(vorn_get_ephemeron_tombstone(), domain->ephemeron_tombstone);
}

TEST_F(RuntimeInit, PropertiesThenCoreLibraryLoadReachManagedCode)
{
    EXPECT_EQ(domain_invoke_log::calls(), (std::vector<std::string>{
                                              "System.AppContext:Setup(object)",
                                              "System.Runtime.Loader.AssemblyLoadContext:OnAssemblyLoad(object)"}));
}

}  // namespace

// Recording doubles of the object model, monitors, threads, marshalling and the collector.
void vorn_monitor_init(void) { record("vorn_monitor_init"); }
void vorn_marshal_init(void) { record("vorn_marshal_init"); }
void vorn_gc_init_icalls(void) { record("vorn_gc_init_icalls"); }
void vorn_gc_init(void) { record("vorn_gc_init"); }
void vorn_thread_init(VornThreadStartCB start, VornThreadAttachCB attach)
{
    EXPECT_EQ(start, start_cb);
    EXPECT_EQ(attach, attach_cb);
    record("vorn_thread_init");
}
VornThreadInternal *vorn_thread_internal_attach(VornDomain *)
{
    record("vorn_thread_internal_attach");
    return nullptr;
}
void vorn_type_initialization_init(void) { record("vorn_type_initialization_init"); }
VornObject *vorn_object_new_pinned(VornClass *, VornError *)
{
    record("vorn_object_new_pinned");
    return reinterpret_cast<VornObject *>(&pinned_object);
}
VornVtable *vorn_class_vtable_checked(VornClass *, VornError *)
{
    record("vorn_class_vtable_checked");
    return reinterpret_cast<VornVtable *>(&pinned_object);
}
VornString *vorn_string_new_checked(const char *text, VornError *)
{
    record(std::string("string(") + text + ")");
    return reinterpret_cast<VornString *>(&empty_string_object);
}
VornString **vorn_string_is_interned_lookup(VornString **str, bool insert, VornError *)
{
    EXPECT_TRUE(insert);
    record("intern");
    return str;
}
void vorn_field_static_set_value_internal(VornVtable *, VornClassField *, void *value)
{
    EXPECT_EQ(*static_cast<VornString **>(value), reinterpret_cast<VornString *>(&empty_string_object));
    record("static_set");
}
VornObject **vorn_exception_from_name_two_strings_checked(VornImage *, const char *, const char *name, VornObject **,
                                                          VornObject **second, VornError *)
{
    EXPECT_EQ(second, nullptr);
    record(std::string("exception(") + name + ")");
    std::string n = name;
    exception_slot = reinterpret_cast<VornObject *>(n == "OutOfMemoryException" ? &oom
                                                    : n == "NullReferenceException" ? &nre
                                                                                    : &soe);
    return &exception_slot;
}
char *vorn_string_to_utf8_checked_internal(VornString *, VornError *) { return nullptr; }

// Reached through the debug options the debugger stub reads; unused here.
#include "engine/generic-sharing.h"
#include "jit/arch-cpu.h"
uint32_t vorn_arch_cpu_optimizations(uint32_t *exclude)
{
    *exclude = 0;
    return 0;
}
void vorn_set_partial_sharing_supported(bool) {}
void vorn_set_thread_dump_dir(char *dir) { free(dir); }
