// Running managed code from native code. The entry point: Main's string[], the exit value and
// the process exit code for each result kind, exceptions, and the stored main arguments (Main
// runs as a stand-in body of the engine double's runtime invoke). The engine's runtime invoke:
// a fake compiler hands out native functions for the runtime-invoke wrapper (called as
// wrapper(obj, params, exc slot, target)) and for each target, so the record cache, the
// exception slot policy, class constructors and the null-instance report run for real. The
// unhandled-exception report: the AppContext event when subscribed, else the printed text.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/jit-compile-on-demand.h"
#include "engine/jit-mem-manager.h"
#include "engine/jit-runtime.h"
#include "engine/jit-tls.h"
#include "marshal/marshal-init.h"
#include "marshal/wrapper-types.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/class-internals.h"
#include "metadata/class-lookup.h"
#include "metadata/class-members-query.h"
#include "metadata/class-methods-slots.h"
#include "metadata/class-services.h"
#include "metadata/custom-attrs-services.h"
#include "metadata/image-storage.h"
#include "metadata/mem-manager.h"
#include "eglib/glib.h"
#include "support/test-host.h"
#include "utils/vorn-conc-hashtable.h"
#include "utils/vorn-error-services.h"
#include "utils/vorn-threads-coop.h"
#include "vm/error-exception.h"
#include "vm/threads.h"
#include "vm/exception.h"
#include "vm/domain-object-services.h"
#include "vm/handle-stack.h"
#include "vm/vtable.h"
#include "vm/jit-info.h"
#include "vm/object-layout.h"
#include "vm/object.h"
#include "vm/runtime-main.h"
#include "vm/runtime-shutdown.h"
#include "vm/string.h"
#include "vm/support/engine-double.h"
#include "vm/support/gc-double.h"

namespace {

constexpr int CODE_SIZE = 16;

VornImage *fixture;

// Targets the fake compiler hands out: each takes (this, params) and answers an int32.
using Target = int32_t (*)(void *self, void **params);
int32_t answer_target(void *, void **params) { return *static_cast<int32_t *>(params[0]); }
int32_t one_target(void *, void **) { return 1; }

std::atomic<int> wrapper_calls;
std::atomic<bool> target_throws;

// The runtime-invoke wrapper's contract: a thrown exception goes into the slot when there is one.
VornObject *fake_wrapper(void *obj, void **params, VornObject **exc, void *compiled)
{
    wrapper_calls++;
    if (target_throws) {
        VornObject *thrown = vorn_exception_from_name(vorn_defaults.corlib, "System", "InvalidOperationException");
        if (exc)
            *exc = thrown;
        return nullptr;
    }
    // No target: an array accessor, which the real wrapper implements inline; -1 stands for it.
    int32_t value = compiled ? reinterpret_cast<Target>(compiled)(obj, params) : -1;
    VornError error;
    VornObject *boxed = vorn_value_box_checked(vorn_defaults.int32_class, &value, &error);
    EXPECT_TRUE(is_ok(&error));
    return boxed;
}

std::mutex compiles_mutex;
std::map<VornMethod *, int> compiles;

void register_code(VornMethod *method, void *code)
{
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(m_method_get_mem_manager(method));
    if (lookup_method(method))
        return;
    size_t size = vorn_jit_info_size(0, 0, 0);
    auto *ji = static_cast<VornJitInfo *>(mini_alloc_jinfo(jit_mm, static_cast<int>(size)));
    vorn_jit_info_init(ji, method, static_cast<uint8_t *>(code), CODE_SIZE, 0, 0, 0);
    vorn_jit_code_hash_add(jit_mm, ji);
}

void *fake_compile(VornMethod *method, uint32_t, VornError *)
{
    {
        std::lock_guard<std::mutex> lock(compiles_mutex);
        compiles[method]++;
    }
    void *code = method->wrapper_type != VORN_WRAPPER_NONE ? reinterpret_cast<void *>(fake_wrapper)
                 : strcmp(method->name, "Answer") == 0    ? reinterpret_cast<void *>(answer_target)
                                                          : reinterpret_cast<void *>(one_target);
    register_code(method, code);
    return code;
}

int compiles_of(VornMethod *method)
{
    std::lock_guard<std::mutex> lock(compiles_mutex);
    return compiles[method];
}

void start_thread(void)
{
    gc_double::attach_thread();
    int stack_marker;
    setup_jit_tls_data(&stack_marker, nullptr);
}

void start(void)
{
    start_thread();
    static std::once_flag once;
    std::call_once(once, [] {
        vorn_marshal_init();
        vorn_marshal_lightweight_init();
        VornImage *corlib = test_host::load_corlib(VORN_CORELIB_DLL);
        ASSERT_NE(corlib, nullptr);
        vorn_jit_info_tables_init();
        vorn_jit_compilation_data_init();
        vorn_jit_install_compile_method_inner(fake_compile);
        VornMemManager *mm = mini_get_default_mem_manager();
        if (!jit_mm_for_mem_manager(mm))
            init_jit_mem_manager(mm);
        VornAssembly *assembly = test_host::open_assembly(vorn_alc_get_default(), RUN_FIXTURE_DIR "/RunFixture.exe");
        ASSERT_NE(assembly, nullptr);
        fixture = vorn_assembly_get_image_internal(assembly);
    });
}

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
    std::string result = text ? text : "";
    vorneg_g_free(text);
    return result;
}

