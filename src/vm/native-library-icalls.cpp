// The NativeLibrary internal calls: libraries loaded by path or probed by name are entered into
// the handle map (a second load of the same OS handle raises the existing record's count and
// discards the new one); a free lowers the count and at zero closes the library and puts its
// record on the blocklist, so load-context caches stop serving it. Each call takes a
// throw-on-error flag: when it is false, failures answer 0 and raise nothing.
#include "vm/native-library-icall-entries.h"

#include "eglib/glib.h"
#include "icall/reflection-objects.h"
#include "metadata/assembly.h"
#include "utils/vorn-dl.h"
#include "utils/vorn-error-services.h"
#include "utils/vorn-logger.h"
#include "vm/icall-frame.h"
#include "vm/native-library-cache.h"
#include "vm/native-library.h"
#include "vm/string.h"

namespace {

// Loads native libraries, finds their symbols and frees them, with the OS handle as the key
// managed code holds. Both load calls convert the managed string to UTF-8, open or probe for the
// library, and hand the record to the step that enters it in the handle map. Errors gather in the
// call's frame, where they either stay or are cleared according to the caller's flag. Strings are
// converted and libraries opened before the module lock is taken. Handles unknown to the map still
// work, through a temporary record on the stack.
char *utf8_of(VornObject **text, VornError *error)
{
    if (!text || !*text) {
        vorn_error_set_argument_null(error, "name", "%s", "");
        return nullptr;
    }
    return vorn_string_to_utf8_checked_internal(reinterpret_cast<VornString *>(*text), error);
}

// Raises the error only when the caller asked for it.
intptr_t fail(VornIcallEntryFrame *frame, bool throw_on_error)
{
    // Clearing and then reinitialising leaves the frame with a valid, empty error, so nothing is
    // pending when the frame ends.
    if (!throw_on_error) {
        vorn_error_cleanup(&frame->error);
        error_init(&frame->error);
    }
    return 0;
}

// format needs two %s, filled with the library name and then the loader's message. That message is
// read out of from, so from must not be cleaned up before this call.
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
    // Read before the record can be closed below, since the return value needs it on both paths.
    void *handle = module->handle;
    NativeLibraryModuleLock lock;
    if (VornDl *existing = native_library_map_lookup_nolock(handle)) {
        // FreeLib takes a record out of the map under the same lock hold that brings its count to
        // 0, so finding 0 here means the bookkeeping is broken and the process stops.
        if (existing->ref == 0)
            g_error("%s: cannot increment a ref with value 0", existing->full_name ? existing->full_name : "");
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
    // The loader reports into its own error, so that its text can be wrapped in the managed
    // exception.
    VornDl *module = vorn_dl_open(name, VORN_DL_LAZY, &open_error);
    if (!module) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_DLL, "DllImport error loading library '%s': '%s'.", name,
                   vorn_error_get_message(&open_error));
        report_load_failure(&open_error, &frame.error, "'%s': '%s'", name);
    }
    // Released only now, because the trace and the failure report above read both the loader's
    // message and the name.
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
    VornImage *image = nullptr;
    if (assembly && *assembly)
        if (VornAssembly *native = reinterpret_cast<VornReflectionAssembly *>(*assembly)->assembly)
            image = native->image;
    // Without flags the search value is 2, the assembly directory. Given flags are used as they
    // are, even when they are 0.
    int32_t search = has_flags ? static_cast<int32_t>(flags) : VORN_DLLIMPORT_SEARCH_ASSEMBLY_DIRECTORY;
    VornError probe_error;
    error_init(&probe_error);
    VornDl *module = kestova_probe_for_module(image, lib_name, search, &probe_error);
    if (!module) {
        // Only the code of the probe's error is used; the exception message is just the library
        // name.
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
    // A zero handle stops the process, whatever throw_on_error says.
    if (!handle)
        g_error("lib");
    char *name = utf8_of(symbol, &frame.error);
    if (!name)
        return fail(&frame, throw_on_error);
    auto *os_handle = reinterpret_cast<void *>(handle);
    void *addr = nullptr;
    {
        // Held across the lookup and the symbol search, so FreeLib cannot close the library
        // between the two. The failure text is also built inside, because it reads the record's
        // name.
        NativeLibraryModuleLock lock;
        VornDl *module = native_library_map_lookup_nolock(os_handle);
        // Stands in for a handle that the map does not know; it carries only the OS handle and a
        // count of 1.
        VornDl temporary{1, nullptr, os_handle, 0, nullptr};
        VornError lookup_error;
        error_init(&lookup_error);
        addr = vorn_dl_symbol(module ? module : &temporary, name, &lookup_error);
        vorn_error_cleanup(&lookup_error);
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
    // The program itself is never closed: this returns before the map or a count is touched.
    if (self && self->handle == os_handle)
        return;
    NativeLibraryModuleLock lock;
    VornDl *module = native_library_map_lookup_nolock(os_handle);
    // No record means no count, so the OS handle is closed on this very call.
    if (!module) {
        VornDl temporary{1, nullptr, os_handle, 0, nullptr};
        vorn_dl_close_handle(&temporary);
        return;
    }
    if (module->ref == 0)
        g_error("%s: cannot decrement a ref with value 0", module->full_name ? module->full_name : "");
    // With a count of 2 the first free leaves 1 and returns here, the library still open; the
    // second reaches 0 and goes on.
    if (--module->ref > 0)
        return;
    // Runs while the OS handle is still open. The record then leaves the map before the handle is
    // closed, all under one lock hold.
    if (module->destructor)
        module->destructor(module);
    native_library_map_remove_nolock(module);
    // The record stays allocated: the blocklist and load-context caches compare its address.
    vorn_dl_close_handle(module);
}
