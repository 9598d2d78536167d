// The host's main routine and the start-up steps it runs on the main thread, in order: settings
// (through the generated layer's hook), working directory and environment, the engine's
// properties and runtime configuration, the engine and the bridge, the entry assembly, then the
// launch mode. Every failure before managed code runs ends the process with the host's message;
// a missing runtime configuration file is not a failure.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// QuorvexLaunchMode.
enum QuorvexLaunchMode {
    QUORVEX_LAUNCH_MODE_APP = 0,
    QUORVEX_LAUNCH_MODE_EXTENSION = 1,
    QUORVEX_LAUNCH_MODE_FRAMEWORK = 2,
};

// The generated layer's hooks, set by its static initialiser (null until then).
extern void (*quorvex_setup)(void);
extern void (*quorvex_register_modules)(void);
extern void (*quorvex_register_assemblies)(void);
extern int (*quorvex_extension_main)(int argc, char **argv);

int quorvex_main(int argc, char **argv, int launch_mode);

void quorvex_bridge_setup(void);
void quorvex_vm_initialize(void);
bool quorvex_bridge_vm_initialize(int count, const char **keys, const char **values);
void quorvex_bridge_initialize(void);
void quorvex_bridge_shutdown(void);
void quorvex_release_static_dictionaries(void);

// The ':'-joined lists handed to the engine, as new heap strings: .dll files then .exe files of
// the bundle path and its per-identifier directory; "/", the bundle path and the resources' "lib"
// directory, whichever exist as directories.
char *quorvex_compute_trusted_platform_assemblies(void);
char *quorvex_compute_native_dll_search_directories(void);
// The same lists for explicit directories.
char *quorvex_trusted_platform_assemblies_in(const char *bundle_path);
char *quorvex_native_dll_search_directories_for(const char *bundle_path, const char *resource_path);

// Copies argc arguments into vector (argc + 2 zeroed slots) and returns the count handed on:
// argc, or 0 when argc < 1.
int quorvex_copy_arguments(int argc, char **argv, char **vector);
// "%s.exe" of argv[0]'s last path component (all of argv[0] without '/'), a new heap string.
char *quorvex_default_executable_name(const char *argv0);
// Runs the launch mode: the entry point (application), the extension's main (extension), 0
// (framework); any other mode ends the process with "Invalid launch mode: %i.".
int quorvex_run_launch_mode(int launch_mode, struct VornAssembly *assembly, int count, char **vector, int argc,
                            char **argv);

QUORVEX_END_DECLS
