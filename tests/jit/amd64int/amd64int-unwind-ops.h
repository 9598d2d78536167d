// The unwind operations a compile unit recorded, in code order, as plain values for comparison.
#pragma once

#include <vector>

struct VornCfg;

struct UnwindOp {
    int offset, op, reg, value;
    bool operator==(const UnwindOp &o) const
    {
        return offset == o.offset && op == o.op && reg == o.reg && value == o.value;
    }
};
std::vector<UnwindOp> recorded_unwind_ops(VornCfg *cfg);
