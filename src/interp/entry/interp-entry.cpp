// Entering the interpreter from native and compiled code: native-callable entry addresses (a
// per-method trampoline that hands the method's record to the compiled interp-in wrapper of its
// signature, which calls an entry thunk with the argument addresses; or, where no wrapper
// compiles, to the native-to-interpreter trampoline, which packs the native arguments into a call
// context for interp_entry_from_trampoline), the engine's runtime invoke, and the
// delegate set-up of interpreted delegates. Each entry runs one bottom frame on the thread's
// interpreter stack and restores its stack pointer on every path it returns by (a run the
// dispatcher unwinds past is ended by the next interpreter code, see InterpEntryMark). An entry
// from compiled code links a record naming its caller for the whole run, so the dispatcher
// searches the caller's frames for an exception the run does not catch; an exception that still
// leaves an entry is raised again in the native caller.
#include "interp/entry/interp-entry.h"

#include "engine/exceptions/exception-dispatch.h"
#include "engine/generic-sharing/wrapper-shared-sigs.h"
#include "engine/interp-glue/interp-wrappers.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "icall/registry/jit-icall-reg.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/jit-tls.h"
#include "engine/runtime/llvmonly-ftndesc.h"
#include "engine/trampolines/mini-trampolines.h"
#include "engine/trampolines/tramp-info.h"
#include "engine/trampolines/trampolines-amd64.h"
#include "interp/entry/interp-entry-thunks.h"
#include "interp/exec/interp-exec.h"
#include "interp/core/interp-records.h"
#include "interp/exec/interp-stackval.h"
#include "interp/transform/transform.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-dyncall.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/runtime-invoke.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/method-full-name.h"
#include "metadata/types/method-signature.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/error-exception.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object-helpers.h"
#include "vm/objects/object.h"
#include "vm/tables/jit-info.h"
#include "vm/threads/threads.h"
#include "vm/types/class-init.h"
#include "vm/types/vtable.h"

