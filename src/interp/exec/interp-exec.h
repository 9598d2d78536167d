// The interpreter's execution loop: vorn_interp_exec_method runs a frame's code on a thread
// context, calls between interpreted methods included, without recursing on the native stack.
// On return the result is where the frame's retval points; an exception that left the
// invocation is reported by the context's has_resume_state, with exc_gchandle holding it.
#pragma once

#include "interp/core/interp-records.h"

struct VornObject;
struct VornStackFrameInfo;

// Runs frame (imethod, stack, retval and parent set by the caller) from its first instruction,
// or, with clause_args, the clause it names.
void vorn_interp_exec_method(InterpFrame *frame, ThreadContext *context, ClauseArgs *clause_args);

// The exception an invocation left pending, or null; clearing it frees its handle.
VornObject *interp_pending_exception(ThreadContext *context);
void interp_clear_pending_exception(ThreadContext *context);

// The dispatcher's clause runners for an interpreter frame it walks. Running a finally or fault
// clause answers whether an exception left it: the resume state then names the frame and the
// clause, from which that exception continues. A filter answers whether it accepts ex; an
// exception raised in it counts as a refusal.
bool interp_run_finally(VornStackFrameInfo *frame, int clause_index);

// The IL-level state llvm-only compiled code keeps for a method: the method, the IL offset it
// stopped at, and the address of each saved value in order: the return value's storage (non-void
// methods), 'this' (instance methods), each parameter, each IL local; an address is null for a
// value not saved.
struct VornMethodILState {
    VornMethod *method;
    int32_t il_offset;
    void *data[1];
};
// Slot 12: runs clause clause_index of the state's method over a frame rebuilt from the state,
// writing the values back afterwards. A catch (or a filter run without filtered, which runs as a
// catch) runs on to the method's return, whose value goes to the state's return storage; a filter
// stores its verdict in *filtered. True when an exception left the clause (its resume state is
// pending).
bool interp_run_clause_with_il_state(void *il_state, int clause_index, VornObject *ex, bool *filtered);
bool interp_run_filter(VornStackFrameInfo *frame, VornObject *ex, int clause_index, void *filter_start,
                       void *filter_end);
