// The root context's search and load hooks and the start-up hooks: a loaded assembly joins its
// context and is found there by name; AssemblyLoadContext.OnAssemblyLoad is raised with the
// assembly's reflection object only once the domain object exists, and never for an assembly
// whose load request suppressed the event; the class library's start-up hook provider runs. The
// managed calls run through the engine's runtime invoke.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/domain/domain-fixture.h"
#include "engine/domain/domain-invoke-log.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-services.h"
#include "vm/domain/domain-assembly-hooks.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"

namespace {

VornAssembly *open_fixture(const char *name)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, vorn_alc_get_default());
    return vorn_assembly_request_open((std::string(DOMAIN_FIXTURE_DIR) + "/" + name + ".dll").c_str(), &req, nullptr);
}

class DomainHooks : public ::testing::Test {
protected:
    void SetUp() override
    {
        domain = domain_fixture::start();
        ASSERT_NE(domain, nullptr);
        domain_invoke_log::calls().clear();
    }
    VornDomain *domain;
};

TEST_F(DomainHooks, LoadJoinsTheContextAndRaisesTheEventOnceManagedCodeMayRun)
{
    VornError error;
    error_init(&error);
    VornObject *saved = domain->domain_object;
    ASSERT_NE(saved, nullptr);
    // Without the domain object, neither the loads nor an explicit report reach managed code.
    domain->domain_object = nullptr;
    VornAssembly *quiet = open_fixture("HookQuiet");
    VornAssembly *loud = open_fixture("HookLoud");
    vorn_domain_fire_assembly_load(vorn_alc_get_default(), quiet, nullptr, &error);
    domain->domain_object = saved;
    ASSERT_NE(quiet, nullptr);
    ASSERT_NE(loud, nullptr);
    EXPECT_TRUE(domain_invoke_log::calls().empty());
    EXPECT_EQ(vorn_domain_assembly_search(vorn_alc_get_default(), nullptr, &quiet->aname, false, nullptr, &error),
              quiet);

    vorn_domain_fire_assembly_load(vorn_alc_get_default(), loud, nullptr, &error);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(domain_invoke_log::calls(), std::vector<std::string>{"System.Runtime.Loader.AssemblyLoadContext:OnAssemblyLoad(object)"});

    domain_invoke_log::calls().clear();
    loud->context_suppress_load_event = 1;
    vorn_domain_fire_assembly_load(vorn_alc_get_default(), loud, nullptr, &error);
    EXPECT_TRUE(domain_invoke_log::calls().empty());
}

TEST_F(DomainHooks, StartupHookProviderRuns)
{
    // The diagnostic hooks it is handed are the domain's empty string: the host named none.
    vorn_runtime_run_startup_hooks();
    EXPECT_EQ(domain_invoke_log::calls(), std::vector<std::string>{"System.StartupHookProvider:ProcessStartupHooks(object)"});
}

// A name no loader found goes to AssemblyLoadContext.OnAssemblyResolve with the requesting
// assembly's reflection object (or null); the class library answers null, so the search finds
// nothing. No managed call is made while execution is not allowed.
TEST_F(DomainHooks, PostLoadSearchAsksAssemblyResolve)
{
    VornAssembly *requesting = open_fixture("HookQuiet");
    ASSERT_NE(requesting, nullptr);
    VornAssemblyName name{};
    name.name = "No.Such.Assembly";
    VornError error;
    error_init(&error);
    domain_invoke_log::calls().clear();
    const std::string resolve = "System.Runtime.Loader.AssemblyLoadContext:OnAssemblyResolve";
    EXPECT_EQ(vorn_domain_assembly_postload_search(vorn_alc_get_default(), nullptr, &name, true, nullptr, &error),
              nullptr);
    EXPECT_EQ(vorn_domain_assembly_postload_search(vorn_alc_get_default(), requesting, &name, true, nullptr, &error),
              nullptr);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(domain_invoke_log::calls(), (std::vector<std::string>{resolve + "(null)", resolve + "(object)"}));

    domain_invoke_log::calls().clear();
    vorn_runtime_set_no_exec(true);
    VornObject *text = reinterpret_cast<VornObject *>(vorn_string_new(domain, "No.Such.Assembly"));
    VornAssembly *found = vorn_try_assembly_resolve_handle(nullptr, &text, requesting, &error);
    vorn_runtime_set_no_exec(false);
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(domain_invoke_log::calls().empty());
}

}  // namespace

namespace {

TEST_F(DomainHooks, TypeResolveOnlyOnceTheDomainObjectExists)
{
    VornObject *saved = domain->domain_object;
    domain->domain_object = nullptr;
    EXPECT_FALSE(vorn_domain_has_type_resolve(domain));
    domain->domain_object = saved;
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(vorn_domain_has_type_resolve(domain));
    VornObject *name_object = reinterpret_cast<VornObject *>(vorn_string_new(domain, "No.Such.Type"));
    ASSERT_NE(name_object, nullptr);
    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_domain_try_type_resolve_name(nullptr, &name_object, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_EQ(domain_invoke_log::calls(),
              std::vector<std::string>{"System.Runtime.Loader.AssemblyLoadContext:OnTypeResolve(null)"});
}

}  // namespace

namespace {

// The hooks' argument checks end the process with the condition they check; each case runs in
// its own child.
TEST_F(DomainHooks, MissingArgumentsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    VornError error;
    error_init(&error);
    VornAssemblyName name{};
    name.name = "Anything";
    VornObject *null_string = nullptr;
    EXPECT_DEATH(vorn_domain_assembly_search(vorn_alc_get_default(), nullptr, nullptr, false, nullptr, &error),
                 "condition `aname != NULL' not met");
    EXPECT_DEATH(vorn_domain_try_type_resolve_name(nullptr, &null_string, &error),
                 "condition `VORN_HANDLE_BOOL \\(name\\)' not met");
    EXPECT_DEATH(vorn_domain_assembly_preload(nullptr, &name, nullptr, nullptr, &error), "condition `alc' not met");
    EXPECT_DEATH(vorn_domain_fire_assembly_load(vorn_alc_get_default(), nullptr, nullptr, &error),
                 "condition `assembly' not met");
}

}  // namespace
