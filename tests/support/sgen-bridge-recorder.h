// A bridge client for tests: installs itself through the bridge's pending callbacks record and
// sgen_init_bridge, treats the classes a predicate names as bridged, and records every call of
// its cross-references callback (components as the identities of their objects, references as
// index pairs) before giving each component the verdict the test chose.
#pragma once

#include <cstdint>
#include <vector>

#include "sgen/binding/sgen-bridge.h"

namespace bridge_recorder {

struct Call {
    std::vector<std::vector<int>> sccs; // object identities, in the order handed over
    std::vector<std::pair<int, int>> xrefs;
};

struct Options {
    bool (*is_bridge_class)(VornClass *klass);
    int (*identity)(GCObject *obj);
    // The verdict for component i (non-zero keeps it); null keeps none.
    int (*alive)(int index, const VornBridgeScc *scc);
    // Run inside the callback, on the collecting thread (may be null).
    void (*inside)(void);
};

extern std::vector<Call> calls;

// Installs the client; the bridge starts at once when the collector is up.
void install(const Options &options);

} // namespace bridge_recorder
