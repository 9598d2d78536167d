// Exception dispatch (see exception-dispatch.h).
//
// Both passes run on the throwing thread in one call: pass 1 walks the frames from the throw
// context, records the stack trace (at most 999 frames) and finds the catch (running filters);
// pass 2 walks again, runs finally and fault blocks through the call-filter code, and leaves the
// context at the catch handler with the exception in rax. Nothing returns through the frames in
// between: the caller restores the context. Filters run once: pass 2 recognises the accepted one by
// its ordinal among the filters seen. An exception that leaves a filter's code unhandled ends that
// filter as declining: the dispatch of that exception jumps back to where the filter was called.
#include "engine/exceptions/exception-dispatch.h"

#include <csetjmp>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "eglib/glib.h"
#include "engine/aot/aot-trampolines.h"
#include "engine/diagnostics/call-trace.h"
#include "engine/debugger/seq-point-lookup.h"
#include "metadata/debug/debug-info.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exception-callbacks.h"
#include "engine/exceptions/exceptions.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"
#include "engine/runtime/jit-tls.h"
#include "engine/unwind/stack-walk.h"
#include "engine/unwind/stack-walk-generic.h"
#include "engine/diagnostics/thread-dump-print.h"
#include "metadata/types/inflate.h"
#include "engine/trampolines/tramp-info.h"
#include "metadata/relations/assignability.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-services.h"
#include "metadata/assembly/assembly.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/image.h"
#include "metadata/profiler/profiler.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/type-names.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"
#include "marshal/wrappers/wrapper-types.h"
#include "vm/objects/string.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-layout.h"
#include "vm/domain/root-domain.h"
#include "utils/threads/vorn-threads-posix.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-main.h"
#include "vm/threads/threads.h"
#include "metadata/types/method-desc.h"

namespace {

enum ClauseKind : uint32_t { CLAUSE_CATCH = 0, CLAUSE_FILTER = 1, CLAUSE_FINALLY = 2, CLAUSE_FAULT = 4 };
enum FirstPassResult { UNHANDLED, CALLBACK_TO_NATIVE, HANDLED, ESCAPES_FILTER };

// The filter running on this thread, innermost first. Frames below `sp` belong to its code and
// the methods it calls; an exception none of them handles escapes the filter.
struct RunningFilter {
    std::jmp_buf resume;
    uintptr_t sp;
    VornLmf *lmf;
    RunningFilter *outer;
};
thread_local RunningFilter *running_filter;
// Set while the exception being dispatched matches one of the exception terms of call tracing:
// pass 1 then says which filters it runs.
thread_local bool tracing_filters;

constexpr int kMaxTraceFrames = 999;

uint8_t *restore_context_func;
uint8_t *call_filter_func;
uint8_t *throw_exception_func;
uint8_t *rethrow_exception_func;
uint8_t *rethrow_preserve_exception_func;
std::atomic<uint8_t *> throw_corlib_exception_func;
std::atomic<int32_t> exceptions_thrown;
std::atomic<VornFtnPtrEHCallback> ftnptr_eh_callback;
std::atomic<VornDynMethodLookup> dyn_method_lookup;

bool hands_to_native_callback(VornMethod *method)
{
    return method->wrapper_type == VORN_WRAPPER_NATIVE_TO_MANAGED && ftnptr_eh_callback.load() != nullptr;
}

// Pass 2 reached a native-to-managed wrapper while the host's callback is installed.
[[noreturn]] void call_native_frame_callback(VornJitTls *jit_tls, VornLmf *lmf, VornObject *obj)
{
    VornGCHandle handle = vorn_gchandle_new(obj, false);
    jit_tls->lmf = lmf;
    ftnptr_eh_callback.load()(handle);
    g_error("Did not expect ftnptr_eh_callback to return.");
}

VornClass *exception_class(void)
{
    static VornClass *klass;
    static std::once_flag once;
    std::call_once(once, [] { klass = vorn_class_load_from_name(vorn_get_corlib(), "System", "Exception"); });
    return klass;
}

VornClass *object_class_of(VornObject *obj)
{
    return obj->vtable->klass;
}

bool is_instance(VornObject *obj, VornClass *klass)
{
    return obj && klass && vorn_class_is_assignable_from(klass, object_class_of(obj));
}

// Whether the method's assembly asks for non-exception throws to reach catch clauses wrapped: it
// carries RuntimeCompatibilityAttribute with the one named property WrapNonExceptionThrows = true.
// Any other blob, malformed included, means no wrapping.
bool blob_wraps_non_exception_throws(const VornCustomAttrEntry &entry)
{
    static const char kName[] = "WrapNonExceptionThrows";
    constexpr uint32_t kNameLen = sizeof kName - 1;
    const uint8_t *p = entry.data;
    uint32_t size = entry.data_size;
    if (size != 7 + kNameLen + 1 || p[0] != 0x01 || p[1] != 0x00 || p[2] != 0x01 || p[3] != 0x00)
        return false;
    if (p[4] != 0x54 || p[5] != 0x02 || p[6] != kNameLen || memcmp(p + 7, kName, kNameLen) != 0)
        return false;
    return p[7 + kNameLen] != 0;
}

bool wrap_non_exception_throws(VornMethod *method)
{
    VornAssembly *assembly = method->klass->image->assembly;
    if (!assembly)
        return false;
    if (assembly->wrap_non_exception_throws_inited)
        return assembly->wrap_non_exception_throws;
    bool wraps = false;
    VornError error;
    error_init(&error);
    VornCustomAttrInfo *attrs = vorn_custom_attrs_from_assembly_checked(assembly, true, &error);
    vorn_error_cleanup(&error);
    for (int i = 0; attrs && i < attrs->num_attrs; i++) {
        VornMethod *ctor = attrs->attrs[i].ctor;
        if (ctor && strcmp(ctor->klass->name, "RuntimeCompatibilityAttribute") == 0 &&
            strcmp(ctor->klass->name_space, "System.Runtime.CompilerServices") == 0)
            wraps = blob_wraps_non_exception_throws(attrs->attrs[i]);
    }
    if (attrs && !attrs->cached)
        vorn_custom_attrs_free(attrs);
    assembly->wrap_non_exception_throws = wraps;
    assembly->wrap_non_exception_throws_inited = 1;
    return wraps;
}

// What a clause of the method sees: the thrown non-exception object itself, unless its assembly
// wraps such throws.
VornObject *offered_object(VornMethod *method, VornObject *obj, VornObject *non_exception)
{
    return non_exception && !wrap_non_exception_throws(method) ? non_exception : obj;
}

VornObject *wrap_non_exception(VornObject *obj)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornObject **thrown = vorn_handle_new(obj, nullptr);
    VornObject *wrapped = *vorn_get_exception_runtime_wrapped_handle(thrown, &error);
    g_assert(is_ok(&error));
    return wrapped;
}

