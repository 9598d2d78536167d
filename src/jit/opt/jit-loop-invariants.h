// Loop-invariant hoisting over the vreg IR, after array accesses are expanded: the length of an
// array held in a variable the loop never writes, and the sign extension of such an int32
// variable, are computed once in the loop's preheader into a new variable the loop reads.
#pragma once

struct VornCfg;

// Hoists out of every natural loop with one entry edge from a block that only falls or branches
// into the loop header. Returns the number of instructions hoisted.
int vorn_hoist_loop_invariants(VornCfg *cfg);
