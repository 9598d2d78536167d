// Double of the breakpoint trampoline the x86-64 back end asks for at start-up (the debugger
// trampolines are not built yet): a recognisable address nothing calls.
#include "engine/trampolines.h"

void *mini_get_breakpoint_trampoline(void) { return reinterpret_cast<void *>(0xB4EA7B00ul); }
