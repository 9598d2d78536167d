// The per-block passes that adapt machine-independent IR to what the x86-64 emitters encode: the
// lowering pass (immediates and displacements beyond 32 bits go through registers, immediate
// division becomes its register form) on virtual registers, and the two peephole passes, the first
// before and the second after local register allocation. They rewrite instructions in place or
// insert new ones before the current one; a nullified instruction is `nop` with no registers.
#pragma once

struct VornCfg;
struct VornBasicBlock;
struct VornInst;

void vorn_arch_lowering_pass(VornCfg *cfg, VornBasicBlock *bb);
void vorn_arch_peephole_pass_1(VornCfg *cfg, VornBasicBlock *bb);
void vorn_arch_peephole_pass_2(VornCfg *cfg, VornBasicBlock *bb);

// What this header's users also call, declared once beside the code that defines it.
#include "jit/opt/jit-decompose.h"
