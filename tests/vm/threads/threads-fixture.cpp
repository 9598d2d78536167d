// Shared set-up of the thread and monitor tests. See threads-fixture.h.
#include "threads-fixture.h"

#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "support/host-start.h"
#include "vm/exceptions/error-exception.h"
#include "vm/tables/gc-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/threads/monitor.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"
#include "invoke-standins.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"
#include "vm/threads/w32event.h"
#include "vm/threads/w32handle.h"

namespace threads_test {

namespace {

// Set once by start_runtime, which therefore has to run before new_object.
VornImage *corlib;
// What the stand-ins record is keyed by object: by weak handle, since the collector moves and
// frees objects (an address may later belong to another object); a dead object's handle names
// none.
template <typename Value>
struct ByObject {
    // Entries are appended and not removed, so those of dead objects stay behind. The table has no
    // lock of its own: callers hold the mutex that goes with it.
    std::vector<std::pair<VornGCHandle, Value>> entries;
    // The value of the latest entry for obj; null when none.
    Value *find(VornObject *obj)
    {
        // obj must not be null, because the handle of a dead object also yields null and would
        // match.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (vorn_gchandle_get_target_internal(it->first) == obj)
                return &it->second;
        return nullptr;
    }
    Value &operator[](VornObject *obj)
    {
        if (Value *value = find(obj))
            return *value;
        // A missing object gets a default value, so a mere read through this operator also adds an
        // entry. The returned reference holds until the next insertion, which may reallocate the
        // vector; use it while still holding the lock.
        entries.emplace_back(vorn_gchandle_new_weakref_internal(obj, false), Value{});
        return entries.back().second;
    }
};

// The records live until the process ends, never destroyed: the engine's finalizer thread still
// runs the stand-ins while the process runs its exit-time destructors.
std::mutex &made_mutex = *new std::mutex;
ByObject<std::string> &made = *new ByObject<std::string>; // exception -> its constructor texts

// An exception of a class outside this table has no recorded texts, and describe shows "?" for it.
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

// Null gives "-" while an empty string stays empty, so the two can be told apart in a recorded
// text.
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
        // One parameter that is not a string turns recording off for the whole constructor, since
        // text_of may be given strings only; the stored text is then empty.
        bool strings = true;
        for (int i = 0; i < count; i++)
            strings = strings && sig->params[i]->type == VORN_TYPE_STRING;
        invoke_standins::register_method(m, [count, strings](void *self, void **params, VornObject **, VornError *) {
            std::string args;
            for (int i = 0; strings && i < count; i++)
                args += (i ? "|" : "") + text_of(params[i]);
            std::lock_guard<std::mutex> lock(made_mutex);
            made[static_cast<VornObject *>(self)] = args;
            return nullptr;
        });
    }
}

// Guards both bodies and exits.
std::mutex &bodies_mutex = *new std::mutex;
ByObject<std::function<void()>> &bodies = *new ByObject<std::function<void()>>;
ByObject<int> &exits = *new ByObject<int>;

