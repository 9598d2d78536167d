// Structural check of a generated method's IL: every instruction decodes and the last ends at
// the code size; branch targets and clause bounds fall on instruction starts; data tokens lie
// inside the data array; the evaluation stack has one depth per instruction on every path,
// never negative and never above the header's maximum; ret leaves an empty stack.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "metadata/class/class-internals.h"

namespace il_check {

// Pops and pushes of one helper call, by helper-call id.
struct HelperEffect {
    int pop, push;
};
using HelperEffects = std::function<bool(uint32_t id, HelperEffect *effect)>;

struct Result {
    std::vector<std::string> errors;
    int instructions = 0;
    int max_depth = 0;
    bool ok() const { return errors.empty(); }
    std::string text() const;
};

// Unreachable instructions are faults unless allowed (a throw followed by a ret some bodies
// are specified to end with).
Result check(VornMethod *method, const HelperEffects &helpers, bool allow_unreachable = false);

// The engine opcodes of the method, by VORN_CEE_* number, in code order; and the helper ids
// its vorn_icall instructions carry.
std::vector<int> opcodes(VornMethod *method);
std::vector<uint32_t> helper_ids(VornMethod *method);
// The data items the method's `op` instructions (newobj, ldstr, calli, ...) name, in code order.
std::vector<void *> data_operands(VornMethod *method, int op);

} // namespace il_check
