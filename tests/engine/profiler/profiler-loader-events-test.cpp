// The loader's events as a profiler sees them on the running engine: an assembly the test loads
// raises image loading and loaded, then assembly loading and loaded, and each class created
// from it loading then loaded, or loading then failed when its parent cannot be found; bytes
// that are no image raise image failed, then unloading and unloaded as the image is given up;
// closing an image's last holder raises unloading then unloaded. The type layer asks for class
// events only while a profiler subscribed to them, and nothing reaches a profiler before
// start-up finished.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/image/image-storage.h"
#include "profiler-engine.h"
#include "support/load-image.h"
#include "support/loader-event-recorder.h"
#include "metadata/profiler/profiler.h"

namespace {

using Kinds = std::vector<std::string>;

// The engine running, this thread managed, the recording profiler registered and its log empty.
void start_recording()
{
    profiler_test::start_engine();
    test_host_start::enter_managed_thread();
    loader_events::install();
    loader_events::clear();
}

std::vector<char> file_bytes(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The kinds recorded about any of the subjects, in the order they were raised.
Kinds kinds_about(std::initializer_list<const void *> subjects)
{
    Kinds kinds;
    for (const loader_events::Event &event : loader_events::all())
        for (const void *subject : subjects)
            if (event.subject == subject)
                kinds.push_back(event.kind);
    return kinds;
}

TEST(ProfilerLoaderEvents, LoadingAnAssemblyRaisesImageThenAssemblyEvents)
{
    start_recording();
    VornImage *image = test_host_start::open_assembly_image(LOADER_EVENTS_FIXTURE);
    ASSERT_NE(image, nullptr);
    VornAssembly *assembly = image->assembly;
    ASSERT_NE(assembly, nullptr);
    EXPECT_EQ(kinds_about({image, assembly}),
              (Kinds{"image_loading", "image_loaded", "assembly_loading", "assembly_loaded"}));
    EXPECT_EQ(loader_events::count_named("assembly_loaded", "ProfilerLoaderEvents"), 1);
    // Opening it again finds the loaded assembly: nothing is loaded a second time.
    EXPECT_EQ(test_host_start::open_assembly_image(LOADER_EVENTS_FIXTURE), image);
    EXPECT_EQ(loader_events::count_about("image_loading", image), 1);
    EXPECT_EQ(loader_events::count_about("assembly_loading", assembly), 1);
}

TEST(ProfilerLoaderEvents, ClassesRaiseLoadingThenLoadedOrFailed)
{
    start_recording();
    EXPECT_TRUE(vorn_profiler_class_events_enabled());
    VornImage *image = test_host_start::open_assembly_image(LOADER_EVENTS_FIXTURE);
    ASSERT_NE(image, nullptr);

    VornClass *good = vorn_class_from_name(image, "Loader", "Good");
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(loader_events::kinds_for(good), (Kinds{"class_loading", "class_loaded"}));
    EXPECT_EQ(loader_events::count_named("class_loaded", "Loader.Good"), 1);
    EXPECT_EQ(vorn_class_from_name(image, "Loader", "Good"), good);
    EXPECT_EQ(loader_events::count_about("class_loading", good), 1) << "a class is created once";

    VornError error;
    error_init(&error);
    EXPECT_EQ(vorn_class_from_name_checked(image, "Loader", "Orphan", &error), nullptr);
    vorn_error_cleanup(&error);
    std::vector<loader_events::Event> failed = loader_events::of_kind("class_failed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].name, "Loader.Orphan");
    EXPECT_EQ(loader_events::kinds_for(failed[0].subject), (Kinds{"class_loading", "class_failed"}));
    EXPECT_EQ(loader_events::count_named("class_loaded", "Loader.Orphan"), 0);
}

TEST(ProfilerLoaderEvents, BytesThatAreNoImageRaiseImageFailed)
{
    start_recording();
    std::vector<char> junk(256, 0x5a);
    EXPECT_EQ(test_host_start::load_image_from_memory(junk.data(), static_cast<uint32_t>(junk.size()),
                                                      "profiler-junk-image"),
              nullptr);
    EXPECT_EQ(loader_events::count_named("image_loading", "profiler-junk-image"), 1);
    EXPECT_EQ(loader_events::count_named("image_failed", "profiler-junk-image"), 1);
    EXPECT_EQ(loader_events::count_named("image_loaded", "profiler-junk-image"), 0);
    std::vector<loader_events::Event> failed = loader_events::of_kind("image_failed");
    ASSERT_EQ(failed.size(), 1u);
    // The image given up is closed at once.
    EXPECT_EQ(loader_events::kinds_for(failed[0].subject),
              (Kinds{"image_loading", "image_failed", "image_unloading", "image_unloaded"}));
}

TEST(ProfilerLoaderEvents, ClosingTheLastHolderRaisesUnloadingThenUnloaded)
{
    start_recording();
    std::vector<char> bytes = file_bytes(LOADER_EVENTS_FIXTURE);
    ASSERT_FALSE(bytes.empty());
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornImage *image = vorn_image_open_from_data_internal(vorn_alc_get_default(), bytes.data(),
                                                          static_cast<uint32_t>(bytes.size()), true, &status, false,
                                                          "profiler-closing-image", nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    vorn_image_addref(image);
    vorn_image_close(image);
    EXPECT_EQ(loader_events::kinds_for(image), (Kinds{"image_loading", "image_loaded"})) << "another holder";
    vorn_image_close(image);
    EXPECT_EQ(loader_events::kinds_for(image),
              (Kinds{"image_loading", "image_loaded", "image_unloading", "image_unloaded"}));
    EXPECT_EQ(loader_events::count_named("image_unloading", "profiler-closing-image"), 1);
}

// In a process of its own: the profiler registers before start-up, as a profiler module does.
// Events raised before start-up finished reach it not; the core library that start-up loads
// afterwards is seen loading, and events raised from then on are delivered.
TEST(ProfilerLoaderEvents, NothingBeforeStartupFinished)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto child = [] {
        int failures = 0;
        auto check = [&failures](bool ok, const char *what) {
            if (!ok) {
                fprintf(stderr, "failed: %s\n", what);
                failures++;
            }
        };
        check(!vorn_profiler_class_events_enabled(), "no class events without a subscriber");
        loader_events::install();
        check(vorn_profiler_class_events_enabled(), "class events once a profiler subscribed");
        VornImage image{};
        VornAssembly assembly{};
        VornClass klass{};
        vorn_profiler_raise_image_loading(&image);
        vorn_profiler_raise_image_failed(&image);
        vorn_profiler_raise_image_loaded(&image);
        vorn_profiler_raise_image_unloading(&image);
        vorn_profiler_raise_image_unloaded(&image);
        vorn_profiler_raise_assembly_loading(&assembly);
        vorn_profiler_raise_assembly_loaded(&assembly);
        vorn_profiler_raise_assembly_unloading(&assembly);
        vorn_profiler_raise_assembly_unloaded(&assembly);
        vorn_profiler_raise_class_loading(&klass);
        vorn_profiler_raise_class_failed(&klass);
        vorn_profiler_raise_class_loaded(&klass);
        check(loader_events::all().empty(), "events before start-up are dropped");

        profiler_test::start_engine();
        check(loader_events::all().size() > 0, "start-up's loads are seen");
        check(loader_events::kinds_for(&image).empty() && loader_events::kinds_for(&assembly).empty() &&
                  loader_events::kinds_for(&klass).empty(),
              "the early events stay dropped");
        VornImage *corlib = vorn_get_corlib();
        check(corlib && loader_events::kinds_for(corlib) == Kinds({"image_loading", "image_loaded"}),
              "the core library's image loading then loaded");
        check(corlib && loader_events::kinds_for(corlib->assembly) == Kinds({"assembly_loading", "assembly_loaded"}),
              "the core library's assembly loading then loaded");
        check(loader_events::count_named("assembly_loaded", "System.Private.CoreLib") == 1, "the core library by name");
        check(loader_events::count_named("class_loaded", "System.Object") == 1, "System.Object created once");
        // After start-up every loader event reaches the profiler, the unloading ones included,
        // which no load context of this engine ever raises for an assembly (contexts never unload).
        vorn_profiler_raise_assembly_unloading(&assembly);
        vorn_profiler_raise_image_unloading(&image);
        vorn_profiler_raise_image_unloaded(&image);
        vorn_profiler_raise_assembly_unloaded(&assembly);
        vorn_profiler_raise_class_failed(&klass);
        check(loader_events::kinds_for(&assembly) == Kinds({"assembly_unloading", "assembly_unloaded"}),
              "assembly unloading then unloaded delivered");
        check(loader_events::kinds_for(&image) == Kinds({"image_unloading", "image_unloaded"}),
              "image unloading then unloaded delivered");
        check(loader_events::kinds_for(&klass) == Kinds({"class_failed"}), "class failed delivered");
        exit(failures);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

} // namespace
