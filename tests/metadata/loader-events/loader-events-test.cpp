// The events the image and assembly layers raise for a profiler (image loading, loaded, failed,
// unloading and unloaded; assembly unloading and unloaded), as a profiler registered with the
// engine records them; the marshalling wrapper caches released with an image; and references
// answered by a load context's managed Load override, on the whole engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/glib.h"
#include "image-rejections.h"
#include "image-test-support.h"
#include "marshal/wrappers/wrapper-caches.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image.h"
#include "support/host-start.h"
#include "support/loader-event-recorder.h"
#include "vm/objects/field-access.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/types/vtable.h"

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
        ASSERT_NE(image, nullptr) << "pe32+ " << plus; // what it holds: ImageLoad's tests
        EXPECT_EQ(status, VORN_IMAGE_OK);
    }
    EXPECT_EQ(loader_events::of_kind("image_loading").size(), 2u);
    EXPECT_EQ(loader_events::of_kind("image_loaded").size(), 2u);
    EXPECT_EQ(loader_events::of_kind("image_failed").size(), 0u);
}

TEST_F(LoaderEvents, RejectionsAnswerInvalidImageAndRaiseImageFailed)
{
    for (const Rejection &r : rejections) {
        Layout layout;
        Bytes bytes = minimal_image(false, &layout);
        r.spoil(bytes, layout);
        VornImageOpenStatus status = VORN_IMAGE_OK;
        loader_events::clear();
        ImagePtr image(open_bytes(bytes, &status));
        EXPECT_EQ(image, nullptr) << r.what;
        EXPECT_EQ(status, VORN_IMAGE_IMAGE_INVALID) << r.what;
        EXPECT_EQ(loader_events::of_kind("image_failed").size(), 1u) << r.what;
    }
}

