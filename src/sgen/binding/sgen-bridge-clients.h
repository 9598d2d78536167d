// The three test clients that the "bridge=" option installs: odd components alive, components
// alive by their objects' "__test" field, and that field spread along the cross references.
// Invariant: a client only reads and writes the records and objects it is handed.
#pragma once

#include "sgen/binding/sgen-bridge.h"

// Fills pending_bridge_callbacks with the client a "bridge=" value names (the value is copied).
void sgen_bridge_install_test_client(const char *value);
