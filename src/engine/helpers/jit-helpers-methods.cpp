// Method pointers, generic virtual calls, delegate construction, reflection objects and the
// value copy of shared value-type code, for compiled code (see jit-helpers.h). The object a
// virtual lookup starts from comes from managed code: null raises NullReferenceException, a
// method the object's class cannot answer raises the lookup's error.
#include "engine/helpers/jit-helpers.h"

#include "eglib/glib.h"
#include "engine/generic-sharing/generic-sharing.h"
#include "engine/compile/jit-compile-on-demand.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"
#include "engine/compile/jit-runtime.h"
#include "engine/trampolines/mini-trampolines.h"
#include "marshal/wrappers/function-pointers.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/image.h"
#include "metadata/types/inflate.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/exceptions/exception.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-helpers.h"
#include "vm/objects/object.h"
#include "vm/domain/runtime-callback-calls.h"
#include "vm/threads/threads.h"

namespace {

// Turns a method, or a receiver plus a method, into an address that compiled code can call, and
// builds the delegates and reflection objects that go with it. The virtual paths first find the
// receiver's own implementation through resolve_virtual, then choose an entry that suits the
// receiver and the generic context. Failures are left pending on the thread and the
// pointer-returning functions give null, so a caller must check for null before using the result.
// Functions that work with object handles open a VornHandleFrame before they make the first
// handle.
constexpr size_t OBJECT_HEADER_SIZE = sizeof(VornObject);

// Hands the collected error to the thread and yields null, so a failing path can do both in one
// return statement.
void *pending(VornError *error)
{
    vorn_error_set_pending_exception(error);
    return nullptr;
}

// The implementation of method for the object's class; null with an exception pending.
VornMethod *resolve_virtual(VornObject *obj, VornMethod *method)
{
    // The class is read from the object below, so a null receiver has to become an exception
    // before that.
    if (!obj) {
        vorn_set_pending_exception(vorn_get_exception_null_reference());
        return nullptr;
    }
    VornError error;
    error_init(&error);
    VornMethod *res = vorn_class_get_virtual_method(vorn_object_get_class(obj), method, &error);
    if (!is_ok(&error))
        return static_cast<VornMethod *>(pending(&error));
    // A lookup may find nothing without setting an error; unless one is made here, the caller
    // would see null with no exception to throw.
    if (!res) {
        vorn_error_set_generic_error(&error, "System", "MissingMethodException", "Method %s not found", method->name);
        return static_cast<VornMethod *>(pending(&error));
    }
    return res;
}

// The class instantiation a resolved class contributes: its own parameters for a definition.
VornGenericInst *own_class_inst(VornClass *klass)
{
    // For an instantiation such as List<int> the second test yields its actual arguments. A class
    // that is neither a definition nor an instantiation gives null, which leaves a context with
    // method arguments only.
    if (VornGenericContainer *container = vorn_class_try_get_generic_container(klass))
        return container->context.class_inst;
    if (VornGenericClass *gclass = vorn_class_try_get_generic_class(klass))
        return gclass->context.class_inst;
    return nullptr;
}

// A compiled entry of res reached through a receiver of a reference type: unboxed when res
// belongs to a value type.
void *unboxed_entry(VornMethod *res)
{
    VornError error;
    error_init(&error);
    void *code = vorn_jit_compile_method(res, &error);
    if (!code)
        return pending(&error);
    // The last argument asks for the unboxing step. vorn_helper_compile_generic_method passes
    // false there because it adjusts the receiver itself.
    return mini_add_method_trampoline(res, code, vorn_method_needs_static_rgctx_invoke(res, true), true);
}

void *ldvirtfn(VornObject *obj, VornMethod *method, bool gshared)
{
    VornMethod *res = resolve_virtual(obj, method);
    if (!res)
        return nullptr;
    // Taken from the requested method, because the resolved one need not carry the method
    // arguments of this call.
    VornGenericContext *requested = method->is_inflated ? vorn_method_get_context(method) : nullptr;
    // Class arguments come from the class that implements the method, method arguments from the
    // request. Asking for Base.M<string> on an object whose override sits in Derived<int> gives
    // Derived<int>.M<string>.
    if (gshared && requested && requested->method_inst) {
        VornGenericContext context = {own_class_inst(res->klass), requested->method_inst};
        VornError error;
        error_init(&error);
        res = vorn_class_inflate_generic_method_checked(res, &context, &error);
        if (!res)
            return pending(&error);
    }
    // A request through a reference type, such as an interface, passes a boxed receiver, while a
    // value type's method expects the address of the value itself. A request already made on a
    // value type takes the plain pointer below.
    if (m_class_is_valuetype(res->klass) && !m_class_is_valuetype(method->klass))
        return unboxed_entry(res);
    return vorn_ldftn(res);
}

} // namespace

void *vorn_ldftn(VornMethod *method)
{
    VornError error;
    error_init(&error);
    // This wrapper kind is compiled at once and its own code address returned, without the jump or
    // context trampolines used below.
    if (method->wrapper_type == VORN_WRAPPER_NATIVE_TO_MANAGED) {
        void *code = vorn_compile_method_checked(method, &error);
        return code ? code : pending(&error);
    }
    void *addr = vorn_create_jump_trampoline(method, false, &error);
    if (!addr)
        return pending(&error);
    // A call through a bare pointer carries no generic context, so a method that needs one gets a
    // second trampoline around the first to supply it.
    if (vorn_method_needs_static_rgctx_invoke(method, false))
        addr = vorn_create_static_rgctx_trampoline(method, addr);
    return addr;
}

