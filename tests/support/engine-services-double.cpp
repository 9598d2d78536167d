// Doubles of engine services the x86-64 back end reaches that are not built yet: the debugger's
// breakpoint trampoline (a recognisable address nothing calls).
#include "engine/trampolines.h"

void *mini_get_breakpoint_trampoline(void) { return reinterpret_cast<void *>(0xB4EA7B00ul); }
