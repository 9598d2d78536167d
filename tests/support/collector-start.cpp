// Collector start-up and state queries for test binaries; see collector-start.h.
#include "support/collector-start.h"

#include <cstdlib>
#include <mutex>

#include "sgen/sgen-gc.h"
#include "sgen/sgen-roots.h"
#include "sgen/gc-init.h"
#include "support/collector-client-double.h"

namespace collector_test {

// Starts the collector at most once and answers questions about its state, walking its root tables
// for descriptions and taking live handles from the counts the client double keeps.
void start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The final 0 keeps a value already in the environment; it must be set before
        // vorn_gc_base_init() runs.
        setenv("VORN_GC_PARAMS", "major=marksweep", 0);
        vorn_gc_base_init();
    });
}

std::vector<std::string> root_descriptions()
{
    std::vector<std::string> found;
    for (int type = 0; type < ROOT_TYPE_NUM; ++type)
        sgen_roots_foreach(type, [&](char *, RootRecord *root) { found.push_back(root->msg ? root->msg : ""); });
    return found;
}

int live_gc_handles()
{
    std::lock_guard<std::mutex> guard(sgen_test::client_calls_mutex());
    // Both counts are read under one lock, so 5 created and 2 destroyed gives a consistent 3.
    return sgen_test::client_calls().gchandles_created - sgen_test::client_calls().gchandles_destroyed;
}

} // namespace collector_test
