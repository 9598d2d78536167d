// The importer's per-invocation state, shared by the main loop (jit-import.cpp) and the opcode
// handlers (jit-method-to-ir-*.cpp). The evaluation stack holds max_stack values; every push goes
// through vorn_jit_import_push, which refuses to grow past it.
#pragma once

#include <cstdint>

#include "eglib/glist.h"
#include "jit/ir/jit-cfg.h"

struct GSList;
struct VornIlBlock;
struct VornMethodHeader;
struct VornMethodSignature;
struct VornBitSet;

enum VornImportResult : uint8_t {
    IMPORT_OK,
    IMPORT_UNVERIFIED, // invalid IL: the unverified exit builds the message
    IMPORT_EXCEPTION,  // exception_type is set
    IMPORT_ERROR,      // the unit's error record holds the failure
};

constexpr uint32_t PREFIX_VOLATILE = 4;
constexpr uint32_t PREFIX_UNALIGNED = 8;
constexpr uint32_t PREFIX_NO_TYPECHECK = 4;
constexpr uint32_t PREFIX_NO_RANGECHECK = 16;
constexpr uint32_t PREFIX_NO_NULLCHECK = 128;

// Classes whose initialisation check the current block already emitted (newest first).
struct VornCheckedClass {
    VornClass *klass;
    VornCheckedClass *next;
};

struct VornImportState {
    VornCfg *cfg;
    VornMethod *method;
    VornMethodHeader *header;
    VornMethodSignature *sig;
    const uint8_t *start;
    const uint8_t *end;
    const uint8_t *ip;
    const uint8_t *next_ip;
    VornInst **stack_start;
    VornInst **sp;
    int max_stack;
    int num_args;
    int new_block_pending;
    VornBasicBlock *pending_block;
    VornBasicBlock *start_bb;
    VornBasicBlock *end_bb;
    VornBasicBlock *init_bb;
    VornBasicBlock *init_bb2;
    // Inlinee import (method is not the unit's): the caller's values of the arguments, the
    // return variable (null for void), the call's IL offset every block of the body carries, and
    // whether `this` is null-checked first.
    bool inlinee;
    bool check_this;
    VornInst **inline_args;
    VornInst *inline_return_var;
    int32_t call_site_offset;
    uint32_t prefix_flags;
    bool readonly_prefix;
    bool tail_prefix;
    bool no_verify;
    bool no_verify_stores;
    bool emit_seq_points;
    bool zero_init_locals;
    bool skip_dead_code;
    bool side_effect_free;
    bool save_last_error_pending;
    // A call of this import has been followed by a sequence point since the last "nop": the point
    // after the next call marks the last one as following a nested call.
    bool call_seq_point_emitted;
    VornInst *last_seq_point; // the last point emit_seq_point made for this import
    // A wrapper called the thread-detach helper, after the profiler's leave event it emitted
    // first: the return emits no second one (the thread is no longer the runtime's).
    bool detached_before_ret;
    // The callee the next callvirt makes directly (the ldarg look-ahead); consumed by that call.
    VornMethod *callvirt_override;
    // The class of a pending `constrained.` prefix; consumed by the next call.
    VornClass *constrained_class;
    // newobj: classes whose constructor check this method already emitted, and the shared
    // argument buffer of array constructors (an OP_LOCALLOC_IMM in the set-up block).
    GSList *class_inits;
    VornInst *array_args;
    const char *overflow_exception_name;
    int32_t inline_cost;
    int32_t call_count;
    VornCheckedClass *init_checked_classes; // reset whenever a new block starts
    VornIlBlock *simple_blocks; // the unit's cached split of the body: read, never changed
    GList being_imported;       // this import's cell of cfg->methods_being_imported (data null: not linked)
    VornIlBlock *cur_simple;
    // One bit per IL byte, set where an instruction starts: the only offsets a block, a branch or
    // a clause may name (ECMA-335 III.1.7.2). Null until the set-up has walked the body.
    VornBitSet *instruction_starts;
    // The opcode decoded before the current one in the same block (-1 at a block's start).
    int prev_opcode;
    // The prefixes read since the last instruction that is not one (bits of import_prefix_bit).
    uint32_t pending_prefixes;
    // Decoded operand of the current instruction.
    int opcode;
    int64_t n;
    uint32_t token;
    const uint8_t *target;
};

