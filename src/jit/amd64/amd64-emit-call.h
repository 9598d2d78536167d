// Call emission of the x86-64 back end: the call instruction with its patch (helper id, method
// or address), al before calls that may reach a variadic native function, the move of the result
// into the destination, direct, register and memory calls, the dynamic call through a
// `DynCallArgs` buffer, and `arglist`. Arguments are already in their registers and outgoing
// slots; registers are hardware numbers.
#pragma once

#include <cstdint>

struct VornCallInst;
struct VornCfg;
struct VornInst;

// Flag bits of a call instruction: its `method` is valid; it is a GC call site (set by emission).
constexpr uint8_t VORN_CALL_HAS_METHOD = 0x1;
constexpr uint8_t VORN_CALL_GC_CALLSITE = 0x80;
// Register number of the memory-call forms that stands for rip.
constexpr int AMD64_RIP_BASE = 16;

// Emits the call of `call` or of helper `jit_icall_id` (exactly one is given) at `code`.
uint8_t *emit_call(VornCfg *cfg, VornCallInst *call, uint8_t *code, int jit_icall_id);
// Sets al to the number of xmm argument registers when the callee may be variadic native code.
uint8_t *amd64_handle_varargs_call(VornCfg *cfg, uint8_t *code, VornCallInst *call, bool free_rax);
// Moves the call's result from rax / xmm0 (or the register pair of a struct) to its destination.
uint8_t *emit_move_return_value(VornCfg *cfg, VornCallInst *call, uint8_t *code);

// Upper bounds of the bytes of one safepoint slow path, less its xmm moves, and of one xmm move.
constexpr int AMD64_POLL_SLOW_PATH_BASE_SIZE = 40;
constexpr int AMD64_XMM_MOVE_MAX_SIZE = 10;
// The bytes the safepoints' out-of-line slow paths may take, and their emission at `code`: each
// saves the global xmm registers, calls the runtime's poll, restores them and jumps back.
int amd64_poll_slow_paths_size(VornCfg *cfg);
void amd64_emit_poll_slow_paths(VornCfg *cfg, uint8_t *&code);

// Start-up: registers the call emitters with the block driver.
void amd64_register_call_emitters(void);
