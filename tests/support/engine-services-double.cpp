// Doubles of engine services the x86-64 back end reaches that are not built yet: the debugger's
// breakpoint trampoline (a recognisable address nothing calls) and two settings the debug options
// hand on.
#include "eglib/gmem.h"
#include "engine/generic-sharing.h"
#include "engine/trampolines.h"
#include "vm/threads.h"

void *mini_get_breakpoint_trampoline(void) { return reinterpret_cast<void *>(0xB4EA7B00ul); }

// Settings the debug options hand to generic sharing and the thread layer, neither built yet.
void vorn_set_partial_sharing_supported(bool) {}
void vorn_set_thread_dump_dir(char *dir) { vorneg_g_free(dir); }
