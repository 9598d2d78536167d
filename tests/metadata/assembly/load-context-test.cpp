// Load contexts: the default context, naming, the lists of contexts and of added assemblies,
// adding once with one reference, the by-name search (case-insensitive, no emitted assemblies),
// the memory-manager accessors and the loaded-image registry.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-test-support.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/mem-manager.h"

namespace {

// Exercises load contexts on the started engine, each test preparing the engine first and
// resetting the test support afterwards. Tests make their own contexts, open fixture assemblies or
// images in them, and then read reference counts, lists and registry tables directly. Arrays the
// engine hands out are searched by pointer identity. Records built on the stack or used as
// placeholders are taken out again before a test ends.
class LoadContexts : public ::testing::Test {
protected:
    void SetUp() override { assembly_test::prepare(); }
    void TearDown() override { assembly_test::reset(); }

    static bool contains(GPtrArray *array, void *item)
    {
        for (uint32_t i = 0; i < array->len; i++) {
            if (array->pdata[i] == item)
                return true;
        }
        return false;
    }
};

TEST_F(LoadContexts, DefaultContextAndNewContexts)
{
    VornAssemblyLoadContext *def = vorn_alc_get_default();
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(vorn_alc_is_default(def));
    VornAssemblyLoadContext *alc = vorn_alc_create();
    EXPECT_FALSE(vorn_alc_is_default(alc));
    // Null is accepted and is simply not the default context.
    EXPECT_FALSE(vorn_alc_is_default(nullptr));
    EXPECT_FALSE(vorn_alc_is_collectible(alc));
    EXPECT_EQ(alc->unloading, 0);
    ASSERT_NE(vorn_alc_get_memory_manager(alc), nullptr);
    EXPECT_NE(vorn_alc_get_memory_manager(alc), vorn_alc_get_memory_manager(def));
    EXPECT_FALSE(vorn_alc_get_memory_manager(alc)->collectible);
    EXPECT_NE(vorn_alc_get_generic_memory_managers(alc), nullptr);
    EXPECT_EQ(vorn_alc_get_loaded_images(alc)->owner, alc);
    // A null name reads back as "<default>" even on a context that is not the default one.
    vorn_alc_set_name(alc, nullptr);
    EXPECT_STREQ(alc->name, "<default>");
    vorn_alc_set_name(alc, "plugins");
    EXPECT_STREQ(alc->name, "plugins");

    GPtrArray *all = vorn_alc_get_all();
    EXPECT_TRUE(contains(all, def));
    EXPECT_TRUE(contains(all, alc));
    // Newest first.
    EXPECT_EQ(all->pdata[0], alc);
    // The caller owns the returned array and frees it; the contexts it lists are not released by
    // this.
    vorneg_g_ptr_array_free(all, true);
}

TEST_F(LoadContexts, AddingTwiceKeepsOneEntryAndOneReference)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly *c = assembly_test::open_in(alc, assembly_test::fixture("lib/ChainC.dll"));
    ASSERT_NE(c, nullptr);
    // The one reference is the context's own, taken while opening; the two further adds must leave
    // it at 1.
    EXPECT_EQ(c->ref_count, 1);
    vorn_alc_add_assembly(alc, c);
    vorn_alc_add_assembly(alc, c);
    EXPECT_EQ(c->ref_count, 1);
    EXPECT_EQ(vorneg_g_slist_length(alc->loaded_assemblies), 1u);
    GPtrArray *all = vorn_alc_get_all_loaded_assemblies();
    EXPECT_TRUE(contains(all, c));
    vorneg_g_ptr_array_free(all, true);
    // Another context holds its own reference.
    VornAssemblyLoadContext *other = assembly_test::new_context();
    vorn_alc_add_assembly(other, c);
    EXPECT_EQ(c->ref_count, 2);
}

TEST_F(LoadContexts, NamelessAssemblyIsNotAddedAndNullIsFatal)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly nameless;
    // A zeroed record has a null name, which makes the add leave both the list and the count
    // untouched.
    memset(&nameless, 0, sizeof(nameless));
    vorn_alc_add_assembly(alc, &nameless);
    EXPECT_EQ(alc->loaded_assemblies, nullptr);
    EXPECT_EQ(nameless.ref_count, 0);
    // The death check runs the call in a child process, so the abort does not end the test run.
    // The empty pattern accepts any message.
    EXPECT_DEATH(vorn_alc_add_assembly(alc, nullptr), "");
}

