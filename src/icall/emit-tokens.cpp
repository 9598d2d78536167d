// Resolution of emitted references (see emit-tokens.h). Classes are recognised by identity
// with the core library's own reflection classes, so a user class of the same name is refused.
#include "icall/emit-tokens.h"

#include "eglib/glib.h"
#include "icall/emit-layouts.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/types/inflate.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// The object goes into a handle because the intern lookup takes the address of a string reference.
// The result is the interned instance, which need not be obj itself. The handle class is written
// even when the lookup yields nothing, so callers must judge success by the returned pointer.
void *resolve_string(VornObject *obj, VornClass **handle_class, VornError *error)
{
    VornString **interned =
        vorn_string_is_interned_lookup(reinterpret_cast<VornString **>(vorn_handle_new(obj, nullptr)), true, error);
    *handle_class = vorn_defaults.string_class;
    return interned ? *interned : nullptr;
}

void *resolve_type(VornObject *obj, VornClass **handle_class, VornGenericContext *context, VornError *error)
{
    VornType *type = reinterpret_cast<VornReflectionType *>(obj)->type;
    // Without a context the type is used as it stands; with one, its generic parameters are
    // replaced first, so the class below is built from the inflated type.
    if (context && type) {
        type = vorn_class_inflate_generic_type_checked(type, context, error);
        if (!type)
            return nullptr;
    }
    VornClass *klass = type ? vorn_class_from_vorn_type_internal(type) : nullptr;
    // Two failures meet here: a type without a class, which leaves the error unset, and a class
    // whose initialisation failed, which may have set it. The is_ok test keeps the more specific
    // error from being overwritten.
    if (!klass || !vorn_class_init_checked(klass, error)) {
        if (is_ok(error))
            vorn_error_set_invalid_program(error, "%s", "A type reference of emitted code has no class");
        return nullptr;
    }
    *handle_class = vorn_defaults.typehandle_class;
    return klass;
}

// Takes the bare method instead of the managed object, because the caller reads it from two
// different record types.
void *resolve_method(VornMethod *method, VornClass **handle_class, VornGenericContext *context, VornError *error)
{
    if (!method) {
        vorn_error_set_invalid_program(error, "%s", "A method reference of emitted code has no method");
        return nullptr;
    }
    if (context) {
        method = vorn_class_inflate_generic_method_checked(method, context, error);
        if (!method)
            return nullptr;
    }
    *handle_class = vorn_defaults.methodhandle_class;
    return method;
}

void *resolve_field(VornObject *obj, VornClass **handle_class, VornError *error)
{
    VornClassField *field = reinterpret_cast<VornReflectionField *>(obj)->field;
    if (!field) {
        vorn_error_set_invalid_program(error, "%s", "A field reference of emitted code has no field");
        return nullptr;
    }
    *handle_class = vorn_defaults.fieldhandle_class;
    return field;
}

} // namespace

void *vorn_reflection_resolve_object(VornImage *image, VornObject *obj, VornClass **handle_class,
                                     VornGenericContext *context, VornError *error)
{
    // Every item resolved so far is the runtime's own; the image matters to emitted modules'
    // builders, which are resolved through the module.
    (void)image;
    // Both outputs are reset before any test, so the is_ok check in resolve_type sees only errors
    // raised during this resolution, and a refused object leaves the handle class null.
    error_init(error);
    *handle_class = nullptr;
    if (!obj) {
        vorn_error_set_invalid_program(error, "%s", "A reference of emitted code is null");
        return nullptr;
    }
    VornClass *klass = vorn_object_get_class(obj);
    if (klass == vorn_defaults.string_class)
        return resolve_string(obj, handle_class, error);
    if (klass == vorn_defaults.runtimetype_class)
        return resolve_type(obj, handle_class, context, error);
    if (vorn_class_is_reflection_method_or_constructor(klass))
        return resolve_method(reinterpret_cast<VornReflectionMethod *>(obj)->method, handle_class, context, error);
    // A dynamic method is resolved with a null context, so its runtime method is returned without
    // inflation. If mhandle is still null, resolve_method reports the missing method as an error.
    if (vorn_is_sre_dynamic_method(klass))
        return resolve_method(reinterpret_cast<VornReflectionDynamicMethod *>(obj)->mhandle, handle_class, nullptr, error);
    if (vorn_is_sr_vorn_field(klass))
        return resolve_field(obj, handle_class, error);
    // Reached when no kind above matched; the class name in the message tells the user which
    // object was refused.
    vorn_error_set_invalid_program(error, "Emitted code refers to an object of class %s that stands for no member",
                                   m_class_get_name(klass));
    return nullptr;
}
