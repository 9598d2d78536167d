// Shared set-up of the thread and monitor tests. See threads-fixture.h.
#include "threads-fixture.h"

#include <cstring>
#include <map>
#include <mutex>

#include "eglib/glib.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "metadata/method-sig-body.h"
#include "support/test-host.h"
#include "vm/error-exception.h"
#include "utils/vorn-threads-coop.h"
#include "vm/monitor.h"
#include "vm/object.h"
#include "vm/root-domain.h"
#include "vm/string.h"
#include "vm/support/engine-double.h"
#include "vm/support/gc-double.h"
#include "vm/threads.h"
#include "vm/vtable.h"
#include "vm/w32event.h"
#include "vm/w32handle.h"

namespace threads_test {

namespace {

VornImage *corlib;
std::mutex made_mutex;
std::map<VornObject *, std::string> made; // exception -> its constructor texts

const char *const recorded_classes[][2] = {
    {"System", "ArgumentException"},
    {"System", "ArgumentNullException"},
    {"System", "ArgumentOutOfRangeException"},
    {"System", "InvalidOperationException"},
    {"System", "NullReferenceException"},
    {"System", "OutOfMemoryException"},
    {"System", "TypeLoadException"},
    {"System.Threading", "SynchronizationLockException"},
    {"System.Threading", "ThreadStateException"},
    {"System.Threading", "ThreadAbortException"},
    {"System.Threading", "ThreadInterruptedException"},
};

std::string text_of(void *param)
{
    char *text = param ? vorn_string_to_utf8(static_cast<VornString *>(param)) : nullptr;
    std::string s = text ? text : "-";
    vorneg_g_free(text);
    return s;
}

void record_constructors(VornClass *klass)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
        if (strcmp(m->name, ".ctor") != 0)
            continue;
        VornMethodSignature *sig = vorn_method_signature(m);
        int count = sig->param_count;
        bool strings = true;
        for (int i = 0; i < count; i++)
            strings = strings && sig->params[i]->type == VORN_TYPE_STRING;
        engine_double::register_method(m, [count, strings](void *self, void **params, VornObject **, VornError *) {
            std::string args;
            for (int i = 0; strings && i < count; i++)
                args += (i ? "|" : "") + text_of(params[i]);
            std::lock_guard<std::mutex> lock(made_mutex);
            made[static_cast<VornObject *>(self)] = args;
            return nullptr;
        });
    }
}

std::mutex bodies_mutex;
std::map<VornObject *, std::function<void()>> bodies;
std::map<VornObject *, int> exits;

VornMethod *thread_method(const char *name)
{
    void *iter = nullptr;
    while (VornMethod *m = vorn_class_get_methods(vorn_defaults.thread_class, &iter))
        if (strcmp(m->name, name) == 0)
            return m;
    return nullptr;
}

void register_thread_methods()
{
    engine_double::register_method(thread_method("StartCallback"), [](void *self, void **, VornObject **, VornError *) {
        std::function<void()> body;
        {
            std::lock_guard<std::mutex> lock(bodies_mutex);
            body = bodies[static_cast<VornObject *>(self)];
        }
        if (body)
            body();
        return nullptr;
    });
    engine_double::register_method(thread_method("OnThreadExiting"), [](void *, void **params, VornObject **,
                                                                         VornError *) {
        std::lock_guard<std::mutex> lock(bodies_mutex);
        exits[static_cast<VornObject *>(params[0])]++;
        return nullptr;
    });
}

} // namespace

VornThreadInternal *new_thread(std::function<void()> body)
{
    VornError error;
    error_init(&error);
    VornVtable *vtable = vorn_class_vtable_checked(vorn_defaults.thread_class, &error);
    auto *thread = reinterpret_cast<VornThreadInternal *>(vorn_object_new_alloc_by_vtable(vtable, &error));
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    ves_icall_System_Threading_Thread_InitInternal(thread);
    std::lock_guard<std::mutex> lock(bodies_mutex);
    bodies[&thread->object] = std::move(body);
    return thread;
}

int exit_callbacks(VornThreadInternal *thread)
{
    std::lock_guard<std::mutex> lock(bodies_mutex);
    return exits[&thread->object];
}

void start_runtime()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gc_double::attach_thread();
        // The runtime core's own thread-layer callbacks replace the collector double's.
        vorn_thread_callbacks_init();
        vorn_threads_suspend_policy_init();
        corlib = test_host::load_corlib(VORN_CORELIB_DLL);
        ASSERT_NE(corlib, nullptr);
        if (!vorn_defaults.thread_class)
            vorn_defaults.thread_class = vorn_class_try_load_from_name(corlib, "System.Threading", "Thread");
        for (auto &names : recorded_classes)
            if (VornClass *klass = vorn_class_try_load_from_name(corlib, names[0], names[1]))
                record_constructors(klass);
        vorn_w32handle_init();
        vorn_w32event_init();
        vorn_monitor_init();
        vorn_thread_init(nullptr, nullptr);
        register_thread_methods();
        // Runtime initialisation gives the root domain its empty string; error conversions
        // (a type-load failure's assembly name) read it.
        VornDomain *domain = vorn_get_root_domain();
        ASSERT_NE(domain, nullptr);
        if (!domain->empty_string) {
            VornError error;
            error_init(&error);
            domain->empty_string = vorn_string_new_len_checked("", 0, &error);
            ASSERT_TRUE(is_ok(&error));
        }
    });
}

std::string describe(VornObject *exc)
{
    if (!exc)
        return "";
    VornClass *klass = exc->vtable->klass;
    std::string name = std::string(m_class_get_name_space(klass)) + "." + m_class_get_name(klass);
    std::string args = "?";
    {
        std::lock_guard<std::mutex> lock(made_mutex);
        auto it = made.find(exc);
        if (it != made.end())
            args = it->second;
    }
    // Exceptions made with a message get it stored after a parameterless constructor.
    VornString *message = reinterpret_cast<VornException *>(exc)->message;
    if (args.empty() && message)
        args = text_of(message);
    return name + "(" + args + ")";
}

std::string Error::exception()
{
    VornObject *exc = vorn_error_convert_to_exception(&error);
    error_init(&error);
    return describe(exc);
}

VornObject *take_pending()
{
    VornObject *exc = nullptr;
    vorn_thread_execute_interruption(&exc);
    return exc;
}

VornObject *new_object()
{
    VornError error;
    error_init(&error);
    VornObject *obj = vorn_object_new_checked(vorn_class_try_load_from_name(corlib, "System", "Object"), &error);
    EXPECT_TRUE(is_ok(&error));
    vorn_error_cleanup(&error);
    return obj;
}

std::thread managed_thread(std::function<void()> body)
{
    return std::thread([body] {
        gc_double::attach_thread();
        VornThreadInternal *thread = vorn_thread_internal_attach(nullptr);
        body();
        vorn_thread_detach_internal(thread);
        gc_double::detach_thread();
    });
}

void ThreadsTest::SetUp()
{
    start_runtime();
    gc_double::attach_thread();
    ASSERT_NE(vorn_thread_internal_attach(nullptr), nullptr);
}

void ThreadsTest::TearDown()
{
    while (take_pending())
        ;
}

} // namespace threads_test
