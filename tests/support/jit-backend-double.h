// What the double of the services frame layout and the block driver call (jit/amd64-emit-services.h)
// records and lets tests set: line records and opened blocks, and a zeroed
// heap code buffer for a compile unit. Patches go to the unit's own patch list.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct VornCfg;

namespace jit_backend_double {

extern std::vector<std::pair<int, int>> line_records; // (opcode, native offset)
extern std::vector<int> opened_blocks;                 // native offsets

// Gives the unit a zeroed heap code buffer of `size` bytes; free_code releases it.
void alloc_code(VornCfg *cfg, int size);
void free_code(VornCfg *cfg);
void reset();

} // namespace jit_backend_double
