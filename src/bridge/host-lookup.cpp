// The bundle lookup, the preload and precompiled-data hooks and the platform-invoke override of
// host-lookup.h. Every candidate path is formatted into the caller's buffer and tested with
// stat; a truncated path simply does not exist and moves the search on.
#include "bridge/host-lookup.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bridge/catching-sends.h"
#include "bridge/class-checks.h"
#include "bridge/delegates.h"
#include "bridge/host-bundle.h"
#include "bridge/host-launch.h"
#include "bridge/initialize.h"
#include "bridge/output.h"
#include "bridge/settings.h"
#include "engine/aot/aot-runtime.h"
#include "reflection/reflection-objects.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"

namespace {

// Turns assembly and resource names into paths of existing files, opens or maps what it finds, and
// answers the engine's requests for native symbols. A name is checked, then tried under a series
// of roots, and under each root in several variants; the first hit ends the search and stays in
// the caller's buffer. On a miss the opening functions end the process, while the preload hook and
// the precompiled-data loader return null. The symbol override does not use the search and picks
// its source by library name. Log level, executable name and launch mode are globals that must be
// set beforehand.
constexpr char kRuntimeIdentifier[] = QUORVEX_RUNTIME_IDENTIFIER;
constexpr char kArchitectureDir[] = ".brackwell-64";
constexpr char kLogPrefix[] = "Halvergen.MacCatalyst: ";
constexpr char kObjCLibrary[] = "/usr/lib/libobjc.dylib";
constexpr char kInternalLibrary[] = "__Internal";
constexpr char kDylibSuffix[] = ".dylib";
constexpr size_t kMaxLibraryName = 255;

bool ends_with(const char *text, size_t length, const char *suffix)
{
    // The length test has to come first: for a text shorter than the suffix, text + length - n
    // would point before the start of the text.
    size_t n = strlen(suffix);
    return length >= n && memcmp(text + length - n, suffix, n) == 0;
}

bool has_assembly_extension(const char *name, size_t length)
{
    // The comparison is case-sensitive, and a bare ".dll" also passes, so callers that need a stem
    // before the extension check the length themselves.
    return ends_with(name, length, ".exe") || ends_with(name, length, ".dll");
}

// A file or assembly name that stays inside the directory it is looked up in.
bool is_safe_name(const char *name)
{
    // Null and empty names are refused here, so callers may use strlen on a name that passed. ".."
    // is refused anywhere in the name, which also rules out a name such as "a..b".
    return name && name[0] && !strchr(name, '/') && !strstr(name, "..") &&
           strnlen(name, QUORVEX_PATH_BUFFER_SIZE) < QUORVEX_PATH_BUFFER_SIZE;
}

// Null or empty (no culture), or a culture name of letters, digits and '-'.
bool is_safe_culture(const char *culture)
{
    if (!culture)
        return true;
    size_t length = strnlen(culture, QUORVEX_ASSEMBLY_NAME_BUFFER_SIZE);
    // strnlen stops at the buffer size, so a result equal to it means that no terminator was found
    // within that many bytes; such a culture is refused unread.
    if (length == QUORVEX_ASSEMBLY_NAME_BUFFER_SIZE)
        return false;
    // The cast is needed because isalnum is undefined for negative char values. "en-US" passes,
    // "../x" stops at its first dot, and an empty culture runs no iteration and is accepted.
    for (size_t i = 0; i < length; i++)
        if (!isalnum(static_cast<unsigned char>(culture[i])) && culture[i] != '-')
            return false;
    return true;
}

// Null and "" both mean the neutral culture; the per-culture directories are tried only when this
// is true.
bool has_culture(const char *culture) { return culture && culture[0]; }

bool file_exists(const char *path)
{
    // Any stat failure counts as absence, a denied directory as much as a missing file.
    struct stat info;
    return stat(path, &info) == 0;
}

// Missing lets the search go on to the next candidate, while Exists and Failed both end it for the
// current root.
enum class Formatted { Exists, Missing, Failed };

// Formats one candidate into path and tests it.
template <typename... Args>
Formatted try_candidate(char *path, size_t path_size, const char *format, Args... args)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // snprintf returns the length the full text would have had, so truncation does not show as a
    // negative result; only a formatting error does, and that becomes Failed.
    int written = snprintf(path, path_size, format, args...);
#pragma GCC diagnostic pop
    if (written < 0)
        return Formatted::Failed;
    return file_exists(path) ? Formatted::Exists : Formatted::Missing;
}