namespace {

// The runtime-invoke wrapper's arguments: object, parameter array, exception out, method.
constexpr size_t RUNTIME_INVOKE_ARGS_SIZE = 4 * sizeof(void *);

std::atomic<void *> native_to_interp;

void *native_to_interp_trampoline(void)
{
    if (void *t = native_to_interp.load(std::memory_order_acquire))
        return t;
    VornTrampInfo *info = nullptr;
    void *t = vorn_arch_get_native_to_interp_trampoline(&info);
    vorn_tramp_info_register(info, nullptr);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    native_to_interp.store(t, std::memory_order_release);
    return t;
}

size_t align16(size_t n) { return (n + 15) & ~static_cast<size_t>(15); }

// The signature an entry is called with: a string constructor returns its string.
VornMethodSignature *entry_signature(InterpMethod *imethod)
{
    VornMethod *method = imethod->method;
    VornMethodSignature *sig = vorn_method_signature(method);
    if (!method->string_ctor)
        return sig;
    VornMethodSignature *copy =
        vorn_metadata_signature_dup_mem_manager(interp_method_mem_manager(method), sig);
    copy->ret = m_class_get_byval_arg(vorn_defaults.string_class);
    return copy;
}

// The context of an entry whose own native frame is native_frame, with the runs the dispatcher
// left behind ended.
ThreadContext *entry_context(uintptr_t native_frame)
{
    ThreadContext *context = get_context();
    interp_drop_abandoned_runs(context, native_frame);
    return context;
}

// Runs frame as a bottom frame on the context inside a GC-unsafe region named region, restoring
// the stack pointer to the frame's base afterwards. native_frame is the entry function's frame.
void run_entry_frame(InterpFrame *frame, ThreadContext *context, size_t args_size, const char *region,
                     uintptr_t native_frame)
{
    uint8_t *sp = static_cast<uint8_t *>(frame->stack);
    int32_t depth = interp_enter_run(context, native_frame);
    context->stack_pointer = sp + align16(args_size);
    if (context->stack_pointer >= context->stack_end)
        vorn_assertion_message(__FILE__, __LINE__, "context->stack_pointer < context->stack_end");
    VORN_STACKDATA_NAMED(stackdata, region);
    void *cookie = vorn_threads_enter_gc_unsafe_region_internal(&stackdata);
    vorn_interp_exec_method(frame, context, nullptr);
    vorn_threads_exit_gc_unsafe_region_internal(cookie, &stackdata);
    interp_leave_run(context, depth);
    context->stack_pointer = sp;
}

// The exception an entry's frame left, taken out of the context (null when it returned).
VornObject *take_escaped_exception(ThreadContext *context)
{
    if (!context->has_resume_state)
        return nullptr;
    VornObject *exception = interp_pending_exception(context);
    interp_clear_pending_exception(context);
    return exception;
}

// Links a record naming the compiled caller of an entry: the caller's stack pointer after the
// call (where the trampoline's stack arguments start, or just above a thunk's return address)
// and its frame pointer (which the trampoline or thunk saved just below its return address) let
// the dispatcher unwind into it.
void link_caller_record(uintptr_t stack, VornLmf *lmf)
{
    *lmf = VornLmf{};
    lmf->rsp = stack;
    lmf->rbp = *reinterpret_cast<uintptr_t *>(stack - 2 * sizeof(uintptr_t));
    VornLmf **lmf_addr = vorn_get_lmf_addr();
    lmf->previous_lmf = reinterpret_cast<uintptr_t>(*lmf_addr);
    *lmf_addr = lmf;
}

// Raises exception in the compiled caller of an entry, whose record is still linked.
[[noreturn]] void raise_in_caller(VornObject *exception)
{
    // The trace recorded so far (the interpreted frames the exception left) is kept: the
    // dispatcher appends the caller's frames to it.
    if (vorn_object_is_exception(exception))
        reinterpret_cast<VornException *>(exception)->caught_in_unmanaged = 1;
    vorn_raise_exception(reinterpret_cast<VornException *>(exception));
}

// The function the native-to-interpreter trampoline calls for a method of signature sig: for a
// platform-invoke signature interp_entry_from_trampoline itself; otherwise the compiled wrapper
// that links a last-managed-frame record around start-up's forwarding to it, made once. A binary
// without that forwarding (one that runs the interpreter without start-up) calls the entry itself.
void *trampoline_entry_function(VornMethodSignature *sig)
{
    static std::atomic<void *> wrapped;
    auto direct = reinterpret_cast<void *>(&interp_entry_from_trampoline);
    if (sig->pinvoke)
        return direct;
    if (void *code = wrapped.load(std::memory_order_acquire))
        return code;
    void *forwarder = vorn_find_jit_icall_info(VORN_JIT_ICALL_vorn_interp_entry_from_trampoline)->func;
    if (!forwarder)
        return direct;
    VornMethod *wrapper = mini_get_interp_lmf_wrapper("vorn_interp_entry_from_trampoline", forwarder);
    VornError error;
    error_init(&error);
    void *code = vorn_jit_compile_method_jit_only(wrapper, &error);
    if (!code)
        vorn_assertion_message(__FILE__, __LINE__, "entry_func");
    std::atomic_thread_fence(std::memory_order_seq_cst);
    wrapped.store(code, std::memory_order_release);
    return code;
}

// The method an entry of imethod runs for this_arg: a delegate's Invoke runs the invoke wrapper
// made for that delegate.
InterpMethod *entry_run_method(InterpMethod *imethod, void *this_arg)
{
    if (!imethod->is_invoke)
        return imethod;
    VornMethod *invoke = vorn_marshal_get_delegate_invoke(imethod->method, static_cast<VornObject *>(this_arg));
    return vorn_interp_get_imethod(invoke);
}

// 'this' of an unboxing entry: the boxed value's address.
void *unboxed_this(void *this_arg)
{
    auto *obj = static_cast<VornObject *>(this_arg);
    if (!m_class_is_valuetype(vorn_object_get_class(obj)))
        vorn_assertion_message(__FILE__, __LINE__, "m_class_is_valuetype (vorn_object_class (obj))");
    return reinterpret_cast<uint8_t *>(obj) + sizeof(VornObject);
}

// Copies an entry's arguments onto the interpreter stack at sp.
void copy_entry_arguments(InterpMethod *imethod, VornMethodSignature *sig, const InterpEntryData *data,
                          void *this_arg, uint8_t *sp)
{
    if (sig->hasthis)
        memcpy(sp, &this_arg, sizeof this_arg);
    void *const *addresses = data->many_args ? data->many_args : data->args;
    for (int i = 0; i < sig->param_count; i++) {
        uint8_t *slot = sp + get_arg_offset(imethod, sig, i + sig->hasthis);
        if (sig->params[i]->byref)
            memcpy(slot, &addresses[i], sizeof(void *));
        else
            stackval_from_data(sig->params[i], slot, addresses[i], false);
    }
}

// Stores the return value at slot through res: integer-like values widened to 8 bytes (the
// interp-in wrapper's return local is a native int), anything else in its own layout.
void store_entry_result(VornType *ret, const void *slot, void *res)
{
    int64_t wide;
    int32_t small;
    memcpy(&small, slot, sizeof small);
    switch (ret->byref ? 0 : vorn_type_get_underlying_type(ret)->type) {
    case VORN_TYPE_BOOLEAN:
    case VORN_TYPE_U1: wide = static_cast<uint8_t>(small); break;
    case VORN_TYPE_CHAR:
    case VORN_TYPE_U2: wide = static_cast<uint16_t>(small); break;
    case VORN_TYPE_U4: wide = static_cast<uint32_t>(small); break;
    case VORN_TYPE_I1: wide = static_cast<int8_t>(small); break;
    case VORN_TYPE_I2: wide = static_cast<int16_t>(small); break;
    case VORN_TYPE_I4: wide = small; break;
    default: stackval_to_data(ret, slot, res, false); return;
    }
    memcpy(res, &wide, sizeof wide);
}

// Attaches the calling thread for a method that needs it, for one entry's length.
struct EntryAttach {
    void *cookie = nullptr;
    void *stackdata = nullptr;
    explicit EntryAttach(InterpMethod *imethod)
    {
        if (imethod->needs_thread_attach)
            cookie = vorn_threads_attach_coop(vorn_get_root_domain(), &stackdata);
    }
    ~EntryAttach()
    {
        if (cookie)
            vorn_threads_detach_coop(cookie, &stackdata);
    }
    EntryAttach(const EntryAttach &) = delete;
    EntryAttach &operator=(const EntryAttach &) = delete;
};

// The compiled interp-in wrapper for sig, or null when it cannot be compiled (the entry then goes
// through the native-to-interpreter trampoline).
void *compiled_in_wrapper(VornMethodSignature *sig)
{
    VornError error;
    error_init(&error);
    void *code = vorn_jit_compile_method_jit_only(mini_get_interp_in_wrapper(sig), &error);
    if (!is_ok(&error)) {
        vorn_error_cleanup(&error);
        return nullptr;
    }
    return code;
}

// Runs the method of an entry and stores its result through data->res: integer-like values
// widened to 8 bytes for the interp-in wrapper (widen), in the return type's own layout otherwise.
void run_entry(InterpEntryData *data, uintptr_t caller_sp, bool widen)
{
    auto raw = reinterpret_cast<uintptr_t>(data->rmethod);
    auto *imethod = reinterpret_cast<InterpMethod *>(raw & ~static_cast<uintptr_t>(1));
    void *this_arg = (raw & 1) ? unboxed_this(data->this_arg) : data->this_arg;
    VornObject *escaped = nullptr;
    // Stays linked when an exception leaves the run: it is raised in the caller from here.
    VornLmf caller_record;
    {
        EntryAttach attach(imethod);
        auto native_frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
        ThreadContext *context = entry_context(native_frame);
        uint8_t *sp = context->stack_pointer;
        VornMethodSignature *sig = entry_signature(imethod);
        copy_entry_arguments(imethod, sig, data, this_arg, sp);
        InterpFrame frame{};
        frame.imethod = entry_run_method(imethod, this_arg);
        frame.stack = frame.retval = sp;
        frame.entered_from_compiled = 1;
        size_t args_size = get_arg_offset(imethod, sig, sig->param_count + sig->hasthis);
        link_caller_record(caller_sp, &caller_record);
        run_entry_frame(&frame, context, args_size, "interp_entry", native_frame);
        escaped = take_escaped_exception(context);
        if (!escaped) {
            vorn_pop_lmf(&caller_record);
            if ((sig->ret->type != VORN_TYPE_VOID || sig->ret->byref) && widen)
                store_entry_result(sig->ret, sp, data->res);
            else if (sig->ret->type != VORN_TYPE_VOID || sig->ret->byref)
                stackval_to_data(sig->ret, sp, data->res, false);
            return;
        }
    }
    raise_in_caller(escaped);
}

} // namespace

