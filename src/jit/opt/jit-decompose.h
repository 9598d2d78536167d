// Decomposition of IR opcodes the x86-64 back end does not emit directly: checked arithmetic and
// conversions become compares with conditional exceptions, moves, extensions or masks; immediate
// forms can be turned back into register forms; whole-method passes lower value-type and array
// operations. Every rewrite keeps the rewritten value's stack type and destination register.
#pragma once

struct VornBasicBlock;
struct VornCfg;
struct VornInst;

// Rewrites ins, the last instruction of cfg->cbb; returns the instruction that now writes ins's
// dreg (ins itself, a replacement, or the last one appended). A replaced ins becomes OP_NOP.
VornInst *vorn_decompose_opcode(VornCfg *cfg, VornInst *ins);
// Loads ins's immediate into a fresh register placed before ins in bb and gives ins its register
// form. An opcode without a register form is fatal.
void vorn_decompose_op_imm(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins);
// 64-bit integers live in one register on this target: nothing to do.
void vorn_decompose_long_opts(VornCfg *cfg);
