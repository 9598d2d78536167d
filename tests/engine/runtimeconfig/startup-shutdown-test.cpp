// Shutdown and the process-wide runtime state, on the whole engine started as the host starts it:
// eight attached threads race to begin the shutdown, one wins and AppContext.OnProcessExit runs
// exactly once (counted by a recorder in front of the engine's runtime invoke); the exit code,
// the quit hook, the entry assembly and its precompiled-code id.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"
#include "metadata/class/method-sig-body.h"
#include "engine/runtimeconfig/engine-start.h"
#include "support/host-start.h"
#include "vm/domain/root-domain.h"
#include "vm/types/class-init.h"
#include "metadata/hooks/runtime-callbacks.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"
#include "vm/threads/thread-internals.h"
#include "vm/threads/threads.h"
#include "support/polling-wait.h"

namespace {

std::atomic<int> process_exit_calls;
std::atomic<int> quit_calls;

// In front of the engine's runtime invoke: counts the calls of OnProcessExit, then runs every call.
VornObject *count_process_exit(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    VornClass *klass = vorn_method_get_class(method);
    std::string name = std::string(vorn_class_get_namespace(klass)) + "." + vorn_class_get_name(klass) + ":" +
                       vorn_method_get_name(method);
    if (name == "System.AppContext:OnProcessExit") {
        EXPECT_EQ(obj, nullptr);
        EXPECT_EQ(params, nullptr);
        EXPECT_NE(exc, nullptr);
        process_exit_calls++;
    }
    return runtimeconfig_engine::engine_invoke()(method, obj, params, exc, error);
}

void quit_recorder(VornDomain *domain, void *user_data)
{
    EXPECT_EQ(domain, vorn_get_root_domain());
    EXPECT_EQ(user_data, nullptr);
    quit_calls++;
}

TEST(RuntimeShutdown, EightThreadsOneWinner)
{
    runtimeconfig_engine::start();
    runtimeconfig_engine::install_invoke(count_process_exit);
    constexpr int THREADS = 8;
    std::atomic<int> ready{0};
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < THREADS; i++) {
        threads.emplace_back([&] {
            test_host_start::enter_managed_thread();
            test_wait::arrive_and_wait_polling(ready, THREADS);
            if (vorn_runtime_try_shutdown())
                winners++;
            test_host_start::leave_managed_thread();
        });
    }
    test_host_start::in_gc_safe([&] {
        for (std::thread &thread : threads)
            thread.join();
    });
    runtimeconfig_engine::restore_invoke();
    EXPECT_EQ(winners.load(), 1);
    EXPECT_EQ(process_exit_calls.load(), 1);
    EXPECT_TRUE(vorn_threads_is_shutting_down());
    EXPECT_FALSE(vorn_runtime_try_shutdown());
    EXPECT_EQ(process_exit_calls.load(), 1);
}

TEST(RuntimeShutdown, ExitCodeAndQuitHook)
{
    vorn_environment_exitcode_set(42);
    EXPECT_EQ(vorn_environment_exitcode_get(), 42);
    vorn_environment_exitcode_set(0);
    vorn_install_runtime_cleanup(nullptr);
    vorn_runtime_quit_internal();
    EXPECT_EQ(quit_calls.load(), 0);
    vorn_install_runtime_cleanup(quit_recorder);
    vorn_runtime_quit_internal();
    EXPECT_EQ(quit_calls.load(), 1);

}

// The entry assembly is set once per process (running Main sets it), so this runs in a child.
TEST(RuntimeShutdown, EntryAssemblyIsSetOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        bool unset = vorn_runtime_get_entry_assembly() == nullptr;
        vorn_runtime_ensure_entry_assembly(nullptr);
        bool still_unset = vorn_runtime_get_entry_assembly() == nullptr;
        auto *first = reinterpret_cast<VornAssembly *>(0x1000);
        auto *second = reinterpret_cast<VornAssembly *>(0x2000);
        vorn_runtime_ensure_entry_assembly(first);
        vorn_runtime_ensure_entry_assembly(second);
        exit(unset && still_unset && vorn_runtime_get_entry_assembly() == first ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

// The precompiled-code id of the entry assembly's image, as the dashed GUID text: none without
// an entry assembly or while the id is all zero bytes. The entry assembly is set once per
// process, so this runs in a child.
TEST(RuntimeShutdown, EntryAssemblyPrecompiledId)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        bool none_without_entry = vorn_runtime_get_aotid() == nullptr;
        static VornImage image{};
        static VornAssembly assembly{};
        assembly.image = &image;
        vorn_runtime_ensure_entry_assembly(&assembly);
        bool none_while_zero = vorn_runtime_get_aotid() == nullptr;
        const uint8_t id[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
        memcpy(image.aotid, id, sizeof id);
        char *text = vorn_runtime_get_aotid();
        bool dashed = text && std::string(text) == "00112233-4455-6677-8899-AABBCCDDEEFF";
        vorneg_g_free(text);
        exit(none_without_entry && none_while_zero && dashed ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
