// Machine code for the integer families of the x86-64 back end: arithmetic, shifts,
// multiplication and division, extensions, constants, memory-operand arithmetic, compares,
// conditional sets and moves, branches, conditional exceptions, loads, stores and atomics.
// Registers are hardware numbers by now. Every emitter writes through the encoder and is reached
// through one dispatch keyed by opcode; an opcode outside these families has no emitter here.
// Emitters write at most the bytes their description row allows and never check buffer room.
#pragma once

#include <cstddef>
#include <cstdint>

#include "arch/amd64/amd64-encoder.h"

struct VornCfg;
struct VornBasicBlock;
struct VornInst;

// Emits `ins` of block `bb` at `code` (which advances); false, with nothing written, when the
// opcode has no emitter among these families.
bool amd64_emit_int_ins(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code);
// Whether an opcode has an emitter here.
bool amd64_has_int_emitter(int opcode);

// Start-up: registers every emitter of these families with the block driver.
void amd64_register_int_emitters(void);
// A jcc on `cc` to the code that throws the core-library exception `exc_name`: a branch to a local
// handler block when one catches it here, else a long jcc with an `EXC` patch.
void amd64_emit_cond_exc(VornCfg *cfg, VornBasicBlock *bb, uint8_t *&code, X86CondCode cc, bool is_signed,
                         const char *exc_name);

// Allocates the block of `size_reg` bytes (a multiple of 16) below rsp, probing page by page, and
// zeroes it when `ins` has the zeroing flag; the block starts param_area bytes above the new rsp.
void vorn_emit_stack_alloc(VornCfg *cfg, uint8_t *&code, VornInst *ins, int size_reg);

// What this header's users also call, declared once beside the code that defines it.
#include "sgen/api/sgen-vorn-info.h"