TEST_F(LoadContexts, FindComparesSimpleNamesWithoutCaseAndSkipsEmittedAssemblies)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    VornAssembly *b = assembly_test::open_in(alc, assembly_test::fixture("lib/ChainB.dll"));
    ASSERT_NE(b, nullptr);
    // Case, version and token all differ from what a strict match would want, yet the simple name
    // is enough.
    assembly_test::ParsedName lower("chainb, Version=9.9.9.9, PublicKeyToken=0123456789abcdef");
    EXPECT_EQ(vorn_alc_find_assembly(alc, &lower.aname), b);
    // Asking for a culture does rule the neutral assembly out, unlike the version and token above.
    assembly_test::ParsedName satellite("ChainB, Culture=fr");
    EXPECT_EQ(vorn_alc_find_assembly(alc, &satellite.aname), nullptr);
    assembly_test::ParsedName absent("ChainZ");
    EXPECT_EQ(vorn_alc_find_assembly(alc, &absent.aname), nullptr);

    VornAssembly emitted;
    memset(&emitted, 0, sizeof(emitted));
    emitted.dynamic = 1;
    emitted.aname.name = "Emitted";
    vorn_alc_add_assembly(alc, &emitted);
    assembly_test::ParsedName wanted("Emitted");
    EXPECT_EQ(vorn_alc_find_assembly(alc, &wanted.aname), nullptr);
    // The record lives in this stack frame, so it must leave the list before the test returns, or
    // the context would keep a dangling pointer. Removal can change the list head, hence the
    // assignment.
    alc->loaded_assemblies = vorneg_g_slist_remove(alc->loaded_assemblies, &emitted);
}

TEST_F(LoadContexts, ImagesAreRegisteredPerContextAndLeaveWithTheirLastReference)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    std::string path = assembly_test::fixture("lib/ChainC.dll");
    VornImageOpenStatus status;
    VornImage *image = vorn_image_open_a_lot(alc, path.c_str(), &status, nullptr);
    ASSERT_NE(image, nullptr);
    GHashTable *by_path = vorn_loaded_images_get_hash(vorn_alc_get_loaded_images(alc));
    GHashTable *by_name = vorn_loaded_images_get_by_name_hash(vorn_alc_get_loaded_images(alc));
    EXPECT_EQ(vorneg_g_hash_table_lookup(by_path, image->name), image);
    // The second table is keyed by the assembly's simple name, without directory or extension.
    EXPECT_EQ(vorneg_g_hash_table_lookup(by_name, "ChainC"), image);
    VornAssemblyLoadContext *other = assembly_test::new_context();
    EXPECT_EQ(vorneg_g_hash_table_lookup(vorn_loaded_images_get_hash(vorn_alc_get_loaded_images(other)), image->name),
              nullptr);
    vorn_image_addref(image);
    // There are two references at this point. Removing gives one up and answers false because
    // another remains, so the image stays registered; the close below then drops the last.
    EXPECT_FALSE(vorn_loaded_images_remove_image(image));
    EXPECT_EQ(vorneg_g_hash_table_lookup(by_path, image->name), image);
    vorn_image_close(image);
    // The key is the test's own path string, because the image must not be read after its last
    // reference is gone.
    EXPECT_EQ(vorneg_g_hash_table_lookup(by_path, path.c_str()), nullptr);
    EXPECT_EQ(vorneg_g_hash_table_lookup(by_name, "ChainC"), nullptr);
}

TEST_F(LoadContexts, MemoryManagersLockIsUsable)
{
    VornAssemblyLoadContext *alc = assembly_test::new_context();
    GPtrArray *managers = vorn_alc_get_generic_memory_managers(alc);
    uint32_t before = managers->len;
    vorn_alc_memory_managers_lock(alc);
    // The context pointer is only a placeholder to make the array grow; nothing may use it as a
    // memory manager.
    vorneg_g_ptr_array_add(managers, alc);
    vorn_alc_memory_managers_unlock(alc);
    EXPECT_EQ(managers->len, before + 1);
    // Takes the placeholder out again, so later users of the array find only real managers. It is
    // the last element, so no other entry moves.
    vorneg_g_ptr_array_remove_index_fast(managers, managers->len - 1);
}

} // namespace
