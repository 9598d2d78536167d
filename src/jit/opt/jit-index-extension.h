// Index extension removal over the vreg IR, after array accesses are expanded: the sign
// extension of an int32 variable that is never negative, and whose register never holds anything
// in its upper half, is the variable's own register, so address arithmetic and bounds compares
// read the variable directly. Likewise an int64 variable proven to lie in [0, INT32_MAX) where
// it is truncated to an int32 index: the truncation and extension give the variable back.
#pragma once

struct VornCfg;

// Drops every sign extension of such an int32 variable whose readers all take it as an address
// index or a 32-bit compare operand, and every sign extension of such an int64 variable (its
// readers then read the variable). Returns the number of extensions dropped.
int vorn_drop_index_extensions(VornCfg *cfg);
