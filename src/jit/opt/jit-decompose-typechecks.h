// Expansion of OP_ISINST and OP_CASTCLASS into inline tests over the object's vtable and class,
// and the check builders the expansion and the importer share. A failed cast raises
// "InvalidCastException" through the conditional-exception opcodes; a null object passes.
// Block arguments may be null where the builder says so: a missing false block means "throw".
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

// Replaces every OP_ISINST and OP_CASTCLASS of every block.
void vorn_decompose_typechecks(VornCfg *cfg);

// The isinst test of src against klass; returns the instruction whose dreg holds the result.
VornInst *handle_isinst(VornCfg *cfg, VornClass *klass, VornInst *src, int context_used);

void mini_emit_castclass_inst(VornCfg *cfg, int32_t obj_reg, int32_t klass_reg, VornClass *klass,
                              VornInst *klass_inst, VornBasicBlock *object_is_null);
void mini_emit_isninst_cast_inst(VornCfg *cfg, int32_t klass_reg, VornClass *klass, VornInst *klass_ins,
                                 VornBasicBlock *false_target, VornBasicBlock *true_target);
void mini_emit_iface_cast(VornCfg *cfg, int32_t vtable_reg, VornClass *klass, VornBasicBlock *false_target,
                          VornBasicBlock *true_target);
void mini_emit_iface_class_cast(VornCfg *cfg, int32_t klass_reg, VornClass *klass, VornBasicBlock *false_target,
                                VornBasicBlock *true_target);
void mini_emit_max_iid_check(VornCfg *cfg, int32_t max_iid_reg, VornClass *klass, VornBasicBlock *false_target);
void mini_emit_interface_bitmap_check(VornCfg *cfg, int32_t intf_bit_reg, int32_t base_reg, int32_t offset,
                                      VornClass *klass);
void mini_emit_class_check_inst(VornCfg *cfg, int32_t klass_reg, VornClass *klass, VornInst *klass_inst);
void mini_emit_class_check(VornCfg *cfg, int32_t klass_reg, VornClass *klass);
void mini_emit_class_check_branch(VornCfg *cfg, int32_t klass_reg, VornClass *klass, int branch_op,
                                  VornBasicBlock *target);

// Whether a generic instance (or, with context_used, a generic definition) has a co- or
// contravariant parameter whose argument is a reference type.
bool mini_class_has_reference_variant_generic_argument(VornCfg *cfg, VornClass *klass, int context_used);
