// Array element addressing, bounds checks, the exact array-type check and the element store,
// shared by the importer's array opcodes and the call path's array accessors. Array layout:
// bounds pointer at 16, length (u32) at 24, elements from 32; a bounds record is {u32 length,
// i32 lower bound}. Indexes are compared with the zero-extended length at 64 bits.
#pragma once

#include "jit/jit-cfg.h"

// The address of element index of the one-dimensional array arr (managed pointer, klass).
VornInst *mini_emit_ldelema_1_ins(VornCfg *cfg, VornClass *klass, VornInst *arr, VornInst *index, bool bcheck,
                                  bool bounded);
// IndexOutOfRangeException unless index (a 64-bit register) is below the array's length.
void mini_emit_bounds_check_offset(VornCfg *cfg, int32_t array_reg, int32_t index_reg);
// ArrayTypeMismatchException unless obj's vtable is array_class's; false when that vtable fails.
bool mini_emit_check_array_type(VornCfg *cfg, VornInst *obj, VornClass *array_class);
// The element store of sp[2] into sp[0][sp[1]]; null when nothing was stored.
VornInst *mini_emit_array_store(VornCfg *cfg, VornClass *klass, VornInst **sp, bool safety_checks);
// The index widened to 64 bits (sign-extended when it is an int32).
VornInst *mini_emit_sext_index_reg(VornCfg *cfg, VornInst *index);