std::vector<std::string> strings_of(VornArray *array)
{
    std::vector<std::string> result;
    for (uint32_t i = 0; i < array->max_length; i++)
        result.push_back(utf8(*reinterpret_cast<VornObject **>(vorn_array_addr_with_size(array, sizeof(void *), i))));
    return result;
}

VornObject *new_exception(void)
{
    return vorn_exception_from_name(vorn_defaults.corlib, "System", "InvalidOperationException");
}

// ---- The entry point ----

std::vector<std::string> seen_args;

class RunMain : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        seen_args.clear();
        vorn_environment_exitcode_set(7);
    }
    // Main's stand-in: records its string[], then returns result boxed, or throws.
    static void body(VornMethod *method, bool returns, int32_t result, bool throws)
    {
        engine_double::register_method(method, [=](void *, void **params, VornObject **exc, VornError *error) {
            seen_args = strings_of(static_cast<VornArray *>(params[0]));
            if (throws) {
                if (exc)
                    *exc = new_exception();
                else
                    vorn_error_set_exception_instance(error, new_exception());
                return static_cast<VornObject *>(nullptr);
            }
            int32_t value = result;
            return returns ? vorn_value_box_checked(vorn_defaults.int32_class, &value, error) : nullptr;
        });
    }
};

TEST_F(RunMain, ExitValueAndExitCodeByResultKind)
{
    const struct {
        const char *name;
        bool returns;
        bool throws;
        bool try_form;
        int expected;
        int exit_code;  // the process exit code afterwards (7 before)
    } cases[] = {
        {"Main", true, false, false, 42, 42},   {"Main", true, false, true, 42, 42},
        {"VoidMain", false, false, false, 0, 7}, {"VoidMain", false, false, true, 0, 7},
        {"UIntMain", true, false, false, 5, 5},  {"Main", true, true, false, -1, -1},
        {"Main", true, true, true, -1, -1},      {"VoidMain", false, true, true, -1, -1},
        {"VoidMain", false, true, false, -1, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.throws ? " throws" : "") + (c.try_form ? " try" : " checked"));
        vorn_environment_exitcode_set(7);
        VornMethod *method = method_of("Program", c.name, strcmp(c.name, "Main") == 0 ? 1 : 0);
        body(method, c.returns, c.expected, c.throws);
        char arg0[] = "prog.exe";
        char *argv[] = {arg0, nullptr};
        int result;
        VornObject *exc = nullptr;
        if (c.try_form) {
            result = vorn_runtime_try_run_main(method, 1, argv, &exc);
            EXPECT_EQ(exc != nullptr, c.throws);
        } else {
            VornError error;
            result = vorn_runtime_run_main_checked(method, 1, argv, &error);
            EXPECT_EQ(!is_ok(&error), c.throws);
            vorn_error_cleanup(&error);
        }
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(vorn_environment_exitcode_get(), c.exit_code);
    }
}

