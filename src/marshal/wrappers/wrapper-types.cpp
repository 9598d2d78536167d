// Wrapper information and the mapping of a wrapper back to its method; the kind names are
// the type system's (vorn_wrapper_type_to_str).
#include "marshal/wrappers/wrapper-types.h"

#include "eglib/goutput.h"
#include "eglib/gstring.h"
#include "marshal/bodies/method-builder.h"
#include "metadata/image/image-storage.h"
#include "metadata/types/inflate.h"
#include "metadata/types/method-desc.h"
#include "metadata/class/method-sig-body.h"

namespace {

// Valid only for methods that have a VornMethodWrapper layout. Item 0 of the array holds the item
// count as an integer, not a pointer.
void **wrapper_data(VornMethod *method) { return reinterpret_cast<VornMethodWrapper *>(method)->method_data; }

// An inflated wrapper's information names a method that must still be inflated with the wrapper's
// own generic context, so a wrapper instantiated over int leads to the target over int. A failed
// inflation asserts.
VornMethod *synchronized_target(VornMethod *method, VornWrapperInfo *info)
{
    VornMethod *target = info->d.synchronized_inner.method;
    if (!method->is_inflated)
        return target;
    VornError error;
    error_init(&error);
    target = vorn_class_inflate_generic_method_checked(target, vorn_method_get_context(method), &error);
    g_assertf(is_ok(&error), "%s", "is_ok (error)");
    return target;
}

} // namespace

// The record comes zeroed from the storage of the image of the method's class, so payload fields
// the caller does not set read as 0 or null.
VornWrapperInfo *vorn_wrapper_info_create(VornMethodBuilder *mb, int32_t subtype)
{
    auto *info = static_cast<VornWrapperInfo *>(vorn_image_alloc0(mb->method->klass->image, sizeof(VornWrapperInfo)));
    info->subtype = subtype;
    return info;
}

void vorn_marshal_set_wrapper_info(VornMethod *method, VornWrapperInfo *info)
{
    // A dynamic method's item 1 is an ordinary IL operand, as vorn_wrapper_operand shows, so
    // writing the information there would overwrite it.
    if (method->wrapper_type == VORN_WRAPPER_NONE || method->wrapper_type == VORN_WRAPPER_DYNAMIC_METHOD)
        return;
    void **data = wrapper_data(method);
    g_assert(reinterpret_cast<uintptr_t>(data[0]) >= 1);
    data[1] = info;
}

// The result can be null when no information was attached, so callers must test it.
VornWrapperInfo *vorn_marshal_get_wrapper_info(VornMethod *method)
{
    g_assertf(method->wrapper_type, "%s", "wrapper->wrapper_type");
    return static_cast<VornWrapperInfo *>(vorn_method_get_wrapper_data(method, 1));
}

VornMethod *vorn_marshal_method_from_wrapper(VornMethod *method)
{
    uint32_t kind = method->wrapper_type;
    if (kind == VORN_WRAPPER_NONE || kind == VORN_WRAPPER_DYNAMIC_METHOD)
        return method;
    VornWrapperInfo *info = vorn_marshal_get_wrapper_info(method);
    switch (kind) {
    case VORN_WRAPPER_DELEGATE_INVOKE:
        return info ? info->d.delegate_invoke.method : nullptr;
    case VORN_WRAPPER_RUNTIME_INVOKE:
        // The other runtime-invoke subtypes answer null, as they are not taken to stand for one
        // method.
        if (info && (info->subtype == WRAPPER_SUBTYPE_RUNTIME_INVOKE_DIRECT ||
                     info->subtype == WRAPPER_SUBTYPE_RUNTIME_INVOKE_VIRTUAL))
            return info->d.runtime_invoke.method;
        return nullptr;
    case VORN_WRAPPER_MANAGED_TO_NATIVE:
        // The payload is a union, so the subtype is checked before the method is read. An icall
        // wrapper, for example, may hold an integer id in the same place, which must not be used
        // as a pointer.
        if (info && (info->subtype == WRAPPER_SUBTYPE_NONE || info->subtype == WRAPPER_SUBTYPE_NATIVE_FUNC_AOT ||
                     info->subtype == WRAPPER_SUBTYPE_PINVOKE))
            return info->d.method.method;
        return nullptr;
    case VORN_WRAPPER_SYNCHRONIZED:
        return info ? synchronized_target(method, info) : nullptr;
    case VORN_WRAPPER_UNBOX:
        return info ? info->d.method.method : nullptr;
    default:
        return nullptr;
    }
}

// With prefix "invoke", an instance signature, and types described as void for the return and int
// for one parameter, the result is "invoke_void__this___int". The three underscores are the end of
// "__this__" and the parameter separator.
char *vorn_signature_to_name(VornMethodSignature *sig, const char *prefix)
{
    GString *res = vorneg_g_string_new("");
    if (prefix) {
        vorneg_g_string_append(res, prefix);
        vorneg_g_string_append_c(res, '_');
    }
    vorn_type_get_desc(res, sig->ret, false);
    if (sig->hasthis)
        vorneg_g_string_append(res, "__this__");
    for (int i = 0; i < sig->param_count; ++i) {
        vorneg_g_string_append_c(res, '_');
        vorn_type_get_desc(res, sig->params[i], false);
    }
    // Passing false frees the GString but keeps its characters, which the caller must free.
    return vorneg_g_string_free(res, false);
}

void *vorn_wrapper_operand(VornMethod *method, uint32_t token, VornClass *handle_class)
{
    if (method->wrapper_type != VORN_WRAPPER_DYNAMIC_METHOD)
        return vorn_method_get_wrapper_data(method, token);
    void **data = wrapper_data(method);
    auto count = reinterpret_cast<uintptr_t>(data[0]);
    if (!(token & 1) || token + 1 > count)
        return nullptr;
    // The acquire load keeps the read of the handle class below from moving ahead of the read of
    // the item.
    void *item = __atomic_load_n(&data[token], __ATOMIC_ACQUIRE);
    if (handle_class && data[token + 1] != handle_class)
        return nullptr;
    return item;
}
