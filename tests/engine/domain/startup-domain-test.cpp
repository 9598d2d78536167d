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
#include "engine/host-entry.h"
#include "icall/icall-startup.h"
#include "marshal/marshal-init.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "sgen/gc-init.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads.h"
#include "vm/gc-hash-table-stats.h"
#include "vm/jit-info-tables.h"
#include "vm/root-domain.h"
#include "vm/w32event.h"
#include "vm/w32handle.h"

namespace {
std::vector<std::string> calls;
}  // namespace

VornDomain *domain_fixture::start()
{
    static VornDomain *domain = [] {
        vorn_trace_init();
        vorn_threads_suspend_policy_init();
        std::string tpa = std::string("/nonexistent/System.Private.CoreLib.dll:") + VORN_CORELIB_DLL;
        const char *keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES"};
        const char *values[] = {tpa.c_str()};
        vornvm_initialize(1, keys, values);
        return vorn_init("/some/where/RootDomain.exe");
    }();
    return domain;
}

namespace {

void record(const std::string &name) { calls.push_back(name); }

class RootDomain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { domain = domain_fixture::start(); }
    static VornDomain *domain;
};
VornDomain *RootDomain::domain;

TEST_F(RootDomain, CalleesInOrder)
{
    EXPECT_EQ(calls, (std::vector<std::string>{"vorn_w32handle_init", "vorn_w32event_init", "vorn_gc_base_init",
                                               "vorn_reflection_init", "vorn_marshal_init_tls", "vorn_icall_init",
                                               "vorn_gc_is_moving", "vorn_gc_make_root_descr_refs(8)",
                                               "vorn_jit_info_tables_init"}));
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

int32_t vorn_g_hash_table_max_chain_length;

// Recording doubles of the callees whose subsystems have not landed.
void vorn_w32handle_init(void) { record("vorn_w32handle_init"); }
void vorn_w32event_init(void) { record("vorn_w32event_init"); }
void vorn_gc_base_init(void)
{
    record("vorn_gc_base_init");
    static bool done = [] {
        vorn_thread_info_init(sizeof(VornThreadInfo));
        return true;
    }();
    (void)done;
}
bool vorn_gc_is_moving(void)
{
    record("vorn_gc_is_moving");
    return true;
}
uintptr_t vorn_gc_make_root_descr_refs(int words)
{
    record("vorn_gc_make_root_descr_refs(" + std::to_string(words) + ")");
    return (uintptr_t(1) << words) - 1;
}
void vorn_reflection_init(void) { record("vorn_reflection_init"); }
void vorn_marshal_init_tls(void) { record("vorn_marshal_init_tls"); }
void vorn_icall_init(void) { record("vorn_icall_init"); }
void vorn_jit_info_tables_init(void) { record("vorn_jit_info_tables_init"); }

// Reached from the host's property handling and the runtime-property install; unused here.
#include "vm/native-library.h"
#include "vm/class-init.h"
#include "vm/runtime-invoke.h"
void vorn_loader_install_pinvoke_override(VornPInvokeOverride) {}
void vorn_set_pinvoke_search_directories(int, char **dirs) { vorneg_g_strfreev(dirs); }

#include "engine/domain/domain-invoke-log.h"
#include "metadata/class-members-query.h"
#include "metadata/method-sig-body.h"

std::vector<std::string> &domain_invoke_log::calls()
{
    static std::vector<std::string> log;
    return log;
}

// Records the managed method and whether its first argument was an object.
VornObject *vorn_runtime_invoke_checked(VornMethod *method, void *, void **params, VornError *)
{
    VornClass *klass = vorn_method_get_class(method);
    std::string call = std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass) + ":" +
                       vorn_method_get_name(method) + "(" + (params && params[0] ? "object" : "null") + ")";
    domain_invoke_log::calls().push_back(call);
    return nullptr;
}

void vorn_error_raise_exception_deprecated(VornError *error) { EXPECT_TRUE(is_ok(error)); }
