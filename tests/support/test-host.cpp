// The loading half of the engine's start-up for binaries that run before it exists; see
// test-host.h. The probe path is process-wide and only grows; it is guarded by a mutex because
// references may be probed from several threads while a caller adds a directory.
#include "support/test-host.h"

#include "support/load-image.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "metadata/assembly-hooks.h"
#include "metadata/assembly.h"
#include "metadata/assembly-load-context.h"
#include "metadata/image-storage.h"
#include "metadata/loader.h"
#include "metadata/metadata-types.h"
#include "support/runtime-core-double.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"

namespace test_host {
namespace {

std::mutex search_lock;
// Insertion order is lookup priority: probe_paths() lists candidates directory by directory, and
// probe() returns the first that opens.
std::vector<std::string> search_path;

void join_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

// Looks only among the assemblies join_context has added to alc. A postload search gets null here,
// whatever the context holds.
VornAssembly *find_in_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                              void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

// Of the requested name, only the simple name and culture take part in the probe; no version is
// compared.
VornAssembly *probe_search_dirs(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *, VornError *)
{
    return probe(alc, aname->name, aname->culture);
}

} // namespace

void start_layers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        vorn_trace_init();
        vorn_threads_suspend_policy_init();
        vorn_metadata_init();
        vorn_images_init();
        vorn_alcs_init();
        vorn_assemblies_init();
        vorn_loader_init();
    });
}

void start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // start_layers() has a once_flag of its own, so nesting the calls cannot deadlock, and a
        // process that already ran it only gains the hooks here.
        start_layers();
        vorn_install_assembly_load_hook_v2(join_context, nullptr, false);
        vorn_install_assembly_search_hook_v2(find_in_context, nullptr, false, false);
        vorn_install_assembly_preload_hook_v2(probe_search_dirs, nullptr, true);
    });
}

void add_search_dir(const std::string &dir)
{
    std::lock_guard<std::mutex> guard(search_lock);
    // Directories compare as plain strings: "lib" and "lib/" are two entries.
    if (std::find(search_path.begin(), search_path.end(), dir) == search_path.end())
        search_path.push_back(dir);
}

std::vector<std::string> search_dirs()
{
    std::lock_guard<std::mutex> guard(search_lock);
    // Returns a copy, so probe() opens files without holding the lock, and a directory added
    // meanwhile is seen only by the next probe.
    return search_path;
}

std::vector<std::string> probe_paths(const std::vector<std::string> &dirs, const char *name, const char *culture)
{
    std::vector<std::string> paths;
    // Names and cultures come from images: each must be a plain path component (the engine's
    // own rule: no separator of either kind, no "..") so a probe never leaves its directory.
    if (!vorn_assembly_name_is_plain_component(name))
        return paths;
    // A null and an empty culture both mean a neutral assembly, looked for directly in the
    // directory.
    bool satellite = culture && *culture;
    if (satellite && !vorn_assembly_name_is_plain_component(culture))
        return paths;
    for (const std::string &dir : dirs) {
        // With directory "/a", name "Foo" and culture "fr" the stem is "/a/fr/Foo"; without a
        // culture it is "/a/Foo".
        std::string stem = dir + "/" + (satellite ? std::string(culture) + "/" : "") + name;
        paths.push_back(stem + ".dll");
        paths.push_back(stem + ".exe");
    }
    return paths;
}

VornAssembly *probe(VornAssemblyLoadContext *alc, const std::vector<std::string> &dirs, const char *name,
                    const char *culture)
{
    // A missing or unreadable file is skipped before any open is tried. A readable file that fails
    // to open does not end the search either, so a broken Foo.dll still lets Foo.exe or a later
    // directory answer.
    for (const std::string &path : probe_paths(dirs, name, culture))
        if (access(path.c_str(), R_OK) == 0)
            if (VornAssembly *found = open_assembly(alc, path))
                return found;
    return nullptr;
}

VornAssembly *probe(VornAssemblyLoadContext *alc, const char *name, const char *culture)
{
    return probe(alc, search_dirs(), name, culture);
}

VornAssembly *open_assembly(VornAssemblyLoadContext *alc, const std::string &path, VornImageOpenStatus *status)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    // Takes the status when the caller passed no pointer, so the request is given a valid one
    // either way.
    VornImageOpenStatus ignored = VORN_IMAGE_OK;
    return vorn_assembly_request_open(path.c_str(), &req, status ? status : &ignored);
}

VornImage *load_corlib(const std::string &path)
{
    // The hooks and the directory must be in place before the open: the load hook is what adds the
    // core library to the default context.
    start();
    add_search_dir(directory_of(path));
    VornAssembly *corlib = open_assembly(vorn_alc_get_default(), path);
    if (!corlib)
        return nullptr;
    VornImage *image = vorn_assembly_get_image_internal(corlib);
    runtime_double::fill_defaults(image);
    return image;
}

VornImage *load_image(const void *data, uint32_t size, const std::string &name)
{
    // Started first so that the load hook is there to add the new assembly to its context.
    start();
    return test_host_start::load_image_from_memory(data, size, name);
}

std::string directory_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a.dll" the slash is at 0 and substr would give an empty string, so the root is
    // returned by name; "/lib/a.dll" gives "/lib".
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace test_host
