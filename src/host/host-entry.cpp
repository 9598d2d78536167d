// Host properties and the trusted-assembly preload hook. Keys are matched by length, then by
// bytes; a later property with the same key replaces the earlier list. The preload hook reads
// only the immutable trusted list, so it runs on any loading thread without a lock.
#include "host/host-entry.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-services.h"
#include "utils/diagnostics/vorn-logger.h"
#include "vm/domain/native-library.h"

namespace {

// The three lists start out zeroed, so entries stays null until the matching property has been
// seen. vornvm_initialize relies on that null to tell an absent property from one whose value is
// empty.
VornPathList app_paths;
VornPathList native_search_directories;
VornPathList platform_resource_roots;
VornTrustedAssemblies *trusted_assemblies;

// Comparing lengths first keeps memcmp inside both strings and stops a prefix from matching:
// "APP_PATH" has 8 bytes and "APP_PATHS" has 9, so they differ before a byte is read.
bool key_is(const char *key, size_t length, const char *name)
{
    return length == strlen(name) && memcmp(key, name, length) == 0;
}

// For the value "/a:/b::/c" the split gives four entries and this returns 2, so "/c" stays in the
// array but is never used.
uint32_t leading_entries(char **entries)
{
    uint32_t count = 0;
    while (entries[count] && entries[count][0])
        count++;
    return count;
}

// Each string is duplicated, so the receiver's vector does not depend on entries, which a later
// build of the same list frees. The extra slot is left zero by g_new0 and ends the vector; entries
// beyond count are dropped.
char **copy_vector(const VornPathList &list)
{
    char **copy = g_new0(char *, list.count + 1);
    for (uint32_t i = 0; i < list.count; i++)
        copy[i] = vorneg_strdup(list.entries[i]);
    return copy;
}

// stat follows symbolic links, so a link to a regular file passes, while a directory or a missing
// path gives false.
bool is_regular_file(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

const char *simple_name_of(VornAssemblyName *aname) { return aname ? aname->name : nullptr; }

}  // namespace

// The old split is released before value is read, so value must not point into list->entries. A
// null value is split as an empty string, which leaves count 0 but entries set.
void vorn_path_list_build(VornPathList *list, const char *value)
{
    vorneg_g_strfreev(list->entries);
    list->entries = vorneg_g_strsplit(value ? value : "", ":", -1);
    list->count = leading_entries(list->entries);
}

// The three arrays share one index. For "/fw/System.Runtime.dll" the slot holds the full path, the
// file name "System.Runtime.dll" and its length 18, so the preload hook needs no strlen per entry.
VornTrustedAssemblies *vorn_trusted_assemblies_build(const char *value)
{
    VornTrustedAssemblies *list = g_new0(VornTrustedAssemblies, 1);
    list->assembly_filepaths = vorneg_g_strsplit(value ? value : "", ":", -1);
    list->count = leading_entries(list->assembly_filepaths);
    list->basenames = g_new0(char *, list->count + 1);
    list->basename_lens = g_new0(int32_t, list->count + 1);
    for (uint32_t i = 0; i < list->count; i++) {
        list->basenames[i] = vorneg_g_path_get_basename(list->assembly_filepaths[i]);
        list->basename_lens[i] = static_cast<int32_t>(strlen(list->basenames[i]));
    }
    return list;
}

// Null is accepted because vornvm_initialize calls this before every build, and the first time
// there is no earlier list.
void vorn_trusted_assemblies_free(VornTrustedAssemblies *list)
{
    if (!list)
        return;
    vorneg_g_strfreev(list->basenames);
    vorneg_g_free(list->basename_lens);
    vorneg_g_strfreev(list->assembly_filepaths);
    vorneg_g_free(list);
}

// Looks for aname->name plus ".dll" among the file names, ignoring ASCII case, and returns the
// first matching entry that opens. Null means that no entry did.
VornAssembly *vorn_core_preload_hook(VornAssemblyLoadContext *, VornAssemblyName *aname, char **, void *user_data,
                                     VornError *)
{
    auto *list = static_cast<VornTrustedAssemblies *>(user_data);
    // Without a trusted list the hook returns before the assertions below, so on this path even a
    // null aname is tolerated.
    if (!list) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "kestova preload hook: did not find '%s'.",
                   simple_name_of(aname) ? simple_name_of(aname) : "");
        return nullptr;
    }
    g_assert(aname);
    g_assert(aname->name);
    VornAssemblyLoadContext *default_alc = vorn_alc_get_default();
    char *file_name = vorneg_g_strdup_printf("%s.dll", aname->name);
    size_t file_name_len = strlen(file_name);
    VornAssembly *result = nullptr;
    for (uint32_t i = 0; i < list->count && !result; i++) {
        // The cheap length test rejects most names, and once the lengths are equal, comparing
        // file_name_len bytes compares the whole names.
        if (static_cast<size_t>(list->basename_lens[i]) != file_name_len ||
            vorneg_g_ascii_strncasecmp(list->basenames[i], file_name, file_name_len) != 0)
            continue;
        VornAssemblyOpenRequest req;
        // Each candidate gets a fresh request bound to the default load context, whatever context
        // the caller passed. aname goes along as the predicate's data, since a matching file name
        // alone does not establish the assembly's identity.
        vorn_assembly_request_prepare_open(&req, default_alc);
        req.request.predicate = vorn_assembly_candidate_predicate_sn_same_name;
        req.request.predicate_data = aname;
        const char *path = list->assembly_filepaths[i];
        // A stale entry is only skipped: a later one with the same file name in another directory
        // can still be opened.
        if (!is_regular_file(path))
            continue;
        result = vorn_assembly_request_open(path, &req, nullptr);
        if (result)
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "kestova preload hook: loading '%s' from '%s'.",
                       aname->name, vorn_image_get_filename(vorn_assembly_get_image_internal(result)));
    }
    if (!result)
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ASM, "kestova preload hook: did not find '%s'.", aname->name);
    vorneg_g_free(file_name);
    return result;
}