// The step number tells which candidates failed: 4 is the name with the architecture suffix, 5 the
// three candidates after it, 6 the plain name directly under the root. errno is read here, so
// nothing that may change it should run between the failed format and this call.
void log_format_failure(const char *resource, int step)
{
    if (quorvex_log_level > 0)
        quorvex_printf("%sFailed to construct path for resource: %s (%d): %s", kLogPrefix, resource, step,
                       strerror(errno));
}

void log_culture_format_failure(const char *root, const char *culture, const char *resource, bool per_identifier)
{
    if (quorvex_log_level <= 0)
        return;
    if (per_identifier)
        quorvex_printf("%sFailed to construct path for assembly resource (root directory: '%s', culture: '%s', "
                       "resource: '%s', runtimeidentifier: %s): %s",
                       kLogPrefix, root, culture, resource, kRuntimeIdentifier, strerror(errno));
    else
        quorvex_printf("%sFailed to construct path for assembly resource (root directory: '%s', culture: '%s', "
                       "resource: '%s'): %s",
                       kLogPrefix, root, culture, resource, strerror(errno));
}

// The candidates after the culture's own directory and before the per-identifier culture one.
// Exists or Missing, or Failed after logging.
Formatted search_plain_candidates(const char *root, const char *resource, char *path, size_t path_size)
{
    // With root "/R" and resource "X.dll" this tests "/R/X.dll." followed by the architecture
    // name. Copies specific to an architecture are tried ahead of the plain file, which the caller
    // tests last.
    Formatted found = try_candidate(path, path_size, "%s/%s.%s", root, resource, quorvex_arch_name);
    if (found == Formatted::Failed)
        log_format_failure(resource, 4);
    if (found != Formatted::Missing)
        return found;
    // Each further candidate is formatted only while the result is still Missing, so a hit or a
    // failure passes through the remaining tests and path keeps the candidate that decided the
    // result.
    found = try_candidate(path, path_size, "%s/%s/%s.%s", root, kArchitectureDir, resource, quorvex_arch_name);
    if (found == Formatted::Missing)
        found = try_candidate(path, path_size, "%s/%s/%s", root, kArchitectureDir, resource);
    if (found == Formatted::Missing)
        found = try_candidate(path, path_size, "%s/.quorvex/%s/%s", root, kRuntimeIdentifier, resource);
    if (found == Formatted::Failed)
        log_format_failure(resource, 5);
    return found;
}

// Chooses the extension for a name given without one. With the executable name "App.exe", the name
// "App" gives ".exe" and "Lib" gives ".dll". A request with a culture gets ".dll" even when the
// name matches. The result points to a literal or into quorvex_executable_name, so it must not be
// freed.
const char *entry_assembly_extension_for(const char *name, const char *culture)
{
    if (!quorvex_executable_name || has_culture(culture))
        return ".dll";
    size_t entry_length = strlen(quorvex_executable_name);
    if (entry_length < 4 || !has_assembly_extension(quorvex_executable_name, entry_length))
        return ".dll";
    size_t stem = entry_length - 4;
    // The lengths are compared first, which keeps memcmp inside both strings and stops a mere
    // prefix such as "Ap" from matching "App".
    bool names_entry = strlen(name) == stem && memcmp(name, quorvex_executable_name, stem) == 0;
    return names_entry ? quorvex_executable_name + stem : ".dll";
}

