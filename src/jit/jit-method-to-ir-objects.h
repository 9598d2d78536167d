// Object allocation for newobj, box and delegate construction. The result's dreg holds the new
// object; null means the unit's failure was set (abstract class, failed class or vtable).
#pragma once

#include "jit/jit-cfg.h"

VornInst *handle_alloc(VornCfg *cfg, VornClass *klass, bool for_box, int context_used);