inline int import_depth(VornImportState *st) { return static_cast<int>(st->sp - st->stack_start); }
// Pushes ins; false (invalid IL) when the stack already holds max_stack values.
bool vorn_jit_import_push(VornImportState *st, VornInst *ins);
// The call cost step of internal pointer-constant opcodes and calls.
void vorn_jit_import_charge_call(VornImportState *st);
// The block at an IL offset, created on first use; null when outside the body or not at the
// start of an instruction.
VornBasicBlock *vorn_jit_import_block_at(VornImportState *st, int64_t offset);
// False (invalid IL) when a branch from the current instruction to offset may not go there
// (vorn_il_branch_allowed).
bool vorn_jit_import_transfer_ok(VornImportState *st, int64_t offset);
// A run-time MethodAccessException when the method being imported may not reach cmethod.
void vorn_jit_import_check_method_access(VornImportState *st, VornMethod *cmethod);
// The ldarg look-ahead: the final override a callvirt right after the load of an argument of
// ordinary class type param_type calls directly; null when the call keeps its dispatch.
VornMethod *try_prepare_objaddr_callvirt_optimization(VornImportState *st, VornType *param_type);
// A sequence point of the IL offset appended to bb (null: made but not placed), with the point
// flags (interruption point, non-empty stack, nested call).
VornInst *vorn_jit_import_append_seq_point(VornCfg *cfg, VornBasicBlock *bb, int64_t il_offset, uint8_t flags);
// After a call (nested marks kept) or an object creation: with the debug information's sequence
// points, a point at the next instruction marked as after a call, unless the debug information
// names that offset itself (the main loop then puts one there).
void vorn_jit_import_seq_point_after_call(VornImportState *st, bool call);
// Spills the stack for the current block's successors; false when it does not merge with what
// a successor expects.
bool vorn_jit_import_spill_stack(VornImportState *st, int count);
// Fixes or checks that a block is entered with count values; false on a mismatch.
bool vorn_jit_import_entry_depth_matches(VornBasicBlock *bb, int count);
// A register move from variable var into a new vreg, appended to cbb.
VornInst *vorn_jit_import_load_var(VornCfg *cfg, VornInst *var);
// A register move of value into var, appended to cbb.
VornInst *vorn_jit_import_store_var(VornCfg *cfg, VornInst *var, VornInst *value);
// float32/float64 adjustment before a store into a location of type.
VornInst *convert_value(VornCfg *cfg, VornType *type, VornInst *ins);

// 1 when value may not be stored into a location of type target.
int target_type_is_incompatible(VornCfg *cfg, VornType *target, VornInst *value);
int vorn_type_to_stloc_coerce(VornType *type);

using VornImportHandler = VornImportResult (*)(VornImportState *st);
// Fill the dispatch table rows of each opcode family; rows left null are undefined opcodes.
void vorn_import_register_locals(VornImportHandler *table);
void vorn_import_register_arith(VornImportHandler *table);
void vorn_import_register_branches(VornImportHandler *table);
void vorn_import_register_calls(VornImportHandler *table);
void vorn_import_register_newobj(VornImportHandler *table);
void vorn_import_register_fields(VornImportHandler *table);
void vorn_import_register_objects(VornImportHandler *table);
void vorn_import_register_arrays(VornImportHandler *table);
void vorn_import_register_vtypes(VornImportHandler *table);
void vorn_import_register_eh(VornImportHandler *table);
void vorn_import_register_tokens(VornImportHandler *table);
void vorn_import_register_ftn(VornImportHandler *table);
