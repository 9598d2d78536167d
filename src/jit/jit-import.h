// The IL importer: turns one method body into IR blocks inside a compile unit. IL, clauses,
// locals and tokens are untrusted: every failure ends in the unit's error record or
// exception_type (invalid IL: an InvalidProgramException "Invalid IL code in %s: %s\n"), never
// in a crash, an assertion or a read outside the body.
#pragma once

#include <cstdint>

#include "jit/jit-cfg.h"

// Returns the inline cost of the body, or -1 with the unit's failure set. Only the outermost
// method is imported here (inline_start_bb null); inlining re-enters with the caller's blocks.
int vorn_method_to_ir(VornCfg *cfg, VornMethod *method, VornBasicBlock *inline_start_bb,
                      VornBasicBlock *inline_end_bb, VornInst *inline_return_var, VornInst **inline_arg_values,
                      uint32_t call_site_offset, bool check_this);

// Spills the count values at stack into the temporaries the current block's successors expect;
// sets stack_mismatch on a depth conflict.
void handle_stack_args(VornCfg *cfg, VornInst **stack, int count);

// The decode record of an opcode number 0..329: operand kind (VornOpcodeArgument), pops and
// pushes (-1: variable), the implied operand of the short forms.
struct VornOpcodeDecode {
    uint8_t argument;
    int8_t pops;
    int8_t pushes;
    int8_t implied;
};
const VornOpcodeDecode *vorn_opcode_decode(int opcode);

// True when the debug option asks for a trap on unverifiable code (and the trap ran).
bool break_on_unverified(void);
