// Resolution of emitted references (see emit-tokens.h). Classes are recognised by identity
// with the core library's own reflection classes, so a user class of the same name is refused.
#include "icall/emit/emit-tokens.h"

#include "icall/emit/emit-assembly-builder.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-signatures.h"
#include "icall/emit/emit-type-builder.h"
#include "icall/registry/icall-wrappers.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/relations/assignability.h"
#include "reflection/reflection-cache.h"

#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "icall/emit/emit-layouts.h"
#include "reflection/reflection-objects.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/class/class-members-query.h"
#include "metadata/image/image.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-equality.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-sig-body.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// Gives back the interned copy of the string rather than the object passed in, so equal literals
// resolve to one reference. The class is stored before the result is known, so on failure a caller
// has to go by the null result or the error, not by the class.
void *resolve_string(VornObject *obj, VornClass **handle_class, VornError *error)
{
    // The object goes into a handle first because the lookup takes a handle, not a raw pointer.
    VornString **interned =
        vorn_string_is_interned_lookup(reinterpret_cast<VornString **>(vorn_handle_new(obj, nullptr)), true, error);
    *handle_class = vorn_defaults.string_class;
    return interned ? *interned : nullptr;
}

// Shared last step for runtime types, type-like builders and the parents of array methods: inflate
// in the context, find the class, initialise it. The result is the class itself, not the type. A
// null type is allowed in and ends as an invalid-program error.
void *resolve_type_of(VornType *type, VornClass **handle_class, VornGenericContext *context, VornError *error)
{
    // Inflation comes before the class lookup so that a type parameter becomes its argument: T
    // seen from code compiled for an instance over int yields the class of int, not that of T.
    if (context && type) {
        type = vorn_class_inflate_generic_type_checked(type, context, error);
        if (!type)
            return nullptr;
    }
    VornClass *klass = type ? vorn_class_from_vorn_type_internal(type) : nullptr;
    // The class has to be initialised before it is handed out. When initialisation fails it has
    // normally set its own error, and the check on the error keeps that more precise one from
    // being overwritten by the general message.
    if (!klass || !vorn_class_init_checked(klass, error)) {
        if (is_ok(error))
            vorn_error_set_invalid_program(error, "%s", "A type reference of emitted code has no class");
        return nullptr;
    }
    *handle_class = vorn_defaults.typehandle_class;
    return klass;
}

// For runtime type objects, whose type can be read straight from the object. Type-like builders go
// through resolve_type_like instead, where the type must first be converted and tested for
// creation.
void *resolve_type(VornObject *obj, VornClass **handle_class, VornGenericContext *context, VornError *error)
{
    return resolve_type_of(reinterpret_cast<VornReflectionType *>(obj)->type, handle_class, context, error);
}

