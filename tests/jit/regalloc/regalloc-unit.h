// Hand-built compile units for the allocation tests: n blocks in layout and depth-first order,
// variables of primitive types, and instructions appended to a chosen block.
#pragma once

#include <vector>

#include "jit/ir/jit-cfg.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/metadata-types.h"

struct RaUnit {
    VornCfg *cfg;
    VornMethod method{};
    std::vector<VornBasicBlock *> blocks;

    explicit RaUnit(int nblocks = 1);
    ~RaUnit();
    RaUnit(const RaUnit &) = delete;
    RaUnit &operator=(const RaUnit &) = delete;

    // A variable of a primitive type code (VORN_TYPE_I4, VORN_TYPE_OBJECT, ...).
    VornInst *var(int opcode, uint8_t type_code);
    VornInst *emit(int block, int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1);
    void link(int from, int to);
    VornMethodVar *vmv(VornInst *var) { return &cfg->var_records[var->inst_c0]; }
};

// A static type record of a primitive type code.
VornType *ra_prim(uint8_t type_code);
