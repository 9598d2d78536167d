// The root domain as start-up leaves it: the core library came in through the host's
// trusted-assembly preload hook (past a listed file that does not exist), the table of core
// classes is filled, the domain is a root of the collector and the calling thread's current
// domain (not a foreign thread's). A second vorn_init is fatal. Start-up is single-shot: one run
// per process.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "eglib/gptrarray.h"
#include "engine/runtime/debug-options.h"
#include "engine/domain/domain-fixture.h"
#include "engine/domain/domain-invoke-log.h"
#include "host/host-entry.h"
#include "host/startup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "sgen/api/sgen-vorn-info.h"
#include "support/host-start.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "metadata/hooks/runtime-callbacks.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

// The observer start-up loads as a profiler from this executable, after it installed the runtime
// callbacks and before it creates the root domain: every runtime invoke from then on is recorded.
extern "C" __attribute__((visibility("default"))) void vorn_profiler_init_domainlog(const char *)
{
    domain_fixture::record_invocations();
}

namespace {
std::vector<std::string> startup_log;
}  // namespace

const std::vector<std::string> &domain_invoke_log::startup_calls() { return startup_log; }

// The whole engine started as the host starts it: the host's trusted list names a core library
// that does not exist before ours, then the JIT's start-up with the observer above as a profiler.
VornDomain *domain_fixture::start()
{
    static VornDomain *domain = [] {
        setenv("VORN_GC_PARAMS", test_host_start::HOST_TEST_GC_PARAMS, 1);
        mini_parse_debug_option("no-gdb-backtrace");
        std::string tpa = std::string("/nonexistent/System.Private.CoreLib.dll:") + VORN_CORELIB_DLL;
        const char *keys[] = {"APP_CONTEXT_BASE_DIRECTORY", "TRUSTED_PLATFORM_ASSEMBLIES"};
        const char *values[] = {DOMAIN_FIXTURE_DIR, tpa.c_str()};
        vornvm_initialize(2, keys, values);
        if (!profile_options)
            profile_options = vorneg_g_ptr_array_new();
        vorneg_g_ptr_array_add(profile_options, vorneg_strdup("domainlog"));
        VornDomain *result = vorn_jit_init_version("/some/where/RootDomain.exe", "v4.0.30319");
        startup_log = domain_invoke_log::calls();
        test_host_start::enter_managed_thread();
        return result;
    }();
    test_host_start::enter_managed_thread();
    return domain;
}

namespace {

class RootDomain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { domain = domain_fixture::start(); }
    static VornDomain *domain;
};
VornDomain *RootDomain::domain;

std::string class_of(VornObject *obj)
{
    VornClass *klass = vorn_object_get_class(obj);
    return std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass);
}

// The collector runs and moves objects, so the domain is one of its roots: the objects only the
// domain refers to survive collections of every generation, the domain following them.
TEST_F(RootDomain, DomainIsACollectorRoot)
{
    ASSERT_NE(domain, nullptr);
    for (int generation = 0; generation <= vorn_gc_max_generation(); generation++) {
        SCOPED_TRACE(generation);
        int before = vorn_gc_collection_count(generation);
        vorn_gc_collect(generation);
        EXPECT_GT(vorn_gc_collection_count(generation), before);
        ASSERT_NE(domain->empty_string, nullptr);
        EXPECT_EQ(class_of(reinterpret_cast<VornObject *>(domain->empty_string)), "System.String");
        EXPECT_EQ(domain->empty_string->length, 0);
        ASSERT_NE(domain->out_of_memory_ex, nullptr);
        EXPECT_EQ(class_of(domain->out_of_memory_ex), "System.OutOfMemoryException");
        ASSERT_NE(domain->null_reference_ex, nullptr);
        EXPECT_EQ(class_of(domain->null_reference_ex), "System.NullReferenceException");
        ASSERT_NE(domain->stack_overflow_ex, nullptr);
        EXPECT_EQ(class_of(domain->stack_overflow_ex), "System.StackOverflowException");
    }
}

TEST_F(RootDomain, DomainIsPublishedAndCurrent)
{
    ASSERT_NE(domain, nullptr);
    EXPECT_EQ(vorn_get_root_domain(), domain);
    EXPECT_EQ(vorn_domain_get(), domain);
    ASSERT_NE(vorn_thread_info_current(), nullptr);
    EXPECT_EQ(vorn_thread_info_current()->tls[TLS_KEY_DOMAIN], domain);
    EXPECT_STREQ(domain->friendly_name, "RootDomain.exe");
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
    EXPECT_DEATH(vorn_init("again"), "should not be reached");
}

}  // namespace

// Kept past the end of main: the engine's threads may still invoke managed code while the
// process exits.
std::vector<std::string> &domain_invoke_log::calls()
{
    static auto *log = new std::vector<std::string>;
    return *log;
}

namespace {

// The engine's own runtime invoke, which the recorder below hands every call on to.
VornObject *(*engine_invoke)(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error);

// The thread that started the engine and runs the tests: only its calls are recorded (the
// engine's own threads, such as the finalizer, invoke managed code too).
std::thread::id recorded_thread;

// Records the managed method and whether its first argument was an object, then runs it.
VornObject *record_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    if (std::this_thread::get_id() != recorded_thread)
        return engine_invoke(method, obj, params, exc, error);
    VornClass *klass = vorn_method_get_class(method);
    std::string call = std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass) + ":" +
                       vorn_method_get_name(method) + "(" + (params && params[0] ? "object" : "null") + ")";
    domain_invoke_log::calls().push_back(call);
    return engine_invoke(method, obj, params, exc, error);
}

}  // namespace

void domain_fixture::record_invocations()
{
    VornRuntimeCallbacks *callbacks = vorn_get_runtime_callbacks();
    if (callbacks->runtime_invoke == record_invoke)
        return;
    engine_invoke = callbacks->runtime_invoke;
    recorded_thread = std::this_thread::get_id();
    callbacks->runtime_invoke = record_invoke;
}
