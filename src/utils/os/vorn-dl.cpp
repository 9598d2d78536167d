// Native libraries over dlopen. A name that cannot be opened is tried once more through its
// libtool description: the description may name only a plain file (no directory parts) in
// its own .libs directory or in an absolute library directory without ".." components, so a
// text file beside a library cannot send the loader elsewhere in the file system.
#include "utils/os/vorn-dl.h"

#include "eglib/glib.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

// Opens libraries, looks up their symbols and proposes file names to try. Opening translates the
// flags, calls dlopen and, if that fails for a named library, reads the libtool description,
// checks what it names and calls dlopen once more. The resulting record owns the platform handle
// and a copy of the name until it is closed. Name building is separate: each call yields one
// candidate and keeps its position in the caller's iterator. The empty last entry of this table
// marks its end, both for that enumeration and for callers who receive the table.
const char* const suffixes[] = {".dylib", ".so", ".bundle", ""};

// The C library's own name on this platform, opened when a caller asks for "libc".
const char* const kLibcName = "libc.so.6";

const char* skip_space(const char* p)
{
    while (*p && isspace(static_cast<unsigned char>(*p)))
        p++;
    return p;
}

// The value after a key: optional "=", then a quoted or a blank-delimited word.
bool read_string(const char* p, std::string* value)
{
    p = skip_space(p);
    if (*p == '=')
        p++;
    p = skip_space(p);
    if (!*p)
        return false;
    if (*p == '"' || *p == '\'') {
        const char* end = strchr(p + 1, *p);
        if (!end)
            return false;
        value->assign(p + 1, end);
        return true;
    }
    const char* end = p;
    while (*end && !isspace(static_cast<unsigned char>(*end)))
        end++;
    value->assign(p, end);
    return true;
}

bool starts_with(const char* text, const char* prefix) { return strncmp(text, prefix, strlen(prefix)) == 0; }

struct LibtoolDescription {
    std::string dlname, libdir, installed;
    bool has_dlname = false, has_libdir = false, has_installed = false;
};

// When a key appears twice the last line wins, and a last line without a readable value clears the
// has_ flag again.
void read_description_line(const char* line, LibtoolDescription* la)
{
    line = skip_space(line);
    if (!*line || *line == '#')
        return;
    if (starts_with(line, "dlname"))
        la->has_dlname = read_string(line + 6, &la->dlname);
    else if (starts_with(line, "libdir"))
        la->has_libdir = read_string(line + 6, &la->libdir);
    else if (starts_with(line, "installed"))
        la->has_installed = read_string(line + 9, &la->installed);
}

