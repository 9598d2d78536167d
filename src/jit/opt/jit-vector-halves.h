// The halves pass: a Vector256<T> value (32 bytes, two Vector128<T> halves) that never leaves the
// method's own code becomes two xmm values, so that loops over 256-bit vectors keep both halves in
// registers instead of copying 32-byte stack slots. Runs right after import, before any pass that
// gives vregs variables.
#pragma once

struct VornCfg;

// Splits every Vector256 vreg (a local, a stack temporary or an expanded member's result) whose
// every use is a whole-value move, a zeroing, a 32-byte load or store through an address, or a
// 16-byte access of one half through the address of its variable; any other use keeps the value in
// memory. Methods with exception clauses or debugger sequence points are left as they are.
void vorn_split_vector_halves(VornCfg *cfg);
