// The transformation driver: prepares a method for the code generator (class initialisation, the
// generic context, the IL header, a wrapper for methods the runtime implements), runs it on a
// private copy of the InterpMethod without any lock, and publishes the result under the default
// memory manager's lock: the first publisher wins, and a reader that sees `transformed` set (after
// the full fence that precedes it) sees the whole result. The record's first two words (method and
// table link) are never rewritten: other threads may walk the memory manager's table through them.
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/jit-mem-manager.h"
#include "icall/registry/jit-icall-reg.h"
#include "interp/core/interp-options.h"
#include "interp/transform/transform.h"
#include "marshal/wrappers/delegate-wrappers.h"
#include "marshal/wrappers/native-wrappers.h"
#include "marshal/wrappers/unsafe-accessor.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-update.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/debug/seq-points.h"
#include "utils/os/vorn-time.h"
#include "vm/types/class-init.h"
#include "vm/tables/jit-info.h"
#include "metadata/profiler/profiler.h"
#include "vm/types/vtable.h"

namespace {

constexpr uint16_t METHOD_IMPL_CODE_TYPE_RUNTIME = 3;

bool is_runtime_implemented(VornMethod *method)
{
    // The internal-call bit is tested alone, but the code type is a field of several bits: it is
    // masked and compared for equality, so a value that merely shares a bit with 3 does not count
    // as runtime-implemented.
    return (method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL) ||
           (method->iflags & METHOD_IMPL_ATTRIBUTE_CODE_TYPE_MASK) == METHOD_IMPL_CODE_TYPE_RUNTIME;
}

// An inflated method carries its own context. Otherwise the context of the method's generic
// container is used, and a method without a container yields null, which is passed on to generate
// as it is.
VornGenericContext *generic_context_of(VornMethod *method)
{
    if (method->is_inflated)
        return vorn_method_get_context(method);
    VornGenericContainer *container = vorn_method_get_generic_container(method);
    return container ? &container->context : nullptr;
}

// jinfo may be null: runtime_wrapper passes null for an internal call whose record is published
// without code.
void raise_jit_done(VornMethod *method, VornJitInfo *jinfo)
{
    if (vorn_profiler_counters.jit_done_count)
        vorn_profiler_raise_jit_done(method, jinfo);
}

// Publishes a record that has no code of its own (an internal call without a wrapper).
void publish_without_code(InterpMethod *imethod)
{
    VornMemManager *mm = get_default_mem_manager();
    vorn_mem_manager_lock(mm);
    // The flag is tested under the lock, so a record that another thread has already published is
    // neither rewritten nor counted a second time.
    if (!imethod->transformed) {
        imethod->alloca_size = MINT_STACK_SLOT_SIZE;
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        imethod->transformed = 1;
        __atomic_fetch_add(&vorn_interp_stats.methods_transformed, 1, __ATOMIC_RELAXED);
    }
    vorn_mem_manager_unlock(mm);
}

// The wrapper that runs a method the runtime implements; null with the error set (or, for an
// internal call without a wrapper, null with the record published without code).
VornMethod *runtime_wrapper(InterpMethod *imethod, VornError *error, bool *published)
{
    VornMethod *method = imethod->method;
    VornMethodSignature *sig = vorn_method_signature(method);
    bool icall = method->iflags & METHOD_IMPL_ATTRIBUTE_INTERNAL_CALL;
    // An instance internal call on an array class (rank above 0) gets no native wrapper here, nor
    // does one without a signature. Both go on to the delegate names below and, when none fits,
    // end in the error. A static internal call takes this branch whatever the rank.
    if (icall && sig && (!sig->hasthis || !m_class_get_rank(method->klass))) {
        VornMethod *wrapper = vorn_marshal_get_native_wrapper(method, true, false);
        if (!wrapper) {
            publish_without_code(imethod);
            raise_jit_done(method, nullptr);
            *published = true;
        }
        return wrapper;
    }
    VornMethod *wrapper = nullptr;
    // The names count only on a class whose direct parent is the multicast delegate class. With
    // any other parent, or any other method name, wrapper stays null and the error below is set.
    if (method->klass->parent == vorn_defaults.multicastdelegate_class) {
        const char *name = method->name;
        if (!strcmp(name, ".ctor"))
            wrapper = vorn_marshal_get_icall_wrapper(
                vorn_find_jit_icall_info(VORN_JIT_ICALL_ves_icall_vorn_delegate_ctor_interp), true);
        else if (!strcmp(name, "BeginInvoke"))
            wrapper = vorn_marshal_get_delegate_begin_invoke(method);
        else if (!strcmp(name, "EndInvoke"))
            wrapper = vorn_marshal_get_delegate_end_invoke(method);
        else if (!strcmp(name, "Invoke"))
            wrapper = vorn_marshal_get_delegate_invoke(method, nullptr);
    }
    if (!wrapper)
        vorn_error_set_generic_error(error, "System", "InvalidProgramException",
                                     "Method '%s' has no code the interpreter can run", method->name);
    return wrapper;
}

// Returns the method itself when it has no accessor attribute, the accessor's wrapper when it has
// one, and null only with the error set. A false answer from the lookup covers both "no attribute"
// and "could not be read", so the error has to tell them apart.
VornMethod *unsafe_accessor_or_self(VornMethod *method, VornError *error)
{
    int kind = 0;
    char *member = nullptr;
    if (!vorn_method_get_unsafe_accessor_attr_data(method, &kind, &member, error))
        return is_ok(error) ? method : nullptr;
    VornMethod *wrapper = vorn_marshal_get_unsafe_accessor_wrapper(method, kind, member);
    if (!wrapper)
        vorn_error_set_generic_error(error, "System", "InvalidProgramException", "%s", "");
    return wrapper;
}

// Called from publish with the default memory manager's lock held, which keeps the lookup and the
// insert together. An entry already stored for the method stays.
void register_seq_points(InterpMethod *imethod)
{
    VornJitInfo *jinfo = imethod->jinfo;
    if (!jinfo || !jinfo->seq_points)
        return;
    VornJitMemManager *jit_mm = jit_mm_for_mem_manager(get_default_mem_manager());
    if (!vorneg_g_hash_table_lookup(jit_mm->seq_points, imethod->method))
        g_hash_table_insert(jit_mm->seq_points, imethod->method, jinfo->seq_points);
}

// When another thread has published first, nothing is copied from the private record and the
// shared one keeps that thread's result.
void publish(InterpMethod *shared, InterpMethod *private_copy)
{
    VornMemManager *mm = get_default_mem_manager();
    vorn_mem_manager_lock(mm);
    if (!shared->transformed) {
        // Offsets another thread published meanwhile stay: they are the same array's content.
        uint32_t *arg_offsets = __atomic_load_n(&shared->arg_offsets, __ATOMIC_ACQUIRE);
        // Bytes before `code` are left alone, so a field that must never be rewritten in a shared
        // record has to be declared before `code`, and one that generate fills in has to come at
        // or after it.
        constexpr size_t kept = offsetof(InterpMethod, code);
        memcpy(reinterpret_cast<char *>(shared) + kept, reinterpret_cast<char *>(private_copy) + kept,
               sizeof(InterpMethod) - kept);
        if (arg_offsets)
            shared->arg_offsets = arg_offsets;
        // Whatever value the private copy carried for the flag, it becomes 0 here and turns to 1
        // only past the fence, after the copied fields and arg_offsets are in place.
        shared->transformed = 0;
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        shared->transformed = 1;
        __atomic_fetch_add(&vorn_interp_stats.methods_transformed, 1, __ATOMIC_RELAXED);
        vorn_jit_count_interp_method();
        register_seq_points(shared);
    }
    vorn_mem_manager_unlock(mm);
}

} // namespace

