// Whole-method lowering of value-type operations (moves, zeroing, loads and stores through an
// address, outgoing value-type arguments, calls returning value types, boxing) and of array
// operations (length loads, bounds checks, one-dimensional allocation, typed references) into
// address computations, memory copies, plain loads and helper calls.
#pragma once

struct VornCfg;

void vorn_decompose_vtype_opts(VornCfg *cfg);
void vorn_decompose_array_access_opts(VornCfg *cfg);
