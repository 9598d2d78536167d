// Calls out of interpreter code (see interp-exit.h). The return point of a call out is captured
// like a setjmp: vorn_interp_capture_context saves the callee-saved registers, the stack pointer
// and its own return address into the record's context and returns 0; when the dispatcher
// restores that context, it returns again with 1 and the resume state already set, the record
// already unlinked.
#include "interp/entry/interp-exit.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "engine/exceptions/exception-dispatch.h"
#include "engine/runtime/jit-tls.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "interp/core/interp-records.h"
#include "interp/exec/interp-stackval.h"
#include "interp/transform/transform.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-dyncall.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "marshal/helpers/marshal-helpers.h"
#include "marshal/wrappers/function-pointers.h"
#include "metadata/assembly/assembly.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/debug/stack-frame-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/method-signature.h"
#include "utils/threads/vorn-context.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/jit-info.h"

// Carries calls from interpreted code out to native and compiled code, and lets the engine look
// into interpreter frames. Calls that need pointer-sized words alone go through do_icall_wrapper;
// platform invokes and compiled methods meet in call_native, which lays the arguments out in a
// call context and enters one shared trampoline. Both paths fill an exit record, capture the
// return point and only then link the record, unlinking it on a normal return. interp_throw links
// the same kind of record but then enters the dispatcher. interp_set_resume_state puts into the
// thread's context what a second return of a capture expects to find there.
extern "C" int vorn_interp_capture_context(VornContext *ctx) __attribute__((returns_twice));

// rdi = the context. Offsets: rax 0, rbx 24, rsp 32, rbp 40, r12..r15 96..120, rip 128.
asm(R"(
    .text
    .p2align 4
    .globl vorn_interp_capture_context
    .hidden vorn_interp_capture_context
    .type vorn_interp_capture_context, @function
vorn_interp_capture_context:
    movq %rbx, 24(%rdi)
    movq %rbp, 40(%rdi)
    movq %r12, 96(%rdi)
    movq %r13, 104(%rdi)
    movq %r14, 112(%rdi)
    movq %r15, 120(%rdi)
    leaq 8(%rsp), %rax
    movq %rax, 32(%rdi)
    movq (%rsp), %rax
    movq %rax, 128(%rdi)
    movq $1, 0(%rdi)
    xorl %eax, %eax
    ret
    .size vorn_interp_capture_context, .-vorn_interp_capture_context
)");

// The assembly above uses literal byte offsets, so a change in the register numbering must stop
// the build here instead of saving registers into the wrong slots. Each slot is 8 bytes wide:
// offset 24 is slot 3.
static_assert(VORN_AMD64_RBX * 8 == 24 && VORN_AMD64_RSP * 8 == 32 && VORN_AMD64_RBP * 8 == 40);
static_assert(VORN_AMD64_R12 * 8 == 96 && VORN_AMD64_R15 * 8 == 120 && VORN_AMD64_RIP * 8 == 128);

