// The interpreter switch and callback table (see the header). Both are written once by start-up
// before any other managed thread exists and only read afterwards.
#include "engine/interp-switch.h"

#include "engine/jit-runtime.h"

bool vorn_use_interpreter;
// The JIT driver adds to these as it publishes compiled code.
VornJitStats vorn_jit_stats;

namespace {

const VornEECallbacks *interp_callbacks;
int32_t methods_interp_counter;

}  // namespace

const VornEECallbacks *mini_get_interp_callbacks(void) { return interp_callbacks; }
void mini_install_interp_callbacks(const VornEECallbacks *callbacks) { interp_callbacks = callbacks; }
void vorn_jit_count_interp_method(void) { __atomic_fetch_add(&methods_interp_counter, 1, __ATOMIC_RELAXED); }
int32_t *vorn_jit_interp_method_counter(void) { return &methods_interp_counter; }
