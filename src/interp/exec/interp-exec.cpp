// The execution loop: threaded dispatch through in_labels, one handler per executable opcode.
// Every handler reads its operands relative to ip (dreg, then sregs, then immediates; variables
// are byte offsets from locals), advances ip by its length or branch displacement and jumps to
// the next handler itself. Interpreted calls reuse child frames cached in the caller's next_free
// and never recurse natively. The handler list and the labels are kept in step by the compiler:
// every label in in_labels must exist, and a handler missing from EXEC_BUILT_HANDLERS is an
// unused label. Opcodes whose handlers come with later work raise ExecutionEngineException
// naming the opcode: no instruction stream the transform emits can crash the loop.
#include "interp/exec/interp-exec.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "engine/exceptions/exception-dispatch.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/helpers/jit-helpers.h"
#include "interp/opcodes/mintops.h"
#include "interp/transform/transform.h"
#include "interp/exec/interp-exec-calls.h"
#include "interp/exec/interp-exec-objects.h"
#include "interp/entry/interp-debugger.h"
#include "interp/entry/interp-exit.h"
#include "interp/exec/interp-intrins-exec.h"
#include "interp/exec/interp-simd.h"
#include "interp/core/interp-tiering.h"
#include "engine/helpers/jit-helpers.h"
#include "interp/core/interp-types.h"
#include "interp/exec/interp-vtable.h"
#include "marshal/ilgen/callconv-attrs.h"
#include "interp/exec/interp-stackval.h"
#include "marshal/helpers/marshal-strings.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/debug/stack-frame-info.h"
#include "metadata/hooks/component-interfaces.h"
#include "metadata/image/metadata-update.h"
#include "metadata/relations/assignability.h"
#include "metadata/types/type-equality.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "vm/objects/string.h"
#include "vm/threads/threads.h"
#include "vm/types/class-init.h"
#include "vm/types/vtable.h"
#include "utils/memory/vorn-gc-memfuncs.h"
#include "utils/os/vorn-proclib.h"
#include "vm/threads/monitor.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/exceptions/error-exception.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"

namespace {

// The child frames of one invocation: the first block on its own native stack, more from the
// context (released when the invocation returns, or by a later one when it was jumped past).
struct ExecFrames {
    ThreadContext *context;
    InterpFrameBlock first;
    // The frames are zeroed one by one as they are handed out.
    explicit ExecFrames(ThreadContext *c) : context(c)
    {
        // Only the block's header is set here, so entering an invocation does not pay for clearing
        // a whole block of frames; child_frame clears a frame when it hands it out.
        first.used = 0;
        first.more = nullptr;
        first.listed_next = nullptr;
        // The native address of the first block identifies the invocation. On a stack that grows
        // down, an invocation nested deeper has a lower address, and interp_release_frame_blocks
        // relies on that order.
        first.owner = reinterpret_cast<uintptr_t>(&first);
        // An invocation left by a native jump did not run its destructor. Its blocks have owners
        // at or below this address, so a later invocation standing at the same depth or higher up
        // the stack collects them here.
        interp_release_frame_blocks(context, first.owner);
    }
    ~ExecFrames() { interp_release_frame_blocks(context, first.owner); }
    // The owner is the address of the member itself, so a copy would carry an identity that
    // belongs to another object.
    ExecFrames(const ExecFrames &) = delete;
    ExecFrames &operator=(const ExecFrames &) = delete;
};

// A child frame for a call made by parent: its cached one, else a fresh zeroed one.
InterpFrame *child_frame(ExecFrames *reserve, InterpFrame *parent)
{
    // A parent runs one callee at a time, so one cached child per parent is enough. The cached
    // frame is not cleared again: call_interpreted rewrites its parent, method, return address,
    // stack and saved position on every call.
    if (parent->next_free)
        return parent->next_free;
    InterpFrameBlock *block = &reserve->first;
    // Walks to the first block with a free frame and appends a new one when all are full. Frames
    // are not given back one by one; a block's count only grows until the invocation ends, while
    // next_free keeps reusing those already handed out.
    while (block->used == INTERP_FRAME_BLOCK_FRAMES) {
        if (!block->more)
            block->more = interp_take_frame_block(reserve->context, reserve->first.owner);
        block = block->more;
    }
    InterpFrame *child = &block->frames[block->used++];
    memset(child, 0, sizeof *child);
    parent->next_free = child;
    return child;
}

// Transforms a method on its first execution; the exception of a failed transform, or null.
VornObject *transform_if_needed(InterpMethod *imethod, ThreadContext *context)
{
    // The acquire load orders the reads of the method's code, sizes and clauses that follow after
    // the flag that announces them.
    if (__atomic_load_n(&imethod->transformed, __ATOMIC_ACQUIRE))
        return nullptr;
    VornError error;
    error_init(&error);
    vorn_interp_transform_method(imethod, context, &error);
    if (is_ok(&error))
        return nullptr;
    return vorn_error_convert_to_exception(&error);
}

// Releases what frame allocated from the context's frame-data stack, if anything.
void release_frame_data(ThreadContext *context, InterpFrame *frame)
{
    // Only the top entry of the allocator is compared, so a frame must be released before its
    // caller is. A frame that made no localloc and no argument list has no entry, and the call
    // does nothing.
    FrameDataAllocator *stack = &context->data_stack;
    if (stack->infos_len > 0 && stack->infos[stack->infos_len - 1].frame == frame)
        frame_data_allocator_pop(stack, frame);
}

// The exception the dispatcher handed back into this thread's loop; the resume state is cleared.
VornObject *take_resumed_exception(ThreadContext *context)
{
    // The object has to be fetched first, because clearing the resume state frees the handle that
    // refers to it.
    VornObject *exception = interp_pending_exception(context);
    interp_clear_pending_exception(context);
    return exception;
}

// The exception of a requested interruption (thread abort or interrupt), or null.
VornObject *interruption_checkpoint(InterpFrame *frame)
{
    // The flag is a cheap first test; methods the threading code calls critical are not
    // interrupted here, and the request stays for a later checkpoint.
    if (!vorn_thread_interruption_request_flag || vorn_threads_is_critical_method(frame->imethod->method))
        return nullptr;
    return vorn_thread_interruption_checkpoint();
}

// Drops the frames from frame up to handler (which stays), releasing their frame data; false,
// with nothing dropped, when handler is not one of this invocation's frames.
bool unwind_to(ThreadContext *context, InterpFrame *frame, InterpFrame *entry, InterpFrame *handler)
{
    // This first walk only proves that handler is reachable before the entry frame is passed.
    // Releasing during the same walk would lose frame data even when the answer is false and the
    // exception has to be thrown on from the original frame.
    for (InterpFrame *f = frame; f != handler; f = f->parent) {
        if (f == entry || !f->parent)
            return false;
    }
    for (InterpFrame *f = frame; f != handler; f = f->parent)
        release_frame_data(context, f);
    return true;
}

// Records the exception as pending for the invocation's caller and releases the frame data of
// every frame from frame up to (and including) the entry frame.
void leave_with_exception(ThreadContext *context, InterpFrame *frame, InterpFrame *entry, VornObject *exception)
{
    for (InterpFrame *f = frame;; f = f->parent) {
        // Released from the inside out, the order the allocator needs, and the entry frame is
        // included because the invocation ends here.
        release_frame_data(context, f);
        if (f == entry || !f->parent)
            break;
    }
    if (context->exc_gchandle)
        vorn_gchandle_free(context->exc_gchandle);
    // A handle left from an earlier exception is freed first, so the context owns at most one. The
    // handle keeps the exception reachable once this invocation's native frame, where it was a
    // local, has gone.
    context->exc_gchandle = vorn_gchandle_new(exception, false);
    context->has_resume_state = 1;
    // A null handler frame tells whoever reads the resume state that nothing in this invocation
    // catches the exception; at resume_after_call_out it leads to a throw that continues in the
    // caller.
    context->handler_frame = nullptr;
    context->handler_ip = nullptr;
    // Relies on entry->stack being valid even when the entry method could not be transformed,
    // which is why the loop sets it before jumping to leave_pending.
    context->stack_pointer = static_cast<uint8_t *>(entry->stack);
    interp_restore_stack_limit(context);
}

// The preallocated stack-overflow exception; raising it lifts the context's limit to the real
// end so that handlers have room to run.
VornObject *stack_overflow() { return vorn_get_root_domain()->stack_overflow_ex; }

VornObject *not_yet_executable(int opcode)
{
    char text[96];
    // A long opcode name is cut to the buffer by snprintf; the text stays terminated.
    snprintf(text, sizeof text, "opcode %s is not executable yet", vorn_interp_opname(opcode));
    return vorn_get_exception_execution_engine(text);
}

VornObject *no_native_wrapper()
{
    return vorn_exception_from_name_msg(vorn_get_corlib(), "System", "InvalidProgramException",
                                        "No native-call wrapper for the signature.");
}

// Whether v lies outside [low, high], both read as C (a zero low bound of an unsigned C is no test).
template <typename C, typename L, typename H>
bool outside(C v, L low, H high)
{
    // Both limits are read as C, the type the source was converted to. CONV_OVF_U1_I4 reads -1 as
    // the unsigned 4294967295, which is above 255, so the upper test alone rejects negative values
    // for unsigned C.
    if constexpr (std::is_signed_v<C>)
        return v < static_cast<C>(low) || v > static_cast<C>(high);
    else
        return v > static_cast<C>(high) || (low != 0 && v < static_cast<C>(low));
}


int32_t trunc_i4(double v) { return (v != v || v <= -2147483649.0 || v >= 2147483648.0) ? INT32_MIN : (int32_t)v; }
int64_t trunc_i8(double v)
{
    // The lower test is strict here, unlike in trunc_i4: doubles near -2^63 are far more than 1
    // apart, so no value between -2^63 - 1 and -2^63 exists. The upper limit 2^63 is itself out of
    // range.
    return (v != v || v < -9223372036854775808.0 || v >= 9223372036854775808.0) ? INT64_MIN : (int64_t)v;
}

template <typename T>
T min_of(T a, T b)
{
    // A NaN in either operand is returned as it is. Comparing alone would not do this, since every
    // ordered comparison with NaN is false and b would be returned.
    if (a != a)
        return a;
    if (b != b)
        return b;
    // Equal operands can still differ in sign: for -0.0 and 0.0 the comparison says equal, and the
    // sign bit picks -0.0 as the smaller.
    if (a == b)
        return std::signbit(a) ? a : b;
    return a < b ? a : b;
}

template <typename T>
T max_of(T a, T b)
{
    if (a != a)
        return a;
    if (b != b)
        return b;
    // The mirror of min_of: of 0.0 and -0.0 the operand without the sign bit is returned, so the
    // result is 0.0 in either order.
    if (a == b)
        return std::signbit(b) ? a : b;
    return a > b ? a : b;
}

// Where a thrown exception is caught: the frame and the index of its clause, or no frame.
struct HandlerTarget {
    // A null frame means no clause of this invocation catches the exception; clause has a meaning
    // only together with a frame.
    InterpFrame *frame = nullptr;
    int clause = -1;
};

// The position inside frame f that its clauses are tested against: the faulting instruction in
// the throwing frame, the call instruction (one unit before the saved return position) in the
// frames above it.
int32_t clause_position(InterpFrame *f, const uint16_t *at) { return static_cast<int32_t>(at - f->imethod->code); }

// The range is half open: a try block at offset 10 of length 5 covers 10 to 14, and 15 is already
// outside.
bool covers(const VornExceptionClause &c, int32_t offset)
{
    return offset >= static_cast<int32_t>(c.try_offset) && offset < static_cast<int32_t>(c.try_offset + c.try_len);
}

// Whether clause c of frame f belongs to this invocation: in the frame a clause invocation runs
// in, only the clauses whose try block lies inside the running clause; the others are its
// runner's to handle.
bool in_scope(InterpFrame *f, const VornExceptionClause &c, const ClauseArgs *clause_args)
{
    // Frames the clause has called are tested in full; the restriction concerns just the frame
    // copy that run_clause or interp_run_clause_with_il_state made for the clause.
    if (!clause_args || clause_args->exec_frame != f)
        return true;
    const uint16_t *try_start = f->imethod->code + c.try_offset;
    return try_start >= clause_args->start_ip && try_start + c.try_len <= clause_args->end_ip;
}

VornObject **exception_var(InterpFrame *f, int clause)
{
    // The slot has two uses. For catch and filter clauses it holds the exception; for a finally
    // clause CALL_HANDLER stores the return position there, and ENDFINALLY reads it back. Code
    // that runs a finally or fault clause for an exception must therefore null it first.
    return reinterpret_cast<VornObject **>(static_cast<uint8_t *>(f->stack) + f->imethod->clause_data_offsets[clause]);
}

// Unoptimized code keeps its execution stack at fixed places that the code writes only as it
// goes: cleared at entry, it cannot hold a stale reference from an earlier frame there that the
// conservative scan of the value stack would take for a live one (pinning the object, and keeping
// it young for good).
void clear_unoptimized_stack(const InterpMethod *imethod, uint8_t *locals)
{
    // The bytes below locals_size are left alone: they hold the arguments the caller has just
    // placed at the start of the frame.
    if (!imethod->optimized)
        memset(locals + imethod->locals_size, 0, imethod->alloca_size - imethod->locals_size);
}

// Runs one clause of frame f (a finally or fault handler, or a filter) in an invocation of its
// own over f's locals; from_unit..to_unit bound the clause in code units. The frames f called may
// still be live (a filter runs before their finally blocks): calls the clause makes go above them.
void run_clause(ThreadContext *context, InterpFrame *f, uint32_t from_unit, uint32_t to_unit, void *retval)
{
    // The copy shares f's stack, so the clause reads and writes the real locals. A null parent
    // makes the new invocation end at this frame, and a null next_free keeps it from reusing the
    // child frame f has cached, which may still be live.
    InterpFrame clause_frame = *f;
    clause_frame.parent = nullptr;
    clause_frame.next_free = nullptr;
    clause_frame.state.ip = nullptr;
    // Only a filter passes a result address, for ENDFILTER to write its verdict to; other clauses
    // keep f's own.
    if (retval)
        clause_frame.retval = retval;
    ClauseArgs args{f->imethod->code + from_unit, f->imethod->code + to_unit, &clause_frame, 0};
    clause_frame.clause_args = &args;
    uint8_t *saved_pointer = context->stack_pointer;
    uint8_t *frame_top = static_cast<uint8_t *>(f->stack) + f->imethod->alloca_size;
    // With f's area ending at offset 5000 and the context's pointer at 7200, because frames called
    // by f are still there, 7200 is kept. When the pointer lies below f's end, f's end is used.
    context->stack_pointer = std::max(saved_pointer, frame_top);
    vorn_interp_exec_method(&clause_frame, context, &args);
    context->stack_pointer = saved_pointer;
}

// Whether the filter of clause i of frame f accepts the exception; an exception the filter
// raises counts as a refusal.
bool filter_accepts(ThreadContext *context, InterpFrame *f, int i, VornObject *exception)
{
    const VornExceptionClause &c = f->imethod->clauses[i];
    *exception_var(f, i) = exception;
    // Starts as zero, so a filter run that ends without ENDFILTER counts as a refusal. ENDFILTER
    // stores a 32-bit value, which lands in the first element.
    int32_t verdict[2] = {0, 0};
    run_clause(context, f, c.data.filter_offset, c.handler_offset, verdict);
    // Must be tested before the verdict: an exception that left the filter is recorded in the
    // resume state, and leaving it there would make the next call out look as if it had thrown.
    if (context->has_resume_state) {
        interp_clear_pending_exception(context);
        return false;
    }
    return verdict[0] != 0;
}

bool clause_catches(ThreadContext *context, InterpFrame *f, int i, VornObject *exception)
{
    const VornExceptionClause &c = f->imethod->clauses[i];
    if (c.flags == VORN_EXCEPTION_CLAUSE_FILTER)
        return filter_accepts(context, f, i, exception);
    // Finally and fault clauses do not match here; the second pass runs them. A catch clause
    // without a class accepts any exception.
    return c.flags == VORN_EXCEPTION_CLAUSE_NONE &&
           (!c.data.catch_class || vorn_class_is_assignable_from(c.data.catch_class, vorn_object_get_class(exception)));
}

// What of an exception's trace this invocation has recorded: the frames from the throwing one
// outward are added in runs, the first run with the throw's kind, later ones continuing it.
// `through` is the outermost frame recorded so far (null before the first run); the throwing
// frame itself counts as recorded when a finally or fault handler of it threw.
struct TraceProgress {
    // Turns into VORN_INTERP_THROW_CONTINUE after the first run of frames, so that later runs
    // extend the trace instead of starting it again.
    VornInterpThrowKind kind;
    InterpFrame *thrower;
    InterpFrame *through;
};

// Adds the frames after progress->through (from the throwing frame when none is) outward through
// last to the exception's trace; with caught, the trace is the one the catch sees (wrapper frames
// removed).
void record_trace_through(VornObject *exception, TraceProgress *progress, InterpFrame *last, bool caught)
{
    // Nothing is left to add when the frame was already recorded, for instance when a filter in
    // the same frame ran before its catch clause was chosen.
    if (progress->through == last)
        return;
    // Example: A throws, its caller B has a filter, and B's caller C catches. The filter records A
    // to B with the throw's kind; the catch then starts at C, the parent of through, and adds C
    // alone as a continuation.
    InterpFrame *first = progress->through ? progress->through->parent : progress->thrower;
    if (!first)
        return;
    vorn_interp_exception_add_frames(exception, progress->kind, first, last, caught);
    progress->kind = VORN_INTERP_THROW_CONTINUE;
    progress->through = last;
}

// First pass: the innermost clause, from frame up to entry, that catches the exception. at is
// the faulting instruction in frame. A filter runs with the trace recorded through its frame.
HandlerTarget find_handler(ThreadContext *context, InterpFrame *frame, InterpFrame *entry, const uint16_t *at,
                           VornObject *exception, const ClauseArgs *clause_args, TraceProgress *trace)
{
    // The increment computes at before f moves on, from the parent's saved return position. For a
    // call at unit 10 with the next instruction at 14, at is 13, still inside the call, so a try
    // block that ends at 14 covers it, where 14 itself would not be covered.
    for (InterpFrame *f = frame;; at = f->parent ? f->parent->state.ip - 1 : nullptr, f = f->parent) {
        InterpMethod *im = f->imethod;
        int32_t offset = clause_position(f, at);
        // The first match wins, so the method's clauses have to be ordered with inner ones ahead
        // of the outer ones that enclose them.
        for (int i = 0; i < im->num_clauses; ++i) {
            const VornExceptionClause &c = im->clauses[i];
            if (!covers(c, offset) || !in_scope(f, c, clause_args))
                continue;
            // Done before the filter runs, because the filter may look at the exception's trace
            // and expects its own frame in it.
            if (c.flags == VORN_EXCEPTION_CLAUSE_FILTER)
                record_trace_through(exception, trace, f, false);
            if (clause_catches(context, f, i, exception))
                return {f, i};
        }
        // A parent without a saved position is not waiting for a call from this loop, so the
        // search ends there as it does at the entry frame.
        if (f == entry || !f->parent || !f->parent->state.ip)
            return {};
    }
}

// Records in the exception's trace the frames it passes in this invocation that a filter has not
// recorded already: through the catching frame, or through the entry when nothing here catches it.
void record_trace(VornObject *exception, TraceProgress *trace, HandlerTarget target, InterpFrame *entry)
{
    // Frames that filters already recorded are skipped through trace->through, so each frame
    // enters the trace once even when several filters refused the exception.
    InterpFrame *last = target.frame ? target.frame : entry;
    record_trace_through(exception, trace, last, target.frame != nullptr);
}

// Second pass: runs the finally and fault handlers that cover the positions being left, inner
// first, from frame up to the target (whose clauses before the catching one only), releasing the
// frame data of every frame left. Returns the exception that continues: a handler that throws
// replaces it, and *thrower, *thrown_at then give the frame and position of that handler.
VornObject *run_unwind_handlers(ThreadContext *context, InterpFrame *frame, InterpFrame *entry, const uint16_t *at,
                                HandlerTarget target, VornObject *exception, const ClauseArgs *clause_args,
                                InterpFrame **thrower, const uint16_t **thrown_at)
{
    // Moves outward exactly as find_handler does, with the same call-position rule, so both passes
    // judge the clauses of a frame by the same offset.
    for (InterpFrame *f = frame;; at = f->parent ? f->parent->state.ip - 1 : nullptr, f = f->parent) {
        InterpMethod *im = f->imethod;
        int32_t offset = clause_position(f, at);
        // In the catching frame only the clauses listed before the catching one are being left;
        // those after it enclose the catch or are unrelated to it. In the frames passed on the
        // way, all clauses are candidates.
        int last = f == target.frame ? target.clause : im->num_clauses;
        for (int i = 0; i < last; ++i) {
            const VornExceptionClause &c = im->clauses[i];
            if (!covers(c, offset) || !in_scope(f, c, clause_args) ||
                (c.flags != VORN_EXCEPTION_CLAUSE_FINALLY && c.flags != VORN_EXCEPTION_CLAUSE_FAULT))
                continue;
            *exception_var(f, i) = nullptr;
            // With its slot nulled, the handler's ENDFINALLY finds no return position and ends the
            // clause invocation instead of jumping back into the method's normal path.
            run_clause(context, f, c.handler_offset, c.handler_offset + c.handler_len, nullptr);
            if (context->has_resume_state) {
                VornObject *thrown = interp_pending_exception(context);
                interp_clear_pending_exception(context);
                *thrower = f;
                *thrown_at = im->code + c.handler_offset;
                return thrown;
            }
        }
        if (f == target.frame)
            return exception;
        // Comes after the frame's handlers have run, since a finally block may still use memory
        // the frame obtained by localloc.
        release_frame_data(context, f);
        if (f == entry || !f->parent || !f->parent->state.ip)
            return exception;
    }
}

} // namespace

