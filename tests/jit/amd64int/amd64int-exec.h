// Running emitted code: a builder emits instructions through the integer dispatch into a compile
// unit's buffer, places block labels, resolves BB patches to them and EXC patches to a landing
// that returns `exec_exception_sentinel`, copies the code into the code manager's region and
// hands back a typed function pointer.
#pragma once

#include <cstdint>

#include "amd64int-support.h"

constexpr uint64_t exec_exception_sentinel = 0x5A5A5A5A5A5A5A5AULL;

struct ExecBuilder {
    EmitUnit u;
    uint8_t *code;
    ExecBuilder();
    void emit(VornInst *ins);
    void emit(int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1, int64_t imm = 0);
    VornBasicBlock *block();
    void place(VornBasicBlock *bb);
    void ret();
    // Resolves the patches, copies the code into executable memory and returns its address.
    void *finish();
    template <class F> F finish_as() { return reinterpret_cast<F>(finish()); }
};
