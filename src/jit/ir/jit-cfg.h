// The compile unit of one method, its basic blocks and its variables. Everything the unit points
// to comes from its memory pool unless noted; the heap-owned parts (variable arrays, exception
// variable tables, message) are released by vorn_destroy_compile. Predecessor and successor
// arrays grow geometrically, so linking n edges costs O(n) and counts are 32-bit.
#pragma once

#include <cstdint>

#include "engine/runtime/debug-options.h"
#include "jit/ir/jit-ir.h"
#include "engine/compile/optimization-flags.h"

struct VornMemPool;
struct VornMemManager;
struct VornMethodHeader;
struct VornExceptionClause;
struct VornRegState;
struct VornRegTrack;
struct VornSpillInfo;
// Register banks of the local allocator: integers, doubles, integer spill banks for references
// and managed pointers, vectors.
constexpr int VORN_NUM_REGBANKS = 5;
struct VornBitSet;
struct VornProfilerCoverageInfo;
struct VornJitInfo;
struct VornJumpInfo;
struct GHashTable;
struct GList;
struct GPtrArray;
struct VornError;
struct CallInfo;

enum VornExceptionType : int32_t {
    VORN_EXCEPTION_NONE = 0,
    VORN_EXCEPTION_INVALID_PROGRAM = 3,
    VORN_EXCEPTION_MISSING_METHOD = 5,
    VORN_EXCEPTION_MISSING_FIELD = 6,
    VORN_EXCEPTION_TYPE_LOAD = 7,
    VORN_EXCEPTION_FILE_NOT_FOUND = 8,
    VORN_EXCEPTION_GENERIC_SHARING_FAILED = 11,
    VORN_EXCEPTION_BAD_IMAGE = 12,
    VORN_EXCEPTION_INLINE_FAILED = 15,
    VORN_EXCEPTION_ERROR_RECORD = 16,
};


// Bits of the unit's flag word.
constexpr uint32_t CFG_USES_ALLOCA = 0x1;          // stack allocation used: the frame pointer stays
constexpr uint32_t CFG_MAKES_CALLS = 0x2;          // a call was emitted
constexpr uint32_t CFG_HAS_ELEMENT_ADDRESS = 0x4;  // an array element address was computed
constexpr uint32_t CFG_HAS_TAILCALL = 0x10;         // a `tail.` prefix was imported
constexpr uint32_t CFG_SPILL_UP = 0x40;            // spill slots grow upwards from the stack offset
constexpr uint32_t CFG_CHECKS_THIS = 0x80;         // a `this` check was emitted
constexpr uint32_t CFG_NEEDS_DECOMPOSE = 0x100;    // array accesses or bounds checks to expand
constexpr uint32_t CFG_HAS_TYPE_CHECKS = 0x200;    // a cast or type test was emitted

// Bits of the unit's comp_done word: analyses that are up to date.
constexpr uint32_t VORN_COMP_LIVENESS = 0x8;

// Block flags.
constexpr uint32_t BB_VISITED = 1;
constexpr uint32_t BB_REACHABLE = 2;
constexpr uint32_t BB_HANDLER_DROPS_EXCEPTION = 4;
constexpr uint32_t BB_UNSAFE_HANDLER = 8;
constexpr uint32_t BB_EXCEPTION_HANDLER = 0x10;
constexpr uint32_t BB_INDIRECT_TARGET = 0x20;
constexpr uint32_t BB_HAS_SIDE_EFFECTS = 0x40;

// Region kinds of a block's region word ((clause + 1) << 8 | kind | clause flags).
constexpr int32_t VORN_EH_REGION_TRY = 0x00;
constexpr int32_t VORN_EH_REGION_FINALLY = 0x10;
constexpr int32_t VORN_EH_REGION_CATCH = 0x20;
constexpr int32_t VORN_EH_REGION_FAULT = 0x40;
constexpr int32_t VORN_EH_REGION_FILTER = 0x80;

// The back end's capability record, filled once at start-up and copied into every unit.
struct VornBackend {
    uint32_t caps;
};
// Its capability bits are VornBackendBits (jit-options.h).

// A clause a leave exits, in the list vorn_find_leave_clauses returns (innermost first; an
// element stands for its clause and every clause before it).
struct VornExitedClause {
    uint32_t index;
    VornExceptionClause *clause;
};

