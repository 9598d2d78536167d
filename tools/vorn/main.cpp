// vorn: runs an assembly's entry point the way the host does. It makes the host's calls in the
// host's order (collector settings, the "no-gdb-backtrace" debug option, the runtime
// configuration, the runtime properties, the debug registry when --debug asks for it (compiled
// methods then keep line tables), the platform-invoke override, signal and crash
// chaining, the native-frame exception callback, engine start-up, the entry assembly opened in
// the default load context), raises the process-exit event after Main returns and exits with
// vorn_jit_exec's result. Built as vorn-objc (VORN_OBJC_BRIDGE), it also starts the Objective-C
// bridge around engine start-up. Every failure before managed code runs is one line on standard
// error: usage errors (an unknown option or optimisation name, no program) exit 2; a program or
// runtime configuration that cannot be read, or an assembly that will not open, exits 1.
// `vorn --help` prints the usage and the optimisation names on standard output and exits 0.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "eglib/glib.h"
#include "engine/aot/aot-runtime.h"
#include "engine/diagnostics/call-trace.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/interp-glue/interp-switch.h"
#include "host/host-entry.h"
#include "engine/compile/optimization-flags.h"
#include "host/startup.h"
#include "metadata/assembly/assembly.h"
#include "metadata/debug/debug-info.h"
#include "native/libs/System.Globalization.Native/entrypoints.h"
#include "vm/domain/native-library.h"

#include "host-hooks.h"
#ifdef VORN_OBJC_BRIDGE
#include "objc-bridge-start.h"
#endif

