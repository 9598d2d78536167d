// Helpers of the JIT tests: a compile unit over a fresh pool with one current block, and
// instructions carrying a stack kind.
#pragma once

#include "jit/ir/jit-cfg.h"

struct TestUnit {
    VornCfg *cfg;
    TestUnit();
    ~TestUnit();
    TestUnit(const TestUnit &) = delete;
    TestUnit &operator=(const TestUnit &) = delete;
    VornInst *value(VornStackType kind);
    VornInst *ins(int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1);
};