struct VornBasicBlock {
    VornInst *last_ins;
    VornBasicBlock *next_bb;
    VornInst *code;
    int32_t block_number;
    int32_t dfn;
    int32_t out_count;
    int32_t in_count;
    VornBasicBlock **in_bb;
    VornBasicBlock **out_bb;
    int32_t in_capacity;
    int32_t out_capacity;
    const uint8_t *cil_code;
    int32_t cil_length;
    int32_t outer_il_offset;
    int32_t native_offset;
    int32_t native_length;
    uint32_t flags;
    VornBitSet *dominators;
    VornBitSet *dfrontier;
    VornBasicBlock *idom;
    GSList *dominated;   // dominator-tree children, newest first (pool cells)
    GList *loop_blocks;  // on a loop header: the blocks of the loops it heads (pool cells)
    VornBasicBlock *dfs_parent;
    int32_t region;
    uint8_t loop_depth;
    uint8_t is_loop_head;
    uint8_t out_of_line : 1;
    uint8_t not_useless : 1; // branch optimisation found code here: never removed as empty
    GSList *seq_points;
    VornInst *last_seq_point;
    int32_t max_vreg;
    // Emission: the pessimistic start offset estimated for branch forms, and the most bytes the
    // block's code may take (set before emission).
    int32_t max_offset;
    int32_t max_length;
    uint8_t extended;  // branches inside the block: its definitions may not all be reached
    // Importer state: the values a block expects and leaves on the evaluation stack.
    int32_t entry_stack_depth;
    int32_t exit_stack_depth;
    VornInst **entry_stack;
    VornInst **exit_stack;
    uint8_t starts_try : 1;
    uint8_t uses_jump_table : 1;
    // The entry stack is fixed: a predecessor handed over its values (entry_stack_depth of them,
    // possibly none) or the block was imported, which fixes an unknown state as empty.
    uint8_t entry_stack_known : 1;
    // Liveness (pool sets, one bit per variable): read before written, written, live on entry
    // and on exit.
    VornBitSet *gen_set;
    VornBitSet *kill_set;
    VornBitSet *live_in_set;
    VornBitSet *live_out_set;
    uint8_t has_array_access : 1; // array accesses or bounds checks the decomposition expands
    // Code generation: the try clauses a leave in this block exits (a position in the list of the
    // clauses, innermost last; the entries before it are the outer ones), the importer's mark
    // that the try starting here extends backwards over a call, and a copy of native_offset.
    uint8_t extend_try_block : 1;
    uint8_t calls_handler : 1; // the block holds an OP_CALL_HANDLER
    GList *try_hole_clauses;
    int32_t real_native_offset;
};

// Coarse live range of a variable: positions are (dfn << 18) + offset inside the block,
// compared unsigned; first_use starts with its block part 0xffff.
struct VornVarRange {
    uint32_t first_use;
    uint32_t last_use;
};

// Precise live interval: half-open [from, to) ranges, sorted by from, non-overlapping.
struct VornLiveRange {
    int32_t from;
    int32_t to;
    VornLiveRange *next;
};
struct VornLiveInterval {
    VornLiveRange *first;
    VornLiveRange *last;
};

struct VornMethodVar {
    uint32_t idx;
    VornVarRange range;
    int32_t spill_cost;
    int32_t reg;
    VornLiveInterval *interval;
    void *def;               // SSA: the defining instruction of this version
    void *uses;              // SSA: VornSsaUse list
    VornBasicBlock *def_bb;  // SSA: the block of def
    uint8_t cpstate;         // SSA constant propagation: 0 unknown, 1 constant, 2 not constant
    int32_t native_range_start;
    int32_t native_range_end;
    int32_t vreg;
};

// A safepoint whose runtime call lies out of line: the offset of its jne to the slow path, which
// jumps back to the instruction after that jne.
struct VornPollSlowPath {
    VornPollSlowPath *next;
    int32_t branch_offset;
};

// The back end's own part of the compile unit (x86-64): the method's call info, the frame-pointer
// decision, the callee-saved registers the prolog saves and where, and its debugger variables.
struct VornCfgArch {
    CallInfo *cinfo;
    bool omit_fp;
    bool omit_fp_computed;
    uint32_t saved_iregs;
    int32_t reg_save_area_offset;
    VornInst *ss_tramp_var;
    VornInst *bp_tramp_var;
    // Prolog: the bytes it allocates below the saved registers, and (frame pointer kept) their
    // distance from rbp to rsp.
    int32_t stack_alloc_size;
    int32_t sp_fp_offset;
    // The 16-byte slots, one per global xmm register in use, where a safepoint's slow path keeps
    // those registers across the runtime's poll (every xmm register is caller-saved).
    int32_t xmm_save_offset;
    // The safepoints' out-of-line slow paths, emitted after the method's body.
    VornPollSlowPath *poll_slow_paths;
};

