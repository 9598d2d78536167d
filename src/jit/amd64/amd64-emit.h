// The block driver of x86-64 emission: turns one basic block of register-allocated IR into
// machine code in the compile unit's code buffer, one pass, no relaxation. Each opcode's emitter
// writes at most the machine description's maximum for it (checked after every instruction, a
// fatal error otherwise) and the buffer keeps 16 spare bytes, so no emitter checks room itself.
// What is not known yet is left as a zero field and recorded as a patch that
// vorn_arch_patch_code_new resolves later.
#pragma once

#include <cstdint>

#include "arch/amd64/amd64-encoder.h"
#include "eglib/goutput.h"

struct VornBasicBlock;
struct VornCfg;
struct VornInst;
struct VornJumpInfo;

// The emitter of one opcode: appends the instruction's code at `code`.
typedef void (*Amd64Emitter)(VornCfg *cfg, VornBasicBlock *bb, VornInst *ins, uint8_t *&code);

// Checks a condition on an instruction that lowering and register allocation establish before
// emission; a broken one ends the process with the assertion report naming `text`, the
// condition as the emitters state it.
#define AMD64_EMIT_CHECK(cond, text)                                                    \
    do {                                                                                \
        if (G_UNLIKELY(!(cond)))                                                        \
            vorn_assertion_message(__FILE__, __LINE__, text);                           \
    } while (0)

// Emitters by IR opcode; the opcode families register theirs at start-up. Opcodes that emit
// nothing and the ones that must never reach emission are set by the driver itself. Each
// emitter writes at most its opcode's length in the machine description (amd64-desc.def).
Amd64Emitter amd64_get_emitter(int opcode);
void amd64_register_emitter(int opcode, Amd64Emitter emitter);

// Condition code per compare relation (0 EQ ... 9 GT_UN); relations 6 to 9 are unsigned.
inline constexpr uint8_t cc_table[10] = {X86_CC_EQ, X86_CC_NE, X86_CC_LE, X86_CC_GE, X86_CC_LT,
                                          X86_CC_GT, X86_CC_LE, X86_CC_GE, X86_CC_LT, X86_CC_GT};
inline constexpr bool cc_signed_table[10] = {true, true, true, true, true, true, false, false, false, false};
// Condition code per branch or conditional-exception opcode counted from the first of its group
// (beq bge bgt ble blt bne_un bge_un bgt_un ble_un blt_un, then ov no c nc).
inline constexpr uint8_t branch_cc_table[14] = {X86_CC_EQ, X86_CC_GE, X86_CC_GT, X86_CC_LE, X86_CC_LT,
                                                X86_CC_NE, X86_CC_GE, X86_CC_GT, X86_CC_LE, X86_CC_LT,
                                                X86_CC_O,  X86_CC_NO, X86_CC_LT, X86_CC_GE};

// A jump to a basic block at code offset `offset`: unconditional (cc < 0) or on condition `cc`.
// An emitted target gets its displacement now, short when it fits; a later one gets a BB patch
// and the short form only when the branch estimate is on and its estimated start is in reach.
void amd64_emit_branch_to_bb(VornCfg *cfg, uint8_t *&code, int offset, VornBasicBlock *target, int cc,
                             bool is_signed);
// What a tail call adds to its opcode's maximum: a fixed part, and per 8-byte word of outgoing
// stack arguments a load from rsp and a store to rbp, each with a 32-bit displacement at worst.
constexpr uint32_t AMD64_TAILCALL_BYTES_PER_STACK_WORD = 15;
constexpr int AMD64_TAILCALL_FIXED_BYTES = 68;

// The longest form amd64_emit_branch_to_bb writes (a near conditional jump).
constexpr int AMD64_BR_MAX_LEN = 6;

void vorn_arch_output_basic_block(VornCfg *cfg, VornBasicBlock *bb);
void vorn_arch_patch_code_new(VornCfg *cfg, uint8_t *code, VornJumpInfo *ji, const uint8_t *target);
