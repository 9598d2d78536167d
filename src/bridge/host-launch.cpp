// quorvex_main and its start-up steps (host-launch.h). Heap strings built for the engine are
// freed as soon as it has copied them; the runtime configuration record lives until the engine
// calls its clean-up.
#include "bridge/host-launch.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bridge/delegates.h"
#include "bridge/exceptions.h"
#include "bridge/host-bundle.h"
#include "bridge/host-classes.h"
#include "bridge/host-lookup.h"
#include "bridge/initialize.h"
#include "bridge/output.h"
#include "bridge/settings.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exception-dispatch.h"
#include "host/host-entry.h"
#include "host/startup.h"
#include "reflection/reflection-objects.h"
#include "metadata/assembly/assembly-hooks.h"
#include "metadata/assembly/assembly.h"
#include "metadata/debug/debug-info.h"
#include "platform/main-bundle.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/domain/root-domain.h"

// Starts the managed runtime inside the host process and runs the program. quorvex_main drives the
// sequence: environment and arguments, Cocoa threading, the engine's properties, its hooks and
// root domain, then the entry assembly and the launch mode. The steps depend on this order,
// because each uses paths, settings or hooks put in place by an earlier one. The function pointers
// here are filled in from outside: module and assembly registration may be left null, whereas the
// setup function is called without a test. Failures to initialise the engine or to open the entry
// assembly end the process.
void (*quorvex_setup)(void);
void (*quorvex_register_modules)(void);
void (*quorvex_register_assemblies)(void);
int (*quorvex_extension_main)(int argc, char **argv);