struct VornCfg {
    VornMethod *method;
    VornMethodHeader *method_header;
    VornMemPool *mempool;
    VornInst **var_insts;
    VornMethodVar *var_records;
    uint32_t num_vars;
    uint32_t vars_capacity;
    uint32_t locals_start;
    VornBasicBlock *entry_bb;
    VornBasicBlock *exit_bb;
    VornBasicBlock *cbb;
    VornBasicBlock *bb_init;
    VornBasicBlock **bblocks_by_dfn;
    uint32_t num_bblocks;
    const uint8_t *il_code_start;
    VornBasicBlock **block_at_il_offset;
    uint32_t block_at_il_offset_len;
    int32_t outer_il_offset;
    const uint8_t *cur_ip;
    uint16_t *stack_temp_table;
    VornInst *ret;
    VornInst **args;
    VornInst **locals;
    VornInst *this_var;
    VornInst *rgctx_var;
    // Shared code: how the generic context is reached (a VornRgctxAccess), the per-method entry
    // list its fetches read, and the call that fills the method context at entry.
    int32_t rgctx_access;
    struct VornGSharedMethodInfo *gshared_info;
    VornInst *init_method_rgctx_ins;
    // Code shared over value types: the info template of its sizes and offsets, the variables
    // holding its runtime info and its area of variable-size locals, the pending OP_LOCALLOC of
    // that area, and per vreg the info entry + 1 of a variable-size local (-1: an argument passed
    // by reference).
    struct VornGSharedMethodInfo *gsharedvt_info;
    VornInst *gsharedvt_info_var;
    VornInst *gsharedvt_locals_var;
    VornInst *gsharedvt_locals_var_ins;
    VornInst *gsharedvt_locals_size_ins; // the load of the area's size from the runtime info
    int32_t *gsharedvt_vreg_to_idx;
    VornInst *got_var;
    int32_t vreg_counter;
    VornRegState *reg_state;
    VornInst **vreg_to_var_map;
    int32_t vreg_to_var_size;
    int32_t *ref_vregs;
    int32_t ref_vregs_size;
    int32_t *mp_vregs;
    int32_t mp_vregs_size;
    GHashTable *spill_vars_by_region;
    GHashTable *exception_vars_by_offset;
    VornJumpInfo *patches;
    uint8_t *native_code;
    int32_t code_size;
    int32_t code_length;
    uint64_t used_global_int_regs;
    uint64_t used_global_xmm_regs;
    uint32_t opt;
    uint32_t comp_done;
    int32_t verbose;
    uint32_t flags;
    uint32_t r4_stack_type;
    VornExceptionType exception_type;
    char *exception_message;
    VornError *error;
    VornJitInfo *jit_info;
    GPtrArray *seq_point_list;
    VornMethod *current_method;
    VornMethod *registered_method;
    GList *headers_to_free;
    struct VornCalleeCache *callee_cache; // jit/jit-callee-cache.h
    VornMemManager *mem_manager; // the method's memory manager (folded float constants)
    VornBackend backend;
    uint32_t stat_allocate_var;  // variables created, added to "Allocated vars" on publication
    uint32_t castclass_cache_index; // cast-cache sites numbered so far (the first is 1)
    uint32_t gshared : 1;
    uint32_t gsharedvt : 1;
    uint32_t gsharedvt_llvmonly : 1; // shared over value types in the llvm-only mode
    uint32_t disable_inline_rgctx_fetch : 1; // a lowering pass runs: no generic-context fetch may add blocks
    uint32_t compute_gc_maps : 1;
    // Set for a moving collector: references and other values never share a stack slot, and
    // reference stores get write barriers.
    uint32_t disable_reuse_ref_stack_slots : 1;
    uint32_t gen_write_barriers : 1;
    uint32_t float32_kept : 1;
    // Shared code compared a type parameter constrained to a value type at run time: its code
    // depends on that constraint.
    uint32_t vtype_constrained : 1;
    // Frame layout and emission (back end): offsets are relative to frame_reg (rbp, or rsp when
    // the frame pointer is omitted); param_area is the largest outgoing stack-argument area.
    VornCfgArch arch;
    int32_t frame_reg;
    uint32_t profiler_call_flags; // events the method raises (jit/front/jit-profiler.h)
    int32_t stack_offset;
    int32_t param_area;
    int32_t sig_cookie_offset;
    int32_t locals_min_stack_offset;
    int32_t locals_max_stack_offset;
    int32_t max_block_num;
    VornInst *vret_addr;
    VornInst *seq_point_info_var;
    // Call emission: the frame slot holding a register-returned struct's buffer address across
    // the call, the slot holding a dynamic call's argument buffer, and the patch records of
    // absolute call targets by address.
    VornInst *vret_addr_loc;
    VornInst *dyn_call_var;
    GHashTable *abs_patches;
    void *debug_info;
    void *graph_dump; // a VornCfgDumpContext while the unit's IR is streamed to a graph viewer
    uint32_t ret_var_is_local : 1;
    uint32_t create_lmf_var : 1;
    uint32_t lmf_ir : 1;
    uint32_t disable_omit_fp : 1;
    uint32_t gen_sdb_seq_points : 1;
    uint32_t compile_aot : 1;
    uint32_t disable_aot : 1; // the method refers to data only this process has
    // Prolog and epilog: the current canonical frame address rule, and whether the epilog's
    // unwind description was recorded.
    int32_t cur_cfa_reg;
    int32_t cur_cfa_offset;
    uint32_t has_unwind_info_for_epilog : 1;
    // Code generation (jit-codegen.h): offsets of the prolog's end and the epilog, the thunk area
    // the back end asked for and where it was placed, the records made during emission,
    // already-encoded unwind data the back end may leave instead of operations, and the dynamic
    // method's code record.
    int32_t prolog_end;
    int32_t epilog_begin;
    int32_t epilog_end;
    int32_t thunk_area_size;
    uint8_t *thunks;
    int32_t thunks_offset;
    uint32_t stat_code_reallocs;
    uint32_t stat_branch_opt_sweeps; // sweeps of branch optimisation over the layout, all runs
    uint32_t stat_region_steps;      // blocks the region marking of the clauses stepped on
    GList *try_hole_list;
    GSList *this_locations;
    GSList *rgctx_locations;
    GSList *unwind_ops;
    uint8_t *encoded_unwind_ops;
    uint32_t encoded_unwind_ops_len;
    struct VornJitDynamicMethodInfo *dynamic_info;
    // Symbol sequence points: the IL offsets the method's debug information names (a point is
    // emitted only there) and those that got one. Both sets are code-size bits from the pool.
    VornBitSet *symbol_seq_point_offsets;
    VornBitSet *emitted_seq_point_offsets;
    // Coverage: one 16-byte entry per IL offset (the IL address, then a 32-bit hit counter) that
    // every sequence point of the method counts into.
    VornProfilerCoverageInfo *coverage_info;
    // Switches the driver sets from the JIT flags, options and debug options; the importer and the
    // passes read them (aot_mode: precompiling; llvm_only/interp: the other code generator and the
    // interpreter; deopt_mode: may fall back to the interpreter).
    uint32_t run_class_init : 1;
    uint32_t aot_mode : 1;
    uint32_t full_aot : 1;
    uint32_t llvm_only : 1;
    uint32_t interp : 1;
    uint32_t deopt_mode : 1;
    uint32_t interpreter_entry_only : 1;
    uint32_t inlining_disabled : 1;
    uint32_t ret_var_set : 1; // an inlinee's ret stored into its return variable
    uint32_t disable_ssa : 1;
    uint32_t disable_safepoints : 1;
    uint32_t method_to_ir_done : 1;
    uint32_t has_calls : 1;
    uint32_t explicit_null_checks : 1;
    uint32_t compact_seq_points : 1;
    uint32_t gen_seq_points : 1;
    uint32_t symbol_seq_points : 1;
    uint32_t coverage_enabled : 1; // a profiler collects coverage of this method
    uint32_t address_taken : 1;
    uint32_t stack_mismatch : 1;
    uint32_t got_var_allocated : 1;
    uint32_t extend_live_ranges : 1;
    uint32_t has_emulated_ops : 1;
    uint32_t need_local_opts : 1; // spilling rewrote code that local propagation can improve
    uint32_t disable_vreg_to_lvreg : 1; // debugging: global-vreg handling keeps every variable
    // Branch optimisation: a conditional branch's false target may merge into its block (the block
    // becomes extended); throw blocks stay where the importer put them.
    uint32_t enable_extended_bblocks : 1;
    uint32_t disable_out_of_line_bblocks : 1;
    uint32_t jit_flags;
    int32_t inlining_depth;
    int32_t stat_il_size;
    VornType **argument_types;
    GList *methods_being_imported;
    VornInst *lmf_var;
    // The local holding the address of the thread's current-LMF pointer (LMF kept in IR).
    VornInst *lmf_address_var;
    // Liveness and allocation switches: no dead-argument or dead-definition removal, no init-locals
    // clean-up (or none of object-typed stores), no register or stack-slot sharing between
    // variables, no sharing of pointer-size slots between references and other values; and a
    // block too long for the position encoding (its ranges are not used).
    uint32_t disable_deadce_vars : 1;
    uint32_t disable_initlocals_opt : 1;
    uint32_t disable_initlocals_opt_refs : 1;
    uint32_t disable_reuse_registers : 1;
    uint32_t disable_reuse_stack_slots : 1;
    uint32_t disable_ref_noref_stack_slot_share : 1;
    uint32_t live_ranges_overflow : 1;
    uint32_t stat_n_regvars;
    uint32_t stat_locals_stack_size;
    // Local register allocation: the spill counter (reset per block), the spill-slot tables per
    // register bank and their lengths, and the per-vreg tracking array.
    int32_t spill_count;
    VornSpillInfo *spill_info[VORN_NUM_REGBANKS];
    int32_t spill_info_len[VORN_NUM_REGBANKS];
    VornRegTrack *reginfo;
    int32_t reginfo_len;
    // Call emission: the stack pointer saved before a checked indirect call (created on first
    // use), whether r10 carries an rgctx argument somewhere, and the unit's copy of the debug
    // option "check-pinvoke-callconv".
    VornInst *stack_balance_var;
    uint32_t rgctx_reg_used : 1;
    uint32_t check_pinvoke_callconv : 1;
};

