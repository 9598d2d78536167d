// The engine's per-thread record and the chain of last-managed-frame records.
//
// A thread running managed code owns one VornJitTls (reached through the JIT TLS key and the
// thread record's JIT-data word) and a chain of VornLmf records, each on the stack of the frame
// that pushed it, through which stack walks cross from native code back into managed frames.
// The LMF-address TLS key holds the address of the record's `lmf` word, so generated code pushes
// and pops records through that key. Only the owning thread touches either (a suspended thread's
// walker reads them through its saved state).
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/threads/vorn-context.h"

struct VornJitInfo;
struct VornJitExceptionClause;
struct VornObject;
struct VornClass;
struct VornMethod;

// A last-managed-frame record. The low three bits of previous_lmf are flags: 2 marks an extended
// record (VornLmfExt), 4 a trampoline record whose fourth word points at a saved VornContext.
struct VornLmf {
    uintptr_t previous_lmf;
    uintptr_t rbp;
    uintptr_t rsp;
};

constexpr uintptr_t VORN_LMF_FLAG_EXTENDED = 2;
constexpr uintptr_t VORN_LMF_FLAG_TRAMPOLINE = 4;
constexpr uintptr_t VORN_LMF_FLAG_MASK = 7;

struct VornLmfTramp {
    VornLmf lmf;
    VornContext *ctx;
};

enum VornLmfExtKind : int32_t {
    VORN_LMFEXT_DEBUGGER_INVOKE = 1,
    VORN_LMFEXT_INTERP_EXIT = 2,
    VORN_LMFEXT_INTERP_EXIT_WITH_CTX = 3,
    VORN_LMFEXT_JIT_ENTRY = 4,
    VORN_LMFEXT_IL_STATE = 5,
};

struct VornLmfExt {
    VornLmf lmf;
    int32_t kind;
    VornContext ctx;
    void *interp_exit_data;
    void *il_state;
};

static_assert(sizeof(VornLmf) == 24);
static_assert(offsetof(VornLmf, previous_lmf) == 0 && offsetof(VornLmf, rbp) == 8 && offsetof(VornLmf, rsp) == 16);
static_assert(offsetof(VornLmfTramp, ctx) == 24);

// The state of a second dispatch pass that was left to run a finally block elsewhere.
struct VornResumeState {
    VornJitInfo *ji;
    int32_t clause_index;
    VornContext frame_ctx;
    VornContext caller_ctx;
    VornObject *exception;
    VornLmf *lmf;
    int32_t accepted_filter;
    int32_t filter_count;
    void *il_state;
    uintptr_t ex_gchandle;
};

typedef void (*VornAbortFunction)(VornObject *exception);

struct VornJitTls {
    void *end_of_stack;
    VornLmf *lmf;
    VornLmf *first_lmf;
    VornAbortFunction abort_func;
    // The classes of the last failed cast, kept only with the "casts" debug option.
    VornClass *class_cast_from;
    VornClass *class_cast_to;
    // Exception dispatch's per-thread state.
    VornResumeState resume_state;
    VornJitExceptionClause *guarded_clause;
    VornContext handler_block_context;
    VornContext throw_context;
    int32_t throw_context_set;
    uintptr_t pending_exception_handle;
    uintptr_t pending_non_exception_handle;
    void *abort_threshold;
    void *stack_ovf_guard_base;
    uint32_t stack_ovf_guard_size;
    void *signal_stack;
    uint32_t signal_stack_size;
    // The saved context a signal handler hands to an asynchronous callback.
    VornContext ex_ctx;
    int32_t active_jit_methods;
    void *interp_context;
};

// The thread's record, created on first call with the stack address and abort function.
VornJitTls *setup_jit_tls_data(void *stack_start, VornAbortFunction abort_func);
VornJitTls *vorn_tls_get_jit_tls(void);
// Frees the thread's record and clears its keys.
void vorn_jit_tls_free(VornJitTls *jit_tls);

VornLmf *vorn_get_lmf(void);
VornLmf **vorn_get_lmf_addr(void);
void vorn_set_lmf(VornLmf *lmf);
void vorn_push_lmf(VornLmfExt *ext);
void vorn_pop_lmf(VornLmf *lmf);

// Gives the thread a 64 KiB alternate signal stack below a guard page, so a stack overflow can
// still be reported; the fault handlers run there.
constexpr size_t VORN_ALTSTACK_SIZE = 64 * 1024;
void vorn_setup_altstack(VornJitTls *tls);
void vorn_free_altstack(VornJitTls *tls);
