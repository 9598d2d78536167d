// Set-up of the internal-call tests on the whole engine: main starts the engine as the host does
// (a 256 KiB nursery, so collections come often), with the core library and the IcallFix fixture
// on the trusted list, and runs every test with the main thread in the state internal calls run
// in (GC-unsafe, stopped for a collection only at its safe points). A test that waits for other
// threads waits through in_gc_safe, so that their collections can stop it; other threads enter
// the runtime through in_foreign_thread, as native threads calling into managed code do.
#pragma once

#include "support/host-start.h"

namespace icall_engine_test {

// Whether the engine started (main started it before the first test).
bool engine_started();

// Runs f in a GC-safe region of the calling (managed) thread.
using test_host_start::in_gc_safe;

// Runs f on a native thread attached for the call as a foreign thread entering managed code,
// detached afterwards as an ending thread is.
void in_foreign_thread_body(void (*body)(void *), void *data);
template <typename F>
void in_foreign_thread(F f)
{
    in_foreign_thread_body([](void *data) { (*static_cast<F *>(data))(); }, &f);
}

} // namespace icall_engine_test
