// What the doubles of the unwind-op and variable-location services recorded.
#pragma once

#include <vector>

struct UnwindOp {
    int offset, op, reg, value;
    bool operator==(const UnwindOp &o) const
    {
        return offset == o.offset && op == o.op && reg == o.reg && value == o.value;
    }
};
extern std::vector<UnwindOp> unwind_ops;
extern int var_locations;
