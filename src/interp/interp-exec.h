// The interpreter's execution loop: vorn_interp_exec_method runs a frame's code on a thread
// context, calls between interpreted methods included, without recursing on the native stack.
// On return the result is where the frame's retval points; an exception that left the
// invocation is reported by the context's has_resume_state, with exc_gchandle holding it.
#pragma once

#include "interp/interp-records.h"

struct VornObject;

// Runs frame (imethod, stack, retval and parent set by the caller) from its first instruction,
// or, with clause_args, the clause it names.
void vorn_interp_exec_method(InterpFrame *frame, ThreadContext *context, ClauseArgs *clause_args);

// The exception an invocation left pending, or null; clearing it frees its handle.
VornObject *interp_pending_exception(ThreadContext *context);
void interp_clear_pending_exception(ThreadContext *context);
