// The driver's platform-invoke override and native-frame exception callback (see host-hooks.h).
// The executable links the class library's native libraries and exports their functions, so a
// platform invoke of one of them (named with or without the platform's library suffix) binds to
// the linked copy without opening any file.
#include "host-hooks.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/domain/runtime-main.h"
#include "vm/domain/runtime-shutdown.h"

namespace {

// The native libraries linked into this executable.
constexpr const char *kLinkedLibraries[] = {"libSystem.Native", "libSystem.Globalization.Native",
                                            "libSystem.IO.Compression.Native"};
constexpr const char *kLibrarySuffixes[] = {".dylib", ".so"};
// Library names longer than this are never table names.
constexpr size_t kMaxLibraryName = 255;

size_t length_without_suffix(const char *name)
{
    size_t length = strnlen(name, kMaxLibraryName + 1);
    for (const char *suffix : kLibrarySuffixes) {
        size_t n = strlen(suffix);
        if (length > n && strcmp(name + length - n, suffix) == 0)
            return length - n;
    }
    return length;
}

bool is_linked_library(const char *name)
{
    size_t length = length_without_suffix(name);
    for (const char *library : kLinkedLibraries)
        if (strlen(library) == length && strncmp(library, name, length) == 0)
            return true;
    return false;
}

}  // namespace

void *vorn_driver_pinvoke_override(const char *library_name, const char *entry_point)
{
    if (!library_name || !entry_point)
        return nullptr;
    if (strcmp(library_name, "__Internal") != 0 && !is_linked_library(library_name))
        return nullptr;
    return dlsym(RTLD_DEFAULT, entry_point);
}

void vorn_driver_native_frame_exception(uint32_t gchandle)
{
    VornError error;
    error_init(&error);
    vorn_unhandled_exception_checked(vorn_gchandle_get_target(gchandle), &error);
    vorn_error_cleanup(&error);
    fflush(stdout);
    exit(1);
}

void vorn_driver_raise_process_exit(void)
{
    VornStackData stackdata{&stackdata, "vorn_driver_raise_process_exit"};
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    vorn_runtime_try_shutdown();
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
}
