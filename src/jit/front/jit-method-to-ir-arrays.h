// Array element addressing, bounds checks, the exact array-type check and the element store,
// shared by the importer's array opcodes and the call path's array accessors. Array layout:
// bounds pointer at 16, length (u32) at 24, elements from 32; a bounds record is {u32 length,
// i32 lower bound}. An int32 index is compared with the 32-bit length word (lengths never exceed
// INT32_MAX); any other index with the zero-extended length at 64 bits.
#pragma once

#include "jit/ir/jit-cfg.h"

// Whether a unit shared over value types reads the array element size of klass at run time (its
// size varies with the instantiation).
bool mini_array_element_size_varies(VornCfg *cfg, VornClass *klass);
// The address of element index of the one-dimensional array arr (managed pointer, klass); an
// element of varying size is scaled by the size from the unit's gsharedvt info.
VornInst *mini_emit_ldelema_1_ins(VornCfg *cfg, VornClass *klass, VornInst *arr, VornInst *index, bool bcheck,
                                  bool bounded);
// The named exception unless index (a 64-bit register) is below the 32-bit length at
// length_offset of the array (or string) object. int32_index: the register holds a sign-extended
// int32, compared in one instruction with the length word in memory.
void mini_emit_bounds_check_offset(VornCfg *cfg, int32_t array_reg, int32_t length_offset, int32_t index_reg,
                                   const char *exception, bool int32_index);
// The same check as compare and conditional exception, whatever the optimisations; with the
// bounds-check removal on, the first form emits OP_BOUNDS_CHECK (array, index; inst_p0 the
// exception name, inst_imm the length offset, type INT32 for an int32 index) and decomposition
// expands it through this one.
void mini_emit_bounds_check_expanded(VornCfg *cfg, int32_t array_reg, int32_t length_offset, int32_t index_reg,
                                     const char *exception, bool int32_index);
// ArrayTypeMismatchException unless obj's vtable is array_class's; false when that vtable fails.
bool mini_emit_check_array_type(VornCfg *cfg, VornInst *obj, VornClass *array_class);
// The element store of sp[2] into sp[0][sp[1]]; null when nothing was stored.
VornInst *mini_emit_array_store(VornCfg *cfg, VornClass *klass, VornInst **sp, bool safety_checks);
// The index widened to 64 bits (sign-extended when it is an int32).
VornInst *mini_emit_sext_index_reg(VornCfg *cfg, VornInst *index);
// The element address for an array accessor method ("Get", "Set" or "Address") of any rank:
// rank 1 as above, rank 2 inline with both bounds checked, higher ranks through the array-address
// method of the marshalling layer. sp holds the array then the indexes.
VornInst *mini_emit_ldelema_ins(VornCfg *cfg, VornMethod *cmethod, VornInst **sp, bool is_set);
// An array accessor call: "Get" returns the loaded element, "Address" the element address (after
// the exact type check unless the element is a value type or readonly), "Set" the store; null
// for any other name or when the type check failed the unit.
VornInst *mini_emit_array_accessor(VornCfg *cfg, VornMethod *cmethod, VornMethodSignature *fsig, VornInst **sp,
                                   bool readonly);