uintptr_t call_filter(VornContext *ctx, void *handler)
{
    g_assert(call_filter_func);
    return reinterpret_cast<VornCallFilterFunc>(call_filter_func)(ctx, handler);
}

// A filter's result, 0 when an exception escapes it (its dispatch returns here through resume).
uintptr_t run_filter(VornJitTls *jit_tls, VornContext *ctx, void *handler)
{
    RunningFilter filter;
    filter.sp = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    filter.lmf = jit_tls->lmf;
    filter.outer = running_filter;
    volatile uintptr_t result = 0;
    if (setjmp(filter.resume) == 0) {
        running_filter = &filter;
        result = call_filter(ctx, handler);
    } else {
        jit_tls->lmf = filter.lmf;
    }
    running_filter = filter.outer;
    return result;
}

// Whether a managed frame (ctx, unwound to new_ctx) is one of the methods a filter called, the
// filter's call being at stack address `filter_sp`. The filter's own code runs on its method's frame
// pointer, so it unwinds straight to that method's caller above `filter_sp`: it is not a callee, and
// no clause of its method (an enclosing try included) sees the filter's exception.
bool inside_filter_callee(uintptr_t filter_sp, const VornContext &ctx, const VornContext &new_ctx)
{
    return (uintptr_t)ctx.gregs[VORN_AMD64_RSP] < filter_sp && (uintptr_t)new_ctx.gregs[VORN_AMD64_RSP] < filter_sp;
}

[[noreturn]] void escape_filter(void)
{
    std::longjmp(running_filter->resume, 1);
}

// Whether ip lies in the clause's try range and not in one of its holes.
bool clause_covers(VornJitInfo *ji, int clause_index, uint8_t *ip)
{
    VornJitExceptionClause *ei = &ji->clauses[clause_index];
    if (ip < static_cast<uint8_t *>(ei->try_start) || ip >= static_cast<uint8_t *>(ei->try_end))
        return false;
    VornTryBlockHoleTableJitInfo *holes = vorn_jit_info_get_try_block_hole_table_info(ji);
    if (!holes)
        return true;
    uint32_t offset = (uint32_t)(ip - static_cast<uint8_t *>(ji->code_start));
    for (int i = 0; i < holes->num_holes; i++) {
        const VornTryBlockHole &hole = holes->holes[i];
        if (hole.clause == clause_index && offset >= hole.offset && offset < hole.offset + hole.length)
            return false;
    }
    return true;
}

// The clause's catch class; in shared generic code inflated with the frame's generic context
// (null when that fails: nothing matches).
VornClass *clause_catch_class(VornJitInfo *ji, VornJitExceptionClause *ei, void *generic_info)
{
    VornClass *catch_class = ei->data.catch_class;
    if (!catch_class || !generic_info)
        return catch_class;
    VornGenericContext context = vorn_get_generic_context_from_stack_frame(ji, generic_info);
    VornError error;
    error_init(&error);
    VornClass *inflated = vorn_class_inflate_generic_class_checked(catch_class, &context, &error);
    if (!is_ok(&error)) {
        vorn_error_cleanup(&error);
        return nullptr;
    }
    return inflated;
}

bool catch_class_matches(VornJitInfo *ji, VornJitExceptionClause *ei, void *generic_info, VornObject *obj)
{
    VornClass *catch_class = clause_catch_class(ji, ei, generic_info);
    if (!catch_class || m_class_is_interface(catch_class) || m_class_get_class_kind(catch_class) == VORN_CLASS_GPARAM)
        return false;
    return is_instance(obj, catch_class);
}

// A call out of the interpreter with a saved return point: above it lie the interpreter frames of
// one invocation of the interpreter's loop, which the dispatcher walks through the interpreter's
// frame iterator. The loop resumes at that return point with the state the dispatcher leaves.
bool hands_to_interpreter(const VornStackFrameInfo &frame)
{
    return frame.type == FRAME_TYPE_INTERP_TO_MANAGED_WITH_CTX && frame.interp_exit;
}

bool is_skipped_frame(VornStackFrameType type)
{
    return type != FRAME_TYPE_MANAGED && type != FRAME_TYPE_INTERP && type != FRAME_TYPE_IL_STATE;
}

uint8_t *frame_ip(const VornStackFrameInfo &frame, const VornContext &ctx)
{
    if (frame.type == FRAME_TYPE_MANAGED)
        return reinterpret_cast<uint8_t *>(ctx.gregs[VORN_AMD64_RIP]);
    return static_cast<uint8_t *>(frame.ji->code_start) + frame.native_offset;
}

// The generic-sharing word of a frame of compiled shared code, else null.
void *frame_generic_info(const VornStackFrameInfo &frame, VornContext *ctx)
{
    if (frame.type != FRAME_TYPE_MANAGED || !frame.ji->has_generic_jit_info)
        return nullptr;
    return vorn_get_generic_info_from_stack_frame(frame.ji, ctx);
}

// One recorded frame: instruction address, generic-sharing context, JIT info.
struct TraceEntry {
    uintptr_t ip;
    uintptr_t generic_info;
    uintptr_t ji;
};

void seed_trace(VornException *ex, std::vector<TraceEntry> &trace)
{
    VornArray *old = ex->trace_ips;
    if (old) {
        size_t triples = old->max_length / 3;
        // A rethrow keeps the first throw's frames but its last one (the rethrowing frame is
        // walked again), unless the exception was caught outside managed code.
        size_t keep = ex->caught_in_unmanaged || triples == 0 ? triples : triples - 1;
        const auto *words = reinterpret_cast<const uintptr_t *>(old->vector);
        for (size_t i = 0; i < keep; i++)
            trace.push_back({words[3 * i], words[3 * i + 1], words[3 * i + 2]});
    }
    ex->caught_in_unmanaged = 0;
}

