// Debugger support of interpreted code (callback-table slots 16, 17, 18, 27 and 28): breakpoints
// patched into sequence points and back, the single-stepping flag the sequence-point instructions
// test, a frame's JIT information, and calls of debugger routines with the calling frame visible
// to stack walks. A breakpoint is one code unit written in place: "sdb_seq_point" and
// "sdb_breakpoint" have the same length, so code positions never move.
#pragma once

#include <cstdint>

struct InterpFrame;
struct VornJitInfo;

// 1 while single stepping is on.
extern uint8_t ss_enabled;

void interp_set_breakpoint(VornJitInfo *jinfo, void *ip);
void interp_clear_breakpoint(VornJitInfo *jinfo, void *ip);
void interp_start_single_stepping(void);
void interp_stop_single_stepping(void);
VornJitInfo *interp_frame_get_jit_info(void *frame);

// Calls func with an interpreter-exit record naming frame linked, so a stack walk from inside
// func sees frame and its callers.
void do_debugger_tramp(void (*func)(void), InterpFrame *frame);
// The engine's breakpoint and single-step trampolines, fetched on first use.
void (*interp_breakpoint_trampoline(void))(void);
void (*interp_single_step_trampoline(void))(void);
