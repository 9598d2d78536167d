// Doubles of engine services the x86-64 back end reaches that are not built yet: the debugger's
// breakpoint trampoline (a recognisable address nothing calls) and the setting the debug options
// hand to generic sharing.
#include "engine/generic-sharing.h"
#include "engine/trampolines.h"

void *mini_get_breakpoint_trampoline(void) { return reinterpret_cast<void *>(0xB4EA7B00ul); }

// The setting the debug options hand to generic sharing, not built yet.
void vorn_set_partial_sharing_supported(bool) {}
