// Native-library resolution on the whole engine, followed through its "dll" trace: a library
// found by probing is served from the load context's cache on the next lookup and from the global
// cache to a method of another context; a library freed through NativeLibrary is dropped from a
// context's cache; an ImplMap row that does not read, an entry point a library lacks and a QCall
// import fail with EntryPointNotFoundException naming the entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marshal-fixture.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/class/class-internals.h"
#include "utils/os/vorn-dl.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/domain/native-library-icall-entries.h"
#include "vm/domain/native-library.h"
#include "vm/objects/string.h"

namespace {

std::vector<std::string> &traced()
{
    static std::vector<std::string> lines;
    return lines;
}

void record_trace(const char *, const char *, const char *message, int32_t, void *)
{
    traced().emplace_back(message);
}

bool was_traced(const std::string &line)
{
    for (const std::string &l : traced())
        if (l.find(line) != std::string::npos)
            return true;
    return false;
}

class NativeLibraryResolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        marshal_fixture::start();
        vorn_trace_set_log_handler(record_trace, nullptr);
        saved_level = vorn_internal_current_level;
        saved_mask = vorn_internal_current_mask;
        vorn_internal_current_level = G_LOG_LEVEL_DEBUG;
        vorn_internal_current_mask = VORN_TRACE_DLL;
        traced().clear();
    }
    void TearDown() override
    {
        vorn_internal_current_level = saved_level;
        vorn_internal_current_mask = saved_mask;
    }

    // The method's address and "Name: message" of the error its resolution set ("" when none);
    // the record's text may go on with its assembly and type fields.
    static void *resolve(const char *name, std::string *message)
    {
        VornError error;
        error_init(&error);
        void *addr = vorn_lookup_pinvoke_call_internal(marshal_fixture::fixture_method("NativeImports", name), &error);
        *message = is_ok(&error) ? "" : std::string(vorn_error_get_exception_name(&error)) + ": " +
                                            vorn_error_get_message(&error);
        vorn_error_cleanup(&error);
        return addr;
    }

    int32_t saved_level;
    uint32_t saved_mask;
};

TEST_F(NativeLibraryResolution, AProbedLibraryIsCachedInItsContextAndGloballyForOthers)
{
    std::string message;
    ASSERT_NE(resolve("Probed", &message), nullptr) << message;
    EXPECT_TRUE(was_traced("Native library found via filesystem probing: 'libc.so.6'.") ||
                was_traced("Native library found in the active ALC cache: 'libc.so.6'."));
    traced().clear();
    ASSERT_NE(resolve("FromContextCache", &message), nullptr) << message;
    EXPECT_TRUE(was_traced("Native library found in the active ALC cache: 'libc.so.6'."));
    EXPECT_FALSE(was_traced("filesystem probing"));

    // A method whose image belongs to another context finds the library in the global cache.
    VornMethod *method = marshal_fixture::fixture_method("NativeImports", "FromGlobalCache");
    VornImage *image = method->klass->image;
    VornAssemblyLoadContext *home = image->alc;
    image->alc = vorn_alc_create();
    traced().clear();
    void *addr = resolve("FromGlobalCache", &message);
    image->alc = home;
    ASSERT_NE(addr, nullptr) << message;
    EXPECT_TRUE(was_traced("Native library found in the global cache: 'libc.so.6'."));
    EXPECT_FALSE(was_traced("filesystem probing"));
}

TEST_F(NativeLibraryResolution, ImportsThatDoNotResolveNameTheEntry)
{
    std::string message;
    EXPECT_EQ(resolve("Missing", &message), nullptr);
    EXPECT_EQ(message.rfind("EntryPointNotFoundException: no_such_libc_entry", 0), 0u) << message;
    EXPECT_EQ(resolve("QCall", &message), nullptr);
    EXPECT_EQ(message.rfind("EntryPointNotFoundException: SomeQCall", 0), 0u) << message;
    EXPECT_TRUE(was_traced("Unable to find qcall for 'SomeQCall'."));

    // An ImplMap row index past the table reads as no import: the call fails, nothing asserts.
    auto *piinfo = reinterpret_cast<VornMethodPInvoke *>(marshal_fixture::fixture_method("NativeImports", "BadRow"));
    uint32_t row = piinfo->implmap_idx;
    piinfo->implmap_idx = 0xFFFFFF;
    EXPECT_EQ(resolve("BadRow", &message), nullptr);
    piinfo->implmap_idx = row;
    EXPECT_EQ(message.rfind("EntryPointNotFoundException: BadRow", 0), 0u) << message;
}

TEST_F(NativeLibraryResolution, AFreedLibraryLeavesTheContextCaches)
{
    VornError error;
    error_init(&error);
    VornString *path = vorn_string_new_checked("libm.so.6", &error);
    ASSERT_TRUE(is_ok(&error));
    VornObject *path_object = reinterpret_cast<VornObject *>(path);
    intptr_t handle = ves_icall_System_Runtime_InteropServices_NativeLibrary_LoadFromPath_raw(&path_object, true);
    ASSERT_NE(handle, 0);
    VornDl *record = native_handle_lookup_wrapper(reinterpret_cast<void *>(handle));
    ASSERT_NE(record, nullptr);

    // As a DllImport resolver's answer is cached: under the library's name in the context.
    VornAssemblyLoadContext *alc = vorn_alc_create();
    alc->pinvoke_scopes = vorneg_g_hash_table_new(vorneg_g_str_hash, vorneg_g_str_equal);
    vorneg_g_hash_table_insert_replace(alc->pinvoke_scopes, const_cast<char *>("libm"), record, false);
    EXPECT_EQ(kestova_check_alc_cache(alc, "libm"), record);
    ves_icall_System_Runtime_InteropServices_NativeLibrary_FreeLib_raw(handle);
    EXPECT_EQ(native_handle_lookup_wrapper(reinterpret_cast<void *>(handle)), nullptr);
    EXPECT_EQ(kestova_check_alc_cache(alc, "libm"), nullptr);
    EXPECT_EQ(vorneg_g_hash_table_lookup(alc->pinvoke_scopes, "libm"), nullptr);
}

}  // namespace