// Returns the first method of that name, without looking at its signature, or null when there is
// none.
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
    invoke_standins::register_method(thread_method("StartCallback"), [](void *self, void **, VornObject **, VornError *) {
        // The body is copied under the lock and run after its release. It may itself call
        // new_thread or exit_callbacks, which take the same non-recursive mutex and would
        // deadlock.
        std::function<void()> body;
        {
            std::lock_guard<std::mutex> lock(bodies_mutex);
            body = bodies[static_cast<VornObject *>(self)];
        }
        // A thread object that new_thread did not make has an empty function here and runs
        // nothing.
        if (body)
            body();
        return nullptr;
    });
    invoke_standins::register_method(thread_method("OnThreadExiting"), [](void *, void **params, VornObject **,
                                                                         VornError *) {
        std::lock_guard<std::mutex> lock(bodies_mutex);
        // The exiting thread arrives as the first argument, not as self.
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
    // The body is stored before the caller gets the thread, so StartCallback finds it however soon
    // the start follows. The entry holds a weak handle and does not keep the thread object alive.
    std::lock_guard<std::mutex> lock(bodies_mutex);
    bodies[&thread->object] = std::move(body);
    return thread;
}

// Gives 0 for a thread without a callback so far. The lookup may add an entry, so the lock is
// needed even for this read.
int exit_callbacks(VornThreadInternal *thread)
{
    std::lock_guard<std::mutex> lock(bodies_mutex);
    return exits[&thread->object];
}

int exit_callbacks_once_run(VornThreadInternal *thread)
{
    vorn_threads_exiting();
    auto ran = [thread] { return exit_callbacks(thread) > 0; };
    if (test_host_start::thread_left_gc_safe)
        test_host_start::in_gc_safe([&] { wait_bounded(ran, std::chrono::seconds(20)); });
    else
        wait_bounded(ran, std::chrono::seconds(20));
    // The count is read afresh and the result of the wait is ignored, so a timeout shows up as 0.
    return exit_callbacks(thread);
}

void start_runtime()
{
    static std::once_flag once;
    // Runs once however many tests call it; concurrent callers block until the set-up is done.
    std::call_once(once, [] {
        // Start-up (the binary's environment) set up the thread layer, monitors, events, the
        // runtime's threads and the root domain; the stand-ins go in front of its runtime invoke.
        corlib = vorn_defaults.corlib;
        ASSERT_NE(corlib, nullptr);
        ASSERT_NE(vorn_defaults.thread_class, nullptr);
        invoke_standins::install();
        for (auto &names : recorded_classes)
            if (VornClass *klass = vorn_class_try_load_from_name(corlib, names[0], names[1]))
                record_constructors(klass);
        register_thread_methods();
    });
}

std::string describe(VornObject *exc)
{
    if (!exc)
        return "";
    VornClass *klass = exc->vtable->klass;
    std::string name = std::string(m_class_get_name_space(klass)) + "." + m_class_get_name(klass);
    // "?" stands for no recorded constructor, as opposed to an empty text from a recorded one. A
    // recorded text "value" gives "Namespace.Name(value)".
    std::string args = "?";
    {
        std::lock_guard<std::mutex> lock(made_mutex);
        // Uses find and not the index operator, so that describing an exception does not add an
        // entry for it.
        if (std::string *texts = made.find(exc))
            args = *texts;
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
    // Resets the record after the conversion, so ok() holds again and the same Error can serve
    // another call.
    error_init(&error);
    return describe(exc);
}

// Returns null when nothing was pending, which is what ends the loop in TearDown.
VornObject *take_pending()
{
    VornObject *exc = nullptr;
    vorn_thread_execute_interruption(&exc);
    return exc;
}

void join_gc_safe(std::thread &t)
{
    if (test_host_start::thread_left_gc_safe)
        test_host_start::in_gc_safe([&] { t.join(); });
    else
        t.join();
}

void join_gc_safe(std::thread &&t)
{
    std::thread joined = std::move(t);
    // joined is a named variable and so selects the lvalue overload; passing it through std::move
    // would make this function call itself without end.
    join_gc_safe(joined);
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

// The thread holds its own copy of body, but whatever body captures by reference must live until
// the thread is joined.
std::thread managed_thread(std::function<void()> body)
{
    return std::thread([body] {
        test_host_start::enter_managed_thread();
        // The attach comes before body, which may ask for the current managed thread at once.
        EXPECT_NE(vorn_thread_internal_attach(nullptr), nullptr);
        body();
        test_host_start::leave_managed_thread();
    });
}

void ThreadsTest::SetUp()
{
    // The runtime must be set up before this thread can enter and attach.
    start_runtime();
    test_host_start::enter_managed_thread();
    ASSERT_NE(vorn_thread_internal_attach(nullptr), nullptr);
}

void ThreadsTest::TearDown()
{
    // Drains what a test left pending, so that it does not surface in a later test on the same
    // thread.
    while (take_pending())
        ;
}

} // namespace threads_test
