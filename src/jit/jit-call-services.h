// The call emitter's entry points the field, object and array emitters use: a helper call by
// id, an indirect call through an address, and a call of a known method. Each appends the call
// to the unit's current block and returns it; its dreg holds the result (-1 for void calls).
#pragma once

#include "icall/jit-icall-reg.h"
#include "jit/jit-ir.h"

struct VornMethodSignature;

VornCallInst *vorn_emit_jit_icall_id(VornCfg *cfg, VornJitICallId id, VornInst **args);
VornInst *mini_emit_calli(VornCfg *cfg, VornMethodSignature *sig, VornInst **args, VornInst *addr,
                          VornInst *imt_arg, VornInst *rgctx_arg);
VornInst *vorn_emit_method_call(VornCfg *cfg, VornMethod *method, VornInst **args, VornInst *this_ins);
