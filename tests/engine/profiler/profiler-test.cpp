// The profiler interface: descriptions resolved to init functions in the executable ("default"
// means "log:report") and in a profiler library found by its name, events dropped before
// start-up finished and delivered newest profiler first after, and the legacy GC installers
// keeping their counter at one. The binary links the whole engine; the tests of a running engine
// start it as the host starts it, and those that need a fresh profiler list before start-up run
// in a child process started afresh.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>
#include <vector>

#include "profiler-engine.h"
#include "metadata/profiler/profiler.h"
#include "utils/memory/vorn-codeman.h"

extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

namespace {

std::vector<std::string> seen;

using profiler_test::start_engine;

}  // namespace

// The executable's own "log" profiler: exported so the loader finds it in the main program.
extern "C" __attribute__((visibility("default"))) void vorn_profiler_init_log(const char *description)
{
    seen.push_back(std::string("log init ") + description);
}

namespace {

struct LegacyEvents {
    std::vector<std::string> log;
};
LegacyEvents legacy_events;

void legacy_shutdown(VornLegacyProfiler *) {}
void legacy_gc(VornLegacyProfiler *profiler, int event, int generation)
{
    legacy_events.log.push_back("gc " + std::to_string(reinterpret_cast<uintptr_t>(profiler)) + " " +
                                std::to_string(event) + " " + std::to_string(generation));
}
void legacy_resize(VornLegacyProfiler *, int64_t size) { legacy_events.log.push_back("resize " + std::to_string(size)); }

TEST(Profiler, DefaultLoadsTheLogProfilerWithReport)
{
    start_engine();
    seen.clear();
    vorn_profiler_load("default");
    vorn_profiler_load(nullptr);
    vorn_profiler_load("log:calls,alloc");
    EXPECT_EQ(seen, (std::vector<std::string>{"log init log:report", "log init log:report",
                                              "log init log:calls,alloc"}));
}

TEST(Profiler, LibraryExportingTheInitFunctionLoads)
{
    // The loader asks for the library by file name only. Under the address sanitizer the
    // executable's search path does not apply to dlopen, so the library is mapped first by
    // its full path: the loader's open by name then finds it (without running its init).
    start_engine();
    void *preloaded = dlopen(PROFILER_LIBRARY_PATH, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(preloaded, nullptr) << dlerror();
    auto *calls_before = static_cast<int *>(dlsym(preloaded, "vorn_test_profiler_init_calls"));
    ASSERT_NE(calls_before, nullptr);
    EXPECT_EQ(*calls_before, 0);
    vorn_profiler_load("t:sample,freq=100");
    void *library = dlopen("libvorn-profiler-t.so", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the profiler library was not loaded";
    auto *calls = static_cast<int *>(dlsym(library, "vorn_test_profiler_init_calls"));
    auto *description = static_cast<const char *>(dlsym(library, "vorn_test_profiler_description"));
    ASSERT_NE(calls, nullptr);
    EXPECT_EQ(*calls, 1);
    EXPECT_STREQ(description, "t:sample,freq=100");
    dlclose(library);
    dlclose(preloaded);
}

TEST(Profiler, UnknownProfilerIsReportedNotFatal)
{
    start_engine();
    seen.clear();
    vorn_profiler_load("no-such-profiler:x");
    EXPECT_TRUE(seen.empty());
}

TEST(Profiler, EventsBeforeStartupAreDroppedThenDeliveredNewestFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(1), legacy_shutdown);
        vorn_profiler_install_gc(legacy_gc, legacy_resize);
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(2), legacy_shutdown);
        vorn_profiler_install_gc(legacy_gc, nullptr);
        vorn_profiler_raise_gc_event(1, 0, 0);
        vorn_profiler_raise_gc_resize(4096);
        bool dropped = legacy_events.log.empty();
        vorn_profiler_started();
        vorn_profiler_raise_gc_event(3, 1, 0);
        vorn_profiler_raise_gc_resize(8192);
        std::vector<std::string> expected = {"gc 2 3 1", "gc 1 3 1", "resize 8192"};
        bool counters = vorn_profiler_counters.gc_event_count == 2 && vorn_profiler_counters.gc_resize_count == 1;
        exit(dropped && legacy_events.log == expected && counters ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(Profiler, LegacyGcCallbackInstalledTwiceCountsOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        vorn_profiler_install(reinterpret_cast<VornLegacyProfiler *>(7), legacy_shutdown);
        vorn_profiler_install_gc(legacy_gc, nullptr);
        vorn_profiler_install_gc(legacy_gc, nullptr);
        bool once = vorn_profiler_counters.gc_event_count == 1 && vorn_profiler_counters.gc_resize_count == 0;
        vorn_profiler_started();
        vorn_profiler_raise_gc_event(5, 2, 1);
        exit(once && legacy_events.log == std::vector<std::string>{"gc 7 5 2"} ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

struct ChunkEvents {
    std::vector<const uint8_t *> created;
    std::vector<uintptr_t> sizes;
    std::vector<const uint8_t *> destroyed;
};
ChunkEvents chunk_events;

void on_chunk_created(void *, const uint8_t *chunk, uintptr_t size)
{
    chunk_events.created.push_back(chunk);
    chunk_events.sizes.push_back(size);
}
void on_chunk_destroyed(void *, const uint8_t *chunk) { chunk_events.destroyed.push_back(chunk); }

// A code manager's chunks are reported to a profiler as they are made and freed: the chunk that
// holds a reservation, with a size that covers it, and the same chunk again when it goes.
TEST(Profiler, CodeChunksAreReportedWhenMadeAndFreed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        VornProfilerRecord *profiler = vorn_profiler_create(nullptr);
        profiler->callbacks.jit_chunk_created = on_chunk_created;
        profiler->callbacks.jit_chunk_destroyed = on_chunk_destroyed;
        vorn_profiler_started();
        VornCodeManager *cman = vorn_code_manager_new();
        auto *code = static_cast<const uint8_t *>(vorn_code_manager_reserve(cman, 64));
        bool made = code && chunk_events.created.size() == 1 && chunk_events.destroyed.empty() &&
                    code >= chunk_events.created[0] && code + 64 <= chunk_events.created[0] + chunk_events.sizes[0];
        vorn_code_manager_destroy(cman);
        bool freed = chunk_events.destroyed == chunk_events.created;
        exit(made && freed ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(Profiler, QueriesWithoutProfilerFilters)
{
    start_engine();
    EXPECT_FALSE(vorn_profiler_sampling_enabled());
    uint32_t mode = 9, frequency = 9;
    EXPECT_FALSE(vorn_profiler_get_sample_mode(reinterpret_cast<VornProfilerRecord *>(0x10), &mode, &frequency));
    EXPECT_EQ(mode, 0u);
    EXPECT_EQ(vorn_profiler_get_call_instrumentation_flags(nullptr), 0u);
    EXPECT_FALSE(vorn_profiler_coverage_instrumentation_enabled(nullptr));
    EXPECT_EQ(vorn_profiler_coverage_alloc(nullptr, 4), nullptr);
    VornProfilerContextAccessors accessors{};
    accessors.free_buffer = [](void *) {};
    vorn_profiler_set_context_accessors(&accessors);
    EXPECT_EQ(vorn_profiler_get_context_accessors()->free_buffer, accessors.free_buffer);
}

}  // namespace