namespace {

using Word = uintptr_t;
using InterpToNativeFunc = void (*)(void *addr, CallContext *ccontext);

// Null until the first call out needs it. No lock guards its creation: threads that race each
// generate and register a trampoline, and the last store stays.
std::atomic<InterpToNativeFunc> interp_to_native;

__attribute__((noinline)) InterpToNativeFunc get_interp_to_native_trampoline(void)
{
    if (InterpToNativeFunc f = interp_to_native.load(std::memory_order_acquire))
        return f;
    VornTrampInfo *info = nullptr;
    auto f = reinterpret_cast<InterpToNativeFunc>(vorn_arch_get_interp_to_native_trampoline(&info));
    vorn_tramp_info_register(info, nullptr);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Stored only after the trampoline has been generated and registered, so a thread whose
    // acquire load sees a non-null pointer can call it at once.
    interp_to_native.store(f, std::memory_order_release);
    return f;
}

// kind packs two facts: kind / 2 is the argument count and the lowest bit says whether there is a
// result. Kind 5 calls func(a[0], a[1]) and its result is kept; kind 4 makes the same call, but
// do_icall drops the returned word. Arguments and result travel as integer words, so a function
// taking or returning floating point values cannot be called this way.
Word call_pointer_kind(int kind, void *func, const Word *a)
{
    switch (kind / 2) {
    case 0: return reinterpret_cast<Word (*)()>(func)();
    case 1: return reinterpret_cast<Word (*)(Word)>(func)(a[0]);
    case 2: return reinterpret_cast<Word (*)(Word, Word)>(func)(a[0], a[1]);
    case 3: return reinterpret_cast<Word (*)(Word, Word, Word)>(func)(a[0], a[1], a[2]);
    case 4: return reinterpret_cast<Word (*)(Word, Word, Word, Word)>(func)(a[0], a[1], a[2], a[3]);
    case 5: return reinterpret_cast<Word (*)(Word, Word, Word, Word, Word)>(func)(a[0], a[1], a[2], a[3], a[4]);
    case 6:
        return reinterpret_cast<Word (*)(Word, Word, Word, Word, Word, Word)>(func)(a[0], a[1], a[2], a[3], a[4],
                                                                                  a[5]);
    default: g_assert_not_reached();
    }
}

bool native_layout(VornMethodSignature *sig) { return vorn_signature_has_native_layout(sig); }

void do_icall(VornMethodSignature *sig, int kind, void *ret, void *args, void *func, bool save_last_error)
{
    if (kind < 0 || kind >= MINT_ICALLSIG_MAX)
        g_assert_not_reached();
    if (save_last_error)
        vorn_marshal_clear_last_error();
    // Six words cover kinds up to 13 (13 / 2 = 6). A larger kind would need more room here as well
    // as a new case in call_pointer_kind.
    Word words[6];
    memcpy(words, args, sizeof(Word) * static_cast<size_t>(kind / 2));
    Word result = call_pointer_kind(kind, func, words);
    if (kind & 1)
        memcpy(ret, &result, sizeof result);
    if (save_last_error)
        vorn_marshal_set_last_error();
    // A native function that returns a narrow type may leave the upper bits of the result register
    // undefined. The slot is therefore read back as sig->ret and rewritten in place, with ret as
    // both source and destination. Without sig the whole word stays as returned.
    if (sig && (kind & 1))
        stackval_from_data(sig->ret, ret, ret, native_layout(sig));
}

// Links an interpreter-exit record naming frame.
void init_exit_record(VornLmfExt *ext, InterpFrame *frame)
{
    // Only fills the record; the caller captures the context and then links it with vorn_push_lmf.
    // Clearing it first leaves zero in the context slots that the capture does not write.
    memset(ext, 0, sizeof *ext);
    ext->kind = VORN_LMFEXT_INTERP_EXIT_WITH_CTX;
    ext->interp_exit_data = frame;
}

ThreadContext *resumed_context(void) { return get_context(); }

} // namespace

void do_icall_wrapper(InterpFrame *frame, VornMethodSignature *sig, int kind, void *ret, void *args, void *func,
                      bool save_last_error, bool *gc_transition)
{
    VornLmfExt ext;
    init_exit_record(&ext, frame);
    // On the second return the call did not complete, so ret must not be taken as a result; the
    // caller has to look at the resume state first. vorn_pop_lmf is skipped because the record is
    // no longer on the list.
    if (vorn_interp_capture_context(&ext.ctx)) {
        g_assert(resumed_context()->has_resume_state);
        return;
    }
    vorn_push_lmf(&ext);
    // Inside the GC-safe region a collection need not wait for this thread, which matters when the
    // native function blocks. The cookie and stackdata of the entry must go to the matching exit,
    // so both live in this block.
    if (*gc_transition) {
        VORN_STACKDATA_NAMED(stackdata, "do_icall_wrapper");
        void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        do_icall(sig, kind, ret, args, func, save_last_error);
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
        *gc_transition = false;
    } else {
        do_icall(sig, kind, ret, args, func, save_last_error);
    }
    vorn_pop_lmf(&ext.lmf);
}