namespace {

constexpr char USAGE[] =
    "usage: vorn [--corlib DIR] [--runtimeconfig FILE] [--optimize=LIST] [--trace=TERMS] [--debug]\n"
    "            [--precompiled | --precompiled-only] [--interpreter] [--interp-options=LIST]\n"
    "            PROGRAM.exe [args]\n";
constexpr char CORLIB_NAME[] = "System.Private.CoreLib.dll";
constexpr char GC_PARAMS_VAR[] = "VORN_GC_PARAMS";
constexpr char DEFAULT_MAJOR_COLLECTOR[] = "major=marksweep";

struct Options {
    std::string corlib_dir;
    std::string runtimeconfig;
    const char *optimize = nullptr;
    const char *trace = nullptr;
    bool debug = false; // compiled methods keep line tables: stack traces show file and line
    VornAotMode aot_mode = VORN_AOT_MODE_NONE;  // precompiled modules are used only when asked for
    bool interpreter = false; // every method runs on the interpreter
    const char *interp_options = nullptr;
    bool help = false;
    std::string program;
    int first_arg = 0;  // index in argv of the program's first argument
};

// Reads the options before the program path; false on a usage error.
bool parse_options(int argc, char **argv, Options *options)
{
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; i++) {
        const char *arg = argv[i];
        if (strcmp(arg, "--help") == 0) {
            options->help = true;
            return true;
        } else if (strcmp(arg, "--corlib") == 0 && i + 1 < argc) {
            options->corlib_dir = argv[++i];
        } else if (strcmp(arg, "--runtimeconfig") == 0 && i + 1 < argc) {
            options->runtimeconfig = argv[++i];
        } else if (strcmp(arg, "--debug") == 0) {
            options->debug = true;
        } else if (strcmp(arg, "--precompiled") == 0) {
            options->aot_mode = VORN_AOT_MODE_NORMAL;
        } else if (strcmp(arg, "--precompiled-only") == 0) {
            options->aot_mode = VORN_AOT_MODE_FULL;
        } else if (strncmp(arg, "--optimize=", 11) == 0) {
            options->optimize = arg + 11;
        } else if (strncmp(arg, "--trace=", 8) == 0) {
            options->trace = arg + 8;
        } else if (strcmp(arg, "--interpreter") == 0) {
            options->interpreter = true;
        } else if (strncmp(arg, "--interp-options=", 17) == 0) {
            options->interp_options = arg + 17;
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

// --interpreter runs every method on the interpreter; --interp-options alone turns the interpreter
// on for the "interp-only=" classes and leaves the rest to the JIT.
void select_engine(const Options &options)
{
    if (!options.interpreter && !options.interp_options)
        return;
    vorn_use_interpreter = true;
    vorn_ee_features.force_use_interpreter = options.interpreter;
    vorn_interp_opts_string = options.interp_options;
}

void print_help(void)
{
    fputs(USAGE, stdout);
    fputs("\n--optimize=LIST turns JIT optimisations on (NAME) or off (-NAME), left to right over the\n"
          "default set; \"all\" and \"-all\" name every one. The names:\n",
          stdout);
    for (int bit = 0; const char *name = vorn_opt_name(bit); bit++)
        printf("  %-20s %s\n", name, vorn_opt_description(bit));
    fputs("\n--trace=TERMS prints the calls of the methods chosen by comma-separated terms, the last\n"
          "matching one deciding; \"-\" before a term excludes: all, program, wrapper, N:namespace,\n"
          "T:namespace.Class, M:method description, E:namespace.Class or E:all (exceptions), or an\n"
          "assembly name. SIGUSR2 turns the output off and on.\n"
          "\n--debug keeps the line tables of compiled methods: the frames of a stack trace show\n"
          "their source file and line where the program's image has them.\n"
          "\n--precompiled runs the precompiled code of each assembly that has a module beside it\n"
          "(ASSEMBLY.so), the JIT compiling the rest; --precompiled-only runs precompiled code alone\n"
          "and refuses to compile. Without either no module is ever opened.\n"
          "\n--interpreter runs every method on the interpreter. --interp-options=LIST hands the\n"
          "interpreter its comma-separated options: jit=CLASS (methods of CLASS called from\n"
          "interpreted code run compiled), interp-only=CLASS (alone, only CLASS runs interpreted),\n"
          "and optimisation words (NAME, -NAME); unknown words are ignored.\n",
          stdout);
}

bool is_optimization_name(const char *name)
{
    if (strcmp(name, "all") == 0)
        return true;
    for (int bit = 0; const char *known = vorn_opt_name(bit); bit++) {
        if (strcmp(name, known) == 0)
            return true;
    }
    return false;
}

// Whether every element of the comma-separated list names an optimisation (with an optional
// leading '-'); the first that does not goes to *unknown.
bool optimizations_known(const char *list, std::string *unknown)
{
    std::string elements = list;
    size_t start = 0;
    for (;;) {
        size_t comma = elements.find(',', start);
        std::string element = elements.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!is_optimization_name(element.c_str() + (element[0] == '-' ? 1 : 0))) {
            *unknown = element;
            return false;
        }
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// The runtime configuration must be a readable, non-empty regular file; the reason it is not, or
// null.
const char *unreadable_runtimeconfig(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return strerror(errno);
    struct stat info;
    const char *reason = nullptr;
    if (fstat(fd, &info) != 0)
        reason = strerror(errno);
    else if (!S_ISREG(info.st_mode))
        reason = "not a regular file";
    else if (info.st_size == 0)
        reason = "the file is empty";
    close(fd);
    return reason;
}

// The host fixes "major=marksweep"; vorn sets it when the collector settings are absent. Any
// value given, empty included, is left to start-up, whose default is the concurrent collector.
void default_collector_settings(void)
{
    if (!getenv(GC_PARAMS_VAR))
        setenv(GC_PARAMS_VAR, DEFAULT_MAJOR_COLLECTOR, 1);
}

// The program's directory as an absolute path (the program may be named relative to the current
// directory; managed code builds paths from its base directory that must hold wherever it runs).
std::string directory_of(const std::string &path)
{
    char *dir = vorneg_g_path_get_dirname(path.c_str());
    char *absolute = realpath(dir, nullptr);
    std::string result = absolute ? absolute : dir;
    free(absolute);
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

// The host's public open: default load context, inside a GC-unsafe region (the load event
// allocates managed objects, which a thread in a GC-safe region must not).
VornAssembly *open_program(const std::string &path)
{
    VornImageOpenStatus status;
    return vorn_assembly_open(path.c_str(), &status);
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
    if (options.help) {
        print_help();
        return 0;
    }
    if (options.optimize) {
        std::string unknown;
        if (!optimizations_known(options.optimize, &unknown)) {
            fprintf(stderr, "vorn: unknown optimization name `%s' (vorn --help lists them)\n", unknown.c_str());
            return 2;
        }
    }
    if (options.trace) {
        char *bad_term = nullptr;
        if (!vorn_trace_set_options(options.trace, &bad_term)) {
            fprintf(stderr, "vorn: malformed trace term `%s' (vorn --help describes them)\n", bad_term);
            vorneg_g_free(bad_term);
            return 2;
        }
    }
    // A file that cannot be read never opens; say so before the engine starts.
    if (access(options.program.c_str(), R_OK) != 0) {
        report_unopenable(options.program);
        return 1;
    }
    if (!options.runtimeconfig.empty()) {
        if (const char *reason = unreadable_runtimeconfig(options.runtimeconfig)) {
            fprintf(stderr, "vorn: cannot read runtime configuration '%s': %s\n", options.runtimeconfig.c_str(),
                    reason);
            return 1;
        }
    }
    default_collector_settings();
    mini_parse_debug_option("no-gdb-backtrace");
    if (options.optimize) {
        default_opt = vorn_parse_default_optimizations(options.optimize);
        default_opt_set = true;
    }
    if (!options.runtimeconfig.empty())
        hand_over_runtimeconfig(options.runtimeconfig);
    hand_over_properties(options);
    if (options.debug)
        vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
    if (options.aot_mode != VORN_AOT_MODE_NONE)
        vorn_aot_set_mode(options.aot_mode);
    select_engine(options);
    // Handed over as a typed pointer rather than as the address in a property's text.
    vorn_loader_install_pinvoke_override(vorn_driver_pinvoke_override);
    vorn_loader_install_globalization_resolver(GlobalizationResolveDllImport);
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
    vorn_trace_set_assembly(assembly);
    std::vector<char *> program_argv;
    program_argv.push_back(argv[options.first_arg - 1]);
    for (int i = options.first_arg; i < argc; i++)
        program_argv.push_back(argv[i]);
    program_argv.push_back(nullptr);
    int status = vorn_jit_exec(domain, assembly, static_cast<int>(program_argv.size() - 1), program_argv.data());
    vorn_driver_raise_process_exit();
    return status;
}