// Callers decide by the context whether inflation takes place: null returns the method as it is,
// which suits dynamic methods and methods of plain classes, while a context replaces the class and
// method type parameters it covers.
void *resolve_method(VornMethod *method, VornClass **handle_class, VornGenericContext *context, VornError *error)
{
    // The method may be null because callers pass the field of a managed object without testing
    // it.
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

// Takes no context, unlike types and methods: the field held by the object is returned unchanged.
// Field builders take the other way, through field_in_context, which does map a field to its
// instance.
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

// A builder whose type has not been created yet stands for nothing the JIT can use.
void *not_created(VornClass *klass, VornError *error)
{
    // The null result lets callers report and leave in one statement; those that return another
    // pointer type cast it. The class named in the error is that of the builder object, not of the
    // type being built.
    vorn_error_set_type_load_class(error, klass, "%s", "Emitted code refers to a member of a type not created yet");
    return nullptr;
}

// A field of a generic type definition, seen from code compiled for one of its instances: the
// field of the same name in the instance.
VornClassField *field_in_context(VornClassField *field, VornGenericContext *context, VornError *error)
{
    // The field is already the right one when there is no context or when its class is not a
    // generic definition, so the lookup by name is left to the one case that needs it.
    VornClass *parent = m_field_get_parent(field);
    if (!context || !vorn_class_is_gtd(parent))
        return field;
    // The canonical instance is the definition applied to its own parameters. Inflating it puts
    // the context's arguments in their place: Box<T> in a context where T is int gives Box<int>.
    VornType *inflated = vorn_class_inflate_generic_type_checked(vorn_class_gtd_get_canonical_inst(parent), context, error);
    if (!inflated)
        return nullptr;
    VornClass *instance = vorn_class_from_vorn_type_internal(inflated);
    // The inflated type served only to find the class, so it is released here, on the path where
    // the class was found and on the one where it was not.
    vorn_metadata_free_type(inflated);
    // A missing class and a missing field both give null here and share the error below.
    VornClassField *result = instance ? vorn_class_get_field_from_name_full(instance, field->name, nullptr) : nullptr;
    if (!result)
        vorn_error_set_invalid_program(error, "%s", "A field of emitted code is missing from its generic instance");
    return result;
}

// Handles the four kinds is_member_builder admits. A type builder counts as created by the state
// of its class, a method, constructor or field builder by its runtime handle being set.
void *resolve_builder(VornObject *obj, VornClass *klass, VornClass **handle_class, VornGenericContext *context,
                      VornError *error)
{
    if (vorn_is_sre_type_builder(klass)) {
        VornType *type = reinterpret_cast<VornReflectionType *>(obj)->type;
        VornClass *built = type ? vorn_class_from_vorn_type_internal(type) : nullptr;
        // All three tests are needed: the builder may have no class yet, its class may still be
        // waiting for CreateType, or the creation may have ended in a failure.
        if (!built || !built->wastypebuilder || built->has_failure)
            return not_created(klass, error);
        *handle_class = vorn_defaults.typehandle_class;
        return built;
    }
    if (vorn_is_sre_method_builder(klass) || vorn_is_sre_ctor_builder(klass)) {
        VornMethod *method = reinterpret_cast<VornReflectionMethodBuilder *>(obj)->mhandle;
        if (!method)
            return not_created(klass, error);
        // The context is passed on just for methods of a generic definition. A method of a plain
        // class is returned as it stands, whatever instance the calling code is compiled for.
        return resolve_method(method, handle_class, vorn_class_is_gtd(method->klass) ? context : nullptr, error);
    }
    // No test is needed before this cast: type, method and constructor builders have returned
    // above, and the caller lets in no other kind than field builders besides them.
    auto *fb = reinterpret_cast<VornReflectionFieldBuilder *>(obj);
    if (!fb->handle)
        return not_created(klass, error);
    VornClassField *field = field_in_context(fb->handle, context, error);
    if (field)
        *handle_class = vorn_defaults.fieldhandle_class;
    return field;
}

// The image is compared first, which settles the matter for classes outside the core library
// without any string comparison.
bool is_core_emit_class(VornClass *klass, const char *name)
{
    return klass->image == vorn_get_corlib() && !strcmp(klass->name, name) &&
           !strcmp(klass->name_space, "System.Reflection.Emit");
}

// A null array counts as empty, so argument lists and parameter lists that were left out need no
// special case in the callers.
uint32_t array_length_of(VornArray *array) { return array ? static_cast<uint32_t>(array->max_length) : 0; }

// Builder-side type objects that stand for a type without being a type builder: generic
// parameter builders, instances over builders, and arrays, pointers and references of them.
bool is_type_like_builder(VornClass *klass)
{
    return is_core_emit_class(klass, "RuntimeGenericTypeParameterBuilder") ||
           is_core_emit_class(klass, "TypeBuilderInstantiation") || is_core_emit_class(klass, "SymbolType");
}

// Whether a class still waits for its type builder's CreateType.
bool pending_builder_class(VornClass *klass)
{
    // A null class is not pending. That lets type_is_created pass an element class without testing
    // it first.
    return klass && vorn_image_is_dynamic(klass->image) && vorn_class_has_ref_info(klass) && !klass->wastypebuilder;
}

// Decides whether the JIT may use a type by looking through its parts. It calls itself on type
// arguments, so nested instances are covered: List<List<Foo>> is not created while Foo still waits
// for CreateType.
bool type_is_created(VornType *type)
{
    VornClass *klass = vorn_class_from_vorn_type_internal(type);
    if (!klass)
        return false;
    // For an instance the state lies in its parts: the generic definition and each class argument
    // have to be created, and one that is pending is enough to refuse the whole.
    if (VornGenericClass *gclass = vorn_class_try_get_generic_class(klass)) {
        if (pending_builder_class(gclass->container_class))
            return false;
        for (uint32_t i = 0; i < gclass->context.class_inst->type_argc; i++)
            if (!type_is_created(gclass->context.class_inst->type_argv[i]))
                return false;
        return true;
    }
    // The element class is tested as well because an array class is not itself a builder's class:
    // Foo[] has to be refused as long as Foo is pending.
    return !pending_builder_class(klass) && !pending_builder_class(klass->element_class);
}

// These three classes share the layout with member and instantiation read below; method arguments
// exist on the first of them alone, see method_arguments_of.
bool is_member_on_instance(VornClass *klass)
{
    return is_core_emit_class(klass, "MethodOnTypeBuilderInstantiation") ||
           is_core_emit_class(klass, "ConstructorOnTypeBuilderInstantiation") ||
           is_core_emit_class(klass, "FieldOnTypeBuilderInstantiation");
}

// The runtime method or field a member builder (or runtime member) of a generic definition
// stands for; null while its type is not created.
void *definition_member(VornObject *member)
{
    // The result is a method or a field depending on the member's class, and the type is lost in
    // the void pointer. Callers cast it according to the kind of object they were given. An object
    // of any other class also gives null, which they report as a member not created.
    VornClass *klass = vorn_object_get_class(member);
    if (vorn_is_sre_method_builder(klass) || vorn_is_sre_ctor_builder(klass))
        return reinterpret_cast<VornReflectionMethodBuilder *>(member)->mhandle;
    if (vorn_is_sre_field_builder(klass))
        return reinterpret_cast<VornReflectionFieldBuilder *>(member)->handle;
    if (vorn_class_is_reflection_method_or_constructor(klass))
        return reinterpret_cast<VornReflectionMethod *>(member)->method;
    if (vorn_is_sr_vorn_field(klass))
        return reinterpret_cast<VornReflectionField *>(member)->field;
    return nullptr;
}

// The generic instance a member on an instance over builders belongs to, in the context of the
// code being compiled; null with the error set when it has none or is not created yet.
VornClass *member_instance_class(VornObject **obj, VornClass *klass, VornGenericContext *context, VornError *error)
{
    // Works in a fixed order: convert the instantiation, test that it is created, inflate it, then
    // find the class. The returned class already has the context applied, so callers must not
    // apply the context to its arguments again.
    VornObject *instantiation = reinterpret_cast<VornReflectionMemberOnInstance *>(*obj)->instantiation;
    VornType *type = instantiation ? vorn_reflection_type_get_handle(instantiation, error) : nullptr;
    if (!type) {
        if (is_ok(error))
            vorn_error_set_invalid_program(error, "%s", "A member of emitted code names no generic instance");
        return nullptr;
    }
    // The test runs on the type as emitted, before inflation and before any class is asked for in
    // the context, so a pending builder ends as a load error here.
    if (!type_is_created(type))
        return static_cast<VornClass *>(not_created(klass, error));
    // Without a context the type is used directly and inflated stays null. The next test therefore
    // looks at the context too, to tell a failed inflation from one that was not wanted.
    VornType *inflated = context ? vorn_class_inflate_generic_type_checked(type, context, error) : nullptr;
    if (context && !inflated)
        return nullptr;
    VornClass *instance = vorn_class_from_vorn_type_internal(inflated ? inflated : type);
    // Only the inflated copy belongs to this function; the type converted from the managed object
    // is left alone.
    if (inflated)
        vorn_metadata_free_type(inflated);
    // Callers read the generic class of the result without a null test, so a class that is no
    // generic instance has to be refused here.
    if (!instance || !vorn_class_try_get_generic_class(instance)) {
        vorn_error_set_invalid_program(error, "%s", "A member of emitted code names no generic instance");
        return nullptr;
    }
    return instance;
}

// The class test guards the cast: the constructor and field variants are not read as the larger
// method layout, and simply have no arguments.
VornArray *method_arguments_of(VornObject *obj, VornClass *klass)
{
    return is_core_emit_class(klass, "MethodOnTypeBuilderInstantiation")
               ? reinterpret_cast<VornReflectionMethodOnInstance *>(obj)->method_arguments
               : nullptr;
}

// The generic instance of a method's arguments, each created, in the context of the code being
// compiled; null with the error set.
VornGenericInst *method_instance_of(VornObject **obj, VornClass *klass, VornGenericContext *context, VornError *error)
{
    // This first read is for the count alone. In the loop the array is fetched through the handle
    // again on each pass, so no raw object pointer is carried across the conversion calls.
    VornArray *args = method_arguments_of(*obj, klass);
    uint32_t count = array_length_of(args);
    std::vector<VornType *> types(count);
    for (uint32_t i = 0; i < count; i++) {
        VornObject *arg = vorn_array_elements<VornObject *>(method_arguments_of(*obj, klass))[i];
        VornType *type = arg ? vorn_reflection_type_get_handle(arg, error) : nullptr;
        // A null argument sets no error of its own, while a failed conversion does; the general
        // message is used for the first case and leaves the second one's error in place.
        if (!type) {
            if (is_ok(error))
                vorn_error_set_invalid_program(error, "%s", "A generic method of emitted code has a null type argument");
            return nullptr;
        }
        if (!type_is_created(type))
            return static_cast<VornGenericInst *>(not_created(klass, error));
        // An argument may itself mention parameters of the calling code. With U as the argument
        // and a context where U is string, the instance is built over string.
        types[i] = context ? vorn_class_inflate_generic_type_checked(type, context, error) : type;
        if (!types[i])
            return nullptr;
    }
    return vorn_metadata_get_generic_inst(static_cast<int>(count), types.data());
}

// A generic method builder's instance (MakeGenericMethod): the created method inflated with the
// method arguments, and with the class arguments of the instance it was seen on (instance_args)
// or, without one, of the code being compiled when the method's class is generic.
void *resolve_generic_method_instance(VornObject **obj, VornMethod *method, VornClass *klass, VornClass **handle_class,
                                      VornGenericContext *context, VornGenericInst *instance_args, VornError *error)
{
    // The container is asked for only when the method is generic. A plain method leaves it null
    // and fails the next test together with a wrong count.
    VornGenericContainer *container = method->is_generic ? vorn_method_get_generic_container(method) : nullptr;
    uint32_t count = array_length_of(method_arguments_of(*obj, klass));
    // The count is checked before any argument is converted. A method with two type parameters
    // given one argument is refused, since inflating it would look for an argument that does not
    // exist.
    if (!container || container->type_argc != static_cast<int>(count)) {
        vorn_error_set_invalid_program(error, "%s", "A generic method of emitted code has the wrong number of type arguments");
        return nullptr;
    }
    VornGenericInst *method_inst = method_instance_of(obj, klass, context, error);
    if (!method_inst)
        return nullptr;
    // The arguments of the instance the method was seen on take precedence over those of the
    // calling code, whose class may be a different one.
    VornGenericInst *class_inst = instance_args;
    if (!class_inst && vorn_class_is_gtd(method->klass) && context)
        class_inst = context->class_inst;
    // Missing class arguments are an error just for a method of a generic definition. For a method
    // of a plain class null is the right value and goes into the context below.
    if (vorn_class_is_gtd(method->klass) && !class_inst) {
        vorn_error_set_invalid_program(error, "%s", "A generic method of emitted code lacks its class's type arguments");
        return nullptr;
    }
    // Both levels are filled in one step. For Map<U> on Box<T>, seen on Box<int> with string as
    // the method argument, the context is int for the class and string for the method.
    VornGenericContext method_context{class_inst, method_inst};
    VornMethod *inflated = vorn_class_inflate_generic_method_checked(method, &method_context, error);
    if (!inflated)
        return nullptr;
    *handle_class = vorn_defaults.methodhandle_class;
    return inflated;
}

// Maps a member of a generic definition to the matching member of an instance. The ways part by
// kind: a generic method without an instantiation, a field, a generic method on an instance, and a
// plain method or constructor on an instance.
void *resolve_member_on_instance(VornObject *obj, VornClass *klass, VornClass **handle_class,
                                 VornGenericContext *context, VornError *error)
{
    VornObject **handle = vorn_handle_new(obj, nullptr);
    VornObject *member = reinterpret_cast<VornReflectionMemberOnInstance *>(obj)->member;
    void *item = member ? definition_member(member) : nullptr;
    // The same error covers an absent member, a member of an unknown class and a builder whose
    // handle is still null.
    if (!item)
        return not_created(klass, error);
    // It is the presence of the array that counts, not its length. An empty array still takes the
    // generic path and then fails the argument count there.
    bool generic_method = method_arguments_of(*handle, klass) != nullptr;
    // With no instantiation there is no instance class to find, so this case has to leave before
    // member_instance_class, which would report it as an error. Class arguments, if needed, then
    // come from the calling code's context.
    if (generic_method && !reinterpret_cast<VornReflectionMemberOnInstance *>(*handle)->instantiation)
        return resolve_generic_method_instance(handle, static_cast<VornMethod *>(item), klass, handle_class, context,
                                               nullptr, error);
    VornClass *instance = member_instance_class(handle, klass, context, error);
    if (!instance)
        return nullptr;
    // The class of the object tells what item points to, so the cast to a field is made in this
    // branch alone, and the code after it can treat item as a method.
    if (is_core_emit_class(klass, "FieldOnTypeBuilderInstantiation")) {
        // The definition's field and the instance's field are different records; the name links
        // them, as in field_in_context.
        VornClassField *field = vorn_class_get_field_from_name_full(instance, static_cast<VornClassField *>(item)->name, nullptr);
        if (!field) {
            vorn_error_set_invalid_program(error, "%s", "A field of emitted code is missing from its generic instance");
            return nullptr;
        }
        *handle_class = vorn_defaults.fieldhandle_class;
        return field;
    }
    auto *method = static_cast<VornMethod *>(item);
    // Class arguments can be applied only to a method of a generic definition. A method of a plain
    // class has no parameters for them to replace.
    if (!vorn_class_is_gtd(method->klass)) {
        vorn_error_set_invalid_program(error, "%s", "A method of emitted code is no method of a generic definition");
        return nullptr;
    }
    VornGenericClass *gclass = vorn_class_get_generic_class(instance);
    if (generic_method) {
        // The instance must come from the definition that declares the method. Otherwise the
        // arguments of one class would be put in place of the parameters of another.
        if (gclass->container_class != method->klass) {
            vorn_error_set_invalid_program(error, "%s", "A method of emitted code is no method of its generic instance");
            return nullptr;
        }
        return resolve_generic_method_instance(handle, method, klass, handle_class, context, gclass->context.class_inst,
                                               error);
    }
    // The class arguments come from the instance, which member_instance_class has already inflated
    // in the caller's context. Method arguments stay null since this path is for methods seen
    // without any.
    VornGenericContext instance_context{gclass->context.class_inst, nullptr};
    return resolve_method(method, handle_class, &instance_context, error);
}

// Differs from resolve_type in that the type has to be converted from the managed object, which
// can fail, and may still rest on builders that are not created.
void *resolve_type_like(VornObject *obj, VornClass *klass, VornClass **handle_class, VornGenericContext *context,
                        VornError *error)
{
    VornType *type = vorn_reflection_type_get_handle(obj, error);
    if (!type) {
        if (is_ok(error))
            vorn_error_set_invalid_program(error, "%s", "A type reference of emitted code has no type");
        return nullptr;
    }
    // Must come before resolve_type_of, because that function initialises the class, which a
    // pending builder is not ready for.
    if (!type_is_created(type))
        return not_created(klass, error);
    return resolve_type_of(type, handle_class, context, error);
}

// The array class an array method belongs to, in the context of the code being compiled; null
// with the error set for a parent that is no created array type.
VornClass *array_method_class(VornObject **array_method, VornClass *klass, VornGenericContext *context,
                              VornError *error)
{
    // Both array kinds are accepted, vectors and general arrays; any other parent has no array
    // class to search for methods.
    VornObject *parent = reinterpret_cast<VornReflectionArrayMethod *>(*array_method)->parent;
    VornType *type = parent ? vorn_reflection_type_get_handle(parent, error) : nullptr;
    if (!type || (type->type != VORN_TYPE_ARRAY && type->type != VORN_TYPE_SZARRAY)) {
        if (is_ok(error))
            vorn_error_set_invalid_program(error, "%s", "An array method of emitted code has no array type");
        return nullptr;
    }
    if (!type_is_created(type))
        return static_cast<VornClass *>(not_created(klass, error));
    // The class kind stored here is dropped. The caller resolves a method, not a type, and sets
    // its own handle class once the method is found.
    VornClass *handle_class = nullptr;
    return static_cast<VornClass *>(resolve_type_of(type, &handle_class, context, error));
}

// The method of the array class with the array method's name taking as many parameters: the
// two constructors of a multi-dimensional array differ only in their parameter count.
void *resolve_array_method(VornObject *obj, VornClass *klass, VornClass **handle_class, VornGenericContext *context,
                           VornError *error)
{
    // The handle keeps the object reachable through the calls that follow; the array method is
    // read from it again after the class has been resolved, not from obj.
    VornObject **handle = vorn_handle_new(obj, nullptr);
    VornClass *array_class = array_method_class(handle, klass, context, error);
    if (!array_class)
        return nullptr;
    auto *am = reinterpret_cast<VornReflectionArrayMethod *>(*handle);
    char *name = am->name ? vorn_string_to_utf8_checked_internal(am->name, error) : nullptr;
    if (!name) {
        if (is_ok(error))
            vorn_error_set_invalid_program(error, "%s", "An array method of emitted code has no name");
        return nullptr;
    }
    // Only the parameter count is filled in and the rest stays zero, so parameter types play no
    // part. For a two-dimensional array, a count of 2 picks the constructor taking lengths and 4
    // the one taking lower bounds and lengths.
    VornMethodSignature wanted{};
    wanted.param_count = static_cast<uint16_t>(array_length_of(am->parameters));
    VornMethod *method = vorn_method_search_in_array_class(array_class, name, &wanted);
    // The name is owned here and is released before the result is tested, so both outcomes free
    // it.
    vorneg_g_free(name);
    if (!method) {
        vorn_error_set_invalid_program(error, "%s", "An array method of emitted code names no method of its array class");
        return nullptr;
    }
    *handle_class = vorn_defaults.methodhandle_class;
    return method;
}

// The call-site signature a SignatureHelper stands for: managed calling-convention bits 0x20
// (this), 0x40 (explicit this) and 0x02 (variable arguments), or a platform-invoke signature when
// its unmanaged calling convention u is set (CallingConvention 1 to 5, the signature's convention
// being u - 1); its return type (void when none) and argument types, in the image when one is
// given. Null with the error set when a type does not convert or u names no convention.
void *resolve_signature_helper(VornImage *image, VornObject *obj, VornClass **handle_class, VornError *error)
{
    // Three calls below may need managed objects again, so the helper is read through this handle
    // after each conversion instead of keeping the first pointer.
    VornObject **helper = vorn_handle_new(obj, nullptr);
    auto *sh = reinterpret_cast<VornReflectionSigHelper *>(*helper);
    // Zero is valid and means a managed signature. The range has to be checked before anything is
    // allocated, and before the value minus one is stored as the convention further down.
    if (sh->unmanaged_call_conv < 0 || sh->unmanaged_call_conv > 5) {
        vorn_error_set_argument(error, "unmanagedCallConv", "The unmanaged calling convention is not one of 1 to 5");
        return nullptr;
    }
    VornType *ret = &vorn_defaults.void_class->byval_arg;
    if (sh->return_type) {
        ret = vorn_reflection_type_handle_vorn_type(vorn_handle_new(sh->return_type, nullptr), error);
        if (!ret)
            return nullptr;
    }
    sh = reinterpret_cast<VornReflectionSigHelper *>(*helper);
    // The modifier arrays are null, so argument types are taken without custom modifiers. The new
    // signature has its parameters set but not its flags or return type, which follow.
    VornMethodSignature *sig = parameters_to_signature(image, sh->arguments, nullptr, nullptr, error);
    if (!sig)
        return nullptr;
    sh = reinterpret_cast<VornReflectionSigHelper *>(*helper);
    // The two flags are independent of the convention: 0x60 sets both, 0x22 gives an instance
    // signature with variable arguments.
    sig->explicit_this = (sh->call_conv & 0x40) ? 1 : 0;
    sig->hasthis = (sh->call_conv & 0x20) ? 1 : 0;
    // The unmanaged convention wins over the managed one. With 2 set here the signature gets
    // convention 1 and the platform-invoke flag, and the 0x02 bit of call_conv is not looked at.
    if (sh->unmanaged_call_conv) {
        sig->call_convention = static_cast<uint16_t>(sh->unmanaged_call_conv - 1);
        sig->pinvoke = 1;
    } else {
        sig->call_convention = (sh->call_conv & 0x02) ? VORN_CALL_VARARG : VORN_CALL_DEFAULT;
    }
    sig->ret = ret;
    *handle_class = nullptr;
    // This is the one kind that succeeds with a null handle class, so a caller cannot take a null
    // class as a sign of failure and has to look at the result.
    return sig;
}

// Both resolve_builder and builder_token depend on this exact set: after testing for types,
// methods and constructors they treat what remains as a field builder. Another kind added here
// needs a branch in both.
bool is_member_builder(VornClass *klass)
{
    return vorn_is_sre_type_builder(klass) || vorn_is_sre_method_builder(klass) || vorn_is_sre_ctor_builder(klass) ||
           vorn_is_sre_field_builder(klass);
}

} // namespace

