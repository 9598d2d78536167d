// The records native-library resolution keeps: the global cache of libraries found by probing
// (under the global loader data lock, taken GC-safe), the NativeLibrary handle map and the
// blocklist of records freed through it (under native_library_module_lock, taken
// cooperatively), the program itself opened as a library, the native search directories, and
// file-system probing with name variants; and the NativeLibrary internal calls over the handle
// map. A record in the blocklist has been closed: it is only ever compared by address, never
// used. Libraries loaded by path or probed by name through NativeLibrary enter the handle map
// (a second load of the same OS handle raises the existing record's count); a free lowers the
// count and at zero closes the library and puts its record on the blocklist. A handle that
// NativeLibrary did not hand out is a value from managed code: it is never given to the
// platform's loader (an invalid one would crash it), so looking a symbol up in it fails and
// freeing it does nothing.
#include "vm/domain/native-library.h"
#include "vm/domain/native-library-cache.h"
#include "vm/domain/native-library-icall-entries.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "eglib/glib.h"
#include "eglib/gpath.h"
#include "vm/objects/reflection-object-layout.h"
#include "metadata/assembly/assembly.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/image/image.h"
#include "metadata/class/loader.h"
#include "utils/locks/vorn-coop-sync.h"
#include "utils/os/vorn-dl.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/icalls/icall-frame.h"
#include "vm/objects/string.h"

namespace {

// Opens native libraries by path or by probing, and keeps their records so that equal names or
// equal OS handles lead back to one record. NativeLibrary loads turn the managed name into UTF-8,
// open the library and file its record by OS handle; symbol lookup and free start from that
// handle. A separate cache by name is filled by a check-and-insert step that closes the loser of a
// race. The tables are created once on first use, with one lock for the name cache and another for
// the handle map and blocklist.
std::once_flag cache_once;
GHashTable *global_module_map;         // library name (owned copy) -> VornDl
GHashTable *native_library_module_map; // OS handle -> VornDl
std::atomic<GHashTable *> native_library_module_blocklist{nullptr};  // VornDl -> itself
VornCoopMutex native_library_module_lock;

// Written by start-up before managed code runs; read by resolving threads.
char **pinvoke_search_directories;
// Kept at zero while the array is null, so the probing loop needs no null test.
int pinvoke_search_directories_count;

// Null means that the program has not been opened yet or that opening it failed; a failure is not
// remembered, so the next call tries again.
std::atomic<VornDl *> internal_module{nullptr};

// The global loader data lock, held inside a GC-safe region so that a thread waiting for it
// never holds up a collection.
struct GlobalLoaderDataLock {
    VornStackData stackdata{&stackdata, "vorn_global_loader_data_lock"};
    void *cookie;
    GlobalLoaderDataLock()
    {
        // The region is entered before the wait for the lock and covers all the code run under it,
        // so that code must not touch managed objects.
        cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        vorn_global_loader_data_lock();
    }
    ~GlobalLoaderDataLock()
    {
        // Unlocking comes first: leaving the region may wait for a running collection, and the
        // loader lock must not be held during that wait.
        vorn_global_loader_data_unlock();
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    }
};

void init_tables()
{
    // The table frees its keys but not its values, so dropping an entry leaves the VornDl alive.
    global_module_map = vorneg_g_hash_table_new_full(vorneg_g_str_hash, vorneg_g_str_equal, vorneg_g_free, nullptr);
    native_library_module_map = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    vorn_coop_mutex_init(&native_library_module_lock);
    native_library_module_blocklist.store(vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal),
                                          std::memory_order_release);
}

void ensure_tables() { vorn_global_loader_cache_init(); }

