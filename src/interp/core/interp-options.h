// The interpreter's settings and statistics that the transform and the execution loop read: the
// optimisation bits (`vorn_interp_opt`), the trace level, the class lists of the "jit=" and
// "interp-only=" options, and the counters of `vorn_interp_stats`. Start-up fills the settings;
// afterwards they are plain words that readers take as they find them. The counters are bumped
// without synchronisation, except "Methods transformed", which publication counts atomically.
#pragma once

#include "engine/interp-glue/interp-switch.h"

#include <cstdint>

struct GSList;

enum InterpOptFlags : int32_t {
    INTERP_OPT_INLINE = 1,
    INTERP_OPT_CPROP = 2,
    INTERP_OPT_SUPER_INSTRUCTIONS = 4,
    INTERP_OPT_BBLOCKS = 8,
    INTERP_OPT_TIERING = 16,
    INTERP_OPT_SIMD = 32,
    INTERP_OPT_ALL = 255,
    INTERP_OPT_DEFAULT = 0x3F,
};
// The bits start-up begins from before the option string: every pass on.
constexpr int32_t INTERP_OPT_START = INTERP_OPT_DEFAULT;

extern int32_t vorn_interp_opt;
extern int32_t vorn_interp_traceopt;
// The "jit=" and "interp-only=" class names (newest first) are the engine's, in engine/interp-glue/interp-switch.h.

struct VornInterpStats {
    int64_t transform_time;
    int64_t methods_transformed;
    int64_t cprop_time;
    int64_t super_instructions_time;
    int32_t stloc_nps;
    int32_t movlocs;
    int32_t copy_propagations;
    int32_t added_pop_count;
    int32_t constant_folds;
    int32_t ldlocas_removed;
    int32_t super_instructions;
    int32_t killed_instructions;
    int32_t emitted_instructions;
    int32_t inlined_methods;
    int32_t inline_failures;
};
extern VornInterpStats vorn_interp_stats;
