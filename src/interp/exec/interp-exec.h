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
bool interp_run_filter(VornStackFrameInfo *frame, VornObject *ex, int clause_index, void *filter_start,
                       void *filter_end);
