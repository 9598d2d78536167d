// The engine's two switchboards: the debug-option record set from VORN_DEBUG while the engine
// starts, and the 32-bit set of JIT optimisations with its process default. Both are written
// only on the main thread during start-up and read without locks afterwards.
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

// True when the option was accepted, is deprecated (a notice on standard error) or is empty.
bool mini_parse_debug_option(const char *option);
VornDebugOptions *mini_get_debug_options(void);
VornDebugOptions *get_mini_debug_options(void);

// Bit i of an optimisation set is optimisation i of the name table. Sets are plain 32-bit
// words; the enumeration names the bits.
enum VornOptFlags : uint32_t {
    VORN_OPT_PEEPHOLE = 1u << 0,
    VORN_OPT_BRANCH = 1u << 1,
    VORN_OPT_INLINE = 1u << 2,
    VORN_OPT_CFOLD = 1u << 3,
    VORN_OPT_CONSPROP = 1u << 4,
    VORN_OPT_COPYPROP = 1u << 5,
    VORN_OPT_DEADCE = 1u << 6,
    VORN_OPT_LINEARS = 1u << 7,
    VORN_OPT_CMOV = 1u << 8,
    VORN_OPT_SHARED = 1u << 9,
    VORN_OPT_SCHED = 1u << 10,
    VORN_OPT_INTRINS = 1u << 11,
    VORN_OPT_TAILCALL = 1u << 12,
    VORN_OPT_LOOP = 1u << 13,
    VORN_OPT_FCMOV = 1u << 14,
    VORN_OPT_LEAF = 1u << 15,
    VORN_OPT_AOT = 1u << 16,
    VORN_OPT_PRECOMP = 1u << 17,
    VORN_OPT_ABCREM = 1u << 18,
    VORN_OPT_SSAPRE = 1u << 19,
    VORN_OPT_EXCEPTION = 1u << 20,
    VORN_OPT_SSA = 1u << 21,
    VORN_OPT_FLOAT32 = 1u << 22,
    VORN_OPT_SSE2 = 1u << 23,
    VORN_OPT_GSHAREDVT = 1u << 24,
    VORN_OPT_GSHARED = 1u << 25,
    VORN_OPT_SIMD = 1u << 26,
    VORN_OPT_UNSAFE = 1u << 27,
    VORN_OPT_ALIAS_ANALYSIS = 1u << 28,
    VORN_OPT_AGGRESSIVE_INLINING = 1u << 29,
};
constexpr int VORN_OPT_COUNT = 30;
constexpr uint32_t VORN_OPT_BUILTIN_DEFAULT = 0x165129FFu;
// What "all" never includes: precomp, gsharedvt and unsafe.
constexpr uint32_t VORN_OPT_ALL_MASK = 0xF6FDFFFFu;

// The name of optimisation bit i and its help description (null past the last bit).
const char *vorn_opt_name(int bit);
const char *vorn_opt_description(int bit);

// The process default every compilation starts from, and whether something fixed it already.
extern uint32_t default_opt;
extern bool default_opt_set;

uint32_t parse_optimizations(uint32_t start, const char *list, bool adjust_to_cpu);
uint32_t vorn_parse_default_optimizations(const char *list);

// Start-up's reading of VORN_DEBUG (null: nothing): each comma-separated element goes to
// mini_parse_debug_option in order; the first it rejects prints the two diagnostics and ends
// the process with status 1, earlier elements staying applied.
void mini_parse_debug_env(const char *value);
