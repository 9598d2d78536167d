// The execution loop: threaded dispatch through in_labels, one handler per executable opcode.
// Every handler reads its operands relative to ip (dreg, then sregs, then immediates; variables
// are byte offsets from locals), advances ip by its length or branch displacement and jumps to
// the next handler itself. Interpreted calls reuse child frames cached in the caller's next_free
// and never recurse natively. The handler list and the labels are kept in step by the compiler:
// every label in in_labels must exist, and a handler missing from EXEC_BUILT_HANDLERS is an
// unused label. Opcodes whose handlers come with later work raise ExecutionEngineException
// naming the opcode: no instruction stream the transform emits can crash the loop.
#include "interp/interp-exec.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>

#include "engine/jit-helpers.h"
#include "interp/mintops.h"
#include "interp/transform.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/il/method-header.h"
#include "utils/vorn-error.h"
#include "utils/vorn-threads-coop.h"
#include "vm/exceptions/error-exception.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/objects/object.h"
#include "vm/domain/root-domain.h"

namespace {

// Child frames reserved on the native stack of one invocation (they live until it returns).
constexpr int EXEC_FRAME_RESERVE = 64;

// A chain of blocks: the first sits in the invocation's native frame and further ones come from
// the heap. Deleting a block deletes the one behind it, so the whole chain goes when the
// invocation returns. Frames are not handed back one by one, which is why used only grows.
struct ExecFrames {
    InterpFrame frames[EXEC_FRAME_RESERVE];
    int used = 0;
    ExecFrames *more = nullptr;
    ~ExecFrames() { delete more; }
};

// A child frame for a call made by parent: its cached one, else a fresh zeroed one.
InterpFrame *child_frame(ExecFrames *reserve, InterpFrame *parent)
{
    // A cached child comes back with its old contents, so CALL must set each field it relies on.
    // In return, a loop that makes 1000 calls from one frame takes a single frame from the
    // reserve.
    if (parent->next_free)
        return parent->next_free;
    // Walks to the first block with room. The 65th frame finds the first block full and opens a
    // second one.
    while (reserve->used == EXEC_FRAME_RESERVE) {
        if (!reserve->more)
            reserve->more = new ExecFrames;
        reserve = reserve->more;
    }
    InterpFrame *child = &reserve->frames[reserve->used++];
    memset(child, 0, sizeof *child);
    // Caching ties the child to its parent's depth, so later calls from that parent skip the
    // reserve.
    parent->next_free = child;
    return child;
}

// Transforms a method on its first execution; the exception of a failed transform, or null.
VornObject *transform_if_needed(InterpMethod *imethod, ThreadContext *context)
{
    // The acquire load makes the method's code and sizes visible to a thread that finds the flag
    // already set by another.
    if (__atomic_load_n(&imethod->transformed, __ATOMIC_ACQUIRE))
        return nullptr;
    VornError error;
    vorn_interp_transform_method(imethod, context, &error);
    if (is_ok(&error))
        return nullptr;
    return vorn_error_convert_to_exception(&error);
}

// Releases what frame allocated from the context's frame-data stack, if anything.
void release_frame_data(ThreadContext *context, InterpFrame *frame)
{
    // The allocator is a stack, so the frame can own data at the top only. The test makes this
    // harmless to call for a frame that allocated nothing or was released before, which happens
    // when an exception leaves the invocation after its handlers ran.
    FrameDataAllocator *stack = &context->data_stack;
    if (stack->infos_len > 0 && stack->infos[stack->infos_len - 1].frame == frame)
        frame_data_allocator_pop(stack, frame);
}

// The limit lifted for a stack overflow drops back once the frames that overflowed are gone, so
// that a second overflow gets the same headroom.
void restore_stack_limit(ThreadContext *context)
{
    // While the pointer is still above the usual limit, frames that needed the extra room are
    // still in use and the limit stays lifted. Callers must therefore move stack_pointer first.
    if (context->stack_pointer < context->stack_start + INTERP_STACK_USABLE)
        context->stack_end = context->stack_start + INTERP_STACK_USABLE;
}

// Records the exception as pending for the invocation's caller and releases the frame data of
// every frame from frame up to (and including) the entry frame.
void leave_with_exception(ThreadContext *context, InterpFrame *frame, InterpFrame *entry, VornObject *exception)
{
    // The entry frame is released too, so the test comes after the release. A frame without a
    // parent also ends the walk.
    for (InterpFrame *f = frame;; f = f->parent) {
        release_frame_data(context, f);
        if (f == entry || !f->parent)
            break;
    }
    // A handle from an earlier exception is freed before being overwritten, or it would leak and
    // keep that exception alive.
    if (context->exc_gchandle)
        vorn_gchandle_free(context->exc_gchandle);
    context->exc_gchandle = vorn_gchandle_new(exception, false);
    // This flag is how a caller learns of the failure, since vorn_interp_exec_method returns
    // nothing; run_clause's callers test it after each clause.
    context->has_resume_state = 1;
    context->handler_frame = nullptr;
    context->handler_ip = nullptr;
    // Drops everything the invocation put on the interpreter stack. This must come before
    // restore_stack_limit, which tests the pointer.
    context->stack_pointer = static_cast<uint8_t *>(entry->stack);
    restore_stack_limit(context);
}

// The preallocated stack-overflow exception; raising it lifts the context's limit to the real
// end so that handlers have room to run.
VornObject *stack_overflow() { return vorn_get_root_domain()->stack_overflow_ex; }

// The text is cut at 95 characters if an opcode name is very long, since snprintf bounds it by the
// buffer.
VornObject *not_yet_executable(int opcode)
{
    char text[96];
    snprintf(text, sizeof text, "opcode %s is not executable yet", vorn_interp_opname(opcode));
    return vorn_get_exception_execution_engine(text);
}

// Whether v lies outside [low, high], both read as C (a zero low bound of an unsigned C is no test).
template <typename C, typename L, typename H>
bool outside(C v, L low, H high)
{
    // For an unsigned C the upper test also catches negative sources: -1 converted with
    // CONV_OVF_U1_I4 is read as 4294967295, which is above 255. A signed C needs both tests, as
    // for -129 against -128.
    if constexpr (std::is_signed_v<C>)
        return v < static_cast<C>(low) || v > static_cast<C>(high);
    else
        return v > static_cast<C>(high) || (low != 0 && v < static_cast<C>(low));
}


// Casting a NaN or a double outside the target's range is undefined in C++, so those cases are
// answered first, all with INT32_MIN. The limits lie one past the range because the cast drops the
// fraction: 2147483647.9 still gives 2147483647, and -2147483648.5 still gives INT32_MIN.
int32_t trunc_i4(double v) { return (v != v || v <= -2147483649.0 || v >= 2147483648.0) ? INT32_MIN : (int32_t)v; }
int64_t trunc_i8(double v)
{
    return (v != v || v < -9223372036854775808.0 || v >= 9223372036854775808.0) ? INT64_MIN : (int64_t)v;
}

template <typename T>
T min_of(T a, T b)
{
    // NaN is the one value unequal to itself. It is tested for first because a < b is false with a
    // NaN on either side and would return b even when a is the NaN.
    if (a != a)
        return a;
    if (b != b)
        return b;
    // Equal values need care for zeros alone: +0 and -0 compare equal, yet the smaller is -0 in
    // either operand order.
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
    // The mirror of min_of: for -0 and +0 the one without the sign bit is returned.
    if (a == b)
        return std::signbit(b) ? a : b;
    return a > b ? a : b;
}

// Where a thrown exception is caught: the frame and the index of its clause, or no frame.
struct HandlerTarget {
    // A null frame means that nothing in this invocation catches the exception; clause has a
    // meaning just when frame is set.
    InterpFrame *frame = nullptr;
    int clause = -1;
};

// The position inside frame f that its clauses are tested against: the faulting instruction in
// the throwing frame, the call instruction (one unit before the saved return position) in the
// frames above it.
int32_t clause_position(InterpFrame *f, const uint16_t *at) { return static_cast<int32_t>(at - f->imethod->code); }

// The range is half open: a try block at 10 with length 5 covers 10 to 14, and an instruction at
// 15 is already outside.
bool covers(const VornExceptionClause &c, int32_t offset)
{
    return offset >= static_cast<int32_t>(c.try_offset) && offset < static_cast<int32_t>(c.try_offset + c.try_len);
}

// Whether clause c of frame f belongs to this invocation: in the frame a clause invocation runs
// in, only the clauses whose try block lies inside the running clause; the others are its
// runner's to handle.
bool in_scope(InterpFrame *f, const VornExceptionClause &c, const ClauseArgs *clause_args)
{
    // Frames called from the clause, and any frame of an ordinary invocation, have all their
    // clauses in scope.
    if (!clause_args || clause_args->exec_frame != f)
        return true;
    const uint16_t *try_start = f->imethod->code + c.try_offset;
    // The end may touch the clause's end but not pass it. A try block that encloses the running
    // clause starts before it and is refused, so it isn't handled twice.
    return try_start >= clause_args->start_ip && try_start + c.try_len <= clause_args->end_ip;
}

// One variable per clause serves two uses: the caught exception for catch and filter clauses, and
// the return position for a finally entered through CALL_HANDLER.
VornObject **exception_var(InterpFrame *f, int clause)
{
    return reinterpret_cast<VornObject **>(static_cast<uint8_t *>(f->stack) + f->imethod->clause_data_offsets[clause]);
}

// Runs one clause of frame f (a finally or fault handler, or a filter) in an invocation of its
// own over f's locals; from_unit..to_unit bound the clause in code units.
void run_clause(ThreadContext *context, InterpFrame *f, uint32_t from_unit, uint32_t to_unit, void *retval)
{
    // The copy keeps f's stack pointer, so the clause reads and writes f's real locals, while
    // changes to the frame's own fields stay in the copy.
    InterpFrame clause_frame = *f;
    // Without a parent the walks over frames end here, so an exception escaping the clause comes
    // back to the runner instead of unwinding f's callers.
    clause_frame.parent = nullptr;
    // The clause gets child frames of its own, because f's cached child may belong to the call
    // that the exception came through.
    clause_frame.next_free = nullptr;
    clause_frame.state.ip = nullptr;
    if (retval)
        clause_frame.retval = retval;
    // exec_frame names the copy, not f: ENDFINALLY and in_scope compare it with the running frame,
    // which inside the clause is the copy.
    ClauseArgs args{f->imethod->code + from_unit, f->imethod->code + to_unit, &clause_frame, 0};
    uint8_t *saved_pointer = context->stack_pointer;
    context->stack_pointer = static_cast<uint8_t *>(f->stack) + f->imethod->alloca_size;
    vorn_interp_exec_method(&clause_frame, context, &args);
    // Needed on both ways out. A clause that ends normally leaves the pointer alone, but one that
    // throws has it reset to the start of f's stack by leave_with_exception.
    context->stack_pointer = saved_pointer;
}

// Whether the filter of clause i of frame f accepts the exception; an exception the filter
// raises counts as a refusal.
bool filter_accepts(ThreadContext *context, InterpFrame *f, int i, VornObject *exception)
{
    const VornExceptionClause &c = f->imethod->clauses[i];
    *exception_var(f, i) = exception;
    // Zero is a refusal. ENDFILTER overwrites the first word through retval.
    int32_t verdict[2] = {0, 0};
    // The filter's code ends where its handler begins, so handler_offset serves as the end of the
    // range.
    run_clause(context, f, c.data.filter_offset, c.handler_offset, verdict);
    // Checked before the verdict, since a filter that threw did not reach ENDFILTER. Its exception
    // is dropped and the search goes on with the first one.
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
    // Finally and fault clauses fail the flags test, so they are passed over here and left to the
    // second pass. A clause without a catch class takes any exception.
    return c.flags == VORN_EXCEPTION_CLAUSE_NONE &&
           (!c.data.catch_class || vorn_class_is_assignable_from(c.data.catch_class, vorn_object_get_class(exception)));
}

// First pass: the innermost clause, from frame up to entry, that catches the exception. at is
// the faulting instruction in frame.
HandlerTarget find_handler(ThreadContext *context, InterpFrame *frame, InterpFrame *entry, const uint16_t *at,
                           VornObject *exception, const ClauseArgs *clause_args)
{
    // In the step, at is worked out before f moves, because it comes from the parent of the frame
    // being left. A call at unit 20 saved 24 as its return position, so the parent is tested at
    // 23, still inside the four-unit call.
    for (InterpFrame *f = frame;; at = f->parent ? f->parent->state.ip - 1 : nullptr, f = f->parent) {
        InterpMethod *im = f->imethod;
        int32_t offset = clause_position(f, at);
        // The first match wins, which gives the innermost clause because nested try blocks come
        // earlier in the clause table. The range and scope tests come first as clause_catches may
        // run a filter, and a filter must not run for a try block that wasn't active.
        for (int i = 0; i < im->num_clauses; ++i)
            if (covers(im->clauses[i], offset) && in_scope(f, im->clauses[i], clause_args) &&
                clause_catches(context, f, i, exception))
                return {f, i};
        // The walk must not pass the entry frame: frames above it belong to another invocation. A
        // parent without a saved position is not waiting in a CALL of this loop, so it ends the
        // walk as well.
        if (f == entry || !f->parent || !f->parent->state.ip)
            return {};
    }
}

// Second pass: runs the finally and fault handlers that cover the positions being left, inner
// first, from frame up to the target (whose clauses before the catching one only), releasing the
// frame data of every frame left. Returns the exception that continues: a handler that throws
// replaces it, and *thrower, *thrown_at then give the frame and position of that handler.
VornObject *run_unwind_handlers(ThreadContext *context, InterpFrame *frame, InterpFrame *entry, const uint16_t *at,
                                HandlerTarget target, VornObject *exception, const ClauseArgs *clause_args,
                                InterpFrame **thrower, const uint16_t **thrown_at)
{
    for (InterpFrame *f = frame;; at = f->parent ? f->parent->state.ip - 1 : nullptr, f = f->parent) {
        InterpMethod *im = f->imethod;
        int32_t offset = clause_position(f, at);
        // Clauses listed before the catching one can be nested inside it, so their finally
        // handlers run. Those after it stay active, as control remains in that frame. With no
        // target, each frame up to the entry runs its full list.
        int last = f == target.frame ? target.clause : im->num_clauses;
        for (int i = 0; i < last; ++i) {
            const VornExceptionClause &c = im->clauses[i];
            if (!covers(c, offset) || !in_scope(f, c, clause_args) ||
                (c.flags != VORN_EXCEPTION_CLAUSE_FINALLY && c.flags != VORN_EXCEPTION_CLAUSE_FAULT))
                continue;
            *exception_var(f, i) = nullptr;
            // The clause's variable was cleared just above, which tells ENDFINALLY that there is
            // no return position, so it ends the clause invocation instead of jumping.
            run_clause(context, f, c.handler_offset, c.handler_offset + c.handler_len, nullptr);
            if (context->has_resume_state) {
                // The object is fetched before the state is cleared, since clearing frees the
                // handle it is read through.
                VornObject *thrown = interp_pending_exception(context);
                interp_clear_pending_exception(context);
                *thrower = f;
                *thrown_at = im->code + c.handler_offset;
                // Returns without releasing f, because the new search starts in f. That search
                // begins at the handler's own offset, which lies outside its try block, so this
                // handler isn't run a second time.
                return thrown;
            }
        }
        // The catching frame goes on running, so it keeps its frame data and the walk stops before
        // the release.
        if (f == target.frame)
            return exception;
        release_frame_data(context, f);
        if (f == entry || !f->parent || !f->parent->state.ip)
            return exception;
    }
}

} // namespace

