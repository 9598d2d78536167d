// The x86-64 machine description, generated from the one list in amd64-desc.def: rows of
// VORN_INST_MAX bytes (dest, src1, src2, src3, maximum length, clobber; 0 means none; row 0 all
// zero), and one row number per IR opcode counted from OP_LOAD, 0 for an opcode without a row,
// with VORN_DESC_IDX_SENTINEL in the entry of OP_LAST. The emitters never write more bytes for an
// instruction than its row's length; the block driver checks it after every instruction.
#pragma once

#include <cstdint>

#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"

extern const char *const vorn_amd64_desc;
extern const uint16_t *const vorn_amd64_desc_idx;
// Rows in vorn_amd64_desc, row 0 included.
extern const int vorn_amd64_desc_rows;

// The description row of an opcode, or null when it has none (or is no IR opcode).
const char *vorn_amd64_ins_spec(int opcode);
// The most bytes the opcode's emitter writes; 0 for an opcode without a row.
int vorn_amd64_max_len(int opcode);

// The first opcode whose row names a dest, src1 or src2 that mini_ins_info leaves blank; -1 when
// every row agrees, VORN_IR_OPCODE_COUNT when the OP_LAST entry lacks the sentinel.
int vorn_amd64_desc_first_inconsistent(const char *desc, const uint16_t *desc_idx);

// Start-up: checks the description against the opcode list (a mismatch is fatal: "Instruction
// metadata for %s inconsistent.\n") and hands it and the register names to the IR printer.
void vorn_amd64_desc_init(void);

// Whether the back end emits an atomic IR opcode natively: every load, store, add, exchange and
// compare-and-swap of the atomic range, not the and/or forms; any other opcode answers false.
bool vorn_arch_opcode_supported(int opcode);
