// IL sequence-point clean-up of one block before emission: of consecutive OP_IL_SEQ_POINT
// instructions (OP_NOPs between them ignored) only the last stays, since they would all name
// the same native offset.
#include "jit/jit-cfg.h"
#include "jit/jit-codegen.h"

void vorn_bb_deduplicate_op_il_seq_points(VornCfg *, VornBasicBlock *bb)
{
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (ins->opcode != OP_IL_SEQ_POINT)
            continue;
        VornInst *prev = ins->prev;
        while (prev && prev->opcode == OP_NOP)
            prev = prev->prev;
        if (prev && prev->opcode == OP_IL_SEQ_POINT)
            vorn_delete_ins(bb, prev);
    }
}
