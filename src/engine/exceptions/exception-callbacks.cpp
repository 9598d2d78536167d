// The exception-handling callback table the runtime core reaches dispatch through (slot order
// fixed by VornRuntimeExceptionHandlingCallbacks), and the services behind its slots: walking an
// exception's recorded trace, the handler-block guard and the abort threshold.
//
// A recorded trace word is never followed: frames are found again in the JIT info table by
// their address, so a trace that outlived its code (or was forged) reports unmanaged frames.
#include "engine/exceptions/exception-callbacks.h"

#include "eglib/glib.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/exceptions/exception-trace.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "engine/unwind/stack-walk-generic.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/tables/jit-info.h"

namespace {

// Adapts the engine's stack walking, throwing and guard functions to the signatures of the runtime
// core's callback table. The small slot functions convert the core's untyped pointers and pass the
// call on. The guard functions and the abort threshold share state in the thread's JIT data:
// installing a guard records a finally clause there, uninstalling clears it, and the threshold
// keeps a stack address between calls. vorn_exceptions_install_callbacks fills the table and needs
// the throw and rethrow code to exist already.
constexpr uint32_t kClauseFinally = 2;

void walk_stack_with_ctx_slot(void *func, VornContext *ctx, int flags, void *user_data)
{
    vorn_runtime_walk_stack_with_ctx(reinterpret_cast<VornJitStackWalk>(func), ctx, (uint32_t)flags, user_data);
}

void walk_stack_with_state_slot(void *func, void *state, int flags, void *user_data)
{
    vorn_walk_stack_with_state(reinterpret_cast<VornJitStackWalk>(func), static_cast<VornThreadUnwindState *>(state),
                               (uint32_t)flags, user_data);
}

// The getter returns the address of the throw code, which is fetched for each raise and called as
// a function taking the exception.
void raise_slot(VornException *ex)
{
    reinterpret_cast<void (*)(VornException *)>(vorn_get_throw_exception())(ex);
}

void reraise_slot(VornException *ex)
{
    reinterpret_cast<void (*)(VornException *)>(vorn_get_rethrow_exception())(ex);
}

void raise_with_ctx_slot(VornException *ex, VornContext *ctx)
{
    vorn_raise_exception_with_ctx(&ex->object, ctx);
}

bool install_guard_slot(void *state)
{
    return vorn_install_handler_block_guard(static_cast<VornThreadUnwindState *>(state));
}

// The last frame of a walk whose address lies inside a finally block's handler.
struct HandlerBlockSearch {
    VornJitInfo *ji;
    VornJitExceptionClause *clause;
    VornContext ctx;
};

// Returns false even after a match, so later matches overwrite earlier ones and the outermost
// finally handler on the stack wins.
bool find_last_handler_block(VornStackFrameInfo *frame, VornContext *ctx, void *data)
{
    if (frame->type != FRAME_TYPE_MANAGED || !frame->ji)
        return false;
    auto *search = static_cast<HandlerBlockSearch *>(data);
    auto *ip = reinterpret_cast<uint8_t *>(ctx->gregs[VORN_AMD64_RIP]);
    for (uint32_t i = 0; i < frame->ji->num_clauses; i++) {
        VornJitExceptionClause *ei = &frame->ji->clauses[i];
        if (ei->flags != kClauseFinally)
            continue;
        // The end is exclusive: for a handler from 0x100 to 0x140, 0x13f is inside and 0x140 is
        // not.
        if (ip >= static_cast<uint8_t *>(ei->handler_start) && ip < static_cast<uint8_t *>(ei->data.handler_end)) {
            search->ji = frame->ji;
            search->clause = ei;
            // Copied by value because the search result is used after the walk has ended.
            search->ctx = *ctx;
        }
    }
    return false;
}

// The frame address of the first managed frame above the caller, or null.
bool first_managed(VornStackFrameInfo *frame, VornContext *, void *data)
{
    if (frame->type != FRAME_TYPE_MANAGED || !frame->managed)
        return false;
    *static_cast<uint8_t **>(data) = frame->frame_address;
    return true;
}

} // namespace

