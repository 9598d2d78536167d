// Hand-built compile units for the middle-pass tests: a unit over a fresh pool, blocks laid out in
// creation order, edges, and the driver's depth-first ordering.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "jit/ir/jit-cfg.h"

struct MidUnit {
    VornCfg *cfg;
    std::vector<VornBasicBlock *> bbs; // bbs[i] is block i, in layout order

    explicit MidUnit(int blocks = 1);
    ~MidUnit();
    MidUnit(const MidUnit &) = delete;
    MidUnit &operator=(const MidUnit &) = delete;

    void edges(std::initializer_list<std::pair<int, int>> list);
    // Numbers the blocks depth-first from block 0 and drops what it does not reach.
    void order();
    VornInst *ins(int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1);
    // Appends to block b.
    VornInst *add(int b, int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1);
    // Opcodes of block b in order.
    std::vector<int> ops(int b) const;
};

// Starts the engine (with the built core library) the first time it is called; whether it is up.
bool load_core_library_once();

// The block's instructions as "name dreg sreg1 sreg2 imm" lines (imm: inst_imm, or the
// exception name of a conditional exception), nops left out.
std::vector<std::string> listing(const VornBasicBlock *bb);
// A listing as the tests spell it out.
using Lines = std::vector<std::string>;