// The file name a preload request is looked up under, in file (QUORVEX_PATH_BUFFER_SIZE bytes);
// *exe_fallback tells whether ".exe" is tried after ".dll".
void preload_file_name(const char *name, const char *culture, char *file, bool *exe_fallback)
{
    size_t length = strlen(name);
    *exe_fallback = false;
    // A name that already ends in an extension is used as it is. "System.Core" also has a dot, but
    // its last four characters are "Core", so it still gets an extension.
    if (length >= 4 && name[length - 4] == '.' && has_assembly_extension(name, length)) {
        snprintf(file, QUORVEX_PATH_BUFFER_SIZE, "%s", name);
    } else if (quorvex_executable_name) {
        snprintf(file, QUORVEX_PATH_BUFFER_SIZE, "%s%s", name, entry_assembly_extension_for(name, culture));
    } else {
        // Without an executable name there is no way to tell which assembly is the entry one, so
        // ".dll" is tried first and the caller is told to retry with ".exe".
        snprintf(file, QUORVEX_PATH_BUFFER_SIZE, "%s.dll", name);
        *exe_fallback = true;
    }
}

// The library name's length for the table comparison: without a ".dylib" suffix.
size_t library_compare_length(const char *library_name)
{
    size_t length = strnlen(library_name, kMaxLibraryName);
    // At least one character must remain before the suffix: "libfoo.dylib" goes from 12 to 6,
    // while ".dylib" alone keeps its length of 6.
    if (length >= 7 && ends_with(library_name, length, kDylibSuffix))
        length -= strlen(kDylibSuffix);
    return length;
}

bool is_runtime_library(const char *library_name)
{
    size_t length = library_compare_length(library_name);
    // The table ends with a null entry, and the table pointer itself must not be null, which the
    // caller checks. Equal lengths are required because strncmp alone would let "libfoo" match an
    // entry "libfoobar". Since the suffix is cut from the request only, an entry "libfoo" matches
    // both "libfoo" and "libfoo.dylib".
    for (const char **entry = quorvex_runtime_libraries; *entry; entry++)
        if (strlen(*entry) == length && strncmp(*entry, library_name, length) == 0)
            return true;
    return false;
}

void *own_symbol(const char *library_name, const char *entry_point)
{
    // RTLD_DEFAULT searches the images already loaded in the process, not one particular library;
    // library_name serves only the log message.
    void *symbol = dlsym(RTLD_DEFAULT, entry_point);
    if (!symbol && quorvex_log_level > 0)
        quorvex_printf("%sUnable to resolve P/Invoke '%s' in the library '%s'", kLogPrefix, entry_point,
                       library_name);
    return symbol;
}

void *catching_send(const char *entry_point)
{
    // Without exception marshalling the catching versions are not wanted, so no replacement is
    // offered for any send.
    if (quorvex_marshal_objectivec_exception_mode == QUORVEX_OBJC_EXCEPTION_MODE_DISABLE)
        return nullptr;
    // The sends are kept under one plain function type because only their addresses are handed
    // out; nothing here calls through the table.
    static const struct {
        const char *name;
        void (*send)(void);
    } kSends[] = {
        {"objc_msgSend", quorvex_dyn_objc_msgSend},
        {"objc_msgSendSuper", quorvex_dyn_objc_msgSendSuper},
        {"objc_msgSend_stret", quorvex_dyn_objc_msgSend_stret},
        {"objc_msgSendSuper_stret", quorvex_dyn_objc_msgSendSuper_stret},
    };
    // Names must match exactly: an Objective-C runtime function outside these four gets null.
    for (const auto &send : kSends)
        if (strcmp(entry_point, send.name) == 0)
            return reinterpret_cast<void *>(send.send);
    return nullptr;
}

// The path of an assembly in the bundle; the process ends when there is none.
void locate_assembly_or_die(const char *name, char *path)
{
    // The one name serves as assembly name and as resource, so it must carry its extension:
    // "Lib.dll" is searched as that file, while its framework directory is derived from "Lib".
    // path must hold QUORVEX_PATH_BUFFER_SIZE bytes, as no size is passed along.
    if (!quorvex_locate_assembly_resource(name, nullptr, name, path, QUORVEX_PATH_BUFFER_SIZE))
        quorvex_assertion_message("Could not find the assembly '%s' in the app. This is usually fixed by cleaning and "
                                  "rebuilding your project; if that doesn't work, please file a bug report: %s",
                                  name, quorvex_issue_tracker);
}

