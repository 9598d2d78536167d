// Class constructors on stand-in bodies: no constructor, recursion on one thread (inside an
// abort-protected block), two classes
// needing each other on two threads, waiting past one round, a throwing constructor's cached
// TypeInitializationException, the exception class's own constructor, the module constructor,
// and cycles under stress, on the whole engine.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "invoke-standins.h"
#include "vm-types-fixture.h"
#include "vm/types/class-init.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-services.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "sgen/collection/sgen-roots.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/threads/threads.h"
#include "vm/types/vtable.h"

namespace vm_test {
namespace {

class ClassInit : public TypesTest {
protected:
    void SetUp() override
    {
        TypesTest::SetUp();
        // The exception class's two-argument constructor stores its inner exception.
        VornClass *tie = corlib_class("System", "TypeInitializationException");
        void *iter = nullptr;
        // The iterator keeps the position between calls and must start as null; a null method ends
        // the walk.
        while (VornMethod *m = vorn_class_get_methods(tie, &iter)) {
            if (strcmp(m->name, ".ctor") == 0)
                invoke_standins::register_method(m, [](void *self, void **params, VornObject **, VornError *) {
                    auto *exc = static_cast<VornException *>(self);
                    exc->inner_exception = static_cast<VornObject *>(params[1]);
                    exc->message = static_cast<VornString *>(params[0]);
                    return nullptr;
                });
        }
    }
    // Returns a value, so it can only record a failure with EXPECT and not stop the test: a caller
    // may still receive null after one.
    VornVtable *vtable(const char *name)
    {
        Error error;
        VornVtable *vt = vorn_class_vtable_checked(fixture_class(name), error.get());
        EXPECT_NE(vt, nullptr) << error.message();
        return vt;
    }
    // Bodies often capture a test's locals by reference, so those locals must outlive every run of
    // the constructor. A body throws by writing to its third argument, not by a C++ exception.
    void on_cctor(const char *name, invoke_standins::MethodBody body)
    {
        invoke_standins::register_method(vorn_class_get_cctor(fixture_class(name)), std::move(body));
    }
};

TEST_F(ClassInit, AClassWithoutConstructorIsInitialisedAtOnce)
{
    VornVtable *vt = vtable("NoCctor");
    Error error;
    // With nothing to run, this single call must already set the flag; there is no intermediate
    // state to wait for.
    EXPECT_TRUE(vorn_runtime_class_init_full(vt, error.get()));
    EXPECT_EQ(vt->initialized, 1);
}

TEST_F(ClassInit, ARecursiveRequestFromTheConstructorProceeds)
{
    VornVtable *vt = vtable("CctorSelf");
    // Neither 0 nor 1, so a constructor that never ran cannot be mistaken for one whose inner
    // request returned a result.
    int inner_result = -1;
    bool protected_inside = false;
    on_cctor("CctorSelf", [&](void *, void **, VornObject **, VornError *) {
        Error error;
        // The calling thread is itself running this constructor, so waiting for completion would
        // block it forever. The request has to return true at once, although the class is not
        // finished yet.
        inner_result = vorn_runtime_class_init_full(vt, error.get());
        protected_inside = vorn_threads_is_current_thread_in_protected_block();
        return nullptr;
    });
    Error error;
    // Checked before the run, so that the protection seen inside the body can only come from the
    // initialisation itself.
    ASSERT_FALSE(vorn_threads_is_current_thread_in_protected_block());
    EXPECT_TRUE(vorn_runtime_class_init_full(vt, error.get()));
    EXPECT_EQ(inner_result, 1);
    // The constructor runs where an abort request waits until it has finished.
    EXPECT_TRUE(protected_inside);
    EXPECT_FALSE(vorn_threads_is_current_thread_in_protected_block());
    EXPECT_EQ(vt->initialized, 1);
    EXPECT_EQ(invoke_standins::invocations(vorn_class_get_cctor(vt->klass)), 1);
}

TEST_F(ClassInit, TwoClassesNeedingEachOtherOnTwoThreadsBothComplete)
{
    VornVtable *a = vtable("CctorA"), *b = vtable("CctorB");
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    // Builds a constructor body that asks for the other class. The count of started bodies acts as
    // a barrier: neither asks before both run, so each finds the other class held by the other
    // thread. Without it, one thread could finish both classes alone and no cycle would arise. The
    // parameter is captured by value because it is gone once this lambda returns.
    auto needs = [&](VornVtable *other) {
        return [&, other](void *, void **, VornObject **, VornError *) -> VornObject * {
            started++;
            EXPECT_TRUE(wait_until([&] { return started.load() == 2; }));
            Error error;
            // If both threads waited here, neither constructor could end. At least one must be let
            // through to a class that is still being initialised.
            EXPECT_TRUE(vorn_runtime_class_init_full(other, error.get()));
            finished++;
            return nullptr;
        };
    };
    on_cctor("CctorA", needs(b));
    on_cctor("CctorB", needs(a));
    bool result_a = false, result_b = false;
    // The thread is attached before it touches the engine, and the inner block closes the handle
    // frame before the thread detaches.
    auto run = [](VornVtable *vt, bool *result) {
        attach_thread();
        {
            VornHandleFrame frame;
            Error error;
            *result = vorn_runtime_class_init_full(vt, error.get());
        }
        detach_thread();
    };
    std::vector<std::thread> threads;
    threads.emplace_back(run, a, &result_a);
    threads.emplace_back(run, b, &result_b);
    // The two results are plain bools written by the threads; joining is what makes them readable
    // here.
    join_all(threads);
    EXPECT_TRUE(result_a);
    EXPECT_TRUE(result_b);
    EXPECT_EQ(finished.load(), 2);
    EXPECT_EQ(a->initialized, 1);
    EXPECT_EQ(b->initialized, 1);
}

TEST_F(ClassInit, AWaiterPastOneRoundQueuesAgainUntilDone)
{
    VornVtable *vt = vtable("CctorSlow");
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> running{false};
    // Holds the raw tick count of a time point, so that the start of the wait can be passed
    // between threads as one atomic number.
    std::atomic<Clock::rep> waiter_since{0};  // 0: the second thread has not begun to wait
    // The constructor runs until the second thread has waited a round and a half, counted from
    // when it began: a fixed sleep from the constructor's own start could end before a thread a
    // busy machine kept off its core even begins to wait.
    on_cctor("CctorSlow", [&](void *, void **, VornObject **, VornError *) {
        running = true;
        // A start of 0 keeps the constructor running. The limit is one and a half rounds plus 300
        // ms: if a round were 1000 ms, it would be 1800 ms, well past the first timeout and short
        // of the second.
        EXPECT_TRUE(wait_until([&] {
            Clock::rep since = waiter_since.load();
            return since && Clock::now() - Clock::time_point(Clock::duration(since)) >=
                                std::chrono::milliseconds(3 * VORN_TYPE_INIT_WAIT_MS / 2 + 300);
        }));
        return nullptr;
    });
    bool first = false;
    std::vector<std::thread> initialiser;
    initialiser.emplace_back([&] {
        attach_thread();
        {
            VornHandleFrame frame;
            Error error;
            first = vorn_runtime_class_init_full(vt, error.get());
        }
        detach_thread();
    });
    // The other thread must own the initialisation first. If this thread won the race, it would
    // run the constructor itself and never get to wait.
    EXPECT_TRUE(wait_until([&] { return running.load(); }));
    auto start = Clock::now();
    // Published before the blocking call below; stored after it, the constructor would still see 0
    // while this thread waits for it.
    waiter_since = start.time_since_epoch().count();
    Error error;
    EXPECT_TRUE(vorn_runtime_class_init_full(vt, error.get()));
    auto waited = Clock::now() - start;
    join_all(initialiser);
    EXPECT_TRUE(first);
    // Lasting at least a full round shows that the waiter did not give up or return early at its
    // first timeout. The single invocation below shows that it did not run the constructor a
    // second time either.
    EXPECT_GE(waited, std::chrono::milliseconds(VORN_TYPE_INIT_WAIT_MS));
    EXPECT_EQ(invoke_standins::invocations(vorn_class_get_cctor(vt->klass)), 1);
}

TEST_F(ClassInit, AThrowingConstructorGivesTheSameCachedExceptionEveryTime)
{
    VornVtable *vt = vtable("CctorThrows");
    VornObject *thrown = nullptr;
    // The thrown object is kept, so that the wrapper's inner exception can be compared with it by
    // identity.
    on_cctor("CctorThrows", [&](void *, void **, VornObject **exc, VornError *) {
        Error error;
        thrown = vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), error.get());
        *exc = thrown;
        return nullptr;
    });
    VornObject *first = nullptr;
    // The first pass runs the constructor and fails; the next two must be answered from the cached
    // failure.
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        Error error;
        EXPECT_FALSE(vorn_runtime_class_init_full(vt, error.get()));
        VornObject *exc = vorn_error_exception_instance(&error.error);
        ASSERT_NE(exc, nullptr);
        EXPECT_EQ(vorn_object_get_class(exc), corlib_class("System", "TypeInitializationException"));
        auto *record = reinterpret_cast<VornException *>(exc);
        EXPECT_EQ(record->inner_exception, thrown);
        // On the first pass this shows a new exception without a trace. On later passes it shows
        // that the value planted at the end of the previous pass has been cleared.
        EXPECT_EQ(record->trace_ips, nullptr);
        EXPECT_EQ(record->stack_trace, nullptr);
        if (!first)
            first = exc;
        EXPECT_EQ(exc, first);
        // A captured trace is cleared before the cached exception is handed out again.
        record->trace_ips = reinterpret_cast<VornArray *>(thrown);
    }
    // A failed class is not marked initialised. The flag records the failure, and the single
    // invocation shows that the constructor is not tried again.
    EXPECT_EQ(vt->initialized, 0);
    EXPECT_NE(vt->flags2 & VORN_VT_FLAG2_INIT_FAILED, 0);
    EXPECT_EQ(invoke_standins::invocations(vorn_class_get_cctor(vt->klass)), 1);
}

