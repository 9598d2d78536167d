// The settings of settings.h with their initial values.
#include "bridge/settings.h"

// Gives the bridge's process-wide settings their storage; these are plain variables with constant
// initial values, valid before any constructor runs, and readers take no lock because the values
// are fixed before the bridge starts.
int32_t quorvex_log_level = 0;
int32_t quorvex_marshal_objectivec_exception_mode = QUORVEX_OBJC_EXCEPTION_MODE_DEFAULT;
int32_t quorvex_marshal_managed_exception_mode = QUORVEX_MANAGED_EXCEPTION_MODE_DEFAULT;
bool quorvex_supports_dynamic_registration = true;
bool quorvex_is_gc_coop = false;
int32_t quorvex_libvorn_native_link_mode = 0;
const char **quorvex_runtime_libraries = nullptr;
bool quorvex_init_vorn_debug = false;
const char *quorvex_executable_name = nullptr;
const char *quorvex_arch_name = "x86_64";
int32_t quorvex_launch_mode = 0;
const char *quorvex_custom_bundle_name = "VornBundle";
const char *quorvex_runtime_configuration_name = nullptr;
