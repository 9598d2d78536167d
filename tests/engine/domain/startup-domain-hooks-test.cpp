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
