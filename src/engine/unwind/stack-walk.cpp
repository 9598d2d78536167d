// The stack walker (see stack-walk.h).
//
// One step unwinds the frame the context describes: compiled code through its unwind program,
// a managed-to-native transition through the LMF chain, and an extended LMF record (a JIT entry,
// a debugger invoke) as a frame of its own. An LMF entry is popped once the caller's stack pointer
// has passed it. The walk ends at the thread's end of stack or when a frame cannot be unwound.
#include "engine/unwind/stack-walk.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"

#include <cstring>

#include "eglib/glib.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/exceptions/exceptions.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk-generic.h"
#include "engine/debugger/seq-point-lookup.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/debug-info.h"
#include "metadata/debug/seq-points.h"
#include "vm/domain/root-domain.h"
#include "utils/threads/vorn-threads.h"
#include "utils/threads/vorn-tls.h"
#include "vm/tables/jit-info.h"

namespace {

// A null head, meaning an empty chain, counts as not extended, so callers can test the chain
// without a check of their own.
bool is_extended_lmf(const VornLmf *lmf)
{
    return lmf && (lmf->previous_lmf & VORN_LMF_FLAG_EXTENDED);
}

// The previous-record word holds flag bits beside the pointer, so it must be masked before it is
// followed.
VornLmf *lmf_previous(const VornLmf *lmf)
{
    return reinterpret_cast<VornLmf *>(lmf->previous_lmf & ~VORN_LMF_FLAG_MASK);
}

// An extended LMF record at the head of the chain, reported as a frame of its own.
bool unwind_extended_lmf(VornContext *ctx, VornContext *new_ctx, VornLmf **lmf, VornStackFrameInfo *frame)
{
    auto *ext = reinterpret_cast<VornLmfExt *>(*lmf);
    // Clearing the frame leaves its JIT info and method null, so vorn_find_jit_info_ext skips its
    // method and offset work and the native offset stays -1.
    memset(frame, 0, sizeof(*frame));
    *new_ctx = *ctx;
    // Kinds that carry a context make the walk resume there. The others keep the registers copied
    // above, and the step moves on only because the record is popped below, so the next step
    // unwinds from the same stack pointer.
    switch (ext->kind) {
    case VORN_LMFEXT_DEBUGGER_INVOKE:
        frame->type = FRAME_TYPE_DEBUGGER_INVOKE;
        *new_ctx = ext->ctx;
        break;
    case VORN_LMFEXT_JIT_ENTRY:
        frame->type = FRAME_TYPE_JIT_ENTRY;
        break;
    case VORN_LMFEXT_INTERP_EXIT:
        frame->type = FRAME_TYPE_INTERP_TO_MANAGED;
        // A non-null value here is what makes vorn_walk_stack_full go on to report the
        // interpreter's own frames.
        frame->interp_exit = ext->interp_exit_data;
        break;
    case VORN_LMFEXT_INTERP_EXIT_WITH_CTX:
        frame->type = FRAME_TYPE_INTERP_TO_MANAGED_WITH_CTX;
        frame->interp_exit = ext->interp_exit_data;
        *new_ctx = ext->ctx;
        break;
    // The failure ends the walk, with the record still at the head of the chain.
    default:
        // IL-state records come only from fully precompiled code, which never runs here.
        return false;
    }
    *lmf = reinterpret_cast<VornLmf *>(ext->lmf.previous_lmf & ~(uintptr_t)3);
    return true;
}

// Other wrappers still get the managed frame type, but their managed flag stays unset by this
// test.
bool is_managed_method(VornMethod *method)
{
    return method->wrapper_type == VORN_WRAPPER_NONE || method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD;
}

// vorn_get_frame_info's search: the frame `skip` counted frames above the walk's start.
struct FrameSearch {
    // Counts down as counted frames go by; frames that do not count leave it unchanged.
    int32_t skip;
    // A copy, because the walker's frame is a local that is gone when the walk returns.
    VornStackFrameInfo found;
    bool have;
};

// Wider than is_managed_method: a managed-to-native wrapper also uses up one skip.
bool counts_as_caller_frame(VornMethod *method)
{
    return method->wrapper_type == VORN_WRAPPER_NONE || method->wrapper_type == VORN_WRAPPER_MANAGED_TO_NATIVE ||
           method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD;
}

// Walk callback: false continues to the next frame, true ends the walk with the result stored in
// the search.
bool find_frame_at_depth(VornStackFrameInfo *frame, VornContext *, void *data)
{
    auto *search = static_cast<FrameSearch *>(data);
    VornMethod *method = nullptr;
    switch (frame->type) {
    case FRAME_TYPE_MANAGED:
        method = frame->method;
        break;
    case FRAME_TYPE_INTERP:
        method = frame->actual_method;
        break;
    case FRAME_TYPE_IL_STATE:
        g_assert_not_reached();
    default:
        return false;
    }
    if (!method || !counts_as_caller_frame(method))
        return false;
    // With skip 1, the first counted frame sees 1 and is passed over, and the second sees 0 and is
    // taken. With skip 0 the first counted frame is the result.
    if (search->skip-- > 0)
        return false;
    search->found = *frame;
    search->have = true;
    return true;
}

// The IL offset of a managed frame: from the debug information's source location, else from
// the method's sequence points, else -1. A crash context neither allocates nor locks: it reads
// only the sequence points its JIT info holds.
int32_t frame_il_offset(const VornStackFrameInfo &frame, bool crash_context)
{
    if (crash_context) {
        SeqPoint point;
        auto *points = static_cast<VornSeqPointInfo *>(frame.ji->seq_points);
        return points && vorn_seq_point_find_prev_by_native_offset(points, frame.native_offset, &point)
                   ? point.il_offset
                   : -1;
    }
    VornDebugSourceLocation *location =
        vorn_debug_lookup_source_location(frame.method, (uint32_t)frame.native_offset, vorn_domain_get());
    // The offset is copied out before the location is freed.
    if (location) {
        auto il_offset = (int32_t)location->il_offset;
        vorn_debug_free_source_location(location);
        return il_offset;
    }
    return vorn_get_seq_point_for_native_offset(frame.method, frame.native_offset);
}

} // namespace

