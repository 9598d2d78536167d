// The records of a signature's System V placement (`CallInfo`): where the return value and each
// argument live (integer or SSE register, register pair, stack slot, or an address of one), and
// the argument and return registers. The JIT's call lowering computes them
// (jit/amd64/amd64-call-info.h); the engine's gsharedvt adapters only read them.
// Invariant: a placement is computed once per signature and only read afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

enum ArgStorage : uint8_t {
    ArgInIReg = 0,
    ArgInFloatReg = 1,
    ArgInDoubleReg = 2,
    ArgOnStack = 3,
    ArgValuetypeInReg = 4,
    ArgValuetypeAddrInIReg = 5,
    ArgValuetypeAddrOnStack = 6,
    ArgGSharedVtInReg = 7,
    ArgGSharedVtOnStack = 8,
    ArgGsharedvtVariableInReg = 9,
    ArgNone = 10,
};

// Eightbyte classes (no x87 classes).
enum ArgClass : uint8_t {
    ARG_CLASS_NO_CLASS = 0,
    ARG_CLASS_MEMORY = 1,
    ARG_CLASS_INTEGER = 2,
    ARG_CLASS_SSE = 3,
};

constexpr int AMD64_PARAM_REGS = 6;
constexpr int AMD64_FLOAT_PARAM_REGS = 8;
inline constexpr uint8_t param_regs[AMD64_PARAM_REGS] = {7, 6, 2, 1, 8, 9};  // rdi rsi rdx rcx r8 r9
inline constexpr uint8_t return_regs[2] = {0, 2};                             // rax rdx

struct ArgInfo {
    // Byte offset in the outgoing stack argument area; the running stack size when placed, also
    // for a value that ends in a register. 32 bits: 16 would wrap past 32 KiB of arguments.
    int32_t offset;
    uint8_t reg;
    uint8_t storage;          // ArgStorage
    uint8_t pair_storage[2];  // ArgStorage of each eightbyte of an ArgValuetypeInReg value
    uint8_t pair_regs[2];
    int32_t pair_size[2];  // bytes of data in each eightbyte: 1, 2, 4 or 8 (the second may be 0)
    int32_t nregs;
    int32_t arg_size;        // bytes on the stack, a multiple of 8
    int32_t small_arg_size;  // 1, 2 or 4 for 8-, 16- and 32-bit integers, else 0
    uint32_t is_signed : 1;
};

struct CallInfo {
    int32_t nargs;
    uint32_t stack_usage;
    uint32_t int_reg_usage;
    uint32_t float_reg_usage;
    int32_t gsharedvt;
    int32_t vret_arg_index;
    ArgInfo ret;
    ArgInfo sig_cookie;
    ArgInfo args[1];  // nargs entries (one more allocated): `this` first, then the parameters
};

static_assert(ArgInIReg == 0 && ArgInFloatReg == 1 && ArgInDoubleReg == 2 && ArgOnStack == 3);
static_assert(ArgValuetypeInReg == 4 && ArgValuetypeAddrInIReg == 5 && ArgValuetypeAddrOnStack == 6);
static_assert(ArgGSharedVtInReg == 7 && ArgGSharedVtOnStack == 8 && ArgGsharedvtVariableInReg == 9 && ArgNone == 10);
static_assert(offsetof(ArgInfo, offset) == 0 && offsetof(ArgInfo, reg) == 4 && offsetof(ArgInfo, storage) == 5);
static_assert(offsetof(CallInfo, ret) == 24 && sizeof(ArgInfo) == 36);