// Picks the resolver by the exact class of the object. The handle class tells the caller what the
// result points to: an interned string, a class, a method, a field, or with null a signature. A
// null result means failure, with the error set.
void *vorn_reflection_resolve_object(VornImage *image, VornObject *obj, VornClass **handle_class,
                                     VornGenericContext *context, VornError *error)
{
    // The image matters to emitted modules' builders, which are resolved through the module, and
    // holds the signatures of signature helpers.
    error_init(error);
    *handle_class = nullptr;
    if (!obj) {
        vorn_error_set_invalid_program(error, "%s", "A reference of emitted code is null");
        return nullptr;
    }
    VornClass *klass = vorn_object_get_class(obj);
    // The tests are exclusive kinds, not a ranking. Strings and runtime types are compared by
    // class identity, the others by helper functions that know their classes.
    if (klass == vorn_defaults.string_class)
        return resolve_string(obj, handle_class, error);
    if (klass == vorn_defaults.runtimetype_class)
        return resolve_type(obj, handle_class, context, error);
    if (vorn_class_is_reflection_method_or_constructor(klass))
        return resolve_method(reinterpret_cast<VornReflectionMethod *>(obj)->method, handle_class, context, error);
    // A dynamic method gets a null context, so its runtime method is returned without any
    // inflation.
    if (vorn_is_sre_dynamic_method(klass))
        return resolve_method(reinterpret_cast<VornReflectionDynamicMethod *>(obj)->mhandle, handle_class, nullptr, error);
    // Runtime fields are resolved without the context, too; the field object already names the
    // field of a particular class.
    if (vorn_is_sr_vorn_field(klass))
        return resolve_field(obj, handle_class, error);
    if (is_member_builder(klass))
        return resolve_builder(obj, klass, handle_class, context, error);
    if (is_type_like_builder(klass))
        return resolve_type_like(obj, klass, handle_class, context, error);
    if (is_member_on_instance(klass))
        return resolve_member_on_instance(obj, klass, handle_class, context, error);
    if (is_core_emit_class(klass, "VornArrayMethod"))
        return resolve_array_method(obj, klass, handle_class, context, error);
    if (is_core_emit_class(klass, "SignatureHelper"))
        return resolve_signature_helper(image, obj, handle_class, error);
    // Reached by an object of any class not named above. The error carries the class name, as it
    // is the one clue to what was emitted.
    vorn_error_set_invalid_program(error, "Emitted code refers to an object of class %s that stands for no member",
                                   m_class_get_name(klass));
    return nullptr;
}