// Every output pointer must be valid. On false none of them is written; on true without a source
// location, the IL offset is -1, the file null, and line and column 0. The file name is a heap
// copy that the caller must free. In an async context the walk refuses the actual-method option,
// so the result is false.
bool vorn_get_frame_info(int32_t skip, VornMethod **out_method, int32_t *il_offset, int32_t *native_offset,
                         char **file, int32_t *line, int32_t *column)
{
    g_assert(skip >= 0);
    FrameSearch search {};
    search.skip = skip;
    vorn_walk_stack_with_ctx(find_frame_at_depth, nullptr, VORN_UNWIND_LOOKUP_ACTUAL_METHOD, &search);
    if (!search.have)
        return false;
    // The caller sees the instantiation shared code ran for; the code's own method finds its
    // source location.
    *out_method = search.found.actual_method ? search.found.actual_method : search.found.method;
    VornMethod *method = search.found.method ? search.found.method : *out_method;
    *native_offset = search.found.native_offset;
    *il_offset = -1;
    *file = nullptr;
    *line = 0;
    *column = 0;
    VornDebugSourceLocation *location =
        vorn_debug_lookup_source_location(method, (uint32_t)search.found.native_offset, vorn_domain_get());
    if (location) {
        *il_offset = (int32_t)location->il_offset;
        *file = location->source_file ? vorneg_strdup(location->source_file) : nullptr;
        *line = (int32_t)location->row;
        *column = (int32_t)location->column;
        vorn_debug_free_source_location(location);
    }
    return true;
}

VornJitInfo *mini_jit_info_table_find_ext(void *addr, bool allow_aot)
{
    return vorn_jit_info_table_find_internal(addr, allow_aot, true);
}

VornJitInfo *mini_jit_info_table_find(void *addr)
{
    return mini_jit_info_table_find_ext(addr, true);
}

