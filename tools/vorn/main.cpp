// vorn: runs an assembly's entry point the way the host does. It makes the host's calls in the
// host's order (collector settings, the "no-gdb-backtrace" debug option, the runtime
// configuration, the runtime properties, the platform-invoke override, signal and crash
// chaining, the native-frame exception callback, engine start-up, the entry assembly opened in
// the default load context), raises the process-exit event after Main returns and exits with
// vorn_jit_exec's result. Built as vorn-objc (VORN_OBJC_BRIDGE), it also starts the Objective-C
// bridge around engine start-up. Every failure before managed code runs is one line on standard
// error: usage errors exit 2, an assembly that will not open exits 1.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine/debug-options.h"
#include "engine/exception-dispatch.h"
#include "engine/host-entry.h"
#include "engine/optimization-flags.h"
#include "engine/startup.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "vm/native-library.h"

#include "host-hooks.h"
#ifdef VORN_OBJC_BRIDGE
#include "objc-bridge-start.h"
#endif

namespace {

constexpr char USAGE[] =
    "usage: vorn [--corlib DIR] [--runtimeconfig FILE] [--optimize=LIST] PROGRAM.exe [args]\n";
constexpr char CORLIB_NAME[] = "System.Private.CoreLib.dll";

struct Options {
    std::string corlib_dir;
    std::string runtimeconfig;
    const char *optimize = nullptr;
    std::string program;
    int first_arg = 0;  // index in argv of the program's first argument
};

// Reads the options before the program path; false on a usage error.
bool parse_options(int argc, char **argv, Options *options)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--corlib") == 0 && i + 1 < argc) {
            options->corlib_dir = argv[++i];
        } else if (strcmp(arg, "--runtimeconfig") == 0 && i + 1 < argc) {
            options->runtimeconfig = argv[++i];
        } else if (strncmp(arg, "--optimize=", 11) == 0) {
            options->optimize = arg + 11;
        } else {
            return false;
        }
    }
    if (i >= argc)
        return false;
    options->program = argv[i];
    options->first_arg = i + 1;
    return true;
}

std::string directory_of(const std::string &path)
{
    char *dir = vorneg_g_path_get_dirname(path.c_str());
    std::string result = dir;
    vorneg_g_free(dir);
    return result;
}

bool has_suffix(const char *name, const char *suffix)
{
    size_t n = strlen(name), s = strlen(suffix);
    return n > s && strcmp(name + n - s, suffix) == 0;
}

// The core library, then the program directory's .dll and .exe files, ':'-separated.
std::string trusted_assemblies(const std::string &corlib, const std::string &dir)
{
    std::string list = corlib;
    DIR *handle = opendir(dir.c_str());
    if (!handle)
        return list;
    std::vector<std::string> names;
    while (dirent *entry = readdir(handle)) {
        if ((has_suffix(entry->d_name, ".dll") || has_suffix(entry->d_name, ".exe")) &&
            strcmp(entry->d_name, CORLIB_NAME) != 0)
            names.emplace_back(entry->d_name);
    }
    closedir(handle);
    for (const std::string &name : names)
        list += ":" + dir + "/" + name;
    return list;
}

void free_runtimeconfig(VornvmRuntimeConfigArguments *args, void *)
{
    free(const_cast<char *>(args->runtimeconfig.path));
    free(args);
}

void hand_over_runtimeconfig(const std::string &path)
{
    auto *args = static_cast<VornvmRuntimeConfigArguments *>(calloc(1, sizeof(VornvmRuntimeConfigArguments)));
    args->kind = 0;
    args->runtimeconfig.path = strdup(path.c_str());
    vornvm_runtimeconfig_initialize(args, free_runtimeconfig, nullptr);
}

void hand_over_properties(const Options &options)
{
    std::string dir = directory_of(options.program);
    std::string corlib = options.corlib_dir.empty() ? std::string(VORN_CORELIB_DLL)
                                                    : options.corlib_dir + "/" + CORLIB_NAME;
    std::string tpa = trusted_assemblies(corlib, dir);
    const char *keys[] = {"APP_CONTEXT_BASE_DIRECTORY", "APP_PATHS", "NATIVE_DLL_SEARCH_DIRECTORIES",
                          "TRUSTED_PLATFORM_ASSEMBLIES"};
    const char *values[] = {dir.c_str(), dir.c_str(), dir.c_str(), tpa.c_str()};
    vornvm_initialize(4, keys, values);
}

VornAssembly *open_program(const std::string &path)
{
    VornAssemblyOpenRequest request;
    vorn_assembly_request_prepare_open(&request, vorn_alc_get_default());
    VornImageOpenStatus status;
    return vorn_assembly_request_open(path.c_str(), &request, &status);
}

void report_unopenable(const std::string &path)
{
    fprintf(stderr, "vorn: cannot open assembly '%s'\n", path.c_str());
}

}  // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parse_options(argc, argv, &options)) {
        fputs(USAGE, stderr);
        return 2;
    }
    // A file that cannot be read never opens; say so before the engine starts.
    if (access(options.program.c_str(), R_OK) != 0) {
        report_unopenable(options.program);
        return 1;
    }
    setenv("VORN_GC_PARAMS", "major=marksweep", 0);  // tests may pass their own
    mini_parse_debug_option("no-gdb-backtrace");
    if (options.optimize) {
        default_opt = vorn_parse_default_optimizations(options.optimize);
        default_opt_set = true;
    }
    if (!options.runtimeconfig.empty())
        hand_over_runtimeconfig(options.runtimeconfig);
    hand_over_properties(options);
    // Handed over as a typed pointer rather than as the address in a property's text.
    vorn_loader_install_pinvoke_override(vorn_driver_pinvoke_override);
    vorn_set_signal_chaining(true);
    vorn_set_crash_chaining(true);
    vorn_install_ftnptr_eh_callback(vorn_driver_native_frame_exception);
#ifdef VORN_OBJC_BRIDGE
    vorn_objc_bridge_prepare();
#endif
    VornDomain *domain = vorn_jit_init_version(options.program.c_str(), "v4.0.30319");
#ifdef VORN_OBJC_BRIDGE
    vorn_objc_bridge_start(directory_of(options.program));
#endif
    VornAssembly *assembly = open_program(options.program);
    if (!assembly) {
        report_unopenable(options.program);
        return 1;
    }
    std::vector<char *> program_argv;
    program_argv.push_back(argv[options.first_arg - 1]);
    for (int i = options.first_arg; i < argc; i++)
        program_argv.push_back(argv[i]);
    program_argv.push_back(nullptr);
    int status = vorn_jit_exec(domain, assembly, static_cast<int>(program_argv.size() - 1), program_argv.data());
    vorn_driver_raise_process_exit();
    return status;
}
