// Recording doubles of the subsystems start-up and the engine call that no src library defines
// yet (the collector's start-up entries, managed threads, the JIT, trampolines, precompiled
// code, the interpreter, parts of marshalling and reflection), for binaries that link the real
// engine. Each call appends its name to one process-wide log (initialisers and the calls whose
// order start-up fixes); queries answer "none" (null, false, 0). Every definition is weak, so
// a test that needs other behaviour defines the function itself.
#pragma once

#include <string>
#include <vector>

#include "vm/runtime-callbacks.h"
#include "vm/threads.h"

namespace pending_double {

// The calls recorded so far, in order; clear_calls() empties the log.
std::vector<std::string> calls();
void clear_calls();
// Appends a call to the log (the collector double records its start-up entries here).
void record_call(const std::string &name);
// The table the last vorn_install_callbacks received (zeroed before any).
VornRuntimeCallbacks installed_callbacks();
// The thread callbacks the last vorn_thread_init received.

}  // namespace pending_double