TEST_F(LoaderEvents, ClosingTheLastHolderOfAnImageRaisesUnloadingAndUnloaded)
{
    // One image held twice (the registry's part of this: ImageStorage's tests).
    std::string file = dir.write("a.dll", minimal_image());
    VornAssemblyLoadContext *alc = vorn_alc_create();
    VornImageOpenStatus status = VORN_IMAGE_ERROR_ERRNO;
    VornImage *first = vorn_image_open_a_lot(alc, file.c_str(), &status, nullptr);
    ASSERT_NE(first, nullptr);
    VornImage *second = vorn_image_open_a_lot(alc, file.c_str(), &status, nullptr);
    ASSERT_EQ(second, first);
    vorn_image_close(second);
    EXPECT_EQ(loader_events::count_about("image_unloaded", first), 0);
    vorn_image_close(first);
    EXPECT_EQ(loader_events::count_about("image_unloading", first), 1);
    EXPECT_EQ(loader_events::count_about("image_unloaded", first), 1);
    EXPECT_EQ(loader_events::kinds_for(first),
              (std::vector<std::string>{"image_loading", "image_loaded", "image_unloading", "image_unloaded"}));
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

// The fixture's managed context class, Loader.NamedContext, whose Load override answers "Alive"
// and "Last" with the assemblies it was handed.
class NamedContext {
public:
    NamedContext()
    {
        VornImage *image = test_host_start::open_assembly_image(LOADER_EVENTS_CONTEXT_FIXTURE);
        klass_ = image ? vorn_class_from_name(image, "Loader", "NamedContext") : nullptr;
    }
    VornClass *klass() const { return klass_; }

    // A new managed context, and the GC handle to it that a native context is given.
    VornGCHandle new_context_handle()
    {
        VornObject *boxed = invoke("NewContextHandle", nullptr);
        return boxed ? static_cast<VornGCHandle>(*static_cast<intptr_t *>(vorn_object_unbox_internal(boxed))) : 0;
    }

    void answer(VornAssembly *alive, VornAssembly *last)
    {
        VornHandleFrame frame;
        VornError error;
        error_init(&error);
        VornObject **alive_object = vorn_assembly_get_object_handle(alive, &error);
        ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        VornObject **last_object = vorn_assembly_get_object_handle(last, &error);
        ASSERT_TRUE(is_ok(&error)) << vorn_error_get_message(&error);
        void *params[2] = {*alive_object, *last_object};
        invoke("Answer", params);
    }

    // How often the Load override ran.
    int32_t calls()
    {
        VornError error;
        error_init(&error);
        VornVtable *vtable = vorn_class_vtable_checked(klass_, &error);
        VornClassField *field = vorn_class_get_field_from_name_full(klass_, "calls", nullptr);
        EXPECT_TRUE(vtable && field) << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        return vtable && field ? *static_cast<int32_t *>(vorn_static_field_get_addr(vtable, field)) : -1;
    }

private:
    VornObject *invoke(const char *name, void **params)
    {
        VornError error;
        error_init(&error);
        VornMethod *method = vorn_class_get_method_from_name_checked(klass_, name, -1, 0, &error);
        VornObject *result = method ? vorn_runtime_invoke_checked(method, nullptr, params, &error) : nullptr;
        EXPECT_TRUE(method && is_ok(&error)) << name << ": " << vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        return result;
    }

    VornClass *klass_;
};

// Counts the values destroyed with a wrapper cache table.
int destroyed_cache_values;
void count_destroyed_value(void *) { destroyed_cache_values++; }

// An image referencing "Alive", "Missing" and "Last" closes while another holder keeps Alive.
// The references are answered by the managed Load override of the image's context (the two
// assemblies live in another context, so nothing else finds them). The first close step runs
// the unload hooks, destroys the image's wrapper caches, drops the image's reference to each
// loaded assembly and clears their slots: each assembly stays loaded, held by its own context
// (contexts never unload here) and, for Alive, by the other holder.
TEST_F(LoaderEvents, CloseRunsHooksAndReleasesReferences)
{
    static HookLog hooks; // hooks stay installed for the process
    static bool installed = false;
    if (!installed) {
        vorn_install_image_unload_hook(record_hook, &hooks);
        installed = true;
    }
    hooks.calls.clear();
    NamedContext managed;
    ASSERT_NE(managed.klass(), nullptr);
    VornAssemblyLoadContext *holders = vorn_alc_create();
    VornAssembly *alive = open_assembly(holders, dir.write("Alive.dll", assembly_image("Alive")));
    VornAssembly *last = open_assembly(holders, dir.write("Last.dll", assembly_image("Last")));
    ASSERT_NE(alive, nullptr);
    ASSERT_NE(last, nullptr);
    std::string alive_image = alive->image->name, last_image = last->image->name;
    EXPECT_EQ(registered_by_assembly(holders, "Last"), last->image);
    VornAssemblyName last_name;
    ASSERT_TRUE(vorn_assembly_name_parse("Last", &last_name));
    EXPECT_EQ(vorn_alc_find_assembly(holders, &last_name), last) << "a loaded assembly joins its context";
    // The image's context is a managed one whose Load override answers the references by name.
    VornAssemblyLoadContext *alc = vorn_alc_create();
    alc->gchandle = managed.new_context_handle();
    ASSERT_NE(alc->gchandle, 0u);
    managed.answer(alive, last);
    int32_t calls_before = managed.calls();
    EXPECT_EQ(vorn_alc_find_assembly(alc, &last_name), nullptr) << "only the Load override finds Last";
    vorn_assembly_name_free_internal(&last_name);

    VornImageOpenOptions options = {true, false}; // not executable: references resolve without an assembly
    std::string main_file = dir.write("Main.dll", assembly_image("", {"Alive", "Missing", "Last"}));
    VornImage *image = vorn_image_open_a_lot(alc, main_file.c_str(), nullptr, &options);
    ASSERT_NE(image, nullptr);
    std::string name = image->name;
    int32_t last_count = last->ref_count;
    int32_t alive_loaded = alive->ref_count;
    for (int i = 0; i < 3; i++)
        vorn_assembly_load_reference(image, i);
    ASSERT_EQ(image->nreferences, 3);
    ASSERT_EQ(image->references[0], alive);
    ASSERT_EQ(image->references[1], REFERENCE_MISSING);
    ASSERT_EQ(image->references[2], last);
    EXPECT_EQ(managed.calls() - calls_before, 3) << "the Load override answered each reference";
    EXPECT_EQ(alive->ref_count, alive_loaded + 1);
    EXPECT_EQ(last->ref_count, last_count + 1);
    int32_t alive_count = vorn_assembly_addref(alive); // another holder
    // A wrapper cache table of the image, holding one entry.
    VornWrapperCaches *caches = vorn_image_get_wrapper_caches(image);
    GHashTable *table = vorneg_g_hash_table_new_full(vorneg_g_direct_hash, vorneg_g_direct_equal, nullptr,
                                                     count_destroyed_value);
    g_hash_table_insert(table, image, image);
    caches->tables[VORN_CACHE_SYNCHRONIZED] = table;
    destroyed_cache_values = 0;
    loader_events::clear();

    vorn_image_addref(image);
    EXPECT_FALSE(vorn_image_close_except_pools(image));
    EXPECT_TRUE(hooks.calls.empty());
    EXPECT_EQ(registered(alc, name), image);
    EXPECT_EQ(destroyed_cache_values, 0);
    ASSERT_TRUE(vorn_image_close_except_pools(image));
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{name}));
    EXPECT_EQ(registered(alc, name), nullptr);
    EXPECT_EQ(registered(holders, last_image), last->image);
    EXPECT_EQ(registered_by_assembly(holders, "Last"), last->image);
    EXPECT_EQ(registered(holders, alive_image), alive->image);
    EXPECT_EQ(alive->ref_count, alive_count - 1);
    EXPECT_EQ(last->ref_count, last_count);
    EXPECT_TRUE(loader_events::of_kind("assembly_unloading").empty());
    EXPECT_TRUE(loader_events::of_kind("assembly_unloaded").empty());
    EXPECT_EQ(loader_events::kinds_for(image), (std::vector<std::string>{"image_unloading", "image_unloaded"}));
    EXPECT_EQ(loader_events::of_kind("image_unloading").size(), 1u);
    EXPECT_EQ(loader_events::of_kind("image_unloaded").size(), 1u);
    EXPECT_EQ(destroyed_cache_values, 1) << "the wrapper cache table went with the image";
    EXPECT_EQ(image->wrapper_caches, nullptr);
    EXPECT_EQ(image->name, nullptr);
    // Both assemblies' slots were cleared: neither was released.
    EXPECT_EQ(image->references[0], nullptr);
    EXPECT_EQ(image->references[1], REFERENCE_MISSING);
    EXPECT_EQ(image->references[2], nullptr);
    vorn_image_close_finish(image);

    // The other holder lets go of Alive: its context still holds it.
    EXPECT_FALSE(vorn_assembly_close_except_image_pools(alive));
    EXPECT_EQ(registered(holders, alive_image), alive->image);
    EXPECT_TRUE(loader_events::of_kind("assembly_unloading").empty());
}

} // namespace
