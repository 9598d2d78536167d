// The compile driver: set-up of a compile unit for one method, the pass pipeline (a table of
// rows with counter, gate and pass; rows whose pass is not built are skipped), block ordering
// with unreachable-code removal, size limits, safepoints, and the entry the execution engine
// calls, which maps a failed unit to a managed exception. Every walk over blocks is iterative:
// block chains come from untrusted IL and may be as long as the body.
#pragma once

#include <cstdint>

#include "jit/ir/jit-options.h"

struct VornError;
struct VornMethod;

using VornPassGate = bool (*)(VornCfg *cfg);
using VornPassFunc = void (*)(VornCfg *cfg);

// One row of the pipeline: step number, counter name ("JIT/..." or null), graph-dump name (or
// null), option bits any of which enables the row (0: not gated by options), a property gate
// (null: none), the pass (null: not built in this tree), and the parts value that stops the
// pipeline after this row (0: none).
struct VornPass {
    int step;
    const char *counter;
    const char *dump_name;
    uint32_t opt_gate;
    VornPassGate gate;
    VornPassFunc run;
    int stop_after_parts;
};
extern const VornPass vorn_jit_passes[];
extern const int vorn_jit_pass_count;
// The 64-bit time counter of pipeline row i (ticks of 100 ns).
int64_t vorn_jit_pass_time(int row);

// Parts: 0 everything; 1 stop after safepoints; 2 after SSA construction; 3 after the SSA passes.
VornCfg *mini_method_compile(VornMethod *method, uint32_t opts, uint32_t flags, int parts, int aot_method_index);
// The unit after set-up (switches, header, variables), before any pass; exception_type set on failure.
VornCfg *mini_create_compile_unit(VornMethod *method, uint32_t opts, uint32_t flags);
// Compiles, publishes (the first code published for a method wins) and runs the class
// initialiser; null with the error set on failure.
void *vorn_jit_compile_method_inner(VornMethod *method, uint32_t opt, VornError *error);
// Adds to the "Allocated seq points size" statistic.
void vorn_jit_count_seq_points_size(int32_t size);
// The "Discarded method code" statistic: compilations whose code lost the publication race.
int32_t vorn_jit_discarded_method_code(void);
void mini_jit_init(void);

// Option bits of a unit from the caller's set: float32 and loop forced on, ssa added with abcrem.
uint32_t mini_unit_options(uint32_t opts);
// Removes the bits whose passes this build lacks (noted at verbosity 2).
uint32_t mini_clear_absent_passes(uint32_t opts, int verbose);
// Fewer passes for very large methods.
void mini_apply_size_limits(VornCfg *cfg);
// Converts the unit's failure into the error record; false for a unit that succeeded. A code
// outside the failure table stops the process.
bool mini_failure_to_error(VornCfg *cfg, VornError *error);

void vorn_cfg_set_exception_invalid_program(VornCfg *cfg, char *message);

// Driver steps, also run by tests on hand-built units.
// Returns the highest depth-first number given (the entry has 0).
uint32_t df_visit(VornCfg *cfg);
void compute_reachable(VornBasicBlock *bb);
// Removes code and links of blocks reached neither from the entry nor from a handler when fewer
// than num_bblocks blocks were reached.
void vorn_remove_unreachable_code(VornCfg *cfg, uint32_t reached);
void vorn_handle_out_of_line_bblock(VornCfg *cfg);
void vorn_insert_safepoints(VornCfg *cfg);
void insert_safepoint(VornCfg *cfg, VornBasicBlock *bb);
void vorn_insert_branches_between_bblocks(VornCfg *cfg);
void print_dfn(VornCfg *cfg);

// Whether VORN_VERBOSE_METHOD names the method (the list is read once per process).
bool mini_verbose_method_matches(VornMethod *method);

struct VornClass;
// Whether klass derives directly from the core Array class.
bool mini_class_is_system_array(VornClass *klass);
// System.Collections.Generic.GenericEqualityComparer`1 of the core library (null when absent),
// looked up once.
VornClass *vorn_class_get_geqcomparer_class(void);
// Entries for native-exception interoperation of another code generator; never reached here.
[[noreturn]] void vorn_llvm_cpp_throw_exception(void);
[[noreturn]] void vorn_llvm_cpp_catch_exception(void);
