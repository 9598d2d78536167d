// Native library resolution for platform invoke: the host's override and the native search
// directories start-up passes on, the resolver that finds a platform-invoke method's native
// target (engine tables, the host's override, the program itself, the load context's cache and
// managed resolvers, the global cache, file-system probing), and the records behind the class
// library's NativeLibrary calls. Every table keeps the entry inserted first.
#pragma once

#include <cstdint>

// (library name, entry point name) -> address or null.
typedef void *(*VornPInvokeOverride)(const char *library_name, const char *entry_point_name);

void vorn_loader_install_pinvoke_override(VornPInvokeOverride override_function);
// The globalisation library's export table (entry name -> address or null), asked first for a
// platform invoke of that library. An executable that links the library installs it at start.
typedef const void *(*VornLinkedLibraryResolver)(const char *entry_point_name);
void vorn_loader_install_globalization_resolver(VornLinkedLibraryResolver resolver);
// Takes ownership of the vector (count entries and a null terminator).
void vorn_set_pinvoke_search_directories(int dir_count, char **dirs);
// Creates the global cache, the NativeLibrary handle map, its blocklist and their mutex; runs
// once (later calls do nothing).
void vorn_global_loader_cache_init(void);

struct VornAssemblyLoadContext;
struct VornDl;
struct VornError;
struct VornImage;
struct VornMethod;
struct VornObject;

// Resolves a platform-invoke method's native target and stores it in the method; null with the
// error set when the library or the entry point cannot be found.
void *vorn_lookup_pinvoke_call_internal(VornMethod *method, VornError *error);

// What a failed resolution reports: nothing, a library not found, an entry point not found; the
// name is a heap copy the caller frees.
enum VornLookupNativeKind : int32_t {
    VORN_LOOKUP_NATIVE_NONE = 0,
    VORN_LOOKUP_NATIVE_LIBRARY_NOT_FOUND = 1,
    VORN_LOOKUP_NATIVE_ENTRY_NOT_FOUND = 2,
};
struct VornLookupNativeStatus {
    VornLookupNativeKind kind;
    char *name;
};
void *lookup_pinvoke_call_impl(VornMethod *method, VornLookupNativeStatus *status);
// The engine's "QCall" entry points; this engine has none.
void *vorn_lookup_pinvoke_qcall_internal(const char *entry_name);

// The record of a library found by probing (name variants in each candidate directory), or
// null with the error of the last failure (a bad image seen on the way wins).
VornDl *kestova_probe_for_module(VornImage *image, const char *name, int32_t flags, VornError *error);
VornDl *kestova_probe_for_module_variations(const char *directory, const char *name, VornError *error);
// The context's cached record for the name; a record freed through NativeLibrary since is
// dropped from the cache and answers null.
VornDl *kestova_check_alc_cache(VornAssemblyLoadContext *alc, const char *name);
// Enters the record into the global cache; answers the entry that is there (another thread's
// wins, and this record is closed).
VornDl *vorn_loader_register_module_locking(const char *name, VornDl *module);
// The record of a handle NativeLibrary handed out (the program's own handle included), or null.
VornDl *native_handle_lookup_wrapper(void *handle);
