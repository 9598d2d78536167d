// The engine's debug-option record, set from VORN_DEBUG while the engine starts: written only on
// the main thread during start-up and read without locks afterwards. The JIT optimisation set
// is in engine/compile/optimization-flags.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Thirty-three 32-bit words in this fixed order; all 0 until an option sets one.
struct VornDebugOptions {
    int32_t handle_sigint;
    int32_t keep_delegates;
    int32_t reverse_pinvoke_exceptions;
    int32_t collect_pagefault_stats;
    int32_t break_on_unverified;
    int32_t casts;
    int32_t mdb_optimizations;
    int32_t no_gdb_backtrace;
    int32_t suspend_on_native_crash;
    int32_t suspend_on_exception;
    int32_t suspend_on_unhandled;
    int32_t dyn_runtime_invoke;
    int32_t lldb;
    int32_t llvm_disable_inlining;
    int32_t llvm_disable_implicit_null_checks;
    int32_t use_fallback_tls;
    int32_t gen_sdb_seq_points;
    int32_t no_seq_points_compact_data;
    int32_t single_imm_size;
    int32_t explicit_null_checks;
    int32_t init_stacks;
    int32_t soft_breakpoints;
    int32_t unused_word_22;
    int32_t load_aot_jit_info_eagerly;
    int32_t check_pinvoke_callconv;
    int32_t native_debugger_break;
    int32_t disable_omit_fp;
    int32_t verbose_gdb;
    int32_t test_tailcall_require;
    int32_t weak_memory_model;
    int32_t aot_skip_set;
    int32_t aot_skip;
    int32_t top_runtime_invoke_unhandled;
};
constexpr size_t VORN_DEBUG_OPTIONS_WORDS = 33;
static_assert(sizeof(VornDebugOptions) == VORN_DEBUG_OPTIONS_WORDS * sizeof(int32_t));
static_assert(offsetof(VornDebugOptions, weak_memory_model) == 29 * sizeof(int32_t));
static_assert(offsetof(VornDebugOptions, top_runtime_invoke_unhandled) == 32 * sizeof(int32_t));

extern VornDebugOptions mini_debug_options;

// Run modes: precompiled code only (no code is generated at run time), and every method from
// precompiled LLVM code (never on: this engine has only its own back end).
extern bool vorn_aot_only;
extern bool vorn_llvm_only;

// True when the option was accepted, is deprecated (a notice on standard error) or is empty.
bool mini_parse_debug_option(const char *option);
VornDebugOptions *mini_get_debug_options(void);
VornDebugOptions *get_mini_debug_options(void);

// Start-up's reading of VORN_DEBUG (null: nothing): each comma-separated element goes to
// mini_parse_debug_option in order; the first it rejects prints the two diagnostics and ends
// the process with status 1, earlier elements staying applied.
void mini_parse_debug_env(const char *value);