TEST_F(RunMain, MainSeesItsArgumentsAndTheProgramPathIsMadeAbsolute)
{
    VornMethod *method = method_of("Program", "Main", 1);
    body(method, true, 0, false);
    char arg0[] = "sub/prog.exe", arg1[] = "one", arg2[] = "two words";
    char *argv[] = {arg0, arg1, arg2, nullptr};
    VornError error;
    EXPECT_EQ(vorn_runtime_run_main_checked(method, 3, argv, &error), 0);
    EXPECT_EQ(seen_args, (std::vector<std::string>{"one", "two words"}));
    VornObject **all = vorn_runtime_get_main_args_handle(&error);
    ASSERT_TRUE(is_ok(&error));
    std::string dir = vorn_image_get_assembly(fixture)->basedir;
    if (!dir.empty() && dir.back() == '/')
        dir.pop_back();
    EXPECT_EQ(strings_of(reinterpret_cast<VornArray *>(*all)),
              (std::vector<std::string>{dir + "/prog.exe", "one", "two words"}));
    EXPECT_EQ(vorn_assembly_get_main(), vorn_image_get_assembly(fixture));
    EXPECT_EQ(vorn_thread_get_main(), vorn_thread_current());
}

TEST_F(RunMain, AnAbsoluteProgramPathIsKeptAndMainWithoutParametersGetsNoArguments)
{
    VornMethod *method = method_of("Program", "VoidMain", 0);
    body(method, false, 0, false);
    char arg0[] = "/abs/prog.exe", arg1[] = "ignored";
    char *argv[] = {arg0, arg1, nullptr};
    VornError error;
    EXPECT_EQ(vorn_runtime_run_main_checked(method, 2, argv, &error), 0);
    EXPECT_TRUE(seen_args.empty());
    VornObject **all = vorn_runtime_get_main_args_handle(&error);
    EXPECT_EQ(strings_of(reinterpret_cast<VornArray *>(*all)), (std::vector<std::string>{"/abs/prog.exe", "ignored"}));
}

// ---- The engine's runtime invoke ----

class RuntimeInvoke : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        target_throws = false;
        wrapper_calls = 0;
    }
    void TearDown() override { target_throws = false; }
};

int32_t unboxed(VornObject *obj) { return *static_cast<int32_t *>(vorn_object_unbox_internal(obj)); }

TEST_F(RuntimeInvoke, CallsTheTargetThroughItsWrapperAndCachesTheRecord)
{
    VornMethod *answer = method_of("Program", "Answer", 1);
    for (int32_t x : {7, -3, 123456}) {
        void *params[] = {&x};
        VornError error;
        VornObject *exc = reinterpret_cast<VornObject *>(1);
        VornObject *result = vorn_jit_runtime_invoke(answer, nullptr, params, &exc, &error);
        ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        EXPECT_EQ(exc, nullptr);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(unboxed(result), x);
    }
    EXPECT_EQ(compiles_of(answer), 1);
    EXPECT_EQ(wrapper_calls, 3);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(m_method_get_mem_manager(answer));
    EXPECT_NE(vorn_conc_hashtable_lookup(jit_mm->runtime_invoke_hash, answer), nullptr);
}