// One step of the walk: ctx is the frame being described, and new_ctx receives its caller's
// registers. *lmf moves down the chain when a record is used up. On false the outputs must not be
// relied on.
bool vorn_find_jit_info_ext(VornJitTls *jit_tls, VornJitInfo *prev_ji, VornContext *ctx, VornContext *new_ctx,
                            char **trace, VornLmf **lmf, uintptr_t **save_locations, VornStackFrameInfo *frame)
{
    (void)trace;
    auto *ip = reinterpret_cast<uint8_t *>(ctx->gregs[VORN_AMD64_RIP]);
    VornJitInfo *ji = prev_ji;
    // The previous frame's JIT info is tried first, which saves a table lookup when a method calls
    // itself. The range is half open: code at 0x1000 of size 0x40 covers 0x1000 to 0x103f.
    if (!ji || ip < static_cast<uint8_t *>(ji->code_start) ||
        ip >= static_cast<uint8_t *>(ji->code_start) + ji->code_size)
        ji = mini_jit_info_table_find(ip);
    // The walker merges the non-null entries, so a stale one would pass for a register saved by
    // this frame.
    if (save_locations)
        memset(save_locations, 0, sizeof(uintptr_t *) * VORN_MAX_SAVED_REG_LOCATIONS);

    // Known code takes precedence: an extended record is turned into a frame only once the
    // instruction pointer lies in no JIT info. Until then compiled frames are unwound and the
    // record waits.
    bool ok = !ji && is_extended_lmf(lmf ? *lmf : nullptr)
                  ? unwind_extended_lmf(ctx, new_ctx, lmf, frame)
                  : vorn_arch_unwind_frame(jit_tls, ji, ctx, new_ctx, lmf, save_locations, frame);
    if (!ok)
        return false;

    // The stack grows down, so callers have higher stack pointers. With a record at 0x7000, a
    // caller at 0x6ff0 keeps it and one at 0x7000 or above pops it. Extended records are left
    // alone because they must first be reported as frames, and the thread's first record is never
    // popped here. Interpreter exits had their record popped in unwind_extended_lmf already.
    if (frame->type != FRAME_TYPE_INTERP_TO_MANAGED && frame->type != FRAME_TYPE_INTERP_TO_MANAGED_WITH_CTX &&
        *lmf && *lmf != jit_tls->first_lmf && !is_extended_lmf(*lmf) &&
        (uintptr_t)new_ctx->gregs[VORN_AMD64_RSP] >= (uintptr_t)*lmf) {
        // The caller's stack pointer has passed the record: the transition it describes is behind us.
        *lmf = lmf_previous(*lmf);
    }

    // Kept separately because a managed-to-native frame loses its JIT info below, while the native
    // offset still needs the code range.
    VornJitInfo *frame_ji = frame->ji;
    if (frame_ji && !frame_ji->async && !frame_ji->is_trampoline)
        frame->method = vorn_jit_info_get_method(frame_ji);
    if (frame->type == FRAME_TYPE_MANAGED && frame->method)
        frame->managed = is_managed_method(frame->method);
    // Taken from ctx, so it is this frame's own stack pointer and not its caller's.
    if (frame->type == FRAME_TYPE_MANAGED)
        frame->frame_address = reinterpret_cast<uint8_t *>(ctx->gregs[VORN_AMD64_RSP]);
    // A default; the walker replaces it with the instantiated method for shared generic code when
    // asked to.
    frame->actual_method = frame->method;
    if (frame->type == FRAME_TYPE_MANAGED_TO_NATIVE) {
        // With the JIT info cleared, the walker also has no previous one to offer, so the next
        // step does a full lookup.
        frame->ji = nullptr;
        frame->method = nullptr;
        frame->actual_method = nullptr;
    }

    // The native offset of a managed frame comes from its own context, of any other frame from
    // its caller's.
    uint64_t at = frame->type == FRAME_TYPE_MANAGED ? ctx->gregs[VORN_AMD64_RIP] : new_ctx->gregs[VORN_AMD64_RIP];
    // Stays -1 without JIT info or when the address lies outside its code. Code at 0x1000 with an
    // address of 0x1024 gives 0x24.
    frame->native_offset = -1;
    if (frame_ji) {
        auto *start = static_cast<uint8_t *>(frame_ji->code_start);
        auto *addr = reinterpret_cast<uint8_t *>(at);
        if (addr >= start && addr < start + frame_ji->code_size)
            frame->native_offset = (int32_t)(addr - start);
    }
    frame->il_offset = -1;
    return true;
}