void interp_entry(InterpEntryData *data, uintptr_t caller_sp) { run_entry(data, caller_sp, true); }

void interp_entry_llvmonly(void *res, void **args, void *imethod_arg)
{
    auto *imethod = static_cast<InterpMethod *>(imethod_arg);
    InterpEntryData data{};
    data.rmethod = imethod;
    data.res = res;
    if (entry_signature(imethod)->hasthis) {
        data.this_arg = *static_cast<void **>(args[0]);
        args++;
    }
    data.many_args = args;
    // This function keeps a frame pointer (it takes its frame's address): the caller's stack
    // pointer lies two words above it, as for the entry thunks.
    run_entry(&data, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) + 2 * sizeof(void *), false);
}

void interp_entry_from_trampoline(void *ccontext_arg, void *imethod_arg, void *, void *, void *, void *)
{
    auto *ccontext = static_cast<CallContext *>(ccontext_arg);
    auto *imethod = static_cast<InterpMethod *>(imethod_arg);
    auto native_frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    ThreadContext *context = entry_context(native_frame);
    uint8_t *sp = context->stack_pointer;
    VornMethodSignature *sig = entry_signature(imethod);
    InterpFrame frame{};
    frame.imethod = imethod;
    frame.stack = frame.retval = sp;
    frame.entered_from_compiled = 1;
    CallInfo *cinfo = vorn_arch_get_interp_native_call_info(nullptr, sig);
    void *ret_storage = vorn_arch_get_native_call_context_args(ccontext, &frame, sig, cinfo);
    size_t args_size = get_arg_offset(imethod, sig, sig->param_count + sig->hasthis);
    VornLmf caller_record;
    link_caller_record(reinterpret_cast<uintptr_t>(ccontext->stack), &caller_record);
    run_entry_frame(&frame, context, args_size, "interp_entry_from_trampoline", native_frame);
    if (VornObject *exception = take_escaped_exception(context)) {
        vorneg_g_free(cinfo);
        raise_in_caller(exception);
    }
    vorn_pop_lmf(&caller_record);
    vorn_arch_set_native_call_context_ret(ccontext, &frame, sig, cinfo, ret_storage);
    vorneg_g_free(cinfo);
}

