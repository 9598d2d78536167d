// Register state and the local register allocator: each block's vregs get x86-64 registers in
// one backward pass, obeying the machine description's fixed, clobbered and two-address
// constraints, with spill stores and reloads through per-bank spill slots. Also the binding of
// outgoing call arguments to registers and the register utilities other passes ask.
// Hard registers are numbers below 16 in every bank; vregs start at 16. Banks 1 (doubles) and 4
// (vectors) share the one xmm file: taking or releasing a register in one mirrors into the other.
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

struct VornCallInst;
struct VornType;

enum VornRegBank : int {
    VORN_REG_INT = 0,
    VORN_REG_DOUBLE = 1,
    VORN_REG_REF = 2,
    VORN_REG_MP = 3,
    VORN_REG_XMM = 4,
};
constexpr int VORN_MAX_IREGS = 16;
constexpr int VORN_REGBANK_SIZE = 16;
constexpr uint64_t VORN_LOCAL_IREGS = 0x7c7;   // rax rcx rdx rsi rdi r8 r9 r10
constexpr uint64_t VORN_GLOBAL_IREGS = 0xf028; // rbx rbp r12..r15, owned by linear scan
constexpr uint64_t VORN_LOCAL_XREGS = 0x40ff;  // xmm0..xmm7, xmm14
constexpr uint64_t VORN_GLOBAL_XREGS = 0x3f00; // xmm8..xmm13, owned by linear scan
// The owner entry of a register held through the mirrored bank.
constexpr int32_t VORN_REG_MIRRORED = -2;

struct VornRegState {
    int32_t vreg_limit;
    uint64_t int_free_mask;
    uint64_t bank_free_mask[VORN_NUM_REGBANKS];
    // Per vreg: its register, -1 none, -(n + 1) spilled into slot n (n >= 1).
    int32_t *vreg_to_hreg;
    int32_t int_hreg_owner[VORN_MAX_IREGS];
    int32_t float_hreg_owner[VORN_REGBANK_SIZE];
    int32_t xmm_hreg_owner[VORN_REGBANK_SIZE];
    int32_t *bank_hreg_owner[VORN_NUM_REGBANKS];
    int32_t vreg_to_hreg_size;
};

struct VornRegTrack {
    int32_t born_in;      // position (from 1) of the first definition in the block, 0 none
    int32_t last_def_in;  // position of the last real definition
    uint64_t preferred_hregs;
};

struct VornSpillInfo {
    int32_t offset; // frame offset, -1 while unplaced
};

VornRegState *vorn_regstate_new(void);
void vorn_regstate_free(VornRegState *rs);
int vorn_regstate_alloc_general(VornRegState *rs, uint64_t allow, int bank);
void vorn_regstate_free_general(VornRegState *rs, int hreg, int bank);

// Allocates the registers of one block in place; an empty block is left alone.
void vorn_local_regalloc(VornCfg *cfg, VornBasicBlock *bb);
// Records that the outgoing argument in vreg must be in hreg at the call.
void vorn_call_inst_add_outarg_reg(VornCfg *cfg, VornCallInst *call, int vreg, int hreg, int bank);
const char *vorn_regname_full(int reg, int bank);
// The frame offset of spill slot `slot` of `bank`, placing it on first use.
int32_t vorn_spill_slot_offset(VornCfg *cfg, int slot, int bank);
// One-time tables of the allocator and the check of the machine description against the opcode
// list; every call after the first returns at once.
void vorn_local_regalloc_init(void);

// After reduction to the underlying type: the integer, pointer and reference kinds, and generic
// instances that are not value types (boolean and char count as the bytes they reduce to).
bool vorn_is_regsize_var(VornType *type);
