// Double of the execution-engine services the JIT back end reads (engine/engine-services.h):
// plain globals tests set, and a fixed breakpoint trampoline address.
#include "engine/engine-services.h"

VornDebugOptions mini_debug_options;
bool vorn_aot_only;

VornDebugOptions *mini_get_debug_options(void) { return &mini_debug_options; }

// A recognisable address; nothing calls it.
void *mini_get_breakpoint_trampoline(void) { return reinterpret_cast<void *>(0xB4EA7B00ul); }

void vorn_amd64_throw_exception(void *) {}
