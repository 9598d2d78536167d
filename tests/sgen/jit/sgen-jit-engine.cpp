// Engine start-up for the collector's end-to-end tests; see sgen-jit-engine.h.
#include "sgen/jit/sgen-jit-engine.h"

#include <cstdlib>
#include <string>

#include "engine/compile/jit-runtime.h"
#include "host/startup.h"
#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "support/host-start.h"

extern "C" const char *__lsan_default_suppressions() { return VORN_TEST_START_UP_LEAKS; }

namespace sgen_jit {

static constexpr char FIXTURE[] = SGEN_JIT_FIXTURE_DIR "/SgenJitFixture.dll";

VornImage *fixture_image(const char *gc_params)
{
    // The static is initialised once, by whichever call comes first, and other threads wait for
    // it. The result is kept even when it is null, so a fixture that fails to load is not tried
    // again in the same process.
    static VornImage *image = [gc_params] {
        test_host_start::start_engine_as_host(SGEN_JIT_FIXTURE_DIR, FIXTURE, gc_params);
        return test_host_start::open_assembly_image(FIXTURE);
    }();
    return image;
}

} // namespace sgen_jit
