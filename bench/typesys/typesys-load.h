// Loading whole images into the type system, shared by the type-system benchmark and the
// type-system fuzz target: the metadata layers are started, the default load context gets
// hooks that add loaded assemblies to it, find them there and probe the core library's
// directory for references, and an image in memory is opened and loaded as an assembly of that
// context. Header-only, because the fuzz configuration builds neither benchmarks nor test
// support. Every image loaded this way stays open for the life of the process (classes made
// from it may be cached in shared memory managers), so each needs a name of its own.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "metadata/assembly-hooks.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/image-storage.h"
#include "metadata/loader.h"
#include "metadata/metadata-types.h"
#include "support/runtime-core-double.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-threads-coop.h"

namespace typesys_load {

// Where references are probed for "<name>.dll"; empty: nowhere.
inline std::string &corlib_dir()
{
    static std::string dir;
    return dir;
}

inline void add_to_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

inline VornAssembly *find_in_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname,
                                     bool postload, void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

inline VornAssembly *open_path(VornAssemblyLoadContext *alc, const std::string &path)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    return vorn_assembly_request_open(path.c_str(), &req, nullptr);
}

// The name comes from the image's own references; a name with a path separator would leave the
// directory, so it is not probed.
inline VornAssembly *probe_corlib_dir(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *,
                                      VornError *)
{
    if (corlib_dir().empty() || !aname->name || !*aname->name)
        return nullptr;
    if (strchr(aname->name, '/'))
        return nullptr;
    std::string path = corlib_dir() + "/" + aname->name + ".dll";
    return access(path.c_str(), R_OK) == 0 ? open_path(alc, path) : nullptr;
}

// Starts the metadata layers and installs the hooks; with a core library path, loads it into
// the default context and fills the core-class table from it. False when the core library was
// named but did not load.
inline bool start(const char *corlib_path)
{
    vorn_trace_init();
    vorn_metadata_init();
    vorn_threads_suspend_policy_init();
    vorn_images_init();
    vorn_alcs_init();
    vorn_assemblies_init();
    vorn_loader_init();
    vorn_install_assembly_load_hook_v2(add_to_context, nullptr, false);
    vorn_install_assembly_search_hook_v2(find_in_context, nullptr, false, false);
    vorn_install_assembly_preload_hook_v2(probe_corlib_dir, nullptr, true);
    if (!corlib_path)
        return true;
    std::string path = corlib_path;
    corlib_dir() = path.substr(0, path.rfind('/'));
    VornAssembly *corlib = open_path(vorn_alc_get_default(), path);
    if (!corlib)
        return false;
    runtime_double::fill_defaults(vorn_assembly_get_image_internal(corlib));
    return true;
}

// Opens a copy of the bytes as an image named `name` and loads it as an assembly of the default
// context; NULL when either step refuses it.
inline VornImage *load_image(const void *data, uint32_t size, const std::string &name)
{
    VornImageOpenStatus status = VORN_IMAGE_OK;
    VornImage *image = vorn_image_open_from_data_internal(vorn_alc_get_default(),
                                                          static_cast<char *>(const_cast<void *>(data)), size, true,
                                                          &status, false, name.c_str(), name.c_str());
    if (!image)
        return nullptr;
    VornAssemblyLoadRequest req;
    vorn_assembly_request_prepare_load(&req, vorn_alc_get_default());
    return vorn_assembly_request_load_from(image, name.c_str(), &req, &status) ? image : nullptr;
}

} // namespace typesys_load
