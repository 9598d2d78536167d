// Shared fixture of the call-emission tests: a compile unit with a zeroed code buffer and one
// block, call instructions built field by field, and the copy of emitted code into executable
// memory with its patches resolved to the given targets.
#pragma once

#include <cstdint>
#include <vector>

#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

constexpr uint64_t exec_exception_sentinel = 0x5A5A5A5A5A5A5A5AULL;

struct CallUnit {
    VornCfg *cfg;
    VornBasicBlock *bb;
    VornType r4_type{}, r8_type{}, void_type{};
    VornMethodSignature sig{};

    CallUnit();
    ~CallUnit();
    // A call of `opcode` appended to the block, signature `sig` (returning void unless set).
    VornCallInst *call(int opcode);
    VornInst *ins(int opcode, int dreg = -1, int sreg1 = -1, int sreg2 = -1);
    // Emits the block from the current code length on; returns the bytes it wrote.
    std::vector<uint8_t> emit(int start = 0);
    // The exception name EXC patches must carry.
    const char *expected_exception = "OverflowException";
    // Copies the emitted code to executable memory and appends a landing that returns
    // exec_exception_sentinel in rax: ABS patches go to their address, BB patches to their block,
    // EXC patches to the landing, R8 / R4 constants after the code.
    void *finish();
};

// A frame slot [base + offset] as the back end's variables record it.
VornInst *frame_slot(VornCfg *cfg, int base, int32_t offset);