VornObject *interp_pending_exception(ThreadContext *context)
{
    // Null when nothing is pending; the handle itself stays in place until
    // interp_clear_pending_exception frees it.
    return context->exc_gchandle ? vorn_gchandle_get_target(context->exc_gchandle) : nullptr;
}

void interp_clear_pending_exception(ThreadContext *context)
{
    // Callers that still need the exception must take it first, since the handle is gone
    // afterwards. The handler fields are cleared too, so a later resume cannot act on an old
    // target.
    if (context->exc_gchandle)
        vorn_gchandle_free(context->exc_gchandle);
    context->exc_gchandle = 0;
    context->has_resume_state = 0;
    context->handler_frame = nullptr;
    context->handler_ip = nullptr;
    context->handler_ei = nullptr;
}

bool interp_run_finally(VornStackFrameInfo *frame, int clause_index)
{
    // frame->interpreter_frame must belong to the calling thread, because the clause runs on the
    // context that get_context returns.
    auto *f = static_cast<InterpFrame *>(frame->interpreter_frame);
    ThreadContext *context = get_context();
    const VornExceptionClause &c = f->imethod->clauses[clause_index];
    *exception_var(f, clause_index) = nullptr;
    run_clause(context, f, c.handler_offset, c.handler_offset + c.handler_len, nullptr);
    // The clause ran as an invocation of its own; anything that escaped it was put into the resume
    // state by leave_with_exception, so the flag is the answer.
    if (!context->has_resume_state)
        return false;
    // The clause's exception replaces the one being dispatched; it continues from this clause.
    context->handler_frame = f;
    context->handler_ip = nullptr;
    // handler_ei names the clause that raised. At resume_after_call_out a frame with a null
    // handler_ip and this field set makes the search go on from the start of that clause's handler
    // in the same frame.
    context->handler_ei = const_cast<VornExceptionClause *>(&c);
    return true;
}

namespace {

// The frame rebuilt from an IL state: each saved value at its place, the rest zero.
struct ILStateFrame {
    // Its data array holds addresses in this order: the return value if the method has one, the
    // instance if there is one, the parameters, the locals. A null entry marks a value that was
    // not saved.
    VornMethodILState *state;
    VornMethodSignature *sig;
    // Obtained by interp_run_clause_with_il_state, which also frees it once the values have been
    // copied back.
    VornMethodHeader *header;
    InterpFrame frame;
    int first_param; // index in state->data of the first parameter
};

void copy_il_state_values(ILStateFrame *f, bool into_frame)
{
    InterpMethod *imethod = f->frame.imethod;
    auto *sp = static_cast<uint8_t *>(f->frame.stack);
    void **data = f->state->data;
    int k = f->first_param;
    // The instance pointer goes into the frame only and is not written back. It sits just before
    // the first parameter in data and at the very start of the frame.
    if (f->sig->hasthis && into_frame && data[k - 1])
        memcpy(sp, data[k - 1], sizeof(void *));
    for (int i = 0; i < f->sig->param_count; ++i, ++k) {
        if (!data[k])
            continue;
        // Argument offsets count the instance as argument 0, so parameter i of an instance method
        // is argument i + 1.
        uint8_t *slot = sp + get_arg_offset(imethod, f->sig, i + f->sig->hasthis);
        if (into_frame)
            stackval_from_data(f->sig->params[i], slot, data[k], false);
        else
            stackval_to_data(f->sig->params[i], slot, data[k], false);
    }
    // k runs on from the parameters, which is how the locals' entries are found; skipping an
    // unsaved value still advances it.
    for (int j = 0; j < f->header->num_locals; ++j, ++k) {
        if (!data[k])
            continue;
        uint8_t *slot = sp + imethod->local_offsets[j];
        if (into_frame)
            stackval_from_data(f->header->locals[j], slot, data[k], false);
        else
            stackval_to_data(f->header->locals[j], slot, data[k], false);
    }
}

} // namespace

// Runs one clause of a method whose frame is not an interpreter frame: the saved values are laid
// out as an interpreter frame on the value stack, the clause runs over them, and parameters and
// locals are copied back. Returns whether an exception escaped, which is then pending in the
// context.
bool interp_run_clause_with_il_state(void *il_state, int clause_index, VornObject *ex, bool *filtered)
{
    auto *state = static_cast<VornMethodILState *>(il_state);
    ThreadContext *context = get_context();
    VornMethodSignature *sig = vorn_method_signature(state->method);
    if (!sig)
        vorn_assertion_message(__FILE__, __LINE__, "sig");
    InterpMethod *imethod = vorn_interp_get_imethod(state->method);
    VornError error;
    error_init(&error);
    if (!__atomic_load_n(&imethod->transformed, __ATOMIC_ACQUIRE))
        vorn_interp_transform_method(imethod, context, &error);
    VornMethodHeader *header = is_ok(&error) ? vorn_method_get_header_checked(state->method, &error) : nullptr;
    // There is no way to report a failure to the caller, which is in the middle of unwinding, so a
    // method that cannot be transformed or has no header stops the process.
    if (!is_ok(&error) || !header)
        vorn_assertion_message(__FILE__, __LINE__, "is_ok (error)");
    // A by-reference return of void still returns an address, so it counts as a value.
    bool returns = sig->ret->type != VORN_TYPE_VOID || sig->ret->byref;
    // The index of the first parameter is the number of entries ahead of it: 2 for an instance
    // method with a result, 1 with just one of the two, 0 for a static method that returns
    // nothing.
    ILStateFrame f{state, sig, header, {}, (returns ? 1 : 0) + (sig->hasthis ? 1 : 0)};
    uint8_t *sp = context->stack_pointer;
    // The return value gets room of its own above the frame: written over the first argument, it
    // would be copied back as that argument's value.
    int32_t align = 0;
    // At least 8 bytes are reserved, since the plain RET handler stores a full 64-bit slot
    // whatever the size of the type.
    size_t ret_size = returns ? std::max<size_t>(static_cast<size_t>(vorn_type_size(sig->ret, &align)), 8) : 0;
    size_t args_size = get_arg_offset(imethod, sig, sig->param_count + sig->hasthis);
    uint8_t *ret_slot = sp + imethod->alloca_size + ((args_size + 15) & ~size_t{15});
    // Raising the stack pointer past the result slot puts the whole rebuilt frame inside the range
    // the collector scans. The exec loop leaves the pointer alone for a clause run, so it has to
    // be set here.
    context->stack_pointer = ret_slot + ((ret_size + 15) & ~size_t{15});
    if (context->stack_pointer >= context->stack_end)
        vorn_assertion_message(__FILE__, __LINE__, "context->stack_pointer < context->stack_end");
    // Clears the frame before the values go in: entries missing from the state read as zero, and
    // old words in the area are not taken for references by the conservative scan.
    memset(sp, 0, static_cast<size_t>(context->stack_pointer - sp));
    f.frame.imethod = imethod;
    f.frame.stack = sp;
    f.frame.retval = ret_slot;
    copy_il_state_values(&f, true);
    const VornExceptionClause &c = imethod->clauses[clause_index];
    // A filter clause is evaluated only when the caller asks for a verdict. With filtered null the
    // same clause runs its handler, as a catch whose filter has already accepted.
    bool filter_run = c.flags == VORN_EXCEPTION_CLAUSE_FILTER && filtered;
    bool handler_run = c.flags == VORN_EXCEPTION_CLAUSE_FINALLY || c.flags == VORN_EXCEPTION_CLAUSE_FAULT;
    ClauseArgs args{imethod->code + (filter_run ? c.data.filter_offset : c.handler_offset), nullptr, &f.frame, 0};
    int32_t verdict[2] = {0, 0};
    if (handler_run) {
        args.end_ip = imethod->code + c.handler_offset + c.handler_len;
        *exception_var(&f.frame, clause_index) = nullptr;
        // Only finally, fault and filter runs are marked as clause runs in the frame. A catch run
        // is not, because it goes on as the rest of the method.
        f.frame.clause_args = &args;
    } else {
        // A catch handler does not stop at the end of its clause: it leaves into the code after
        // the try block, and the method runs on to its return, which stores the result in
        // ret_slot.
        args.run_to_end = !filter_run;
        *exception_var(&f.frame, clause_index) = ex;
        if (filter_run) {
            args.end_ip = imethod->code + c.handler_offset;
            f.frame.retval = verdict;
            f.frame.clause_args = &args;
        }
    }
    // Cleared beforehand, so that after the run the flag speaks of this clause alone.
    context->has_resume_state = 0;
    vorn_interp_exec_method(&f.frame, context, &args);
    // Runs whether or not an exception escaped, so the caller's frame sees the changes made up to
    // that point.
    copy_il_state_values(&f, false);
    vorn_metadata_free_mh(header);
    // A result exists only when a catch run reached the method's return. A handler, a filter or an
    // escaped exception leaves the caller's return slot as it was.
    if (!handler_run && !filter_run && returns && state->data[0] && !context->has_resume_state)
        stackval_to_data(sig->ret, ret_slot, state->data[0], false);
    if (filter_run)
        *filtered = verdict[0] != 0;
    memset(sp, 0, static_cast<size_t>(context->stack_pointer - sp));
    context->stack_pointer = sp;
    return context->has_resume_state;
}

bool interp_run_filter(VornStackFrameInfo *frame, VornObject *ex, int clause_index, void *, void *)
{
    auto *f = static_cast<InterpFrame *>(frame->interpreter_frame);
    // The verdict is all the caller gets; an exception raised inside the filter has been cleared
    // by filter_accepts by then.
    return filter_accepts(get_context(), f, clause_index, ex);
}

// --- handler families, each line an opcode and what distinguishes it ------------------------------

// dreg = s1 op s2 for the types named.
#define EXEC_BINARY_OPS(X)                                                                                          \
    X(ADD_R4, float, +) X(ADD_R8, double, +)                                                                       \
    X(SUB_R4, float, -) X(SUB_R8, double, -) X(MUL_R4, float, *) X(MUL_R8, double, *)       \
    X(DIV_R4, float, /) X(DIV_R8, double, /) X(AND_I4, int32_t, &) X(AND_I8, int64_t, &) X(OR_I4, int32_t, |)      \
    X(OR_I8, int64_t, |) X(XOR_I4, int32_t, ^) X(XOR_I8, int64_t, ^)
// Wrapping integer arithmetic, done unsigned so that overflow is defined.
#define EXEC_WRAPPING_OPS(X)                                                                                       \
    X(ADD_I4, uint32_t, int32_t, +) X(ADD_I8, uint64_t, int64_t, +) X(SUB_I4, uint32_t, int32_t, -)                \
    X(SUB_I8, uint64_t, int64_t, -) X(MUL_I4, uint32_t, int32_t, *) X(MUL_I8, uint64_t, int64_t, *)
// dreg = (s1 relation s2) as a 32-bit 0 or 1; the unordered float forms are the negation of
// the opposite ordered relation.
#define EXEC_COMPARE_OPS(X)                                                                                        \
    X(CEQ_I4, int32_t, ==) X(CEQ_I8, int64_t, ==) X(CEQ_R4, float, ==) X(CEQ_R8, double, ==)                      \
    X(CNE_I4, int32_t, !=) X(CNE_I8, int64_t, !=) X(CNE_R4, float, !=) X(CNE_R8, double, !=)                      \
    X(CGT_I4, int32_t, >) X(CGT_I8, int64_t, >) X(CGT_R4, float, >) X(CGT_R8, double, >)                          \
    X(CGE_I4, int32_t, >=) X(CGE_I8, int64_t, >=) X(CGE_R4, float, >=) X(CGE_R8, double, >=)                      \
    X(CLT_I4, int32_t, <) X(CLT_I8, int64_t, <) X(CLT_R4, float, <) X(CLT_R8, double, <)                          \
    X(CLE_I4, int32_t, <=) X(CLE_I8, int64_t, <=) X(CLE_R4, float, <=) X(CLE_R8, double, <=)                      \
    X(CGE_UN_I4, uint32_t, >=) X(CGE_UN_I8, uint64_t, >=) X(CGT_UN_I4, uint32_t, >) X(CGT_UN_I8, uint64_t, >)     \
    X(CLE_UN_I4, uint32_t, <=) X(CLE_UN_I8, uint64_t, <=) X(CLT_UN_I4, uint32_t, <) X(CLT_UN_I8, uint64_t, <)
#define EXEC_UNORDERED_COMPARE_OPS(X)                                                                              \
    X(CGT_UN_R4, float, <=) X(CGT_UN_R8, double, <=) X(CLT_UN_R4, float, >=) X(CLT_UN_R8, double, >=)
// Conditional branches: long forms (32-bit displacement), short forms (16-bit); one source is
// tested against zero, two are compared; the unordered float forms take the branch when the
// opposite ordered relation fails.
#define EXEC_TEST_BRANCH_OPS(X)                                                                                    \
    X(BRFALSE_I4, int32_t, ==, 2, read32) X(BRFALSE_I8, int64_t, ==, 2, read32)                                    \
    X(BRTRUE_I4, int32_t, !=, 2, read32) X(BRTRUE_I8, int64_t, !=, 2, read32)                                      \
    X(BRFALSE_I4_S, int32_t, ==, 2, read16) X(BRFALSE_I8_S, int64_t, ==, 2, read16)                                \
    X(BRTRUE_I4_S, int32_t, !=, 2, read16) X(BRTRUE_I8_S, int64_t, !=, 2, read16)