// Callers can use the result without a null test, because a failed open ends the process with the
// engine's status and errno in the message.
VornAssembly *open_or_die(const char *path)
{
    VornImageOpenStatus status;
    VornAssembly *assembly = vorn_assembly_open(path, &status);
    if (!assembly)
        quorvex_assertion_message("Failed to open the assembly '%s' from the app: %i (errno: %i). This is usually fixed "
                                  "by cleaning and rebuilding your project; if that doesn't work, please file a bug "
                                  "report: %s",
                                  path, static_cast<int>(status), errno, quorvex_issue_tracker);
    return assembly;
}

}  // namespace

// Tests up to seven candidates under one root, or five without a culture, and returns true with
// the hit in path. After false the content of path means nothing: it may be untouched or hold the
// last candidate tried.
bool quorvex_locate_assembly_resource_for_root(const char *root, const char *culture, const char *resource, char *path,
                                               size_t path_size)
{
    if (!root || !is_safe_name(resource) || !is_safe_culture(culture))
        return false;
    Formatted found = Formatted::Missing;
    // The culture's own directory comes first so that a localised file wins over a neutral one of
    // the same name: for "de" and "X.dll", "/R/de/X.dll" is tested before anything directly under
    // "/R".
    if (has_culture(culture)) {
        found = try_candidate(path, path_size, "%s/%s/%s", root, culture, resource);
        if (found == Formatted::Failed)
            log_culture_format_failure(root, culture, resource, false);
        if (found != Formatted::Missing)
            return found == Formatted::Exists;
    }
    found = search_plain_candidates(root, resource, path, path_size);
    if (found != Formatted::Missing)
        return found == Formatted::Exists;
    if (has_culture(culture)) {
        found = try_candidate(path, path_size, "%s/%s/.quorvex/%s/%s", root, culture, kRuntimeIdentifier, resource);
        if (found == Formatted::Failed)
            log_culture_format_failure(root, culture, resource, true);
        if (found != Formatted::Missing)
            return found == Formatted::Exists;
    }
    // The plain name comes last, so it is used only when no variant for the culture, architecture
    // or runtime identifier exists.
    found = try_candidate(path, path_size, "%s/%s", root, resource);
    if (found == Formatted::Failed)
        log_format_failure(resource, 6);
    return found == Formatted::Exists;
}

// Searches the roots in a fixed order: the bundle, the assembly's framework directories, two
// levels up for an extension, then the custom bundle directory. The assembly name only selects the
// framework directory; the file looked for is resource.
bool quorvex_locate_assembly_resource(const char *assembly_name, const char *culture, const char *resource, char *path,
                                      size_t path_size)
{
    // A name too long for the buffer would come back empty from the extension removal and give a
    // framework root without a name, so it is refused first.
    if (!is_safe_name(assembly_name) || strlen(assembly_name) >= QUORVEX_ASSEMBLY_NAME_BUFFER_SIZE)
        return false;
    char name[QUORVEX_ASSEMBLY_NAME_BUFFER_SIZE];
    quorvex_get_assembly_name_without_extension(assembly_name, name, sizeof name);
    const char *bundle = quorvex_get_bundle_path();
    if (quorvex_locate_assembly_resource_for_root(bundle, culture, resource, path, path_size))
        return true;
    char root[QUORVEX_PATH_BUFFER_SIZE];
    // For "Lib.dll" this is "Frameworks/Lib.framework/VornBundle/simulator" in the bundle; it is
    // searched before its parent VornBundle directory, so a file there takes precedence.
    snprintf(root, sizeof root, "%s/Frameworks/%s.framework/VornBundle/simulator", bundle, name);
    if (quorvex_locate_assembly_resource_for_root(root, culture, resource, path, path_size))
        return true;
    snprintf(root, sizeof root, "%s/Frameworks/%s.framework/VornBundle", bundle, name);
    if (quorvex_locate_assembly_resource_for_root(root, culture, resource, path, path_size))
        return true;
    // This root is relative, so the result depends on the process's working directory at the time
    // of the call.
    if (quorvex_launch_mode == QUORVEX_LAUNCH_MODE_EXTENSION &&
        quorvex_locate_assembly_resource_for_root("../..", culture, resource, path, path_size))
        return true;
    snprintf(root, sizeof root, "%s/Contents/%s", bundle, quorvex_custom_bundle_name);
    return quorvex_locate_assembly_resource_for_root(root, culture, resource, path, path_size);
}