void ves_pinvoke_method(VornMethodSignature *sig, void *addr, InterpFrame *parent, void *ret, void *args,
                        bool save_last_error, void **cache, bool *gc_transition)
{
    // The cache is not keyed by signature: a cache slot must be used with one signature
    // throughout. Threads that race on an empty slot each compute the information and go on with
    // their own copy.
    auto *cinfo = static_cast<CallInfo *>(__atomic_load_n(cache, __ATOMIC_ACQUIRE));
    if (!cinfo) {
        cinfo = vorn_arch_get_interp_native_call_info(get_default_mem_manager(), sig);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        __atomic_store_n(cache, cinfo, __ATOMIC_RELEASE);
    }
    call_native(sig, cinfo, addr, parent, ret, args, save_last_error, gc_transition);
}

void call_native(VornMethodSignature *sig, CallInfo *cinfo, void *addr, InterpFrame *parent, void *ret, void *args,
                 bool save_last_error, bool *gc_transition)
{
    // A temporary frame that stands for the call itself. Its imethod stays null, so argument
    // offsets come from sig and interp_frame_iter_next passes over it to parent. checked_frame
    // would stop on it.
    InterpFrame frame{};
    frame.parent = parent;
    frame.retval = ret;
    frame.stack = args;
    InterpToNativeFunc trampoline = get_interp_to_native_trampoline();
    CallContext ccontext;
    // Done before the capture on purpose: when the capture returns a second time, ccontext.stack
    // must already hold the buffer that this path frees.
    vorn_arch_set_native_call_context_args(&ccontext, &frame, sig, cinfo);
    VornLmfExt ext;
    init_exit_record(&ext, &frame);
    if (vorn_interp_capture_context(&ext.ctx)) {
        g_assert(resumed_context()->has_resume_state);
        vorneg_g_free(ccontext.stack);
        return;
    }
    if (save_last_error)
        vorn_marshal_clear_last_error();
    vorn_push_lmf(&ext);
    if (*gc_transition) {
        VORN_STACKDATA_NAMED(stackdata, "ves_pinvoke_method");
        void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
        trampoline(addr, &ccontext);
        vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
        *gc_transition = false;
    } else {
        trampoline(addr, &ccontext);
    }
    if (save_last_error)
        vorn_marshal_set_last_error();
    vorn_pop_lmf(&ext.lmf);
    // Copies the result out of the call context to ret, by way of frame.retval. The resumed path
    // above skips this step.
    vorn_arch_get_native_call_context_ret(&ccontext, &frame, sig, cinfo);
    vorneg_g_free(ccontext.stack);
}

namespace {

// What a call of a method's compiled code needs: its address, its signature with 'this' as an
// ordinary first parameter (the call context takes static signatures) and that signature's
// native call information.
struct JitCallInfo {
    void *addr;
    // The method's own signature when it has no 'this', otherwise the flattened copy made by
    // static_form.
    VornMethodSignature *sig;
    // Computed from sig above, not from the method's original signature, so the two must be used
    // together.
    CallInfo *cinfo;
};

VornMethodSignature *static_form(VornMethod *method, VornMethodSignature *sig)
{
    if (!sig->hasthis)
        return sig;
    // Room for one more parameter than sig has. An instance method with 2 parameters gets 3
    // entries: 'this' in params[0] and the originals in params[1] and params[2]. hasthis is
    // cleared in the copy so that 'this' is not counted twice.
    size_t size = offsetof(VornMethodSignature, params) + sizeof(VornType *) * (sig->param_count + 1u);
    auto *flat = static_cast<VornMethodSignature *>(interp_method_alloc0(method, size));
    memcpy(flat, sig, offsetof(VornMethodSignature, params));
    flat->hasthis = 0;
    flat->param_count = static_cast<uint16_t>(sig->param_count + 1);
    // A value type's method receives a pointer to the value, hence the class's 'this' type; for
    // other classes a plain object reference describes the argument well enough.
    flat->params[0] = m_class_is_valuetype(method->klass) ? m_class_get_this_arg(method->klass)
                                                           : m_class_get_byval_arg(vorn_defaults.object_class);
    memcpy(&flat->params[1], sig->params, sizeof(VornType *) * sig->param_count);
    return flat;
}

JitCallInfo *init_jit_call_info(InterpMethod *target, VornError *error)
{
    VornMethod *method = target->method;
    void *addr = vorn_jit_compile_method_jit_only(method, error);
    // Nothing is stored on failure, so the next do_jit_call for this target tries the compilation
    // again.
    if (!is_ok(error))
        return nullptr;
    if (!addr)
        vorn_assertion_message(__FILE__, __LINE__, "addr");
    auto *info = static_cast<JitCallInfo *>(interp_method_alloc0(method, sizeof(JitCallInfo)));
    info->addr = addr;
    info->sig = static_form(method, vorn_method_signature(method));
    info->cinfo = vorn_arch_get_interp_native_call_info(get_default_mem_manager(), info->sig);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Published last, once all three fields are set, because do_jit_call reads them without a
    // lock.
    __atomic_store_n(&target->jit_call_info, info, __ATOMIC_RELEASE);
    return info;
}

} // namespace

