// The engine start-up of the heap tests (sgen_jit::fixture_image, which the runtime classes of
// tests/sgen/jit use): the host's start once per process with the collector options given.
#include "sgen/jit/sgen-jit-engine.h"

#include "support/host-start.h"

// The engine keeps its process-wide records (the threads start-up attached, their objects) until
// the process ends, as a runtime does, and the records of a thread that attached and detached
// until its thread object is finalized: the leak check leaves them out.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS;
}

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