bool quorvex_locate_assembly_resource_for_name(VornAssemblyName *name, const char *resource, char *path,
                                               size_t path_size)
{
    return quorvex_locate_assembly_resource(vorn_assembly_name_get_name(name), vorn_assembly_name_get_culture(name),
                                            resource, path, path_size);
}

// Looks only under the bundle path itself, with no culture and without the framework or custom
// bundle roots.
bool quorvex_locate_app_resource(const char *resource, char *path, size_t path_size)
{
    return quorvex_locate_assembly_resource_for_root(quorvex_get_bundle_path(), nullptr, resource, path, path_size);
}

void quorvex_get_assembly_name_without_extension(const char *name, char *buffer, size_t size)
{
    if (size == 0)
        return;
    size_t length = strnlen(name, size);
    // A length equal to size means the terminator would not fit. The result is then an empty
    // string, not a shortened name that could match another assembly.
    if (length == size) {
        buffer[0] = '\0';
        return;
    }
    memcpy(buffer, name, length + 1);
    // At least one character must stay before the extension. "App.exe" has length 7, so the
    // terminator goes to index 3 and leaves "App"; ".dll" stays whole. Only one extension is
    // removed: "A.dll.exe" becomes "A.dll".
    if (length >= 5 && has_assembly_extension(name, length))
        buffer[length - 4] = '\0';
}

VornAssembly *quorvex_open_assembly(const char *name)
{
    char path[QUORVEX_PATH_BUFFER_SIZE];
    locate_assembly_or_die(name, path);
    return open_or_die(path);
}

// The assembly is returned even when registration fails, so the caller has to look at the
// exception handle to learn of it.
VornAssembly *quorvex_open_and_register(const char *name, GCHandle *exception_gchandle)
{
    VornAssembly *assembly = quorvex_open_assembly(name);
    quorvex_register_vornassembly(assembly, exception_gchandle);
    return assembly;
}

VornAssembly *quorvex_assembly_preload_hook(VornAssemblyName *aname, char **, void *)
{
    const char *name = vorn_assembly_name_get_name(aname);
    const char *culture = vorn_assembly_name_get_culture(aname);
    // This has to precede preload_file_name, which takes the length of the name and cannot handle
    // null.
    if (!is_safe_name(name))
        return nullptr;
    char file[QUORVEX_PATH_BUFFER_SIZE];
    bool exe_fallback;
    preload_file_name(name, culture, file, &exe_fallback);
    char path[QUORVEX_PATH_BUFFER_SIZE];
    bool found = quorvex_locate_assembly_resource_for_name(aname, file, path, sizeof path);
    if (!found && exe_fallback) {
        // Both extensions have four characters, so the last four are replaced in place and the
        // terminator stays: "App.dll" becomes "App.exe".
        memcpy(file + strlen(file) - 4, ".exe", 4);
        found = quorvex_locate_assembly_resource_for_name(aname, file, path, sizeof path);
    }
    if (!found) {
        if (quorvex_log_level > 0)
            quorvex_printf("%sUnable to locate assembly '%s' (culture: '%s')\n", kLogPrefix, name,
                           culture ? culture : "");
        return nullptr;
    }
    VornImageOpenStatus status;
    // Unlike open_or_die, a file that is found but cannot be opened does not end the process; the
    // engine gets back whatever the open returned, and the status is dropped.
    return vorn_assembly_open(path, &status);
}