namespace {

// Used twice: as the RUNTIME_IDENTIFIER property and as the name of the directory under ".quorvex"
// that is searched for assemblies. The two therefore always agree.
constexpr char kRuntimeIdentifier[] = QUORVEX_RUNTIME_IDENTIFIER;
constexpr char kRootDomainName[] = "Brackwell";
constexpr char kRuntimeVersion[] = "mobile";
// Sizes both the key and the value array, which are paired by index. A new property needs an entry
// in each and a higher count; a missing entry would leave a null pointer at the end.
constexpr int kPropertyCount = 6;

bool is_directory(const std::string &path)
{
    struct stat info;
    // A path that does not exist counts as no directory. stat follows links, so a link to a
    // directory is accepted.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool has_extension_ignoring_case(const char *name, size_t length, const char *extension)
{
    // Needs a length of at least 4, since it steps back four characters from the end;
    // collect_assemblies ensures that. For "App.DLL" the length is 7, so the comparison starts at
    // offset 3 with ".DLL".
    return strcasecmp(name + length - 4, extension) == 0;
}

// Adds the directory's .dll files to dlls and .exe files to exes, as full paths, in the
// directory's own order. Subdirectories, entries that cannot be examined and names of three
// characters or fewer are skipped.
void collect_assemblies(const std::string &dir, std::vector<std::string> *dlls, std::vector<std::string> *exes)
{
    DIR *handle = opendir(dir.c_str());
    // A directory that cannot be opened adds nothing and is not an error, so the directory under
    // ".quorvex" is optional.
    if (!handle)
        return;
    while (const dirent *entry = readdir(handle)) {
        size_t length = strlen(entry->d_name);
        // Also drops "." and "..", and guarantees the four characters that the extension test
        // steps back over.
        if (length <= 3)
            continue;
        std::string path = dir + "/" + entry->d_name;
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
            continue;
        if (has_extension_ignoring_case(entry->d_name, length, ".dll"))
            dlls->push_back(path);
        else if (has_extension_ignoring_case(entry->d_name, length, ".exe"))
            exes->push_back(path);
    }
    closedir(handle);
}

char *join_on_colons(const std::vector<std::string> &parts)
{
    std::string joined;
    for (const std::string &part : parts) {
        // The address test makes an empty first part count as well: "" and "b" give ":b", where
        // testing only the joined text would give "b". The result is a heap string that the caller
        // frees.
        if (!joined.empty() || &part != &parts.front())
            joined += ':';
        joined += part;
    }
    return strdup(joined.c_str());
}

void runtime_config_cleanup(VornvmRuntimeConfigArguments *args, void *)
{
    // The path was duplicated by hand_over_runtime_config and is reached through the record, so it
    // must be freed first.
    free(const_cast<char *>(args->runtimeconfig.path));
    free(args);
}

void hand_over_runtime_config(void)
{
    // A missing configuration is not fatal. Both early returns leave the engine to start without
    // one, with a message only at a raised log level.
    if (!quorvex_runtime_configuration_name) {
        if (quorvex_log_level > 0)
            quorvex_printf("Halvergen.MacCatalyst: No runtime config file provided at build time.\n");
        return;
    }
    char path[QUORVEX_PATH_BUFFER_SIZE];
    if (!quorvex_locate_app_resource(quorvex_runtime_configuration_name, path, sizeof path)) {
        if (quorvex_log_level > 0)
            quorvex_printf("Halvergen.MacCatalyst: Could not locate the runtime config file '%s' in the app bundle.\n",
                           quorvex_runtime_configuration_name);
        return;
    }
    auto *args = static_cast<VornvmRuntimeConfigArguments *>(calloc(1, sizeof(VornvmRuntimeConfigArguments)));
    args->kind = 0;
    // The path buffer is on the stack and the engine keeps the record beyond this call, so the
    // path needs its own heap copy.
    args->runtimeconfig.path = strdup(path);
    // From here the record belongs to the engine, which releases it through
    // runtime_config_cleanup; it must not be freed here.
    vornvm_runtimeconfig_initialize(args, runtime_config_cleanup, nullptr);
}

// Adapts the engine's callback, which delivers a 32-bit handle, to the exception code, which then
// owns that handle.
void ftnptr_exception_callback(uint32_t handle) { quorvex_ftnptr_exception_handler(handle); }

void install_preload_hook(void) { vorn_install_assembly_preload_hook(quorvex_assembly_preload_hook, nullptr); }

// Opens and registers the entry assembly, ending the process with message when that raised.
VornAssembly *open_entry_assembly(const char *name, const char *message)
{
    GCHandle exception = 0;
    VornAssembly *assembly = quorvex_open_and_register(name, &exception);
    // Called whether or not something was raised: handle 0 returns at once, and any other handle
    // ends the process, so the assembly is returned only when nothing was raised.
    quorvex_process_fatal_exception_gchandle(exception, message);
    return assembly;
}

VornAssembly *open_entry_assembly_of(const char *argv0)
{
    // A configured name wins. Otherwise the name is derived from the program's own path, and that
    // heap string is freed after the assembly has been opened.
    if (quorvex_executable_name)
        return open_entry_assembly(quorvex_executable_name, "An exception occurred while opening the main executable");
    char *name = quorvex_default_executable_name(argv0 ? argv0 : "");
    VornAssembly *assembly = open_entry_assembly(name, "An exception occurred while opening an assembly");
    free(name);
    return assembly;
}

void register_entry_assembly(VornAssembly *assembly)
{
    // Without dynamic registration the entry assembly is opened but not registered here.
    if (!quorvex_supports_dynamic_registration)
        return;
    GCHandle exception = 0;
    quorvex_register_entry_assembly(vorn_assembly_get_object(assembly), &exception);
    quorvex_process_fatal_exception_gchandle(exception, "An exception occurred while opening the entry assembly");
}

}  // namespace

int quorvex_copy_arguments(int argc, char **argv, char **vector)
{
    if (argc < 1)
        return 0;
    // Copies the pointers and not the strings, so the vector is valid only as long as argv is. The
    // vector must have room for argc entries.
    for (int i = 0; i < argc; i++)
        vector[i] = argv[i];
    return argc;
}

char *quorvex_default_executable_name(const char *argv0)
{
    // Keeps what follows the last slash: "/Apps/Demo/Demo" becomes "Demo.exe", and a name without
    // a slash is used whole. An empty argv0 gives ".exe". The caller frees the result.
    const char *slash = strrchr(argv0, '/');
    return quorvex_strdup_printf("%s.exe", slash ? slash + 1 : argv0);
}

char *quorvex_trusted_platform_assemblies_in(const char *bundle_path)
{
    std::vector<std::string> dlls, exes;
    collect_assemblies(bundle_path, &dlls, &exes);
    collect_assemblies(std::string(bundle_path) + "/.quorvex/" + kRuntimeIdentifier, &dlls, &exes);
    // Puts every .dll ahead of every .exe, whichever directory it came from. With a.dll and m.exe
    // in the bundle and b.dll in the runtime directory, the order is a.dll, b.dll, m.exe.
    dlls.insert(dlls.end(), exes.begin(), exes.end());
    return join_on_colons(dlls);
}

char *quorvex_native_dll_search_directories_for(const char *bundle_path, const char *resource_path)
{
    std::vector<std::string> candidates = {"/", bundle_path};
    if (resource_path)
        candidates.push_back(std::string(resource_path) + "/lib");
    // Only existing directories are kept, in candidate order. With bundle "/A/B" present and no
    // resource path, the result is "/:/A/B".
    std::vector<std::string> directories;
    for (const std::string &candidate : candidates)
        if (is_directory(candidate))
            directories.push_back(candidate);
    return join_on_colons(directories);
}

char *quorvex_compute_trusted_platform_assemblies(void)
{
    return quorvex_trusted_platform_assemblies_in(quorvex_get_bundle_path());
}

char *quorvex_compute_native_dll_search_directories(void)
{
    char *resources = vorn_main_bundle_resource_path();
    char *directories = quorvex_native_dll_search_directories_for(quorvex_get_bundle_path(), resources);
    // The native search list holds its own copies, so the resource path can be freed at once; a
    // null one is harmless.
    free(resources);
    return directories;
}

void quorvex_bridge_setup(void)
{
    // The last argument of 1 makes these values replace any the process inherited.
    setenv("VORN_PATH", quorvex_get_bundle_path(), 1);
    setenv("VORN_XMLSERIALIZER_THS", "no", 1);
    setenv("VORN_REFLECTION_SERIALIZER", "yes", 1);
    mini_parse_debug_option("no-gdb-backtrace");
}

bool quorvex_bridge_vm_initialize(int count, const char **keys, const char **values)
{
    // The configuration has to be handed over before the engine initialises, as that is when it is
    // needed. The engine answers 0 for success, which is turned into true here.
    hand_over_runtime_config();
    return vornvm_initialize(count, keys, values) == 0;
}

void quorvex_vm_initialize(void)
{
    // Properties are strings, so the address of the override function is passed as text, in the
    // form "%p" prints.
    char *pinvoke_override = quorvex_strdup_printf("%p", reinterpret_cast<void *>(quorvex_pinvoke_override));
    char *trusted = quorvex_compute_trusted_platform_assemblies();
    char *native_directories = quorvex_compute_native_dll_search_directories();
    const char *bundle = quorvex_get_bundle_path();
    const char *keys[kPropertyCount] = {"APP_CONTEXT_BASE_DIRECTORY",  "APP_PATHS",
                                        "PINVOKE_OVERRIDE",            "TRUSTED_PLATFORM_ASSEMBLIES",
                                        "NATIVE_DLL_SEARCH_DIRECTORIES", "RUNTIME_IDENTIFIER"};
    const char *values[kPropertyCount] = {bundle, bundle, pinvoke_override, trusted, native_directories,
                                          kRuntimeIdentifier};
    bool initialized = quorvex_bridge_vm_initialize(kPropertyCount, keys, values);
    // Freed before the result is tested, so both outcomes release them. The bundle path is left
    // alone because it is kept for the life of the process.
    free(pinvoke_override);
    free(trusted);
    free(native_directories);
    if (!initialized)
        quorvex_assertion_message("Failed to initialize the VM");
}

void quorvex_bridge_initialize(void)
{
    // Modules, hooks and chaining settings are put in place before vorn_jit_init_version creates
    // the root domain, so that they already apply while it loads its first assemblies.
    if (quorvex_register_modules)
        quorvex_register_modules();
    if (quorvex_init_vorn_debug)
        vorn_debug_init(VORN_DEBUG_FORMAT_VORN);
    install_preload_hook();
    quorvex_install_aot_data_hooks();
    vorn_set_signal_chaining(true);
    vorn_set_crash_chaining(true);
    // Links the engine to the exception code: unhandled managed exceptions are printed and abort
    // the process, and those leaving a native-to-managed call are processed for marshalling.
    vorn_install_unhandled_exception_hook(quorvex_unhandled_exception_handler, nullptr);
    vorn_install_ftnptr_eh_callback(ftnptr_exception_callback);
    vorn_jit_init_version(kRootDomainName, kRuntimeVersion);
    // Installed again now that the engine is up: the host's hook stands twice at the head.
    install_preload_hook();
}

void quorvex_bridge_shutdown(void) {}

void quorvex_release_static_dictionaries(void) {}

// The launch mode decides which arguments count: the application mode runs the assembly with the
// copied vector, the extension mode passes the original argv to its own main, and the framework
// mode returns 0 at once so that the caller carries on.
int quorvex_run_launch_mode(int launch_mode, VornAssembly *assembly, int count, char **vector, int argc, char **argv)
{
    switch (launch_mode) {
    case QUORVEX_LAUNCH_MODE_APP:
        return vorn_jit_exec(vorn_domain_get(), assembly, count, vector);
    case QUORVEX_LAUNCH_MODE_EXTENSION:
        return quorvex_extension_main(argc, argv);
    case QUORVEX_LAUNCH_MODE_FRAMEWORK:
        return 0;
    default:
        quorvex_assertion_message("Invalid launch mode: %i.", launch_mode);
    }
}

int quorvex_main(int argc, char **argv, int launch_mode)
{
    // Two spare null slots keep the copied vector null-terminated: with argc 3 it has five
    // entries, the last two null. A zero or negative argc still gives two.
    std::vector<char *> vector(static_cast<size_t>(argc > 0 ? argc : 0) + 2, nullptr);
    // Stored before the first path lookup, because the bundle path depends on the launch mode and
    // is then kept.
    quorvex_launch_mode = launch_mode;
    quorvex_setup();
    // Lookups use absolute paths; only launch mode 1's relative root depends on the directory.
    [[maybe_unused]] int changed = chdir(quorvex_get_app_bundle_path());
    setenv("DYLD_BIND_AT_LAUNCH", "1", 1);
    quorvex_bridge_setup();
    int count = quorvex_copy_arguments(argc, argv, vector.data());
    quorvex_initialize_cocoa_threads(nullptr);
    quorvex_vm_initialize();
    quorvex_bridge_initialize();
    quorvex_initialize();
    if (quorvex_register_assemblies)
        quorvex_register_assemblies();
    // With no arguments null is passed, which open_entry_assembly_of turns into an empty name.
    VornAssembly *assembly = open_entry_assembly_of(argc > 0 ? argv[0] : nullptr);
    register_entry_assembly(assembly);
    quorvex_create_gc_support();
    int result = quorvex_run_launch_mode(launch_mode, assembly, count, vector.data(), argc, argv);
    quorvex_release_static_dictionaries();
    quorvex_bridge_shutdown();
    return result;
}
