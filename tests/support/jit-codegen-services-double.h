// What the doubles of code generation's neighbouring services recorded (support/
// jit-codegen-services-double.cpp): the jump sites registered, in call order.
#pragma once

#include <utility>
#include <vector>

struct VornBasicBlock;
struct VornMethod;

namespace jit_codegen_double {

extern std::vector<std::pair<VornMethod *, void *>> jump_sites;
void reset();

} // namespace jit_codegen_double