// The cached exceptions live in a table the collector scans as a root of its own name.
TEST_F(ClassInit, CachedExceptionsAreARootOfTheirOwnName)
{
    VornVtable *vt = vtable("CctorThrows");
    on_cctor("CctorThrows", [&](void *, void **, VornObject **exc, VornError *) {
        Error error;
        *exc = vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), error.get());
        return nullptr;
    });
    Error error;
    EXPECT_FALSE(vorn_runtime_class_init_full(vt, error.get()));
    int named = 0;
    // A root may have no name, so the pointer is tested before a string is built from it. Each
    // match adds 1 to the count.
    sgen_roots_foreach(ROOT_TYPE_WBARRIER, [&](char *, RootRecord *root) {
        named += root->msg && std::string(root->msg) == "Domain Type Initialization Exception Table";
    });
    // A lower bound is enough: the roots belong to the whole process, and more than one may carry
    // this name.
    EXPECT_GE(named, 1);
}

TEST_F(ClassInit, TheExceptionClassesOwnFailingConstructorLeavesItInitialised)
{
    VornClass *tie = corlib_class("System", "TypeInitializationException");
    VornMethod *cctor = vorn_class_get_cctor(tie);
    ASSERT_NE(cctor, nullptr);
    invoke_standins::register_method(cctor, [&](void *, void **, VornObject **exc, VornError *) {
        Error error;
        *exc = vorn_object_new_checked(corlib_class("System", "InvalidOperationException"), error.get());
        return nullptr;
    });
    Error error;
    VornVtable *vt = vorn_class_vtable_checked(tie, error.get());
    ASSERT_NE(vt, nullptr);
    // A failure here would have to be wrapped in the very class whose constructor just failed. So
    // the request reports success, and the class ends up initialised without the failure flag.
    EXPECT_TRUE(vorn_runtime_class_init_full(vt, error.get()));
    EXPECT_EQ(vt->initialized, 1);
    EXPECT_EQ(vt->flags2 & VORN_VT_FLAG2_INIT_FAILED, 0);
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

TEST_F(ClassInit, TheModuleConstructorRunsOnceBeforeTheFirstClassConstructor)
{
    VornImage *image = second_fixture();
    ASSERT_NE(image, nullptr);
    Error error;
    // The token's top byte 0x02 is the type definition table and the rest is row 1, the
    // pseudo-class that holds a module's global members and its initialiser.
    VornClass *module = vorn_class_get_checked(image, 0x02000001, error.get());
    ASSERT_NE(module, nullptr);
    VornMethod *module_cctor = vorn_class_get_cctor(module);
    ASSERT_NE(module_cctor, nullptr);
    std::vector<std::string> order;
    invoke_standins::register_method(module_cctor, [&](void *, void **, VornObject **, VornError *) {
        order.push_back("module");
        return nullptr;
    });
    VornClass *second = vorn_class_try_load_from_name(image, "Vm", "Second");
    invoke_standins::register_method(vorn_class_get_cctor(second), [&](void *, void **, VornObject **, VornError *) {
        order.push_back("class");
        return nullptr;
    });
    VornVtable *vt = vorn_class_vtable_checked(second, error.get());
    ASSERT_NE(vt, nullptr);
    // Only the class is requested, so the "module" entry in the list has to come from this call
    // and precede "class".
    EXPECT_TRUE(vorn_runtime_class_init_full(vt, error.get()));
    // An explicit request after the fact must succeed without running the body again; a second run
    // would append another "module" and break the comparison below.
    EXPECT_TRUE(vorn_runtime_run_module_cctor(image, error.get()));
    EXPECT_EQ(order, (std::vector<std::string>{"module", "class"}));
}

} // namespace
} // namespace vm_test

