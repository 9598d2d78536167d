// The process-wide settings the bridge reads. The host's settings function fixes them before the
// bridge starts (the exception mode to 2, the rest as initialised here); nothing changes them
// afterwards.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// Diagnostics printed only when the log level is above 0 stay silent at 0.
extern int32_t quorvex_log_level;
// QuorvexObjCExceptionMode for the process; mode 4 also keeps the catching sends from being
// handed to managed code.
extern int32_t quorvex_marshal_objectivec_exception_mode;
// QuorvexManagedExceptionMode handed to managed start-up.
extern int32_t quorvex_marshal_managed_exception_mode;
// Assemblies are registered with the managed registrar as they are opened.
extern bool quorvex_supports_dynamic_registration;
// Selects the behaviour for a cooperatively suspended collector (never set in this system).
extern bool quorvex_is_gc_coop;

// How the runtime's own native libraries are reached: 0 linked into the executable (their
// platform invokes bind to its own symbols), 1 resolved by the engine as usual.
extern int32_t quorvex_libvorn_native_link_mode;
// The library names the platform-invoke override treats as linked in (null-terminated), or null.
extern const char **quorvex_runtime_libraries;
// The debugging layer is initialised before the engine.
extern bool quorvex_init_vorn_debug;
// The entry assembly's file name, or null (then argv[0]'s last component with ".exe").
extern const char *quorvex_executable_name;
// Architecture suffix of resources in the bundle.
extern const char *quorvex_arch_name;
// QuorvexLaunchMode of this process.
extern int32_t quorvex_launch_mode;
// The directory under the application's "Contents" that holds the assemblies.
extern const char *quorvex_custom_bundle_name;
// The binary runtime configuration file's name in the bundle, or null.
extern const char *quorvex_runtime_configuration_name;

QUORVEX_END_DECLS
