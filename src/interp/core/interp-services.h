// The interpreter's entries that engine start-up reaches: its stub and real initialisation, each
// installing a table of engine/interp-glue/interp-callbacks.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/interp-glue/interp-callbacks.h"

// The table installed while no interpreter runs: its slots do nothing, give the "nothing here"
// answer, or stop the process as unreachable (the engine calls only the first two kinds then).
extern const VornEECallbacks vorn_interp_stub_callbacks;

// Installs vorn_interp_stub_callbacks through mini_install_interp_callbacks unless a table is
// installed already.
void vorn_interp_stub_init(void);
// Checks the API version and installs the real table.
void vorn_ee_interp_init(const char *options);