// ---- tokens of emitted modules ----

namespace {

// Process-wide counters of MethodDef and FieldDef numbers given to members of plain classes;
// decremented before use from 0xFFFFFF.
uint32_t method_table_idx = 0xFFFFFF;
// Drawn on by field_token for runtime fields and by builder_token for field builders, so the two
// do not receive the same number. The first one given out is 0xFFFFFE, which makes the token
// 0x04FFFFFE.
uint32_t field_table_idx = 0xFFFFFF;

// Holds the image lock for the rest of the enclosing scope, early returns included. It cannot be
// copied, since a copy would release the lock a second time.
struct VornImageLockGuard {
    explicit VornImageLockGuard(VornImage *image) : image(image) { vorn_image_lock(image); }
    ~VornImageLockGuard() { vorn_image_unlock(image); }
    VornImageLockGuard(const VornImageLockGuard &) = delete;
    VornImageLockGuard &operator=(const VornImageLockGuard &) = delete;
    VornImage *image;
};

// Returns the number before the increment, so a table whose next_index is 5 gives out 5 and then
// holds 6. Relaxed order is enough: the number only has to be unique, and no other data is
// published through it.
uint32_t take_index(VornDynamicTable *table) { return __atomic_fetch_add(&table->next_index, 1, __ATOMIC_RELAXED); }

// Returns the number after the decrement, the reverse of take_index; the starting value itself is
// not given out.
uint32_t take_counter(uint32_t *counter) { return __atomic_sub_fetch(counter, 1, __ATOMIC_RELAXED); }

// Reads the field with no test, so module_ready has to succeed first. The entry points below that
// use it all keep this order.
VornDynamicImage *module_dynamic_image(VornObject **module_builder)
{
    return reinterpret_cast<VornReflectionModuleBuilder *>(*module_builder)->dynamic_image;
}

// The token cached for a runtime item, or 0.
uint32_t cached_token(VornDynamicImage *image, void *item)
{
    // The table stores the token in the pointer value itself. An absent item looks up as null and
    // so reads as 0, which is no valid token and can serve as the answer for absence.
    VornImageLockGuard lock(&image->image);
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorneg_g_hash_table_lookup(image->handle_to_token, item)));
}

