// The main bundle of the running executable, answered from its own path: an executable at
// X.app/Contents/MacOS/NAME belongs to the bundle X.app, whose resources are
// X.app/Contents/Resources; any other executable's bundle is its own directory, with the
// resources in "Resources" beneath it. The answers depend only on the executable's path, so they
// are the same on every call.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// The bundle directory of an executable at exe_path, written to buffer (size bytes, NUL
// included); false when exe_path is not absolute or the answer does not fit.
bool vorn_bundle_path_of_executable(const char *exe_path, char *buffer, size_t size);
// The resource directory of a bundle whose directory is bundle_path and whose executable is at
// exe_path; false when the answer does not fit.
bool vorn_bundle_resource_path_of_executable(const char *exe_path, char *buffer, size_t size);

// The running executable's bundle directory and resource directory as newly malloc'd strings,
// or null when the executable's path cannot be read.
char *vorn_main_bundle_path(void);
char *vorn_main_bundle_resource_path(void);

#ifdef __cplusplus
}
#endif
