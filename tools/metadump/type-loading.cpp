// Loading for vorn-metadump's type-system modes: one ordered list of search directories feeds
// the preload hook, so every reference an image names is found the way the command line says
// and never elsewhere. A reference name that holds a path separator is not probed: it comes
// from the image and would otherwise leave the directories.
#include "type-loading.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "metadata/assembly-hooks.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "metadata/image-storage.h"
#include "metadata/loader.h"
#include "metadata/metadata-types.h"
#include "utils/vorn-threads-coop.h"

namespace {

std::vector<std::string> search_dirs;

void add_to_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

VornAssembly *find_in_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                              void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

VornAssembly *open_in(VornAssemblyLoadContext *alc, const std::string &path)
{
    VornAssemblyOpenRequest req;
    vorn_assembly_request_prepare_open(&req, alc);
    return vorn_assembly_request_open(path.c_str(), &req, nullptr);
}

VornAssembly *probe_dirs(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *, VornError *)
{
    if (!aname->name || !*aname->name || strchr(aname->name, '/'))
        return nullptr;
    for (const std::string &dir : search_dirs) {
        for (const char *suffix : {".dll", ".exe"}) {
            std::string path = dir + "/" + aname->name + suffix;
            if (access(path.c_str(), R_OK) == 0)
                if (VornAssembly *found = open_in(alc, path))
                    return found;
        }
    }
    return nullptr;
}

} // namespace

bool vorn_metadump_parse_search_args(int argc, char **argv, const char **file)
{
    *file = nullptr;
    for (int i = 2; i < argc; i++) {
        if (strcmp(argv[i], "-L") == 0) {
            if (++i >= argc)
                return false;
            search_dirs.push_back(argv[i]);
        } else if (*file) {
            return false;
        } else {
            *file = argv[i];
        }
    }
    return *file != nullptr;
}

void vorn_metadump_start_type_system(const char *file)
{
    std::string path = file;
    size_t slash = path.rfind('/');
    search_dirs.push_back(slash == std::string::npos ? "." : path.substr(0, slash));
    vorn_metadata_init();
    vorn_threads_suspend_policy_init();
    vorn_images_init();
    vorn_alcs_init();
    vorn_assemblies_init();
    vorn_loader_init();
    vorn_install_assembly_load_hook_v2(add_to_context, nullptr, false);
    vorn_install_assembly_search_hook_v2(find_in_context, nullptr, false, false);
    vorn_install_assembly_preload_hook_v2(probe_dirs, nullptr, true);
}

VornAssembly *vorn_metadump_open_assembly(const char *path)
{
    return open_in(vorn_alc_get_default(), path);
}

VornImage *vorn_metadump_find_corlib(VornImage *image)
{
    if (image->assembly_name && strcmp(image->assembly_name, "System.Private.CoreLib") == 0)
        return image;
    for (const std::string &dir : search_dirs) {
        std::string path = dir + "/System.Private.CoreLib.dll";
        if (access(path.c_str(), R_OK) == 0)
            if (VornAssembly *corlib = vorn_metadump_open_assembly(path.c_str()))
                return vorn_assembly_get_image_internal(corlib);
    }
    return nullptr;
}
