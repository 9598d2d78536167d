// The events the image and assembly layers raise for a profiler (image loading, loaded, failed,
// unloading and unloaded; assembly unloading and unloaded), the marshalling wrapper caches freed
// with an image, and references answered by a load context's managed Load callback. The engine
// does not deliver loader events to profilers yet, and a context's managed callbacks need the
// managed context object, so these checks run on the loading half of start-up with the
// runtime-core double recording what it is called with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image-rejections.h"
#include "image-test-support.h"
#include "metadata/assembly.h"
#include "metadata/image.h"
#include "support/runtime-core-double.h"

using namespace pe_builder;
using namespace image_test;

namespace {

class LoaderEvents : public ::testing::Test {
protected:
    void SetUp() override { prepare(); }
    TempDir dir;
};

TEST_F(LoaderEvents, MinimalImagesRaiseLoadingAndLoaded)
{
    for (bool plus : {false, true}) {
        VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
        ImagePtr image(open_bytes(minimal_image(plus), &status));
        ASSERT_NE(image, nullptr) << "pe32+ " << plus;
        EXPECT_EQ(status, VORN_IMAGE_OK);
        EXPECT_STREQ(image->module_name, "minimal.dll");
        EXPECT_EQ(image->assembly_name, nullptr);
        EXPECT_STREQ(image->version, "v4.0.30319");
        EXPECT_STREQ(image->guid, "11111111-1111-1111-1111-111111111111");
        EXPECT_EQ(image->image_info->cli_header.pe.pe_magic, plus ? 0x20B : 0x10B);
        EXPECT_EQ(image->image_info->cli_section_count, 1);
        EXPECT_EQ(table_info_get_rows(&image->tables[VORN_TABLE_TYPEDEF]), 1u);
        EXPECT_EQ(image->image_info->cli_header.pe.pe_directories[VORN_PE_DIR_CLI_HEADER].rva, kSectionRva);
    }
    EXPECT_EQ(runtime_double::counters().image_loading, 2);
    EXPECT_EQ(runtime_double::counters().image_loaded, 2);
    EXPECT_EQ(runtime_double::counters().image_failed, 0);
}

TEST_F(LoaderEvents, RejectionsAnswerInvalidImageAndRaiseImageFailed)
{
    for (const Rejection &r : rejections) {
        Layout layout;
        Bytes bytes = minimal_image(false, &layout);
        r.spoil(bytes, layout);
        VornImageOpenStatus status = VORN_IMAGE_OK;
        runtime_double::reset();
        ImagePtr image(open_bytes(bytes, &status));
        EXPECT_EQ(image, nullptr) << r.what;
        EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID) << r.what;
        EXPECT_EQ(runtime_double::counters().image_failed, 1) << r.what;
    }
}

TEST_F(LoaderEvents, ClosingTheLastHolderOfAnImageRaisesUnloadingAndUnloaded)
{
    std::string file = dir.write("a.dll", minimal_image());
    VornAssemblyLoadContext *alc = vorn_alc_create();
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornImage *first = vorn_image_open_a_lot(alc, file.c_str(), &status, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(status, VORN_IMAGE_OK);
    std::string name = first->name;
    status = VORN_IMAGE_ERROR_ERRNO;
    VornImage *second = vorn_image_open_a_lot(alc, file.c_str(), &status, nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->ref_count, 2);
    EXPECT_EQ(status, VORN_IMAGE_OK); // set also when the image was already registered
    EXPECT_EQ(registered(alc, name), first);
    EXPECT_EQ(registered(vorn_alc_get_default(), name), nullptr) << "each context has its own registry";
    vorn_image_close(second);
    EXPECT_EQ(registered(alc, name), first);
    EXPECT_EQ(runtime_double::counters().image_unloaded, 0);
    vorn_image_close(first);
    EXPECT_EQ(registered(alc, name), nullptr);
    EXPECT_EQ(runtime_double::counters().image_unloading, 1);
    EXPECT_EQ(runtime_double::counters().image_unloaded, 1);
}

struct HookLog {
    std::vector<std::string> calls;
};

void record_hook(VornImage *image, void *user_data)
{
    static_cast<HookLog *>(user_data)->calls.push_back(image->name ? image->name : "?");
}

VornAssembly *open_assembly(VornAssemblyLoadContext *alc, const std::string &path)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornAssembly *assembly = vorn_assembly_request_open(path.c_str(), &req, &status);
    EXPECT_EQ(status, VORN_IMAGE_OK) << path;
    return assembly;
}

