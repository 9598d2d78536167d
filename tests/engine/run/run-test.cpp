// Running managed code from native code, on the whole engine started as the host starts it. The
// entry point: Main's string[], the exit value and the process exit code for each result kind,
// exceptions, and the stored main arguments. The engine's runtime invoke: the record cache, the
// exception slot policy, class constructors and the null-instance report, with a counter in front
// of the JIT that tells which methods were compiled. The unhandled-exception report: the
// AppContext event when subscribed, else the printed text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/debug-options.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/runtime/jit-mem-manager.h"
#include "engine/compile/jit-runtime.h"
#include "engine/runtime/jit-tls.h"
#include "engine/compile/runtime-invoke.h"
#include "jit/driver/jit-driver.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/mem-manager.h"
#include "eglib/glib.h"
#include "support/host-start.h"
#include "utils/lock-free/vorn-conc-hashtable.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/exceptions/error-exception.h"
#include "vm/threads/threads.h"
#include "vm/exceptions/exception.h"
#include "vm/domain/domain-object-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/types/vtable.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/objects/string.h"
#include "support/polling-wait.h"

// Runs managed fixture methods through the engine's native entry points and checks what comes
// back: results, exceptions, the exit code and cached records. Each test fixture's SetUp calls
// start(), which boots the engine on its first call and fills the image that method_of and
// program_field search, so neither works earlier. The engine is shared by the whole process, so
// invoke records, compile counts, the exit code and the static fields of Program outlive a test.
// Tests therefore reset what they can and otherwise compare with a value read beforehand.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

// RUN_FIXTURE_DIR must expand to a string literal, because the path is formed by joining adjacent
// literals at compile time.
constexpr char FIXTURE[] = RUN_FIXTURE_DIR "/RunFixture.exe";

// Set once inside start(); null until then.
VornImage *fixture;

// Kept past the end of main: the counter stays in front of the JIT, which the engine's threads may
// still use while the process exits.
std::mutex &compiles_mutex = *new std::mutex;
// Keyed by method pointer and guarded by compiles_mutex.
std::map<VornMethod *, int> &compiles = *new std::map<VornMethod *, int>;
// Compilations of runtime-invoke wrappers, whatever their target.
std::atomic<int> wrapper_compiles;

// Counts each method the JIT is asked for, then lets the JIT compile it.
void *counting_compile(VornMethod *method, uint32_t opt, VornError *error)
{
    {
        // The lock is released before the JIT runs. Compiling can lead to another method being
        // compiled on the same thread, and a std::mutex held across that would be locked twice.
        std::lock_guard<std::mutex> lock(compiles_mutex);
        // Counted before the compile, so a compilation that fails is counted as well.
        compiles[method]++;
    }
    // A wrapper is counted here and also in the map under its own method pointer; the atomic needs
    // no lock.
    if (method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE)
        wrapper_compiles++;
    return vorn_jit_compile_method_inner(method, opt, error);
}

int compiles_of(VornMethod *method)
{
    // The lock is needed even for this read: operator[] inserts a zero entry for a method the JIT
    // was never asked for.
    std::lock_guard<std::mutex> lock(compiles_mutex);
    return compiles[method];
}

// Must run on a thread before it invokes managed code; worker threads pair it with
// leave_managed_thread before they end.
void start_thread(void) { test_host_start::enter_managed_thread(); }

// The whole engine, started once per process as the host starts it with the fixture as the entry
// assembly, and the counter in front of the JIT.
void start(void)
{
    // The engine cannot be started per test, so the first SetUp pays for the start and later ones
    // skip the block.
    static std::once_flag once;
    std::call_once(once, [] {
        test_host_start::start_engine_as_host(RUN_FIXTURE_DIR, FIXTURE);
        test_host_start::enter_managed_thread();
        // Installed after the engine has started, so methods compiled during start-up are missing
        // from the counts.
        vorn_jit_install_compile_method_inner(counting_compile);
        fixture = test_host_start::open_assembly_image(FIXTURE);
        ASSERT_NE(fixture, nullptr);
    });
    // Outside the call_once, so it runs for every SetUp. The first call thus enters twice, and
    // later ones enter again without leaving, which relies on entering being repeatable on an
    // attached thread.
    start_thread();
}

