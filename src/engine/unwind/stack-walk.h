// Stack walking: turns a register context of a thread into frames (compiled methods, trampolines,
// managed-to-native transitions from the last-managed-frame chain, interpreter sequences).
#pragma once

#include <cstdint>
#include <cstring>

#include "metadata/debug/stack-frame-info.h"
#include "utils/threads/vorn-context.h"
#include "utils/threads/vorn-threads.h"

struct VornJitInfo;
struct VornJitTls;
struct VornLmf;

// Callee-saved registers whose save locations a walk can collect (indexed by hardware number).
constexpr int VORN_MAX_SAVED_REG_LOCATIONS = 16;

// The frame's encoded unwind program (its own unwind part, or the cached program of its index).
uint8_t *vorn_jinfo_get_unwind_info(VornJitInfo *ji, uint32_t *unwind_info_len);
uint32_t vorn_jinfo_get_epilog_size(VornJitInfo *ji);

// The calling function's registers: stack and frame pointer, callee-saved registers and an
// instruction pointer inside it. Always inlined, so the context is the caller's own frame.
__attribute__((always_inline)) inline void vorn_context_capture(VornContext *ctx)
{
    memset(ctx, 0, sizeof(*ctx));
    asm volatile("mov %%rsp, %c[rsp](%0)\n\t"
                 "mov %%rbp, %c[rbp](%0)\n\t"
                 "mov %%rbx, %c[rbx](%0)\n\t"
                 "mov %%r12, %c[r12](%0)\n\t"
                 "mov %%r13, %c[r13](%0)\n\t"
                 "mov %%r14, %c[r14](%0)\n\t"
                 "mov %%r15, %c[r15](%0)\n\t"
                 "lea 0(%%rip), %%rax\n\t"
                 "mov %%rax, %c[rip](%0)\n\t"
                 :
                 : "r"(ctx), [rsp] "i"(8 * VORN_AMD64_RSP), [rbp] "i"(8 * VORN_AMD64_RBP),
                   [rbx] "i"(8 * VORN_AMD64_RBX), [r12] "i"(8 * VORN_AMD64_R12), [r13] "i"(8 * VORN_AMD64_R13),
                   [r14] "i"(8 * VORN_AMD64_R14), [r15] "i"(8 * VORN_AMD64_R15), [rip] "i"(8 * VORN_AMD64_RIP)
                 : "rax", "memory");
}

VornJitInfo *mini_jit_info_table_find(void *addr);
VornJitInfo *mini_jit_info_table_find_ext(void *addr, bool allow_aot);

// One unwind step: the frame ctx describes, and its caller's context in new_ctx.
bool vorn_find_jit_info_ext(VornJitTls *jit_tls, VornJitInfo *prev_ji, VornContext *ctx, VornContext *new_ctx,
                            char **trace, VornLmf **lmf, uintptr_t **save_locations, VornStackFrameInfo *frame);
void vorn_walk_stack_full(VornJitStackWalk func, VornContext *start_ctx, VornJitTls *jit_tls, VornLmf *lmf,
                          uint32_t unwind_options, void *user_data, bool crash_context);
// Walks the current thread from start_ctx, or from the caller when null.
void vorn_walk_stack_with_ctx(VornJitStackWalk func, VornContext *start_ctx, uint32_t unwind_options,
                              void *user_data);
// Walks the current thread from its current state.
void vorn_walk_stack(VornJitStackWalk func, uint32_t unwind_options, void *user_data);
// As above, but a null context starts at the throw context while a dispatch event runs.
void vorn_runtime_walk_stack_with_ctx(VornJitStackWalk func, VornContext *start_ctx, uint32_t unwind_options,
                                      void *user_data);
bool vorn_walk_stack_with_state(VornJitStackWalk func, VornThreadUnwindState *state, uint32_t unwind_options,
                                void *user_data);
bool vorn_thread_state_init_from_current(VornThreadUnwindState *state);
