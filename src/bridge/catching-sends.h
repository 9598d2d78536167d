// The message sends handed to managed code in place of the runtime's: each forwards the call
// (every argument register and a copy of the stack arguments, sized from the method's type
// encoding) inside an Objective-C exception guard, and hands a caught exception to
// quorvex_process_nsexception; in Objective-C exception mode 4 nothing is caught. The
// forwarding happens in QuorvexSendFrame, a record the entry builds on its own stack: the
// argument registers as the caller left them, then the callee's results.
#pragma once

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// The same convention as objc_msgSend, objc_msgSendSuper and the _stret forms (a caller casts
// them to the method's function type).
void quorvex_dyn_objc_msgSend(void);
void quorvex_dyn_objc_msgSendSuper(void);
void quorvex_dyn_objc_msgSend_stret(void);
void quorvex_dyn_objc_msgSendSuper_stret(void);

// Bytes of stack arguments a send of selector to receiver copies: the method's encoding
// measured, plus 128 (24 for nil; 640 when no signature can be had).
int32_t quorvex_get_frame_length(id receiver, SEL selector);

// Which of the four sends a frame belongs to.
enum QuorvexSendKind {
    QUORVEX_SEND_PLAIN = 0,
    QUORVEX_SEND_SUPER = 1,
    QUORVEX_SEND_STRET = 2,
    QUORVEX_SEND_SUPER_STRET = 3,
};

// 208 bytes below the entry's frame pointer; the offsets are the assembly's.
struct QuorvexSendFrame {
    uint8_t xmm[8][16];                   // xmm0-xmm7; xmm0, xmm1 receive the results
    uint64_t rax;                         // the vector count of a variadic call; the result
    uint64_t rdi, rsi, rdx, rcx, r8, r9;  // rdx receives the second result word
    uint64_t r12;                         // the caller's
    const uint8_t *stack_arguments;       // the caller's stack arguments (frame pointer + 16)
    uint64_t reserved;
};

// Called by the entries: measures the frame and forwards to target inside the guard.
void quorvex_dyn_send_guarded(struct QuorvexSendFrame *frame, void (*target)(void), int32_t kind);
// Reserves `reserve` bytes of stack (a multiple of 16), copies the first `copy` bytes of the
// frame's stack arguments there, loads the argument registers and calls target, storing its
// results in the frame.
void quorvex_dyn_forward(struct QuorvexSendFrame *frame, void (*target)(void), uint64_t reserve, uint64_t copy);

QUORVEX_END_DECLS

#ifdef __cplusplus
#include <cstddef>
static_assert(sizeof(QuorvexSendFrame) == 208);
static_assert(offsetof(QuorvexSendFrame, rax) == 128 && offsetof(QuorvexSendFrame, rdi) == 136);
static_assert(offsetof(QuorvexSendFrame, r12) == 184 && offsetof(QuorvexSendFrame, stack_arguments) == 192);
#endif
