// Object allocation for newobj, box and delegate construction. The result's dreg holds the new
// object; null means the unit's failure was set (abstract class, failed class or vtable).
#pragma once

#include "jit/ir/jit-cfg.h"

VornInst *handle_alloc(VornCfg *cfg, VornClass *klass, bool for_box, int context_used);

// The boxed form of val (already converted to klass's type); null after a failure.
VornInst *mini_emit_box(VornCfg *cfg, VornInst *val, VornClass *klass, int context_used);
// The payload address of the boxed klass in val after the rank and class checks (managed pointer).
VornInst *mini_handle_unbox(VornCfg *cfg, VornClass *klass, VornInst *val, int context_used);
// unbox.any of obj to a class shared over value types: the value (a typed load), after a cast
// check that treats an enum and its underlying type alike; InvalidCastException otherwise.
VornInst *handle_unbox_gsharedvt(VornCfg *cfg, VornClass *klass, VornInst *obj);
// The call of Nullable<T>.Unbox (UnboxExact for an enum T) on val; its value is the Nullable.
VornInst *handle_unbox_nullable(VornCfg *cfg, VornInst *val, VornClass *klass, int context_used);
// 1 when every bit of the flag is set in the enum value (int32 result). The value is read from
// enum_this when given, else it is the vreg enum_val_reg.
VornInst *mini_handle_enum_has_flag(VornCfg *cfg, VornClass *klass, VornInst *enum_this, int enum_val_reg,
                                    VornInst *enum_flag);
// castclass of obj to klass (a class that needs no generic context): obj when it is null or an
// instance, else InvalidCastException.
VornInst *mini_emit_castclass(VornCfg *cfg, VornInst *obj, VornClass *klass);
// With the "casts" option: record the object's class and the target class for the exception text
// (and clear the source on success).
void mini_save_cast_details(VornCfg *cfg, VornClass *klass, int obj_reg, bool null_check);
void mini_reset_cast_details(VornCfg *cfg);
