// The importer tests' engine: started once per process as the host starts it (the real collector,
// the runtime core, the JIT's start-up with the importer's IL fixture as the entry assembly), the
// fixture assembly then opened through the default load context. The test thread is then a
// managed thread, GC-unsafe; it waits for the threads it starts only from a GC-safe region
// (join_gc_safe), so that a collection one of them starts never waits on it. Every helper the importer calls
// is registered by start-up, with its real address and signature.
#include "import-test-support.h"

#include <string>

#include "metadata/assembly/assembly-load-context.h"
#include "metadata/assembly/assembly.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads.h"
#include "vm/threads/threads.h"

// Besides start-up's own: a synthetic dynamic method compiled to native code with its result
// discarded leaves its code record in its memory manager's table; the engine frees that record
// with the method, which a synthetic one never is.
extern "C" const char *__lsan_default_suppressions()
{
    return VORN_TEST_START_UP_LEAKS "leak:enter_dynamic_code\n";
}

namespace import_test {

static constexpr char FIXTURE[] = JIT_IMPORT_FIXTURE_DIR "/JitImport.dll";

VornImage *open_fixture(const char *path) { return test_host_start::open_assembly_image(path); }

VornImage *loaded_fixture_image()
{
    static VornImage *image = [] {
        test_host_start::start_engine_as_host(JIT_IMPORT_FIXTURE_DIR, FIXTURE);
        // Compiling takes the runtime's locks and may run class constructors: the test thread
        // leaves the GC-safe state start-up left it in, as a thread running managed code does.
        test_host_start::enter_managed_thread();
        return open_fixture(FIXTURE);
    }();
    return image;
}

void run_attached(const std::function<void()> &body)
{
    vorn_thread_internal_attach(nullptr);
    body();
    vorn_thread_detach_internal(vorn_thread_internal_current());
    vorn_thread_info_detach();
}

void join_gc_safe(pthread_t thread)
{
    test_host_start::in_gc_safe([thread] { pthread_join(thread, nullptr); });
}

bool load_fixture() { return loaded_fixture_image() != nullptr; }

} // namespace import_test
