// The component registry: five rows (debugger, hot reload, event pipe, diagnostics server,
// marshalling IL generation), each with its init function and the global interface pointer
// every user dereferences. The init functions live in higher layers (the engine's stubs and
// the marshalling IL component), so engine start-up hands them over with
// vorn_components_install_inits before vorn_components_init runs; after that the pointers are
// fixed. Also the two event-pipe start-up timestamps.
#pragma once

#include <cstdint>

#include "vm/domain/component-interfaces.h"

typedef VornComponent *(*VornComponentInitFunc)(void);

// The init functions of the five rows, in row order.
struct VornComponentInits {
    VornComponentInitFunc debugger;
    VornComponentInitFunc hot_reload;
    VornComponentInitFunc event_pipe;
    VornComponentInitFunc diagnostics_server;
    VornComponentInitFunc marshal_ilgen;
};

struct VornComponentEntry {
    const char *lib_name;
    const char *name;
    VornComponentInitFunc init;
    VornComponent **component;
    void *lib;
};
constexpr int VORN_COMPONENT_ROWS = 5;

// The interface pointers, one definition for every user (inline variables: layers below the
// runtime core read them without linking it).
inline VornComponentDebugger *vorn_component_debugger_private_ptr;
inline VornComponentHotReload *vorn_component_hot_reload_private_ptr;
inline VornComponentEventPipe *vorn_component_event_pipe_private_ptr;
inline VornComponentDiagnosticsServer *vorn_component_diagnostics_server_private_ptr;
inline VornComponentMarshalIlgen *vorn_component_marshal_ilgen_private_ptr;

inline VornComponentDebugger *vorn_component_debugger(void) { return vorn_component_debugger_private_ptr; }
inline VornComponentHotReload *vorn_component_hot_reload(void) { return vorn_component_hot_reload_private_ptr; }
inline VornComponentEventPipe *vorn_component_event_pipe(void) { return vorn_component_event_pipe_private_ptr; }
inline VornComponentDiagnosticsServer *vorn_component_diagnostics_server(void)
{
    return vorn_component_diagnostics_server_private_ptr;
}
inline VornComponentMarshalIlgen *vorn_component_marshal_ilgen(void) { return vorn_component_marshal_ilgen_private_ptr; }

void vorn_components_install_inits(const VornComponentInits *inits);
// The registry rows, in order (for diagnostics and tests).
const VornComponentEntry *vorn_components_entries(void);
// Calls every row's init, stores the tables, then checks each version; a mismatch is fatal.
void vorn_components_init(void);

void vorn_component_event_pipe_100ns_ticks_start(void);
int64_t vorn_component_event_pipe_100ns_ticks_stop(void);