// Keeps a bad-image error apart from the others: it replaces the final error when nothing is
// found.
struct ProbeErrors {
    VornError bad_image;
    VornError last;
    ProbeErrors()
    {
        error_init(&bad_image);
        error_init(&last);
    }
    ~ProbeErrors()
    {
        vorn_error_cleanup(&bad_image);
        vorn_error_cleanup(&last);
    }
    void note(VornError *error)
    {
        if (is_ok(error))
            return;
        // Each slot keeps the latest error of its kind. If three attempts fail with not found, bad
        // image and not found, bad_image holds the second, last holds the third, and report hands
        // out the bad image.
        VornError *into = error->error_code == VORN_ERROR_BAD_IMAGE ? &bad_image : &last;
        vorn_error_cleanup(into);
        error_init(into);
        vorn_error_move(into, error);
    }
    void report(VornError *error)
    {
        // When nothing was noted this moves an error that is still ok, so a caller that needs a
        // failure must check for that.
        vorn_error_move(error, is_ok(&bad_image) ? &last : &bad_image);
    }
};

VornDl *try_probe(const char *directory, const char *name, ProbeErrors *errors)
{
    VornError error;
    error_init(&error);
    VornDl *module = kestova_probe_for_module_variations(directory, name, &error);
    if (!module)
        errors->note(&error);
    vorn_error_cleanup(&error);
    return module;
}

}  // namespace

void vorn_global_loader_cache_init(void) { std::call_once(cache_once, init_tables); }

// Takes ownership of dirs, which a later call frees with g_strfreev: it must be a heap array of
// heap strings ending in null. The new array is in place before the old one is freed.
void vorn_set_pinvoke_search_directories(int dir_count, char **dirs)
{
    char **old = pinvoke_search_directories;
    pinvoke_search_directories = dirs;
    pinvoke_search_directories_count = dirs ? dir_count : 0;
    vorneg_g_strfreev(old);
}

VornDl *native_library_internal_module(void)
{
    VornDl *module = internal_module.load(std::memory_order_acquire);
    if (module)
        return module;
    VornError error;
    error_init(&error);
    module = vorn_dl_open_self(&error);
    if (!module) {
        vorn_trace(G_LOG_LEVEL_INFO, VORN_TRACE_DLL, "DllImport error loading library '__Internal': '%s'.",
                   vorn_error_get_message(&error));
        vorn_error_cleanup(&error);
        return nullptr;
    }
    VornDl *expected = nullptr;
    // Two threads may both open the program. The loser closes its own record and returns the
    // winner's, which the failed exchange has written into expected.
    if (!internal_module.compare_exchange_strong(expected, module, std::memory_order_acq_rel)) {
        vorn_dl_close(module);
        return expected;
    }
    return module;
}

// Takes the module lock itself, so it is called without that lock held. The record is used only as
// a key, so one that has already been closed may be passed.
bool native_library_is_blocklisted(VornDl *module)
{
    ensure_tables();
    NativeLibraryModuleLock lock;
    GHashTable *blocklist = native_library_module_blocklist.load(std::memory_order_acquire);
    return vorneg_g_hash_table_lookup(blocklist, module) != nullptr;
}

NativeLibraryModuleLock::NativeLibraryModuleLock()
{
    // The mutex itself is set up with the tables, so they must exist before it can be locked.
    ensure_tables();
    vorn_coop_mutex_lock(&native_library_module_lock);
}

NativeLibraryModuleLock::~NativeLibraryModuleLock() { vorn_coop_mutex_unlock(&native_library_module_lock); }

VornDl *native_library_map_lookup_nolock(void *handle)
{
    return static_cast<VornDl *>(vorneg_g_hash_table_lookup(native_library_module_map, handle));
}

// Replaces whatever record the handle had, so the caller must look the handle up first under the
// same lock, as register_module does; otherwise the old record and its count would be lost from
// the map.
void native_library_map_insert_nolock(VornDl *module)
{
    vorneg_g_hash_table_insert_replace(native_library_module_map, module->handle, module, false);
}

void native_library_map_remove_nolock(VornDl *module)
{
    // The key is read from the record, so this must run before the handle is closed. The caller's
    // lock covers both tables, so no other thread finds the record gone from the map but not yet
    // on the blocklist.
    vorneg_g_hash_table_remove(native_library_module_map, module->handle);
    vorneg_g_hash_table_insert_replace(native_library_module_blocklist.load(std::memory_order_relaxed), module,
                                       module, false);
}