// The managed DynamicMethod objects of the dynamic methods the trace passed are kept alive by the
// exception: appended to its dynamic-methods array (slots of methods without one stay null).
void keep_dynamic_methods(VornException *ex, const std::vector<VornMethod *> &dynamic_methods)
{
    if (dynamic_methods.empty())
        return;
    VornArray *old = ex->dynamic_methods;
    uintptr_t old_len = old ? old->max_length : 0;
    VornError error;
    error_init(&error);
    VornArray *array = vorn_array_new_checked(vorn_defaults.object_class, old_len + dynamic_methods.size(), &error);
    g_assert(is_ok(&error));
    auto **slots = reinterpret_cast<VornObject **>(array->vector);
    old = ex->dynamic_methods;
    for (uintptr_t i = 0; i < old_len; i++)
        vorn_gc_wbarrier_set_arrayref(array, &slots[i], reinterpret_cast<VornObject **>(old->vector)[i]);
    uintptr_t next = old_len;
    for (VornMethod *method : dynamic_methods) {
        if (VornObject *dm = vorn_dyn_method_object(method))
            vorn_gc_wbarrier_set_arrayref(array, &slots[next++], dm);
    }
    vorn_gc_wbarrier_generic_store_internal(reinterpret_cast<VornObject **>(&ex->dynamic_methods), &array->object);
}

void install_trace(VornException *ex, std::vector<TraceEntry> &trace, bool remove_wrappers,
                   const std::vector<VornMethod *> &dynamic_methods = {})
{
    if (!ex)
        return;
    keep_dynamic_methods(ex, dynamic_methods);
    if (remove_wrappers) {
        std::erase_if(trace, [](const TraceEntry &e) {
            auto *ji = reinterpret_cast<VornJitInfo *>(e.ji);
            return ji && !ji->is_trampoline && vorn_jit_info_get_method(ji)->wrapper_type == VORN_WRAPPER_OTHER;
        });
    }
    VornError error;
    error_init(&error);
    VornArray *array = vorn_array_new_checked(vorn_defaults.int_class, trace.size() * 3, &error);
    // A full heap (the exception may be the pre-allocated out-of-memory one): the exception goes
    // on without this throw's trace rather than ending the process.
    if (!is_ok(&error)) {
        vorn_error_cleanup(&error);
        return;
    }
    auto *words = reinterpret_cast<uintptr_t *>(array->vector);
    for (size_t i = 0; i < trace.size(); i++) {
        words[3 * i] = trace[i].ip;
        words[3 * i + 1] = trace[i].generic_info;
        words[3 * i + 2] = trace[i].ji;
    }
    // The exception may already be old (preallocated, or kept across a collection) while the
    // array is new: the store goes through the barrier, or a nursery collection frees the array.
    vorn_gc_wbarrier_generic_store_internal(reinterpret_cast<VornObject **>(&ex->trace_ips), &array->object);
    ex->native_trace_ips = nullptr;
}

// Adds to the trace the interpreter frames from first outward, through last (all of them for a
// null last), and notes the dynamic methods among them.
void append_interp_frames(std::vector<TraceEntry> &trace, std::vector<VornMethod *> &dynamic_methods, void *first,
                          void *last)
{
    const VornEECallbacks *interp = mini_get_interp_callbacks();
    void *iter[4] = {};
    interp->frame_iter_init(iter, first);
    VornStackFrameInfo frame;
    while (interp->frame_iter_next(iter, &frame)) {
        if (frame.type == FRAME_TYPE_INTERP && frame.method->wrapper_type != VORN_WRAPPER_RUNTIME_INVOKE &&
            trace.size() < static_cast<size_t>(kMaxTraceFrames))
            trace.push_back({(uintptr_t)frame_ip(frame, VornContext {}), 0, (uintptr_t)frame.ji});
        if (frame.type == FRAME_TYPE_INTERP && frame.method->dynamic)
            dynamic_methods.push_back(frame.method);
        if (last && frame.frame_address == last)
            break;
    }
}

// The outcome of pass 1: where the handler is.
struct CatchFrame {
    uint8_t *frame_address;
    int32_t accepted_filter;
    bool is_runtime_invoke;
    bool outermost_runtime_invoke;
};

// Whether a clause of an interpreter frame belongs to the invocation the walk met the frame in: a
// frame running one of its own clauses sees only the clauses whose try block lies inside it.
bool clause_in_scope(const VornStackFrameInfo &frame, const VornJitExceptionClause *ei)
{
    return !frame.clause_scope_start || (static_cast<uint8_t *>(ei->try_start) >= frame.clause_scope_start &&
                                         static_cast<uint8_t *>(ei->try_end) <= frame.clause_scope_end);
}

// The clause i of an interpreter frame that the exception meets, if any.
bool interp_clause_applies(const VornStackFrameInfo &frame, int i)
{
    VornJitExceptionClause *ei = &frame.ji->clauses[i];
    return clause_covers(frame.ji, i, frame_ip(frame, VornContext {})) && clause_in_scope(frame, ei);
}

// What pass 1 has gathered so far, shared by compiled and interpreter frames.
struct FirstPassTrace {
    std::vector<TraceEntry> entries;
    std::vector<VornMethod *> dynamic_methods;
    int frame_count;
    int filter_count;
};

// Records frame (an interpreter or compiled one at ip) in the trace, at most 999 frames deep, and
// notes a dynamic method.
void note_frame(FirstPassTrace &pass, VornException *ex, const VornStackFrameInfo &frame, uint8_t *ip,
                void *generic_info)
{
    VornMethod *method = frame.method;
    pass.frame_count++;
    if (ex && method->wrapper_type != VORN_WRAPPER_RUNTIME_INVOKE && pass.frame_count <= kMaxTraceFrames)
        pass.entries.push_back({(uintptr_t)ip, (uintptr_t)generic_info, (uintptr_t)frame.ji});
    if (method->dynamic)
        pass.dynamic_methods.push_back(method);
}

void raise_abort_threshold(VornJitTls *jit_tls, uint8_t *frame_address)
{
    auto *threshold = static_cast<uint8_t *>(jit_tls->abort_threshold);
    if (!threshold || threshold <= frame_address)
        jit_tls->abort_threshold = frame_address;
}

