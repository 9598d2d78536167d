// Process-wide runtime state around the end of the process: the exit code, the entry assembly,
// the runtime clean-up hook, and the shutdown that exactly one caller begins (raising the
// managed process-exit event once).
#pragma once

#include <cstdint>

struct VornAssembly;
struct VornDomain;

// The quit function: called with the root domain and a null second argument.
typedef void (*VornDomainFunc)(VornDomain *domain, void *user_data);

void vorn_install_runtime_cleanup(VornDomainFunc func);
void vorn_runtime_quit_internal(void);

// True for the one caller that began the shutdown; it raised AppContext.OnProcessExit.
bool vorn_runtime_try_shutdown(void);

int32_t vorn_environment_exitcode_get(void);
void vorn_environment_exitcode_set(int32_t value);

VornAssembly *vorn_runtime_get_entry_assembly(void);
// Stores assembly when non-null, execution is allowed and none is stored yet.
void vorn_runtime_ensure_entry_assembly(VornAssembly *assembly);

// True once the shutdown began.
bool vorn_runtime_is_shutting_down(void);
