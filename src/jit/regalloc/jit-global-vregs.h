// The line between block-local vregs and variables: a vreg used in more than one block becomes a
// variable, and a variable used in one block only (and free to live in a register) becomes a
// plain vreg again. Afterwards the variable table is dense: index, inst_c0 and the record's idx
// agree for every variable.
#pragma once

struct VornCfg;

void vorn_handle_global_vregs(VornCfg *cfg);
