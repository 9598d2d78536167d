// What the doubles of code generation's neighbouring services recorded (support/
// jit-codegen-services-double.cpp): the blocks handed to sequence-point de-duplication, in call order.
#pragma once

#include <utility>
#include <vector>

struct VornBasicBlock;
struct VornMethod;

namespace jit_codegen_double {

extern std::vector<VornBasicBlock *> deduplicated_blocks;
void reset();

} // namespace jit_codegen_double