void cache_token(VornDynamicImage *image, void *item, uint32_t token)
{
    // Must not be called with the image lock held by way of the guard in cached_token; that guard
    // ends with its function, and this one takes the lock anew.
    VornImageLockGuard lock(&image->image);
    g_hash_table_replace(image->handle_to_token, item, reinterpret_cast<void *>(static_cast<uintptr_t>(token)));
}

// Gives a fresh number on each call. Callers wanting one token per item go through
// memberref_cached; inflated methods, call sites and members on instances come here directly.
uint32_t new_memberref(VornDynamicImage *image, VornClass *parent)
{
    // Called for its effect on the image, the number it gives the parent as a TypeSpec; the coded
    // index it returns is not needed, as no MemberRef row is written.
    vorn_dynimage_encode_typedef_or_ref_full(image, &parent->byval_arg, true);
    // The top byte names the table and the low 24 bits the row: row 5 becomes 0x0A000005.
    return 0x0A000000u | take_index(&image->tables[VORN_TABLE_MEMBERREF]);
}

// The item's address is the key, so asking again for the same runtime method or field gives the
// token handed out before, and the parent is not encoded again.
uint32_t memberref_cached(VornDynamicImage *image, void *item, VornClass *parent)
{
    uint32_t token = cached_token(image, item);
    if (!token) {
        token = new_memberref(image, parent);
        cache_token(image, item, token);
    }
    return token;
}

// Chooses both the token and the registration mode. Methods of this module's plain classes get
// MethodDef tokens, all others MemberRef tokens; inflated methods get a new one at each call.
uint32_t method_token(VornDynamicImage *image, VornMethod *method, VornDynamicImageTokenMode *mode)
{
    VornClass *klass = method->klass;
    // Plain means neither a generic definition nor an instance. Members of those are referred to
    // through a TypeSpec parent, and so need a MemberRef even inside their own module.
    bool own_plain = klass->image == &image->image && !vorn_class_is_gtd(klass) && !vorn_class_is_ginst(klass);
    if (method->is_inflated) {
        *mode = VORN_DYN_IMAGE_TOK_NEW;
        return new_memberref(image, klass);
    }
    // A created type's method already carries its token, and reusing it keeps references and
    // definition on the same number. Without one the method falls through to the counter below.
    if (own_plain && klass->wastypebuilder && method->token) {
        *mode = VORN_DYN_IMAGE_TOK_REPLACE;
        return method->token;
    }
    *mode = own_plain ? VORN_DYN_IMAGE_TOK_NEW : VORN_DYN_IMAGE_TOK_SAME_OK;
    if (own_plain) {
        // The cache makes the number lasting: the first request draws from the counter, later ones
        // find it again.
        uint32_t token = cached_token(image, method);
        if (!token) {
            token = 0x06000000u | take_counter(&method_table_idx);
            cache_token(image, method, token);
        }
        return token;
    }
    return memberref_cached(image, method, klass);
}

// The parent is passed separately, from the field object's own class, and decides whether the
// field counts as this module's. The cache is keyed by the field alone.
uint32_t field_token(VornDynamicImage *image, VornClassField *field, VornClass *parent)
{
    bool own_plain = parent->image == &image->image && !vorn_class_is_gtd(parent) && !vorn_class_is_ginst(parent);
    if (!own_plain)
        return memberref_cached(image, field, parent);
    uint32_t token = cached_token(image, field);
    if (!token) {
        token = 0x04000000u | take_counter(&field_table_idx);
        cache_token(image, field, token);
    }
    return token;
}

// The token of a member builder of this module: its own table index (a field builder gets one
// from the field counter when it has none yet).
uint32_t builder_token(VornObject **obj, VornClass *klass, VornError *error)
{
    // A type builder's token lives on its class, so the object is converted first. A failed
    // conversion gives 0 with the error set, which the caller reports.
    if (vorn_is_sre_type_builder(klass)) {
        VornType *type = vorn_reflection_type_handle_vorn_type(obj, error);
        return type ? vorn_class_from_vorn_type_internal(type)->type_token : 0;
    }
    // The mask keeps the row within 24 bits so that it cannot change the table byte: index 3 gives
    // 0x06000003.
    if (vorn_is_sre_method_builder(klass) || vorn_is_sre_ctor_builder(klass))
        return 0x06000000u | (reinterpret_cast<VornReflectionMethodBuilder *>(*obj)->table_idx & 0xFFFFFF);
    auto *fb = reinterpret_cast<VornReflectionFieldBuilder *>(*obj);
    // The number is written back to the builder, so a second request yields the same token without
    // the cache.
    if (!fb->table_idx)
        fb->table_idx = take_counter(&field_table_idx);
    return 0x04000000u | (fb->table_idx & 0xFFFFFF);
}

// The signature an array method is called with: an instance method of the managed calling
// convention's kind returning the return type (void when none); null with the error set.
VornMethodSignature *array_method_signature(VornObject **array_method, VornError *error)
{
    auto *am = reinterpret_cast<VornReflectionArrayMethod *>(*array_method);
    // The low two bits are the managed kind: 1 standard, 2 variable arguments, 3 either. The last
    // does not settle on one convention and is refused; 0 is treated like 1.
    int32_t kind = am->call_conv & 3;
    if (kind == 3) {
        vorn_error_set_argument(error, "callingConvention",
                                "An array method's calling convention is either standard or variable-argument");
        return nullptr;
    }
    VornType *ret = &vorn_defaults.void_class->byval_arg;
    if (am->ret) {
        ret = vorn_reflection_type_handle_vorn_type(vorn_handle_new(am->ret, nullptr), error);
        if (!ret)
            return nullptr;
    }
    // Read again through the handle, as the conversion of the return type came in between.
    am = reinterpret_cast<VornReflectionArrayMethod *>(*array_method);
    // With no image the signature comes from the heap. It belongs to a record that may turn out to
    // be a duplicate and then has to be freed on its own, which image memory would not allow for.
    VornMethodSignature *sig = parameters_to_signature(nullptr, am->parameters, nullptr, nullptr, error);
    if (!sig)
        return nullptr;
    sig->hasthis = 1;
    sig->call_convention = kind == 2 ? VORN_CALL_VARARG : VORN_CALL_DEFAULT;
    sig->ret = ret;
    return sig;
}

