// Local alias analysis: within one block, loads and stores through the address of a local
// (ldaddr) become register moves and constants, null checks of such addresses go, and the
// address-taken flag of every variable is recomputed, so locals whose address no longer escapes
// live in registers again.
#pragma once

#include <cstdint>

struct VornCfg;

void vorn_local_alias_analysis(VornCfg *cfg);

// The JIT statistics this pass feeds ("Aliases found", "Aliases eliminated", "Aliased loads
// eliminated", "Aliased stores eliminated"), kept with the driver's counters.
enum VornAliasCounter : int {
    VORN_ALIASES_FOUND = 0,
    VORN_ALIASES_ELIMINATED = 1,
    VORN_ALIASED_LOADS_ELIMINATED = 2,
    VORN_ALIASED_STORES_ELIMINATED = 3,
};
void vorn_jit_count_alias(VornAliasCounter counter, int32_t amount);
int32_t vorn_jit_alias_counter(VornAliasCounter counter);