VornDl *native_handle_lookup_wrapper(void *handle)
{
    VornDl *self = native_library_internal_module();
    // The program's own record is not entered in the handle map when it is opened, so it is
    // compared separately before the map is searched.
    if (self && self->handle == handle)
        return self;
    NativeLibraryModuleLock lock;
    return native_library_map_lookup_nolock(handle);
}

VornDl *kestova_check_alc_cache(VornAssemblyLoadContext *alc, const char *name)
{
    if (!alc->pinvoke_scopes)
        return nullptr;
    auto *module = static_cast<VornDl *>(vorneg_g_hash_table_lookup(alc->pinvoke_scopes, name));
    if (module && native_library_is_blocklisted(module)) {
        // Freeing a library does not visit the load contexts' caches, so a stale entry is noticed
        // and dropped here on its next lookup. The null return then looks like a name that was
        // never cached.
        vorneg_g_hash_table_remove(alc->pinvoke_scopes, name);
        return nullptr;
    }
    return module;
}

VornDl *native_library_global_cache_lookup(const char *name)
{
    ensure_tables();
    GlobalLoaderDataLock lock;
    return static_cast<VornDl *>(vorneg_g_hash_table_lookup(global_module_map, name));
}

// Callers must go on with the returned record, not the one they passed: if another record already
// holds the name, theirs is closed here. The name is copied, so the caller keeps its own.
VornDl *vorn_loader_register_module_locking(const char *name, VornDl *module)
{
    ensure_tables();
    VornDl *existing;
    {
        // The inner block ends the lock before a duplicate is closed, so the platform's unloading
        // work runs outside the loader lock and the GC-safe region.
        GlobalLoaderDataLock lock;
        existing = static_cast<VornDl *>(vorneg_g_hash_table_lookup(global_module_map, name));
        if (!existing)
            vorneg_g_hash_table_insert_replace(global_module_map, vorneg_strdup(name), module, false);
    }
    if (!existing)
        return module;
    // Registering the same record twice under one name must not close it, since the cache still
    // refers to it.
    if (existing != module)
        vorn_dl_close(module);
    return existing;
}

VornDl *kestova_probe_for_module_variations(const char *directory, const char *name, VornError *error)
{
    ProbeErrors errors;
    void *iter = nullptr;
    // Each call yields the next variant of the name and moves iter on; a null path ends the
    // attempts.
    while (char *path = vorn_dl_build_path(directory, name, &iter)) {
        VornError attempt;
        error_init(&attempt);
        VornDl *module = vorn_dl_open(path, VORN_DL_LAZY, &attempt);
        if (!module)
            vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "DllImport error loading library '%s': '%s'.", path,
                       vorn_error_get_message(&attempt));
        vorneg_g_free(path);
        // Does nothing after a successful open, so earlier failures stay in errors and are dropped
        // with it when the module is returned.
        errors.note(&attempt);
        vorn_error_cleanup(&attempt);
        if (module)
            return module;
    }
    errors.report(error);
    // Covers the case where no attempt left an error, for example when no path was produced, so
    // that a null result comes with a failure.
    if (is_ok(error))
        vorn_error_set_error(error, VORN_ERROR_FILE_NOT_FOUND, "%s", name);
    return nullptr;
}

// For foo with search directories /a and /b and an assembly in /app, the order is /a, /b, /app if
// the flag is set, then foo without a directory. An absolute name is tried as it stands first, so
// the last step is skipped for it. Only a complete failure fills error.
VornDl *kestova_probe_for_module(VornImage *image, const char *name, int32_t flags, VornError *error)
{
    ProbeErrors errors;
    bool absolute = vorneg_g_path_is_absolute(name);
    VornDl *module = absolute ? try_probe(nullptr, name, &errors) : nullptr;
    for (int i = 0; !module && i < pinvoke_search_directories_count; i++)
        module = try_probe(pinvoke_search_directories[i], name, &errors);
    if (!module && (flags & VORN_DLLIMPORT_SEARCH_ASSEMBLY_DIRECTORY) && image && image->filename) {
        char *directory = vorneg_g_path_get_dirname(image->filename);
        module = try_probe(directory, name, &errors);
        vorneg_g_free(directory);
    }
    if (!module && !absolute)
        module = try_probe(nullptr, name, &errors);
    if (!module)
        errors.report(error);
    return module;
}