// A new record for an array method (its token not yet given); null with the error set when a
// type or the name does not convert or the parent is no array type.
VornDynArrayMethod *new_array_method_record(VornObject **array_method, VornError *error)
{
    // Asks for an array type but, unlike array_method_class, not for a created one: a token can be
    // made while the element type is still being built.
    VornObject *parent = reinterpret_cast<VornReflectionArrayMethod *>(*array_method)->parent;
    VornType *type = parent ? vorn_reflection_type_handle_vorn_type(vorn_handle_new(parent, nullptr), error) : nullptr;
    if (!type || (type->type != VORN_TYPE_ARRAY && type->type != VORN_TYPE_SZARRAY)) {
        if (is_ok(error))
            vorn_error_set_argument(error, "arrayClass", "The type is not an array type");
        return nullptr;
    }
    VornString *name_object = reinterpret_cast<VornReflectionArrayMethod *>(*array_method)->name;
    if (!name_object) {
        vorn_error_set_argument_null(error, "methodName", "%s", "The method name is null");
        return nullptr;
    }
    char *name = vorn_string_to_utf8_checked_internal(name_object, error);
    // The signature is attempted only when the name converted, so one test below covers both
    // failures.
    VornMethodSignature *sig = name ? array_method_signature(array_method, error) : nullptr;
    if (!sig) {
        // The name may be null here when its conversion failed; freeing null does nothing.
        vorneg_g_free(name);
        return nullptr;
    }
    // From here the record owns the name and the signature. Its token is zero until
    // list_array_method puts it in the list.
    auto *record = g_new0(VornDynArrayMethod, 1);
    record->parent = type;
    record->sig = sig;
    record->name = name;
    return record;
}

// The record of the image equal to the given one (name, parent and signature), or null; the
// caller holds the image lock.
VornDynArrayMethod *find_array_method(VornDynamicImage *image, const VornDynArrayMethod *wanted)
{
    // A linear search comparing by content, not by address: two managed array method objects with
    // the same name, parent and signature share one token. The name comes first as the cheapest
    // test.
    for (GList *l = image->array_methods; l; l = l->next) {
        auto *record = static_cast<VornDynArrayMethod *>(l->data);
        if (!strcmp(record->name, wanted->name) && vorn_metadata_type_equal(record->parent, wanted->parent) &&
            vorn_metadata_signature_equal(record->sig, wanted->sig))
            return record;
    }
    return nullptr;
}

// The token of an equal record already listed, or 0.
uint32_t listed_array_token(VornDynamicImage *image, const VornDynArrayMethod *wanted)
{
    // The token is copied out while the lock is held, so no record pointer leaves the locked part.
    VornImageLockGuard lock(&image->image);
    VornDynArrayMethod *found = find_array_method(image, wanted);
    return found ? found->token : 0;
}

// Lists the record under a new MemberRef token unless an equal one was listed meanwhile; the
// token in force either way.
uint32_t list_array_method(VornDynamicImage *image, VornDynArrayMethod *record)
{
    // The parent is encoded and the number taken before the lock. If an equal record has been
    // listed in between, that number simply stays unused.
    vorn_dynimage_encode_typedef_or_ref_full(image, record->parent, true);
    uint32_t token = 0x0A000000u | take_index(&image->tables[VORN_TABLE_MEMBERREF]);
    VornImageLockGuard lock(&image->image);
    // The search is repeated under the same lock that covers the insertion. The earlier one in
    // listed_array_token had released it, and another thread may have listed an equal record
    // since.
    if (VornDynArrayMethod *found = find_array_method(image, record)) {
        vorn_sre_array_method_free(record);
        return found->token;
    }
    // Set before the record enters the list, so whoever finds it there reads a valid token.
    record->token = token;
    image->array_methods = vorneg_g_list_prepend(image->array_methods, record);
    return token;
}

// Each branch leaves a token, or 0 for failure, and may change the mode; the checks and the
// registration at the end are common to them. Runtime and user types leave early.
uint32_t create_token_of(VornDynamicImage *image, VornObject **obj, bool open_instance, bool register_token,
                         VornError *error)
{
    VornClass *klass = vorn_object_get_class(*obj);
    // Types are registered by the function called here, so register_token has no effect on them
    // and the code at the end is skipped.
    if (klass == vorn_defaults.runtimetype_class || vorn_reflection_is_usertype(obj))
        return vorn_image_create_type_token(image, obj, open_instance, error);
    uint32_t token = 0;
    VornDynamicImageTokenMode mode = VORN_DYN_IMAGE_TOK_REPLACE;
    if (is_member_builder(klass)) {
        token = builder_token(obj, klass, error);
    } else if (vorn_class_is_reflection_method_or_constructor(klass)) {
        VornMethod *method = reinterpret_cast<VornReflectionMethod *>(*obj)->method;
        // A null method gives 0 and so ends in the not-supported error below.
        token = method ? method_token(image, method, &mode) : 0;
    } else if (vorn_is_sr_vorn_field(klass)) {
        auto *field = reinterpret_cast<VornReflectionField *>(*obj);
        token = field->field && field->klass ? field_token(image, field->field, field->klass) : 0;
        mode = VORN_DYN_IMAGE_TOK_SAME_OK;
    } else if (is_type_like_builder(klass)) {
        VornType *type = vorn_reflection_type_handle_vorn_type(obj, error);
        // The coded index has the table tag in its two low bits and the row above them. Row 5 of
        // TypeSpec, tag 2, is coded 22 and converts to the token 0x1B000005.
        token = type ? vorn_metadata_token_from_dor(vorn_dynimage_encode_typedef_or_ref_full(image, type, true)) : 0;
    } else if (is_member_on_instance(klass) && method_arguments_of(*obj, klass)) {
        // A generic method instance takes two numbers: a MemberRef for the method itself, whose
        // value is dropped, and the MethodSpec that forms the token. This test must precede the
        // broader one below, which would accept the same objects.
        take_index(&image->tables[VORN_TABLE_MEMBERREF]);
        token = 0x2B000000u | take_index(&image->tables[VORN_TABLE_METHODSPEC]);
        mode = VORN_DYN_IMAGE_TOK_NEW;
    } else if (is_member_on_instance(klass)) {
        VornObject *instantiation = reinterpret_cast<VornReflectionMemberOnInstance *>(*obj)->instantiation;
        // The instantiation is converted without a test for creation, as a token may be needed
        // before CreateType; that test belongs to resolving the token later.
        VornType *type = instantiation ? vorn_reflection_type_get_handle(instantiation, error) : nullptr;
        token = type ? new_memberref(image, vorn_class_from_vorn_type_internal(type)) : 0;
        mode = VORN_DYN_IMAGE_TOK_SAME_OK;
    } else if (is_core_emit_class(klass, "VornArrayMethod")) {
        token = vorn_image_get_array_token(image, obj, error);
    } else if (is_core_emit_class(klass, "SignatureHelper")) {
        // Takes a new number on every call, even for the same helper object.
        token = 0x11000000u | take_index(&image->tables[VORN_TABLE_STANDALONESIG]);
        mode = VORN_DYN_IMAGE_TOK_NEW;
    }
    // Zero stands for any failure. An error set by a conversion is kept; with none set, the
    // object's class is one no token exists for.
    if (!token) {
        if (is_ok(error))
            vorn_error_set_not_supported(error, "No token can be made for an object of class %s", m_class_get_name(klass));
        return 0;
    }
    // The registration ties the token to the managed object, which is how GetRegisteredToken can
    // lead from the number back to the object.
    if (register_token)
        vorn_dynamic_image_register_token(image, token, obj, mode);
    return token;
}

