// The runtime binding's client hooks on classes, vtables and the thread layer (declared with
// the other hooks in sgen-client.h), and the vtable every filler array gets.
#pragma once

#include "sgen/core/sgen-gc.h"

// The filler arrays' vtable: the runtime's array-fill class, a vector of 8-byte elements without
// references; built on first use (the root domain must exist by then).
GCVTable *sgen_client_array_fill_vtable(void);