// An image referencing "Alive", "Missing" and "Last" closes while another holder keeps Alive:
// the first close step runs the unload hooks, drops one reference of each loaded assembly and
// clears Alive's slot; Last, whose reference was its only one, is unloaded with its image, and
// the second step finishes it.
TEST_F(LoaderEvents, CloseRunsHooksAndReleasesReferences)
{
    static HookLog hooks; // hooks stay installed for the process
    static bool installed = false;
    if (!installed) {
        vorn_install_image_unload_hook(record_hook, &hooks);
        installed = true;
    }
    hooks.calls.clear();
    VornAssemblyLoadContext *alc = vorn_alc_create();
    VornAssembly *alive = open_assembly(alc, dir.write("Alive.dll", assembly_image("Alive")));
    VornAssembly *last = open_assembly(alc, dir.write("Last.dll", assembly_image("Last")));
    ASSERT_NE(alive, nullptr);
    ASSERT_NE(last, nullptr);
    std::string alive_image = alive->image->name, last_image = last->image->name;
    EXPECT_EQ(registered_by_assembly(alc, "Last"), last->image);
    // The context's managed Load callback answers the references by name.
    runtime_double::set_load_callback([alive, last](VornAssemblyLoadContext *, VornAssemblyName *aname) {
        std::string wanted = aname->name;
        return wanted == "Alive" ? alive : wanted == "Last" ? last : nullptr;
    });

    VornImageOpenOptions options = {true, false}; // not executable: references resolve without an assembly
    std::string main_file = dir.write("Main.dll", assembly_image("", {"Alive", "Missing", "Last"}));
    VornImage *image = vorn_image_open_a_lot(alc, main_file.c_str(), nullptr, &options);
    ASSERT_NE(image, nullptr);
    std::string name = image->name;
    for (int i = 0; i < 3; i++)
        vorn_assembly_load_reference(image, i);
    ASSERT_EQ(image->nreferences, 3);
    ASSERT_EQ(image->references[0], alive);
    ASSERT_EQ(image->references[1], REFERENCE_MISSING);
    ASSERT_EQ(image->references[2], last);
    int32_t alive_count = vorn_assembly_addref(alive); // another holder
    image->wrapper_caches = reinterpret_cast<VornWrapperCaches *>(0x1);
    runtime_double::counters() = {};
    runtime_double::assembly_events() = {};

    vorn_image_addref(image);
    EXPECT_FALSE(vorn_image_close_except_pools(image));
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(registered(alc, name), image);
    ASSERT_TRUE(vorn_image_close_except_pools(image));
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{name, last_image}));
    EXPECT_EQ(registered(alc, name), nullptr);
    EXPECT_EQ(registered(alc, last_image), nullptr);
    EXPECT_EQ(registered_by_assembly(alc, "Last"), nullptr);
    EXPECT_EQ(registered(alc, alive_image), alive->image);
    EXPECT_EQ(alive->ref_count, alive_count - 1);
    EXPECT_EQ(runtime_double::assembly_events().unloading, 1);
    EXPECT_EQ(runtime_double::assembly_events().unloaded, 1);
    EXPECT_EQ(runtime_double::counters().image_unloading, 2);
    EXPECT_EQ(runtime_double::counters().image_unloaded, 2);
    EXPECT_EQ(runtime_double::counters().wrapper_caches_freed, 1);
    EXPECT_EQ(image->name, nullptr);
    // The still-alive assembly's slot was cleared; the released one's is finished in step two.
    EXPECT_EQ(image->references[0], nullptr);
    EXPECT_EQ(image->references[1], REFERENCE_MISSING);
    EXPECT_EQ(image->references[2], last);
    vorn_image_close_finish(image);

    // The other holder lets go of Alive, the context's registry forgets its image.
    EXPECT_TRUE(vorn_assembly_close_except_image_pools(alive));
    EXPECT_EQ(registered(alc, alive_image), nullptr);
    vorn_assembly_close_finish(alive);
}

} // namespace
