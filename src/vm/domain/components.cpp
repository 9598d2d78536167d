// Component registry and event-pipe start-up ticks. The rows' init functions arrive from the
// engine before vorn_components_init; a row without one is a start-up ordering fault.
#include "vm/domain/components.h"

#include "eglib/glib.h"
#include "utils/os/vorn-time.h"

namespace {

// Fills the global interface pointers from a fixed table of rows. Start-up first copies the init
// functions into the rows by index; the init pass then runs them in row order, writes each result
// through the row's component pointer, and checks interface versions in a second pass. Separately,
// one stored start tick lets a later stop call return the time elapsed.
VornComponentEntry components[VORN_COMPONENT_ROWS] = {
    {"debugger", "debugger", nullptr, reinterpret_cast<VornComponent **>(&vorn_component_debugger_private_ptr),
     nullptr},
    {"hot_reload", "hot_reload", nullptr, reinterpret_cast<VornComponent **>(&vorn_component_hot_reload_private_ptr),
     nullptr},
    {"diagnostics_tracing", "event_pipe", nullptr,
     reinterpret_cast<VornComponent **>(&vorn_component_event_pipe_private_ptr), nullptr},
    {"diagnostics_tracing", "diagnostics_server", nullptr,
     reinterpret_cast<VornComponent **>(&vorn_component_diagnostics_server_private_ptr), nullptr},
    {"marshal-ilgen", "marshal_ilgen", nullptr,
     reinterpret_cast<VornComponent **>(&vorn_component_marshal_ilgen_private_ptr), nullptr},
};

int64_t event_pipe_start_ticks;

}  // namespace

void vorn_components_install_inits(const VornComponentInits *inits)
{
    // The indexes follow the order of the table above: moving a row without its index here would
    // store one component's table in another's pointer.
    components[0].init = inits->debugger;
    components[1].init = inits->hot_reload;
    components[2].init = inits->event_pipe;
    components[3].init = inits->diagnostics_server;
    components[4].init = inits->marshal_ilgen;
}

const VornComponentEntry *vorn_components_entries(void) { return components; }

void vorn_components_init(void)
{
    for (VornComponentEntry &entry : components) {
        g_assert(entry.init);
        *entry.component = entry.init();
    }
    // The check reads through the stored pointers, so it follows the loop that fills them.
    for (const VornComponentEntry &entry : components) {
        uint64_t version = (*entry.component)->itf_version;
        g_assertf(version == VORN_COMPONENT_ITF_VERSION,
                  "%s component returned unexpected interface version (expected %llu got %llu)\n", entry.name,
                  static_cast<unsigned long long>(VORN_COMPONENT_ITF_VERSION), static_cast<unsigned long long>(version));
    }
}

void vorn_component_event_pipe_100ns_ticks_start(void) { event_pipe_start_ticks = vorn_100ns_ticks(); }

// Ticks are 100ns long: a start at 1000 and a stop at 1500 give 500, which is 50 microseconds.
int64_t vorn_component_event_pipe_100ns_ticks_stop(void) { return vorn_100ns_ticks() - event_pipe_start_ticks; }