bool do_jit_call(InterpFrame *frame, InterpMethod *target, void *ret, void *args, VornError *error)
{
    auto *info = static_cast<JitCallInfo *>(__atomic_load_n(&target->jit_call_info, __ATOMIC_ACQUIRE));
    if (!info)
        info = init_jit_call_info(target, error);
    if (!info)
        return false;
    // Compiled managed code works on objects directly, so the call must not run in a GC-safe
    // region.
    bool no_transition = false;
    call_native(info->sig, info->cinfo, info->addr, frame, ret, args, false, &no_transition);
    // True means that the call was made, not that it ended normally: when an exception comes back
    // through the second return in call_native, the result is still true and the resume state
    // tells the two apart.
    return true;
}

namespace {

// The image a native-function wrapper of method's call sites belongs to: an emitted dynamic
// method's owning assembly's, else its class's.
VornImage *calling_image(VornMethod *method)
{
    // The cast below is valid only for this wrapper type, whose method record is a
    // VornEmittedMethod.
    if (method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD) {
        VornAssembly *owner = reinterpret_cast<VornEmittedMethod *>(method)->owner;
        if (owner && owner->image)
            return owner->image;
    }
    return method->klass->image;
}

} // namespace

InterpMethod *vorn_interp_get_native_func_wrapper(InterpMethod *caller, VornMethodSignature *sig, void *addr)
{
    // Wrappers are made for closed signatures only; a dynamic method's call sites have no others.
    if (sig->is_inflated)
        return nullptr;
    VornMethodPInvoke piinfo{};
    // One slot for the return value plus one for each parameter, so 3 parameters need 4 slots and
    // the loop below runs up to and including param_count. The zero fill lets that loop free just
    // the entries that were set.
    auto **mspecs = static_cast<VornMarshalSpec **>(vorneg_malloc0(sizeof(VornMarshalSpec *) * (sig->param_count + 1u)));
    VornMethod *wrapper =
        vorn_marshal_get_native_func_wrapper(calling_image(caller->method), sig, &piinfo, mspecs, addr);
    for (uint32_t i = 0; i <= sig->param_count; i++)
        if (mspecs[i])
            vorn_metadata_free_marshal_spec(mspecs[i]);
    vorneg_g_free(mspecs);
    return wrapper ? vorn_interp_get_imethod(wrapper) : nullptr;
}

void interp_throw(ThreadContext *context, VornObject *exception, InterpFrame *frame, VornInterpThrowKind kind)
{
    VornLmfExt ext;
    init_exit_record(&ext, frame);
    if (vorn_interp_capture_context(&ext.ctx)) {
        if (!context->has_resume_state)
            vorn_assertion_message(__FILE__, __LINE__, "context->has_resume_state");
        return;
    }
    vorn_push_lmf(&ext);
    // No compiled frame lies below the record: the walk starts at it.
    VornContext ctx{};
    // The stack pointer is the one register filled in. The dispatcher then rewrites ctx in place
    // with the point to resume at, and vorn_restore_context does not come back; this function
    // returns only through the branch above.
    ctx.gregs[VORN_AMD64_RSP] = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    vorn_interp_handle_exception(&ctx, exception, kind);
    // The handler's context: this run's return point above, another run's, or compiled code.
    vorn_restore_context(&ctx);
}

