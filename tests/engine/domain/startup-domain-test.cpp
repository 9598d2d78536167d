// vorn_init step by step: the callees of subsystems not built yet are recorded in order, the
// core library comes in through the host's trusted-assembly preload hook, the table of core
// classes is filled, and the domain is the calling thread's current domain (not a foreign
// thread's). A second vorn_init is fatal. Start-up is single-shot: one run per process.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "engine/domain/domain-fixture.h"
#include "engine/domain/domain-invoke-log.h"
#include "engine/host-entry.h"
#include "marshal/marshal-init.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "metadata/method-sig-body.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads.h"
#include "vm/root-domain.h"
#include "vm/runtime-callbacks.h"
#include "vm/w32event.h"
#include "vm/w32handle.h"
#include "vm/support/gc-double.h"
#include "vm/support/pending-subsystems-double.h"

namespace {
// The calls of subsystems not built yet that vorn_init made.
std::vector<std::string> startup_calls;
}  // namespace

VornDomain *domain_fixture::start()
{
    static VornDomain *domain = [] {
        gc_double::attach_thread();
        domain_fixture::record_invocations();
        vorn_marshal_lightweight_init();  // what mini_init has done before
        pending_double::clear_calls();
        vorn_trace_init();
        vorn_threads_suspend_policy_init();
        std::string tpa = std::string("/nonexistent/System.Private.CoreLib.dll:") + VORN_CORELIB_DLL;
        const char *keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES"};
        const char *values[] = {tpa.c_str()};
        vornvm_initialize(1, keys, values);
        VornDomain *result = vorn_init("/some/where/RootDomain.exe");
        startup_calls = pending_double::calls();
        return result;
    }();
    return domain;
}

namespace {

class RootDomain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { domain = domain_fixture::start(); }
    static VornDomain *domain;
};
VornDomain *RootDomain::domain;

TEST_F(RootDomain, CalleesInOrder)
{
    // The collector's double answers that objects move, so the domain is a root of 8 references.
    EXPECT_EQ(startup_calls, (std::vector<std::string>{"vorn_gc_base_init", "vorn_gc_make_root_descr_refs(8)"}));
}

TEST_F(RootDomain, DomainIsPublishedAndCurrent)
{
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(vorn_get_root_domain(), domain);
    EXPECT_EQ(vorn_domain_get(), domain);
    ASSERT_NE(vorn_thread_info_current(), nullptr);
    EXPECT_EQ(vorn_thread_info_current()->tls[TLS_KEY_DOMAIN], domain);
    EXPECT_STREQ(domain->friendly_name, "RootDomain.exe");
    EXPECT_EQ(domain->domain_object, nullptr);
    EXPECT_EQ(domain->empty_string, nullptr);
    VornDomain *foreign = reinterpret_cast<VornDomain *>(1);
    std::thread([&] { foreign = vorn_domain_get(); }).join();
    EXPECT_EQ(foreign, nullptr);
}

TEST_F(RootDomain, ThreadsSetAndUnsetTheirDomain)
{
    VornDomain *seen[3] = {};
    std::thread([&] {
        seen[0] = vorn_domain_get();
        vorn_domain_set_fast(domain);
        seen[1] = vorn_domain_get();
        vorn_domain_unset();
        seen[2] = vorn_domain_get();
    }).join();
    EXPECT_EQ(seen[0], nullptr);
    EXPECT_EQ(seen[1], domain);
    EXPECT_EQ(seen[2], nullptr);
    EXPECT_EQ(vorn_domain_get(), domain);
    vorn_domain_set_internal_with_options(domain, false);
    EXPECT_EQ(vorn_domain_get(), domain);
}

TEST_F(RootDomain, CoreClassTableIsFilled)
{
    const VornDefaults &d = vorn_defaults;
    ASSERT_NE(d.corlib, nullptr);
    struct Named {
        VornClass *klass;
        const char *name_space;
        const char *name;
    };
    const Named required[] = {
        {d.object_class, "System", "Object"}, {d.void_class, "System", "Void"}, {d.int_class, "System", "IntPtr"},
        {d.uint_class, "System", "UIntPtr"}, {d.string_class, "System", "String"},
        {d.multicastdelegate_class, "System", "MulticastDelegate"}, {d.exception_class, "System", "Exception"},
        {d.thread_class, "System.Threading", "Thread"}, {d.stack_frame_class, "System.Diagnostics", "VornStackFrame"},
        {d.marshal_class, "System.Runtime.InteropServices", "Marshal"}, {d.monitor_class, "System.Threading", "Monitor"},
        {d.attribute_class, "System", "Attribute"}, {d.generic_nullable_class, "System", "Nullable`1"},
        {d.appcontext_class, "System", "AppContext"},
    };
    for (const Named &entry : required) {
        SCOPED_TRACE(entry.name);
        ASSERT_NE(entry.klass, nullptr);
        EXPECT_STREQ(vorn_class_get_namespace(entry.klass), entry.name_space);
        EXPECT_STREQ(vorn_class_get_name(entry.klass), entry.name);
    }
    EXPECT_EQ(d.internal_thread_class, d.thread_class);
    EXPECT_EQ(d.object_array_class, nullptr);
    EXPECT_EQ(d.attribute_array_class, nullptr);
}

TEST_F(RootDomain, SecondInitIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(vorn_init("again"), "");
}

}  // namespace

std::vector<std::string> &domain_invoke_log::calls()
{
    static std::vector<std::string> log;
    return log;
}

namespace {

// The engine's runtime invoke as these tests see it: records the managed method and whether its
// first argument was an object.
VornObject *record_invoke(VornMethod *method, void *, void **params, VornObject **, VornError *)
{
    VornClass *klass = vorn_method_get_class(method);
    std::string call = std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass) + ":" +
                       vorn_method_get_name(method) + "(" + (params && params[0] ? "object" : "null") + ")";
    domain_invoke_log::calls().push_back(call);
    return nullptr;
}

}  // namespace

void domain_fixture::record_invocations() { vorn_get_runtime_callbacks()->runtime_invoke = record_invoke; }
