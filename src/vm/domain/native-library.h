// Native library resolution settings start-up passes on: the host's platform-invoke override
// function and the native search directories.
#pragma once

#include <cstdint>

// (library name, entry point name) -> address or null.
typedef void *(*VornPInvokeOverride)(const char *library_name, const char *entry_point_name);

void vorn_loader_install_pinvoke_override(VornPInvokeOverride override_function);
// Takes ownership of the vector (count entries and a null terminator).
void vorn_set_pinvoke_search_directories(int dir_count, char **dirs);

struct VornError;
struct VornMethod;
// Resolves a platform-invoke method's native target and stores it in the method; null with the
// error set when the library or the entry point cannot be found.
void *vorn_lookup_pinvoke_call_internal(VornMethod *method, VornError *error);