bool is_plain_file_name(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

bool is_safe_library_dir(const std::string& dir)
{
    if (dir.empty() || dir[0] != '/')
        return false;
    // The added slashes let one search catch ".." at the end of the path too: "/usr/lib/.."
    // becomes "//usr/lib/../". A directory such as "/usr/..lib" still passes.
    std::string padded = "/" + dir + "/";
    return padded.find("/../") == std::string::npos;
}

// The library path a description leads to; empty when it leads nowhere acceptable.
std::string resolve_libtool_path(const std::string& la_name)
{
    FILE* file = fopen(la_name.c_str(), "r");
    if (!file)
        return {};
    LibtoolDescription la;
    char line[512];
    while (fgets(line, sizeof line, file))
        read_description_line(line, &la);
    fclose(file);
    if (!la.has_dlname || !is_plain_file_name(la.dlname))
        return {};
    // A library not yet installed is taken from beside its description: /opt/x/libfoo.la naming
    // libfoo.so.1 gives /opt/x/.libs/libfoo.so.1. Without an "installed" line the library counts
    // as installed and libdir is required.
    if (la.has_installed && la.installed == "no") {
        size_t slash = la_name.rfind('/');
        std::string dir = slash == std::string::npos ? "." : la_name.substr(0, slash);
        return dir + "/.libs/" + la.dlname;
    }
    if (!la.has_libdir || !is_safe_library_dir(la.libdir))
        return {};
    return la.libdir + "/" + la.dlname;
}

// Only a final ".la" is kept as it is; other extensions stay in the name, so "libfoo.so" leads to
// "libfoo.so.la".
std::string libtool_description_name(const char* name)
{
    const char* ext = strrchr(name, '.');
    if (ext && strcmp(ext, ".la") == 0)
        return name;
    return std::string(name) + ".la";
}

// Suffixes tried without the "lib" prefix: the first of the list, and this platform's own.
const char* const unprefixed_suffixes[] = {".dylib", ".so"};

// Prefix and suffix of candidate `index`: the name unchanged, then the unprefixed suffixes,
// then "lib" with each suffix of the list; false past the last one.
bool dl_default_library_name_formatting(unsigned index, const char** prefix, const char** suffix)
{
    *prefix = "";
    *suffix = "";
    if (index == 0)
        return true;
    unsigned unprefixed = G_N_ELEMENTS(unprefixed_suffixes);
    if (index <= unprefixed) {
        *suffix = unprefixed_suffixes[index - 1];
        return true;
    }
    // Indexes 0 to 2 are used up by then, so 3, 4 and 5 select ".dylib", ".so" and ".bundle"; 6
    // reaches the empty entry and ends the enumeration.
    unsigned step = index - 1 - unprefixed;
    if (step >= G_N_ELEMENTS(suffixes) || !*suffixes[step])
        return false;
    *prefix = "lib";
    *suffix = suffixes[step];
    return true;
}

// Compares the length of the tail from the first match: "libx.so" matches ".so", but "libx.so.1"
// does not, since its tail ".so.1" is longer.
bool ends_with_its_first_occurrence(const char* name, const char* suffix)
{
    if (!*suffix)
        return false;
    const char* found = strstr(name, suffix);
    return found && strlen(found) == strlen(suffix);
}

} // namespace

const char* vorn_dl_get_so_prefix(void) { return "lib"; }

const char** vorn_dl_get_so_suffixes(void) { return const_cast<const char**>(suffixes); }

// Eager binding is simply the absence of VORN_DL_LAZY, and LOCAL wins when both scopes are given:
// LAZY with GLOBAL gives RTLD_LAZY | RTLD_GLOBAL, GLOBAL with LOCAL gives RTLD_NOW | RTLD_LOCAL.
// lflags must already be platform bits, as they are merged untranslated.
int vorn_dl_convert_flags(int flags, int lflags)
{
    int result = (flags & VORN_DL_LAZY) ? RTLD_LAZY : RTLD_NOW;
    if ((flags & VORN_DL_GLOBAL) && !(flags & VORN_DL_LOCAL))
        result |= RTLD_GLOBAL;
    else
        result |= RTLD_LOCAL;
    return result | lflags;
}

void* vorn_dl_open_file(const char* file, int flags) { return dlopen(file, flags); }

void* vorn_dl_lookup_symbol(VornDl* dl, const char* name) { return dlsym(dl->handle, name); }

int vorn_dl_close_handle(VornDl* dl) { return dlclose(dl->handle); }

// dlerror clears its message when read, so a second call without a new failure in between returns
// null. The text is copied because a later dl call may overwrite it; the caller frees the copy.
char* vorn_dl_current_error_string(void)
{
    const char* text = dlerror();
    return text ? vorneg_strdup(text) : nullptr;
}

