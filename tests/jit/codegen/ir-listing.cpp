// ir_listing (ir-listing.h): stores name their base register, loads their source register; the
// destination base is "d", the source base "s", rsp "sp", anything else "r".
#include "ir-listing.h"

#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-print.h"

namespace {

std::string reg_role(int reg, int destreg, int srcreg)
{
    if (reg == destreg)
        return "d";
    if (reg == srcreg)
        return "s";
    if (reg == 4)
        return "sp";
    return "r";
}

} // namespace

std::vector<std::string> ir_listing(VornBasicBlock *bb, int destreg, int srcreg)
{
    std::vector<std::string> out;
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        std::string text = vorn_inst_name(ins->opcode);
        if (vorn_is_store_membase(ins->opcode))
            text += " " + reg_role(ins->dreg, destreg, srcreg) + "+" + std::to_string(ins->inst_offset);
        else if (vorn_is_load_membase(ins->opcode))
            text += " " + reg_role(ins->sreg1, destreg, srcreg) + "+" + std::to_string(ins->inst_offset);
        out.push_back(text);
    }
    return out;
}