// "[thread:] EXCEPTION running filter clause N in 'METHOD'." under exception tracing.
void trace_filter_run(int clause, VornMethod *method)
{
    char *name = vorn_method_full_name(method, true);
    printf("[%p:] EXCEPTION running filter clause %d in '%s'.\n", reinterpret_cast<void *>(vorn_native_thread_id_get()),
           clause, name);
    fflush(stdout);
    vorneg_g_free(name);
}

// The profiler's clause event for clause i of method, of the given kind (the clause flags: 0 catch,
// 1 filter, 2 finally, 4 fault), when a profiler listens for it.
void raise_clause_event(VornMethod *method, int clause, uint32_t kind, VornObject *obj)
{
    if (__atomic_load_n(&vorn_profiler_counters.exception_clause_count, __ATOMIC_RELAXED))
        vorn_profiler_raise_exception_clause(method, static_cast<uint32_t>(clause), kind, obj);
}

// The throw event, raised while the throw context is marked as set for the profiler to read.
void raise_throw_event(VornJitTls *jit_tls, VornObject *obj)
{
    if (!__atomic_load_n(&vorn_profiler_counters.exception_throw_count, __ATOMIC_RELAXED))
        return;
    jit_tls->throw_context_set = 1;
    vorn_profiler_raise_exception_throw(obj);
    jit_tls->throw_context_set = 0;
}

// The exception-leave event of a frame the exception leaves, when the method's call
// instrumentation asks for it.
void raise_exception_leave_event(VornMethod *method, VornObject *obj)
{
    if (__atomic_load_n(&vorn_profiler_counters.method_exception_leave_count, __ATOMIC_RELAXED) &&
        (vorn_profiler_get_call_instrumentation_flags(method) & VORN_PROFILER_CALL_EXCEPTION_LEAVE))
        vorn_profiler_raise_method_exception_leave(method, obj);
}

// Whether a runtime-invoke wrapper frame lies above the frame ctx describes (the caller's
// context is new_ctx): a catch in a runtime-invoke wrapper below another is not the outermost.
bool runtime_invoke_above(VornJitTls *jit_tls, VornJitInfo *prev_ji, VornContext ctx, VornLmf *lmf)
{
    VornContext new_ctx;
    while ((uintptr_t)ctx.gregs[VORN_AMD64_RSP] < (uintptr_t)jit_tls->end_of_stack) {
        VornStackFrameInfo frame;
        if (!vorn_find_jit_info_ext(jit_tls, prev_ji, &ctx, &new_ctx, nullptr, &lmf, nullptr, &frame))
            return false;
        prev_ji = frame.ji;
        if (!is_skipped_frame(frame.type) && frame.method &&
            frame.method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE)
            return true;
        ctx = new_ctx;
    }
    return false;
}

// With the "reverse-pinvoke-exceptions" debug option, an exception may not unwind into native code.
void check_reverse_pinvoke_frame(VornMethod *method)
{
    if (!mini_debug_options.reverse_pinvoke_exceptions || method->wrapper_type != VORN_WRAPPER_NATIVE_TO_MANAGED)
        return;
    char *name = vorn_method_get_full_name(method);
    g_error("A native frame was found while unwinding the stack after an exception.\n"
            "The native frame called the managed method:\n%s\n",
            name);
}

// How pass 1 left the interpreter frames of one run: a clause catches the exception; or none
// does and the search ends with the run (a run of one clause, or a runtime invoke, hands the
// exception back to whoever started it); or none does and the search goes on in the compiled
// code that entered the run.
enum class RunOutcome { CAUGHT, ENDS_SEARCH, CONTINUES };

// Whether an exception none of its frames catches leaves a run, whose bottom frame is this one,
// to the compiled code that entered it.
bool run_continues_in_caller(const VornStackFrameInfo &bottom)
{
    return bottom.interp_entered_from_compiled && !bottom.clause_scope_start;
}

// Whether an interpreter run whose exit record saved exit_ctx lies outside the methods the running
// filter called (it is then not searched: the exception escapes the filter).
bool run_outside_filter(uintptr_t filter_sp, const VornContext &exit_ctx)
{
    return (uintptr_t)exit_ctx.gregs[VORN_AMD64_RSP] >= filter_sp;
}

// Pass 1 over the interpreter frames of the run above an exit record: records them and looks for
// the catch among their clauses, running filters through the interpreter. The interpreter makes
// stack overflows catchable: its frames' clauses are examined in that mode too.
RunOutcome interp_first_pass(FirstPassTrace &pass, VornException *ex, VornObject *obj, VornObject *non_exception,
                             void *interp_exit, CatchFrame *found)
{
    const VornEECallbacks *interp = mini_get_interp_callbacks();
    *found = CatchFrame {nullptr, -1, false, false};
    void *iter[4] = {};
    interp->frame_iter_init(iter, interp_exit);
    VornStackFrameInfo frame, bottom {};
    while (interp->frame_iter_next(iter, &frame)) {
        bottom = frame;
        if (frame.type != FRAME_TYPE_INTERP)
            continue;
        VornMethod *method = frame.method;
        note_frame(pass, ex, frame, frame_ip(frame, VornContext {}), nullptr);
        for (int i = 0; i < (int)frame.ji->num_clauses; i++) {
            VornJitExceptionClause *ei = &frame.ji->clauses[i];
            if (!interp_clause_applies(frame, i))
                continue;
            VornObject *offered = offered_object(method, obj, non_exception);
            if (ei->flags == CLAUSE_FILTER) {
                install_trace(ex, pass.entries, false, pass.dynamic_methods);
                pass.dynamic_methods.clear();
                raise_clause_event(method, i, CLAUSE_FILTER, offered);
                if (tracing_filters)
                    trace_filter_run(i, method);
                if (interp->run_filter(&frame, offered, i, ei->data.filter, ei->handler_start)) {
                    found->frame_address = frame.frame_address;
                    found->accepted_filter = pass.filter_count;
                    return RunOutcome::CAUGHT;
                }
                pass.filter_count++;
            } else if (ei->flags == CLAUSE_CATCH && catch_class_matches(frame.ji, ei, nullptr, offered)) {
                found->is_runtime_invoke = method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE;
                install_trace(ex, pass.entries, !found->is_runtime_invoke, pass.dynamic_methods);
                found->frame_address = frame.frame_address;
                return RunOutcome::CAUGHT;
            }
        }
    }
    if (run_continues_in_caller(bottom))
        return RunOutcome::CONTINUES;
    install_trace(ex, pass.entries, false, pass.dynamic_methods);
    return RunOutcome::ENDS_SEARCH;
}

