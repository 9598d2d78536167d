// Double of the decomposition pass's immediate-form rewrite that lowering calls
// (jit/amd64-lower.h), until it lands: instructions keep their form; tests that lower hand-built
// IR use only immediates the emitters encode directly.
#include "jit/amd64-lower.h"

void vorn_decompose_op_imm(VornCfg *, VornBasicBlock *, VornInst *) {}
