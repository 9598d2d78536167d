// The component registry: five rows (debugger, hot reload, event pipe, diagnostics server,
// marshalling IL generation), each with its init function and the global interface pointer
// every user dereferences (declared with the interfaces in metadata/hooks/component-interfaces.h,
// since the metadata layer reads them too). The init functions live in higher layers (the
// engine's stubs and the marshalling IL component), so engine start-up hands them over with
// vorn_components_install_inits before vorn_components_init runs; after that the pointers are
// fixed. Also the two event-pipe start-up timestamps.
#pragma once

#include <cstdint>

#include "metadata/hooks/component-interfaces.h"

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

void vorn_components_install_inits(const VornComponentInits *inits);
// The registry rows, in order (for diagnostics and tests).
const VornComponentEntry *vorn_components_entries(void);
// Calls every row's init, stores the tables, then checks each version; a mismatch is fatal.
void vorn_components_init(void);

void vorn_component_event_pipe_100ns_ticks_start(void);
int64_t vorn_component_event_pipe_100ns_ticks_stop(void);