void *interp_create_method_pointer(VornMethod *method, bool compile, VornError *error)
{
    error_init(error);
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    if (void *entry = __atomic_load_n(&imethod->jit_entry, __ATOMIC_ACQUIRE))
        return entry;
    if (compile && !__atomic_load_n(&imethod->transformed, __ATOMIC_ACQUIRE)) {
        vorn_interp_transform_method(imethod, get_context(), error);
        if (!is_ok(error))
            return nullptr;
    }
    // The descriptor the entry passes on: the entry function and the record (room for four
    // words, never freed).
    auto **desc = static_cast<void **>(interp_method_alloc0(method, 4 * sizeof(void *)));
    desc[1] = imethod;
    VornMethodSignature *sig = entry_signature(imethod);
    void *target = compiled_in_wrapper(sig);
    if (target) {
        desc[0] = interp_entry_function(sig);
    } else {
        desc[0] = trampoline_entry_function(vorn_method_signature(method));
        target = native_to_interp_trampoline();
    }
    void *entry = vorn_create_ftnptr_arg_trampoline(desc, target);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    __atomic_store_n(&imethod->jit_entry, entry, __ATOMIC_RELEASE);
    return entry;
}

void *interp_create_method_pointer_llvmonly(VornMethod *method, bool unbox, VornError *error)
{
    error_init(error);
    InterpMethod *imethod = vorn_interp_get_imethod(method);
    void **slot = unbox ? &imethod->llvmonly_unbox_entry : &imethod->jit_entry;
    if (void *entry = __atomic_load_n(slot, __ATOMIC_ACQUIRE))
        return entry;
    VornMethodSignature *sig = entry_signature(imethod);
    VornMethod *wrapper = sig->param_count <= INTERP_ENTRY_THUNK_MAX_PARAMS ? mini_get_gsharedvt_in_sig_wrapper(sig)
                                                                             : mini_get_interp_in_wrapper(sig);
    VornError compile_error;
    error_init(&compile_error);
    void *code = vorn_jit_compile_method_jit_only(wrapper, &compile_error);
    if (!code || !is_ok(&compile_error)) {
        char *wrapper_name = vorn_method_full_name(wrapper, true);
        char *method_name = vorn_method_full_name(method, true);
        g_error("* Assertion at %s:%d, condition `%s' not met, function:%s, couldn't compile wrapper \"%s\" for "
                "\"%s\", due to %s\n",
                __FILE__, __LINE__, "is_ok (error)", "interp_create_method_pointer_llvmonly", wrapper_name, method_name,
                vorn_error_get_message(&compile_error));
    }
    void *entry_func = interp_entry_function(sig);
    if (!entry_func)
        vorn_assertion_message(__FILE__, __LINE__, "entry_func");
    auto tagged = reinterpret_cast<uintptr_t>(imethod) | (unbox ? 1 : 0);
    VornFtnDesc *inner = mini_llvmonly_create_ftndesc(method, entry_func, reinterpret_cast<void *>(tagged));
    VornFtnDesc *outer = mini_llvmonly_create_ftndesc(method, code, inner);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    __atomic_store_n(slot, static_cast<void *>(outer), __ATOMIC_RELEASE);
    return outer;
}

