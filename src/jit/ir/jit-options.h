// The JIT's switches: JIT flags a caller passes to the driver, the back-end capability word,
// the managed exception each failure code becomes, and the pass pipeline as a table. The
// option bits themselves are the engine's (engine/runtime/debug-options.h). A pass whose code has not
// landed has no function in the table; the driver clears the option bits that select only such
// passes, so a unit never claims an optimisation it did not get.
#pragma once

#include <cstdint>

#include "jit/ir/jit-cfg.h"

enum VornJitFlags : uint32_t {
    VORN_JIT_FLAG_RUN_CLASS_INIT = 0x1,
    VORN_JIT_FLAG_AOT = 0x2,
    VORN_JIT_FLAG_FULL_AOT = 0x4,
    VORN_JIT_FLAG_LLVM_ONLY = 0x40,
    VORN_JIT_FLAG_DISCARD_RESULT = 0x100,
    VORN_JIT_FLAG_INTERP = 0x200,
};

// Capability bits of the back-end description word.
enum VornBackendBits : uint32_t {
    VORN_BACKEND_CARD_TABLE_WBARRIER = 1u << 0,
    VORN_BACKEND_OP_GENERIC_CLASS_INIT = 1u << 1,
    VORN_BACKEND_EMULATE_DIV = 1u << 3,       // division emulated where the back end's test says so
    VORN_BACKEND_OBJC_SELECTOR = 1u << 5,     // selector references load with OP_OBJC_GET_SELECTOR
    VORN_BACKEND_HAVE_OP_TAILCALL_MEMBASE = 1u << 7,       // tail call through a memory operand
    VORN_BACKEND_HAVE_OP_TAILCALL_REG = 1u << 8,           // tail call through a register
    VORN_BACKEND_HAVE_VOLATILE_NON_PARAM_REGISTER = 1u << 9, // scratch register for a hidden argument
    VORN_BACKEND_ILP32 = 1u << 12,            // 32-bit pointers in 64-bit registers
    VORN_BACKEND_NEED_GOT_VAR = 1u << 13,
    VORN_BACKEND_NEED_DIV_CHECK = 1u << 14,   // division gets explicit zero and overflow checks
    // Division instructions are fast enough that division by constants keeps them; division by
    // multiplication with a reciprocal is forbidden.
    VORN_BACKEND_OPTIMIZED_DIV = 1u << 15,
    VORN_BACKEND_DISABLE_DIV_WITH_MUL = 1u << 16,
    VORN_BACKEND_EXPLICIT_NULL_CHECKS = 1u << 17,
};
constexpr uint32_t VORN_BACKEND_AMD64 = 0xbc3;


// The managed exception a failure code maps to; null names for the codes that carry no class
// of their own (0, 11, 15, 16) and for codes outside the table.
struct VornJitFailureClass {
    const char *name_space;
    const char *name;
};
VornJitFailureClass vorn_jit_failure_class(VornExceptionType type);

// Option bits whose every pass is absent from this build's pipeline.
constexpr uint32_t VORN_OPT_ABSENT_PASSES = VORN_OPT_GSHARED;

