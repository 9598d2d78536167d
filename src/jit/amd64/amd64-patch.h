// Repointing an emitted branch, call or 64-bit immediate load at a new target. The displacement
// or immediate is written in place; a displacement that does not fit its field is fatal, so a
// caller may only patch a short form when the target is known to be within reach.
#pragma once

#include <cstdint>

void vorn_x86_patch(uint8_t *code, const uint8_t *target);
void vorn_amd64_patch(uint8_t *code, const uint8_t *target);
