// Doubles of the code-generation driver's unwind and variable-location records, recording what
// the prolog and epilog report (amd64int-prolog-doubles.h).
#include "amd64int-prolog-doubles.h"

#include "jit/amd64-prolog.h"

std::vector<UnwindOp> unwind_ops;
int var_locations;

void vorn_emit_unwind_op(VornCfg *, int code_offset, int op, int reg, int value)
{
    unwind_ops.push_back({code_offset, op, reg, value});
}

void vorn_add_var_location(VornCfg *, VornInst *, bool, int, int, int, int) { var_locations++; }
