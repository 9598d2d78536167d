// The type system's view of the current thread's managed frames: a walk over the frames that
// carry a method (compiled, interpreted and IL-state frames), with or without IL offsets, and
// the method of the innermost managed frame. Both walk through the execution engine's walk of
// the exception-handling callbacks and run on the calling thread only.
#pragma once

#include <cstdint>

struct VornMethod;

// Called per frame from the innermost outwards; true stops the walk.
typedef bool (*VornStackWalk)(VornMethod *method, int32_t native_offset, int32_t il_offset, bool managed, void *data);

void vorn_stack_walk(VornStackWalk func, void *user_data);
// The same without looking up IL offsets (each frame reports -1).
void vorn_stack_walk_no_il(VornStackWalk func, void *user_data);
// The method of the innermost frame whose managed flag is set, or of the outermost frame
// walked when none is; null when the thread has no managed frame.
VornMethod *vorn_method_get_last_managed(void);