void *vorn_get_native_calli_wrapper(VornImage *image, VornMethodSignature *sig, void *func)
{
    // A wrapper without an address would look its target up as a platform-invoke method's.
    if (!func) {
        vorn_set_pending_exception(vorn_get_exception_null_reference());
        return nullptr;
    }
    VornMethodPInvoke piinfo{};
    // One zeroed slot more than there are parameters: two parameters give three slots, none still
    // gives one. The null entries mean that no marshalling description is supplied.
    auto **mspecs = static_cast<VornMarshalSpec **>(vorneg_malloc0(sizeof(VornMarshalSpec *) * (sig->param_count + 1u)));
    VornMethod *wrapper = vorn_marshal_get_native_func_wrapper(image, sig, &piinfo, mspecs, func);
    // Freed before the result is examined, so success and failure both release it.
    vorneg_g_free(mspecs);
    VornError error;
    error_init(&error);
    void *code = wrapper ? vorn_compile_method_checked(wrapper, &error) : nullptr;
    if (code)
        return code;
    // Wrapper creation reports no error of its own, so a null wrapper arrives here with a clean
    // error and becomes an invalid program. A failed compile keeps the error it already has.
    if (is_ok(&error))
        vorn_error_set_invalid_program(&error, "%s", "No native-call wrapper for the signature.");
    return pending(&error);
}

void *vorn_ldvirtfn(VornObject *obj, VornMethod *method)
{
    return ldvirtfn(obj, method, false);
}

void *vorn_ldvirtfn_gshared(VornObject *obj, VornMethod *method)
{
    return ldvirtfn(obj, method, true);
}

// Compiles the implementation now and returns two things: the address to call and, in *this_arg,
// the receiver to pass to it. On failure *this_arg is not written.
void *vorn_helper_compile_generic_method(VornObject *obj, VornMethod *method, void **this_arg)
{
    VornMethod *res = resolve_virtual(obj, method);
    if (!res)
        return nullptr;
    VornError error;
    error_init(&error);
    void *code = vorn_jit_compile_method(res, &error);
    if (!code)
        return pending(&error);
    void *addr = mini_add_method_trampoline(res, code, vorn_method_needs_static_rgctx_invoke(res, true), false);
    // A boxed value starts right after the object header, so with a 16-byte header an object at
    // 0x1000 yields the receiver 0x1010. Objects of reference types are passed unchanged. The
    // object's own class decides, not the class of the resolved method.
    char *receiver = reinterpret_cast<char *>(obj);
    *this_arg = m_class_is_valuetype(vorn_object_get_class(obj)) ? receiver + OBJECT_HEADER_SIZE : receiver;
    return addr;
}

// A delegate's constructor for code calling it with a method's address: the interpreter's
// delegates are set up through its own callback, everything else's by the runtime's.
static void construct_delegate(VornObject *delegate, VornObject *target, void *addr, bool interpreted)
{
    // Must exist before the handles below are made, since they belong to it and last no longer
    // than this function.
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    // A null address is refused before either constructor runs, and the exception names the
    // argument "method".
    if (!addr) {
        vorn_error_set_argument_null(&error, "method", "%s", "");
        vorn_error_set_pending_exception(&error);
        return;
    }
    VornObject **delegate_handle = vorn_handle_new(delegate, nullptr);
    VornObject **target_handle = vorn_handle_new(target, nullptr);
    if (interpreted)
        mini_get_interp_callbacks()->delegate_ctor(delegate_handle, target_handle, addr, &error);
    else
        vorn_delegate_ctor(delegate_handle, target_handle, addr, nullptr, &error);
    if (!is_ok(&error))
        vorn_error_set_pending_exception(&error);
}

void ves_icall_vorn_delegate_ctor(VornObject *delegate, VornObject *target, void *addr)
{
    construct_delegate(delegate, target, addr, false);
}

void ves_icall_vorn_delegate_ctor_interp(VornObject *delegate, VornObject *target, void *addr)
{
    construct_delegate(delegate, target, addr, true);
}

VornObject *vorn_get_assembly_object(VornImage *image)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornObject **obj = vorn_assembly_get_object_handle(image->assembly, &error);
    if (!is_ok(&error))
        return static_cast<VornObject *>(pending(&error));
    // The object is read out of its handle while the frame is still open; the handle itself must
    // not leave the function.
    return *obj;
}

VornObject *vorn_get_method_object(VornMethod *method)
{
    VornHandleFrame frame;
    VornError error;
    error_init(&error);
    VornObject **obj = vorn_method_get_object_handle(method, method->klass, &error);
    if (!is_ok(&error))
        return static_cast<VornObject *>(pending(&error));
    return *obj;
}

void vorn_gsharedvt_value_copy(void *dest, void *src, VornClass *klass)
{
    // Code shared over value types learns only at run time what klass is. A value type is copied
    // whole; otherwise both addresses are slots holding one reference, and the store goes through
    // the collector's write barrier so that the new reference is noticed.
    if (m_class_is_valuetype(klass))
        vorn_value_copy_internal(dest, src, klass);
    else
        vorn_gc_wbarrier_generic_store_internal(dest, *static_cast<VornObject **>(src));
}
