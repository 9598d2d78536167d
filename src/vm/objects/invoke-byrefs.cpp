// Invocation with argument pointers. See invoke-byrefs.h. A value type's constructor run on
// the caller's storage answers a box of that storage taken after the constructor ran, so the
// result shows what the constructor made.
#include "vm/objects/invoke-byrefs.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/inflate.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/reflection-object-hooks.h"
#include "vm/objects/runtime-invoke.h"

// The argument word of one parameter from the caller's pointer to it; a parameter type no caller
// can pass through this path (a typed reference) sets NotSupportedException and answers null.
static void *argument_word(VornType *type, void *pointer, VornError *error)
{
    if (type->type == VORN_TYPE_VALUETYPE)
        return pointer;
    if (type->type == VORN_TYPE_GENERICINST) {
        VornType *definition = m_class_get_byval_arg(type->data.generic_class->container_class);
        VornType as_definition = *definition;
        as_definition.byref = type->byref;
        return argument_word(&as_definition, pointer, error);
    }
    switch (vorn_element_type_facts(type->type).category) {
    case VornElementCategory::Primitive:
        return pointer;
    case VornElementCategory::Reference:
        return type->byref ? pointer : *static_cast<void **>(pointer);
    case VornElementCategory::Pointer:
        return *static_cast<void **>(pointer);
    default:
        vorn_error_set_not_supported(error, "A parameter of type 0x%x cannot be passed by reflection.", type->type);
        return nullptr;
    }
}


// Asked several times per invocation: the first character settles it for every other method.
static bool is_ctor(VornMethod *method) { return method->name[0] == '.' && strcmp(method->name, ".ctor") == 0; }

void *extract_this_ptr(VornMethod *method, void *obj, VornObject ***result, VornError *error)
{
    VornClass *klass = method->klass;
    *result = nullptr;
    // A static method takes no this: nothing below applies to it.
    if ((method->flags & METHOD_ATTRIBUTE_STATIC) && !is_ctor(method))
        return nullptr;
    if (is_ctor(method) && !obj && klass != vorn_defaults.string_class) {
        VornObject **fresh = vorn_handle_new(vorn_object_new_checked(klass, error), nullptr);
        if (!*fresh)
            return nullptr;
        *result = fresh;
        return m_class_is_valuetype(klass) ? vorn_object_unbox_internal(*fresh) : *fresh;
    }
    if (is_ctor(method) && !m_class_is_valuetype(klass))
        *result = vorn_handle_new(static_cast<VornObject *>(obj), nullptr);
    if (!vorn_class_is_nullable(klass))
        return obj;
    if (method->flags & METHOD_ATTRIBUTE_STATIC)
        return nullptr;
    VornObject **value = vorn_handle_new(static_cast<VornObject *>(obj), nullptr);
    VornObject **box = vorn_handle_new(vorn_object_new_checked(klass, error), nullptr);
    if (!*box)
        return nullptr;
    auto *data = static_cast<uint8_t *>(vorn_object_unbox_internal(*box));
    vorn_nullable_init_unboxed(data, *value, klass);
    return data;
}

// System.Reflection.Pointer.Box, looked up once; the core library without it cannot run.
static VornMethod *pointer_box_method()
{
    static std::atomic<VornMethod *> cached;
    VornMethod *box = cached.load(std::memory_order_acquire);
    if (box)
        return box;
    VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "Pointer");
    VornError error;
    error_init(&error);
    box = klass ? vorn_class_get_method_from_name_checked(klass, "Box", -1, 0, &error) : nullptr;
    g_assertf(is_ok(&error) && box, "%s", "is_ok (error)");
    cached.store(box, std::memory_order_release);
    return box;
}

VornObject *vorn_boxed_intptr_to_pointer(VornObject *boxed_intptr, VornType *type, VornError *error)
{
    VornMethod *box = pointer_box_method();
    void *native = nullptr;
    if (boxed_intptr) {
        g_assert(boxed_intptr->vtable->klass == vorn_defaults.int_class);
        native = *static_cast<void **>(vorn_object_unbox_internal(boxed_intptr));
    }
    VornType by_value = *type;
    by_value.byref = 0;
    VornObject *type_object = vorn_reflection_object_hooks()->type_get_object(&by_value, error);
    if (!type_object)
        return nullptr;
    VornObject **type_handle = vorn_handle_new(type_object, nullptr);
    void *args[] = {native, *type_handle};
    VornObject *box_exc = nullptr;
    VornObject *pointer = vorn_runtime_try_invoke(box, nullptr, args, &box_exc, error);
    g_assert(box_exc == NULL);
    return pointer;
}

// A null pointer for a by-value value-type parameter (Invoke's null for a nullable) stands for
// the type's default value: the payload of a new zeroed box, kept by a handle.
static void *default_value_pointer(VornType *type, VornError *error)
{
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    VornObject **box = vorn_handle_new(klass ? vorn_object_new_checked(klass, error) : nullptr, nullptr);
    return *box ? vorn_object_unbox_internal(*box) : nullptr;
}

static bool takes_value_pointer(VornType *type)
{
    return !type->byref && type->type != VORN_TYPE_PTR && type->type != VORN_TYPE_FNPTR &&
           !vorn_type_is_reference(type);
}

VornObject **vorn_runtime_try_invoke_byrefs(VornMethod *method, void *obj, void **params_byref, VornObject **exc,
                                            VornError *error)
{
    error_init(error);
    VornMethodSignature *sig = vorn_method_signature(method);
    // Most methods take few arguments: their words stay on the stack, no allocation per call.
    void *few[8];
    std::vector<void *> many(sig->param_count > 8 ? sig->param_count : 0);
    void **args = sig->param_count > 8 ? many.data() : few;
    for (uint16_t i = 0; i < sig->param_count; i++) {
        void *pointer = params_byref[i];
        if (!pointer && takes_value_pointer(sig->params[i]) &&
            !(pointer = default_value_pointer(sig->params[i], error)))
            return vorn_handle_new(nullptr, nullptr);
        args[i] = argument_word(sig->params[i], pointer, error);
        if (!is_ok(error))
            return vorn_handle_new(nullptr, nullptr);
    }
    VornClass *klass = method->klass;
    bool ctor = is_ctor(method);
    if (ctor && vorn_class_is_nullable(klass)) {
        g_assert(!obj);
        return vorn_handle_new(vorn_value_box_checked(klass->cast_class, params_byref[0], error), nullptr);
    }
    VornObject **result = nullptr;
    void *self = extract_this_ptr(method, obj, &result, error);
    if (!is_ok(error))
        return vorn_handle_new(nullptr, nullptr);
    VornObject *ret = exc ? vorn_runtime_try_invoke(method, self, args, exc, error)
                          : vorn_runtime_invoke_checked(method, self, args, error);
    if (!is_ok(error) || (exc && *exc))
        return vorn_handle_new(nullptr, nullptr);
    if (ctor && m_class_is_valuetype(klass) && obj)
        return vorn_handle_new(vorn_value_box_checked(klass, obj, error), nullptr);
    if (result)
        return result;
    if (sig->ret->type == VORN_TYPE_PTR) {
        VornObject **boxed = vorn_handle_new(ret, nullptr);
        return vorn_handle_new(vorn_boxed_intptr_to_pointer(*boxed, sig->ret, error), nullptr);
    }
    return vorn_handle_new(ret, nullptr);
}
