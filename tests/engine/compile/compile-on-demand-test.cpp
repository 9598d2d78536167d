// Compile on demand over the JIT, on the whole engine started as the host starts it. A gate the
// tests install in front of the JIT records each request for a method of the fixture, can hold
// such a compilation open until a test releases it, and then lets the JIT compile it; the JIT
// registers the code in the method's memory manager, so a later lookup finds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <memory>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "engine/compile/compile-engine.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/runtime/jit-tls.h"
#include "engine/diagnostics/method-from-ip.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/unwind/unwind.h"
#include "engine/trampolines/trampolines.h"
#include "icall/registry/jit-icall-reg.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/driver/jit-driver.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mem-manager.h"
#include "metadata/types/method-full-name.h"
#include "vm/domain/root-domain.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-state-machine.h"
#include "utils/threads/vorn-threads-suspend.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/jit-info.h"
#include "vm/icalls/thread-icall-entries.h"
#include "support/polling-wait.h"

namespace {

constexpr int CODE_SIZE = 16;

// The gate in front of the JIT. A gated method blocks inside its compilation until release() is
// called.
struct CompileGate {
    std::mutex mutex;
    std::condition_variable cv;
    std::map<VornMethod *, int> compiles;
    VornMethod *gated = nullptr;
    bool released = false;
    int entered = 0;
    // Called inside the compilation of a method (before it registers its code).
    std::function<void(VornMethod *)> during;

    void reset()
    {
        std::lock_guard<std::mutex> lock(mutex);
        compiles.clear();
        gated = nullptr;
        released = false;
        entered = 0;
        during = nullptr;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        cv.notify_all();
    }
    int count(VornMethod *method)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return compiles[method];
    }
    bool wait_entered(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(10), [&] { return entered >= n; });
    }
};
CompileGate fake;

// Code buffers registered by hand; they live as long as the process, like compiled code.
uint8_t *new_code(void)
{
    static std::mutex mutex;
    static std::vector<std::unique_ptr<uint8_t[]>> buffers;
    std::lock_guard<std::mutex> lock(mutex);
    buffers.emplace_back(new uint8_t[CODE_SIZE]());
    return buffers.back().get();
}

void register_code(VornMethod *method, uint8_t *code)
{
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(m_method_get_mem_manager(method));
    if (lookup_method(method))
        return;  // a second compiler of the same method: the first registration stands
    size_t size = vorn_jit_info_size(0, 0, 0);
    auto *ji = static_cast<VornJitInfo *>(mini_alloc_jinfo(jit_mm, static_cast<int>(size)));
    vorn_jit_info_init(ji, method, code, CODE_SIZE, 0, 0, 0);
    vorn_jit_code_hash_add(jit_mm, ji);
}

VornImage *fixture;

// The fixture's methods pass the gate; every other method (wrappers, the core library's
// methods) goes straight to the JIT.
void *gated_compile(VornMethod *method, uint32_t opt, VornError *error)
{
    if (m_class_get_image(method->klass) != fixture)
        return vorn_jit_compile_method_inner(method, opt, error);
    std::function<void(VornMethod *)> during;
    {
        std::unique_lock<std::mutex> lock(fake.mutex);
        fake.compiles[method]++;
        fake.entered++;
        fake.cv.notify_all();
        if (method == fake.gated && fake.compiles[method] == 1)
            fake.cv.wait_for(lock, std::chrono::seconds(10), [] { return fake.released; });
        during = fake.during;
    }
    if (during)
        during(method);
    return vorn_jit_compile_method_inner(method, opt, error);
}

void start_thread(void) { test_host_start::enter_managed_thread(); }

// The end of a thread start_thread set up.
void finish_thread(void) { test_host_start::leave_managed_thread(); }

// Waits GC-safe: the joined or awaited thread may start a collection meanwhile.
void join_all(std::initializer_list<std::thread *> threads)
{
    test_host_start::in_gc_safe([&] {
        for (std::thread *t : threads)
            t->join();
    });
}
bool wait_entered(int n)
{
    bool entered = false;
    test_host_start::in_gc_safe([&] { entered = fake.wait_entered(n); });
    return entered;
}

void start(void) { fixture = compile_engine::start(); }

VornMethod *method_of(const char *klass_name, const char *name, int params = 0)
{
    VornClass *klass = vorn_class_from_name(fixture, "", klass_name);
    EXPECT_NE(klass, nullptr) << klass_name;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, params, 0, &error);
    EXPECT_TRUE(is_ok(&error));
    EXPECT_NE(method, nullptr) << klass_name << "::" << name;
    return method;
}

