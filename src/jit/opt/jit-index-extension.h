// Index extension removal over the vreg IR, after array accesses are expanded: the sign
// extension of an int32 variable that is never negative, and whose register never holds anything
// in its upper half, is the variable's own register, so address arithmetic and bounds compares
// read the variable directly.
#pragma once

struct VornCfg;

// Drops every sign extension of such a variable whose readers all take it as an address index
// or a 32-bit compare operand. Returns the number of extensions dropped.
int vorn_drop_index_extensions(VornCfg *cfg);