FirstPassResult handle_exception_first_pass(VornJitTls *jit_tls, const VornContext *throw_ctx, VornObject *obj,
                           VornObject *non_exception, bool stack_overflow, CatchFrame *found)
{
    auto *ex = reinterpret_cast<VornException *>(obj);
    FirstPassTrace pass {};
    pass.entries.reserve(32);
    seed_trace(ex, pass.entries);
    VornContext ctx = *throw_ctx, new_ctx;
    VornLmf *lmf = jit_tls->lmf;
    VornJitInfo *prev_ji = nullptr;
    FirstPassResult result = UNHANDLED;
    while ((uintptr_t)ctx.gregs[VORN_AMD64_RSP] < (uintptr_t)jit_tls->end_of_stack) {
        VornStackFrameInfo frame;
        if (!vorn_find_jit_info_ext(jit_tls, prev_ji, &ctx, &new_ctx, nullptr, &lmf, nullptr, &frame))
            break;
        prev_ji = frame.ji;
        // Past a native-to-managed wrapper with the native-frame callback the exception never
        // reaches the interpreter again (pass 2 ends in the callback): its frames are only
        // recorded, and the walk goes on past them.
        if (hands_to_interpreter(frame) && result == CALLBACK_TO_NATIVE) {
            append_interp_frames(pass.entries, pass.dynamic_methods, frame.interp_exit, nullptr);
            ctx = new_ctx;
            continue;
        }
        if (hands_to_interpreter(frame)) {
            if (running_filter && run_outside_filter(running_filter->sp, new_ctx))
                return ESCAPES_FILTER;
            if (interp_first_pass(pass, ex, obj, non_exception, frame.interp_exit, found) != RunOutcome::CONTINUES)
                return HANDLED;
            ctx = new_ctx;
            continue;
        }
        if (is_skipped_frame(frame.type)) {
            ctx = new_ctx;
            continue;
        }
        if (running_filter && !inside_filter_callee(running_filter->sp, ctx, new_ctx))
            return ESCAPES_FILTER;
        VornJitInfo *ji = frame.ji;
        VornMethod *method = frame.method;
        uint8_t *ip = frame_ip(frame, ctx);
        void *generic_info = frame_generic_info(frame, &ctx);
        check_reverse_pinvoke_frame(method);
        note_frame(pass, ex, frame, ip, generic_info);
        if (hands_to_native_callback(method))
            result = CALLBACK_TO_NATIVE;
        for (int i = 0; !stack_overflow && i < (int)ji->num_clauses; i++) {
            VornJitExceptionClause *ei = &ji->clauses[i];
            if (!clause_covers(ji, i, ip))
                continue;
            VornObject *offered = offered_object(method, obj, non_exception);
            if (ei->flags == CLAUSE_FILTER) {
                install_trace(ex, pass.entries, false, pass.dynamic_methods);
                pass.dynamic_methods.clear();
                auto *exvar = reinterpret_cast<VornObject **>(ctx.gregs[VORN_AMD64_RBP] + (int64_t)ei->exvar_offset);
                *exvar = offered;
                raise_clause_event(method, i, CLAUSE_FILTER, offered);
                if (tracing_filters)
                    trace_filter_run(i, method);
                if (run_filter(jit_tls, &ctx, ei->data.filter)) {
                    raise_abort_threshold(jit_tls, frame.frame_address);
                    found->frame_address = frame.frame_address;
                    found->accepted_filter = pass.filter_count;
                    found->is_runtime_invoke = false;
                    return HANDLED;
                }
                pass.filter_count++;
            } else if (ei->flags == CLAUSE_CATCH && catch_class_matches(ji, ei, generic_info, offered)) {
                bool runtime_invoke = method->wrapper_type == VORN_WRAPPER_RUNTIME_INVOKE;
                install_trace(ex, pass.entries, !runtime_invoke, pass.dynamic_methods);
                found->frame_address = frame.frame_address;
                found->accepted_filter = -1;
                found->is_runtime_invoke = runtime_invoke;
                found->outermost_runtime_invoke = runtime_invoke && !runtime_invoke_above(jit_tls, ji, new_ctx, lmf);
                return HANDLED;
            }
        }
        ctx = new_ctx;
    }
    install_trace(ex, pass.entries, false, pass.dynamic_methods);
    return result;
}

// Pass 2 over the interpreter frames of the run above an exit record: runs their finally and
// fault clauses up to the catch. Leaves the interpreter its resume state and returns true when the
// run is where the exception stops: at the catch handler, at a finally or fault clause that raised
// a new exception (the state names that clause), or at the run's last frame when the search ended
// with the run. Returns false, with no state left, when the exception goes on to the run's
// compiled caller. filter_count counts on from the frames below.
bool interp_second_pass(VornJitTls *jit_tls, VornLmf *lmf, VornObject *obj, VornObject *non_exception,
                        void *interp_exit, int *filter_count, const CatchFrame *found)
{
    const VornEECallbacks *interp = mini_get_interp_callbacks();
    void *iter[4] = {};
    interp->frame_iter_init(iter, interp_exit);
    VornStackFrameInfo frame, bottom {};
    void *last = nullptr;
    while (interp->frame_iter_next(iter, &frame)) {
        bottom = frame;
        last = frame.interpreter_frame;
        if (frame.type != FRAME_TYPE_INTERP)
            continue;
        VornMethod *method = frame.method;
        for (int i = 0; i < (int)frame.ji->num_clauses; i++) {
            VornJitExceptionClause *ei = &frame.ji->clauses[i];
            if (!interp_clause_applies(frame, i))
                continue;
            VornObject *offered = offered_object(method, obj, non_exception);
            bool is_catch = false;
            if (ei->flags == CLAUSE_FILTER) {
                is_catch = found && frame.frame_address == found->frame_address && *filter_count == found->accepted_filter;
                (*filter_count)++;
            } else if (ei->flags == CLAUSE_CATCH) {
                is_catch = catch_class_matches(frame.ji, ei, nullptr, offered);
            }
            if (is_catch) {
                if (vorn_jit_trace_calls)
                    vorn_trace_print_clause("catch found at", i, method);
                raise_clause_event(method, i, CLAUSE_CATCH, offered);
                interp->set_resume_state(jit_tls, offered, ei, frame.interpreter_frame, ei->handler_start);
                return true;
            }
            if (ei->flags == CLAUSE_FINALLY || ei->flags == CLAUSE_FAULT) {
                if (vorn_jit_trace_calls)
                    vorn_trace_print_clause(ei->flags == CLAUSE_FINALLY ? "finally" : "fault", i, method);
                raise_clause_event(method, i, ei->flags, obj);
                jit_tls->lmf = lmf;
                if (interp->run_finally(&frame, i))
                    return true;
            }
        }
        raise_exception_leave_event(method, obj);
    }
    if (run_continues_in_caller(bottom))
        return false;
    interp->set_resume_state(jit_tls, obj, nullptr, last, nullptr);
    return true;
}

