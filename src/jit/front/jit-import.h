// The IL importer: turns one method body into IR blocks inside a compile unit. IL, clauses,
// locals and tokens are untrusted: every failure ends in the unit's error record or
// exception_type (invalid IL: an InvalidProgramException "Invalid IL code in %s: %s\n"), never
// in a crash, an assertion or a read outside the body.
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

// Returns the inline cost of the body, or -1 with the unit's failure set. Only the outermost
// method is imported here (inline_start_bb null); inlining re-enters with the caller's blocks.
int vorn_method_to_ir(VornCfg *cfg, VornMethod *method, VornBasicBlock *inline_start_bb,
                      VornBasicBlock *inline_end_bb, VornInst *inline_return_var, VornInst **inline_arg_values,
                      uint32_t call_site_offset, bool check_this);

// The engine's delegate services the inline delegate constructor uses: the trampoline record of
// a (delegate class, method, virtual) triple and the virtual-invoke implementation for an Invoke
// signature (null when there is none). Engine start-up registers them; until then delegates are
// constructed by the ordinary newobj.
struct VornDelegateTrampInfo;
struct VornMethodSignature;
struct VornJitDelegateServices {
    VornDelegateTrampInfo *(*create_trampoline_info)(VornClass *klass, VornMethod *method, bool is_virtual);
    void *(*get_virtual_invoke_impl)(VornMethodSignature *sig, VornMethod *method);
};
void vorn_jit_set_delegate_services(const VornJitDelegateServices *services);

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