// Reports the interpreter frames above an interpreter-exit record; true when func stops the walk.
static bool walk_interp_frames(VornJitStackWalk func, void *interp_exit, VornContext *ctx, VornLmf *lmf, bool async,
                               void *user_data)
{
    const VornEECallbacks *interp = mini_get_interp_callbacks();
    if (!vorn_use_interpreter || !interp)
        return false;
    // The iterator's state lives in these four words, handed to both callbacks, so it lasts
    // exactly as long as this walk of the record.
    void *iter[4] = {};
    interp->frame_iter_init(iter, interp_exit);
    VornStackFrameInfo frame;
    while (interp->frame_iter_next(iter, &frame)) {
        // The interpreter frames of one record all share the context and LMF of the exit frame;
        // ctx does not describe the interpreter frame itself.
        frame.async_context = async;
        frame.lmf = lmf;
        if (func(&frame, ctx, user_data))
            return true;
    }
    return false;
}

// Reports frames from the innermost outwards until func returns true. The LMF is passed by value,
// so popping records moves only this walk's position and leaves the thread's chain as it was.
void vorn_walk_stack_full(VornJitStackWalk func, VornContext *start_ctx, VornJitTls *jit_tls, VornLmf *lmf,
                          uint32_t unwind_options, void *user_data, bool crash_context)
{
    if (!start_ctx) {
        g_warning("start_ctx required for stack walk");
        return;
    }
    if (!jit_tls) {
        g_warning("jit_tls required for stack walk");
        return;
    }
    bool async = vorn_thread_info_is_async_context();
    // Finding the actual method goes through generic inflation, so the combination is refused
    // before any frame is reported.
    if (async && (unwind_options & VORN_UNWIND_LOOKUP_ACTUAL_METHOD)) {
        g_warning("async && (unwind_options & VORN_UNWIND_LOOKUP_ACTUAL_METHOD) not legal");
        return;
    }
    // Gathers, over the frames walked so far, where each register was last saved. Null means no
    // frame has saved it yet, so its value is still the one in the start context.
    uintptr_t *reg_locations[VORN_MAX_SAVED_REG_LOCATIONS] = {};
    uintptr_t *new_reg_locations[VORN_MAX_SAVED_REG_LOCATIONS];
    bool want_locations = unwind_options & VORN_UNWIND_REG_LOCATIONS;
    VornContext ctx = *start_ctx;
    VornContext new_ctx;
    VornJitInfo *prev_ji = nullptr;
    while ((uintptr_t)ctx.gregs[VORN_AMD64_RSP] < (uintptr_t)jit_tls->end_of_stack) {
        VornStackFrameInfo frame;
        if (!vorn_find_jit_info_ext(jit_tls, prev_ji, &ctx, &new_ctx, nullptr, &lmf,
                                    want_locations ? new_reg_locations : nullptr, &frame))
            return;
        frame.async_context = async;
        prev_ji = frame.ji;
        if ((unwind_options & VORN_UNWIND_LOOKUP_IL_OFFSET) && frame.ji && frame.method &&
            frame.type == FRAME_TYPE_MANAGED && frame.native_offset >= 0)
            frame.il_offset = frame_il_offset(frame, crash_context);
        // Must use ctx and not new_ctx: the generic context word is found through this frame's own
        // registers.
        if ((unwind_options & VORN_UNWIND_LOOKUP_ACTUAL_METHOD) && frame.type == FRAME_TYPE_MANAGED && frame.ji &&
            frame.ji->has_generic_jit_info)
            frame.actual_method =
                get_method_from_stack_frame(frame.ji, vorn_get_generic_info_from_stack_frame(frame.ji, &ctx));
        // Trampolines are hidden from func, but their saved registers and caller context still
        // take effect below.
        if (frame.type != FRAME_TYPE_TRAMPOLINE) {
            if (want_locations)
                frame.saved_reg_locations = reg_locations;
            frame.lmf = lmf;
            if (func(&frame, &ctx, user_data))
                return;
        }
        // The exit frame itself is reported first, then the interpreter frames behind it.
        if (frame.interp_exit && walk_interp_frames(func, frame.interp_exit, &ctx, lmf, async, user_data))
            return;
        if (want_locations) {
            // Merged only after func has run, because a save made by this frame matters to its
            // callers. If this frame saves a register at 0x7f10, func still sees the older
            // location for this frame and 0x7f10 for the next. Registers it did not save keep
            // their earlier location.
            for (int i = 0; i < VORN_MAX_SAVED_REG_LOCATIONS; i++) {
                if (new_reg_locations[i])
                    reg_locations[i] = new_reg_locations[i];
            }
        }
        ctx = new_ctx;
    }
}