namespace vm_test {
namespace {

// Bounded: 24 pairs, two threads each, every constructor waiting for its partner to start.
int cctor_traces;

// The 44 compared characters end with the opening quote, so the full class name must match while
// the text inside the quotes is left free.
void note_cctor_trace(const char *, const char *, const char *message, int32_t, void *)
{
    if (strncmp(message, "Running class .cctor for Vm.CctorSlow from '", 44) == 0)
        cctor_traces++;
}

// The constructor's run is logged with the class's full name. The trace level, mask and sink are
// process-wide, so this runs in a child.
TEST_F(ClassInit, TheConstructorsRunIsLoggedWithTheFullName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The vtable is made before tracing is turned on, so only the initialisation is traced. The
    // count goes to stderr, where the "traces 1" pattern looks for it, and _exit then ends the
    // child without running exit handlers or static destructors.
    EXPECT_EXIT(
        {
            VornVtable *vt = vtable("CctorSlow");
            vorn_trace_init();
            vorn_trace_set_mask_string("type");
            __atomic_store_n(&vorn_internal_current_level, static_cast<int32_t>(G_LOG_LEVEL_DEBUG), __ATOMIC_RELAXED);
            vorn_trace_set_log_handler(note_cctor_trace, nullptr);
            Error error;
            vorn_runtime_class_init_full(vt, error.get());
            fprintf(stderr, "traces %d\n", cctor_traces);
            _exit(cctor_traces == 1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "traces 1");
}

TEST_F(ClassInit, StressConstructorCyclesOnTwoThreadsAlwaysComplete)
{
    constexpr int kPairs = 24;
    for (int pair = 0; pair < kPairs; pair++) {
        SCOPED_TRACE(pair);
        // Each pair needs classes of its own. A constructor runs once per class, so with reused
        // classes the bodies would not start again and the barrier could not reach 2.
        std::string a_name = "CycleA" + std::to_string(pair), b_name = "CycleB" + std::to_string(pair);
        Error error;
        VornVtable *a = vorn_class_vtable_checked(fixture_class(a_name.c_str()), error.get());
        VornVtable *b = vorn_class_vtable_checked(fixture_class(b_name.c_str()), error.get());
        ASSERT_TRUE(a && b);
        // New counters for each pair, captured by reference in the bodies; the join below ends the
        // threads before the counters go out of scope.
        std::atomic<int> started{0}, finished{0};
        auto needs = [&](VornVtable *other) {
            return [&, other](void *, void **, VornObject **, VornError *) -> VornObject * {
                started++;
                EXPECT_TRUE(wait_until([&] { return started.load() == 2; }));
                // A plain error has to be initialised before use and cleaned up on success and
                // failure alike.
                VornError inner;
                error_init(&inner);
                // Counts only inner requests that succeeded, so a total of 2 means that both sides
                // of the cycle were let through.
                if (vorn_runtime_class_init_full(other, &inner))
                    finished++;
                vorn_error_cleanup(&inner);
                return nullptr;
            };
        };
        invoke_standins::register_method(vorn_class_get_cctor(a->klass), needs(b));
        invoke_standins::register_method(vorn_class_get_cctor(b->klass), needs(a));
        std::atomic<int> succeeded{0};
        auto run = [&](VornVtable *vt) {
            attach_thread();
            {
                VornHandleFrame frame;
                VornError e;
                error_init(&e);
                // The call returns 1 for success, so the sum counts the threads whose outer
                // request succeeded.
                succeeded += vorn_runtime_class_init_full(vt, &e);
                vorn_error_cleanup(&e);
            }
            detach_thread();
        };
        std::vector<std::thread> threads;
        threads.emplace_back(run, a);
        threads.emplace_back(run, b);
        join_all(threads);
        EXPECT_EQ(succeeded.load(), 2);
        EXPECT_EQ(finished.load(), 2);
        EXPECT_EQ(a->initialized + b->initialized, 2);
    }
}

} // namespace
} // namespace vm_test