TEST_F(RuntimeInvoke, AnInstanceMethodOnNullRunsNothingAndReportsNullReference)
{
    VornMethod *field = method_of("Program", "Field", 0);
    VornObject *exc = nullptr;
    VornError error;
    EXPECT_EQ(vorn_jit_runtime_invoke(field, nullptr, nullptr, &exc, &error), nullptr);
    ASSERT_NE(exc, nullptr);
    EXPECT_STREQ(vorn_object_get_class(exc)->name, "NullReferenceException");
    EXPECT_EQ(vorn_jit_runtime_invoke(field, nullptr, nullptr, nullptr, &error), nullptr);
    EXPECT_FALSE(is_ok(&error));
    vorn_error_cleanup(&error);
    EXPECT_EQ(wrapper_calls, 0);
    EXPECT_EQ(compiles_of(field), 0);
}

TEST_F(RuntimeInvoke, AThrownExceptionGoesToTheSlotOrTheError)
{
    VornMethod *answer = method_of("Program", "Answer", 1);
    int32_t x = 1;
    void *params[] = {&x};
    target_throws = true;
    VornObject *exc = nullptr;
    VornError error;
    EXPECT_EQ(vorn_jit_runtime_invoke(answer, nullptr, params, &exc, &error), nullptr);
    EXPECT_TRUE(is_ok(&error));
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(reinterpret_cast<VornException *>(exc)->caught_in_unmanaged, 0);
    // Without a slot (hybrid policy, the default) the exception is caught in native code.
    ASSERT_NE(vorn_threads_suspend_policy(), VORN_THREADS_SUSPEND_FULL_PREEMPTIVE);
    EXPECT_EQ(vorn_jit_runtime_invoke(answer, nullptr, params, nullptr, &error), nullptr);
    ASSERT_FALSE(is_ok(&error));
    VornObject *caught = vorn_error_convert_to_exception(&error);
    ASSERT_NE(caught, nullptr);
    EXPECT_STREQ(vorn_object_get_class(caught)->name, "InvalidOperationException");
    EXPECT_EQ(reinterpret_cast<VornException *>(caught)->caught_in_unmanaged, 1);
}

TEST_F(RuntimeInvoke, AFailingClassConstructorStopsTheCall)
{
    VornMethod *cctor = method_of("Throwing", ".cctor", 0);
    engine_double::register_method(cctor, [](void *, void **, VornObject **exc, VornError *) {
        *exc = new_exception();
        return static_cast<VornObject *>(nullptr);
    });
    VornMethod *get = method_of("Throwing", "Get", 0);
    VornObject *exc = nullptr;
    VornError error;
    EXPECT_EQ(vorn_jit_runtime_invoke(get, nullptr, nullptr, &exc, &error), nullptr);
    ASSERT_NE(exc, nullptr);
    EXPECT_STREQ(vorn_object_get_class(exc)->name, "TypeInitializationException");
    EXPECT_EQ(wrapper_calls, 0);
}

TEST_F(RuntimeInvoke, ArrayAccessorsHaveNoCompiledTarget)
{
    VornError error;
    VornObject **array = vorn_handle_push(&vorn_array_new_checked(vorn_defaults.int32_class, 3, &error)->object);
    ASSERT_TRUE(is_ok(&error));
    VornClass *array_class = vorn_object_get_class(*array);
    error_init(&error);
    VornMethod *get = vorn_class_get_method_from_name_checked(array_class, "Get", 1, 0, &error);
    ASSERT_NE(get, nullptr);
    int32_t index = 1;
    void *params[] = {&index};
    VornObject *exc = nullptr;
    VornObject *result = vorn_jit_runtime_invoke(get, *array, params, &exc, &error);
    ASSERT_TRUE(is_ok(&error));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(unboxed(result), -1);
    EXPECT_EQ(compiles_of(get), 0);
    EXPECT_EQ(wrapper_calls, 1);
}