// Finds a method by name and parameter count. Failures are reported with EXPECT, since a fatal
// gtest assertion can only be used in a function returning void; the test goes on after a failed
// lookup.
VornMethod *method_of(const char *klass_name, const char *name, int params)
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

std::string utf8(VornObject *string)
{
    char *text = vorn_string_to_utf8(reinterpret_cast<VornString *>(string));
    // A failed conversion becomes an empty string, so callers cannot tell it from empty text. The
    // copy is made before the buffer is freed.
    std::string result = text ? text : "";
    vorneg_g_free(text);
    return result;
}

// Works for string arrays only: elements are read as object references, one pointer apart, and
// each is converted as a string.
std::vector<std::string> strings_of(VornArray *array)
{
    std::vector<std::string> result;
    for (uint32_t i = 0; i < array->max_length; i++)
        result.push_back(utf8(*reinterpret_cast<VornObject **>(vorn_array_addr_with_size(array, sizeof(void *), i))));
    return result;
}

// The static field name of klass.
void *static_field(VornClass *klass, const char *name)
{
    VornError error;
    error_init(&error);
    // Static data hangs off the vtable rather than the class, so the vtable has to be obtained
    // first.
    VornVtable *vtable = vorn_class_vtable_checked(klass, &error);
    EXPECT_TRUE(is_ok(&error));
    VornClassField *field = vorn_class_get_field_from_name_full(klass, name, nullptr);
    EXPECT_NE(field, nullptr) << name;
    // The offset is relative to the static data block, so the result is the address of the slot
    // itself. Callers read, clear and store through it, and must cast it to the field's real type.
    return static_cast<char *>(vorn_vtable_get_static_field_data(vtable)) + field->offset;
}

// Typed for reference fields; a caller that wants an integer field has to cast the pointer again.
VornObject **program_field(const char *name)
{
    return static_cast<VornObject **>(static_field(vorn_class_from_name(fixture, "", "Program"), name));
}

// ---- The entry point ----

// The string[] the fixture's entry points stored, or nothing when none ran since the last reset.
std::vector<std::string> seen_args()
{
    // A null field and a stored array of length zero both give an empty vector.
    VornObject *args = *program_field("seen_args");
    return args ? strings_of(reinterpret_cast<VornArray *>(args)) : std::vector<std::string> {};
}

class RunMain : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        *program_field("seen_args") = nullptr;
        // 7 differs from every value the entry points return, so an exit code nobody touched can
        // be recognised.
        vorn_environment_exitcode_set(7);
    }
};

// An integer Main's value becomes both the result and the exit code, while a void Main yields 0
// and leaves the exit code at 7. An exception gives -1 in both forms. It also sets the exit code
// to -1, except for ThrowingVoidMain in the checked form, where 7 stays.
TEST_F(RunMain, ExitValueAndExitCodeByResultKind)
{
    // Main42 and ThrowingMain take Main's string[]; the others take nothing.
    const struct {
        const char *name;
        int params;
        bool throws;
        // True selects vorn_runtime_try_run_main, which hands the exception back through exc;
        // false selects the checked form, which reports it in the VornError.
        bool try_form;
        int expected;
        int exit_code;  // the process exit code afterwards (7 before)
    } cases[] = {
        {"Main42", 1, false, false, 42, 42},         {"Main42", 1, false, true, 42, 42},
        {"VoidMain", 0, false, false, 0, 7},         {"VoidMain", 0, false, true, 0, 7},
        {"UIntMain", 0, false, false, 5, 5},         {"ThrowingMain", 1, true, false, -1, -1},
        {"ThrowingMain", 1, true, true, -1, -1},     {"ThrowingVoidMain", 0, true, true, -1, -1},
        {"ThrowingVoidMain", 0, true, false, -1, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.try_form ? " try" : " checked"));
        // The rows share one process-wide exit code. Without the reset, the first VoidMain row
        // would still read the 42 left by Main42 instead of 7.
        vorn_environment_exitcode_set(7);
        VornMethod *method = method_of("Program", c.name, c.params);
        char arg0[] = "prog.exe";
        // The count passed below includes the program path, so 1 means no arguments for Main.
        char *argv[] = {arg0, nullptr};
        int result;
        VornObject *exc = nullptr;
        if (c.try_form) {
            result = vorn_runtime_try_run_main(method, 1, argv, &exc);
            // The exception slot has to be filled for exactly the rows that throw.
            EXPECT_EQ(exc != nullptr, c.throws);
        } else {
            VornError error;
            result = vorn_runtime_run_main_checked(method, 1, argv, &error);
            EXPECT_EQ(!is_ok(&error), c.throws);
            // Runs for successful rows too, where the error is still ok.
            vorn_error_cleanup(&error);
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(vorn_environment_exitcode_get(), c.exit_code);
    }
}

