// Tables and register-state helpers the local allocator's files share; not for other passes.
#pragma once

#include <cstdint>

#include "jit/regalloc/jit-regalloc.h"

extern const uint64_t regbank_callee_regs[VORN_NUM_REGBANKS];
extern const uint16_t regbank_move_ops[VORN_NUM_REGBANKS];
extern const uint16_t regbank_load_ops[VORN_NUM_REGBANKS];
extern const uint16_t regbank_store_ops[VORN_NUM_REGBANKS];
extern const int32_t regbank_spill_var_size[VORN_NUM_REGBANKS];
// Description character to fixed register (a rax, d rdx, s rcx, A rdi), -1 for the others.
extern int8_t desc_to_fixed_reg[256];

// The bank sharing banks 1 and 4's registers, -1 for the others.
int vorn_jit_mirror_bank(int bank);
uint64_t &vorn_jit_bank_free(VornRegState *rs, int bank);
// Sets or clears the register's free bit, mirrored.
void vorn_jit_regstate_set_free(VornRegState *rs, int hreg, int bank, bool free);
