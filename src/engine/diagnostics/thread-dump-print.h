// The current thread's stack printed to standard output: its quoted name, native id, thread
// object and description, then one line per frame. Used by call tracing when a thrown
// exception's class matches one of call tracing's exception terms (E:).
#pragma once

#include "utils/threads/vorn-context.h"

// Frames from start_ctx when given, else from the signal context, else from the caller.
void vorn_print_thread_dump_internal(void *sigctx, VornContext *start_ctx);
void vorn_print_thread_dump(void *sigctx);
