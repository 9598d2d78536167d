// Fixtures of the x86-64 integer code-generation tests: a compile unit with a code buffer, one
// block and its own patch list; instructions with hardware registers; and the system disassembler
// over a byte range.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "jit/ir/jit-cfg.h"

struct EmitUnit {
    VornCfg *cfg;
    VornBasicBlock *bb;
    std::vector<uint8_t> buffer;
    EmitUnit();
    ~EmitUnit();
    EmitUnit(const EmitUnit &) = delete;
    EmitUnit &operator=(const EmitUnit &) = delete;
    VornInst *ins(int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1);
    // Emits one instruction at the start of the buffer (or at `at`); returns its bytes.
    std::vector<uint8_t> emit(VornInst *ins, int at = 0);
};

// The disassembler's text of each instruction in `bytes`, operands collapsed to single spaces.
std::vector<std::string> disassemble(const std::vector<uint8_t> &bytes);
// All of them joined with "; ".
std::string disassemble_joined(const std::vector<uint8_t> &bytes);