VornObject *interp_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc, VornError *error)
{
    error_init(error);
    if (exc)
        *exc = nullptr;
    VornVtable *vtable = vorn_class_vtable_checked(method->klass, error);
    if (!vtable || !vorn_runtime_class_init_full(vtable, error)) {
        if (exc && !is_ok(error))
            *exc = vorn_error_convert_to_exception(error);
        return nullptr;
    }
    auto native_frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    ThreadContext *context = entry_context(native_frame);
    uint8_t *sp = context->stack_pointer;
    VornMethod *target = method;
    if (target->flags & METHOD_ATTRIBUTE_PINVOKE_IMPL)
        target = vorn_marshal_get_native_wrapper(target, true, false);
    VornMethod *wrapper = vorn_marshal_get_runtime_invoke_full(target, false, true);
    void *args[4] = {vorn_method_signature(method)->hasthis ? obj : nullptr, params, exc, method};
    static_assert(sizeof args == RUNTIME_INVOKE_ARGS_SIZE);
    memcpy(sp, args, sizeof args);
    InterpFrame frame{};
    frame.imethod = vorn_interp_get_imethod(wrapper);
    frame.stack = frame.retval = sp;
    run_entry_frame(&frame, context, RUNTIME_INVOKE_ARGS_SIZE, "interp_runtime_invoke", native_frame);
    if (VornObject *exception = take_escaped_exception(context)) {
        // Only an invocation without an exception slot leaves the wrapper uncaught.
        vorn_error_set_exception_instance(error, exception);
        return nullptr;
    }
    VornObject *result;
    memcpy(&result, sp, sizeof result);
    return result;
}

void interp_init_delegate(VornObject *del_obj, void **out_tramp_info, VornError *error)
{
    error_init(error);
    auto *del = reinterpret_cast<VornDelegate *>(del_obj);
    if (out_tramp_info)
        *out_tramp_info = nullptr;
    if (del->interp_method) {
        del->method = static_cast<InterpMethod *>(del->interp_method)->method;
    } else if (del->method) {
        del->interp_method = vorn_interp_get_imethod(static_cast<VornMethod *>(del->method));
    } else {
        g_assert_not_reached();
    }
    auto *imethod = static_cast<InterpMethod *>(del->interp_method);
    VornMethod *method = imethod->method;
    if (method->klass->parent == vorn_defaults.multicastdelegate_class && strcmp(method->name, "Invoke") == 0)
        del->interp_method = vorn_interp_get_imethod(vorn_marshal_get_delegate_invoke(method, nullptr));
    if (method->dynamic && !__atomic_load_n(&imethod->transformed, __ATOMIC_ACQUIRE))
        vorn_interp_transform_method(imethod, get_context(), error);
}

void interp_delegate_ctor(void *this_handle, void *target_handle, void *addr, VornError *error)
{
    error_init(error);
    auto **target = static_cast<VornObject **>(target_handle);
    // A pointer to compiled code (a compiled method's, or an entry read back from a delegate)
    // makes an ordinary delegate.
    if (vorn_jit_info_table_find_internal(addr, true, true)) {
        vorn_delegate_ctor(static_cast<VornObject **>(this_handle), target, addr, nullptr, error);
        return;
    }
    auto *imethod = reinterpret_cast<InterpMethod *>(reinterpret_cast<uintptr_t>(addr) & ~static_cast<uintptr_t>(1));
    VornMethod *method = imethod->method;
    if (!method)
        vorn_assertion_message(__FILE__, __LINE__, "imethod->method");
    if (!(method->flags & METHOD_ATTRIBUTE_STATIC)) {
        VornMethod *invoke = vorn_get_delegate_invoke_internal(vorn_object_get_class(*static_cast<VornObject **>(this_handle)));
        if (invoke && vorn_method_signature(invoke)->param_count == vorn_method_signature(method)->param_count &&
            !*target) {
            vorn_error_set_argument(error, "this", "Delegate to an instance method cannot have null 'this'");
            return;
        }
    }
    void *entry = interp_create_method_pointer(method, false, error);
    if (!is_ok(error))
        return;
    auto *del = *static_cast<VornDelegate **>(this_handle);
    del->interp_method = imethod;
    vorn_delegate_ctor(static_cast<VornObject **>(this_handle), target, entry, method, error);
}