TEST_F(RunMain, MainSeesItsArgumentsAndTheProgramPathIsMadeAbsolute)
{
    VornMethod *method = method_of("Program", "Main", 1);
    char arg0[] = "sub/prog.exe", arg1[] = "one", arg2[] = "two words";
    char *argv[] = {arg0, arg1, arg2, nullptr};
    VornError error;
    EXPECT_EQ(vorn_runtime_run_main_checked(method, 3, argv, &error), 0);
    // The program path is not part of Main's string[]: three native arguments arrive as two.
    EXPECT_EQ(seen_args(), (std::vector<std::string>{"one", "two words"}));
    VornObject **all = vorn_runtime_get_main_args_handle(&error);
    ASSERT_TRUE(is_ok(&error));
    // basedir may end in a slash; it is trimmed so that the join below does not produce two.
    std::string dir = vorn_image_get_assembly(fixture)->basedir;
    if (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    // The stored arguments, unlike Main's, start with the program path. Only its file name
    // survives: "sub/prog.exe" becomes basedir plus "/prog.exe", without "sub".
    EXPECT_EQ(strings_of(reinterpret_cast<VornArray *>(*all)),
              (std::vector<std::string>{dir + "/prog.exe", "one", "two words"}));
    // The run must also have recorded the method's assembly as the main one and the calling thread
    // as the main thread.
    EXPECT_EQ(vorn_assembly_get_main(), vorn_image_get_assembly(fixture));
    EXPECT_EQ(vorn_thread_get_main(), vorn_thread_current());
}

TEST_F(RunMain, AnAbsoluteProgramPathIsKeptAndMainWithoutParametersGetsNoArguments)
{
    VornMethod *method = method_of("Program", "VoidMain", 0);
    char arg0[] = "/abs/prog.exe", arg1[] = "ignored";
    char *argv[] = {arg0, arg1, nullptr};
    VornError error;
    EXPECT_EQ(vorn_runtime_run_main_checked(method, 2, argv, &error), 0);
    // SetUp cleared the field and VoidMain has no string[] to store, so nothing may appear here.
    EXPECT_TRUE(seen_args().empty());
    VornObject **all = vorn_runtime_get_main_args_handle(&error);
    // The stored arguments do not depend on Main's signature: "ignored" is kept although VoidMain
    // could not receive it.
    EXPECT_EQ(strings_of(reinterpret_cast<VornArray *>(*all)), (std::vector<std::string>{"/abs/prog.exe", "ignored"}));
}

// ---- The engine's runtime invoke ----

class RuntimeInvoke : public ::testing::Test {
protected:
    void SetUp() override { start(); }
};

// Reads the payload without checking the type, so the object must be a non-null boxed 32-bit
// integer.
int32_t unboxed(VornObject *obj) { return *static_cast<int32_t *>(vorn_object_unbox_internal(obj)); }

// Looks in the table of the memory manager that owns the method, which is where the invoke path
// keeps its records. Null means no record is cached; tests also compare the pointer to see whether
// a record was replaced.
void *invoke_record(VornMethod *method)
{
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(m_method_get_mem_manager(method));
    return vorn_conc_hashtable_lookup(jit_mm->runtime_invoke_hash, method);
}

TEST_F(RuntimeInvoke, CallsTheTargetThroughItsWrapperAndCachesTheRecord)
{
    VornMethod *answer = method_of("Program", "Answer", 1);
    int wrappers_before = wrapper_compiles;
    for (int32_t x : {7, -3, 123456}) {
        // A value argument is passed as the address of its storage, not as a boxed object.
        void *params[] = {&x};
        VornError error;
        // Starts as a non-null dummy so that the null check below proves the call clears the slot,
        // rather than merely leaving it alone.
        VornObject *exc = reinterpret_cast<VornObject *>(1);
        VornObject *result = vorn_jit_runtime_invoke(answer, nullptr, params, &exc, &error);
        ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        EXPECT_EQ(exc, nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(unboxed(result), x);
    }
    // The target and its wrapper were compiled once; the record serves every call. The wrapper
    // serves every method of the signature, so a test that ran before may have compiled it.
    EXPECT_EQ(compiles_of(answer), 1);
    EXPECT_LE(wrapper_compiles - wrappers_before, 1);
    EXPECT_NE(invoke_record(answer), nullptr);
}

TEST_F(RuntimeInvoke, AnInstanceMethodOnNullRunsNothingAndReportsNullReference)
{
    VornMethod *field = method_of("Program", "Field", 0);
    // May be null or a record left by another test that invokes Field, so the end of the test
    // compares with this value instead of expecting null.
    void *record = invoke_record(field);
    // Another test may have compiled the method already: what counts is that these calls do not.
    int compiled_before = compiles_of(field);
    VornObject *exc = nullptr;
    VornError error;
    EXPECT_EQ(vorn_jit_runtime_invoke(field, nullptr, nullptr, &exc, &error), nullptr);
    ASSERT_NE(exc, nullptr);
    EXPECT_STREQ(vorn_object_get_class(exc)->name, "NullReferenceException");
    // The same call without a slot: the exception now has to arrive in error.
    EXPECT_EQ(vorn_jit_runtime_invoke(field, nullptr, nullptr, nullptr, &error), nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
    // Neither the target was compiled nor a record made for the call.
    EXPECT_EQ(compiles_of(field), compiled_before);
    EXPECT_EQ(invoke_record(field), record);
}

TEST_F(RuntimeInvoke, AThrownExceptionGoesToTheSlotOrTheError)
{
    VornMethod *fail = method_of("Program", "Fail", 1);
    int32_t x = 1;
    void *params[] = {&x};
    VornObject *exc = nullptr;
    VornError error;
    EXPECT_EQ(vorn_jit_runtime_invoke(fail, nullptr, params, &exc, &error), nullptr);
    // With a slot, the slot alone carries the exception and the error stays ok.
    EXPECT_TRUE(is_ok(&error));
    ASSERT_NE(exc, nullptr);
    EXPECT_STREQ(vorn_object_get_class(exc)->name, "InvalidOperationException");
    // Handing the exception to a slot does not count as catching it in native code; the call
    // without a slot below must set this flag to 1.
    EXPECT_EQ(reinterpret_cast<VornException *>(exc)->caught_in_unmanaged, 0);
    // Without a slot (hybrid policy, the default) the exception is caught in native code.
    ASSERT_NE(vorn_threads_suspend_policy(), VORN_THREADS_SUSPEND_FULL_PREEMPTIVE);
    EXPECT_EQ(vorn_jit_runtime_invoke(fail, nullptr, params, nullptr, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    VornObject *caught = vorn_error_convert_to_exception(&error);
    ASSERT_NE(caught, nullptr);
    EXPECT_STREQ(vorn_object_get_class(caught)->name, "InvalidOperationException");
    EXPECT_EQ(reinterpret_cast<VornException *>(caught)->caught_in_unmanaged, 1);
}

// The fixture's Throwing class constructor throws an InvalidOperationException. Compiling the
// target runs it, so the call stops there: the error carries the type-initialisation failure, no
// record is kept, and a second call fails alike.
TEST_F(RuntimeInvoke, AFailingClassConstructorStopsTheCall)
{
    VornMethod *get = method_of("Throwing", "Get", 0);
    for (int attempt = 0; attempt < 2; attempt++) {
        SCOPED_TRACE(attempt);
        VornObject *exc = nullptr;
        VornError error;
        EXPECT_EQ(vorn_jit_runtime_invoke(get, nullptr, nullptr, &exc, &error), nullptr);
        // The slot is passed but the failure comes through error, because it arises while the
        // target is being prepared and not while it runs.
        ASSERT_FALSE(is_ok(&error));
        VornObject *failure = vorn_error_convert_to_exception(&error);
        ASSERT_NE(failure, nullptr);
        // The caller sees the wrapping exception, not the InvalidOperationException thrown inside
        // the constructor.
        EXPECT_STREQ(vorn_object_get_class(failure)->name, "TypeInitializationException");
    }
    EXPECT_EQ(invoke_record(get), nullptr);
}

TEST_F(RuntimeInvoke, ArrayAccessorsHaveNoCompiledTarget)
{
    VornError error;
    // The handle keeps the array alive through the allocations and the invoke that follow; the
    // array is read back through it each time.
    VornObject **array = vorn_handle_push(&vorn_array_new_checked(vorn_defaults.int32_class, 3, &error)->object);
    ASSERT_TRUE(is_ok(&error));
    *reinterpret_cast<int32_t *>(vorn_array_addr_with_size(reinterpret_cast<VornArray *>(*array), sizeof(int32_t), 1)) =
        77;
    // Get belongs to the array's own class, not to the fixture, and takes one index because the
    // array has one dimension.
    VornClass *array_class = vorn_object_get_class(*array);
    error_init(&error);
    VornMethod *get = vorn_class_get_method_from_name_checked(array_class, "Get", 1, 0, &error);
    ASSERT_NE(get, nullptr);
    int wrappers_before = wrapper_compiles;
    // Selects the element set to 77 above; the other two were never written, so a wrong index
    // would show in the result.
    int32_t index = 1;
    void *params[] = {&index};
    VornObject *exc = nullptr;
    VornObject *result = vorn_jit_runtime_invoke(get, *array, params, &exc, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(result, nullptr);
    // The wrapper reads the element itself: only the wrapper was compiled.
    EXPECT_EQ(unboxed(result), 77);
    EXPECT_EQ(compiles_of(get), 0);
    // Exactly one, where the Answer test allows none: no other test in this file invokes an array
    // accessor, so its wrapper cannot have been compiled by one of them.
    EXPECT_EQ(wrapper_compiles - wrappers_before, 1);
}

TEST_F(RuntimeInvoke, ThreadsRacingForOneRecordKeepOne)
{
    VornMethod *one = method_of("Program", "Field", 0);
    VornError new_error;
    // Field is an instance method, so the racing calls need a real object; all threads share this
    // one.
    VornObject *self = vorn_object_new_checked(one->klass, &new_error);
    ASSERT_NE(self, nullptr);
    VornObject **held = vorn_handle_push(self);  // kept while the threads use it
    constexpr int THREADS = 4;
    std::atomic<int> ok{0}, started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++)
        threads.emplace_back([&] {
            start_thread();
            // Holds each thread until all four have arrived, so that their first invokes overlap
            // as far as possible.
            test_wait::arrive_and_wait_polling(started, THREADS);
            VornError error;
            VornObject *exc = nullptr;
            VornObject *result = vorn_jit_runtime_invoke(one, *held, nullptr, &exc, &error);
            // Workers only count full successes: no error, no exception and a boxed 1. The main
            // thread does the asserting after the join.
            if (is_ok(&error) && !exc && result && unboxed(result) == 1)
                ok++;
            test_host_start::leave_managed_thread();
        });
    // Joining blocks this thread for as long as the workers run. In the GC-safe state a collection
    // started by a worker need not wait for it.
    test_host_start::in_gc_safe([&] {
        for (auto &thread : threads)
            thread.join();
    });
    EXPECT_EQ(ok, THREADS);
    void *info = invoke_record(one);
    ASSERT_NE(info, nullptr);
    VornError error;
    VornObject *exc = nullptr;
    ASSERT_NE(vorn_jit_runtime_invoke(one, *held, nullptr, &exc, &error), nullptr);
    // A further call must find the same record; a different pointer would mean that the cached
    // record had been replaced.
    EXPECT_EQ(invoke_record(one), info);
}

// ---- Runtime invoke through dynamic calls ("dyn-runtime-invoke") ----

class DynRuntimeInvoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        // Records are cached per method, and these tests invoke only Dyn methods, which the tests
        // above leave alone. Each of their records is therefore made while the flag is on.
        mini_debug_options.dyn_runtime_invoke = 1;
    }
    // The flag is process-wide; left on, it would change how the RuntimeInvoke tests reach their
    // targets.
    void TearDown() override { mini_debug_options.dyn_runtime_invoke = 0; }
};

// T must have the layout of the boxed value, as the payload is reinterpreted without a check.
template <typename T> T unboxed_as(VornObject *obj) { return *static_cast<T *>(vorn_object_unbox_internal(obj)); }

// Mirrors a fixture struct and is read straight from unboxed memory, so the order and width of its
// fields, 32 bytes in all, must match the managed side.
struct Big {
    int64_t a, b, c, d;
    bool operator==(const Big &o) const { return a == o.a && b == o.b && c == o.c && d == o.d; }
};

// Each call goes through a record holding a descriptor and no wrapper of its own; the one
// dynamic wrapper serves every signature.
TEST_F(DynRuntimeInvoke, ArgumentsOfEveryKindReachTheTargetAndResultsComeBack)
{
    VornError error;
    VornObject **self = vorn_handle_push(vorn_object_new_checked(method_of("Program", "Field", 0)->klass, &error));
    ASSERT_TRUE(is_ok(&error));
    // DynSum adds these four: 3 + 4 + 0.5 + 0.25 = 7.75. Every term is exact in binary floating
    // point, so the test can compare for equality.
    int32_t i4 = 3;
    int64_t i8 = 4;
    double r8 = 0.5;
    float r4 = 0.25f;
    int32_t forty_one = 41;
    int64_t first = 1;
    // DynBig is expected to return its first argument followed by d, c and b of this struct: {1,
    // 5, 4, 3}. The distinct values expose swapped or shifted fields.
    Big in = {2, 3, 4, 5};
    int wrappers_before = wrapper_compiles;
    struct Case {
        const char *name;
        int params;
        void *obj;
        // Value arguments are given as addresses, reference arguments as the object pointer
        // itself, as in the DynSame row.
        std::vector<void *> args;
        std::function<void(VornObject *)> check;
    } cases[] = {
        {"DynSum", 4, nullptr, {&i4, &i8, &r8, &r4},
         [](VornObject *r) { EXPECT_EQ(unboxed_as<double>(r), 7.75); }},
        {"DynSame", 1, nullptr, {*self}, [&](VornObject *r) { EXPECT_EQ(r, *self); }},
        {"DynTag", 1, *self, {&forty_one}, [](VornObject *r) { EXPECT_EQ(unboxed_as<int32_t>(r), 42); }},
        {"DynBig", 2, nullptr, {&first, &in},
         [](VornObject *r) { EXPECT_EQ(unboxed_as<Big>(r), (Big {1, 5, 4, 3})); }},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        VornMethod *method = method_of("Program", c.name, c.params);
        // The first call creates the record and the second goes through the cached one; both must
        // give the same result.
        for (int call = 0; call < 2; call++) {
            VornObject *exc = nullptr;
            VornObject *result = vorn_jit_runtime_invoke(method, c.obj, c.args.data(), &exc, &error);
            ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
            ASSERT_EQ(exc, nullptr);
            ASSERT_NE(result, nullptr);
            c.check(result);
        }
        auto *record = static_cast<VornRuntimeInvokeInfo *>(invoke_record(method));
        ASSERT_NE(record, nullptr);
        EXPECT_NE(record->dyn_call_info, nullptr);
        EXPECT_EQ(record->runtime_invoke, nullptr);
    }
    EXPECT_LE(wrapper_compiles - wrappers_before, 1);
}

TEST_F(DynRuntimeInvoke, ANullByReferenceResultIsANullReference)
{
    VornError error;
    VornObject *exc = nullptr;
    // A slot is passed, yet the null reference is reported in error: it concerns the returned
    // reference and is not an exception thrown by the target.
    EXPECT_EQ(vorn_jit_runtime_invoke(method_of("Program", "DynNullRef", 0), nullptr, nullptr, &exc, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    VornObject *failure = vorn_error_convert_to_exception(&error);
    ASSERT_NE(failure, nullptr);
    EXPECT_STREQ(vorn_object_get_class(failure)->name, "NullReferenceException");
}

TEST_F(DynRuntimeInvoke, AThrownExceptionGoesToTheSlotOrTheError)
{
    VornMethod *fail = method_of("Program", "DynFail", 1);
    int32_t x = 1;
    void *params[] = {&x};
    VornObject *exc = nullptr;
    VornError error;
    EXPECT_EQ(vorn_jit_runtime_invoke(fail, nullptr, params, &exc, &error), nullptr);
    // Slot and error divide the work as they do on the path with a wrapper per signature.
    EXPECT_TRUE(is_ok(&error));
    ASSERT_NE(exc, nullptr);
    EXPECT_STREQ(vorn_object_get_class(exc)->name, "InvalidOperationException");
    EXPECT_EQ(vorn_jit_runtime_invoke(fail, nullptr, params, nullptr, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    VornObject *caught = vorn_error_convert_to_exception(&error);
    ASSERT_NE(caught, nullptr);
    EXPECT_STREQ(vorn_object_get_class(caught)->name, "InvalidOperationException");
    EXPECT_EQ(reinterpret_cast<VornException *>(caught)->caught_in_unmanaged, 1);
    // Confirms that the call really took the dynamic path; the checks above would also pass on the
    // other one.
    EXPECT_NE(static_cast<VornRuntimeInvokeInfo *>(invoke_record(fail))->dyn_call_info, nullptr);
}

}  // namespace

// ---- Unhandled exceptions ----

namespace {

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(vorn_defaults.corlib, name_space, name);
}

// The static slot of AppContext.UnhandledException.
VornObject **unhandled_slot(void)
{
    // This is the event's backing field. Storing a delegate in it subscribes without calling the
    // event's add accessor, and storing null removes every subscriber.
    return static_cast<VornObject **>(static_field(corlib_class("System", "AppContext"), "UnhandledException"));
}

VornObject *new_exception(void)
{
    // The exception is created but never thrown, so it has no stack trace and the printed report
    // ends after the message. The pointer returned is not rooted; both callers push it on the
    // handle stack at once.
    return vorn_exception_from_name_msg(vorn_defaults.corlib, "System", "InvalidOperationException", "boom");
}

class Unhandled : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        // Starts from 0 so that the 1 checked afterwards must come from the report.
        vorn_environment_exitcode_set(0);
        *unhandled_slot() = nullptr;
    }
    // A subscriber left in place would outlive this fixture and take later reports away from the
    // printed path.
    void TearDown() override { *unhandled_slot() = nullptr; }
};

TEST_F(Unhandled, WithoutSubscriberTheExceptionIsPrintedAndTheExitCodeIsOne)
{
    VornObject **exc = vorn_handle_push(new_exception());
    testing::internal::CaptureStderr();
    vorn_unhandled_exception_internal(*exc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nUnhandled Exception:\nSystem.InvalidOperationException: boom\n");
    EXPECT_EQ(vorn_environment_exitcode_get(), 1);
}

TEST_F(Unhandled, ASubscriberGetsTheEventInsteadOfThePrint)
{
    // The fixture's handler counts its calls and keeps its arguments.
    VornMethod *make_handler = method_of("Program", "Handler", 0);
    VornError error;
    VornObject *exc_slot = nullptr;
    // Handler is a static method that returns the delegate; the handle keeps the delegate alive
    // until it is stored in the event's field.
    VornObject **handler = vorn_handle_push(vorn_jit_runtime_invoke(make_handler, nullptr, nullptr, &exc_slot, &error));
    ASSERT_TRUE(is_ok(&error));
    ASSERT_EQ(exc_slot, nullptr);
    ASSERT_NE(*handler, nullptr);
    *unhandled_slot() = *handler;
    // The field is an integer, so the object-slot pointer is cast to its real type.
    auto *handled = reinterpret_cast<int32_t *>(program_field("handled"));
    // The counter is never reset, so the test checks its growth and not its value.
    int32_t handled_before = *handled;
    VornObject **exc = vorn_handle_push(new_exception());
    testing::internal::CaptureStderr();
    vorn_unhandled_exception_internal(*exc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(*handled - handled_before, 1);
    VornObject *args = *program_field("handled_args");
    ASSERT_NE(args, nullptr);
    EXPECT_STREQ(vorn_object_get_class(args)->name, "UnhandledExceptionEventArgs");
    // The exit code becomes 1 with a subscriber too: handling the event does not turn the failure
    // into a success.
    EXPECT_EQ(vorn_environment_exitcode_get(), 1);
}

}  // namespace
