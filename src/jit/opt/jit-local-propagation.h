// Block-local passes over the vreg IR: copy and constant propagation with folding, immediate
// forms and strength reduction of multiplication, division and remainder by constants; and
// dead-code elimination with reverse copy propagation. Nothing crosses a block boundary.
#pragma once

#include <cstdint>

struct VornCfg;

void vorn_local_cprop(VornCfg *cfg);
// Must run after global vregs were handled: a variable's definition is removed only when the
// same block defines the variable again later.
void vorn_local_deadce(VornCfg *cfg);

// "Optimized immediate divisions": divisions by constants turned into multiplications, over all
// compilations (atomic adds); the driver registers it with the JIT counters.
extern uint32_t vorn_stat_optimized_divisions;

// Multiplier and shift of a division by a constant (on the low 32 bits of the divisor).
struct VornSignedMagic {
    int32_t multiplier;
    int32_t shift;
};
struct VornUnsignedMagic {
    uint32_t multiplier;
    int32_t shift;
    bool add; // the quotient needs the dividend added back before the final shift
};
VornSignedMagic vorn_signed_magic(int32_t divisor);
VornUnsignedMagic vorn_unsigned_magic(uint32_t divisor);
