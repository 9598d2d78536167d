// Execution-engine services the JIT back end calls: the debug-options record, the engine mode
// flags and the debugger trampolines. Declared here under their own names; the engine defines
// them (tests link doubles until it lands).
#pragma once

// The debug-options record is the engine's one (engine/debug-options.h).
#include "engine/debug-options.h"

// The engine runs only ahead-of-time compiled code.
extern bool vorn_aot_only;

// The native trampoline that reports a breakpoint hit to the debugger.
void *mini_get_breakpoint_trampoline(void);

// Throws the exception object it is given from compiled code (the low-level throw helper).
void vorn_amd64_throw_exception(void *exception);
