// A block's instructions as short text ("storei4_membase_imm d+4", "loadi8_membase s+8"), for
// comparing emitted IR with a table of expected steps; registers are named by role.
#pragma once

#include <string>
#include <vector>

struct VornBasicBlock;

std::vector<std::string> ir_listing(VornBasicBlock *bb, int destreg, int srcreg);
