// The working records of copy and constant propagation, shared by its three files: the walk and
// its clean-ups (transform-cprop.cpp), the constant rules (transform-cprop-fold.cpp) and the move
// and address-forwarding rules (transform-cprop-forward.cpp). What is known about a var's value
// is known within one block only: a block's start resets the record of every var the block
// names, and the walk never reads the record of a var the current block does not name.
#pragma once

#include <cstdint>

#include "interp/transform/transform.h"

enum InterpVarValueKind : int32_t {
    VAR_VALUE_NONE = 0,
    VAR_VALUE_COPY = 1,
    VAR_VALUE_I4 = 2,
    VAR_VALUE_I8 = 3,
    VAR_VALUE_R4 = 4,
    VAR_VALUE_NON_NULL = 5,
};

struct InterpVarValue {
    int32_t kind;
    union {
        int32_t copy_of;
        int32_t i;
        int64_t l;
        uint32_t f_bits;
    } value;
    InterpInstr *def;  // latest definition in the current block, or null
    int32_t def_index; // the instruction index at which def was processed
    int32_t use_count; // source occurrences in the current block, counted before replacement
};

// The propagation's own flag names for the var bits it owns.
constexpr uint32_t INTERP_LOCAL_FLAG_DEAD = INTERP_LOCAL_FLAG_UNREAD;
constexpr uint32_t INTERP_LOCAL_FLAG_UNDEFINED_USE = INTERP_LOCAL_FLAG_CPROP_MARK;
constexpr uint32_t INTERP_LOCAL_FLAG_LOCAL_ONLY = INTERP_LOCAL_FLAG_BLOCK_ONLY;

struct CpropState {
    InterpTransformState *td;
    InterpVarValue *values;
    int32_t *ref_count; // the method-wide use counts (td->local_ref_count)
    int32_t index;      // the instruction index within the current block
    // The index of the latest instruction of the block that may throw inside a protected range
    // (-1 when none): a definition before it may be read by a handler, so it is never deleted
    // for being redefined after it.
    int32_t protected_throw_index;
    bool retry;
};

bool cprop_tracing(const CpropState *s);
void cprop_trace_ins(const CpropState *s, const char *text, InterpInstr *ins);
// Whether an opcode is a definition without side effects (deleted when its value is unused).
bool cprop_is_pure_def(int opcode);
bool cprop_is_constant(const InterpVarValue *v);
// The record's constant read with the width of an operation: 32-bit or 64-bit.
int64_t cprop_constant_value(const InterpVarValue *v, bool wide);

// --- constants and folding (transform-cprop-fold.cpp) -------------------------------------------

void cprop_record_constant(CpropState *s, InterpInstr *ins);
// Makes ins load a 64-bit constant into dreg (in place when it has room, else a new "ldc.i8"
// after it) and returns the instruction that loads it.
InterpInstr *cprop_rewrite_const_i8(CpropState *s, InterpInstr *ins, int64_t value, int dreg);
// Each fold returns the instruction after which the walk continues.
InterpInstr *cprop_fold_unop(CpropState *s, InterpInstr *ins);
// Sets *folded when the binop became a constant load.
InterpInstr *cprop_fold_binop(CpropState *s, InterpInstr *ins, bool *folded);
void cprop_fold_unop_branch(CpropState *s, InterpBlock *bb, InterpInstr *ins);
void cprop_fold_binop_branch(CpropState *s, InterpBlock *bb, InterpInstr *ins);
InterpInstr *cprop_fold_simd_create(CpropState *s, InterpInstr *ins);

// --- moves and address forwarding (transform-cprop-forward.cpp) ----------------------------------

InterpInstr *cprop_move(CpropState *s, InterpInstr *ins);
void cprop_idempotent_binop(CpropState *s, InterpInstr *ins);
// The rules for an instruction reading through an address: loads, stores, field accesses,
// initobj, span items and null checks.
InterpInstr *cprop_forward_address(CpropState *s, InterpInstr *ins);