// Accepts a null handle as well as a handle to null. Initialisation runs on each call, so every
// entry point can rely on the dynamic image without knowing which was called first.
bool module_ready(VornObject **module_builder, VornError *error)
{
    if (!module_builder || !*module_builder) {
        vorn_error_set_argument_null(error, "module", "%s", "The module builder is null");
        return false;
    }
    return vorn_image_module_basic_init(module_builder, error);
}

// The object is tested before the module, so a bad argument does not start the module's
// initialisation. Zero is returned with the error set.
int32_t ves_icall_ModuleBuilder_getToken(VornObject **module_builder, VornObject **obj, bool open_instance, VornError *error)
{
    if (!obj || !*obj) {
        vorn_error_set_argument_null(error, "obj", "%s", "The object is null");
        return 0;
    }
    if (!module_ready(module_builder, error))
        return 0;
    return static_cast<int32_t>(create_token_of(module_dynamic_image(module_builder), obj, open_instance, true, error));
}

int32_t ves_icall_ModuleBuilder_getUSIndex(VornObject **module_builder, VornObject **str, VornError *error)
{
    if (!str || !*str) {
        vorn_error_set_argument_null(error, "str", "%s", "The string is null");
        return 0;
    }
    if (!module_ready(module_builder, error))
        return 0;
    VornDynamicImage *image = module_dynamic_image(module_builder);
    // The stream's length serves as a plain counter: each string takes one number and no string
    // bytes are written. From a length of 1 the token is 0x70000001, and the same string asked for
    // twice gets two tokens.
    uint32_t index = __atomic_fetch_add(&image->streams[VORN_DYN_STREAM_US].length, 1, __ATOMIC_RELAXED);
    uint32_t token = 0x70000000u | (index & 0xFFFFFF);
    vorn_dynamic_image_register_token(image, token, str, VORN_DYN_IMAGE_TOK_NEW);
    return static_cast<int32_t>(token);
}

// Here the caller chooses the token. The replace mode is passed, unlike the new mode used for
// numbers this code has just drawn itself.
void ves_icall_ModuleBuilder_RegisterToken(VornObject **module_builder, VornObject **obj, int32_t token, VornError *error)
{
    if (!obj || !*obj) {
        vorn_error_set_argument_null(error, "obj", "%s", "The object is null");
        return;
    }
    if (module_ready(module_builder, error))
        vorn_dynamic_image_register_token(module_dynamic_image(module_builder), static_cast<uint32_t>(token), obj,
                                          VORN_DYN_IMAGE_TOK_REPLACE);
}

// The object is looked up raw and put into a handle at once, since the caller expects a handle.
VornObject **ves_icall_ModuleBuilder_GetRegisteredToken(VornObject **module_builder, int32_t token, VornError *error)
{
    if (!module_ready(module_builder, error))
        return nullptr;
    VornObject *obj = vorn_dynamic_image_get_registered_token(module_dynamic_image(module_builder),
                                                              static_cast<uint32_t>(token));
    return vorn_handle_new(obj, nullptr);
}


// ---- variable-argument call sites ----

// The signature of a call site passing values of the optional types after the method's own
// parameters, in the image's memory; null with the error set.
VornMethodSignature *call_site_signature(VornDynamicImage *image, VornMethodSignature *own, VornObject **optional,
                                         VornError *error)
{
    // Both a null handle and a handle to null mean no optional types; the result is then the
    // method's own signature with the sentinel at its end.
    uint32_t extra = array_length_of(optional ? reinterpret_cast<VornArray *>(*optional) : nullptr);
    uint32_t count = own->param_count + extra;
    // The sum is formed in 32 bits and compared before allocation, because a signature's parameter
    // count is a 16-bit field.
    if (count > UINT16_MAX) {
        vorn_error_set_argument(error, "optionalParameterTypes", "Too many parameters");
        return nullptr;
    }
    VornMethodSignature *sig = vorn_metadata_signature_alloc(&image->image, count);
    sig->hasthis = own->hasthis;
    sig->explicit_this = own->explicit_this;
    sig->call_convention = own->call_convention;
    sig->generic_param_count = own->generic_param_count;
    sig->ret = own->ret;
    // The sentinel marks where the optional arguments begin. A method with 2 parameters called
    // with 3 optional ones has a count of 5 and the sentinel at 2.
    sig->sentinelpos = static_cast<int16_t>(own->param_count);
    for (uint32_t i = 0; i < own->param_count; i++)
        sig->params[i] = own->params[i];
    for (uint32_t i = 0; i < extra; i++) {
        // The array is read through its handle on each pass, because converting the type before
        // may have allocated.
        VornObject *type_object = vorn_array_elements<VornObject *>(reinterpret_cast<VornArray *>(*optional))[i];
        VornType *type = type_object ? vorn_reflection_type_handle_vorn_type(vorn_handle_new(type_object, nullptr), error)
                                     : nullptr;
        if (!type) {
            if (is_ok(error))
                vorn_error_set_argument_null(error, "optionalParameterTypes", "%s", "An optional parameter type is null");
            return nullptr;
        }
        // Optional types follow the fixed ones: with 2 own parameters the first goes to index 2.
        sig->params[own->param_count + i] = type;
    }
    return sig;
}

// The runtime method of a method object a call site may name, with its own signature; null with
// the error set for any other object or a method that takes no variable arguments.
VornMethod *vararg_method_of(VornObject **method_object, VornMethodSignature **own, VornError *error)
{
    if (!method_object || !*method_object) {
        vorn_error_set_argument_null(error, "method", "%s", "The method is null");
        return nullptr;
    }
    VornClass *klass = vorn_object_get_class(*method_object);
    // Builders are not accepted here, just runtime methods and constructors, since the method's
    // signature has to be read from it.
    VornMethod *method = vorn_class_is_reflection_method_or_constructor(klass)
                             ? reinterpret_cast<VornReflectionMethod *>(*method_object)->method
                             : nullptr;
    if (!method) {
        vorn_error_set_argument(error, "method", "A variable-argument call site names a runtime method");
        return nullptr;
    }
    *own = vorn_method_signature_checked_slow(method, error);
    if (!*own)
        return nullptr;
    if ((*own)->call_convention != VORN_CALL_VARARG) {
        vorn_error_set_invalid_operation(error, "%s", "Calling convention must be VarArgs.");
        return nullptr;
    }
    return method;
}

} // namespace

int32_t vorn_image_get_vararg_token(VornObject **module_builder, VornObject **method_object, VornObject **optional,
                                    VornError *error)
{
    // Runs in four steps: check the method, build the call-site signature, draw a token and store
    // the signature under it, then register the method object. Nothing is recorded in the image's
    // tables until the signature is complete.
    error_init(error);
    VornMethodSignature *own = nullptr;
    VornMethod *method = vararg_method_of(method_object, &own, error);
    if (!method || !module_ready(module_builder, error))
        return 0;
    VornDynamicImage *image = module_dynamic_image(module_builder);
    VornMethodSignature *site = call_site_signature(image, own, optional, error);
    if (!site)
        return 0;
    // A new token for each call, not the cached one of the method: two call sites of one method
    // can pass different optional types, and the token is the key to their signature.
    uint32_t token = new_memberref(image, method->klass);
    {
        // The braces end the lock right after the insertion, before the registration call.
        VornImageLockGuard lock(&image->image);
        g_hash_table_insert(image->vararg_signatures, reinterpret_cast<void *>(static_cast<uintptr_t>(token)), site);
    }
    vorn_dynamic_image_register_token(image, token, method_object, VORN_DYN_IMAGE_TOK_NEW);
    return static_cast<int32_t>(token);
}