VornObject *interp_pending_exception(ThreadContext *context)
{
    return context->exc_gchandle ? vorn_gchandle_get_target(context->exc_gchandle) : nullptr;
}

// Also works with nothing pending: the handle is freed only if there is one and the fields are
// just zeroed again.
void interp_clear_pending_exception(ThreadContext *context)
{
    if (context->exc_gchandle)
        vorn_gchandle_free(context->exc_gchandle);
    context->exc_gchandle = 0;
    context->has_resume_state = 0;
    context->handler_frame = nullptr;
    context->handler_ip = nullptr;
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
// The relation listed is the one that gets negated: CGT_UN_R8 of NaN and 1.0 evaluates NaN <= 1.0,
// which is false, and stores 1. For ordered operands, 2.0 and 1.0 also give 1.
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
// S is pasted onto each opcode name and R is the reader of its displacement, so one list yields
// the long and the short form. The unsigned integer forms differ from the signed ones by operand
// type alone: -1 is below 1 as int32_t but above it as uint32_t.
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
// Each relation is the one whose failure takes the branch: BNE_UN_R4 lists == and so branches when
// an operand is NaN, as does BGE_UN_R4, which lists <.
#define EXEC_UNORDERED_BRANCH_FORMS(X, S, R)                                                                       \
    X(BNE_UN_R4##S, float, ==, R) X(BNE_UN_R8##S, double, ==, R) X(BGE_UN_R4##S, float, <, R)                     \
    X(BGE_UN_R8##S, double, <, R) X(BGT_UN_R4##S, float, <=, R) X(BGT_UN_R8##S, double, <=, R)                    \
    X(BLE_UN_R4##S, float, >, R) X(BLE_UN_R8##S, double, >, R) X(BLT_UN_R4##S, float, >=, R)                      \
    X(BLT_UN_R8##S, double, >=, R)
// The empty S leaves the opcode name as written, which selects the long forms.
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
    X(SHR_UN_I8, int64_t, uint64_t, >>, 63)
// The signed U of the SHR rows keeps the sign bit while the SHR_UN rows shift in zeros: -8 >> 1 is
// -4 in the first and 2147483644 in the second for 32 bits.
#define EXEC_SHIFT_IMM_OPS(X)                                                                                      \
    X(SHL_I4_IMM, int32_t, uint32_t, <<, 31) X(SHL_I8_IMM, int64_t, uint64_t, <<, 63)                              \
    X(SHR_I4_IMM, int32_t, int32_t, >>, 31) X(SHR_I8_IMM, int64_t, int64_t, >>, 63)                                \
    X(SHR_UN_I4_IMM, int32_t, uint32_t, >>, 31) X(SHR_UN_I8_IMM, int64_t, uint64_t, >>, 63)
// Integer division and remainder: zero divisor, and MIN / -1 for the signed forms, throw.
#define EXEC_DIVISION_OPS(X)                                                                                       \
    X(DIV_I4, int32_t, /, INT32_MIN) X(DIV_I8, int64_t, /, INT64_MIN) X(REM_I4, int32_t, %, INT32_MIN)             \
    X(REM_I8, int64_t, %, INT64_MIN)
// Kept apart from the signed list because unsigned operands have no quotient that overflows, so a
// zero divisor is the one case to test.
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
// Stores have no destination variable: the first operand holds the address and the second the
// value.
#define EXEC_STORE_INDIRECT_OPS(X)                                                                                 \
    X(STIND_I1, int8_t) X(STIND_I2, int16_t) X(STIND_I4, int32_t) X(STIND_I8, int64_t) X(STIND_R4, float)          \
    X(STIND_R8, double)
// Returns storing T through retval (narrow returns widen to a 32-bit slot).
#define EXEC_RETURN_OPS(X)                                                                                         \
    X(RET, int64_t, int64_t) X(RET_I1, int32_t, int8_t) X(RET_U1, int32_t, uint8_t) X(RET_I2, int32_t, int16_t)    \
    X(RET_U2, int32_t, uint16_t)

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
    X_NAME(SDB_SEQ_POINT) X_NAME(NIY) X_NAME(THROW) X_NAME(RETHROW) X_NAME(VORN_RETHROW) X_NAME(CALL_HANDLER)       \
    X_NAME(CALL_HANDLER_S) X_NAME(ENDFINALLY) X_NAME(LEAVE_CHECK) X_NAME(LEAVE_S_CHECK) X_NAME(ENDFILTER)

namespace {

int32_t read32(const uint16_t *p) { return vorn_interp_read32(p); }
// The detour through int16_t sign-extends: unit 0xFFFA reads as -6, a backward branch, where a
// plain widening would give 65530.
int32_t read16(const uint16_t *p) { return static_cast<int16_t>(*p); }

// The handler addresses, built on first use: every executable opcode starts at the shared
// not-yet-executable handler and the built ones replace it.
struct LabelTable {
    // Indexed by opcode number. The entry past the last executable opcode is null.
    const void *labels[MINT_FIRST_TRANSFORM_ONLY + 1];
};

} // namespace

// Offsets count bytes, not variables, and the type comes from the opcode alone: nothing stored
// beside a variable says what it holds.
#define VAR(off, T) (*reinterpret_cast<T *>(locals + (off)))
// The operand names read through ip each time they are used, so a handler must finish with them
// before it advances ip.
#define DREG ip[1]
#define SREG1 ip[2]
#define SREG2 ip[3]
// A GNU computed goto. ip must already stand on the next instruction, as its opcode picks the
// label.
#define DISPATCH() goto *in_labels[*ip]
#define HANDLER(op) op_##op:
// Use it while ip still stands on the instruction that fails, because throw_pending takes ip as
// the position to match against the clauses. The handler's remaining lines don't run, so a
// destination not yet written keeps its old value.
#define THROW(exception_expr)                                                                                      \
    do {                                                                                                           \
        pending = (exception_expr);                                                                                \
        goto throw_pending;                                                                                        \
    } while (0)

// Runs frame until it returns, until the clause given in clause_args ends, or until an exception
// escapes it. In the last case the context has has_resume_state set and holds the exception, so
// callers must test that after the call. CALL and the return handlers switch frame, locals and ip
// in place, so one native call carries a whole tree of interpreted ones.
void vorn_interp_exec_method(InterpFrame *frame, ThreadContext *context, ClauseArgs *clause_args)
{
    static LabelTable table;
    static int table_ready;
    static std::mutex table_lock;
    if (!__atomic_load_n(&table_ready, __ATOMIC_ACQUIRE)) {
        std::lock_guard<std::mutex> hold(table_lock);
        // The default goes in first and the built handlers then overwrite their entries; in the
        // other order the defaults would wipe them out.
        for (int op = 0; op < MINT_FIRST_TRANSFORM_ONLY; ++op)
            table.labels[op] = &&op_unbuilt;
// Families pass further arguments after the opcode name, which the variadic part swallows; the
// name alone picks the index and the label.
#define EXEC_SET_LABEL(op, ...) table.labels[MINT_##op] = &&op_##op;
        EXEC_BUILT_HANDLERS(EXEC_SET_LABEL)
#undef EXEC_SET_LABEL
        table.labels[MINT_FIRST_TRANSFORM_ONLY] = nullptr;
        __atomic_store_n(&table_ready, 1, __ATOMIC_RELEASE);
    }
    const void *const *in_labels = table.labels;

    // Must outlive the frames taken from it. Its destructor runs on each return below, including
    // those of ENDFINALLY and ENDFILTER.
    ExecFrames reserve;
    // frame moves with calls and returns, while entry stays fixed as the boundary that returns and
    // exception walks must not cross.
    InterpFrame *const entry = frame;
    VornObject *pending = nullptr;
    const uint16_t *ip;
    uint8_t *locals;

    if (VornObject *failure = transform_if_needed(frame->imethod, context)) {
        // A failed transform leaves no code to match clauses against, so the search is skipped.
        // Setting stack to the current pointer makes the reset in leave_with_exception leave the
        // pointer where it was.
        frame->stack = context->stack_pointer;
        pending = failure;
        goto leave_pending;
    }
    if (clause_args) {
        // No stack is set up on this path, because run_clause has already placed the pointer and
        // the locals are those of the frame being served.
        ip = clause_args->start_ip;
        // Forgetting clause_args makes the rest behave as an ordinary run that merely starts
        // elsewhere: all clauses are in scope and a return pops the stack.
        if (clause_args->run_to_end)
            clause_args = nullptr;
    } else {
        ip = frame->imethod->code;
        // Claims the frame's whole area at once. With the stack at 1000 and an alloca_size of 160
        // the pointer becomes 1160, and callees place their arguments inside that area.
        context->stack_pointer = static_cast<uint8_t *>(frame->stack) + frame->imethod->alloca_size;
        // Reaching the limit exactly counts as an overflow. The limit is lifted before the
        // exception leaves, and leave_with_exception lowers it again if the pointer has dropped
        // far enough.
        if (context->stack_pointer >= context->stack_end) {
            context->stack_end = context->stack_real_end;
            pending = stack_overflow();
            goto leave_pending;
        }
    }
    locals = static_cast<uint8_t *>(frame->stack);
    // Polls once for each native entry. Calls made by CALL don't pass here; within a method the
    // SAFEPOINT opcode does the same.
    if (vorn_polling_required)
        vorn_threads_state_poll();
    DISPATCH();

    // --- arithmetic, comparisons and conversions ------------------------------------------------

#define EXEC_BINARY(op, T, sym)                                                                                    \
    HANDLER(op) VAR(DREG, T) = VAR(SREG1, T) sym VAR(SREG2, T);                                                    \
    ip += 4;                                                                                                       \
    DISPATCH();
    // Expands to one handler per row. The step of 4 is the opcode, the destination and two
    // sources, a layout shared by the two-source handlers that follow.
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
    // One source only, so the instruction is a unit shorter than the two-source comparisons.
    ip += 3;
    DISPATCH();
// The inner cast picks the width and sign, the outer one fills the destination: 200 through int8_t
// is -56, and -1 through uint8_t is 255. For CONV_R_UN_I4 the source type does the work: the bits
// of -1 are read as 4294967295 before becoming a double.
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
    // The immediate is sign-extended and then joins unsigned arithmetic, so adding unit 0xFFFF to
    // 10 wraps round to 9 without signed overflow.
    HANDLER(ADD_I8_IMM) VAR(DREG, int64_t) = static_cast<int64_t>(VAR(SREG1, uint64_t) + (int16_t)ip[3]);
    ip += 4;
    DISPATCH();
    // Unsigned multiplication gives the same low 32 bits as signed: 7 times an immediate of -3
    // wraps to the bits of -21.
    HANDLER(MUL_I4_IMM) VAR(DREG, int32_t) = static_cast<int32_t>(VAR(SREG1, uint32_t) * (int16_t)ip[3]);
    ip += 4;
    DISPATCH();
    HANDLER(MUL_I8_IMM) VAR(DREG, int64_t) = static_cast<int64_t>(VAR(SREG1, uint64_t) * (int16_t)ip[3]);
    ip += 4;
    DISPATCH();
// INT32_MIN / -1 would be 2147483648, which doesn't fit, and in C++ the remainder of that pair is
// undefined as well, so the test guards both operators. The zero test comes first. Both sources
// are read into locals before the destination is written, so they may share a variable with it.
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
    // The minimum passed in each row must match T, or the one overflowing pair of that width would
    // slip past the test.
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
    // Reached with a finite value alone: NaN and both infinities have thrown by now and left the
    // destination as it was.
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
    // Some of the values are expressions over ip, such as LDC_I4_S, where unit 0xFFFB yields -5.
    // They are therefore evaluated before ip moves. Constants built into the opcode take 2 units,
    // and the others add the units of their immediate.
    EXEC_CONSTANT_OPS(EXEC_CONSTANT)
    HANDLER(LDC_R4)
    {
        // The bits travel as an integer and are copied bytewise, so a NaN constant reaches its
        // variable with its exact pattern and no numeric conversion takes place.
        int32_t bits = read32(ip + 2);
        memcpy(locals + DREG, &bits, 4);
        ip += 4;
        DISPATCH();
    }
    HANDLER(LDC_R8)
    {
        // The constant fills four units behind the destination, which makes the instruction 6
        // units long.
        int64_t bits = vorn_interp_read64(ip + 2);
        memcpy(locals + DREG, &bits, 8);
        ip += 6;
        DISPATCH();
    }
// Reading as S and storing as D does the widening: the low byte 0xFF becomes -1 through MOV_I4_I1
// and 255 through MOV_I4_U1. MOV_1 and MOV_2 write just their own width and leave the rest of the
// variable alone.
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
        // Takes the number of moves from the opcode, so the three opcodes must stay consecutive in
        // this order. MOV_8_3 gives 2 + 1 = 3 moves and a length of 1 + 2 * 3 = 7.
        int pairs = 2 + (*ip - MINT_MOV_8_2);
        // The moves run one after another, so a later one sees what an earlier one wrote; they are
        // not a parallel exchange.
        for (int i = 0; i < pairs; ++i)
            VAR(ip[1 + 2 * i], int64_t) = VAR(ip[2 + 2 * i], int64_t);
        ip += 1 + 2 * pairs;
        DISPATCH();
    }
    // The address points straight into the frame's locals, so it holds for as long as that frame's
    // area is in use.
    HANDLER(LDLOCA_S) VAR(DREG, uint8_t *) = locals + ip[2];
    ip += 3;
    DISPATCH();
    // The second operand is a byte count, not a variable, so one instruction can clear a value
    // wider than 8 bytes.
    HANDLER(INITLOCAL) memset(locals + DREG, 0, ip[2]);
    ip += 3;
    DISPATCH();
    HANDLER(INITLOCALS) memset(locals + ip[1], 0, ip[2]);
    ip += 3;
    DISPATCH();
// The null test precedes both the read and the write to the destination. The pointer's type
// decides the widening: a byte 0x80 loads as -128 through LDIND_I1 and as 128 through LDIND_U1.
#define EXEC_LOAD_INDIRECT(op, D, S)                                                                               \
    HANDLER(op)                                                                                                    \
    {                                                                                                              \
        S *address = VAR(SREG1, S *);                                                                              \
        if (!address)                                                                                              \
            THROW(vorn_get_exception_null_reference());                                                            \
        VAR(DREG, D) = *address;                                                                                   \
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
        *address = VAR(ip[2], T);                                                                                  \
        ip += 3;                                                                                                   \
        DISPATCH();                                                                                                \
    }
    EXEC_STORE_INDIRECT_OPS(EXEC_STORE_INDIRECT)

    // --- branches --------------------------------------------------------------------------------

    HANDLER(BR) ip += read32(ip + 1);
    DISPATCH();
    // The displacement counts code units from the branch's own opcode, not from the instruction
    // behind it: at unit 40 a displacement of -6 goes to 34, and 0 would loop on the branch
    // itself.
    HANDLER(BR_S) ip += read16(ip + 1);
    DISPATCH();
// The untaken path takes its step from the length table because the long and short forms share
// this body but differ by one unit.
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
        // Read as unsigned, so one comparison covers both ends: -1 becomes 4294967295 and falls
        // through like any index past the table.
        uint32_t index = VAR(ip[1], uint32_t);
        uint32_t count = static_cast<uint32_t>(read32(ip + 2));
        if (index < count) {
            // The table starts 4 units in, with 2 units per entry, so index 2 is found at ip + 8.
            // Its displacement counts from the entry itself, not from the start of the
            // instruction.
            const uint16_t *entry = ip + 4 + 2 * index;
            ip = entry + read32(entry);
        } else {
            // An index outside the table goes on behind it: with 3 entries that is 10 units
            // further.
            ip += 4 + 2 * count;
        }
        DISPATCH();
    }

    // --- handler transfers and exceptions ---------------------------------------------------------

    HANDLER(CALL_HANDLER)
    *reinterpret_cast<const uint16_t **>(locals + frame->imethod->clause_data_offsets[ip[3]]) = ip + 4;
    // The return position was stored first, as it is computed from the old ip. ENDFINALLY reads it
    // from the same variable and resumes behind this instruction.
    ip += read32(ip + 1);
    DISPATCH();
    HANDLER(CALL_HANDLER_S)
    *reinterpret_cast<const uint16_t **>(locals + frame->imethod->clause_data_offsets[ip[2]]) = ip + 3;
    // The short form is one unit shorter, so its return position is ip + 3 and the clause index
    // sits in ip[2].
    ip += read16(ip + 1);
    DISPATCH();
    HANDLER(ENDFINALLY)
    {
        // Holds a position when the handler was entered by CALL_HANDLER and null when
        // run_unwind_handlers started it. The same handler code thus serves the normal way out of
        // a try block and the exceptional one.
        const uint16_t *back = *reinterpret_cast<const uint16_t **>(locals + frame->imethod->clause_data_offsets[ip[1]]);
        if (back) {
            ip = back;
            DISPATCH();
        }
        // Ends the clause invocation by a plain return, past frame_done, since run_clause restores
        // the stack pointer itself. The frame test matters because clause_args stays set while
        // frames called from the clause are running.
        if (clause_args && clause_args->exec_frame == frame)
            return;
        THROW(vorn_get_exception_execution_engine("endfinally without a return position"));
    }
    HANDLER(LEAVE_CHECK) ip += read32(ip + 1);
    DISPATCH();
    HANDLER(LEAVE_S_CHECK) ip += read16(ip + 1);
    DISPATCH();
    HANDLER(THROW) HANDLER(VORN_RETHROW)
    {
        VornObject *thrown = VAR(ip[1], VornObject *);
        // Throwing a null object raises a null reference exception in its place, so the search
        // below has an object whose class it can test.
        THROW(thrown ? thrown : vorn_get_exception_null_reference());
    }
    HANDLER(RETHROW) THROW(VAR(ip[1], VornObject *));
    // retval was pointed at filter_accepts' verdict by run_clause, so this write delivers the
    // answer.
    HANDLER(ENDFILTER) * static_cast<int32_t *>(frame->retval) = VAR(ip[1], int32_t);
    // Leaves directly, as ENDFINALLY does: the runner puts the stack pointer back.
    return;

    // --- calls and returns --------------------------------------------------------------------------

    HANDLER(CALL)
    {
        InterpMethod *target = static_cast<InterpMethod *>(frame->imethod->data_items[ip[3]]);
        // Jumps before anything is changed, so op_unbuilt still finds the CALL opcode under ip and
        // the exception belongs to the calling frame.
        if (target->code_type == IMETHOD_CODE_COMPILED)
            goto op_unbuilt;
        // Does double duty: it is where the caller resumes, and being non-null it marks the caller
        // as waiting, which frame_done and the exception walks test.
        frame->state.ip = ip + 4;
        InterpFrame *child = child_frame(&reserve, frame);
        child->parent = frame;
        child->imethod = target;
        // The result goes straight into the caller's destination variable, so nothing is copied on
        // return.
        child->retval = locals + ip[1];
        // The callee's locals begin where the caller laid out the arguments, so arguments are
        // passed without a copy and the two areas overlap.
        child->stack = locals + ip[2];
        // A reused child may hold a position from an earlier run, and a stale one would make it
        // look like a waiting caller.
        child->state.ip = nullptr;
        frame = child;
        if (VornObject *failure = transform_if_needed(target, context)) {
            frame->stack = context->stack_pointer;
            THROW(failure);
        }
        // Counts from the child's own stack, not from the old pointer: with the caller's locals at
        // 1000, arguments at offset 48 and an alloca_size of 160, the child starts at 1048 and the
        // pointer becomes 1208.
        context->stack_pointer = static_cast<uint8_t *>(frame->stack) + target->alloca_size;
        if (context->stack_pointer >= context->stack_end) {
            context->stack_end = context->stack_real_end;
            THROW(stack_overflow());
        }
        // locals and ip switch last, after the steps that can fail, and must switch together:
        // operands of the new code are offsets into the new locals.
        locals = static_cast<uint8_t *>(frame->stack);
        ip = target->code;
        DISPATCH();
    }
// The result is written before frame_done, which replaces locals. Narrow forms extend on the way:
// a byte 0xFF returns as -1 through RET_I1 and 255 through RET_U1, while RET copies the full 8
// bytes whatever the type.
#define EXEC_RETURN(op, D, S)                                                                                      \
    HANDLER(op) * static_cast<D *>(frame->retval) = VAR(ip[1], S);                                                 \
    goto frame_done;
    EXEC_RETURN_OPS(EXEC_RETURN)
    HANDLER(RET_VT) memmove(frame->retval, locals + ip[1], ip[2]);
    goto frame_done;
    // Leaves retval alone, so the caller's variable keeps its old contents.
    HANDLER(RET_VOID) goto frame_done;

    // --- runtime support -----------------------------------------------------------------------------

    HANDLER(SAFEPOINT)
    if (vorn_polling_required)
        vorn_threads_state_poll();
    // Advances after the poll, so ip stands on this instruction while the thread may be held.
    ip += 1;
    DISPATCH();
    // Has no effect here beyond its one unit of length.
    HANDLER(SDB_SEQ_POINT) ip += 1;
    DISPATCH();
    HANDLER(NIY)
    fprintf(stderr, "VORN interpreter: NIY encountered in method %s\n", frame->imethod->method->name);
    abort();

op_unbuilt:
    // Relies on ip not having moved: the opcode it names is read back from the instruction stream.
    THROW(not_yet_executable(*ip));

frame_done:
    // The invocation ends at its entry frame, or at a frame whose parent isn't waiting in a CALL.
    // Otherwise the return stays inside the loop and the parent resumes.
    if (frame == entry || !frame->parent || !frame->parent->state.ip) {
        if (!clause_args)
            context->stack_pointer = static_cast<uint8_t *>(frame->stack);
        // For an ordinary run the pointer is back at the start of the frame's stack; for a clause
        // it is left to run_clause.
        return;
    }
    frame = frame->parent;
    // The caller's full area counts as in use again, which also gives up the part of the child's
    // area beyond it.
    context->stack_pointer = static_cast<uint8_t *>(frame->stack) + frame->imethod->alloca_size;
    locals = static_cast<uint8_t *>(frame->stack);
    ip = frame->state.ip;
    // Cleared once read, since the caller is running again and must not look like one that waits.
    // The child stays cached in next_free for the next call.
    frame->state.ip = nullptr;
    DISPATCH();

throw_pending:
    // Saved one unit ahead to fit the convention for waiting frames, where the position tested is
    // the saved one minus 1: that gives ip back.
    frame->state.ip = ip + 1;
    {
        // The search finishes before any finally handler runs, so filters are evaluated while the
        // frames between the throw and the catch are still in place. It changes neither frame nor
        // ip.
        HandlerTarget target = find_handler(context, frame, entry, ip, pending, clause_args);
        InterpFrame *thrower = nullptr;
        const uint16_t *thrown_at = nullptr;
        // Also needed when nothing catches: the finally and fault handlers up to the entry frame
        // must run before the exception leaves.
        VornObject *continuing =
            run_unwind_handlers(context, frame, entry, ip, target, pending, clause_args, &thrower, &thrown_at);
        if (thrower) {
            // A finally or fault handler threw: its exception is searched for from the frame it
            // ran in, at the handler's position.
            pending = continuing;
            // The earlier exception is given up and both passes start over for the new one. Frames
            // below the thrower have been unwound already, so the search must not begin at the old
            // frame.
            frame = thrower;
            ip = thrown_at;
            goto throw_pending;
        }
        if (target.frame) {
            frame = target.frame;
            const VornExceptionClause &c = frame->imethod->clauses[target.clause];
            *exception_var(frame, target.clause) = pending;
            // The catching frame may lie several calls above the one that threw, so locals and ip
            // are both taken from it again.
            locals = static_cast<uint8_t *>(frame->stack);
            ip = frame->imethod->code + c.handler_offset;
            // The frame is running again, not waiting in the call through which the exception
            // came.
            frame->state.ip = nullptr;
            // Gives up the areas of all frames that were unwound. The limit is restored after
            // that, so a handler catching a stack overflow far enough down gets the normal limit
            // back at once.
            context->stack_pointer = locals + frame->imethod->alloca_size;
            restore_stack_limit(context);
            DISPATCH();
        }
    }
leave_pending:
    // Reached with nothing left to run: either no clause caught the exception and the handlers are
    // done, or the entry frame failed before its first instruction.
    leave_with_exception(context, frame, entry, pending);
}
