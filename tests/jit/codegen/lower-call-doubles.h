// What the doubles of call lowering's neighbouring services recorded (lower-call-doubles.cpp).
#pragma once

#include <array>
#include <vector>

struct VornInst;
struct VornMethod;

namespace lower_call_double {
struct MethodCall {
    VornMethod *method;
    std::array<VornInst *, 3> args;
};
extern VornMethod memcpy_method;
extern std::vector<MethodCall> method_calls;
} // namespace lower_call_double