// Virtual registers.
int32_t vorn_alloc_ireg(VornCfg *cfg);
int32_t vorn_alloc_lreg(VornCfg *cfg);
int32_t vorn_alloc_freg(VornCfg *cfg);
int32_t vorn_alloc_preg(VornCfg *cfg);
int32_t vorn_alloc_dreg(VornCfg *cfg, VornStackType stack_type);
int32_t alloc_dreg(VornCfg *cfg, VornStackType stack_type);
int32_t vorn_alloc_ireg_ref(VornCfg *cfg);
int32_t vorn_alloc_ireg_copy(VornCfg *cfg, int32_t vreg);
void vorn_mark_vreg_as_ref(VornCfg *cfg, int32_t vreg);
void vorn_mark_vreg_as_mp(VornCfg *cfg, int32_t vreg);

// Variables. A null result means the unit's exception_type was set.
VornInst *vorn_compile_create_var(VornCfg *cfg, VornType *type, int opcode);
VornInst *vorn_compile_create_var_for_vreg(VornCfg *cfg, VornType *type, int opcode, int32_t vreg);

// Blocks and instructions.
VornBasicBlock *new_bb(VornCfg *cfg);
void start_bb(VornCfg *cfg, VornBasicBlock *bb);
void add_ins(VornBasicBlock *bb, VornInst *ins);
void vorn_link_bblock(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to);
void link_bblock(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to);
void vorn_unlink_bblock(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to);
// Every predecessor of from becomes one of to instead, in order; from is left with none. Linear
// in the number of predecessors, however many there are.
void vorn_move_predecessors(VornCfg *cfg, VornBasicBlock *from, VornBasicBlock *to);
bool vorn_bblocks_linked(VornBasicBlock *from, VornBasicBlock *to);
void vorn_bblock_insert_before_ins(VornBasicBlock *bb, VornInst *pos, VornInst *ins);
void vorn_bblock_insert_after_ins(VornBasicBlock *bb, VornInst *pos, VornInst *ins);
void vorn_add_ins_to_end(VornBasicBlock *bb, VornInst *ins);
// Nullify: OP_NOP with no registers, left in the list. Delete: unlinked from the block (its
// first and last instruction fixed) and nullified; its own links stay so a walk can go on.
void vorn_nullify_ins(VornInst *ins);
void vorn_delete_ins(VornBasicBlock *bb, VornInst *ins);

// Regions and other unit services.
int32_t vorn_get_block_region_notry(VornCfg *cfg, int32_t region);
VornInst *vorn_find_spvar_for_region(VornCfg *cfg, int32_t region);
void vorn_cfg_set_exception(VornCfg *cfg, VornExceptionType type);
VornJumpInfo *vorn_patch_info_new(VornMemPool *mp, int32_t ip, int type, const void *target);
// 0 unless the unit compiles shared code, else the class's or method's context-used bits.
int mini_class_check_context_used(VornCfg *cfg, VornClass *klass);
int mini_method_check_context_used(VornCfg *cfg, VornMethod *method);
void *mini_get_int_to_float_spill_area(VornCfg *cfg);
void vorn_print_bb(VornBasicBlock *bb, const char *msg);
void vorn_print_code(VornCfg *cfg, const char *msg);
// Orders VornMethodVar pointers by the start of their interval; variables without a range last.
int compare_by_interval_start_pos_func(const void *a, const void *b);
void vorn_empty_compile(VornCfg *cfg);
void vorn_destroy_compile(VornCfg *cfg);