void *quorvex_load_aot_data(VornAssembly *assembly, int size, void *, void **out_handle)
{
    *out_handle = nullptr;
    VornAssemblyName *aname = vorn_assembly_get_name(assembly);
    const char *name = vorn_assembly_name_get_name(aname);
    char file[QUORVEX_PATH_BUFFER_SIZE];
    quorvex_get_assembly_name_without_extension(name, file, sizeof file);
    // "App.dll" and "App" both lead to "App.aotdata". strncat's limit does not count the
    // terminator it adds, hence the extra 1 taken off the remaining space.
    strncat(file, ".aotdata", sizeof file - strlen(file) - 1);
    char path[QUORVEX_PATH_BUFFER_SIZE];
    // A size of zero cannot be mapped, and a negative one would turn into a huge length in the
    // cast to size_t, so both are treated like a missing file.
    if (size <= 0 || !quorvex_locate_assembly_resource_for_name(aname, file, path, sizeof path)) {
        if (quorvex_log_level > 0)
            quorvex_printf("%sCould not find the aot data for %s.\n", kLogPrefix, name);
        return nullptr;
    }
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (quorvex_log_level > 0)
            quorvex_printf("%sCould not load the aot data for %s from %s: %s\n", kLogPrefix, name, path,
                           strerror(errno));
        return nullptr;
    }
    // Mapping past the end of the file would fault on first touch: a file shorter than asked
    // for is refused like a failed mapping.
    struct stat info;
    // Starting from MAP_FAILED sends a file that is too short through the same error branch as a
    // failed mmap, with errno set to EINVAL so that the message has a reason.
    void *data = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size >= size)
        data = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, fd, 0);
    else
        errno = EINVAL;
    if (data == MAP_FAILED) {
        if (quorvex_log_level > 0)
            quorvex_printf("%sCould not map the aot file for %s: %s\n", kLogPrefix, name, strerror(errno));
        // The descriptor is closed after the message is written, because close may change the
        // errno being reported.
        close(fd);
        return nullptr;
    }
    // The mapping stays valid without the descriptor. The start of the mapping is returned both as
    // data and as handle, and the handle is what quorvex_free_aot_data later unmaps.
    close(fd);
    *out_handle = data;
    return data;
}

void quorvex_free_aot_data(VornAssembly *, int size, void *, void *handle)
{
    // size must be the one the data was loaded with, since it gives the length to unmap. A null
    // handle, as left by a failed load, is ignored.
    if (handle)
        munmap(handle, static_cast<size_t>(size));
}

void quorvex_install_aot_data_hooks(void)
{
    vorn_install_load_aot_data_hook(quorvex_load_aot_data, quorvex_free_aot_data, nullptr);
}

// Returns the address to bind, or null when this host supplies none. The internal and Objective-C
// names are compared before the runtime library table, so they work even when no table is set.
void *quorvex_pinvoke_override(const char *library_name, const char *entry_point)
{
    if (!library_name || !entry_point)
        return nullptr;
    if (strcmp(library_name, kInternalLibrary) == 0)
        return own_symbol(library_name, entry_point);
    if (strcmp(library_name, kObjCLibrary) == 0)
        return catching_send(entry_point);
    if (!quorvex_runtime_libraries || !is_runtime_library(library_name))
        return nullptr;
    // The link mode matters only for libraries in the table: 0 looks the symbol up in the loaded
    // images, 1 leaves it unresolved here, and any other value is logged and also gives null.
    switch (quorvex_libvorn_native_link_mode) {
    case 0:
        return own_symbol(library_name, entry_point);
    case 1:
        return nullptr;
    default:
        if (quorvex_log_level > 0)
            quorvex_printf("%sUnhandled libvorn link mode: %i when looking up %s in %s", kLogPrefix,
                           quorvex_libvorn_native_link_mode, entry_point, library_name);
        return nullptr;
    }
}
