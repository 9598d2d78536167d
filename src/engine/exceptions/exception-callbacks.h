// The exception-handling callback table and the services behind its slots (trace walking, the
// handler-block guard that delays interruption of a finally block, the abort threshold).
#pragma once

#include "vm/exceptions/exception-handling.h"

struct VornThreadUnwindState;

// Fills and installs the runtime core's exception-handling callback table.
void vorn_exceptions_install_callbacks(void);

// Calls func for each frame of the exception's recorded trace until it returns true; true when
// the trace had a frame.
bool vorn_exception_walk_trace(VornException *ex, VornExceptionFrameWalk func, void *user_data);
// Arms the guard of a suspended thread that is inside a finally block; false when it is not, or
// a guard is already armed.
bool vorn_install_handler_block_guard(VornThreadUnwindState *state);
void vorn_uninstall_current_handler_block_guard(void);
bool vorn_current_thread_has_handle_block_guard(void);
// Whether the first managed frame is at or above the abort threshold (raising it there).
bool mini_above_abort_threshold(void);
void mini_clear_abort_threshold(void);