void vorn_interp_transform_init(void) {}

// Null has two meanings: the method has no body (error clear) or its header could not be read
// (error set). Callers must look at the error, not only at the result.
VornMethodHeader *interp_method_get_header(VornMethod *method, VornError *error)
{
    error_init(error);
    if (vorn_method_has_no_body(method))
        return nullptr;
    return vorn_method_get_header_checked(method, error);
}

void vorn_interp_transform_method(InterpMethod *imethod, ThreadContext *context, VornError *error)
{
    (void)context;
    error_init(error);
    vorn_metadata_update_thread_expose_published();
    VornMethod *method = imethod->method;
    // A method of a type such as List<T> with T still open cannot run, so it is refused before a
    // vtable is asked for.
    if (vorn_class_is_open_constructed_type(m_class_get_byval_arg(method->klass))) {
        vorn_error_set_invalid_operation(error,
                                         "Could not execute the method because the containing type is not fully instantiated.");
        return;
    }
    VornVtable *vtable = vorn_class_vtable_checked(method->klass, error);
    if (!vtable)
        return;
    // The class is initialised before any code is generated. If that fails, the error is set and
    // the record stays untransformed.
    if (!vtable->initialized && !vorn_runtime_class_init_full(vtable, error))
        return;
    if (vorn_profiler_counters.jit_begin_count)
        vorn_profiler_raise_jit_begin(method);
    // Taken from the original method, before `transformed` may be replaced by a wrapper; generate
    // receives this context together with the wrapper.
    VornGenericContext *generic_context = generic_context_of(method);
    VornMethod *transformed = method;
    VornMethodHeader *header = nullptr;
    if (is_runtime_implemented(method)) {
        // Another thread may have finished the record already; it is then only reported, and no
        // wrapper is looked up.
        if (imethod->transformed) {
            raise_jit_done(method, imethod->jinfo);
            return;
        }
        bool published = false;
        transformed = runtime_wrapper(imethod, error, &published);
        // Null means either a failure, with the error set, or a record already published without
        // code, with the error clear. In both cases there is nothing left to generate.
        if (!transformed)
            return;
        header = interp_method_get_header(transformed, error);
        if (!is_ok(error))
            return;
    }
    // Reached by ordinary methods and by a wrapper for which the call above found no body. The
    // accessor check comes first because it may swap the method, and the header must belong to the
    // method that is finally transformed.
    if (!header) {
        transformed = unsafe_accessor_or_self(transformed, error);
        if (!transformed)
            return;
        header = vorn_method_get_header_checked(transformed, error);
        if (!header)
            return;
    }
    InterpMethod private_copy = *imethod;
    int64_t start = vorn_100ns_ticks();
    generate(transformed, header, &private_copy, generic_context, error);
    // Counted in units of 100 ns, so 25 ticks are 2.5 microseconds. Failed transformations count
    // too, since the error is checked only afterwards.
    __atomic_fetch_add(&vorn_interp_stats.transform_time, vorn_100ns_ticks() - start, __ATOMIC_RELAXED);
    // Freed before the error check, so that success and failure both release the header.
    vorn_metadata_free_mh(header);
    if (!is_ok(error))
        return;
    publish(imethod, &private_copy);
    // Raised after the lock is released. The jinfo comes from the shared record, so a thread that
    // lost the race reports the winner's, and `transformed` may be a wrapper rather than the
    // requested method.
    raise_jit_done(transformed, imethod->jinfo);
}