// The counterpart of vorn_image_get_vararg_token: the token resolves to the method, and this finds
// the wider signature of the call site. The image must be a dynamic one, as the cast does not
// check it.
VornMethodSignature *vorn_reflection_lookup_signature(VornImage *image, VornMethod *method, uint32_t token,
                                                      VornError *error)
{
    error_init(error);
    auto *dynamic_image = reinterpret_cast<VornDynamicImage *>(image);
    VornMethodSignature *site;
    {
        VornImageLockGuard lock(image);
        site = static_cast<VornMethodSignature *>(vorneg_g_hash_table_lookup(
            dynamic_image->vararg_signatures, reinterpret_cast<void *>(static_cast<uintptr_t>(token))));
    }
    // Tokens that name no variable-argument call site are absent from the table and fall back to
    // the method's own signature, which may fail with the error set.
    return site ? site : vorn_method_signature_checked_slow(method, error);
}

// The raw forms take no error parameter; the wrapper template supplies it for the function named
// as its argument.
int32_t ves_icall_ModuleBuilder_getMethodToken_raw(VornObject **module_builder, VornObject **method,
                                                   VornObject **optional_types)
{
    return VornIcallRaw<vorn_image_get_vararg_token>::call(module_builder, method, optional_types);
}

// The entry point for callers outside this unit. It resets the error first, which create_token_of
// leaves to its callers.
uint32_t vorn_image_create_token(VornDynamicImage *image, VornObject **obj, bool open_instance, bool register_token,
                                 VornError *error)
{
    error_init(error);
    return create_token_of(image, obj, open_instance, register_token, error);
}

VornMethod *vorn_emit_method_on_instance(VornObject **obj, VornError *error)
{
    // Null has two meanings here: with no error set the object is simply of another class, with
    // one set the method could not be found. Callers have to look at the error.
    error_init(error);
    if (!is_core_emit_class(vorn_object_get_class(*obj), "MethodOnTypeBuilderInstantiation"))
        return nullptr;
    VornObject *member = reinterpret_cast<VornReflectionMemberOnInstance *>(*obj)->member;
    auto *method = member ? static_cast<VornMethod *>(definition_member(member)) : nullptr;
    if (!method || !vorn_class_is_gtd(method->klass)) {
        vorn_error_set_type_load_class(error, vorn_object_get_class(*obj), "%s",
                                       "A method on a generic instance names no created method of its definition");
        return nullptr;
    }
    VornObject *instantiation = reinterpret_cast<VornReflectionMemberOnInstance *>(*obj)->instantiation;
    VornType *type = instantiation ? vorn_reflection_type_get_handle(instantiation, error) : nullptr;
    VornClass *instance = type ? vorn_class_from_vorn_type_internal(type) : nullptr;
    VornGenericClass *gclass = instance ? vorn_class_try_get_generic_class(instance) : nullptr;
    // The instance has to come from the method's own definition, or its class arguments would not
    // match the parameters being replaced. A failed conversion arrives here as null too, and keeps
    // its own error.
    if (!gclass || gclass->container_class != method->klass) {
        if (is_ok(error))
            vorn_error_set_type_load_class(error, vorn_object_get_class(*obj), "%s",
                                           "A method on a generic instance is no method of that instance's definition");
        return nullptr;
    }
    // Only class arguments are applied. Unlike resolve_member_on_instance, no calling code's
    // context is involved, and a generic method keeps its own parameters open.
    VornGenericContext context{gclass->context.class_inst, nullptr};
    return vorn_class_inflate_generic_method_checked(method, &context, error);
}

uint32_t vorn_image_get_array_token(VornDynamicImage *image, VornObject **array_method, VornError *error)
{
    error_init(error);
    // The full record is built first because the search compares by content. Its ownership then
    // goes one of two ways: freed when an equal one is listed, otherwise handed to
    // list_array_method, which lists or frees it.
    VornDynArrayMethod *record = new_array_method_record(array_method, error);
    if (!record)
        return 0;
    uint32_t token = listed_array_token(image, record);
    if (token)
        vorn_sre_array_method_free(record);
    else
        token = list_array_method(image, record);
    // The managed object keeps just the row, without the table byte: for the token 0x0A000007 it
    // stores 7, while the full token is returned.
    reinterpret_cast<VornReflectionArrayMethod *>(*array_method)->token = static_cast<int32_t>(token & 0xFFFFFF);
    return token;
}

int32_t ves_icall_ModuleBuilder_getToken_raw(VornObject **module_builder, VornObject **obj, bool open_instance)
{
    return VornIcallRaw<ves_icall_ModuleBuilder_getToken>::call(module_builder, obj, open_instance);
}

int32_t ves_icall_ModuleBuilder_getUSIndex_raw(VornObject **module_builder, VornObject **str)
{
    return VornIcallRaw<ves_icall_ModuleBuilder_getUSIndex>::call(module_builder, str);
}

void ves_icall_ModuleBuilder_RegisterToken_raw(VornObject **module_builder, VornObject **obj, int32_t token)
{
    VornIcallRaw<ves_icall_ModuleBuilder_RegisterToken>::call(module_builder, obj, token);
}

// The inner function returns a handle but this one a raw object, the wrapper making the change
// between them.
VornObject *ves_icall_ModuleBuilder_GetRegisteredToken_raw(VornObject **module_builder, int32_t token)
{
    return VornIcallRaw<ves_icall_ModuleBuilder_GetRegisteredToken>::call(module_builder, token);
}

// The class runtime wrappers of the module are bound to: that of a type that already has its
// runtime type (the class library passes a created one).
void ves_icall_ModuleBuilder_set_wrappers_type(VornObject **module_builder, VornObject **type, VornError *error)
{
    error_init(error);
    if (!type || !*type) {
        vorn_error_set_argument_null(error, "type", "%s", "The type is null");
        return;
    }
    VornClass *type_class = vorn_object_get_class(*type);
    // The object is read as a type only after its class is known to derive from the system type
    // class; anything else gives null and the argument error below.
    VornType *runtime_type = vorn_class_is_subclass_of_internal(type_class, vorn_defaults.systemtype_class, false)
                                 ? reinterpret_cast<VornReflectionTypeHead *>(*type)->type
                                 : nullptr;
    if (!runtime_type) {
        vorn_error_set_argument(error, "type", "The wrappers' type has no runtime type");
        return;
    }
    // Left to the end so that a refused argument neither initialises the module nor changes its
    // wrappers' class.
    if (module_ready(module_builder, error))
        module_dynamic_image(module_builder)->wrappers_type = vorn_class_from_vorn_type_internal(runtime_type);
}

void ves_icall_ModuleBuilder_set_wrappers_type_raw(VornObject **module_builder, VornObject **type)
{
    VornIcallRaw<ves_icall_ModuleBuilder_set_wrappers_type>::call(module_builder, type);
}
