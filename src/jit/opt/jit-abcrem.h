// Bounds-check, this-check and null-check removal over SSA form. Every integer definition is
// summarised as a relation to a constant, to another vreg plus a delta, or to a phi's arguments;
// a walk of the dominator tree adds the facts that a block's incoming conditional branch and the
// checks kept before it establish, and a check goes when the facts prove it cannot fail. Facts
// live only while the dominator subtree of the block that added them is walked. The only change
// to the IR is that removed checks become OP_NOP.
#pragma once

struct VornCfg;

void vorn_perform_abc_removal(VornCfg *cfg);
