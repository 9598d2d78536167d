// The back end's start-up step: it fetches the debugger's breakpoint trampoline from the
// engine. A file of its own, so that binaries of the back end that never run start-up do not
// link the engine's trampolines.
#include "engine/runtime/debug-options.h"
#include "engine/trampolines/trampolines.h"
#include "arch/amd64/amd64-cpu.h"

void vorn_arch_init(void)
{
    if (!vorn_aot_only)
        bp_trampoline = mini_get_breakpoint_trampoline();
}