// A catch ends a handler-block guard that protects a finally block of a frame below it, or of the
// same frame when the catch handler lies outside the guarded finally's try range: the deferred
// interruption is requested again, to be taken at the thread's next checkpoint.
void clear_guard_for_catch(VornJitTls *jit_tls, VornJitInfo *ji, const VornContext *ctx, void *handler_start)
{
    VornJitExceptionClause *guarded = jit_tls->guarded_clause;
    if (!guarded)
        return;
    uintptr_t guarded_fp = (uintptr_t)jit_tls->handler_block_context.gregs[VORN_AMD64_RBP];
    uintptr_t catch_fp = (uintptr_t)ctx->gregs[VORN_AMD64_RBP];
    bool clear = guarded_fp < catch_fp;
    if (guarded_fp == catch_fp) {
        ptrdiff_t index = guarded - ji->clauses;
        bool same_method = index >= 0 && index < (ptrdiff_t)ji->num_clauses;
        clear = !same_method || !clause_covers(ji, (int)index, static_cast<uint8_t *>(handler_start));
    }
    if (!clear)
        return;
    jit_tls->guarded_clause = nullptr;
    vorn_thread_resume_interruption(false);
}

// Pass 2: runs finally and fault blocks up to the catch and leaves ctx at its handler. False when
// the walk ran off the stack (the thread's abort function has been called by then), or reached
// `stop_sp` (non-zero: the call of the running filter, whose callees' blocks alone run).
bool second_pass(VornJitTls *jit_tls, VornContext *ctx, VornObject *obj, VornObject *non_exception, bool stack_overflow,
                 const CatchFrame *found, uintptr_t stop_sp = 0)
{
    VornContext new_ctx;
    VornLmf *lmf = jit_tls->lmf;
    VornJitInfo *prev_ji = nullptr;
    int filter_count = 0;
    for (;;) {
        VornStackFrameInfo frame;
        if ((uintptr_t)ctx->gregs[VORN_AMD64_RSP] >= (uintptr_t)jit_tls->end_of_stack ||
            !vorn_find_jit_info_ext(jit_tls, prev_ji, ctx, &new_ctx, nullptr, &lmf, nullptr, &frame)) {
            jit_tls->lmf = lmf;
            jit_tls->abort_func(obj);
            g_assert_not_reached();
        }
        prev_ji = frame.ji;
        if (hands_to_interpreter(frame)) {
            jit_tls->lmf = lmf;
            if (stop_sp && run_outside_filter(stop_sp, new_ctx))
                return false;
            bool stops = interp_second_pass(jit_tls, lmf, obj, non_exception, frame.interp_exit, &filter_count, found);
            jit_tls->lmf = lmf;
            *ctx = new_ctx;
            if (stops)
                return true;
            continue;
        }
        if (is_skipped_frame(frame.type)) {
            *ctx = new_ctx;
            continue;
        }
        if (stop_sp && !inside_filter_callee(stop_sp, *ctx, new_ctx)) {
            jit_tls->lmf = lmf;
            return false;
        }
        VornJitInfo *ji = frame.ji;
        VornMethod *method = frame.method;
        uint8_t *ip = frame_ip(frame, *ctx);
        void *generic_info = frame_generic_info(frame, ctx);
        if (hands_to_native_callback(method))
            call_native_frame_callback(jit_tls, lmf, obj);
        for (int i = 0; !stack_overflow && i < (int)ji->num_clauses; i++) {
            VornJitExceptionClause *ei = &ji->clauses[i];
            if (!clause_covers(ji, i, ip))
                continue;
            VornObject *offered = offered_object(method, obj, non_exception);
            bool is_catch = false;
            if (ei->flags == CLAUSE_FILTER) {
                ctx->gregs[VORN_AMD64_RAX] = (uint64_t)(uintptr_t)offered;
                is_catch = found && frame.frame_address == found->frame_address && filter_count == found->accepted_filter;
                filter_count++;
            } else if (ei->flags == CLAUSE_CATCH) {
                ctx->gregs[VORN_AMD64_RAX] = (uint64_t)(uintptr_t)offered;
                is_catch = catch_class_matches(ji, ei, generic_info, offered);
            }
            if (is_catch) {
                clear_guard_for_catch(jit_tls, ji, ctx, ei->handler_start);
                if (vorn_jit_trace_calls)
                    vorn_trace_print_clause("catch found at", i, method);
                raise_clause_event(method, i, CLAUSE_CATCH, offered);
                raise_abort_threshold(jit_tls, frame.frame_address);
                ctx->gregs[VORN_AMD64_RIP] = (uint64_t)(uintptr_t)ei->handler_start;
                jit_tls->lmf = lmf;
                return true;
            }
            if (ei->flags == CLAUSE_FINALLY || ei->flags == CLAUSE_FAULT) {
                if (vorn_jit_trace_calls)
                    vorn_trace_print_clause(ei->flags == CLAUSE_FINALLY ? "finally" : "fault", i, method);
                raise_clause_event(method, i, ei->flags, obj);
                jit_tls->lmf = lmf;
                raise_abort_threshold(jit_tls, frame.frame_address);
                call_filter(ctx, ei->handler_start);
            }
        }
        raise_exception_leave_event(method, obj);
        *ctx = new_ctx;
    }
}