// Calls func for each recorded frame until it returns true. The result says whether the trace held
// frames, not whether the walk finished; a null exception or trace gives false.
bool vorn_exception_walk_trace(VornException *ex, VornExceptionFrameWalk func, void *user_data)
{
    VornArray *trace = ex ? ex->trace_ips : nullptr;
    // Each frame takes three words and the division drops an incomplete tail, so 7 words count as
    // 2 frames.
    uintptr_t frames = trace ? trace->max_length / 3 : 0;
    for (uintptr_t i = 0; i < frames; i++) {
        const auto *words = reinterpret_cast<const uintptr_t *>(trace->vector);
        uintptr_t ip = words[3 * i];
        VornJitInfo *ji = vorn_trace_frame_jit_info(words + 3 * i);
        bool stop;
        // An address with no record, or one inside a trampoline, is reported with a null method,
        // the raw address and offset 0.
        if (ji && !ji->is_trampoline) {
            auto *start = static_cast<uint8_t *>(ji->code_start);
            // Shared generic code is reported as the instantiation recorded with the frame.
            void *generic_info = ji->has_generic_jit_info ? reinterpret_cast<void *>(words[3 * i + 1]) : nullptr;
            stop = func(get_method_from_stack_frame(ji, generic_info), start, (size_t)(reinterpret_cast<uint8_t *>(ip) - start), true,
                        user_data);
        } else {
            stop = func(nullptr, reinterpret_cast<void *>(ip), 0, false, user_data);
        }
        if (stop)
            break;
    }
    return frames > 0;
}

// Arms the guard on the outermost finally block the thread is running, and returns false when
// there is none. The context, the flag in the frame and the clause are written only after a block
// is found, so a failed call leaves no state behind.
bool vorn_install_handler_block_guard(VornThreadUnwindState *state)
{
    auto *jit_tls = static_cast<VornJitTls *>(state->unwind_data[VORN_THREAD_UNWIND_JIT_TLS]);
    // One guard per thread: a second install fails until guarded_clause is cleared.
    if (!jit_tls || jit_tls->guarded_clause)
        return false;
    HandlerBlockSearch search {};
    vorn_walk_stack_full(find_last_handler_block, &state->ctx, jit_tls,
                         static_cast<VornLmf *>(state->unwind_data[VORN_THREAD_UNWIND_LMF]), VORN_UNWIND_NONE, &search,
                         false);
    if (!search.clause)
        return false;
    jit_tls->handler_block_context = search.ctx;
    // The compiled finally block tests this flag when it ends and calls the guard trampoline.
    auto *flag = reinterpret_cast<uint8_t *>(search.ctx.gregs[VORN_AMD64_RBP] + (int64_t)search.clause->exvar_offset);
    *flag = 1;
    jit_tls->guarded_clause = search.clause;
    return true;
}

void vorn_uninstall_current_handler_block_guard(void)
{
    if (VornJitTls *jit_tls = vorn_tls_get_jit_tls())
        jit_tls->guarded_clause = nullptr;
}

bool vorn_current_thread_has_handle_block_guard(void)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    return jit_tls && jit_tls->guarded_clause;
}

// The stack grows downwards, so a higher address means an outer frame. With a threshold of 0x7000,
// a first managed frame at 0x6f00 gives false, while one at 0x7100 gives true and raises the
// threshold to 0x7100. Before a threshold is set, a managed frame at any address passes.
bool mini_above_abort_threshold(void)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    uint8_t *frame_address = nullptr;
    vorn_walk_stack_with_ctx(first_managed, nullptr, VORN_UNWIND_NONE, &frame_address);
    // With no managed frame on the stack the answer is true and the threshold stays as it was.
    if (!frame_address)
        return true;
    if (frame_address < static_cast<uint8_t *>(jit_tls->abort_threshold))
        return false;
    jit_tls->abort_threshold = frame_address;
    return true;
}

// With the threshold back at null, the next check that finds a managed frame succeeds and records
// that frame's address.
void mini_clear_abort_threshold(void)
{
    if (VornJitTls *jit_tls = vorn_tls_get_jit_tls())
        jit_tls->abort_threshold = nullptr;
}

void vorn_exceptions_install_callbacks(void)
{
    VornRuntimeExceptionHandlingCallbacks cbs {};
    cbs.walk_stack_with_ctx = walk_stack_with_ctx_slot;
    cbs.walk_stack_with_state = walk_stack_with_state_slot;
    cbs.raise_exception = raise_slot;
    cbs.raise_exception_with_ctx = raise_with_ctx_slot;
    cbs.exception_walk_trace = vorn_exception_walk_trace;
    cbs.install_handler_block_guard = install_guard_slot;
    cbs.uninstall_current_handler_block_guard = vorn_uninstall_current_handler_block_guard;
    cbs.current_thread_has_handle_block_guard = vorn_current_thread_has_handle_block_guard;
    cbs.above_abort_threshold = mini_above_abort_threshold;
    cbs.clear_abort_threshold = mini_clear_abort_threshold;
    cbs.reraise_exception = reraise_slot;
    // The raise and reraise slots call straight through these pointers, so a null one is caught
    // here and not at the first throw.
    g_assert(vorn_get_throw_exception());
    g_assert(vorn_get_rethrow_exception());
    vorn_install_eh_callbacks(&cbs);
}