VornDl* vorn_dl_open_full(const char* name, int flags, int lflags, VornError* error)
{
    int dlflags = vorn_dl_convert_flags(flags, lflags);
    auto* module = g_new0(VornDl, 1);
    module->main_module = name == nullptr;
    // The replacement also becomes the recorded full_name, and it is the name from which a
    // description would be derived.
    if (name && strcmp(name, "libc") == 0)
        name = kLibcName;
    void* handle = vorn_dl_open_file(name, dlflags);
    std::string resolved;
    // A null name stands for the running executable, so there is nothing to derive a description
    // from and the failure is final.
    if (!handle && !name) {
        vorneg_g_free(module);
        vorn_error_set_not_supported(error, nullptr);
        return nullptr;
    }
    if (!handle) {
        resolved = resolve_libtool_path(libtool_description_name(name));
        if (!resolved.empty())
            handle = vorn_dl_open_file(resolved.c_str(), dlflags);
    }
    if (!handle) {
        // Describes the latest failed dlopen: that of the described path if one was tried,
        // otherwise that of the original name.
        char* text = vorn_dl_current_error_string();
        vorn_error_set_error(error, VORN_ERROR_FILE_NOT_FOUND, "%s", text ? text : "");
        vorneg_g_free(text);
        vorneg_g_free(module);
        return nullptr;
    }
    module->ref = 1;
    module->destructor = nullptr;
    module->handle = handle;
    // For the running executable full_name keeps the null that g_new0 gave it.
    if (name)
        module->full_name = vorneg_strdup(resolved.empty() ? name : resolved.c_str());
    return module;
}

VornDl* vorn_dl_open(const char* name, int flags, VornError* error) { return vorn_dl_open_full(name, flags, 0, error); }

VornDl* vorn_dl_open_self(VornError* error) { return vorn_dl_open_full(nullptr, VORN_DL_LAZY, 0, error); }

// A null address counts as a miss, even for a symbol that exists with that value. On success the
// caller's record must hold no earlier error, or the assertion fails.
void* vorn_dl_symbol(VornDl* dl, const char* name, VornError* error)
{
    void* sym = vorn_dl_lookup_symbol(dl, name);
    if (!sym) {
        char* text = vorn_dl_current_error_string();
        vorn_error_set_generic_error(error, "System", "EntryPointNotFoundException", "%s", text ? text : "");
        vorneg_g_free(text);
        return nullptr;
    }
    g_assertf(is_ok (error), "%s", vorn_error_get_message(error));
    return sym;
}

void vorn_dl_close(VornDl* dl)
{
    // The handle is read from the record, so it has to be closed before the record is freed.
    vorn_dl_close_handle(dl);
    vorneg_g_free(dl->full_name);
    vorneg_g_free(dl);
}

// The position is kept as an integer in *iter and does not advance at the end, so further calls
// return null again. For "/opt" and "foo" the results start with /opt/foo, /opt/foo.dylib and
// /opt/foo.so, then /opt/libfoo.dylib. Dropping a prefix or suffix the name already has can
// produce the same candidate more than once.
char* vorn_dl_build_path(const char* directory, const char* name, void** iter)
{
    if (!iter)
        return nullptr;
    unsigned index = static_cast<unsigned>(reinterpret_cast<uintptr_t>(*iter));
    const char *prefix, *suffix;
    if (!dl_default_library_name_formatting(index, &prefix, &suffix))
        return nullptr;
    if (starts_with(name, "lib"))
        prefix = "";
    if (ends_with_its_first_occurrence(name, suffix))
        suffix = "";
    std::string candidate;
    if (directory && *directory)
        candidate = std::string(directory) + "/";
    candidate += std::string(prefix) + name + suffix;
    *iter = reinterpret_cast<void*>(static_cast<uintptr_t>(index + 1));
    return vorneg_strdup(candidate.c_str());
}

// Each output is optional, and all of them stay untouched when dladdr finds no image. An address
// inside an image but without a nearby symbol still succeeds, with an empty name and a null symbol
// address.
bool vorneg_g_module_address(void* address, char* file_name, size_t file_name_len, void** file_base,
                             char* sym_name, size_t sym_name_len, void** sym_addr)
{
    Dl_info info;
    if (!dladdr(address, &info))
        return false;
    if (file_name && file_name_len)
        vorneg_g_strlcpy(file_name, info.dli_fname ? info.dli_fname : "", file_name_len);
    if (file_base)
        *file_base = info.dli_fbase;
    if (sym_name && sym_name_len)
        vorneg_g_strlcpy(sym_name, info.dli_sname ? info.dli_sname : "", sym_name_len);
    if (sym_addr)
        *sym_addr = info.dli_saddr;
    return true;
}