bool on_thread_pool_thread(void)
{
    VornThreadInternal *thread = vorn_thread_internal_current();
    return thread && thread->threadpool_thread;
}

VornObject *new_null_reference(void)
{
    return vorn_exception_from_name_msg(vorn_get_corlib(), "System", "NullReferenceException",
                                        "Object reference not set to an instance of an object");
}

bool class_named(VornObject *obj, const char *name)
{
    VornClass *klass = object_class_of(obj);
    return strcmp(klass->name, name) == 0 && strcmp(klass->name_space, "System") == 0 && klass->image == vorn_get_corlib();
}

// With the "casts" debug option a failed cast recorded its two classes: an InvalidCastException
// or ArrayTypeMismatchException raised for it names them. The record is used once.
void describe_failed_cast(VornJitTls *jit_tls, VornObject *obj)
{
    VornClass *from = jit_tls->class_cast_from, *to = jit_tls->class_cast_to;
    jit_tls->class_cast_from = jit_tls->class_cast_to = nullptr;
    if (!from || !to)
        return;
    const char *format, *failure;
    if (class_named(obj, "InvalidCastException")) {
        format = "Unable to cast object of type '%s' to type '%s'.";
        failure = "Error creating class cast exception message '%s'\n\n";
    } else if (class_named(obj, "ArrayTypeMismatchException")) {
        format = "Source array of type '%s' cannot be cast to destination array type '%s'.";
        failure = "Error creating array type mismatch exception message '%s'\n\n";
    } else {
        return;
    }
    char *from_name = vorn_type_get_full_name(from);
    char *to_name = vorn_type_get_full_name(to);
    char *text = vorneg_g_strdup_printf(format, from_name, to_name);
    VornError error;
    error_init(&error);
    VornString *message = vorn_string_new_checked(text, &error);
    if (!is_ok(&error))
        vorneg_g_printerr(failure, text);
    g_assert(is_ok(&error));
    vorn_gc_wbarrier_generic_store_internal(&reinterpret_cast<VornException *>(obj)->message, &message->object);
    vorneg_g_free(text);
    vorneg_g_free(to_name);
    vorneg_g_free(from_name);
}

// Throw-time reporting: the call-tracing line (and a thread dump for the exceptions it names, when
// a context is known), the profiler's throw event and the class library's first-chance event.
void report_throw(VornJitTls *jit_tls, VornObject *obj, VornContext *ctx)
{
    tracing_filters = false;
    if (vorn_jit_trace_calls) {
        vorn_trace_print_exception(obj);
        if (vorn_trace_eval_exception(vorn_object_get_class(obj))) {
            if (ctx)
                vorn_print_thread_dump_internal(nullptr, ctx);
            tracing_filters = true;
        }
    }
    raise_throw_event(jit_tls, obj);
    vorn_first_chance_exception_internal(obj);
}

bool vorn_handle_exception_internal(VornContext *ctx, VornObject *obj, bool resume)
{
    g_assert(ctx != nullptr);
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    if (!obj)
        obj = new_null_reference();
    // The domain's preallocated exceptions: the stack-overflow one dispatches in stack-overflow
    // mode (no clause of any frame is examined, so no handler and no finally block runs); the
    // shared null-reference one is never thrown itself.
    VornDomain *domain = vorn_domain_get();
    bool stack_overflow = domain && obj == domain->stack_overflow_ex;
    if (domain && obj == domain->null_reference_ex)
        obj = new_null_reference();
    VornObject *non_exception = nullptr;
    if (!vorn_object_is_exception(obj)) {
        non_exception = obj;
        obj = wrap_non_exception(non_exception);
    }
    if (mini_debug_options.suspend_on_exception) {
        // Left for a native debugger to attach to.
        vorneg_g_printerr("Exception thrown, suspending...\n");
        for (;;)
            pause();
    }
    describe_failed_cast(jit_tls, obj);
    g_assert(jit_tls->end_of_stack);
    g_assert(jit_tls->abort_func);
    jit_tls->throw_context = *ctx;
    if (!resume)
        report_throw(jit_tls, obj, ctx);
    CatchFrame found {};
    FirstPassResult result = handle_exception_first_pass(jit_tls, ctx, obj, non_exception, stack_overflow, &found);
    // An exception leaving a filter unhandled is swallowed (the filter declines), but the methods
    // the filter called are unwound as for any exception: their finally and fault blocks run.
    if (result == ESCAPES_FILTER || (running_filter && result != HANDLED)) {
        VornContext unwind_ctx = *ctx;
        second_pass(jit_tls, &unwind_ctx, obj, non_exception, stack_overflow, nullptr, running_filter->sp);
        escape_filter();
    }
    if (result == UNHANDLED) {
        vorn_unhandled_exception_internal(obj);
    } else if (result == HANDLED && found.is_runtime_invoke && found.outermost_runtime_invoke &&
               !on_thread_pool_thread() && mini_debug_options.top_runtime_invoke_unhandled) {
        // The outermost runtime invoke catches everything; with this option the exception is
        // reported as unhandled all the same (the invoke still returns it).
        raise_abort_threshold(jit_tls, found.frame_address);
        vorn_unhandled_exception_internal(obj);
    }
    // With the native-frame callback and no catch, pass 2 ends in the callback.
    return second_pass(jit_tls, ctx, obj, non_exception, stack_overflow, result == HANDLED ? &found : nullptr);
}

} // namespace

void vorn_exception_install_dyn_method_lookup(VornDynMethodLookup lookup)
{
    dyn_method_lookup.store(lookup, std::memory_order_release);
}

VornObject *vorn_dyn_method_object(VornMethod *method)
{
    VornDynMethodLookup lookup = dyn_method_lookup.load(std::memory_order_acquire);
    VornGCHandle handle = lookup && method ? lookup(method) : 0;
    return handle ? vorn_gchandle_get_target(handle) : nullptr;
}

void vorn_install_ftnptr_eh_callback(VornFtnPtrEHCallback callback)
{
    ftnptr_eh_callback.store(callback);
}

void vorn_set_cast_details(VornClass *from, VornClass *to)
{
    if (!mini_debug_options.casts)
        return;
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    if (!jit_tls)
        return;
    jit_tls->class_cast_from = from;
    jit_tls->class_cast_to = to;
}

