// Call lowering: a call's arguments, struct arguments and return buffer in the machine-level form
// that register allocation and emission expect, placed by the signature's CallInfo. Scalars bound
// for the stack are stored to [rsp + offset] first, so they never lengthen the live ranges of
// register arguments; each register argument is a fresh vreg bound to its hard register on the
// call; a struct argument becomes an outarg_vt that vorn_arch_emit_outarg_vt expands later.
#pragma once

#include <cstdint>

#include "jit/regalloc/jit-regalloc.h" // vorn_call_inst_add_outarg_reg

struct VornCallInst;
struct VornCfg;
struct VornInst;
struct VornMethod;

// A struct argument this large or larger fails the compile as an invalid program.
constexpr int32_t AMD64_MAX_STRUCT_ARG_SIZE = 10000;

// Lowers the call's arguments and return value into cfg->cbb; returns the stack bytes it uses.
uint32_t vorn_arch_emit_call(VornCfg *cfg, VornCallInst *call);
// Expands one outarg_vt whose struct address is in src->dreg.
void vorn_arch_emit_outarg_vt(VornCfg *cfg, VornInst *ins, VornInst *src);
// Moves the method's return value into the return variable.
void vorn_arch_emit_setret(VornCfg *cfg, VornMethod *method, VornInst *val);
