// Emitters and queries the importer and its opcode handlers share: zero initialisation of
// variables, IL look-ahead, the memory barrier, runtime constants, and the region half of
// exception handling (block regions and per-handler exception variables). Each appends to the
// unit's current block `cbb` unless said otherwise.
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

struct VornMethodHeader;

// Zero definition of vreg by the reduced type.
VornInst *mini_emit_init_rvar(VornCfg *cfg, int32_t dreg, VornType *rtype);
// Entry initialisation of local `local`; without init only a placeholder for scalar types.
void emit_init_local(VornCfg *cfg, int local, VornType *type, bool init);

// Look-ahead: the address after the instruction at ip when its first byte and opcode match,
// else null. Never reads at or past end.
const uint8_t *il_read_op(const uint8_t *ip, const uint8_t *end, uint8_t first_byte, int op);
const uint8_t *il_read_op_and_token(const uint8_t *ip, const uint8_t *end, uint8_t first_byte, int op,
                                    uint32_t *token);
const uint8_t *il_read_branch_and_target(const uint8_t *ip, const uint8_t *end, uint8_t first_byte, int op,
                                         int size, const uint8_t **target);

// A sequence point at ip of method (only for the unit's own method with compact sequence points
// on); flags 4 when the evaluation stack is not empty. Returns the point, null when none.
VornInst *emit_seq_point(VornCfg *cfg, VornMethod *method, const uint8_t *ip, bool nonempty_stack);

// Barrier kinds carried in the instruction's back-end word.
constexpr int VORN_MEMORY_BARRIER_ACQ = 1;
constexpr int VORN_MEMORY_BARRIER_REL = 2;
constexpr int VORN_MEMORY_BARRIER_SEQ = 3;
VornInst *mini_emit_memory_barrier(VornCfg *cfg, int kind);

// The value a patch (kind, target) stands for, as a constant; null when resolution failed, with
// the failure in the unit's error record (exception_type VORN_EXCEPTION_ERROR_RECORD).
VornInst *mini_emit_runtime_constant(VornCfg *cfg, int patch_type, void *data);


// Regions.
void compute_bb_regions(VornCfg *cfg);
void mark_bb_in_region(VornCfg *cfg, int32_t region, uint32_t start, uint32_t end);
VornInst *vorn_create_exvar_for_offset(VornCfg *cfg, int offset);
VornInst *vorn_find_exvar_for_offset(VornCfg *cfg, int offset);
bool ip_in_finally_clause(VornMethodHeader *header, uint32_t offset);
