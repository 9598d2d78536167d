// The records native-library resolution and the NativeLibrary calls share: the program itself
// as a library, the global cache, and the NativeLibrary handle map with its blocklist. The map
// and blocklist are read and written only while a NativeLibraryModuleLock is held.
#pragma once

#include <cstdint>

struct VornDl;

// DllImportSearchPath.AssemblyDirectory: the only search-path flag honoured.
constexpr int32_t VORN_DLLIMPORT_SEARCH_ASSEMBLY_DIRECTORY = 2;

// The program itself opened as a library (made on first use); null when it cannot be opened.
VornDl *native_library_internal_module(void);
// The global cache's record for the name, or null.
VornDl *native_library_global_cache_lookup(const char *name);
// The record was freed through NativeLibrary (takes the handle-map lock).
bool native_library_is_blocklisted(VornDl *module);

// native_library_module_lock, held cooperatively for the guard's life.
struct NativeLibraryModuleLock {
    NativeLibraryModuleLock();
    ~NativeLibraryModuleLock();
    NativeLibraryModuleLock(const NativeLibraryModuleLock &) = delete;
    NativeLibraryModuleLock &operator=(const NativeLibraryModuleLock &) = delete;
};
VornDl *native_library_map_lookup_nolock(void *handle);
void native_library_map_insert_nolock(VornDl *module);
// Drops the record from the map and enters it into the blocklist, so load contexts drop it too.
void native_library_map_remove_nolock(VornDl *module);
