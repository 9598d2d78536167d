// Spilling after global allocation: a variable in a register (OP_REGVAR) is replaced by its hard
// register, a variable in a frame slot (OP_REGOFFSET) by a load before each use and a store after
// each definition, fused into x86-64 memory-operand forms where they allow. Afterwards no
// instruction names a variable's vreg. A loaded value is reused inside its block until a call.
#pragma once

struct VornCfg;

// need_local_opts: set when an OP_LDADDR was lowered (local propagation is worth running again).
void vorn_spill_global_vars(VornCfg *cfg, bool *need_local_opts);
// The memory-destination form of a two-address integer opcode whose result is stored back with
// store_opcode, or -1. A 32-bit opcode pairs only with the 4-byte store, a 64-bit or pointer one
// only with the 8-byte and pointer stores: a read-modify-write never has another width than the
// slot.
int op_to_op_dest_membase(int store_opcode, int opcode);
