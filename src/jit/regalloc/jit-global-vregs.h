// The line between block-local vregs and variables: a vreg used in more than one block becomes a
// variable, and a variable used in one block only (and free to live in a register) becomes a
// plain vreg again. Afterwards the variable table is dense: index, inst_c0 and the record's idx
// agree for every variable.
#pragma once

struct VornCfg;

void vorn_handle_global_vregs(VornCfg *cfg);
// Code shared over value types: arguments of variable size become OP_GSHAREDVT_ARG_REGOFFSET
// (their slot holds their address); locals of variable size become OP_GSHAREDVT_LOCAL with an
// info entry for their offset in the locals area. Fills cfg->gsharedvt_vreg_to_idx.
void vorn_allocate_gsharedvt_vars(VornCfg *cfg);