// The LMF chain and JIT TLS come from the calling thread, so a given start_ctx must belong to that
// thread too. Without JIT TLS func is never called.
void vorn_walk_stack_with_ctx(VornJitStackWalk func, VornContext *start_ctx, uint32_t unwind_options,
                              void *user_data)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    if (!jit_tls)
        return;
    // Declared outside the branch because start_ctx may point to it for the whole walk.
    VornContext here;
    if (!start_ctx) {
        vorn_context_capture(&here);
        start_ctx = &here;
    }
    vorn_walk_stack_full(func, start_ctx, jit_tls, vorn_get_lmf(), unwind_options, user_data, false);
}

// Not for async contexts, and the thread needs JIT TLS: the null state makes the callee capture
// and assert a valid one.
void vorn_walk_stack(VornJitStackWalk func, uint32_t unwind_options, void *user_data)
{
    vorn_walk_stack_with_state(func, nullptr, unwind_options, user_data);
}

void vorn_runtime_walk_stack_with_ctx(VornJitStackWalk func, VornContext *start_ctx, uint32_t unwind_options,
                                      void *user_data)
{
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    // An explicit start context wins; the stored throw context is used only when it is marked as
    // set.
    if (!start_ctx && jit_tls && jit_tls->throw_context_set)
        start_ctx = &jit_tls->throw_context;
    vorn_walk_stack_with_ctx(func, start_ctx, unwind_options, user_data);
}

// The result tells whether a walk was made, not whether func stopped it: true is returned even if
// no frame was reported.
bool vorn_walk_stack_with_state(VornJitStackWalk func, VornThreadUnwindState *state, uint32_t unwind_options,
                                void *user_data)
{
    VornThreadUnwindState current;
    if (!state) {
        g_assert(!vorn_thread_info_is_async_context());
        vorn_thread_state_init_from_current(&current);
        state = &current;
    }
    g_assert(state->valid);
    auto *jit_tls = static_cast<VornJitTls *>(state->unwind_data[VORN_THREAD_UNWIND_JIT_TLS]);
    if (!jit_tls)
        return false;
    vorn_walk_stack_full(func, &state->ctx, jit_tls, static_cast<VornLmf *>(state->unwind_data[VORN_THREAD_UNWIND_LMF]),
                         unwind_options, user_data, false);
    return true;
}

// The state is valid exactly when the thread has JIT TLS; without it the LMF is null as well, and
// the context is still filled in.
bool vorn_thread_state_init_from_current(VornThreadUnwindState *state)
{
    vorn_context_capture(&state->ctx);
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    state->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = vorn_tls_get(TLS_KEY_DOMAIN);
    state->unwind_data[VORN_THREAD_UNWIND_LMF] = jit_tls ? jit_tls->lmf : nullptr;
    state->unwind_data[VORN_THREAD_UNWIND_JIT_TLS] = jit_tls;
    state->valid = jit_tls != nullptr;
    return state->valid;
}
