// Doubles of the code-generation driver's unwind-op and variable-location records, which the
// prolog's object file references, for test binaries that emit no prolog: nothing is recorded.
// A binary with its own recording doubles links those instead of this file.
#include "jit/amd64-prolog.h"

void vorn_emit_unwind_op(VornCfg *, int, int, int, int) {}
void vorn_add_var_location(VornCfg *, VornInst *, bool, int, int, int, int) {}
