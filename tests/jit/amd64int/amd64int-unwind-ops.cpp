// Reads a unit's unwind-operation list (amd64int-unwind-ops.h): during emission it is kept newest
// first, so the values are reversed into code order.
#include "amd64int-unwind-ops.h"

#include <algorithm>

#include "eglib/glib.h"
#include "engine/unwind/unwind.h"
#include "jit/ir/jit-cfg.h"

std::vector<UnwindOp> recorded_unwind_ops(VornCfg *cfg)
{
    std::vector<UnwindOp> out;
    for (GSList *l = cfg->unwind_ops; l; l = l->next) {
        auto *u = static_cast<VornUnwindOp *>(l->data);
        out.push_back({(int)u->when, u->op, (int16_t)u->reg, u->val});
    }
    std::reverse(out.begin(), out.end());
    return out;
}