// Enters the trampoline with a context the caller has prepared. Unlike call_native it links no
// exit record and captures no return point.
void interp_to_native_trampoline(void *addr, void *ccontext, void *, void *, void *, void *)
{
    get_interp_to_native_trampoline()(addr, static_cast<CallContext *>(ccontext));
}

void interp_set_resume_state(VornJitTls *jit_tls, VornObject *ex, void *clause, void *interp_frame, void *handler_ip)
{
    if (!jit_tls)
        vorn_assertion_message(__FILE__, __LINE__, "jit_tls");
    auto *context = static_cast<ThreadContext *>(jit_tls->interp_context);
    if (!context)
        vorn_assertion_message(__FILE__, __LINE__, "context");
    auto *frame = static_cast<InterpFrame *>(interp_frame);
    context->has_resume_state = 1;
    context->handler_frame = frame;
    context->handler_ei = clause;
    // A handle from an earlier exception may still be held; it is freed before being replaced, or
    // it would keep that object alive.
    if (context->exc_gchandle)
        vorn_gchandle_free(context->exc_gchandle);
    // The handle keeps the exception reachable until the interpreter picks it up. It is not
    // pinned, so the object may still move.
    context->exc_gchandle = vorn_gchandle_new(ex, false);
    // The catch handler finds the exception in its clause's variable.
    if (clause && frame) {
        auto *ei = static_cast<VornJitExceptionClause *>(clause);
        *reinterpret_cast<VornObject **>(static_cast<uint8_t *>(frame->stack) + ei->exvar_offset) = ex;
    }
    context->handler_ip = static_cast<const uint16_t *>(handler_ip);
}

void interp_get_resume_state(const VornJitTls *jit_tls, bool *has_resume_state, void **interp_frame,
                             void **handler_ip)
{
    if (!jit_tls)
        vorn_assertion_message(__FILE__, __LINE__, "jit_tls");
    auto *context = static_cast<ThreadContext *>(jit_tls->interp_context);
    *has_resume_state = context && context->has_resume_state;
    // Without a resume state the other two outputs are left untouched, so callers must test the
    // flag before reading them. A thread with no interpreter context also reports false.
    if (!*has_resume_state)
        return;
    *interp_frame = context->handler_frame;
    *handler_ip = const_cast<uint16_t *>(context->handler_ip);
}

// Frame access. A frame's method record must exist.
namespace {

InterpFrame *checked_frame(void *frame)
{
    auto *iframe = static_cast<InterpFrame *>(frame);
    if (!iframe->imethod)
        vorn_assertion_message(__FILE__, __LINE__, "iframe->imethod");
    return iframe;
}

// A call-out frame has no method record: its offsets follow the call's signature.
uint8_t *arg_address(InterpFrame *iframe, VornMethodSignature *sig, int index)
{
    return static_cast<uint8_t *>(iframe->stack) + get_arg_offset(iframe->imethod, sig, index);
}

} // namespace

// The saved ip lies past the instruction being run, so stepping back one 16-bit unit gives an
// address inside it. The frame must have a saved ip; there is no fallback for null here.
void *interp_frame_get_ip(void *frame) { return const_cast<uint16_t *>(checked_frame(frame)->state.ip - 1); }

void *interp_frame_get_arg(void *frame, int pos)
{
    InterpFrame *iframe = checked_frame(frame);
    // pos counts declared parameters without 'this', while offsets count it: pos 0 of an instance
    // method is index 1.
    return arg_address(iframe, nullptr, pos + iframe->imethod->hasthis);
}

void *interp_frame_get_local(void *frame, int pos)
{
    InterpFrame *iframe = checked_frame(frame);
    return static_cast<uint8_t *>(iframe->stack) + iframe->imethod->local_offsets[pos];
}

void *interp_frame_get_this(void *frame)
{
    InterpFrame *iframe = checked_frame(frame);
    if (!iframe->imethod->hasthis)
        vorn_assertion_message(__FILE__, __LINE__, "iframe->imethod->hasthis");
    // Gives the address of the slot holding 'this', which is the first on the frame's stack, not
    // the reference itself.
    return iframe->stack;
}

