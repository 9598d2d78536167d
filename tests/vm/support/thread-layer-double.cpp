// The managed-thread layer's shutdown flag, which the runtime's shutdown sets; managed threads are
// not built yet. An object file of its own, so a binary with its own definition never pulls it.
#include "vm/threads.h"

void vorn_threads_set_shutting_down(void) {}