int vornvm_initialize(int propertyCount, const char **propertyKeys, const char **propertyValues)
{
    vorn_runtime_register_appctx_properties(propertyCount, propertyKeys, propertyValues);
    for (int i = 0; i < propertyCount; i++) {
        const char *key = propertyKeys[i];
        const char *value = propertyValues[i];
        if (!key)
            continue;
        size_t length = strlen(key);
        if (key_is(key, length, "APP_PATHS")) {
            vorn_path_list_build(&app_paths, value);
        } else if (key_is(key, length, "PINVOKE_OVERRIDE")) {
            // Base 0 lets the prefix choose the radix, so "0x10" and "16" both give 16. A null
            // value, or text that does not start with a number, gives address 0.
            uintptr_t address = value ? static_cast<uintptr_t>(strtoull(value, nullptr, 0)) : 0;
            vorn_loader_install_pinvoke_override(reinterpret_cast<VornPInvokeOverride>(address));
        } else if (key_is(key, length, "PLATFORM_RESOURCE_ROOTS")) {
            vorn_path_list_build(&platform_resource_roots, value);
        } else if (key_is(key, length, "TRUSTED_PLATFORM_ASSEMBLIES")) {
            vorn_trusted_assemblies_free(trusted_assemblies);
            trusted_assemblies = vorn_trusted_assemblies_build(value);
        } else if (key_is(key, length, "NATIVE_DLL_SEARCH_DIRECTORIES")) {
            vorn_path_list_build(&native_search_directories, value);
        }
    }
    // Installed only after the loop, because a repeated key frees the earlier list and the hook
    // must receive the final pointer. It is null when the property was absent.
    vorn_install_assembly_preload_hook_v2(vorn_core_preload_hook, trusted_assemblies, false);
    // Testing entries instead of count means that a present but empty property still installs an
    // empty vector, while an absent one leaves the setting untouched.
    if (native_search_directories.entries)
        vorn_set_pinvoke_search_directories(static_cast<int>(native_search_directories.count),
                                            copy_vector(native_search_directories));
    if (app_paths.entries)
        vorn_set_assemblies_path_direct(copy_vector(app_paths));
    vorn_loader_set_strict_assembly_name_check(true);
    return 0;
}

int vornvm_runtimeconfig_initialize(VornvmRuntimeConfigArguments *arg, VornvmRuntimeConfigCleanup cleanup,
                                    void *user_data)
{
    vorn_runtime_register_runtimeconfig_json_properties(arg, cleanup, user_data);
    return 0;
}

const VornPathList *vorn_host_app_paths(void) { return &app_paths; }
const VornPathList *vorn_host_native_search_directories(void) { return &native_search_directories; }
const VornPathList *vorn_host_platform_resource_roots(void) { return &platform_resource_roots; }
// Unlike the path lists, which are returned as addresses of statics, this is null when the
// property was never given.
VornTrustedAssemblies *vorn_host_trusted_assemblies(void) { return trusted_assemblies; }
