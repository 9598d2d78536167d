// Probing directories for an assembly file. Paths are joined with "/" with empty components
// collapsed, so an empty culture adds nothing.
#include "vm/domain/domain-assembly-probe.h"

#include <sys/stat.h>

#include "eglib/glib.h"
#include "metadata/assembly/assembly.h"

namespace {

bool is_regular_file(const char *path)
{
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

VornAssembly *try_open(const VornAssemblyOpenRequest *req, const char *dir, const char *culture,
                       const char *subdir, const char *file)
{
    // A null ends the argument list, so a null subdir passed along would cut the path off before
    // the file name.
    char *path = subdir ? vorneg_g_build_path("/", dir, culture, subdir, file, nullptr)
                        : vorneg_g_build_path("/", dir, culture, file, nullptr);
    VornAssembly *assembly = is_regular_file(path) ? vorn_assembly_request_open(path, req, nullptr) : nullptr;
    vorneg_g_free(path);
    return assembly;
}

}  // namespace

VornAssembly *vorn_domain_assembly_probe(const VornAssemblyOpenRequest *req, char **dirs, const char *culture,
                                         const char *name)
{
    if (!culture)
        culture = "";
    char *dll = vorneg_g_strdup_printf("%s.dll", name);
    char *exe = vorneg_g_strdup_printf("%s.exe", name);
    VornAssembly *assembly = nullptr;
    for (char **dir = dirs; dir && *dir && !assembly; dir++) {
        if (!**dir)
            continue;
        // For /app, no culture and Foo: /app/Foo.dll, /app/Foo.exe, /app/Foo/Foo.dll,
        // /app/Foo/Foo.exe.
        assembly = try_open(req, *dir, culture, nullptr, dll);
        if (!assembly)
            assembly = try_open(req, *dir, culture, nullptr, exe);
        if (!assembly)
            assembly = try_open(req, *dir, culture, name, dll);
        if (!assembly)
            assembly = try_open(req, *dir, culture, name, exe);
    }
    vorneg_g_free(dll);
    vorneg_g_free(exe);
    return assembly;
}
