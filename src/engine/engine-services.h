// Execution-engine services the JIT back end calls: the debug-options record, the engine mode
// flags and the debugger trampolines. Declared here under their own names; the engine defines
// them (tests link doubles until it lands).
#pragma once

// Switches of the debug-options record that compiled-code generation reads.
struct VornDebugOptions {
    bool init_stacks;
    bool use_fallback_tls;   // "use-fallback-tls": never read thread-local slots inline
    bool single_imm_size;    // "single-imm-size": no immediate forms of operations
    bool disable_omit_fp;    // "disable_omit_fp": every method keeps rbp as frame pointer
    bool weak_memory_model;  // "weak-memory-model": no release barriers before reference stores
    bool casts;              // "casts": record cast details for error messages
};

extern VornDebugOptions mini_debug_options;
VornDebugOptions *mini_get_debug_options(void);

// The engine runs only ahead-of-time compiled code.
extern bool vorn_aot_only;

// The native trampoline that reports a breakpoint hit to the debugger.
void *mini_get_breakpoint_trampoline(void);

// Throws the exception object it is given from compiled code (the low-level throw helper).
void vorn_amd64_throw_exception(void *exception);
