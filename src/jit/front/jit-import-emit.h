// Small IR emitters the importer's opcode handlers share. Each appends to the unit's current
// block `cbb`; the branch emitter also makes a new fall-through block current. Registers come
// from the unit's counter, so an emitter never reuses a value a caller still holds.
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

// One instruction with the given registers and immediate (data word 1).
VornInst *vorn_jit_import_emit(VornCfg *cfg, int op, int32_t dreg, int32_t sreg1, int32_t sreg2, int64_t imm);
// A pointer-sized load from base + offset into a new native-int register.
VornInst *vorn_jit_import_emit_load(VornCfg *cfg, int op, int32_t base, int64_t offset);
// A conditional exception of the named class (op one of OP_COND_EXC_*).
void vorn_jit_import_emit_cond_exc(VornCfg *cfg, int op, const char *name);
// An int32 constant in a new register.
VornInst *vorn_jit_import_emit_iconst(VornCfg *cfg, int32_t value);
// A native-int constant holding p.
VornInst *vorn_jit_import_emit_pconst(VornCfg *cfg, const void *p);
// The address of variable var (managed pointer); marks var indirect and the unit address-taken.
// In code shared over value types the address of a variable-size variable keeps the gsharedvt
// info and locals variables live (handle_gsharedvt_ldaddr).
VornInst *vorn_jit_import_emit_ldaddr(VornCfg *cfg, VornInst *var);
// The variable a value lives in: the one its vreg already names, else a new local of type.
VornInst *vorn_jit_import_variable_of(VornCfg *cfg, VornInst *value, VornType *type);
// Keeps the gsharedvt info and locals variables live where a variable-size variable's address
// is taken: its address is computed from them once the frame is laid out.
void handle_gsharedvt_ldaddr(VornCfg *cfg);
// A conditional branch op taken to target; the fall-through is a new block, which becomes cbb.
void vorn_jit_import_emit_branch_block(VornCfg *cfg, int op, VornBasicBlock *target);
// An object constant: the address `value` itself in JIT code; ahead of time a patchable constant
// of patch kind patch_type for `target`. Native int.
VornInst *vorn_jit_import_emit_object_constant(VornCfg *cfg, int patch_type, const void *target, const void *value);
