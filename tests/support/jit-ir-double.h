// What the double of the JIT front end's IR services (jit/jit-ir-records.h) records and lets
// tests set: recorded patches, line records, the stack-slot answer, machine-description
// lengths, and a growable code buffer for a compile unit.
#pragma once

#include <cstdint>
#include <vector>

struct VornCfg;

namespace jit_ir_double {

struct Patch {
    int ip;
    uint32_t type;
    const void *target;
};
extern std::vector<Patch> patches;
extern std::vector<std::pair<int, int>> line_records;  // (opcode, native offset)
extern std::vector<int> opened_blocks;                  // native offsets
// The answer of vorn_allocate_stack_slots: offsets per variable, total size, alignment.
extern std::vector<int32_t> stack_slots;
extern uint32_t stack_size, stack_align;
// Sets the machine-description maximum of an opcode (amd64_desc_max_len).
void set_max_len(int opcode, int len);
int max_len(int opcode);
// Gives the compile unit a zeroed heap code buffer of `size` bytes (freed by free_code).
void alloc_code(VornCfg *cfg, int size);
void free_code(VornCfg *cfg);
void reset();

} // namespace jit_ir_double