void interp_frame_arg_to_data(void *frame, VornMethodSignature *sig, int index, void *data)
{
    // The frame is not checked for a method record, because call_native passes frames without one.
    // index is -1 for the return value; otherwise 'this', if present, takes 0 and the parameters
    // follow, so index 2 of an instance method is params[1].
    auto *iframe = static_cast<InterpFrame *>(frame);
    if (index == -1) {
        stackval_to_data(sig->ret, iframe->retval, data, native_layout(sig));
    } else if (sig->hasthis && index == 0) {
        memcpy(data, iframe->stack, sizeof(void *));
    } else {
        stackval_to_data(sig->params[index - sig->hasthis], arg_address(iframe, sig, index), data,
                         native_layout(sig));
    }
}

void interp_data_to_frame_arg(void *frame, VornMethodSignature *sig, int index, const void *data)
{
    auto *iframe = static_cast<InterpFrame *>(frame);
    if (index == -1) {
        // The reverse of interp_frame_arg_to_data with the same index rule: data is in the
        // signature's layout and is converted to the interpreter's stack form.
        stackval_from_data(sig->ret, iframe->retval, data, native_layout(sig));
    } else if (sig->hasthis && index == 0) {
        memcpy(iframe->stack, data, sizeof(void *));
    } else {
        stackval_from_data(sig->params[index - sig->hasthis], arg_address(iframe, sig, index), data,
                           native_layout(sig));
    }
}

void *interp_frame_arg_to_storage(void *frame, VornMethodSignature *sig, int index)
{
    auto *iframe = static_cast<InterpFrame *>(frame);
    if (index == -1)
        return iframe->retval;
    // Returns the slot itself with no conversion, so the caller sees the value in its interpreter
    // stack form.
    return arg_address(iframe, sig, index);
}

void *interp_frame_get_parent(void *frame) { return checked_frame(frame)->parent; }

// Frame iteration: the iterator's first word is the next frame to report.
void interp_frame_iter_init(void *iter, void *interp_exit_data) { *static_cast<void **>(iter) = interp_exit_data; }

bool interp_frame_iter_next(void *iter, VornStackFrameInfo *frame)
{
    auto **next = static_cast<InterpFrame **>(iter);
    memset(frame, 0, sizeof *frame);
    InterpFrame *f = *next;
    // Skips call-out frames, which have no method record, and methods without code or jit info,
    // since both are read below.
    while (f && (!f->imethod || !f->imethod->code || !f->imethod->jinfo))
        f = f->parent;
    if (!f)
        return false;
    InterpMethod *imethod = f->imethod;
    VornMethod *method = imethod->method;
    frame->interpreter_frame = f;
    frame->frame_address = reinterpret_cast<uint8_t *>(f);
    // A frame that is running a clause reports that clause's code range; for other frames the
    // scope stays null from the clear above.
    if (f->clause_args) {
        frame->clause_scope_start = reinterpret_cast<uint8_t *>(const_cast<uint16_t *>(f->clause_args->start_ip));
        frame->clause_scope_end = reinterpret_cast<uint8_t *>(const_cast<uint16_t *>(f->clause_args->end_ip));
    }
    frame->interp_entered_from_compiled = f->entered_from_compiled;
    frame->ji = imethod->jinfo;
    frame->method = frame->actual_method = method;
    // Any code type other than IL, whose value is 0, makes the mask test non-zero and counts as
    // native.
    bool native = (method->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL) ||
                  (method->iflags & (METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL | METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK));
    if (native) {
        frame->type = FRAME_TYPE_MANAGED_TO_NATIVE;
        frame->native_offset = -1;
    } else {
        frame->type = FRAME_TYPE_INTERP;
        // Offsets are in bytes and point to the unit before ip: with ip at code + 10 units the
        // offset is 20 - 2 = 18. A frame with no saved ip is given code + 2, which yields 4 - 2 =
        // 2.
        const uint16_t *at = f->state.ip ? f->state.ip : imethod->code + 2;
        frame->native_offset = static_cast<int32_t>((reinterpret_cast<const uint8_t *>(at) -
                                                     reinterpret_cast<const uint8_t *>(imethod->code)) - 2);
        frame->managed = method->wrapper_type == VORN_WRAPPER_NONE || method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD;
    }
    frame->il_offset = -1;
    *next = f->parent;
    return true;
}