namespace {

// The result is heap memory that the caller frees. Both a null handle and a handle holding null
// give an argument-null error and a null result.
char *utf8_of(VornObject **text, VornError *error)
{
    if (!text || !*text) {
        vorn_error_set_argument_null(error, "name", "%s", "");
        return nullptr;
    }
    return vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(*text), error);
}

// ---- NativeLibrary internal calls ----

// Raises the error only when the caller asked for it.
intptr_t fail(VornIcallEntryFrame *frame, bool throw_on_error)
{
    if (!throw_on_error) {
        vorn_error_cleanup(&frame->error);
        // The frame still owns this error after the return, so it is made a valid empty error
        // again rather than left cleaned up.
        error_init(&frame->error);
    }
    return 0;
}

// The format must take two strings, the library name and then the loader's message. A bad image
// keeps its own exception type; every other failure is reported as a library not found.
void report_load_failure(VornError *from, VornError *error, const char *format, const char *name)
{
    if (from->error_code == VORN_ERROR_BAD_IMAGE)
        vorn_error_set_generic_error(error, "System", "BadImageFormatException", format, name,
                                     vorn_error_get_message(from));
    else
        vorn_error_set_generic_error(error, "System", "DllNotFoundException", format, name,
                                     vorn_error_get_message(from));
}

// Enters a freshly opened record; answers the OS handle.
intptr_t register_module(VornDl *module)
{
    // Read before the record can be closed below; a duplicate has the same handle value, so the
    // answer is right in both branches.
    void *handle = module->handle;
    NativeLibraryModuleLock lock;
    if (VornDl *existing = native_library_map_lookup_nolock(handle)) {
        // A free that brings the count to zero also takes the record out of the map under this
        // lock, so a zero found here means broken bookkeeping and is fatal.
        if (existing->ref == 0)
            g_error("%s: cannot increment a ref with value 0", existing->full_name ? existing->full_name : "");
        // Each repeated load needs one more free before the library is closed.
        existing->ref++;
        // The existing record holds the one platform reference the map keeps.
        vorn_dl_close(module);
    } else {
        native_library_map_insert_nolock(module);
    }
    return reinterpret_cast<intptr_t>(handle);
}

}  // namespace

intptr_t ves_icall_System_Runtime_InteropServices_NativeLibrary_LoadFromPath_raw(VornObject **path,
                                                                              bool throw_on_error)
{
    VornIcallEntryFrame frame;
    char *name = utf8_of(path, &frame.error);
    if (!name)
        return fail(&frame, throw_on_error);
    VornError open_error;
    error_init(&open_error);
    VornDl *module = vorn_dl_open(name, VORN_DL_LAZY, &open_error);
    if (!module) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "DllImport error loading library '%s': '%s'.", name,
                   vorn_error_get_message(&open_error));
        report_load_failure(&open_error, &frame.error, "'%s': '%s'", name);
    }
    // Both the loader's message and the name go into the exception text, so they are released only
    // after it has been built.
    vorn_error_cleanup(&open_error);
    vorneg_g_free(name);
    return module ? register_module(module) : fail(&frame, throw_on_error);
}