bool vorn_object_is_exception(VornObject *obj)
{
    return is_instance(obj, exception_class());
}

namespace {

// The five dispatch functions from the core library's module, by name.
void load_precompiled_exception_functions(void)
{
    restore_context_func = static_cast<uint8_t *>(vorn_aot_get_trampoline("restore_context"));
    call_filter_func = static_cast<uint8_t *>(vorn_aot_get_trampoline("call_filter"));
    throw_exception_func = static_cast<uint8_t *>(vorn_aot_get_trampoline("throw_exception"));
    rethrow_exception_func = static_cast<uint8_t *>(vorn_aot_get_trampoline("rethrow_exception"));
    rethrow_preserve_exception_func = static_cast<uint8_t *>(vorn_aot_get_trampoline("rethrow_preserve_exception"));
}

} // namespace

void vorn_exceptions_init(void)
{
    if (vorn_ee_features.use_aot_trampolines) {
        load_precompiled_exception_functions();
        vorn_exceptions_install_callbacks();
        vorn_install_get_seq_point(vorn_get_seq_point_for_native_offset);
        return;
    }
    VornTrampInfo *info = nullptr;
    restore_context_func = vorn_arch_get_restore_context(&info, false);
    vorn_tramp_info_register(info, nullptr);
    call_filter_func = vorn_arch_get_call_filter(&info, false);
    vorn_tramp_info_register(info, nullptr);
    throw_exception_func = vorn_arch_get_throw_exception(&info, false);
    vorn_tramp_info_register(info, nullptr);
    rethrow_exception_func = vorn_arch_get_rethrow_exception(&info, false);
    vorn_tramp_info_register(info, nullptr);
    rethrow_preserve_exception_func = vorn_arch_get_rethrow_preserve_exception(&info, false);
    vorn_tramp_info_register(info, nullptr);
    vorn_exceptions_install_callbacks();
    // IL offsets of frames without debug information come from the sequence points.
    vorn_install_get_seq_point(vorn_get_seq_point_for_native_offset);
}

bool vorn_handle_exception(VornContext *ctx, VornObject *exc)
{
    exceptions_thrown.fetch_add(1);
    return vorn_handle_exception_internal(ctx, exc, false);
}

namespace {

// A new throw of an exception object starts its trace afresh.
void start_new_trace(VornObject *obj, VornInterpThrowKind kind)
{
    if (kind != VORN_INTERP_THROW_NEW || !vorn_object_is_exception(obj))
        return;
    auto *ex = reinterpret_cast<VornException *>(obj);
    ex->trace_ips = nullptr;
    ex->stack_trace = nullptr;
    ex->caught_in_unmanaged = 0;
}

} // namespace

void vorn_interp_exception_raised(VornObject *obj, VornInterpThrowKind kind)
{
    if (kind == VORN_INTERP_THROW_CONTINUE)
        return;
    exceptions_thrown.fetch_add(1);
    start_new_trace(obj, kind);
    if (vorn_object_is_exception(obj))
        report_throw(vorn_tls_get_jit_tls(), obj, nullptr);
}

bool vorn_interp_handle_exception(VornContext *ctx, VornObject *obj, VornInterpThrowKind kind)
{
    if (kind != VORN_INTERP_THROW_CONTINUE)
        exceptions_thrown.fetch_add(1);
    start_new_trace(obj, kind);
    return vorn_handle_exception_internal(ctx, obj, kind == VORN_INTERP_THROW_CONTINUE);
}

void vorn_interp_exception_add_frames(VornObject *obj, VornInterpThrowKind kind, void *first, void *last, bool caught)
{
    // Interpreter frames are walked through the installed interpreter only (as stack walks do).
    const VornEECallbacks *interp = mini_get_interp_callbacks();
    if (!vorn_object_is_exception(obj) || !vorn_use_interpreter || !interp)
        return;
    auto *ex = reinterpret_cast<VornException *>(obj);
    // An exception continuing from a callee keeps every frame recorded so far.
    if (kind == VORN_INTERP_THROW_CONTINUE)
        ex->caught_in_unmanaged = 1;
    std::vector<TraceEntry> trace;
    seed_trace(ex, trace);
    std::vector<VornMethod *> dynamic_methods;
    append_interp_frames(trace, dynamic_methods, first, last);
    install_trace(ex, trace, caught, dynamic_methods);
}

void vorn_raise_exception_with_ctx(VornObject *exc, VornContext *ctx)
{
    vorn_handle_exception(ctx, exc);
    vorn_restore_context(ctx);
}

void vorn_restore_context(VornContext *ctx)
{
    g_assert(restore_context_func);
    vorn_forget_skipped_frames();
    reinterpret_cast<VornRestoreContextFunc>(restore_context_func)(ctx);
    g_assert_not_reached();
}

void vorn_resume_unwind(VornContext *ctx)
{
    // Only separately compiled code leaves a second pass to resume, and none runs here.
    (void)ctx;
    g_assert_not_reached();
}

uint8_t *vorn_get_throw_exception(void)
{
    g_assert(throw_exception_func);
    return throw_exception_func;
}

uint8_t *vorn_get_rethrow_exception(void)
{
    g_assert(rethrow_exception_func);
    return rethrow_exception_func;
}

uint8_t **vorn_get_throw_exception_addr(void)
{
    return &throw_exception_func;
}

uint8_t **vorn_get_rethrow_preserve_exception_addr(void)
{
    return &rethrow_preserve_exception_func;
}

uint8_t *vorn_get_throw_corlib_exception(void)
{
    if (uint8_t *code = throw_corlib_exception_func.load())
        return code;
    uint8_t *code;
    if (vorn_ee_features.use_aot_trampolines) {
        code = static_cast<uint8_t *>(vorn_aot_get_trampoline("throw_corlib_exception"));
    } else {
        VornTrampInfo *info = nullptr;
        code = vorn_arch_get_throw_corlib_exception(&info, false);
        vorn_tramp_info_register(info, nullptr);
    }
    std::atomic_thread_fence(std::memory_order_seq_cst);
    throw_corlib_exception_func.store(code);
    return code;
}

int32_t vorn_get_exception_count(void)
{
    return exceptions_thrown.load();
}