void *compile(VornMethod *method, VornError *error)
{
    return vorn_jit_compile_method(method, error);
}

class CompileOnDemand : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        fake.reset();
        vorn_jit_install_compile_method_inner(gated_compile);
    }
    void TearDown() override { vorn_jit_install_compile_method_inner(vorn_jit_compile_method_inner); }
};

TEST_F(CompileOnDemand, CompilesOnceThenFindsTheCodeInTheTable)
{
    VornMethod *a = method_of("Plain", "A");
    ASSERT_EQ(vorn_jit_find_compiled_method(a), nullptr);
    int hits_before = vorn_jit_compile_counters().method_cache_lookups;
    VornError error;
    void *first = compile(a, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(first, nullptr);
    void *second = compile(a, &error);
    EXPECT_EQ(second, first);
    EXPECT_EQ(fake.count(a), 1);
    VornJitInfo *ji = nullptr;
    EXPECT_EQ(vorn_jit_find_compiled_method_with_jit_info(a, &ji), first);
    ASSERT_NE(ji, nullptr);
    EXPECT_EQ(ji->d.method, a);
    EXPECT_GE(vorn_jit_compile_counters().method_cache_lookups - hits_before, 2);
    EXPECT_EQ(vorn_tls_get_jit_tls()->active_jit_methods, 0);
}

std::string printed(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string printed(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = vorneg_g_strdup_vprintf(format, args);
    va_end(args);
    std::string result = text;
    vorneg_g_free(text);
    return result;
}

// What a described or printed address gives: one case per kind of address.
struct AddressCase {
    void *ip;
    std::string described;  // empty: no description
    std::string printed;
};

// An address inside compiled code names the method, its offset and code range and the domain; one
// inside a registered trampoline names the trampoline; any other address gives nothing. The
// printed form goes through the foundation's print function for methods and misses, and to the C
// library's standard output for trampolines: each case is checked against what both received.
TEST_F(CompileOnDemand, DescribesAndPrintsTheCodeAnAddressLiesIn)
{
    VornMethod *described = method_of("Plain", "Described");
    VornError error;
    auto *code = static_cast<uint8_t *>(compile(described, &error));
    ASSERT_TRUE(is_ok(&error));
    VornJitInfo *ji = nullptr;
    ASSERT_EQ(vorn_jit_find_compiled_method_with_jit_info(described, &ji), code);
    ASSERT_NE(ji, nullptr);
    static uint8_t trampoline[32];
    vorn_tramp_info_register(
        vorn_tramp_info_create("described", trampoline, sizeof trampoline, nullptr, vorn_unwind_get_cie_program()),
        nullptr);
    char *name = vorn_method_full_name(described, true);
    VornDomain *domain = vorn_get_root_domain();
    auto *end = code + ji->code_size;
    int on_stack;
    const AddressCase cases[] = {
        {code + 3,
         printed(" %s [{%p} + 0x3]  (%p %p) [%p - %s]", name, static_cast<void *>(described), code, end,
                 static_cast<void *>(domain), domain->friendly_name),
         printed("IP %p at offset 0x3 of method %s (%p %p)[domain %p - %s]\n", static_cast<void *>(code + 3), name,
                 static_cast<void *>(code), static_cast<void *>(end), static_cast<void *>(domain),
                 domain->friendly_name)},
        {trampoline + 5, printed("<%p - described trampoline>", static_cast<void *>(trampoline + 5)),
         printed("IP %p is at offset 0x5 of trampoline 'described'.\n", static_cast<void *>(trampoline + 5))},
        {&on_stack, "", printed("No method at %p\n", static_cast<void *>(&on_stack))},
    };
    static std::string foundation_printed;
    GPrintFunc previous = vorneg_set_print_handler([](const char *text) { foundation_printed += text; });
    for (const AddressCase &c : cases) {
        char *text = vorn_get_method_from_ip(c.ip);
        EXPECT_EQ(text ? std::string(text) : std::string(), c.described) << c.ip;
        EXPECT_EQ(text == nullptr, c.described.empty());
        vorneg_g_free(text);
        foundation_printed.clear();
        testing::internal::CaptureStdout();
        vorn_print_method_from_ip(c.ip);
        fflush(stdout);
        EXPECT_EQ(foundation_printed + testing::internal::GetCapturedStdout(), c.printed) << c.ip;
    }
    vorneg_set_print_handler(previous);
    vorneg_g_free(name);
}

// Registration keeps unwind bytes a description brought already encoded (without owning them),
// and a description with neither unwind data nor a method leaves no JIT info behind.
TEST_F(CompileOnDemand, TrampolineRegistrationKeepsEncodedUnwindAndSkipsBareCode)
{
    static uint8_t encoded_code[16], bare_code[16];
    static const uint8_t unwind_bytes[] = {0x0c, 0x07, 0x08};
    VornTrampInfo *encoded = vorn_tramp_info_create("encoded", encoded_code, sizeof encoded_code, nullptr, nullptr);
    encoded->uw_info = const_cast<uint8_t *>(unwind_bytes);
    encoded->uw_info_len = sizeof unwind_bytes;
    vorn_tramp_info_register(encoded, nullptr);
    vorn_tramp_info_register(vorn_tramp_info_create("bare", bare_code, sizeof bare_code, nullptr, nullptr), nullptr);

    VornJitInfo *ji = vorn_jit_info_table_find_internal(encoded_code + 4, false, true);
    ASSERT_NE(ji, nullptr);
    ASSERT_TRUE(ji->is_trampoline);
    VornTrampInfo *copy = ji->d.tramp_info;
    EXPECT_EQ(copy->uw_info, unwind_bytes);
    EXPECT_EQ(copy->uw_info_len, sizeof unwind_bytes);
    EXPECT_FALSE(copy->owns_uw_info);
    EXPECT_STREQ(copy->name, "encoded");
    EXPECT_EQ(vorn_jit_info_table_find_internal(bare_code + 4, false, true), nullptr);
}

TEST_F(CompileOnDemand, CompilationLeavesTheLmfChainAsItWas)
{
    VornMethod *d = method_of("Plain", "D");
    VornLmf *before = vorn_get_lmf();
    VornLmf *seen = nullptr;
    fake.during = [&](VornMethod *) { seen = vorn_get_lmf(); };
    VornError error;
    ASSERT_NE(compile(d, &error), nullptr);
    EXPECT_EQ(vorn_get_lmf(), before);
    ASSERT_NE(seen, nullptr);
    EXPECT_NE(seen, before);
    auto *ext = reinterpret_cast<VornLmfExt *>(seen);
    EXPECT_EQ(ext->kind, VORN_LMFEXT_JIT_ENTRY);
    EXPECT_EQ(ext->lmf.previous_lmf & ~VORN_LMF_FLAG_MASK, reinterpret_cast<uintptr_t>(before));
}

TEST_F(CompileOnDemand, ASecondThreadWaitsForTheFirstCompilation)
{
    VornMethod *b = method_of("Plain", "B");
    fake.gated = b;
    int waited_before = vorn_jit_compile_counters().waited_others;
    void *results[2] = {};
    std::thread first([&] {
        start_thread();
        VornError error;
        results[0] = compile(b, &error);
        finish_thread();
    });
    ASSERT_TRUE(wait_entered(1));
    std::thread second([&] {
        start_thread();
        VornError error;
        results[1] = compile(b, &error);
        finish_thread();
    });
    // The second thread registers as a waiter before the first is released.
    test_host_start::in_gc_safe([&] {
        for (int i = 0; i < 5000 && vorn_jit_compile_counters().waited_others == waited_before; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    fake.release();
    join_all({&first, &second});
    EXPECT_EQ(fake.count(b), 1);
    EXPECT_EQ(vorn_jit_compile_counters().waited_others - waited_before, 1);
    EXPECT_NE(results[0], nullptr);
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(CompileOnDemand, AWaiterPastOneSecondCompilesItself)
{
    VornMethod *c = method_of("Plain", "C");
    fake.gated = c;
    VornJitCompileCounters before = vorn_jit_compile_counters();
    std::thread first([&] {
        start_thread();
        VornError error;
        compile(c, &error);
        finish_thread();
    });
    ASSERT_TRUE(wait_entered(1));
    auto started = std::chrono::steady_clock::now();
    std::thread second([&] {
        start_thread();
        VornError error;
        EXPECT_NE(compile(c, &error), nullptr);
        finish_thread();
    });
    // The waiter gives up after 1000 ms and compiles the method in parallel.
    ASSERT_TRUE(wait_entered(2));
    auto waited = std::chrono::steady_clock::now() - started;
    fake.release();
    join_all({&second, &first});
    EXPECT_GE(waited, std::chrono::milliseconds(900));
    EXPECT_EQ(fake.count(c), 2);
    VornJitCompileCounters after = vorn_jit_compile_counters();
    EXPECT_EQ(after.waited_others - before.waited_others, 1);
    EXPECT_EQ(after.spurious_or_timeouts - before.spurious_or_timeouts, 1);
    EXPECT_EQ(after.one_plus_jobs - before.one_plus_jobs, 1);
}

TEST_F(CompileOnDemand, AThreadAlreadyCompilingNeverWaits)
{
    VornMethod *outer = method_of("Nested", "Outer");
    VornMethod *inner = method_of("Nested", "Inner");
    fake.gated = inner;
    std::thread other([&] {
        start_thread();
        VornError error;
        compile(inner, &error);
        finish_thread();
    });
    ASSERT_TRUE(wait_entered(1));
    VornJitCompileCounters before = vorn_jit_compile_counters();
    void *inner_code = nullptr;
    fake.during = [&](VornMethod *method) {
        if (method != outer)
            return;
        VornError error;
        inner_code = compile(inner, &error);
    };
    auto started = std::chrono::steady_clock::now();
    VornError error;
    EXPECT_NE(compile(outer, &error), nullptr);
    auto took = std::chrono::steady_clock::now() - started;
    fake.release();
    join_all({&other});
    EXPECT_NE(inner_code, nullptr);
    EXPECT_LT(took, std::chrono::milliseconds(900));
    VornJitCompileCounters after = vorn_jit_compile_counters();
    EXPECT_EQ(after.waited_others, before.waited_others);
    EXPECT_EQ(after.one_plus_jobs - before.one_plus_jobs, 1);
    EXPECT_EQ(fake.count(inner), 2);
}

// Polls a thread's state until it holds for the whole of `stable`; false after two seconds.
bool settles_in(std::atomic<VornThreadInfo *> &info, VornThreadState state,
                std::chrono::milliseconds stable = std::chrono::milliseconds(0))
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto since = std::chrono::steady_clock::time_point::max();
    while (std::chrono::steady_clock::now() < deadline) {
        VornThreadInfo *target = info.load();
        auto now = std::chrono::steady_clock::now();
        if (target && vorn_thread_info_current_state(target) == state) {
            since = std::min(since, now);
            if (now - since >= stable)
                return true;
        } else {
            since = std::chrono::steady_clock::time_point::max();
        }
        test_wait::poll_and_sleep(std::chrono::milliseconds(1));
    }
    return false;
}

// A waiter woken while a stop of the world is asked parks owning the table's lock; a thread that
// then needs the lock (here for an internal call's wrapper) must wait GC-safe, or the world
// could never stop.
TEST_F(CompileOnDemand, AThreadWaitingForTheTableLockStaysStoppable)
{
    VornMethod *e = method_of("Plain", "E");
    VornClass *interlocked = vorn_class_from_name(vorn_defaults.corlib, "System.Threading", "Interlocked");
    ASSERT_NE(interlocked, nullptr);
    VornError error;
    VornMethod *icall = vorn_class_get_method_from_name_checked(interlocked, "MemoryBarrierProcessWide", 0, 0, &error);
    ASSERT_NE(icall, nullptr);
    fake.gated = e;
    int waited_before = vorn_jit_compile_counters().waited_others;
    std::atomic<VornThreadInfo *> waiter_info {nullptr}, icall_info {nullptr};
    std::atomic<bool> go {false}, icall_done {false};
    std::thread compiler([&] {
        start_thread();
        VornError err;
        compile(e, &err);
        finish_thread();
    });
    ASSERT_TRUE(wait_entered(1));
    std::thread waiter([&] {
        start_thread();
        waiter_info = vorn_thread_info_current_unchecked();
        VornError err;
        compile(e, &err);
        finish_thread();
    });
    std::thread icall_thread([&] {
        start_thread();
        icall_info = vorn_thread_info_current_unchecked();
        while (!go)
            test_wait::poll_and_sleep(std::chrono::milliseconds(1));
        VornError err;
        compile(icall, &err);
        icall_done = true;
        vorn_error_cleanup(&err);
        finish_thread();
    });
    test_host_start::in_gc_safe([&] {
        for (int i = 0; i < 5000 && vorn_jit_compile_counters().waited_others == waited_before; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // Both threads are attached before the suspend lock is taken (attaching takes it too).
    ASSERT_TRUE(settles_in(waiter_info, STATE_BLOCKING));
    ASSERT_TRUE(settles_in(icall_info, STATE_RUNNING));

    // Ask the waiter to stop, then let the compilation end: the waiter wakes with the lock and parks.
    vorn_thread_info_suspend_lock();
    vorn_threads_begin_global_suspend();
    EXPECT_EQ(vorn_thread_info_begin_suspend(waiter_info, VORN_THREAD_SUSPEND_PHASE_INITIAL),
              VORN_THREAD_BEGIN_SUSPEND_NEXT_PHASE);
    fake.release();
    bool parked = settles_in(waiter_info, STATE_BLOCKING_SELF_SUSPENDED);
    EXPECT_TRUE(parked);

    // The internal call's compilation meets the held lock and waits GC-safe.
    go = true;
    if (parked) {
        EXPECT_TRUE(settles_in(icall_info, STATE_BLOCKING, std::chrono::milliseconds(100)));
    }
    EXPECT_FALSE(icall_done);

    vorn_thread_info_begin_resume(waiter_info);
    vorn_threads_end_global_suspend();
    vorn_thread_info_suspend_unlock();
    join_all({&compiler, &waiter, &icall_thread});
    EXPECT_TRUE(icall_done);
    EXPECT_EQ(fake.count(e), 1);
}

TEST_F(CompileOnDemand, ALookupHitWhoseClassConstructorThrowsGivesNoCode)
{
    VornMethod *m = method_of("Throwing", "M");
    VornClass *klass = m->klass;
    // The code is in the table while the class constructor has not run yet.
    register_code(m, new_code());
    VornError error;
    // The class constructor throws an InvalidCastException when the engine runs it.
    VornMethod *cctor = vorn_class_get_method_from_name_checked(klass, ".cctor", 0, 0, &error);
    ASSERT_NE(cctor, nullptr);
    EXPECT_EQ(compile(m, &error), nullptr);
    EXPECT_FALSE(is_ok(&error));
    EXPECT_EQ(fake.count(m), 0);
    vorn_error_cleanup(&error);
}

void *delegate_ctor_wrapper(VornMethod *)
{
    return vorn_icall_get_wrapper(vorn_find_jit_icall_info(VORN_JIT_ICALL_ves_icall_vorn_delegate_ctor));
}
void *delegate_trampoline(VornMethod *method) { return vorn_create_delegate_trampoline(method->klass); }

struct SpecialCase {
    const char *klass;
    const char *method;
    int params;
    void *(*expected_code)(VornMethod *method);  // null: an error is expected
    const char *message;
};

class SpecialMethods : public CompileOnDemand, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialMethods, RuntimeMethodsAndOpenClasses)
{
    const SpecialCase &c = GetParam();
    VornMethod *method = method_of(c.klass, c.method, c.params);
    VornError error;
    void *code = compile(method, &error);
    if (c.expected_code) {
        EXPECT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        EXPECT_NE(code, nullptr);
        EXPECT_EQ(code, c.expected_code(method));
    } else {
        EXPECT_EQ(code, nullptr);
        ASSERT_FALSE(is_ok(&error));
        // The message, then the error's own details.
        EXPECT_EQ(std::string(vorn_error_get_message(&error)).rfind(c.message, 0), 0u) << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
    }
    EXPECT_EQ(fake.count(method), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpecialMethods,
    ::testing::Values(
        SpecialCase {"Callback", ".ctor", 2, delegate_ctor_wrapper, nullptr},
        SpecialCase {"Callback", "Invoke", 0, delegate_trampoline, nullptr},
        SpecialCase {"Callback", "Other", 0, nullptr, "Unrecognizable runtime implemented method 'Callback:Other ()'"},
        SpecialCase {"NotDelegate", "Run", 0, nullptr,
                     "Unrecognizable runtime implemented method 'NotDelegate:Run ()'"},
        SpecialCase {"Box`1", "Get", 0, nullptr,
                     "Could not execute the method because the containing type 'Box`1[T]', is not fully "
                     "instantiated."}));

}  // namespace

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

VornImage *compile_engine::start()
{
    static constexpr char FIXTURE[] = COMPILE_FIXTURE_DIR "/CompileFixture.dll";
    static VornImage *image;
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(COMPILE_FIXTURE_DIR, FIXTURE);
        test_host_start::enter_managed_thread();
        image = test_host_start::open_assembly_image(FIXTURE);
    });
    test_host_start::enter_managed_thread();
    return image;
}