TEST_F(RuntimeInvoke, ThreadsRacingForOneRecordKeepOne)
{
    VornMethod *one = method_of("Program", "Field", 0);
    VornError new_error;
    VornObject *self = vorn_object_new_checked(one->klass, &new_error);
    ASSERT_NE(self, nullptr);
    VornObject **held = vorn_handle_push(self);  // pinned while the threads use it
    constexpr int THREADS = 4;
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; t++)
        threads.emplace_back([&] {
            start_thread();
            VornError error;
            VornObject *exc = nullptr;
            VornObject *result = vorn_jit_runtime_invoke(one, *held, nullptr, &exc, &error);
            if (is_ok(&error) && !exc && result && unboxed(result) == 1)
                ok++;
            vorn_jit_tls_free(vorn_tls_get_jit_tls());
            gc_double::detach_thread();
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(ok, THREADS);
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(m_method_get_mem_manager(one));
    auto *info = vorn_conc_hashtable_lookup(jit_mm->runtime_invoke_hash, one);
    ASSERT_NE(info, nullptr);
    VornError error;
    VornObject *exc = nullptr;
    ASSERT_NE(vorn_jit_runtime_invoke(one, *held, nullptr, &exc, &error), nullptr);
    EXPECT_EQ(vorn_conc_hashtable_lookup(jit_mm->runtime_invoke_hash, one), info);
}

}  // namespace

// ---- Unhandled exceptions ----

namespace {

VornClass *corlib_class(const char *name_space, const char *name)
{
    return vorn_class_from_name(vorn_defaults.corlib, name_space, name);
}

VornMethod *corlib_method(VornClass *klass, const char *name, int params)
{
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, params, 0, &error);
    EXPECT_NE(method, nullptr) << name;
    return method;
}

// The static slot of AppContext.UnhandledException.
VornObject **unhandled_slot(void)
{
    VornClass *app_context = corlib_class("System", "AppContext");
    VornError error;
    VornVtable *vtable = vorn_class_vtable_checked(app_context, &error);
    EXPECT_TRUE(is_ok(&error));
    VornClassField *field = vorn_class_get_field_from_name_full(app_context, "UnhandledException", nullptr);
    EXPECT_NE(field, nullptr);
    return reinterpret_cast<VornObject **>(static_cast<char *>(vorn_vtable_get_static_field_data(vtable)) +
                                           field->offset);
}

class Unhandled : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        vorn_environment_exitcode_set(0);
        *unhandled_slot() = nullptr;
        // Exception.ToString answers a fixed text.
        VornMethod *to_string = corlib_method(corlib_class("System", "Exception"), "ToString", 0);
        engine_double::register_method(to_string, [](void *, void **, VornObject **, VornError *error) {
            return &vorn_string_new_checked("System.InvalidOperationException: boom", error)->object;
        });
    }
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
    VornClass *handler_class = corlib_class("System", "UnhandledExceptionEventHandler");
    ASSERT_NE(handler_class, nullptr);
    VornError error;
    VornObject **handler = vorn_handle_push(vorn_object_new_checked(handler_class, &error));
    ASSERT_TRUE(is_ok(&error));
    *unhandled_slot() = *handler;
    std::vector<std::string> calls;
    engine_double::register_method(corlib_method(handler_class, "Invoke", 2),
                                   [&](void *self, void **params, VornObject **, VornError *) {
                                       calls.push_back(std::string(self == *handler ? "handler" : "other") + " " +
                                                       vorn_object_get_class(static_cast<VornObject *>(params[1]))->name);
                                       return static_cast<VornObject *>(nullptr);
                                   });
    VornObject **exc = vorn_handle_push(new_exception());
    testing::internal::CaptureStderr();
    vorn_unhandled_exception_internal(*exc);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(calls, (std::vector<std::string>{"handler UnhandledExceptionEventArgs"}));
    EXPECT_EQ(vorn_environment_exitcode_get(), 1);
}

}  // namespace
