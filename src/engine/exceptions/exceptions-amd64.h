// x86-64 pieces of exception handling: the context restorer, the handler caller and the throw
// trampolines compiled code calls; the runtime functions those trampolines call; one-frame
// unwinding of compiled frames and managed-to-native transitions; and the rewriting of a signal
// context so a thread dispatches an exception on its own stack after the handler returns.
//
// Generated code reads VornContext at its pinned offsets: general registers in hardware order at
// 8-byte slots, rip at 0x80. The restorer does not restore r8 to r11 nor the vector registers.
#pragma once

#include <cstdint>

#include "utils/threads/vorn-context.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

struct VornJitInfo;
struct VornJitTls;
struct VornLmf;
struct VornObject;
struct VornStackFrameInfo;
struct VornTrampInfo;

// Called before a context restore leaves native frames without returning through them: under
// the address sanitizer their stack poisoning is cleared (the sanitizer would otherwise see it
// on the memory later frames reuse); otherwise nothing.
inline void vorn_forget_skipped_frames(void)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_handle_no_return();
#endif
}

// Restore-context code: (VornContext *) -> never returns.
typedef void (*VornRestoreContextFunc)(VornContext *ctx);
// Call-filter code: (VornContext *, handler address) -> the handler's rax.
typedef uintptr_t (*VornCallFilterFunc)(VornContext *ctx, void *handler);

uint8_t *vorn_arch_get_restore_context(VornTrampInfo **info, bool aot);
uint8_t *vorn_arch_get_call_filter(VornTrampInfo **info, bool aot);
uint8_t *vorn_arch_get_throw_exception(VornTrampInfo **info, bool aot);
uint8_t *vorn_arch_get_rethrow_exception(VornTrampInfo **info, bool aot);
uint8_t *vorn_arch_get_rethrow_preserve_exception(VornTrampInfo **info, bool aot);
uint8_t *vorn_arch_get_throw_corlib_exception(VornTrampInfo **info, bool aot);

// The options of the one throw-trampoline generator.
struct VornThrowTrampolineOptions {
    bool rethrow;
    bool corlib;
    bool absolute;
    bool resume_unwind;
    bool preserve;
    // The precompiled form: the target is loaded from the GOT by this helper id (0: the JIT form,
    // which embeds the target's address).
    int32_t aot_target_id;
};

// Helper ids of the low-level functions the precompiled throw trampolines load from their GOT
// (vorn_arch_load_function); 110 is VORN_JIT_ICALL_vorn_amd64_throw_exception.
constexpr int32_t VORN_LOWLEVEL_RESUME_UNWIND_ID = 107;
constexpr int32_t VORN_LOWLEVEL_START_GSHAREDVT_CALL_ID = 108;
constexpr int32_t VORN_LOWLEVEL_THROW_CORLIB_EXCEPTION_ID = 109;
constexpr int32_t VORN_LOWLEVEL_THROW_EXCEPTION_ID = 110;

// The address of the low-level function a helper id 107 to 110 names; null for any other id.
void *vorn_arch_load_function(int32_t id);

// Emits a throw trampoline calling `target` with the stack-passed arguments the options choose.
uint8_t *vorn_amd64_emit_throw_trampoline(const char *name, VornThrowTrampolineOptions options, void *target,
                                          VornTrampInfo **info);

// Runtime functions the throw trampolines call. The six leading words are the argument registers
// the trampoline leaves as they were; the real arguments are the words it stored on the stack.
[[noreturn]] void vorn_amd64_throw_exception(uint64_t dummy1, uint64_t dummy2, uint64_t dummy3, uint64_t dummy4,
                                             uint64_t dummy5, uint64_t dummy6, VornContext *ctx, VornObject *exc,
                                             uint64_t rethrow, uint64_t preserve);
[[noreturn]] void vorn_amd64_throw_corlib_exception(uint64_t dummy1, uint64_t dummy2, uint64_t dummy3,
                                                    uint64_t dummy4, uint64_t dummy5, uint64_t dummy6,
                                                    VornContext *ctx, uint32_t ex_token_index, int64_t pc_offset);
[[noreturn]] void vorn_amd64_resume_unwind(uint64_t dummy1, uint64_t dummy2, uint64_t dummy3, uint64_t dummy4,
                                           uint64_t dummy5, uint64_t dummy6, VornContext *ctx, uint64_t dummy7,
                                           uint64_t dummy8);

// One unwind step of compiled code (with a JIT info) or of a managed-to-native transition recorded
// in the LMF chain (without one). False when the frame cannot be unwound.
bool vorn_arch_unwind_frame(VornJitTls *jit_tls, VornJitInfo *ji, VornContext *ctx, VornContext *new_ctx,
                            VornLmf **lmf, uintptr_t **save_locations, VornStackFrameInfo *frame);

// Rewrites ctx so the thread calls func(user_data) as if called, below the red zone.
void vorn_arch_setup_async_callback(VornContext *ctx, void (*func)(void *), void *user_data);
// Makes a thread interrupted by a signal dispatch `exc` after the handler returns.
void vorn_arch_handle_exception(void *sigctx, VornObject *exc);

// The exceptions a signal handler picks; the redirected thread creates the object itself, on
// its own stack, so the handler allocates nothing.
enum VornSignalException : uintptr_t {
    VORN_SIGNAL_EXC_NULL_REFERENCE = 1,
    VORN_SIGNAL_EXC_DIVIDE_BY_ZERO = 2,
    VORN_SIGNAL_EXC_OVERFLOW = 3,
    VORN_SIGNAL_EXC_INTERRUPTED = 4,
};
// As vorn_arch_handle_exception, for an exception the thread creates after the handler returns.
void vorn_arch_handle_signal_exception(void *sigctx, VornSignalException kind);
void *vorn_arch_ip_from_context(void *sigctx);
// Whether the instruction at the context's rip is an integer division by a register holding -1
// at the operand's width: REX.W divides 64 bits, anything else the low 32 (whose upper half a
// 32-bit move leaves zero).
bool vorn_amd64_is_int_overflow(const VornContext *ctx);
void vorn_arch_do_ip_adjustment(VornContext *ctx);
void vorn_arch_undo_ip_adjustment(VornContext *ctx);