intptr_t ves_icall_System_Runtime_InteropServices_NativeLibrary_LoadByName_raw(
    VornObject **name, VornObject **assembly, bool has_flags, uint32_t flags, bool throw_on_error)
{
    VornIcallEntryFrame frame;
    char *lib_name = utf8_of(name, &frame.error);
    if (!lib_name)
        return fail(&frame, throw_on_error);
    // Stays null without an assembly or without its native side; the probe then skips the assembly
    // directory.
    VornImage *image = nullptr;
    if (assembly && *assembly)
        if (VornAssembly *native = reinterpret_cast<VornReflectionAssembly *>(*assembly)->assembly)
            image = native->image;
    // Without explicit flags the assembly's directory is searched; explicit flags replace that
    // default, so they must include the bit to keep it.
    int32_t search = has_flags ? static_cast<int32_t>(flags) : VORN_DLLIMPORT_SEARCH_ASSEMBLY_DIRECTORY;
    VornError probe_error;
    error_init(&probe_error);
    VornDl *module = kestova_probe_for_module(image, lib_name, search, &probe_error);
    if (!module) {
        if (probe_error.error_code == VORN_ERROR_BAD_IMAGE)
            vorn_error_set_generic_error(&frame.error, "System", "BadImageFormatException", "%s", lib_name);
        else
            vorn_error_set_generic_error(&frame.error, "System", "DllNotFoundException", "%s", lib_name);
    }
    vorn_error_cleanup(&probe_error);
    vorneg_g_free(lib_name);
    return module ? register_module(module) : fail(&frame, throw_on_error);
}

intptr_t ves_icall_System_Runtime_InteropServices_NativeLibrary_GetSymbol_raw(intptr_t handle, VornObject **symbol,
                                                                           bool throw_on_error)
{
    VornIcallEntryFrame frame;
    // Zero is what the load calls answer on failure, so it is never a usable handle and stops the
    // process here.
    if (!handle)
        g_error("lib");
    char *name = utf8_of(symbol, &frame.error);
    if (!name)
        return fail(&frame, throw_on_error);
    auto *os_handle = reinterpret_cast<void *>(handle);
    void *addr = nullptr;
    {
        // Held through the symbol lookup as well, so that a concurrent free cannot close the
        // library between finding its record and using it.
        NativeLibraryModuleLock lock;
        VornDl *module = native_library_map_lookup_nolock(os_handle);
        VornError lookup_error;
        error_init(&lookup_error);
        addr = module ? vorn_dl_symbol(module, name, &lookup_error) : nullptr;
        vorn_error_cleanup(&lookup_error);
        // A known library is named by its full name; an unknown handle has no record to take a
        // name from, so its value is printed instead.
        if (!addr && module)
            vorn_error_set_generic_error(&frame.error, "System", "EntryPointNotFoundException", "%s: %s",
                                         module->full_name ? module->full_name : "", name);
        else if (!addr)
            vorn_error_set_generic_error(&frame.error, "System", "EntryPointNotFoundException", "%p: %s", os_handle,
                                         name);
    }
    vorneg_g_free(name);
    return addr ? reinterpret_cast<intptr_t>(addr) : fail(&frame, throw_on_error);
}

void ves_icall_System_Runtime_InteropServices_NativeLibrary_FreeLib_raw(intptr_t handle)
{
    if (!handle)
        g_error("lib");
    auto *os_handle = reinterpret_cast<void *>(handle);
    VornDl *self = native_library_internal_module();
    // The program's record is shared by all users of native_library_internal_module and must stay
    // open, so freeing its handle is ignored.
    if (self && self->handle == os_handle)
        return;
    // Held to the end, so that lowering the count, running the destructor and moving the record to
    // the blocklist are one step for any thread loading or looking up the same handle.
    NativeLibraryModuleLock lock;
    VornDl *module = native_library_map_lookup_nolock(os_handle);
    if (!module)
        return;
    if (module->ref == 0)
        g_error("%s: cannot decrement a ref with value 0", module->full_name ? module->full_name : "");
    // With a count of 2 the first free leaves 1 and returns; the second reaches 0 and goes on to
    // close.
    if (--module->ref > 0)
        return;
    // Runs while the OS handle is still open and the record is still in the map.
    if (module->destructor)
        module->destructor(module);
    native_library_map_remove_nolock(module);
    // The record stays allocated: the blocklist and load-context caches compare its address.
    vorn_dl_close_handle(module);
}
