// Engine start-up for the collector's end-to-end tests; see sgen-jit-engine.h.
#include "sgen/jit/sgen-jit-engine.h"

#include <cstdlib>
#include <string>

#include "engine/jit-runtime.h"
#include "engine/startup.h"
#include "metadata/assembly-load-context.h"
#include "metadata/assembly.h"
#include "support/host-start.h"

// The engine keeps its process-wide records (the threads start-up attached, their objects)
// until the process ends, as a runtime does: the leak check leaves start-up's allocations out.
extern "C" const char *__lsan_default_suppressions() { return "leak:vorn_jit_init_version\n"; }

namespace sgen_jit {

static constexpr char FIXTURE[] = SGEN_JIT_FIXTURE_DIR "/SgenJitFixture.dll";

VornImage *fixture_image(const char *gc_params)
{
    static VornImage *image = [gc_params] {
        test_host_start::start_engine_as_host(SGEN_JIT_FIXTURE_DIR, FIXTURE, gc_params);
        return test_host_start::open_assembly_image(FIXTURE);
    }();
    return image;
}

} // namespace sgen_jit