// S is pasted onto the opcode name and R is the routine that reads the displacement, so one list
// yields both the long and the short forms. The relations are the plain ones, which a NaN operand
// fails except in the integer-only != entries, where there is none.
#define EXEC_COMPARE_BRANCH_FORMS(X, S, R)                                                                         \
    X(BEQ_I4##S, int32_t, ==, R) X(BEQ_I8##S, int64_t, ==, R) X(BEQ_R4##S, float, ==, R)                          \
    X(BEQ_R8##S, double, ==, R) X(BGE_I4##S, int32_t, >=, R) X(BGE_I8##S, int64_t, >=, R)                         \
    X(BGE_R4##S, float, >=, R) X(BGE_R8##S, double, >=, R) X(BGT_I4##S, int32_t, >, R)                            \
    X(BGT_I8##S, int64_t, >, R) X(BGT_R4##S, float, >, R) X(BGT_R8##S, double, >, R)                              \
    X(BLT_I4##S, int32_t, <, R) X(BLT_I8##S, int64_t, <, R) X(BLT_R4##S, float, <, R)                             \
    X(BLT_R8##S, double, <, R) X(BLE_I4##S, int32_t, <=, R) X(BLE_I8##S, int64_t, <=, R)                          \
    X(BLE_R4##S, float, <=, R) X(BLE_R8##S, double, <=, R) X(BNE_UN_I4##S, int32_t, !=, R)                        \
    X(BNE_UN_I8##S, int64_t, !=, R) X(BGE_UN_I4##S, uint32_t, >=, R) X(BGE_UN_I8##S, uint64_t, >=, R)             \
    X(BGT_UN_I4##S, uint32_t, >, R) X(BGT_UN_I8##S, uint64_t, >, R) X(BLE_UN_I4##S, uint32_t, <=, R)              \
    X(BLE_UN_I8##S, uint64_t, <=, R) X(BLT_UN_I4##S, uint32_t, <, R) X(BLT_UN_I8##S, uint64_t, <, R)
// Kept apart from the list above because the handler negates the listed relation: BGE_UN is listed
// with <, so a NaN on either side makes < false and the branch is taken. BNE_UN is listed with ==
// for the same reason.
#define EXEC_UNORDERED_BRANCH_FORMS(X, S, R)                                                                       \
    X(BNE_UN_R4##S, float, ==, R) X(BNE_UN_R8##S, double, ==, R) X(BGE_UN_R4##S, float, <, R)                     \
    X(BGE_UN_R8##S, double, <, R) X(BGT_UN_R4##S, float, <=, R) X(BGT_UN_R8##S, double, <=, R)                    \
    X(BLE_UN_R4##S, float, >, R) X(BLE_UN_R8##S, double, >, R) X(BLT_UN_R4##S, float, >=, R)                      \
    X(BLT_UN_R8##S, double, >=, R)
// The long forms pass an empty suffix, so the pasted name is the plain opcode.
#define EXEC_COMPARE_BRANCH_OPS(X) EXEC_COMPARE_BRANCH_FORMS(X, , read32) EXEC_COMPARE_BRANCH_FORMS(X, _S, read16)
#define EXEC_UNORDERED_BRANCH_OPS(X)                                                                               \
    EXEC_UNORDERED_BRANCH_FORMS(X, , read32) EXEC_UNORDERED_BRANCH_FORMS(X, _S, read16)
// dreg (of type D) = s1 (of type S) converted by a plain cast.
#define EXEC_CAST_CONV_OPS(X)                                                                                      \
    X(CONV_I1_I4, int32_t, int8_t, int32_t) X(CONV_I1_I8, int32_t, int8_t, int64_t)                                \
    X(CONV_U1_I4, int32_t, uint8_t, int32_t) X(CONV_U1_I8, int32_t, uint8_t, int64_t)                              \
    X(CONV_I2_I4, int32_t, int16_t, int32_t) X(CONV_I2_I8, int32_t, int16_t, int64_t)                              \
    X(CONV_U2_I4, int32_t, uint16_t, int32_t) X(CONV_U2_I8, int32_t, uint16_t, int64_t)                            \
    X(CONV_I8_I4, int64_t, int64_t, int32_t) X(CONV_I8_U4, int64_t, int64_t, uint32_t)                             \
    X(CONV_R4_I4, float, float, int32_t) X(CONV_R4_I8, float, float, int64_t) X(CONV_R4_R8, float, float, double)  \
    X(CONV_R8_I4, double, double, int32_t) X(CONV_R8_I8, double, double, int64_t)                                  \
    X(CONV_R8_R4, double, double, float) X(CONV_R_UN_I4, double, double, uint32_t)                                 \
    X(CONV_R_UN_I8, double, double, uint64_t)
// dreg (of type D) = f(s1 of type S) for conversions that need a routine.
#define EXEC_CALL_CONV_OPS(X)                                                                                      \
    X(CONV_I1_R4, int32_t, (int8_t)trunc_i4, float) X(CONV_I1_R8, int32_t, (int8_t)trunc_i4, double)               \
    X(CONV_I2_R4, int32_t, (int16_t)trunc_i4, float) X(CONV_I2_R8, int32_t, (int16_t)trunc_i4, double)             \
    X(CONV_I4_R4, int32_t, trunc_i4, float) X(CONV_I4_R8, int32_t, trunc_i4, double)                               \
    X(CONV_U1_R4, int32_t, (uint8_t)trunc_i8, float) X(CONV_U1_R8, int32_t, (uint8_t)trunc_i8, double)             \
    X(CONV_U2_R4, int32_t, (uint16_t)trunc_i8, float) X(CONV_U2_R8, int32_t, (uint16_t)trunc_i8, double)           \
    X(CONV_I8_R4, int64_t, trunc_i8, float) X(CONV_I8_R8, int64_t, trunc_i8, double)                               \
    X(CONV_U4_R4, int32_t, vorn_rconv_u4, float) X(CONV_U4_R8, int32_t, vorn_fconv_u4, double)                     \
    X(CONV_U8_R4, int64_t, vorn_rconv_u8, float) X(CONV_U8_R8, int64_t, vorn_fconv_u8, double)
// Checked conversions between integers: the source S must lie in [low, high] read as type C.
#define EXEC_OVF_INT_CONV_OPS(X)                                                                                   \
    X(CONV_OVF_I1_I4, int32_t, int32_t, -128, 127) X(CONV_OVF_I1_I8, int64_t, int64_t, -128, 127)                 \
    X(CONV_OVF_I1_U4, uint32_t, uint32_t, 0, 127) X(CONV_OVF_I1_U8, uint64_t, uint64_t, 0, 127)                   \
    X(CONV_OVF_U1_I4, int32_t, uint32_t, 0, 255) X(CONV_OVF_U1_I8, int64_t, uint64_t, 0, 255)                     \
    X(CONV_OVF_I2_I4, int32_t, int32_t, -32768, 32767) X(CONV_OVF_I2_I8, int64_t, int64_t, -32768, 32767)         \
    X(CONV_OVF_I2_U4, uint32_t, uint32_t, 0, 32767) X(CONV_OVF_I2_U8, uint64_t, uint64_t, 0, 32767)               \
    X(CONV_OVF_U2_I4, int32_t, uint32_t, 0, 65535) X(CONV_OVF_U2_I8, int64_t, uint64_t, 0, 65535)                 \
    X(CONV_OVF_I4_U4, uint32_t, uint32_t, 0, INT32_MAX) X(CONV_OVF_I4_I8, int64_t, int64_t, INT32_MIN, INT32_MAX) \
    X(CONV_OVF_I4_U8, uint64_t, uint64_t, 0, INT32_MAX) X(CONV_OVF_U4_I4, int32_t, int32_t, 0, INT32_MAX)         \
    X(CONV_OVF_U4_I8, int64_t, uint64_t, 0, UINT32_MAX)
// Checked conversions to 64 bits of a sign-changing kind: the source must not be negative or
// above the signed maximum.
#define EXEC_OVF_WIDE_CONV_OPS(X)                                                                                  \
    X(CONV_OVF_I8_U8, uint64_t, int64_t, (uint64_t)INT64_MAX) X(CONV_OVF_U8_I4, int32_t, int64_t, INT32_MAX)      \
    X(CONV_OVF_U8_I8, int64_t, int64_t, INT64_MAX)
// Checked conversions of floats: strictly between low and high (NaN fails), then truncated.
#define EXEC_OVF_FLOAT_CONV_OPS(X)                                                                                 \
    X(CONV_OVF_I1_R4, int32_t, float, -129.0, 128.0) X(CONV_OVF_I1_R8, int32_t, double, -129.0, 128.0)            \
    X(CONV_OVF_U1_R4, int32_t, float, -1.0, 256.0) X(CONV_OVF_U1_R8, int32_t, double, -1.0, 256.0)                \
    X(CONV_OVF_I2_R4, int32_t, float, -32769.0, 32768.0) X(CONV_OVF_I2_R8, int32_t, double, -32769.0, 32768.0)    \
    X(CONV_OVF_U2_R4, int32_t, float, -1.0, 65536.0) X(CONV_OVF_U2_R8, int32_t, double, -1.0, 65536.0)            \
    X(CONV_OVF_I4_R4, int32_t, float, -2147483649.0, 2147483648.0)                                                 \
    X(CONV_OVF_I4_R8, int32_t, double, -2147483649.0, 2147483648.0)                                                \
    X(CONV_OVF_U4_R4, uint32_t, float, -1.0, 4294967296.0) X(CONV_OVF_U4_R8, uint32_t, double, -1.0, 4294967296.0) \
    X(CONV_OVF_I8_R4, int64_t, float, -9223372036854777856.0, 9223372036854775808.0)                               \
    X(CONV_OVF_I8_R8, int64_t, double, -9223372036854777856.0, 9223372036854775808.0)                              \
    X(CONV_OVF_U8_R4, uint64_t, float, -1.0, 18446744073709551616.0)                                               \
    X(CONV_OVF_U8_R8, uint64_t, double, -1.0, 18446744073709551616.0)
// dreg = f(s1) for the one-source math and unary opcodes.
#define EXEC_UNARY_OPS(X)                                                                                          \
    X(ADD1_I4, int32_t, (int32_t)((uint32_t)v + 1)) X(ADD1_I8, int64_t, (int64_t)((uint64_t)v + 1))                \
    X(SUB1_I4, int32_t, (int32_t)((uint32_t)v - 1)) X(SUB1_I8, int64_t, (int64_t)((uint64_t)v - 1))                \
    X(NEG_I4, int32_t, (int32_t)(0u - (uint32_t)v)) X(NEG_I8, int64_t, (int64_t)(0ull - (uint64_t)v))              \
    X(NEG_R4, float, -v) X(NEG_R8, double, -v) X(NOT_I4, int32_t, ~v) X(NOT_I8, int64_t, ~v)                       \
    X(ASIN, double, asin(v)) X(ASINH, double, asinh(v)) X(ACOS, double, acos(v)) X(ACOSH, double, acosh(v))        \
    X(ATAN, double, atan(v)) X(ATANH, double, atanh(v)) X(CEILING, double, ceil(v)) X(COS, double, cos(v))         \
    X(CBRT, double, cbrt(v)) X(COSH, double, cosh(v)) X(EXP, double, exp(v)) X(FLOOR, double, floor(v))            \
    X(LOG, double, log(v)) X(LOG2, double, log2(v)) X(LOG10, double, log10(v)) X(SIN, double, sin(v))              \
    X(SQRT, double, sqrt(v)) X(SINH, double, sinh(v)) X(TAN, double, tan(v)) X(TANH, double, tanh(v))              \
    X(ABS_D, double, fabs(v)) X(ASINF, float, asinf(v)) X(ASINHF, float, asinhf(v)) X(ACOSF, float, acosf(v))      \
    X(ACOSHF, float, acoshf(v)) X(ATANF, float, atanf(v)) X(ATANHF, float, atanhf(v))                              \
    X(CEILINGF, float, ceilf(v)) X(COSF, float, cosf(v)) X(CBRTF, float, cbrtf(v)) X(COSHF, float, coshf(v))       \
    X(EXPF, float, expf(v)) X(FLOORF, float, floorf(v)) X(LOGF, float, logf(v)) X(LOG2F, float, log2f(v))          \
    X(LOG10F, float, log10f(v)) X(SINF, float, sinf(v)) X(SQRTF, float, sqrtf(v)) X(SINHF, float, sinhf(v))        \
    X(TANF, float, tanf(v)) X(TANHF, float, tanhf(v)) X(ABS_F, float, fabsf(v))
// dreg = f(s1, s2) of one type.
#define EXEC_BINARY_CALL_OPS(X)                                                                                    \
    X(REM_R4, float, fmodf(a, b)) X(REM_R8, double, fmod(a, b)) X(ATAN2, double, atan2(a, b))                      \
    X(POW, double, pow(a, b)) X(ATAN2F, float, atan2f(a, b)) X(POWF, float, powf(a, b))                            \
    X(MIN_D, double, min_of(a, b)) X(MAX_D, double, max_of(a, b)) X(MIN_F, float, min_of(a, b))                    \
    X(MAX_F, float, max_of(a, b))
// Shifts by a source (its low byte masked to the width) and by an immediate.
#define EXEC_SHIFT_OPS(X)                                                                                          \
    X(SHL_I4, int32_t, uint32_t, <<, 31) X(SHL_I8, int64_t, uint64_t, <<, 63) X(SHR_I4, int32_t, int32_t, >>, 31)  \
    X(SHR_I8, int64_t, int64_t, >>, 63) X(SHR_UN_I4, int32_t, uint32_t, >>, 31)                                    \
    X(SHR_UN_I8, int64_t, uint64_t, >>, 63) X(SHL_I4_AND, int32_t, uint32_t, <<, 31) X(SHL_I8_AND, int64_t, uint64_t, <<, 63)
// The count comes from the instruction itself rather than a variable, but is masked in the same
// way: a count of 33 on 32 bits shifts by 1. The second type decides whether a right shift copies
// the sign bit or brings in zeros.
#define EXEC_SHIFT_IMM_OPS(X)                                                                                      \
    X(SHL_I4_IMM, int32_t, uint32_t, <<, 31) X(SHL_I8_IMM, int64_t, uint64_t, <<, 63)                              \
    X(SHR_I4_IMM, int32_t, int32_t, >>, 31) X(SHR_I8_IMM, int64_t, int64_t, >>, 63)                                \
    X(SHR_UN_I4_IMM, int32_t, uint32_t, >>, 31) X(SHR_UN_I8_IMM, int64_t, uint64_t, >>, 63)
// Integer division and remainder: zero divisor, and MIN / -1 for the signed forms, throw.
#define EXEC_DIVISION_OPS(X)                                                                                       \
    X(DIV_I4, int32_t, /, INT32_MIN) X(DIV_I8, int64_t, /, INT64_MIN) X(REM_I4, int32_t, %, INT32_MIN)             \
    X(REM_I8, int64_t, %, INT64_MIN)
// The signed list carries a minimum for the MIN / -1 case; unsigned division has no quotient that
// does not fit, so only a zero divisor has to be caught.
#define EXEC_UNSIGNED_DIVISION_OPS(X)                                                                              \
    X(DIV_UN_I4, uint32_t, /) X(DIV_UN_I8, uint64_t, /) X(REM_UN_I4, uint32_t, %) X(REM_UN_I8, uint64_t, %)
// Checked arithmetic through the compiler's overflow builtins, on type T.
#define EXEC_CHECKED_OPS(X)                                                                                        \
    X(ADD_OVF_I4, int32_t, add) X(ADD_OVF_I8, int64_t, add) X(ADD_OVF_UN_I4, uint32_t, add)                        \
    X(ADD_OVF_UN_I8, uint64_t, add) X(SUB_OVF_I4, int32_t, sub) X(SUB_OVF_I8, int64_t, sub)                        \
    X(SUB_OVF_UN_I4, uint32_t, sub) X(SUB_OVF_UN_I8, uint64_t, sub) X(MUL_OVF_I4, int32_t, mul)                    \
    X(MUL_OVF_I8, int64_t, mul) X(MUL_OVF_UN_I4, uint32_t, mul) X(MUL_OVF_UN_I8, uint64_t, mul)
// Constants: dreg = value of type T.
#define EXEC_CONSTANT_OPS(X)                                                                                       \
    X(LDC_I4_M1, int32_t, -1, 2) X(LDC_I4_0, int32_t, 0, 2) X(LDC_I4_1, int32_t, 1, 2) X(LDC_I4_2, int32_t, 2, 2)  \
    X(LDC_I4_3, int32_t, 3, 2) X(LDC_I4_4, int32_t, 4, 2) X(LDC_I4_5, int32_t, 5, 2) X(LDC_I4_6, int32_t, 6, 2)    \
    X(LDC_I4_7, int32_t, 7, 2) X(LDC_I4_8, int32_t, 8, 2) X(LDC_I4_S, int32_t, (int16_t)ip[2], 3)                  \
    X(LDC_I4, int32_t, read32(ip + 2), 4) X(LDC_I8_0, int64_t, 0, 2) X(LDC_I8_S, int64_t, (int16_t)ip[2], 3)       \
    X(LDC_I8, int64_t, vorn_interp_read64(ip + 2), 6)
// Moves: dreg = s1 read as S, stored as D.
#define EXEC_MOVE_OPS(X)                                                                                           \
    X(MOV_I4_I1, int32_t, int8_t) X(MOV_I4_U1, int32_t, uint8_t) X(MOV_I4_I2, int32_t, int16_t)                    \
    X(MOV_I4_U2, int32_t, uint16_t) X(MOV_1, int8_t, int8_t) X(MOV_2, int16_t, int16_t) X(MOV_4, int32_t, int32_t)  \
    X(MOV_8, int64_t, int64_t)
// Loads through a pointer in s1 (null throws), stored into dreg as D.
#define EXEC_LOAD_INDIRECT_OPS(X)                                                                                  \
    X(LDIND_I1, int32_t, int8_t) X(LDIND_U1, int32_t, uint8_t) X(LDIND_I2, int32_t, int16_t)                       \
    X(LDIND_U2, int32_t, uint16_t) X(LDIND_I4, int32_t, int32_t) X(LDIND_I8, int64_t, int64_t)                     \
    X(LDIND_R4, float, float) X(LDIND_R8, double, double)
// Only one entry per width is needed, with no unsigned variants: a store writes the same low bytes
// whatever the sign. Stores of references are not here, since STIND_REF has to go through the
// write barrier.
#define EXEC_STORE_INDIRECT_OPS(X)                                                                                 \
    X(STIND_I1, int8_t) X(STIND_I2, int16_t) X(STIND_I4, int32_t) X(STIND_I8, int64_t) X(STIND_R4, float)          \
    X(STIND_R8, double)
// Returns storing T through retval (narrow returns widen to a 32-bit slot).
#define EXEC_RETURN_OPS(X)                                                                                         \
    X(RET, int64_t, int64_t) X(RET_I1, int32_t, int8_t) X(RET_U1, int32_t, uint8_t) X(RET_I2, int32_t, int16_t)    \
    X(RET_U2, int32_t, uint16_t)

// Instance field loads and stores: the object in a slot (null throws), the field at the
// unsigned 16-bit offset from the object's start; M is the field's memory type, D the slot's.
#define EXEC_FIELD_LOAD_OPS(X)                                                                                     \
    X(LDFLD_I1, int32_t, int8_t) X(LDFLD_U1, int32_t, uint8_t) X(LDFLD_I2, int32_t, int16_t)                       \
    X(LDFLD_U2, int32_t, uint16_t) X(LDFLD_I4, int32_t, int32_t) X(LDFLD_I8, int64_t, int64_t)                     \
    X(LDFLD_R4, float, float) X(LDFLD_R8, double, double) X(LDFLD_O, VornObject *, VornObject *)                   \
    X(LDFLD_I8_UNALIGNED, int64_t, int64_t) X(LDFLD_R8_UNALIGNED, double, double)
// The UNALIGNED forms expand to the same code as the plain ones, because store_at copies bytes and
// assumes no alignment. Reference and value-type stores have a handler of their own with the write
// barrier.
#define EXEC_FIELD_STORE_OPS(X)                                                                                    \
    X(STFLD_I1, int8_t) X(STFLD_U1, uint8_t) X(STFLD_I2, int16_t) X(STFLD_U2, uint16_t) X(STFLD_I4, int32_t)       \
    X(STFLD_I8, int64_t) X(STFLD_R4, float) X(STFLD_R8, double) X(STFLD_I8_UNALIGNED, int64_t)                     \
    X(STFLD_R8_UNALIGNED, double)
// Static field loads and stores through the address item, after the class is initialised.
#define EXEC_STATIC_LOAD_OPS(X)                                                                                    \
    X(LDSFLD_I1, int32_t, int8_t) X(LDSFLD_U1, int32_t, uint8_t) X(LDSFLD_I2, int32_t, int16_t)                    \
    X(LDSFLD_U2, int32_t, uint16_t) X(LDSFLD_I4, int32_t, int32_t) X(LDSFLD_I8, int64_t, int64_t)                  \
    X(LDSFLD_R4, float, float) X(LDSFLD_R8, double, double) X(LDSFLD_O, VornObject *, VornObject *)
// The type given is both the width read from the slot and the width written to the static's
// address, so a narrow field leaves its neighbours untouched.
#define EXEC_STATIC_STORE_OPS(X)                                                                                   \
    X(STSFLD_I1, int8_t) X(STSFLD_U1, uint8_t) X(STSFLD_I2, int16_t) X(STSFLD_U2, uint16_t) X(STSFLD_I4, int32_t)  \
    X(STSFLD_I8, int64_t) X(STSFLD_R4, float) X(STSFLD_R8, double) X(STSFLD_O, VornObject *)
// Loads at an address plus an offset slot, an immediate, or (index + a) x m; stores at an
// address plus an offset slot or an immediate.
#define EXEC_OFFSET_LOAD_FORMS(X, F)                                                                               \
    X(F##I1, int32_t, int8_t) X(F##U1, int32_t, uint8_t) X(F##I2, int32_t, int16_t) X(F##U2, int32_t, uint16_t)    \
    X(F##I4, int32_t, int32_t) X(F##I8, int64_t, int64_t)
#define EXEC_LDIND_OFF_OPS(X) EXEC_OFFSET_LOAD_FORMS(X, LDIND_OFF_)
#define EXEC_LDIND_OFF_IMM_OPS(X) EXEC_OFFSET_LOAD_FORMS(X, LDIND_OFF_IMM_)
// The address is base + (index + a) * m, with a and m as signed 16-bit immediates. For an index of
// 3, a of 1 and m of 4 the load is at base + 16.
#define EXEC_LDIND_OFF_ADD_MUL_OPS(X) EXEC_OFFSET_LOAD_FORMS(X, LDIND_OFF_ADD_MUL_IMM_)
#define EXEC_OFFSET_STORE_FORMS(X, F) X(F##I1, int8_t) X(F##I2, int16_t) X(F##I4, int32_t) X(F##I8, int64_t)
// Operand order differs between the two store families: here the value is the third variable,
// after the offset, while in the immediate form it is the second and the offset takes the last
// unit.
#define EXEC_STIND_OFF_OPS(X) EXEC_OFFSET_STORE_FORMS(X, STIND_OFF_)
#define EXEC_STIND_OFF_IMM_OPS(X) EXEC_OFFSET_STORE_FORMS(X, STIND_OFF_IMM_)
// Vector element loads and stores (index checked unsigned against max_length).
#define EXEC_ELEMENT_LOAD_OPS(X)                                                                                   \
    X(LDELEM_I1, int32_t, int8_t) X(LDELEM_U1, int32_t, uint8_t) X(LDELEM_I2, int32_t, int16_t)                    \
    X(LDELEM_U2, int32_t, uint16_t) X(LDELEM_I4, int32_t, int32_t) X(LDELEM_U4, int32_t, uint32_t)                 \
    X(LDELEM_I8, int64_t, int64_t) X(LDELEM_R4, float, float) X(LDELEM_R8, double, double)                         \
    X(LDELEM_REF, VornObject *, VornObject *)
// STELEM_REF is not in this list: storing a reference needs a test against the array's element
// class and a write barrier, which these plain stores leave out.
#define EXEC_ELEMENT_STORE_OPS(X)                                                                                  \
    X(STELEM_I1, int8_t) X(STELEM_U1, uint8_t) X(STELEM_I2, int16_t) X(STELEM_U2, uint16_t) X(STELEM_I4, int32_t)  \
    X(STELEM_I8, int64_t) X(STELEM_R4, float) X(STELEM_R8, double)
// Type tests: the test routine, and whether a failure throws (castclass) or yields null (isinst).
#define EXEC_TYPE_TEST_OPS(X)                                                                                      \
    X(CASTCLASS, interp_isinst_class, true) X(ISINST, interp_isinst_class, false)                                  \
    X(CASTCLASS_INTERFACE, interp_isinst_interface, true) X(ISINST_INTERFACE, interp_isinst_interface, false)      \
    X(CASTCLASS_COMMON, interp_isinst_common, true) X(ISINST_COMMON, interp_isinst_common, false)

// Integer branches that poll for a safepoint when taken: tested against zero, compared with a
// second source, or compared with a sign-extended 16-bit immediate; 16-bit displacements.
#define EXEC_TEST_BRANCH_SP_OPS(X)                                                                                 \
    X(BRFALSE_I4_SP, int32_t, ==) X(BRFALSE_I8_SP, int64_t, ==) X(BRTRUE_I4_SP, int32_t, !=)                       \
    X(BRTRUE_I8_SP, int64_t, !=)
// Used twice, with a second variable and with an immediate as the right operand; both versions
// have four units and keep the displacement in the last one.
#define EXEC_INT_COMPARE_FORMS(X, S)                                                                               \
    X(BEQ_I4##S, int32_t, ==) X(BEQ_I8##S, int64_t, ==) X(BGE_I4##S, int32_t, >=) X(BGE_I8##S, int64_t, >=)       \
    X(BGT_I4##S, int32_t, >) X(BGT_I8##S, int64_t, >) X(BLT_I4##S, int32_t, <) X(BLT_I8##S, int64_t, <)           \
    X(BLE_I4##S, int32_t, <=) X(BLE_I8##S, int64_t, <=) X(BNE_UN_I4##S, int32_t, !=)                              \
    X(BNE_UN_I8##S, int64_t, !=) X(BGE_UN_I4##S, uint32_t, >=) X(BGE_UN_I8##S, uint64_t, >=)                      \
    X(BGT_UN_I4##S, uint32_t, >) X(BGT_UN_I8##S, uint64_t, >) X(BLE_UN_I4##S, uint32_t, <=)                       \
    X(BLE_UN_I8##S, uint64_t, <=) X(BLT_UN_I4##S, uint32_t, <) X(BLT_UN_I8##S, uint64_t, <)
#define EXEC_COMPARE_BRANCH_SP_OPS(X) EXEC_INT_COMPARE_FORMS(X, _SP)
// The 16-bit immediate is sign-extended before it becomes T, also for the unsigned forms: an
// immediate of -1 compares as 4294967295 in BLT_UN_I4_IMM_SP.
#define EXEC_COMPARE_BRANCH_IMM_SP_OPS(X) EXEC_INT_COMPARE_FORMS(X, _IMM_SP)
// Rotations by an immediate, and bit counts: dreg (of type D) = f(s1 of type T).
#define EXEC_ROTATE_OPS(X)                                                                                         \
    X(ROL_I4_IMM, uint32_t, std::rotl) X(ROL_I8_IMM, uint64_t, std::rotl) X(ROR_I4_IMM, uint32_t, std::rotr)       \
    X(ROR_I8_IMM, uint64_t, std::rotr)
// A zero source is defined for all of these: the leading and trailing counts give the full width,
// 32 or 64. LOG2 sets bit 0 first, so 0 gives 0 like 1, and 8 gives bit_width(9) - 1 = 3.
#define EXEC_BIT_COUNT_OPS(X)                                                                                      \
    X(CLZ_I4, int32_t, uint32_t, std::countl_zero(v)) X(CLZ_I8, int64_t, uint64_t, std::countl_zero(v))            \
    X(CTZ_I4, int32_t, uint32_t, std::countr_zero(v)) X(CTZ_I8, int64_t, uint64_t, std::countr_zero(v))            \
    X(POPCNT_I4, int32_t, uint32_t, std::popcount(v)) X(POPCNT_I8, int64_t, uint64_t, std::popcount(v))            \
    X(LOG2_I4, int32_t, uint32_t, std::bit_width(v | 1u) - 1) X(LOG2_I8, int32_t, uint64_t, std::bit_width(v | 1u) - 1)

// The opcodes with a handler in this build; each family above contributes its names.
#define EXEC_BUILT_HANDLERS(X_NAME)                                                                                \
    EXEC_BINARY_OPS(X_NAME) EXEC_WRAPPING_OPS(X_NAME) EXEC_COMPARE_OPS(X_NAME)        \
    EXEC_UNORDERED_COMPARE_OPS(X_NAME) EXEC_TEST_BRANCH_OPS(X_NAME)                                \
    EXEC_COMPARE_BRANCH_OPS(X_NAME) EXEC_UNORDERED_BRANCH_OPS(X_NAME)                              \
    EXEC_CAST_CONV_OPS(X_NAME) EXEC_CALL_CONV_OPS(X_NAME) EXEC_OVF_INT_CONV_OPS(X_NAME)    \
    EXEC_OVF_WIDE_CONV_OPS(X_NAME) EXEC_OVF_FLOAT_CONV_OPS(X_NAME) EXEC_UNARY_OPS(X_NAME) \
    EXEC_BINARY_CALL_OPS(X_NAME) EXEC_SHIFT_OPS(X_NAME) EXEC_SHIFT_IMM_OPS(X_NAME)         \
    EXEC_DIVISION_OPS(X_NAME) EXEC_UNSIGNED_DIVISION_OPS(X_NAME) EXEC_CHECKED_OPS(X_NAME)  \
    EXEC_CONSTANT_OPS(X_NAME) EXEC_MOVE_OPS(X_NAME) EXEC_LOAD_INDIRECT_OPS(X_NAME)         \
    EXEC_STORE_INDIRECT_OPS(X_NAME) EXEC_RETURN_OPS(X_NAME)                                        \
    X_NAME(LDC_R4) X_NAME(LDC_R8) X_NAME(MOV_VT) X_NAME(MOV_8_2) X_NAME(MOV_8_3) X_NAME(MOV_8_4)                    \
    X_NAME(LDLOCA_S) X_NAME(INITLOCAL) X_NAME(INITLOCALS) X_NAME(RET_VOID) X_NAME(RET_VT) X_NAME(BR)               \
    X_NAME(BR_S) X_NAME(SWITCH) X_NAME(CEQ0_I4) X_NAME(ADD_I4_IMM) X_NAME(ADD_I8_IMM) X_NAME(MUL_I4_IMM)           \
    X_NAME(MUL_I8_IMM) X_NAME(CKFINITE_R4) X_NAME(CKFINITE_R8) X_NAME(CALL) X_NAME(SAFEPOINT)                      \
    X_NAME(SDB_SEQ_POINT) X_NAME(SDB_BREAKPOINT) X_NAME(SDB_INTR_LOC) X_NAME(BREAK) X_NAME(NIY)                    \
    X_NAME(THROW) X_NAME(RETHROW) X_NAME(VORN_RETHROW) X_NAME(CALL_HANDLER)                                        \
    X_NAME(CALL_HANDLER_S) X_NAME(ENDFINALLY) X_NAME(LEAVE_CHECK) X_NAME(LEAVE_S_CHECK) X_NAME(ENDFILTER)          \
    EXEC_FIELD_LOAD_OPS(X_NAME) EXEC_FIELD_STORE_OPS(X_NAME) EXEC_STATIC_LOAD_OPS(X_NAME)                          \
    EXEC_STATIC_STORE_OPS(X_NAME) EXEC_LDIND_OFF_OPS(X_NAME) EXEC_LDIND_OFF_IMM_OPS(X_NAME)                        \
    EXEC_LDIND_OFF_ADD_MUL_OPS(X_NAME) EXEC_STIND_OFF_OPS(X_NAME) EXEC_STIND_OFF_IMM_OPS(X_NAME)                   \
    EXEC_ELEMENT_LOAD_OPS(X_NAME) EXEC_ELEMENT_STORE_OPS(X_NAME) EXEC_TYPE_TEST_OPS(X_NAME)                        \
    X_NAME(LDFLD_VT) X_NAME(LDFLDA) X_NAME(LDFLDA_UNSAFE) X_NAME(STFLD_O) X_NAME(STFLD_VT) X_NAME(STFLD_VT_NOREF)  \
    X_NAME(LDSFLD_VT) X_NAME(STSFLD_VT) X_NAME(LDSFLD_W) X_NAME(STSFLD_W) X_NAME(LDSFLDA) X_NAME(LDTSFLDA)         \
    X_NAME(STIND_REF) X_NAME(MOV_STACK_UNOPT) X_NAME(INITOBJ) X_NAME(LDOBJ_VT) X_NAME(STOBJ_VT)                    \
    X_NAME(STOBJ_VT_NOREF) X_NAME(CPOBJ) X_NAME(CPOBJ_VT) X_NAME(CPOBJ_VT_NOREF) X_NAME(CPBLK) X_NAME(INITBLK)     \
    X_NAME(LOCALLOC) X_NAME(METADATA_UPDATE_LDFLDA) X_NAME(NEWOBJ) X_NAME(NEWOBJ_INLINED) X_NAME(NEWOBJ_VT)        \
    X_NAME(NEWOBJ_VT_INLINED) X_NAME(NEWOBJ_SLOW) X_NAME(NEWOBJ_STRING) X_NAME(NEWOBJ_STRING_UNOPT)                \
    X_NAME(NEWOBJ_ARRAY) X_NAME(VORN_NEWOBJ) X_NAME(NEWARR) X_NAME(NEWSTR) X_NAME(LDSTR) X_NAME(LDSTR_DYNAMIC)     \
    X_NAME(LDSTR_CSTR) X_NAME(BOX) X_NAME(BOX_VT) X_NAME(BOX_PTR) X_NAME(BOX_NULLABLE_PTR) X_NAME(UNBOX)           \
    X_NAME(CKNULL) X_NAME(LDELEM_VT) X_NAME(LDELEMA1) X_NAME(STELEM_REF) X_NAME(STELEM_VT) X_NAME(STELEM_VT_NOREF)  \
    X_NAME(LDELEMA) X_NAME(LDELEMA_TC) X_NAME(LDLEN) X_NAME(ARRAY_RANK) X_NAME(ARRAY_ELEMENT_SIZE) X_NAME(STRLEN)   \
    X_NAME(GETCHR) X_NAME(GETITEM_SPAN) X_NAME(GETITEM_LOCALSPAN) X_NAME(MKREFANY) X_NAME(REFANYTYPE)              \
    X_NAME(REFANYVAL) X_NAME(RET_LOCALLOC) X_NAME(RET_VOID_LOCALLOC) X_NAME(RET_VT_LOCALLOC) X_NAME(CALLVIRT_FAST)  \
    X_NAME(CALL_DELEGATE) X_NAME(CALLI) X_NAME(JMP) X_NAME(TAILCALL) X_NAME(TAILCALL_VIRT) X_NAME(LDFTN)           \
    X_NAME(LDFTN_ADDR) X_NAME(LDFTN_DYNAMIC) X_NAME(LDVIRTFTN) X_NAME(LD_DELEGATE_METHOD_PTR)                      \
    X_NAME(LDVIRTFTN_DELEGATE) X_NAME(CALL_VARARG) X_NAME(INIT_ARGLIST) X_NAME(VORN_JIT_CALL2) X_NAME(VORN_ICALL) X_NAME(CALLI_NAT_FAST) X_NAME(CALLI_NAT) X_NAME(CALLI_NAT_DYNAMIC) X_NAME(VORN_JIT_CALL) X_NAME(RET_I4_IMM) X_NAME(RET_I8_IMM)                      \
    EXEC_TEST_BRANCH_SP_OPS(X_NAME) EXEC_COMPARE_BRANCH_SP_OPS(X_NAME) EXEC_COMPARE_BRANCH_IMM_SP_OPS(X_NAME)      \
    EXEC_ROTATE_OPS(X_NAME) EXEC_BIT_COUNT_OPS(X_NAME) X_NAME(ADD_MUL_I4_IMM) X_NAME(ADD_MUL_I8_IMM) X_NAME(FMA)    \
    X_NAME(FMAF) X_NAME(SCALEB) X_NAME(SCALEBF) X_NAME(VORN_LDPTR) X_NAME(VORN_LDDOMAIN) X_NAME(VORN_MEMORY_BARRIER) \
    X_NAME(VORN_INTERLOCKED_XCHG_I8) X_NAME(VORN_INTERLOCKED_CMPXCHG_I4) X_NAME(VORN_INTERLOCKED_CMPXCHG_I8)       \
    X_NAME(VORN_ENABLE_GCTRANS) X_NAME(PROF_COVERAGE_STORE) X_NAME(TIER_ENTER_METHOD) X_NAME(TIER_PATCHPOINT)      \
    X_NAME(BREAKPOINT) X_NAME(INTRINS_SPAN_CTOR) X_NAME(INTRINS_MEMORYMARSHAL_GETARRAYDATAREF)                     \
    X_NAME(INTRINS_GET_TYPE) X_NAME(INTRINS_RUNTIMEHELPERS_OBJECT_HAS_COMPONENT_SIZE)                               \
    X_NAME(INTRIN_CLEAR_WITH_REFERENCES) X_NAME(INTRINS_ENUM_HASFLAG) X_NAME(INTRINS_GET_HASHCODE)                 \
    X_NAME(INTRINS_TRY_GET_HASHCODE) X_NAME(INTRINS_MARVIN_BLOCK) X_NAME(INTRINS_ASCII_CHARS_TO_UPPERCASE)         \
    X_NAME(INTRINS_ORDINAL_IGNORE_CASE_ASCII) X_NAME(INTRINS_64ORDINAL_IGNORE_CASE_ASCII)                          \
    X_NAME(INTRINS_WIDEN_ASCII_TO_UTF16) X_NAME(SIMD_V128_LDC) X_NAME(SIMD_V128_I1_CREATE) X_NAME(SIMD_V128_I2_CREATE)  \
    X_NAME(SIMD_V128_I4_CREATE) X_NAME(SIMD_V128_I8_CREATE) X_NAME(SIMD_INTRINS_P_P) X_NAME(SIMD_INTRINS_P_PP)       \
    X_NAME(SIMD_INTRINS_P_PPP)

namespace {

// A 32-bit operand occupies two code units and need not be aligned to 4 bytes, so it goes through
// the reader.
int32_t read32(const uint16_t *p) { return vorn_interp_read32(p); }
// The conversion to a signed type is what lets short branches go backwards: the unit 0xFFFE is a
// displacement of -2.
int32_t read16(const uint16_t *p) { return static_cast<int16_t>(*p); }

// Memory reads and writes of type M at any alignment.
template <typename M>
M load_at(const void *p)
{
    // Copying through a local lets the same code serve packed fields and arbitrary pointers; a
    // direct dereference would require the address to be aligned for M.
    M v;
    memcpy(&v, p, sizeof v);
    return v;
}
template <typename M>
void store_at(void *p, M v)
{
    memcpy(p, &v, sizeof v);
}

// The handler addresses, built on first use: every executable opcode starts at the shared
// not-yet-executable handler and the built ones replace it.
struct LabelTable {
    // One extra entry, for MINT_FIRST_TRANSFORM_ONLY itself, is set to null; opcodes from there on
    // exist only while a method is being transformed and do not reach the loop.
    const void *labels[MINT_FIRST_TRANSFORM_ONLY + 1];
};

} // namespace

// The offset is in bytes and locals is the start of the current frame, so whoever changes frame
// must reload locals before the next use.
#define VAR(off, T) (*reinterpret_cast<T *>(locals + (off)))
// DREG, SREG1 and SREG2 are nothing but code units 1 to 3. In instructions without a result the
// units hold sources, and those handlers write ip[1] and so on instead. As they depend on ip, they
// must be used before ip is advanced.
#define DREG ip[1]
#define SREG1 ip[2]
#define SREG2 ip[3]
// Jumps through the label of the opcode at ip, so ip must already stand at the next instruction.
#define DISPATCH() goto *in_labels[*ip]
#define HANDLER(op) op_##op:
// An internal consistency check with its message text.
#define EXEC_ASSERT(expr, text)                                                                                    \
    do {                                                                                                           \
        if (G_UNLIKELY(!(expr)))                                                                                   \
            vorn_assertion_message(__FILE__, __LINE__, text);                                                      \
    } while (0)
// Pointers do not fit in 16-bit code units, so instructions carry an index into the method's data
// items. It is read through frame, so it refers to the frame that is executing.
#define ITEM(index, T) reinterpret_cast<T>(frame->imethod->data_items[index])
// Runs the class initialiser of a vtable not yet initialised, throwing its failure.
#define INIT_CLASS(vtable_expr)                                                                                    \
    do {                                                                                                           \
        VornVtable *init_vtable = (vtable_expr);                                                                   \
        if (!init_vtable->initialized)                                                                             \
            if (VornObject *init_failure = do_init_vtable(init_vtable))                                            \
                THROW(init_failure);                                                                               \
    } while (0)
// name = the address of element (index slot) of the vector in array slot; null and an index
// outside [0, max_length) throw.
#define ELEMENT_ADDRESS(name, array_reg, index_reg, size)                                                          \
    uint8_t *name;                                                                                                 \
    {                                                                                                              \
        auto *element_array = VAR(array_reg, VornArray *);                                                         \
        if (!element_array)                                                                                        \
            THROW(vorn_get_exception_null_reference());                                                            \
        uint32_t element_index = VAR(index_reg, uint32_t);                                                         \
        if (element_index >= element_array->max_length)                                                           \
            THROW(vorn_get_exception_index_out_of_range());                                                        \
        name = element_array->vector + static_cast<uintptr_t>(element_index) * (size);                             \
    }
// Enters target as an interpreted call: its result lands at locals + ret, its arguments lie at
// locals + args, and the caller resumes at next.
#define CALL_INTERPRETED(target, ret, args, next)                                                                  \
    do {                                                                                                           \
        call_target = (target);                                                                                    \
        call_ret = (ret);                                                                                          \
        call_args = (args);                                                                                        \
        call_next = (next);                                                                                        \
        goto call_interpreted;                                                                                     \
    } while (0)
// dreg = call (which reports through the VornError error), then the next instruction; with
// throws, a null result throws the reported error, otherwise the error is discarded.
#define STORE_CHECKED(T, call, len, throws)                                                                        \
    do {                                                                                                           \
        VornError error;                                                                                           \
        error_init(&error);                                                                                        \
        T result = (call);                                                                                         \
        if (throws && !result)                                                                                     \
            THROW(vorn_error_convert_to_exception(&error));                                                        \
        vorn_error_cleanup(&error);                                                                                \
        VAR(DREG, T) = result;                                                                                     \
        ip += (len);                                                                                               \
        DISPATCH();                                                                                                \
    } while (0)
// Calls target by its code type, computing an unknown one first: interpreted calls enter the
// loop's protocol; compiled targets take the call-out path.
#define CALL_BY_CODE_TYPE(target, ret, args, next)                                                                 \
    do {                                                                                                           \
        InterpMethod *typed_target = (target);                                                                     \
        if (typed_target->code_type == IMETHOD_CODE_UNKNOWN)                                                       \
            typed_target->code_type =                                                                              \
                vorn_interp_jit_call_supported(typed_target->method, vorn_method_signature(typed_target->method))  \
                    ? IMETHOD_CODE_COMPILED                                                                        \
                    : IMETHOD_CODE_INTERP;                                                                         \
        CALL_INTERPRETED(typed_target, ret, args, next);                                                           \
    } while (0)
// Lets a pending suspension or collection stop the thread (a taken safepoint branch).
#define POLL_SAFEPOINT()                                                                                           \
    do {                                                                                                           \
        if (vorn_polling_required)                                                                                 \
            vorn_threads_state_poll();                                                                             \
    } while (0)
// After a call out of the interpreter: an exception the dispatcher handed back goes where its
// resume state says; otherwise a requested interruption is taken, then next runs.
#define AFTER_CALL_OUT(next)                                                                                        \
    do {                                                                                                           \
        frame->state.ip = nullptr;                                                                                 \
        if (context->has_resume_state)                                                                             \
            goto resume_after_call_out;                                                                            \
        if (VornObject *interruption = interruption_checkpoint(frame))                                             \
            THROW(interruption);                                                                                   \
        ip = (next);                                                                                               \
        DISPATCH();                                                                                                \
    } while (0)
// Control does not come back. ip must still stand at the faulting instruction, because
// throw_pending derives the position that clauses are tested against from it; handlers therefore
// test and throw before they advance ip.
#define THROW_AS(exception_expr, kind)                                                                              \
    do {                                                                                                           \
        pending = (exception_expr);                                                                                \
        throw_kind = (kind);                                                                                       \
        goto throw_pending;                                                                                        \
    } while (0)
// For a fresh exception, whose trace starts at this frame; the rethrow and continue kinds are
// given to THROW_AS directly.
#define THROW(exception_expr) THROW_AS(exception_expr, VORN_INTERP_THROW_NEW)

// Runs frame until it returns, its clause ends or an exception leaves it. The result goes through
// frame->retval; an escaping exception is left in the context's resume state, which the caller has
// to test. Called with clause_args, it runs one clause over the locals of an existing frame.
void vorn_interp_exec_method(InterpFrame *frame, ThreadContext *context, ClauseArgs *clause_args)
{
    static LabelTable table;
    static int table_ready;
    static std::mutex table_lock;
    if (!__atomic_load_n(&table_ready, __ATOMIC_ACQUIRE)) {
        std::lock_guard<std::mutex> hold(table_lock);
        for (int op = 0; op < MINT_FIRST_TRANSFORM_ONLY; ++op)
            table.labels[op] = &&op_unbuilt;
// Label addresses can be taken only inside the function that contains the labels, so the table has
// to be filled here rather than by a static initialiser elsewhere.
#define EXEC_SET_LABEL(op, ...) table.labels[MINT_##op] = &&op_##op;
        EXEC_BUILT_HANDLERS(EXEC_SET_LABEL)
#undef EXEC_SET_LABEL
        table.labels[MINT_FIRST_TRANSFORM_ONLY] = nullptr;
        __atomic_store_n(&table_ready, 1, __ATOMIC_RELEASE);
    }
    const void *const *in_labels = table.labels;

    // Lives as long as the invocation: the child frames are in it or hang from it, so frame
    // pointers into this run are dead once the function has returned.
    ExecFrames reserve(context);
    // Marks where this run ends: a return from this frame leaves the function, and the handler
    // search does not look past it.
    InterpFrame *const entry = frame;
    VornObject *pending = nullptr;
    VornInterpThrowKind throw_kind = VORN_INTERP_THROW_NEW;
    // Set when the pending exception was thrown by a clause of `frame`, whose trace has it already.
    bool frame_recorded = false;
    // ip and locals are the running state of the current frame, held in locals of this function.
    // They are saved to frame->state.ip only around calls, throws and debugger stops.
    const uint16_t *ip;
    uint8_t *locals;
    // These carry the operands of the shared labels call_interpreted, call_compiled and tail_call,
    // since a goto takes no arguments. They are valid just from the jump to the label's first
    // uses.
    InterpMethod *call_target = nullptr, *tail_target = nullptr;
    uint16_t call_ret = 0, call_args = 0;
    const uint16_t *call_next = nullptr;
    // Set by vorn_enable_gctrans for the next call out of the interpreter.
    [[maybe_unused]] bool gc_transition = false;

    if (VornObject *failure = transform_if_needed(frame->imethod, context)) {
        // No alloca_size is known for a method that failed to transform. The frame is given the
        // current top of the stack as its base, so that leave_with_exception restores the stack
        // pointer to where it was.
        frame->stack = context->stack_pointer;
        pending = failure;
        goto leave_pending;
    }
    if (clause_args) {
        ip = clause_args->start_ip;
        // A catch handler started from an IL state runs on to the end of the method. From here on
        // it is treated as an ordinary run: its returns reset the stack pointer and its exceptions
        // go to the engine's dispatcher.
        if (clause_args->run_to_end)
            clause_args = nullptr;
    } else {
        ip = frame->imethod->code;
        // A clause run skips this: its caller has already placed the stack pointer above
        // everything still live.
        context->stack_pointer = static_cast<uint8_t *>(frame->stack) + frame->imethod->alloca_size;
        // A frame that ends exactly at stack_end already counts as overflow. The limit is then
        // raised to the real end so that code handling the exception can still make calls.
        if (context->stack_pointer >= context->stack_end) {
            context->stack_end = context->stack_real_end;
            pending = stack_overflow();
            goto leave_pending;
        }
        clear_unoptimized_stack(frame->imethod, static_cast<uint8_t *>(frame->stack));
    }
    locals = static_cast<uint8_t *>(frame->stack);
    // Gives a waiting suspension or collection its chance before the first instruction; the stack
    // pointer already covers this frame, so its arguments are scanned.
    if (vorn_polling_required)
        vorn_threads_state_poll();
    DISPATCH();

    // --- arithmetic, comparisons and conversions ------------------------------------------------

#define EXEC_BINARY(op, T, sym)                                                                                    \
    HANDLER(op) VAR(DREG, T) = VAR(SREG1, T) sym VAR(SREG2, T);                                                    \
    ip += 4;                                                                                                       \
    DISPATCH();
    // Each line of the list becomes a handler of four units: the opcode, the result and two
    // sources. Both sources are read before the result is written, so the result may share a
    // variable with either.
    EXEC_BINARY_OPS(EXEC_BINARY)
#define EXEC_WRAPPING(op, U, T, sym)                                                                               \
    HANDLER(op) VAR(DREG, T) = static_cast<T>(static_cast<U>(VAR(SREG1, T)) sym static_cast<U>(VAR(SREG2, T)));    \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_WRAPPING_OPS(EXEC_WRAPPING)
#define EXEC_COMPARE(op, T, sym)                                                                                   \
    HANDLER(op) VAR(DREG, int32_t) = VAR(SREG1, T) sym VAR(SREG2, T);                                              \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_COMPARE_OPS(EXEC_COMPARE)
#define EXEC_UNORDERED_COMPARE(op, T, sym)                                                                         \
    HANDLER(op) VAR(DREG, int32_t) = !(VAR(SREG1, T) sym VAR(SREG2, T));                                           \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_UNORDERED_COMPARE_OPS(EXEC_UNORDERED_COMPARE)
    HANDLER(CEQ0_I4) VAR(DREG, int32_t) = VAR(SREG1, int32_t) == 0;
    // Tests for zero need one source, so this instruction is a unit shorter than the other
    // comparisons.
    ip += 3;
    DISPATCH();
// Two casts in a row: C cuts the value to the target width and D widens it to the slot with C's
// sign. Converting 200 by CONV_I1_I4 gives -56, and -1 by CONV_U1_I4 gives 255. For CONV_R_UN the
// unsigned source type makes -1 convert as 4294967295.0.
#define EXEC_CAST_CONV(op, D, C, S)                                                                                \
    HANDLER(op) VAR(DREG, D) = static_cast<D>(static_cast<C>(VAR(SREG1, S)));                                      \
    ip += 3;                                                                                                       \
    DISPATCH();
    EXEC_CAST_CONV_OPS(EXEC_CAST_CONV)
#define EXEC_CALL_CONV(op, D, f, S)                                                                                \
    HANDLER(op) VAR(DREG, D) = static_cast<D>(f(VAR(SREG1, S)));                                                   \
    ip += 3;                                                                                                       \
    DISPATCH();
    EXEC_CALL_CONV_OPS(EXEC_CALL_CONV)
#define EXEC_OVF_INT_CONV(op, S, C, low, high)                                                                     \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        C v = static_cast<C>(VAR(SREG1, S));                                                                       \
        if (outside<C>(v, low, high))                                                                              \
            THROW(vorn_get_exception_overflow());                                                                  \
        VAR(DREG, int32_t) = static_cast<int32_t>(v);                                                              \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_OVF_INT_CONV_OPS(EXEC_OVF_INT_CONV)
#define EXEC_OVF_WIDE_CONV(op, S, D, high)                                                                         \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        S v = VAR(SREG1, S);                                                                                       \
        if (outside<S>(v, 0, high))                                                                                \
            THROW(vorn_get_exception_overflow());                                                                  \
        VAR(DREG, D) = static_cast<D>(v);                                                                          \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_OVF_WIDE_CONV_OPS(EXEC_OVF_WIDE_CONV)
#define EXEC_OVF_FLOAT_CONV(op, D, S, low, high)                                                                   \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        S v = VAR(SREG1, S);                                                                                       \
        if (!(v < static_cast<S>(high)) || !(static_cast<double>(v) > (low)))                                      \
            THROW(vorn_get_exception_overflow());                                                                  \
        if (sizeof(D) == 8)                                                                                        \
            VAR(DREG, D) = static_cast<D>(v);                                                                      \
        else                                                                                                       \
            VAR(DREG, int32_t) = static_cast<int32_t>(static_cast<D>(v));                                          \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_OVF_FLOAT_CONV_OPS(EXEC_OVF_FLOAT_CONV)
#define EXEC_UNARY(op, T, expr)                                                                                    \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        T v = VAR(SREG1, T);                                                                                       \
        VAR(DREG, T) = expr;                                                                                       \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_UNARY_OPS(EXEC_UNARY)
#define EXEC_BINARY_CALL(op, T, expr)                                                                              \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        T a = VAR(SREG1, T), b = VAR(SREG2, T);                                                                    \
        VAR(DREG, T) = expr;                                                                                       \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_BINARY_CALL_OPS(EXEC_BINARY_CALL)
#define EXEC_SHIFT(op, T, U, sym, mask)                                                                            \
    HANDLER(op) VAR(DREG, T) = static_cast<T>(static_cast<U>(VAR(SREG1, T)) sym(VAR(SREG2, int32_t) & (mask)));    \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_SHIFT_OPS(EXEC_SHIFT)
#define EXEC_SHIFT_IMM(op, T, U, sym, mask)                                                                        \
    HANDLER(op) VAR(DREG, T) = static_cast<T>(static_cast<U>(VAR(SREG1, T)) sym(ip[3] & (mask)));                  \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_SHIFT_IMM_OPS(EXEC_SHIFT_IMM)
    HANDLER(ADD_I4_IMM) VAR(DREG, int32_t) = static_cast<int32_t>(VAR(SREG1, uint32_t) + (int16_t)ip[3]);
    ip += 4;
    DISPATCH();
    // The immediate is signed and widens to 64 bits with its sign; adding it as an unsigned number
    // wraps to the right result, so 5 plus an immediate of -1 gives 4.
    HANDLER(ADD_I8_IMM) VAR(DREG, int64_t) = static_cast<int64_t>(VAR(SREG1, uint64_t) + (int16_t)ip[3]);
    ip += 4;
    DISPATCH();
    // The multiplication is unsigned so that overflow wraps; the low 32 bits are the same as for a
    // signed product.
    HANDLER(MUL_I4_IMM) VAR(DREG, int32_t) = static_cast<int32_t>(VAR(SREG1, uint32_t) * (int16_t)ip[3]);
    ip += 4;
    DISPATCH();
    HANDLER(MUL_I8_IMM) VAR(DREG, int64_t) = static_cast<int64_t>(VAR(SREG1, uint64_t) * (int16_t)ip[3]);
    ip += 4;
    DISPATCH();
// Both tests must precede the division: a zero divisor and MIN / -1 trap on common processors and
// are undefined in C++. The remainder forms go through the second test too, so INT32_MIN % -1
// raises the overflow exception and does not give 0.
#define EXEC_DIVISION(op, T, sym, min)                                                                             \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        T a = VAR(SREG1, T), b = VAR(SREG2, T);                                                                    \
        if (b == 0)                                                                                                \
            THROW(vorn_get_exception_divide_by_zero());                                                            \
        if (b == -1 && a == (min))                                                                                 \
            THROW(vorn_get_exception_overflow());                                                                  \
        VAR(DREG, T) = a sym b;                                                                                    \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_DIVISION_OPS(EXEC_DIVISION)
#define EXEC_UNSIGNED_DIVISION(op, T, sym)                                                                         \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        T b = VAR(SREG2, T);                                                                                       \
        if (b == 0)                                                                                                \
            THROW(vorn_get_exception_divide_by_zero());                                                            \
        VAR(DREG, T) = VAR(SREG1, T) sym b;                                                                        \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_UNSIGNED_DIVISION_OPS(EXEC_UNSIGNED_DIVISION)
#define EXEC_CHECKED(op, T, how)                                                                                   \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        T r;                                                                                                       \
        if (__builtin_##how##_overflow(VAR(SREG1, T), VAR(SREG2, T), &r))                                          \
            THROW(vorn_get_exception_overflow());                                                                  \
        VAR(DREG, T) = r;                                                                                          \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_CHECKED_OPS(EXEC_CHECKED)
    HANDLER(CKFINITE_R4)
    if (!std::isfinite(VAR(SREG1, float)))
        THROW(vorn_get_exception_arithmetic());
    // Reached only by finite values; infinities and NaN have thrown with the destination
    // unwritten.
    VAR(DREG, float) = VAR(SREG1, float);
    ip += 3;
    DISPATCH();
    HANDLER(CKFINITE_R8)
    if (!std::isfinite(VAR(SREG1, double)))
        THROW(vorn_get_exception_arithmetic());
    VAR(DREG, double) = VAR(SREG1, double);
    ip += 3;
    DISPATCH();

    // --- constants, moves and indirect access --------------------------------------------------

#define EXEC_CONSTANT(op, T, value, len)                                                                           \
    HANDLER(op) VAR(DREG, T) = (value);                                                                            \
    ip += (len);                                                                                                   \
    DISPATCH();
    EXEC_CONSTANT_OPS(EXEC_CONSTANT)
    HANDLER(LDC_R4)
    {
        // Copied as raw bits, so the constant reaches the slot unchanged, including the payload of
        // a NaN.
        int32_t bits = read32(ip + 2);
        memcpy(locals + DREG, &bits, 4);
        ip += 4;
        DISPATCH();
    }
    HANDLER(LDC_R8)
    {
        int64_t bits = vorn_interp_read64(ip + 2);
        memcpy(locals + DREG, &bits, 8);
        ip += 6;
        DISPATCH();
    }
// S chooses which bytes of the source are read and how they widen, D how many are written.
// MOV_I4_U1 turns 0x1FF into 255 and fills 4 bytes; MOV_1 writes a single byte and leaves the rest
// of the slot as it was.
#define EXEC_MOVE(op, D, S)                                                                                        \
    HANDLER(op) VAR(DREG, D) = VAR(SREG1, S);                                                                      \
    ip += 3;                                                                                                       \
    DISPATCH();
    EXEC_MOVE_OPS(EXEC_MOVE)
    HANDLER(MOV_VT) memmove(locals + DREG, locals + SREG1, ip[3]);
    ip += 4;
    DISPATCH();
    HANDLER(MOV_8_2) HANDLER(MOV_8_3) HANDLER(MOV_8_4)
    {
        // The three opcodes must stay consecutive for this: they give 2, 3 and 4 pairs and lengths
        // of 5, 7 and 9 units. The pairs are moved in order, so a later pair sees what an earlier
        // one wrote.
        int pairs = 2 + (*ip - MINT_MOV_8_2);
        for (int i = 0; i < pairs; ++i)
            VAR(ip[1 + 2 * i], int64_t) = VAR(ip[2 + 2 * i], int64_t);
        ip += 1 + 2 * pairs;
        DISPATCH();
    }
    // The address points into the value stack, which does not move, so it stays usable as long as
    // the frame is active.
    HANDLER(LDLOCA_S) VAR(DREG, uint8_t *) = locals + ip[2];
    ip += 3;
    DISPATCH();
    // The length is one unit, in bytes, which limits a single clear to 65535 bytes.
    HANDLER(INITLOCAL) memset(locals + DREG, 0, ip[2]);
    ip += 3;
    DISPATCH();
    HANDLER(INITLOCALS) memset(locals + ip[1], 0, ip[2]);
    ip += 3;
    DISPATCH();
// The value is read at its memory width S and widened on the store into the slot, so a byte of
// 0xFF becomes -1 through LDIND_I1 and 255 through LDIND_U1.
#define EXEC_LOAD_INDIRECT(op, D, S)                                                                               \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        S *address = VAR(SREG1, S *);                                                                              \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        S value;                                                                                                   \
        memcpy(&value, address, sizeof value); /* IL may point anywhere: no alignment is assumed */                \
        VAR(DREG, D) = value;                                                                                      \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_LOAD_INDIRECT_OPS(EXEC_LOAD_INDIRECT)
#define EXEC_STORE_INDIRECT(op, T)                                                                                 \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        T *address = VAR(ip[1], T *);                                                                              \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        T value = VAR(ip[2], T);                                                                                   \
        memcpy(address, &value, sizeof value);                                                                     \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_STORE_INDIRECT_OPS(EXEC_STORE_INDIRECT)

    // --- branches --------------------------------------------------------------------------------

    HANDLER(BR) ip += read32(ip + 1);
    DISPATCH();
    // Displacements count 16-bit units from the branch's own opcode, not from the instruction
    // after it.
    HANDLER(BR_S) ip += read16(ip + 1);
    DISPATCH();
// One macro serves both forms, whose lengths differ by a unit, so the step for a branch not taken
// comes from the opcode length table.
#define EXEC_TEST_BRANCH(op, T, sym, at, reader)                                                                   \
    HANDLER(op)                                                                                                    \
    if (VAR(ip[1], T) sym 0)                                                                                       \
        ip += reader(ip + (at));                                                                                   \
    else                                                                                                           \
        ip += vorn_interp_oplen[MINT_##op];                                                                        \
    DISPATCH();
    EXEC_TEST_BRANCH_OPS(EXEC_TEST_BRANCH)
#define EXEC_COMPARE_BRANCH(op, T, sym, reader)                                                                    \
    HANDLER(op)                                                                                                    \
    if (VAR(ip[1], T) sym VAR(ip[2], T))                                                                           \
        ip += reader(ip + 3);                                                                                      \
    else                                                                                                           \
        ip += vorn_interp_oplen[MINT_##op];                                                                        \
    DISPATCH();
    EXEC_COMPARE_BRANCH_OPS(EXEC_COMPARE_BRANCH)
#define EXEC_UNORDERED_BRANCH(op, T, sym, reader)                                                                  \
    HANDLER(op)                                                                                                    \
    if (!(VAR(ip[1], T) sym VAR(ip[2], T)))                                                                        \
        ip += reader(ip + 3);                                                                                      \
    else                                                                                                           \
        ip += vorn_interp_oplen[MINT_##op];                                                                        \
    DISPATCH();
    EXEC_UNORDERED_BRANCH_OPS(EXEC_UNORDERED_BRANCH)
    HANDLER(SWITCH)
    {
        // Read as unsigned, a negative index is larger than any count and falls through like one
        // past the end.
        uint32_t index = VAR(ip[1], uint32_t);
        uint32_t count = static_cast<uint32_t>(read32(ip + 2));
        if (index < count) {
            // Each entry is a 32-bit displacement relative to the entry itself. With 3 entries and
            // index 1, the entry is at ip + 6 and the target is ip + 6 plus its value; an index of
            // 3 or more goes on at ip + 10, behind the table.
            const uint16_t *entry = ip + 4 + 2 * index;
            ip = entry + read32(entry);
        } else {
            ip += 4 + 2 * count;
        }
        DISPATCH();
    }

    // --- handler transfers and exceptions ---------------------------------------------------------

    HANDLER(CALL_HANDLER)
    *reinterpret_cast<const uint16_t **>(locals + frame->imethod->clause_data_offsets[ip[3]]) = ip + 4;
    // The return position has been saved in the clause's slot by now; it has to be computed from
    // the old ip, so the jump comes last.
    ip += read32(ip + 1);
    DISPATCH();
    HANDLER(CALL_HANDLER_S)
    *reinterpret_cast<const uint16_t **>(locals + frame->imethod->clause_data_offsets[ip[2]]) = ip + 3;
    ip += read16(ip + 1);
    DISPATCH();
    HANDLER(ENDFINALLY)
    {
        // A position saved by CALL_HANDLER means normal flow into the finally block, and execution
        // goes back there. Null means the block was started by run_clause for an exception being
        // unwound, and then the clause invocation is over.
        const uint16_t *back = *reinterpret_cast<const uint16_t **>(locals + frame->imethod->clause_data_offsets[ip[1]]);
        if (back) {
            ip = back;
            DISPATCH();
        }
        // The frame must be the one the clause was started for; a method called by the clause with
        // its own finally block goes the way above.
        if (clause_args && clause_args->exec_frame == frame)
            return;
        THROW(vorn_get_exception_execution_engine("endfinally without a return position"));
    }
    // Long and short form differ only in the width of the displacement; the jump leaves the
    // protected region, and finally blocks in between have been entered by CALL_HANDLER
    // instructions of their own.
    HANDLER(LEAVE_CHECK) ip += read32(ip + 1);
    DISPATCH();
    HANDLER(LEAVE_S_CHECK) ip += read16(ip + 1);
    DISPATCH();
    HANDLER(THROW)
    {
        // Throwing a null reference raises a null-reference exception in its place, at this
        // instruction.
        VornObject *thrown = VAR(ip[1], VornObject *);
        THROW(thrown ? thrown : vorn_get_exception_null_reference());
    }
    HANDLER(VORN_RETHROW)
    {
        VornObject *thrown = VAR(ip[1], VornObject *);
        // The kind is what separates this from THROW: it reaches the dispatcher and the trace
        // code, so the exception is treated as one already thrown before.
        THROW_AS(thrown ? thrown : vorn_get_exception_null_reference(), VORN_INTERP_THROW_RETHROW);
    }
    HANDLER(RETHROW) THROW_AS(VAR(ip[1], VornObject *), VORN_INTERP_THROW_RETHROW);
    // Writes the verdict to the address run_clause was given and ends the invocation directly. The
    // stack pointer is not reset here; run_clause restores the one it saved.
    HANDLER(ENDFILTER) * static_cast<int32_t *>(frame->retval) = VAR(ip[1], int32_t);
    return;

    // --- fields, statics and memory ----------------------------------------------------------------

#define EXEC_FIELD_LOAD(op, D, M)                                                                                  \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        uint8_t *obj = VAR(SREG1, uint8_t *);                                                                      \
        if (!obj)                                                                                                  \
            THROW(vorn_get_exception_null_reference());                                                            \
        VAR(DREG, D) = load_at<M>(obj + ip[3]);                                                                    \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_FIELD_LOAD_OPS(EXEC_FIELD_LOAD)
    HANDLER(LDFLD_VT) HANDLER(LDFLDA)
    {
        // Both instructions share the null test and then part: one stores the field's address in
        // four units, the other copies ip[4] bytes into the locals in five.
        uint8_t *obj = VAR(SREG1, uint8_t *);
        if (!obj)
            THROW(vorn_get_exception_null_reference());
        if (*ip == MINT_LDFLDA) {
            VAR(DREG, uint8_t *) = obj + ip[3];
            ip += 4;
        } else {
            memcpy(locals + DREG, obj + ip[3], ip[4]);
            ip += 5;
        }
        DISPATCH();
    }
    // No null test is made here, unlike in LDFLDA, so the result for a null base is just the
    // offset as an address.
    HANDLER(LDFLDA_UNSAFE) VAR(DREG, uint8_t *) = VAR(SREG1, uint8_t *) + ip[3];
    ip += 4;
    DISPATCH();
// The operand order is object, value, offset. The offset counts from the start of the object, its
// header included.
#define EXEC_FIELD_STORE(op, M)                                                                                    \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        uint8_t *obj = VAR(ip[1], uint8_t *);                                                                      \
        if (!obj)                                                                                                  \
            THROW(vorn_get_exception_null_reference());                                                            \
        store_at<M>(obj + ip[3], VAR(ip[2], M));                                                                   \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_FIELD_STORE_OPS(EXEC_FIELD_STORE)
    HANDLER(STFLD_O) HANDLER(STFLD_VT) HANDLER(STFLD_VT_NOREF)
    {
        auto *obj = VAR(ip[1], VornObject *);
        if (!obj)
            THROW(vorn_get_exception_null_reference());
        uint8_t *field = reinterpret_cast<uint8_t *>(obj) + ip[3];
        // References go through a write barrier so that the collector learns of the store.
        // STFLD_VT gives the copy routine the class, from which it can find the references inside
        // the value; the NOREF form has none to report and copies bytes.
        if (*ip == MINT_STFLD_O) {
            vorn_gc_wbarrier_set_field_internal(obj, field, VAR(ip[2], VornObject *));
            ip += 4;
            DISPATCH();
        }
        if (*ip == MINT_STFLD_VT)
            vorn_value_copy_internal(field, locals + ip[2], ITEM(ip[4], VornClass *));
        else
            memcpy(field, locals + ip[2], ip[4]);
        // The fifth unit means different things here: an item index of the class for STFLD_VT, a
        // byte count for STFLD_VT_NOREF.
        ip += 5;
        DISPATCH();
    }
// The class must be initialised before the load, or the field would be read without the value its
// initialiser gives it. When the initialiser fails, its exception is thrown here and the result is
// left unwritten.
#define EXEC_STATIC_LOAD(op, D, M)                                                                                 \
    HANDLER(op)                                                                                                    \
    INIT_CLASS(ITEM(ip[2], VornVtable *));                                                                         \
    VAR(DREG, D) = load_at<M>(ITEM(ip[3], uint8_t *));                                                             \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_STATIC_LOAD_OPS(EXEC_STATIC_LOAD)
#define EXEC_STATIC_STORE(op, M)                                                                                   \
    HANDLER(op)                                                                                                    \
    INIT_CLASS(ITEM(ip[2], VornVtable *));                                                                         \
    store_at<M>(ITEM(ip[3], uint8_t *), VAR(ip[1], M));                                                            \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_STATIC_STORE_OPS(EXEC_STATIC_STORE)
    HANDLER(LDSFLD_VT) INIT_CLASS(ITEM(ip[2], VornVtable *));
    memcpy(locals + DREG, ITEM(ip[3], uint8_t *), ip[4]);
    ip += 5;
    DISPATCH();
    HANDLER(STSFLD_VT) INIT_CLASS(ITEM(ip[2], VornVtable *));
    memcpy(ITEM(ip[3], uint8_t *), locals + ip[1], ip[4]);
    ip += 5;
    DISPATCH();
    HANDLER(LDSFLD_W) HANDLER(STSFLD_W)
    {
        // The wide forms exist for item indexes above 65535: units 2 and 3 give the vtable, 4 and
        // 5 the address, 6 and 7 the class, eight units in all.
        INIT_CLASS(ITEM(read32(ip + 2), VornVtable *));
        void *address = ITEM(read32(ip + 4), void *);
        // With no opcode per type here, the width and sign of the access come from the class's
        // type through the stack-value conversions.
        VornType *type = m_class_get_byval_arg(ITEM(read32(ip + 6), VornClass *));
        if (*ip == MINT_LDSFLD_W)
            stackval_from_data(type, locals + ip[1], address, false);
        else
            stackval_to_data(type, locals + ip[1], address, false);
        ip += 8;
        DISPATCH();
    }
    // Initialises the class like a load does, because later accesses through the address carry no
    // such test.
    HANDLER(LDSFLDA) INIT_CLASS(ITEM(ip[2], VornVtable *));
    VAR(DREG, void *) = ITEM(ip[3], void *);
    ip += 4;
    DISPATCH();
    // Where LDSFLDA takes a fixed address from the data items, the operand here is a 32-bit number
    // that is turned into an address on each execution.
    HANDLER(LDTSFLDA) VAR(DREG, void *) = vorn_get_special_static_data(static_cast<uint32_t>(read32(ip + 2)));
    ip += 4;
    DISPATCH();
// Only the base is tested for null. The offset is a full 64-bit variable and is signed, so it may
// point before the base.
#define EXEC_LDIND_OFF(op, D, M)                                                                                   \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        uint8_t *address = VAR(SREG1, uint8_t *);                                                                  \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        VAR(DREG, D) = load_at<M>(address + VAR(SREG2, int64_t));                                                  \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_LDIND_OFF_OPS(EXEC_LDIND_OFF)
#define EXEC_LDIND_OFF_IMM(op, D, M)                                                                               \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        uint8_t *address = VAR(SREG1, uint8_t *);                                                                  \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        VAR(DREG, D) = load_at<M>(address + static_cast<int16_t>(ip[3]));                                          \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_LDIND_OFF_IMM_OPS(EXEC_LDIND_OFF_IMM)
#define EXEC_LDIND_OFF_ADD_MUL(op, D, M)                                                                           \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        uint8_t *address = VAR(SREG1, uint8_t *);                                                                  \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        int64_t index = VAR(SREG2, int64_t) + static_cast<int16_t>(ip[4]);                                         \
        VAR(DREG, D) = load_at<M>(address + index * static_cast<int16_t>(ip[5]));                                  \
        ip += 6;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_LDIND_OFF_ADD_MUL_OPS(EXEC_LDIND_OFF_ADD_MUL)
#define EXEC_STIND_OFF(op, M)                                                                                      \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        uint8_t *address = VAR(ip[1], uint8_t *);                                                                  \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        store_at<M>(address + VAR(ip[2], int64_t), VAR(ip[3], M));                                                 \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_STIND_OFF_OPS(EXEC_STIND_OFF)
#define EXEC_STIND_OFF_IMM(op, M)                                                                                  \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        uint8_t *address = VAR(ip[1], uint8_t *);                                                                  \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        store_at<M>(address + static_cast<int16_t>(ip[3]), VAR(ip[2], M));                                         \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_STIND_OFF_IMM_OPS(EXEC_STIND_OFF_IMM)
    HANDLER(STIND_REF)
    {
        void *address = VAR(ip[1], void *);
        if (!address)
            THROW(vorn_get_exception_null_reference());
        // The address may point into an object or elsewhere, so the generic barrier is used, which
        // needs no containing object.
        vorn_gc_wbarrier_generic_store_internal(address, VAR(ip[2], VornObject *));
        ip += 3;
        DISPATCH();
    }
    HANDLER(MOV_STACK_UNOPT)
    memmove(locals + ip[1] + static_cast<int16_t>(ip[2]), locals + ip[1], ip[3]);
    // Source and destination may overlap in the move above: 16 bytes at 64 moved by 8 land at 72,
    // over half of themselves. The displacement is signed, so values move either way.
    ip += 4;
    DISPATCH();
    // A null destination of initobj, stobj.vt and cpobj.vt raises here too: the store would
    // otherwise fault natively.
    HANDLER(INITOBJ)
    {
        void *address = VAR(ip[1], void *);
        if (!address)
            THROW(vorn_get_exception_null_reference());
        memset(address, 0, ip[2]);
        ip += 3;
        DISPATCH();
    }
    HANDLER(LDOBJ_VT)
    {
        // Null is tested even though the copy would fault natively, so that the failure becomes an
        // exception at this instruction.
        void *address = VAR(SREG1, void *);
        if (!address)
            THROW(vorn_get_exception_null_reference());
        memcpy(locals + DREG, address, ip[3]);
        ip += 4;
        DISPATCH();
    }
    HANDLER(STOBJ_VT) HANDLER(STOBJ_VT_NOREF)
    {
        void *address = VAR(ip[1], void *);
        if (!address)
            THROW(vorn_get_exception_null_reference());
        // The fourth unit is a class item for the form that may hold references and a byte count
        // for the other, as in the field stores.
        if (*ip == MINT_STOBJ_VT)
            vorn_value_copy_internal(address, locals + ip[2], ITEM(ip[3], VornClass *));
        else
            memcpy(address, locals + ip[2], ip[3]);
        ip += 4;
        DISPATCH();
    }
    HANDLER(CPOBJ) HANDLER(CPOBJ_VT) HANDLER(CPOBJ_VT_NOREF)
    {
        void *dst = VAR(ip[1], void *), *src = VAR(ip[2], void *);
        if (!dst || !src)
            THROW(vorn_get_exception_null_reference());
        // The NOREF form carries a byte count and must not look up an item; for the other two the
        // same unit is the index of the class.
        if (*ip == MINT_CPOBJ_VT_NOREF) {
            memcpy(dst, src, ip[3]);
        } else {
            VornClass *c = ITEM(ip[3], VornClass *);
            if (*ip == MINT_CPOBJ_VT) {
                vorn_value_copy_internal(dst, src, c);
            } else {
                EXEC_ASSERT(m_class_is_valuetype(c), "m_class_is_valuetype (c)");
                EXEC_ASSERT(!vorn_type_is_reference(m_class_get_byval_arg(c)),
                            "!VORN_TYPE_IS_REFERENCE (m_class_get_byval_arg (c))");
                stackval_from_data(m_class_get_byval_arg(c), dst, src, false);
            }
        }
        ip += 4;
        DISPATCH();
    }
    HANDLER(CPBLK) HANDLER(INITBLK)
    {
        uint8_t *dst = VAR(ip[1], uint8_t *);
        uint32_t count = VAR(ip[3], uint32_t);
        // With a count of zero nothing is touched, and null addresses are accepted. Otherwise the
        // destination must be non-null, and for a copy the source as well.
        if (count) {
            if (!dst || (*ip == MINT_CPBLK && !VAR(ip[2], void *)))
                THROW(vorn_get_exception_null_reference());
            // memmove gives overlapping blocks a defined result. For the fill, just the low byte
            // of the value is used.
            if (*ip == MINT_CPBLK)
                memmove(dst, VAR(ip[2], void *), count);
            else
                memset(dst, VAR(ip[2], uint8_t), count);
        }
        ip += 4;
        DISPATCH();
    }
    HANDLER(LOCALLOC)
    {
        // The result is stored before the flag is tested; for a size that is too large it is null,
        // and the throw follows. Whether the memory is cleared depends on the method's init_locals
        // setting.
        bool too_large;
        VAR(DREG, uint8_t *) =
            interp_localloc(context, frame, VAR(SREG1, int64_t), frame->imethod->init_locals, &too_large);
        if (too_large)
            THROW(stack_overflow());
        ip += 3;
        DISPATCH();
    }
    HANDLER(METADATA_UPDATE_LDFLDA)
    {
        VornError error;
        error_init(&error);
        // The second item is no pointer but a 32-bit number kept in an item slot, hence the casts
        // back to an integer.
        VAR(DREG, void *) = vorn_metadata_update_added_field_ldflda(
            VAR(SREG1, VornObject *), ITEM(ip[3], VornType *),
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ITEM(ip[4], void *))), &error);
        vorn_error_cleanup(&error);
        ip += 5;
        DISPATCH();
    }

    // --- objects, strings and boxes -----------------------------------------------------------------

    HANDLER(NEWOBJ) HANDLER(NEWOBJ_INLINED)
    {
        bool inlined = *ip == MINT_NEWOBJ_INLINED;
        // The inlined form has the vtable in unit 2 and no constructor operand, as the
        // constructor's body follows in the code; the full form names the constructor in unit 3
        // and the vtable in unit 4.
        VornVtable *vtable = ITEM(ip[inlined ? 2 : 4], VornVtable *);
        INIT_CLASS(vtable);
        VornObject *failure = nullptr;
        VornObject *obj = interp_alloc_object(vtable, &failure);
        if (!obj)
            THROW(failure);
        // The constructor returns nothing, so the result variable is filled before the call. This
        // also keeps the object visible to the conservative scan while the constructor runs.
        VAR(DREG, VornObject *) = obj;
        if (inlined) {
            ip += 3;
            DISPATCH();
        }
        // The first argument slot is reserved for the instance; the other arguments already lie
        // behind it.
        VAR(SREG1, VornObject *) = obj;
        CALL_INTERPRETED(ITEM(ip[3], InterpMethod *), DREG, SREG1, ip + 5);
    }
    HANDLER(NEWOBJ_VT)
    memset(locals + DREG, 0, ip[4]);
    // The new value is built in place: the instance argument is the address of the cleared result
    // variable, and the constructor's writes through it are the result.
    VAR(SREG1, uint8_t *) = locals + DREG;
    CALL_INTERPRETED(ITEM(ip[3], InterpMethod *), DREG, SREG1, ip + 5);
    HANDLER(NEWOBJ_VT_INLINED) memset(locals + ip[2], 0, ip[3]);
    // The inlined constructor body finds the instance address in DREG and the cleared value at
    // ip[2].
    VAR(DREG, uint8_t *) = locals + ip[2];
    ip += 4;
    DISPATCH();
    HANDLER(NEWOBJ_SLOW)
    {
        // Used where no vtable is stored with the instruction: class, vtable and initialisation
        // are looked up from the constructor on each execution.
        InterpMethod *ctor = ITEM(ip[3], InterpMethod *);
        VornClass *newobj_class = ctor->method->klass;
        EXEC_ASSERT(!m_class_is_valuetype(newobj_class), "!m_class_is_valuetype (newobj_class)");
        VornError error;
        error_init(&error);
        VornVtable *vtable = vorn_class_vtable_checked(newobj_class, &error);
        // The two steps share one error, so whichever fails first supplies the exception; the
        // second is not tried after a failure of the first.
        if (!vtable || !vorn_runtime_class_init_full(vtable, &error)) {
            VornObject *exc = vorn_error_convert_to_exception(&error);
            EXEC_ASSERT(exc, "exc");
            THROW(exc);
        }
        VornObject *obj = vorn_object_new_checked(newobj_class, &error);
        vorn_error_cleanup(&error);
        if (!obj)
            THROW(vorn_get_exception_out_of_memory());
        // Stored in both places before the poll, so that a collection during the poll finds the
        // object through the frame.
        VAR(DREG, VornObject *) = obj;
        VAR(SREG1, VornObject *) = obj;
        if (vorn_polling_required)
            vorn_threads_state_poll();
        CALL_INTERPRETED(ctor, DREG, SREG1, ip + 4);
    }
    // A string's size is known only to its constructor, so no object is made here: the instance
    // argument is null, and the constructor returns the new string into DREG.
    HANDLER(NEWOBJ_STRING) VAR(SREG1, VornObject *) = nullptr;
    CALL_INTERPRETED(ITEM(ip[3], InterpMethod *), DREG, SREG1, ip + 4);
    HANDLER(NEWOBJ_STRING_UNOPT)
    {
        // The arguments lie where the result goes, with no room for an instance slot. They move up
        // past a new slot at the next multiple of 16: for ip[1] of 40, args is 48, the arguments
        // move to 56, and the null instance is written at 48.
        uint16_t args = static_cast<uint16_t>((ip[1] + 15) & ~15);
        if (ip[3])
            memmove(locals + args + 8, locals + ip[1], ip[3]);
        VAR(args, VornObject *) = nullptr;
        CALL_INTERPRETED(ITEM(ip[2], InterpMethod *), ip[1], args, ip + 4);
    }
    HANDLER(NEWOBJ_ARRAY)
    STORE_CHECKED(VornArray *, ves_array_create(ITEM(ip[3], VornClass *), ip[4], locals + SREG1, &error), 5, true);
    // With throws false a failed allocation stores null and drops the error, so the code after it
    // has to test the result.
    HANDLER(VORN_NEWOBJ) STORE_CHECKED(VornObject *, vorn_object_new_checked(ITEM(ip[2], VornClass *), &error), 3, false);
    HANDLER(NEWARR)
    STORE_CHECKED(VornArray *,
                  vorn_array_new_specific_checked(ITEM(ip[3], VornVtable *),
                                                  static_cast<uintptr_t>(static_cast<intptr_t>(VAR(SREG1, int32_t))),
                                                  &error),
                  4, true);
    // A null result means the length was refused or memory ran out; the reported error is thrown.
    HANDLER(NEWSTR) STORE_CHECKED(VornString *, vorn_string_new_size_checked(VAR(SREG1, int32_t), &error), 3, true);
    // The item already is the string object, so nothing is created or looked up.
    HANDLER(LDSTR) VAR(DREG, void *) = ITEM(ip[2], void *);
    ip += 3;
    DISPATCH();
    HANDLER(LDSTR_DYNAMIC)
    {
        // The item holds an index into the wrapper data of the method, and the string is fetched
        // from there on each execution; only dynamic methods have such data, hence the assertion.
        VornMethod *method = frame->imethod->method;
        EXEC_ASSERT(method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD,
                    "method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD");
        VAR(DREG, void *) = vorn_method_get_wrapper_data(
            method, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ITEM(ip[2], void *))));
        ip += 3;
        DISPATCH();
    }
    // Creates a string from the C text each time it runs, so two executions give distinct objects.
    HANDLER(LDSTR_CSTR) VAR(DREG, VornString *) = vorn_string_new_wrapper_internal(ITEM(ip[2], const char *));
    ip += 3;
    DISPATCH();
    HANDLER(BOX) HANDLER(BOX_VT) HANDLER(BOX_PTR)
    {
        // The three forms differ in where the value is: BOX converts a stack slot to its memory
        // form, BOX_VT copies a value type lying in the locals, and BOX_PTR copies from an address
        // held in the variable.
        VornVtable *vtable = ITEM(ip[3], VornVtable *);
        VornObject *failure = nullptr;
        VornObject *obj = interp_alloc_object(vtable, &failure);
        if (!obj)
            THROW(failure);
        // Parked where the collector scans conservatively while the copy may allocate.
        *reinterpret_cast<VornObject **>(context->stack_start) = obj;
        void *data = vorn_object_unbox_internal(obj);
        if (*ip == MINT_BOX)
            stackval_to_data(m_class_get_byval_arg(vtable->klass), locals + SREG1, data, false);
        else
            vorn_value_copy_internal(data, *ip == MINT_BOX_VT ? locals + SREG1 : VAR(SREG1, void *), vtable->klass);
        *reinterpret_cast<VornObject **>(context->stack_start) = nullptr;
        // The result is written last, since DREG may share its place with the source that the copy
        // reads.
        VAR(DREG, VornObject *) = obj;
        ip += 4;
        DISPATCH();
    }
    HANDLER(BOX_NULLABLE_PTR)
    STORE_CHECKED(VornObject *, vorn_nullable_box(VAR(SREG1, void *), ITEM(ip[3], VornClass *), &error), 4, false);
    HANDLER(UNBOX)
    {
        VornObject *obj = VAR(SREG1, VornObject *);
        if (!obj)
            THROW(vorn_get_exception_null_reference());
        // The class must match before the address is given out: later loads through the address
        // would otherwise read the value as the wrong type.
        if (!interp_unbox_matches(obj, ITEM(ip[3], VornClass *)))
            THROW(vorn_get_exception_invalid_cast());
        VAR(DREG, void *) = vorn_object_unbox_internal(obj);
        ip += 4;
        DISPATCH();
    }
// A null reference passes both kinds of test and is stored as null. On a mismatch castclass
// throws, while isinst stores null in place of the object.
#define EXEC_TYPE_TEST(op, test, throws)                                                                           \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        VornObject *obj = VAR(SREG1, VornObject *);                                                                \
        if (obj && !test(obj, ITEM(ip[3], VornClass *))) {                                                         \
            if (throws)                                                                                            \
                THROW(vorn_get_exception_invalid_cast());                                                          \
            obj = nullptr;                                                                                         \
        }                                                                                                          \
        VAR(DREG, VornObject *) = obj;                                                                             \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_TYPE_TEST_OPS(EXEC_TYPE_TEST)
    HANDLER(CKNULL)
    if (!VAR(SREG1, void *))
        THROW(vorn_get_exception_null_reference());
    // The copy lets later code use DREG as a value known to be non-null.
    VAR(DREG, void *) = VAR(SREG1, void *);
    ip += 3;
    DISPATCH();

    // --- arrays, strings, spans and typed references -------------------------------------------------

#define EXEC_ELEMENT_LOAD(op, D, M)                                                                                \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        ELEMENT_ADDRESS(element, SREG1, SREG2, sizeof(M));                                                         \
        VAR(DREG, D) = load_at<M>(element);                                                                        \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_ELEMENT_LOAD_OPS(EXEC_ELEMENT_LOAD)
    HANDLER(LDELEM_VT) HANDLER(LDELEMA1)
    {
        // Unit 4 is the element size for both forms, used to find the element and, for the load,
        // as the byte count to copy.
        ELEMENT_ADDRESS(element, SREG1, SREG2, ip[4]);
        if (*ip == MINT_LDELEMA1)
            VAR(DREG, uint8_t *) = element;
        else
            memcpy(locals + DREG, element, ip[4]);
        ip += 5;
        DISPATCH();
    }
// The array, the index and the value are the three variables; null and range errors are raised
// before the value is read.
#define EXEC_ELEMENT_STORE(op, M)                                                                                  \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        ELEMENT_ADDRESS(element, ip[1], ip[2], sizeof(M));                                                         \
        store_at<M>(element, VAR(ip[3], M));                                                                       \
        ip += 4;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_ELEMENT_STORE_OPS(EXEC_ELEMENT_STORE)
    HANDLER(STELEM_REF)
    {
        // Errors come in a fixed order: null array, index out of range, then a value that does not
        // fit the element class. The store through the barrier is reached only when all three
        // tests pass.
        ELEMENT_ADDRESS(element, ip[1], ip[2], sizeof(void *));
        VornObject *value = VAR(ip[3], VornObject *);
        auto *array = VAR(ip[1], VornArray *);
        if (!interp_array_accepts(array, value))
            THROW(vorn_get_exception_array_type_mismatch());
        vorn_gc_wbarrier_set_arrayref_internal(array, element, value);
        ip += 4;
        DISPATCH();
    }
    HANDLER(STELEM_VT) HANDLER(STELEM_VT_NOREF)
    {
        // Unit 5 gives the element size for both forms; unit 4, the class, is used only by the
        // form whose values may contain references.
        ELEMENT_ADDRESS(element, ip[1], ip[2], ip[5]);
        if (*ip == MINT_STELEM_VT)
            vorn_value_copy_internal(element, locals + ip[3], ITEM(ip[4], VornClass *));
        else
            memcpy(element, locals + ip[3], ip[5]);
        ip += 6;
        DISPATCH();
    }
    HANDLER(LDELEMA) HANDLER(LDELEMA_TC)
    {
        VornObject *failure = nullptr;
        bool typed = *ip == MINT_LDELEMA_TC;
        // The typed form has no rank or size operands: it passes zeros and a class, and the
        // routine takes both numbers from the array. Its instruction is therefore one unit
        // shorter.
        uint8_t *element = interp_ldelema_multi(locals + SREG1, typed ? 0 : ip[3], typed ? 0 : ip[4],
                                                typed ? ITEM(ip[3], VornClass *) : nullptr, &failure);
        if (!element)
            THROW(failure);
        VAR(DREG, uint8_t *) = element;
        ip += typed ? 4 : 5;
        DISPATCH();
    }
    HANDLER(LDLEN) HANDLER(ARRAY_RANK) HANDLER(ARRAY_ELEMENT_SIZE)
    {
        auto *array = VAR(SREG1, VornArray *);
        if (!array)
            THROW(vorn_get_exception_null_reference());
        VornClass *ac = vorn_object_get_class(&array->object);
        // The length fills a 64-bit slot while rank and element size fill 32 bits, so code reading
        // the result has to use the matching width.
        if (*ip == MINT_LDLEN)
            VAR(DREG, int64_t) = array->max_length;
        else
            VAR(DREG, int32_t) = *ip == MINT_ARRAY_RANK ? m_class_get_rank(ac) : vorn_array_element_size(ac);
        ip += 3;
        DISPATCH();
    }
    HANDLER(STRLEN)
    {
        auto *s = VAR(SREG1, VornString *);
        if (!s)
            THROW(vorn_get_exception_null_reference());
        VAR(DREG, int32_t) = s->length;
        ip += 3;
        DISPATCH();
    }
    HANDLER(GETCHR)
    {
        auto *s = VAR(SREG1, VornString *);
        if (!s)
            THROW(vorn_get_exception_null_reference());
        uint32_t index = VAR(SREG2, uint32_t);
        // Compared as unsigned numbers, so an index of -1 becomes 4294967295 and fails the same
        // test as one past the end.
        if (index >= static_cast<uint32_t>(s->length))
            THROW(vorn_get_exception_index_out_of_range());
        VAR(DREG, int32_t) = s->chars[index];
        ip += 4;
        DISPATCH();
    }
    HANDLER(GETITEM_SPAN) HANDLER(GETITEM_LOCALSPAN)
    {
        // The first form has the address of a span in the variable, the second has the span itself
        // in the locals, so only the first can turn out null.
        const uint8_t *span = *ip == MINT_GETITEM_SPAN ? VAR(SREG1, uint8_t *) : locals + SREG1;
        if (!span)
            THROW(vorn_get_exception_null_reference());
        uint32_t index = VAR(SREG2, uint32_t);
        // A span is read as a data pointer followed by a 32-bit length. The element size is a
        // signed 16-bit immediate, and the index is widened before the product so that it cannot
        // wrap at 32 bits.
        if (index >= load_at<uint32_t>(span + sizeof(void *)))
            THROW(vorn_get_exception_index_out_of_range());
        VAR(DREG, uint8_t *) = load_at<uint8_t *>(span) + static_cast<intptr_t>(index) * static_cast<int16_t>(ip[4]);
        ip += 5;
        DISPATCH();
    }
    HANDLER(MKREFANY)
    {
        VornClass *c = ITEM(ip[3], VornClass *);
        // The layout is shared with the two handlers below: word 0 is the type, word 1 the
        // address, word 2 the class.
        void *words[3] = {m_class_get_byval_arg(c), VAR(SREG1, void *), c};
        memcpy(locals + DREG, words, sizeof words);
        ip += 4;
        DISPATCH();
    }
    HANDLER(REFANYTYPE) VAR(DREG, void *) = VAR(SREG1, void *);
    ip += 3;
    DISPATCH();
    HANDLER(REFANYVAL)
    {
        void *const *words = reinterpret_cast<void *const *>(locals + SREG1);
        // The class must be identical; a related class is refused, as the address would then be
        // read as another type.
        if (words[2] != ITEM(ip[3], void *))
            THROW(vorn_get_exception_invalid_cast());
        VAR(DREG, void *) = words[1];
        ip += 4;
        DISPATCH();
    }

    // --- safepoint branches, rotations, bit counts and fused forms --------------------------------------

// A safepoint branch: when cond holds, poll, then jump by the displacement at unit disp_at;
// otherwise step over the len units of the instruction.
#define TAKE_SP_BRANCH(cond, disp_at, len)                                                                         \
    if (cond) {                                                                                                    \
        POLL_SAFEPOINT();                                                                                          \
        ip += read16(ip + (disp_at));                                                                              \
    } else {                                                                                                       \
        ip += (len);                                                                                               \
    }                                                                                                              \
    DISPATCH();
// The poll happens only on a taken branch, before ip moves. The macro's numbers are the unit of
// the displacement and the length: 2 and 3 with one variable, 3 and 4 for the compare forms.
#define EXEC_TEST_BRANCH_SP(op, T, sym) HANDLER(op) TAKE_SP_BRANCH(VAR(ip[1], T) sym 0, 2, 3)
    EXEC_TEST_BRANCH_SP_OPS(EXEC_TEST_BRANCH_SP)
#define EXEC_COMPARE_BRANCH_SP(op, T, sym) HANDLER(op) TAKE_SP_BRANCH(VAR(ip[1], T) sym VAR(ip[2], T), 3, 4)
    EXEC_COMPARE_BRANCH_SP_OPS(EXEC_COMPARE_BRANCH_SP)
#define EXEC_COMPARE_BRANCH_IMM_SP(op, T, sym)                                                                     \
    HANDLER(op) TAKE_SP_BRANCH(VAR(ip[1], T) sym static_cast<T>(static_cast<int16_t>(ip[2])), 3, 4)
    EXEC_COMPARE_BRANCH_IMM_SP_OPS(EXEC_COMPARE_BRANCH_IMM_SP)
#define EXEC_ROTATE(op, T, rotate)                                                                                 \
    HANDLER(op) VAR(DREG, T) = rotate(VAR(SREG1, T), static_cast<int>(ip[3] & (sizeof(T) * 8 - 1)));              \
    ip += 4;                                                                                                       \
    DISPATCH();
    EXEC_ROTATE_OPS(EXEC_ROTATE)
#define EXEC_BIT_COUNT(op, D, T, expr)                                                                             \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        T v = VAR(SREG1, T);                                                                                       \
        VAR(DREG, D) = static_cast<D>(expr);                                                                       \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_BIT_COUNT_OPS(EXEC_BIT_COUNT)
    HANDLER(ADD_MUL_I4_IMM)
    VAR(DREG, int32_t) = static_cast<int32_t>((VAR(SREG1, uint32_t) + static_cast<int16_t>(ip[3])) *
                                              static_cast<uint32_t>(static_cast<int16_t>(ip[4])));
    ip += 5;
    DISPATCH();
    // Adds first, then multiplies, wrapping at 64 bits: a source of 10 with immediates -2 and 3
    // gives 24.
    HANDLER(ADD_MUL_I8_IMM)
    VAR(DREG, int64_t) = static_cast<int64_t>((VAR(SREG1, uint64_t) + static_cast<int16_t>(ip[3])) *
                                              static_cast<uint64_t>(static_cast<int16_t>(ip[4])));
    ip += 5;
    DISPATCH();
    // Rounds once, after the addition, so the result can differ in the last bit from a separate
    // multiply and add.
    HANDLER(FMA) VAR(DREG, double) = std::fma(VAR(SREG1, double), VAR(SREG2, double), VAR(ip[4], double));
    ip += 5;
    DISPATCH();
    HANDLER(FMAF) VAR(DREG, float) = std::fma(VAR(SREG1, float), VAR(SREG2, float), VAR(ip[4], float));
    ip += 5;
    DISPATCH();
    // The exponent is a 32-bit integer even though the other operand is a double: 1.5 with 3 gives
    // 12.0.
    HANDLER(SCALEB) VAR(DREG, double) = std::scalbn(VAR(SREG1, double), VAR(SREG2, int32_t));
    ip += 4;
    DISPATCH();
    HANDLER(SCALEBF) VAR(DREG, float) = std::scalbn(VAR(SREG1, float), VAR(SREG2, int32_t));
    ip += 4;
    DISPATCH();

    // --- runtime support for wrappers ----------------------------------------------------------------

    HANDLER(VORN_LDPTR) VAR(DREG, void *) = ITEM(ip[2], void *);
    ip += 3;
    DISPATCH();
    HANDLER(VORN_LDDOMAIN) VAR(DREG, VornDomain *) = vorn_domain_get();
    ip += 2;
    DISPATCH();
    // Orders all memory accesses before it against all after it; it has no operands and takes one
    // unit.
    HANDLER(VORN_MEMORY_BARRIER) __atomic_thread_fence(__ATOMIC_SEQ_CST);
    ip += 1;
    DISPATCH();
    HANDLER(VORN_INTERLOCKED_XCHG_I8)
    {
        auto *address = VAR(SREG1, volatile int64_t *);
        if (!address)
            THROW(vorn_get_exception_null_reference());
        int64_t value = VAR(SREG2, int64_t), old;
        // The swap succeeds only if the value is still the one just read. When another thread
        // changed it in between, the returned value differs from old and both steps are repeated.
        do
            old = *address;
        while (vorn_atomic_cas_i64(address, value, old) != old);
        VAR(DREG, int64_t) = old;
        ip += 4;
        DISPATCH();
    }
    HANDLER(VORN_INTERLOCKED_CMPXCHG_I4)
    {
        auto *address = VAR(SREG1, int32_t *);
        if (!address)
            THROW(vorn_get_exception_null_reference());
        // On failure the builtin writes the value it found into expected, and on success expected
        // already equals the old value, so storing it gives the old value either way.
        int32_t expected = VAR(ip[4], int32_t);
        __atomic_compare_exchange_n(address, &expected, VAR(SREG2, int32_t), false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        VAR(DREG, int32_t) = expected;
        ip += 5;
        DISPATCH();
    }
    HANDLER(VORN_INTERLOCKED_CMPXCHG_I8)
    {
        auto *address = VAR(SREG1, volatile int64_t *);
        if (!address)
            THROW(vorn_get_exception_null_reference());
        // The arguments go in as address, new value, expected value, while the instruction lists
        // the new value in unit 3 and the expected one in unit 4. The value found before the
        // exchange is the result.
        VAR(DREG, int64_t) = vorn_atomic_cas_i64(address, VAR(SREG2, int64_t), VAR(ip[4], int64_t));
        ip += 5;
        DISPATCH();
    }
    // Only sets a flag; the next native call that receives its address acts on it, so this
    // instruction must come directly ahead of that call in the stream.
    HANDLER(VORN_ENABLE_GCTRANS) gc_transition = true;
    ip += 1;
    DISPATCH();
    // The counter's address is embedded in the code as 64 bits over four units, so no item lookup
    // is needed.
    HANDLER(PROF_COVERAGE_STORE) * reinterpret_cast<int32_t *>(vorn_interp_read64(ip + 1)) = 1;
    ip += 5;
    DISPATCH();
    // Counted without synchronisation (a lost count only delays tier-up); never inside a clause.
    HANDLER(TIER_ENTER_METHOD)
    {
        if (++frame->imethod->entry_count >= INTERP_TIER_UP_COUNT && !clause_args)
            if (const uint16_t *twin_ip = vorn_interp_tier_up_frame_enter(frame, context)) {
                // Only ip changes here. frame and locals stay as they are, so the switch to the
                // optimized code has to keep the frame's base in place.
                ip = twin_ip;
                DISPATCH();
            }
        ip += 1;
        DISPATCH();
    }
    HANDLER(TIER_PATCHPOINT)
    {
        // The count is shared with method entries, so a method called once but looping long
        // reaches the limit as well. ip[1] identifies this patch point to the lookup; when no twin
        // position is found, execution simply goes on here.
        if (++frame->imethod->entry_count >= INTERP_TIER_UP_COUNT && !clause_args)
            if (const uint16_t *twin_ip = vorn_interp_tier_up_frame_patchpoint(frame, context, ip[1])) {
                ip = twin_ip;
                DISPATCH();
            }
        ip += 2;
        DISPATCH();
    }
    HANDLER(BREAKPOINT) vorn_break();
    ip += 1;
    DISPATCH();

    // --- intrinsics ------------------------------------------------------------------------------------

    HANDLER(INTRINS_SPAN_CTOR)
    {
        int32_t length = VAR(SREG2, int32_t);
        // A negative length raises the out-of-range exception for the parameter named length; if
        // that object cannot be created, an overflow exception stands in for it.
        if (length < 0) {
            VornError error;
            error_init(&error);
            VornObject **exc = vorn_exception_new_argument_out_of_range("length", nullptr, &error);
            vorn_error_cleanup(&error);
            THROW(exc ? *exc : vorn_get_exception_overflow());
        }
        VAR(DREG, void *) = VAR(SREG1, void *);
        // Writing 64 bits also clears the four bytes after the 32-bit length that GETITEM_SPAN
        // reads. The length was read before DREG is written, so the operands may overlap the
        // result.
        VAR(DREG + sizeof(void *), int64_t) = length;
        ip += 4;
        DISPATCH();
    }
    HANDLER(INTRINS_MEMORYMARSHAL_GETARRAYDATAREF) HANDLER(INTRINS_GET_TYPE)
    {
        auto *obj = VAR(SREG1, VornObject *);
        if (!obj)
            THROW(vorn_get_exception_null_reference());
        // The type object is taken from the vtable directly; the array form gives the address of
        // the first element and does not look at the length, so an empty array yields an address
        // that must not be read.
        if (*ip == MINT_INTRINS_GET_TYPE)
            VAR(DREG, VornObject *) = obj->vtable->type;
        else
            VAR(DREG, uint8_t *) = reinterpret_cast<VornArray *>(obj)->vector;
        ip += 3;
        DISPATCH();
    }
    // A null object has no component size (the method's body answers false for it too).
    HANDLER(INTRINS_RUNTIMEHELPERS_OBJECT_HAS_COMPONENT_SIZE)
    {
        auto *obj = VAR(SREG1, VornObject *);
        VAR(DREG, int32_t) = obj && (obj->vtable->flags & VORN_VT_FLAG_ARRAY_OR_STRING) != 0;
        ip += 3;
        DISPATCH();
    }
    HANDLER(INTRIN_CLEAR_WITH_REFERENCES)
    vorn_gc_bzero_aligned(VAR(ip[1], void *), VAR(ip[2], uint64_t) * sizeof(void *));
    // The count above is in pointer-sized elements, so it is multiplied by 8 on a 64-bit platform
    // before the clear.
    ip += 3;
    DISPATCH();
    HANDLER(INTRINS_ENUM_HASFLAG)
    {
        VornType *type = m_class_get_byval_arg(ITEM(ip[4], VornClass *));
        // Both start as zero because the conversion writes only as many bytes as the enum's type
        // has, and the comparison uses all 64 bits. A value of 6 has flag 2, a value of 4 does not
        // have flag 6, and flag 0 is always present.
        uint64_t value = 0, flag = 0;
        stackval_to_data(type, locals + SREG1, &value, false);
        stackval_to_data(type, locals + SREG2, &flag, false);
        VAR(DREG, int32_t) = (value & flag) == flag;
        ip += 5;
        DISPATCH();
    }
    HANDLER(INTRINS_GET_HASHCODE) VAR(DREG, int32_t) = vorn_object_hash_internal(VAR(SREG1, VornObject *));
    ip += 3;
    DISPATCH();
    HANDLER(INTRINS_TRY_GET_HASHCODE)
    VAR(DREG, int32_t) = vorn_object_try_get_hash_internal(VAR(SREG1, VornObject *));
    // Differs from the handler above in the routine called, which only tries to get a hash; the
    // slot and instruction length are the same.
    ip += 3;
    DISPATCH();
    // The two state words are the operand vars themselves, updated in place.
    HANDLER(INTRINS_MARVIN_BLOCK) interp_intrins_marvin_block(&VAR(ip[1], uint32_t), &VAR(ip[2], uint32_t));
    ip += 3;
    DISPATCH();
    HANDLER(INTRINS_ASCII_CHARS_TO_UPPERCASE)
    VAR(DREG, uint32_t) = interp_intrins_ascii_chars_to_uppercase(VAR(SREG1, uint32_t));
    ip += 3;
    DISPATCH();
    HANDLER(INTRINS_ORDINAL_IGNORE_CASE_ASCII)
    VAR(DREG, int32_t) = interp_intrins_ordinal_ignore_case_ascii(VAR(SREG1, uint32_t), VAR(SREG2, uint32_t));
    ip += 4;
    DISPATCH();
    HANDLER(INTRINS_64ORDINAL_IGNORE_CASE_ASCII)
    VAR(DREG, int32_t) = interp_intrins_64ordinal_ignore_case_ascii(VAR(SREG1, uint64_t), VAR(SREG2, uint64_t));
    ip += 4;
    DISPATCH();
    HANDLER(INTRINS_WIDEN_ASCII_TO_UTF16)
    VAR(DREG, uint64_t) =
        interp_intrins_widen_ascii_to_utf16(VAR(SREG1, uint8_t *), VAR(SREG2, uint16_t *), VAR(ip[4], uint64_t));
    ip += 5;
    DISPATCH();

    // --- 128-bit vectors: a constant, lanes from 8-byte slots, and the lane-function tables ----------

    HANDLER(SIMD_V128_LDC) memcpy(locals + DREG, ip + 2, 16);
    ip += 10;
    DISPATCH();
    // The last argument is the lane size in bytes, so the four create handlers fill 16, 8, 4 and 2
    // lanes of the 128-bit result.
    HANDLER(SIMD_V128_I1_CREATE) interp_v128_create_from_slots(locals + DREG, locals + SREG1, 1);
    ip += 3;
    DISPATCH();
    HANDLER(SIMD_V128_I2_CREATE) interp_v128_create_from_slots(locals + DREG, locals + SREG1, 2);
    ip += 3;
    DISPATCH();
    HANDLER(SIMD_V128_I4_CREATE) interp_v128_create_from_slots(locals + DREG, locals + SREG1, 4);
    ip += 3;
    DISPATCH();
    HANDLER(SIMD_V128_I8_CREATE) interp_v128_create_from_slots(locals + DREG, locals + SREG1, 8);
    ip += 3;
    DISPATCH();
    // The last unit is an index into a table of functions that take the addresses of the result
    // and the sources. It moves one unit on with each extra source: unit 3 here, then 4, then 5.
    HANDLER(SIMD_INTRINS_P_P) interp_simd_p_p_table[ip[3]](locals + DREG, locals + SREG1);
    ip += 4;
    DISPATCH();
    HANDLER(SIMD_INTRINS_P_PP) interp_simd_p_pp_table[ip[4]](locals + DREG, locals + SREG1, locals + SREG2);
    ip += 5;
    DISPATCH();
    HANDLER(SIMD_INTRINS_P_PPP)
    interp_simd_p_ppp_table[ip[5]](locals + DREG, locals + SREG1, locals + SREG2, locals + ip[4]);
    ip += 6;
    DISPATCH();

    // --- calls and returns --------------------------------------------------------------------------

    HANDLER(CALL) CALL_INTERPRETED(ITEM(ip[3], InterpMethod *), DREG, SREG1, ip + 4);
    // The callee's init_arglist reads the signature and area size back from this instruction.
    HANDLER(CALL_VARARG) CALL_INTERPRETED(ITEM(ip[3], InterpMethod *), DREG, SREG1, ip + 6);
    HANDLER(INIT_ARGLIST)
    {
        // The caller saved the position after its call, which for CALL_VARARG is 6 units past the
        // opcode. Reading backwards, [-6] is the opcode, [-2] its unit 4 with the signature item
        // and [-1] its unit 5 with the area size.
        const uint16_t *site_next = frame->parent ? frame->parent->state.ip : nullptr;
        if (!site_next || site_next[-6] != MINT_CALL_VARARG)
            THROW(vorn_exception_from_name_msg(vorn_get_corlib(), "System", "InvalidProgramException",
                                               "arglist used outside a variable-argument call"));
        // The signature index belongs to the caller's code, so it is looked up in the caller's
        // data items and not through ITEM, which would use this frame.
        auto *site_sig = reinterpret_cast<VornMethodSignature *>(frame->parent->imethod->data_items[site_next[-2]]);
        VAR(DREG, uint8_t *) = interp_build_arglist(context, frame, site_sig, site_next[-1], ip[2]);
        ip += 3;
        DISPATCH();
    }
    HANDLER(CALLVIRT_FAST)
    {
        // Null has to be caught first, since the receiver's vtable decides the target. The slot
        // operand is signed and is passed on as such.
        VornObject *receiver = VAR(SREG1, VornObject *);
        if (!receiver)
            THROW(vorn_get_exception_null_reference());
        InterpMethod *target =
            get_virtual_method_fast(ITEM(ip[3], InterpMethod *), receiver->vtable, static_cast<int16_t>(ip[4]));
        if (!target)
            THROW(vorn_get_exception_invalid_cast());
        // After the lookup, because only the chosen implementation tells whether the receiver must
        // be the address of a bare value. The argument slot is rewritten in place.
        interp_unbox_receiver(target, locals + SREG1);
        CALL_BY_CODE_TYPE(target, DREG, SREG1, ip + 5);
    }
    HANDLER(CALL_DELEGATE)
    {
        auto *del = VAR(SREG1, VornDelegate *);
        if (!del)
            THROW(vorn_get_exception_null_reference());
        VornObject *failure = nullptr;
        // The routine also rearranges the arguments, so the call uses the same SREG1 whichever
        // kind of delegate it is. *failure holds the exception when no target comes back.
        InterpMethod *target =
            interp_delegate_target(del, locals + SREG1, ip[3], ITEM(ip[4], VornMethodSignature *), &failure);
        if (!target)
            THROW(failure);
        CALL_BY_CODE_TYPE(target, DREG, SREG1, ip + 5);
    }
    HANDLER(CALLI)
    {
        uintptr_t ftn = VAR(ip[3], uintptr_t);
        if (!ftn)
            THROW(vorn_get_exception_null_reference());
        // The pointer may carry the unbox bit set by LDVIRTFTN, so it must go through
        // interp_calli_target and not be used as a method directly.
        CALL_INTERPRETED(interp_calli_target(ftn, locals + SREG1), DREG, SREG1, ip + 4);
    }
    // The arguments are still at the start of the locals, where the new method expects its own, so
    // nothing has to be moved.
    HANDLER(JMP) tail_target = ITEM(ip[1], InterpMethod *);
    goto tail_call;
    // The outgoing arguments move down over the current method's arguments and locals, which are
    // dead from here on. The ranges may overlap, hence memmove.
    HANDLER(TAILCALL) memmove(locals, locals + ip[1], ip[3]);
    tail_target = ITEM(ip[2], InterpMethod *);
    goto tail_call;
    HANDLER(TAILCALL_VIRT)
    {
        memmove(locals, locals + ip[1], ip[3]);
        // Read from offset 0, where the move has just placed it. The caller's locals are already
        // overwritten when a null receiver throws.
        VornObject *receiver = VAR(0, VornObject *);
        if (!receiver)
            THROW(vorn_get_exception_null_reference());
        tail_target =
            get_virtual_method_fast(ITEM(ip[2], InterpMethod *), receiver->vtable, static_cast<int16_t>(ip[4]));
        if (!tail_target)
            THROW(vorn_get_exception_invalid_cast());
        // A receiver that is not a boxed value stays as it is; for a boxed one the unboxing still
        // depends on the class of the method chosen.
        if (m_class_is_valuetype(vorn_object_get_class(receiver)))
            interp_unbox_receiver(tail_target, locals);
        goto tail_call;
    }
    // The item is stored as the pointer value itself, so both opcodes share one body.
    HANDLER(LDFTN) HANDLER(LDFTN_ADDR) VAR(DREG, void *) = ITEM(ip[2], void *);
    ip += 3;
    DISPATCH();
    HANDLER(LDFTN_DYNAMIC)
    {
        VornMethod *method = VAR(SREG1, VornMethod *);
        if (!method)
            THROW(vorn_get_exception_null_reference());
        // A method meant to be called from native code needs a native entry point, which this
        // handler does not make; it raises the same exception as an opcode without a handler.
        if (vorn_method_has_unmanaged_callers_only_attribute(method))
            goto op_unbuilt;
        VAR(DREG, InterpMethod *) = vorn_interp_get_imethod(method);
        ip += 3;
        DISPATCH();
    }
    HANDLER(LDVIRTFTN)
    {
        VornObject *obj = VAR(SREG1, VornObject *);
        if (!obj)
            THROW(vorn_get_exception_null_reference());
        // May return the method with the unbox bit set, so the value stored is an opaque function
        // pointer that only CALLI and its helpers should take apart.
        uintptr_t ftn = interp_virtual_ftn(ITEM(ip[3], InterpMethod *), obj);
        if (!ftn)
            THROW(vorn_get_exception_invalid_cast());
        VAR(DREG, uintptr_t) = ftn;
        ip += 4;
        DISPATCH();
    }
    HANDLER(LD_DELEGATE_METHOD_PTR)
    {
        auto *del = VAR(SREG1, VornDelegate *);
        if (!del)
            THROW(vorn_get_exception_null_reference());
        // A delegate may carry just its method; the interpreter's record is then made on first use
        // and kept on the delegate.
        if (!del->interp_method) {
            EXEC_ASSERT(del->method, "del->method");
            del->interp_method = vorn_interp_get_imethod(static_cast<VornMethod *>(del->method));
            EXEC_ASSERT(del->interp_method, "del->interp_method");
        }
        auto *imethod = static_cast<InterpMethod *>(del->interp_method);
        // The swap to the optimized version takes effect on the delegate for later uses; this
        // execution still returns the record read before it.
        if (imethod->optimized_imethod)
            del->interp_method = imethod->optimized_imethod;
        VAR(DREG, InterpMethod *) = imethod;
        ip += 3;
        DISPATCH();
    }
    HANDLER(LDVIRTFTN_DELEGATE)
    {
        VornObject *target = VAR(SREG1, VornObject *);
        if (!target)
            THROW(vorn_get_exception_null_reference());
        // Like LDVIRTFTN, but the method comes as a runtime value in a variable, so its
        // interpreter record is looked up first.
        uintptr_t ftn = interp_virtual_ftn(vorn_interp_get_imethod(VAR(SREG2, VornMethod *)), target);
        if (!ftn)
            THROW(vorn_get_exception_invalid_cast());
        VAR(DREG, uintptr_t) = ftn;
        ip += 4;
        DISPATCH();
    }
    // Stops the process if such an instruction is ever reached.
    HANDLER(VORN_JIT_CALL2) g_error("MINT_JIT_ICALL2 shouldn't be used");
    HANDLER(VORN_JIT_CALL)
    call_target = ITEM(ip[3], InterpMethod *);
    // The operands are set by hand because this instruction goes straight to the compiled-call
    // path, without the code-type test that call_interpreted makes.
    call_ret = DREG;
    call_args = SREG1;
    call_next = ip + 4;
    goto call_compiled;
    HANDLER(VORN_ICALL)
    frame->state.ip = ip + 5;
    // The saved position was set first, so that stack walks during the call find this frame at the
    // call. There is no signature operand here: null is passed, and the unit ip[3] goes with it.
    do_icall_wrapper(frame, nullptr, ip[3], locals + DREG, locals + SREG1, ITEM(ip[4], void *), false,
                     &gc_transition);
    AFTER_CALL_OUT(ip + 5);
    HANDLER(CALLI_NAT_FAST)
    frame->state.ip = ip + 7;
    // Here the address comes from a variable and the signature from an item. Both native forms
    // hand over gc_transition by address, so the callee can see the flag and clear it.
    do_icall_wrapper(frame, ITEM(ip[5], VornMethodSignature *), ip[4], locals + DREG, locals + SREG1,
                     VAR(ip[3], void *), ip[6], &gc_transition);
    AFTER_CALL_OUT(ip + 7);
    HANDLER(CALLI_NAT)
    frame->state.ip = ip + 8;
    // Passes the address of data item ip[7] rather than its value, so it must be an item this
    // instruction has to itself.
    ves_pinvoke_method(ITEM(ip[4], VornMethodSignature *), VAR(ip[3], void *), frame, locals + DREG, locals + SREG1,
                       ip[6], &frame->imethod->data_items[ip[7]], &gc_transition);
    AFTER_CALL_OUT(ip + 8);
    // A dynamic method's native call goes through a wrapper made for its signature and address,
    // called like any interpreted method with the same arguments.
    HANDLER(CALLI_NAT_DYNAMIC)
    {
        void *func = VAR(ip[3], void *);
        // Tested before the wrapper is made, since the wrapper is built around this address.
        if (!func)
            THROW(vorn_get_exception_null_reference());
        InterpMethod *wrapper =
            vorn_interp_get_native_func_wrapper(frame->imethod, ITEM(ip[4], VornMethodSignature *), func);
        if (!wrapper)
            THROW(no_native_wrapper());
        CALL_INTERPRETED(wrapper, DREG, SREG1, ip + 5);
    }
// Shared path for compiled targets. It is reached from VORN_JIT_CALL and from call_interpreted
// when the target's code type says compiled; no child frame is made.
call_compiled:
    {
        frame->state.ip = call_next;
        VornError error;
        error_init(&error);
        // False means the call could not be made, and the error says why. An exception thrown by
        // the callee arrives through the context's resume state instead, which AFTER_CALL_OUT
        // tests.
        if (!do_jit_call(frame, call_target, locals + call_ret, locals + call_args, &error))
            THROW(vorn_error_convert_to_exception(&error));
        AFTER_CALL_OUT(call_next);
    }
call_interpreted:
    {
        InterpMethod *target = call_target;
        // The code type is read without being computed here; CALL_BY_CODE_TYPE fills in an unknown
        // one beforehand, while plain calls go on as interpreted unless it is already set.
        if (target->code_type == IMETHOD_CODE_COMPILED)
            goto call_compiled;
        // A non-null saved position marks the caller as waiting for a callee of this loop;
        // frame_done and the handler search both stop at a parent without one.
        frame->state.ip = call_next;
        InterpFrame *child = child_frame(&reserve, frame);
        child->parent = frame;
        child->imethod = target;
        child->retval = locals + call_ret;
        // The callee's frame starts at the arguments inside the caller's own area, so they become
        // its first locals without being copied.
        child->stack = locals + call_args;
        child->state.ip = nullptr;
        frame = child;
        if (VornObject *failure = transform_if_needed(target, context)) {
            frame->stack = context->stack_pointer;
            THROW(failure);
        }
        // Computed from the frame's base, not added to the old value, because the callee's frame
        // overlaps the caller's argument area.
        context->stack_pointer = static_cast<uint8_t *>(frame->stack) + target->alloca_size;
        if (context->stack_pointer >= context->stack_end) {
            context->stack_end = context->stack_real_end;
            THROW(stack_overflow());
        }
        locals = static_cast<uint8_t *>(frame->stack);
        clear_unoptimized_stack(target, locals);
        // Entering a callee is just a change of frame, locals and ip, so the depth of managed
        // calls is limited by the value stack and not by the native one.
        ip = target->code;
        DISPATCH();
    }
// frame->retval points at the caller's result variable. Narrow returns are read at S and widened
// to D: a RET_U1 of a slot holding 0x1FF stores 255.
#define EXEC_RETURN(op, D, S)                                                                                      \
    HANDLER(op) * static_cast<D *>(frame->retval) = VAR(ip[1], S);                                                 \
    goto frame_done;
    EXEC_RETURN_OPS(EXEC_RETURN)
    HANDLER(RET_VT) memmove(frame->retval, locals + ip[1], ip[2]);
    // The copy above uses memmove because retval may lie in the caller's area that this frame's
    // own locals overlap.
    goto frame_done;
    HANDLER(RET_VOID) goto frame_done;
    // The constant is a sign-extended 16-bit immediate, so the value needs no variable of its own.
    HANDLER(RET_I4_IMM) * static_cast<int32_t *>(frame->retval) = static_cast<int16_t>(ip[1]);
    goto frame_done;
    HANDLER(RET_I8_IMM) * static_cast<int64_t *>(frame->retval) = static_cast<int16_t>(ip[1]);
    goto frame_done;
    // The .localloc returns release the frame's localloc memory first.
    HANDLER(RET_LOCALLOC) release_frame_data(context, frame);
    *static_cast<int64_t *>(frame->retval) = VAR(ip[1], int64_t);
    goto frame_done;
    HANDLER(RET_VT_LOCALLOC) release_frame_data(context, frame);
    // Releasing first does no harm to the result: it lies in the locals on the value stack, not in
    // the localloc memory.
    memmove(frame->retval, locals + ip[1], ip[2]);
    goto frame_done;
    HANDLER(RET_VOID_LOCALLOC) release_frame_data(context, frame);
    goto frame_done;

    // --- runtime support -----------------------------------------------------------------------------

    HANDLER(SAFEPOINT)
    if (vorn_polling_required)
        vorn_threads_state_poll();
    ip += 1;
    DISPATCH();
    // Marks a place where a breakpoint can be set and otherwise does nothing.
    HANDLER(SDB_SEQ_POINT) ip += 1;
    DISPATCH();
    // The debugger's routines see this frame on the stack, stopped at the position state.ip - 1
    // names; one that sets a resume state (an exception, a changed position) is obeyed after it.
    HANDLER(SDB_BREAKPOINT)
    frame->state.ip = ip + 1;
    // AFTER_CALL_OUT follows, so an exception or changed position set by the debugger is honoured
    // before the next instruction runs.
    do_debugger_tramp(interp_breakpoint_trampoline(), frame);
    AFTER_CALL_OUT(ip + 1);
    HANDLER(SDB_INTR_LOC)
    if (!__atomic_load_n(&ss_enabled, __ATOMIC_ACQUIRE)) {
        // Without single-stepping the cost is this one test, with no call and no saved position.
        ip += 1;
        DISPATCH();
    }
    // The position reported is the sequence point that follows.
    frame->state.ip = ip + 2;
    // The position reported is one unit ahead of where execution goes on: ip + 2 is saved, but the
    // loop continues at ip + 1, so the sequence point itself still runs.
    do_debugger_tramp(interp_single_step_trampoline(), frame);
    AFTER_CALL_OUT(ip + 1);
    HANDLER(BREAK)
    frame->state.ip = ip + 1;
    // The routine is fetched from the debugger component at each use, not kept in a table here.
    do_debugger_tramp(vorn_component_debugger()->user_break, frame);
    AFTER_CALL_OUT(ip + 1);
    HANDLER(NIY)
    fprintf(stderr, "VORN interpreter: NIY encountered in method %s\n", frame->imethod->method->name);
    // The message goes to stderr first, since abort ends the process without unwinding.
    abort();

// The target of table entries without a handler. ip has not moved, so *ip is the opcode to name;
// LDFTN_DYNAMIC jumps here as well.
op_unbuilt:
    THROW(not_yet_executable(*ip));

tail_call:
    // The frame becomes tail_target's, its arguments already at the start of its locals.
    if (VornObject *failure = transform_if_needed(tail_target, context))
        THROW(failure);
    // The base stays and only the size changes, so a chain of tail calls does not use up the
    // stack. Transform and overflow errors are raised before frame->imethod is replaced, and so
    // belong to the method that made the call.
    context->stack_pointer = static_cast<uint8_t *>(frame->stack) + tail_target->alloca_size;
    if (context->stack_pointer >= context->stack_end) {
        context->stack_end = context->stack_real_end;
        THROW(stack_overflow());
    }
    frame->imethod = tail_target;
    // locals is not reloaded because frame->stack has not changed; parent and retval stay too, so
    // the new method returns straight to the original caller.
    ip = tail_target->code;
    DISPATCH();

// Common end of every return; the result has already been stored through retval.
frame_done:
    if (frame == entry || !frame->parent || !frame->parent->state.ip) {
        // An ordinary run gives its stack area back by moving the pointer to the frame's base. For
        // a clause run the base is that of the frame it borrowed, which is still in use, so its
        // runner resets the pointer.
        if (!clause_args)
            context->stack_pointer = static_cast<uint8_t *>(frame->stack);
        return;
    }
    frame = frame->parent;
    // The pointer goes back to the end of the caller's whole area, not to where the callee began,
    // since the callee started inside that area.
    context->stack_pointer = static_cast<uint8_t *>(frame->stack) + frame->imethod->alloca_size;
    locals = static_cast<uint8_t *>(frame->stack);
    ip = frame->state.ip;
    // Cleared once taken: a running frame has no saved position, and this is what tells it apart
    // from one waiting for a call.
    frame->state.ip = nullptr;
    DISPATCH();

resume_after_call_out:
    // Runs entered further down the native stack and then jumped past have left marks behind;
    // dropping them restores the stack pointer and frame data they had saved.
    interp_drop_abandoned_runs(context, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    {
        // The dispatcher walked this invocation's frames from the one that called out and ran the
        // finally and fault clauses it passed; what is left is to drop those frames.
        InterpFrame *handler = context->handler_frame;
        // All three fields must be read before take_resumed_exception, which clears them together
        // with the handle.
        const uint16_t *handler_ip = context->handler_ip;
        auto *raiser = static_cast<const VornExceptionClause *>(context->handler_ei);
        // No handler frame, or one outside this invocation: the exception is thrown on from the
        // current frame as a continuation. unwind_to has dropped nothing in that case, so frame is
        // still correct.
        if (!handler || !unwind_to(context, frame, entry, handler))
            THROW_AS(take_resumed_exception(context), VORN_INTERP_THROW_CONTINUE);
        pending = take_resumed_exception(context);
        frame = handler;
        locals = static_cast<uint8_t *>(frame->stack);
        if (handler_ip) {
            // A position means a handler to run or a place to go on from. The frames above have
            // been dropped, so the stack pointer returns to the end of this frame, and the
            // overflow limit is lowered again if that brings it back into the usable part.
            ip = handler_ip;
            frame->state.ip = nullptr;
            context->stack_pointer = locals + frame->imethod->alloca_size;
            interp_restore_stack_limit(context);
            DISPATCH();
        }
        throw_kind = VORN_INTERP_THROW_CONTINUE;
        if (raiser) {
            // A finally or fault clause of the handler frame raised it: the search goes on from there.
            frame_recorded = true;
            // The handler's own start lies outside the try block it protects, so the search meets
            // the clauses around it and does not run the same handler again.
            ip = frame->imethod->code + raiser->handler_offset;
            goto throw_pending;
        }
        // The exception leaves this frame. For the entry frame that ends the invocation; otherwise
        // the frame is dropped and the throw is repeated in its caller.
        if (frame == entry || !frame->parent)
            goto leave_pending;
        release_frame_data(context, frame);
        frame = frame->parent;
        locals = static_cast<uint8_t *>(frame->stack);
        // One unit before the return position lies inside the call instruction, the same rule
        // find_handler uses for the frames above the thrower.
        ip = frame->state.ip - 1;
        goto throw_pending;
    }
throw_pending:
    // Stored one past the faulting unit, so that state.ip - 1 names the position here just as it
    // does for a frame waiting on a call.
    frame->state.ip = ip + 1;
    if (!clause_args && vorn_use_interpreter) {
        // The engine's dispatcher searches this run and, past its entry, the code that called it;
        // a clause's own invocation searches itself (what escapes it is its runner's), as does a
        // run of an interpreter the engine does not have installed.
        interp_throw(context, pending, frame, throw_kind);
        // interp_throw reports its outcome through the context's resume state, so its return is
        // handled exactly like the return of a call that threw.
        goto resume_after_call_out;
    }
    vorn_interp_exception_raised(pending, throw_kind);
    {
        // When the exception came out of a clause of this frame, the frame is already in the
        // trace; starting with through set to it keeps it from being added a second time.
        TraceProgress trace{throw_kind, frame, frame_recorded ? frame : nullptr};
        frame_recorded = false;
        // The first pass only searches and runs filters. The finally blocks wait for the second
        // pass, so a filter sees the state as it was at the throw.
        HandlerTarget target = find_handler(context, frame, entry, ip, pending, clause_args, &trace);
        // Must come before the second pass, which may replace the exception and releases the data
        // of the frames being left.
        record_trace(pending, &trace, target, entry);
        InterpFrame *thrower = nullptr;
        const uint16_t *thrown_at = nullptr;
        VornObject *continuing =
            run_unwind_handlers(context, frame, entry, ip, target, pending, clause_args, &thrower, &thrown_at);
        if (thrower) {
            // A finally or fault handler threw: its exception is searched for from the frame it
            // ran in, at the handler's position.
            pending = continuing;
            throw_kind = VORN_INTERP_THROW_CONTINUE;
            frame_recorded = true;
            // The frames inside thrower have been released by the second pass already, so the new
            // search starts at the frame whose handler threw. Each round moves outward or to an
            // enclosing clause.
            frame = thrower;
            ip = thrown_at;
            goto throw_pending;
        }
        if (target.frame) {
            // All frames between the thrower and this one have had their finally blocks run and
            // their data released, so execution can go straight to the catch handler.
            frame = target.frame;
            const VornExceptionClause &c = frame->imethod->clauses[target.clause];
            *exception_var(frame, target.clause) = pending;
            locals = static_cast<uint8_t *>(frame->stack);
            ip = frame->imethod->code + c.handler_offset;
            // The frame is running again and no longer waits for the call it was in when the
            // exception passed.
            frame->state.ip = nullptr;
            context->stack_pointer = locals + frame->imethod->alloca_size;
            // Lowers the limit again after a stack overflow, once the catching frame lies low
            // enough.
            interp_restore_stack_limit(context);
            DISPATCH();
        }
    }
leave_pending:
    // Ends the invocation with the exception pending in the context. Whoever called has to test
    // has_resume_state, as run_clause's callers and AFTER_CALL_OUT do.
    leave_with_exception(context, frame, entry, pending);
}
