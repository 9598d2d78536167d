// Mach-style thread control on Linux: stopping another thread from outside, restarting it,
// reading and rewriting its registers, and breaking it out of a blocking system call.
// A thread's port is handed out by mach_thread_self on the thread itself; from then on other
// threads can suspend it. Suspension is a real-time signal whose handler saves the interrupted
// register context and waits on a futex until the last matching thread_resume; a rewritten
// context is stored back into the signal frame, so the thread goes on with the new registers.
// Suspends nest (a count per thread). The handler uses only atomics and futex calls.
// A suspended thread that was inside a restartable system call re-enters it when resumed,
// unless thread_abort asked for the call to return EINTR instead; non-restartable calls
// (sleeps, poll) return EINTR after any suspension, so callers tolerate EINTR.
#pragma once

#include <cstdint>

#include "platform/mach-host.h"
#include "platform/mach-semaphore.h" // KERN_TERMINATED

typedef mach_port_t thread_act_t;
typedef mach_port_t thread_t;
typedef int thread_state_flavor_t;
typedef natural_t* thread_state_t;

constexpr thread_state_flavor_t x86_THREAD_STATE64 = 4;
constexpr thread_state_flavor_t x86_FLOAT_STATE64 = 5;
constexpr mach_msg_type_number_t x86_THREAD_STATE64_COUNT = 42;
constexpr mach_msg_type_number_t x86_FLOAT_STATE64_COUNT = 131;

// The general-register state of a thread, in the platform's order.
struct x86_thread_state64_t {
    uint64_t __rax, __rbx, __rcx, __rdx, __rdi, __rsi, __rbp, __rsp;
    uint64_t __r8, __r9, __r10, __r11, __r12, __r13, __r14, __r15;
    uint64_t __rip, __rflags, __cs, __fs, __gs;
};
static_assert(sizeof(x86_thread_state64_t) == x86_THREAD_STATE64_COUNT * sizeof(natural_t));

// The floating-point state: eight reserved bytes, then the 512-byte image of the processor's
// FXSAVE area (control words, x87 registers, xmm0 to xmm15 at byte 168), then four more.
struct x86_float_state64_t {
    uint32_t __fpu_reserved[2];
    uint8_t __fpu_fxsave[160];
    uint8_t __fpu_xmm[16][16];
    uint8_t __fpu_rsrv4[96];
    uint32_t __fpu_reserved1;
};
static_assert(sizeof(x86_float_state64_t) == x86_FLOAT_STATE64_COUNT * sizeof(natural_t));
static_assert(offsetof(x86_float_state64_t, __fpu_xmm) == 168);

extern "C" {
// The calling thread's port. The first call on a thread makes the thread controllable; the
// port stays valid until the thread has ended. mach_port_deallocate accepts it.
thread_t mach_thread_self(void);

// Stops the thread (nested: each call must be matched by a thread_resume). Returns once the
// thread is stopped. KERN_INVALID_ARGUMENT for an unknown port or the caller's own port,
// KERN_TERMINATED when the thread has ended, KERN_FAILURE when it could not be signalled.
kern_return_t thread_suspend(thread_act_t thread);
// Undoes one thread_suspend; KERN_FAILURE when the thread is not suspended.
kern_return_t thread_resume(thread_act_t thread);
// Asks a suspended thread's interrupted system call to return EINTR when the thread goes on.
// A thread that is not suspended is sent a signal that interrupts its present blocking call.
kern_return_t thread_abort(thread_act_t thread);
kern_return_t thread_abort_safely(thread_act_t thread);

// Register access of a suspended thread (KERN_FAILURE while it runs). Flavours
// x86_THREAD_STATE64 and x86_FLOAT_STATE64; the count is in 32-bit words and must cover the
// flavour's record (KERN_INVALID_ARGUMENT otherwise). A written state takes effect on resume;
// of the float state only xmm0 to xmm15 are written back.
kern_return_t thread_get_state(thread_act_t thread, thread_state_flavor_t flavor,
                               thread_state_t state, mach_msg_type_number_t* count);
kern_return_t thread_set_state(thread_act_t thread, thread_state_flavor_t flavor,
                               thread_state_t state, mach_msg_type_number_t count);
}

// The Linux thread id behind a port, or 0 when the port is unknown (diagnostics, tests).
int32_t vorn_mach_thread_port_tid(thread_act_t thread);
