// The real collector in test binaries that run the runtime-core double: its start-up as the host
// does it, and the two views of its state those tests check (registered roots and live handles).
#pragma once

#include <string>
#include <vector>

namespace collector_test {

// Starts the collector once per process through vorn_gc_base_init with the host's options
// ("major=marksweep"), unless VORN_GC_PARAMS already names options of its own.
void start();

// The description of every registered root, of every root kind, in no particular order.
std::vector<std::string> root_descriptions();

// GC handles made and not yet freed since the process started.
int live_gc_handles();

} // namespace collector_test
