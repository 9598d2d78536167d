// The one installed table of the runtime core's calls into the execution engine. It lives with
// the type system, the lowest layer that calls through it. See runtime-callbacks.h.
#include "metadata/hooks/runtime-callbacks.h"

namespace {

VornRuntimeCallbacks runtime_callbacks;

}  // namespace

// The table is copied: start-up fills it on its own stack.
VornRuntimeCallbacks *vorn_get_runtime_callbacks(void) { return &runtime_callbacks; }
void vorn_install_callbacks(VornRuntimeCallbacks *callbacks) { runtime_callbacks = *callbacks; }
