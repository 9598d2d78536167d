// vorn-metadump's engine start-up and assembly probing; see type-loading.h. The search path
// only grows and is read by the probe hook on whichever thread loads; a mutex guards it.
// Reference names and cultures come from untrusted images: a probe only ever uses a name the
// engine's own guard accepts as a plain path component, so it never leaves its directory.
#include "type-loading.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "engine/runtime/component-stubs.h"
#include "engine/runtime/debug-options.h"
#include "host/startup.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly-name.h"
#include "metadata/assembly/assembly.h"
#include "metadata/image/image-storage.h"
#include "metadata/class/loader.h"
#include "marshal/ilgen/marshal-ilgen.h"
#include "metadata/types/metadata-types.h"
#include "sgen/binding/sgen-vorn-init.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/domain/components.h"
#include "vm/domain/root-domain.h"

namespace {

constexpr char CORLIB_NAME[] = "System.Private.CoreLib";

std::mutex search_lock;
std::vector<std::string> search_path;

std::vector<std::string> search_dirs()
{
    std::lock_guard<std::mutex> guard(search_lock);
    return search_path;
}

std::string directory_of(const std::string &path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The files probed for a name, in order: for each search directory "<dir>/<name>.dll" then
// "<dir>/<name>.exe", under "<dir>/<culture>/" for a satellite. Empty for a name or culture that
// is not a plain path component.
std::vector<std::string> probe_paths(const char *name, const char *culture)
{
    std::vector<std::string> paths;
    if (!vorn_assembly_name_is_plain_component(name))
        return paths;
    bool satellite = culture && *culture;
    if (satellite && !vorn_assembly_name_is_plain_component(culture))
        return paths;
    for (const std::string &dir : search_dirs()) {
        std::string stem = dir + "/" + (satellite ? std::string(culture) + "/" : "") + name;
        paths.push_back(stem + ".dll");
        paths.push_back(stem + ".exe");
    }
    return paths;
}

VornAssembly *open_in(VornAssemblyLoadContext *alc, const char *path)
{
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, alc);
    VornImageOpenStatus status = VORN_IMAGE_OK;
    return vorn_assembly_request_open(path, &request, &status);
}

VornAssembly *probe_search_dirs(VornAssemblyLoadContext *alc, VornAssemblyName *aname, char **, void *, VornError *)
{
    for (const std::string &path : probe_paths(aname->name, aname->culture))
        if (access(path.c_str(), R_OK) == 0)
            if (VornAssembly *found = open_in(alc, path.c_str()))
                return found;
    return nullptr;
}

void join_context(VornAssemblyLoadContext *alc, VornAssembly *assembly, void *, VornError *)
{
    vorn_alc_add_assembly(alc, assembly);
}

VornAssembly *find_in_context(VornAssemblyLoadContext *alc, VornAssembly *, VornAssemblyName *aname, bool postload,
                              void *, VornError *)
{
    return postload ? nullptr : vorn_alc_find_assembly(alc, aname);
}

bool execution_allowed;

// What every start shares: the host's collector settings unless the environment names its own,
// no managed code (unless a mode allowed it), and references probed in the search directories
// before anywhere else.
void prepare_start()
{
    setenv("VORN_GC_PARAMS", "major=marksweep", 0);
    mini_parse_debug_option("no-gdb-backtrace");
    vorn_runtime_set_no_exec(!execution_allowed);
    vorn_install_assembly_preload_hook_v2(probe_search_dirs, nullptr, false);
}

bool corlib_on_search_path()
{
    for (const std::string &path : probe_paths(CORLIB_NAME, nullptr))
        if (access(path.c_str(), R_OK) == 0)
            return true;
    return false;
}

std::once_flag started;
bool engine_started;

} // namespace

void vorn_metadump_add_search_dir(const std::string &dir)
{
    std::lock_guard<std::mutex> guard(search_lock);
    if (std::find(search_path.begin(), search_path.end(), dir) == search_path.end())
        search_path.push_back(dir);
}

bool vorn_metadump_has_search_dirs()
{
    std::lock_guard<std::mutex> guard(search_lock);
    return !search_path.empty();
}

bool vorn_metadump_parse_search_args(int argc, char **argv, int first, const char **file)
{
    *file = nullptr;
    for (int i = first; i < argc; i++) {
        if (strcmp(argv[i], "-L") == 0) {
            if (++i >= argc)
                return false;
            vorn_metadump_add_search_dir(argv[i]);
        } else if (*file) {
            return false;
        } else {
            *file = argv[i];
        }
    }
    return *file != nullptr;
}

// The loading steps of the engine's own start-up, in its order (components first: the image
// reader reaches the hot-reload component), with the runtime core's load and search hooks' work
// done by ours.
void vorn_metadump_start_loading()
{
    std::call_once(started, [] {
        prepare_start();
        VornComponentInits inits = {vorn_component_debugger_init, vorn_component_hot_reload_init,
                                    vorn_component_event_pipe_init, vorn_component_diagnostics_server_init,
                                    vorn_component_marshal_ilgen_init};
        vorn_components_install_inits(&inits);
        vorn_components_init();
        vorn_trace_init();
        vorn_threads_suspend_policy_init();
        vorn_gc_base_init();
        vorn_thread_info_attach();
        vorn_metadata_init();
        vorn_images_init();
        vorn_assemblies_init();
        vorn_loader_init();
        vorn_alcs_init();
        vorn_install_assembly_load_hook_v2(join_context, nullptr, false);
        vorn_install_assembly_search_hook_v2(find_in_context, nullptr, false, false);
    });
}

void vorn_metadump_allow_execution() { execution_allowed = true; }

bool vorn_metadump_start_type_system(const char *file)
{
    vorn_metadump_add_search_dir(directory_of(file));
    if (!corlib_on_search_path()) {
        vorn_metadump_start_loading();
        return false;
    }
    std::call_once(started, [file] {
        prepare_start();
        vorn_jit_init_version(file, "v4.0.30319");
        engine_started = true;
    });
    return engine_started;
}

VornAssembly *vorn_metadump_open_assembly(const char *path)
{
    return open_in(vorn_alc_get_default(), path);
}

VornImage *vorn_metadump_find_corlib()
{
    return engine_started ? vorn_assembly_load_corlib()->image : nullptr;
}
