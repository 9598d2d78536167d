// The whole engine as the collector's end-to-end tests run it: started once per process the way
// the host starts it ("major=marksweep" with a small nursery, so tests reach collections soon),
// with tests/sgen/jit/sgen-jit-fixture.il loaded, and calls made the way managed code runs.
#pragma once

#include <type_traits>

#include "metadata/image/image.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"

namespace sgen_jit {

// Starts the engine on the first call, with the collector options gc_params (the shared test
// host's by default; later calls' options are not read); the fixture's image, or null when it
// does not load.
VornImage *fixture_image(const char *gc_params = test_host_start::HOST_TEST_GC_PARAMS);

// Runs f the way managed code runs: the thread leaves its blocking state (the state native code
// holds after start-up) for the time of the call, as a runtime invoke does.
template <typename F>
auto in_managed(F f)
{
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    } else {
        auto result = f();
        vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
        return result;
    }
}

} // namespace sgen_jit
