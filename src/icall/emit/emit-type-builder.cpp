// Type builders to runtime classes (see emit-type-builder.h). Builders come from user code:
// names, parents, interfaces and member types are converted with their errors checked, a type
// that cannot be converted fails the creation with a TypeLoadException, and the set-up of one
// module's classes runs under the loader lock, so two threads emitting into one module do not
// race on the table of classes still waiting for their parent.
#include "icall/emit/emit-type-builder.h"

#include "icall/emit/emit-tokens.h"

#include <cstring>

#include "eglib/glib.h"
#include "icall/emit/emit-builder-access.h"
#include "icall/emit/emit-dynamic-image.h"
#include "icall/emit/emit-layouts.h"
#include "icall/emit/emit-method-builder.h"
#include "icall/emit/emit-signatures.h"
#include "icall/registry/icall-wrappers.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/attrs/custom-attrs.h"
#include "metadata/class/class-constructed.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/class/loader.h"
#include "metadata/class/method-aux.h"
#include "metadata/image/image-storage.h"
#include "metadata/image/image.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/relations/interface-offsets.h"
#include "metadata/relations/vtable-setup.h"
#include "metadata/types/generic-inst.h"
#include "metadata/types/inflate.h"
#include "metadata/image/mem-manager.h"
#include "utils/lock-free/vorn-conc-hashtable.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-names.h"
#include "reflection/custom-attrs-objects.h"
#include "reflection/reflection-cache.h"
#include "reflection/reflection-objects.h"
#include "reflection/reflection-type-lookup.h"
#include "vm/objects/field-values.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/tables/gc-handles-public.h"
#include "vm/tables/handle-stack.h"

namespace {

// Slot of the module's table_indexes that take_field_rows reads and advances; an array too short
// to hold this slot makes it fall back to row 1.
constexpr uint32_t FIELD_TABLE_ROW_INDEX = 4;
// symbol_type compares a builder's type_kind with these three values; another value, or an array
// rank outside 0 to 32, ends there as an argument error.
constexpr int32_t SYMBOL_ARRAY = 1, SYMBOL_POINTER = 2, SYMBOL_BYREF = 3;

// A null array counts as length 0, so the loops over optional builder arrays (attributes,
// interfaces, generic parameters) run zero times without a null test of their own.
uint32_t array_length(VornArray *array) { return array ? static_cast<uint32_t>(array->max_length) : 0; }

// There is no null or range check here: the caller must already hold i below array_length(array).
// The element itself may be null, which most callers test for and report.
template <typename T> T *element(VornArray *array, uint32_t i) { return vorn_array_elements<T *>(array)[i]; }

VornReflectionTypeBuilder *tb_of(VornObject **handle)
{
    return reinterpret_cast<VornReflectionTypeBuilder *>(*handle);
}

// Whether a class is the core library's class of that namespace and name.
bool is_core_class(VornClass *klass, const char *name_space, const char *name)
{
    // The image is compared before the names, so a class in user code that is also called
    // System.Reflection.Emit.SymbolType does not match; its objects must not be read with the core
    // library's object layout.
    return klass && klass->image == vorn_get_corlib() && !strcmp(klass->name, name) &&
           !strcmp(klass->name_space, name_space);
}

bool is_emit_class(VornClass *klass, const char *name)
{
    return is_core_class(klass, "System.Reflection.Emit", name);
}

// Whether objects of the class are System.Type objects (and so carry a type pointer).
bool is_type_object(VornClass *klass)
{
    // Walks up the parent chain, so subclasses written by users match as well as the runtime's
    // own. vorn_reflection_type_handle_vorn_type relies on this before it reads an object as a
    // VornReflectionType.
    for (VornClass *k = klass; k; k = k->parent)
        if (k == vorn_defaults.systemtype_class)
            return true;
    return false;
}

// Null passes through as null, which lets callers wrap a conversion directly and test the result
// once.
VornClass *class_of(VornType *type) { return type ? vorn_class_from_vorn_type_internal(type) : nullptr; }

// The conversion of a managed type object that must succeed; a missing one is the error.
VornClass *converted_class(VornObject *type_object, VornError *error)
{
    // A conversion can return null with the error still clear, for example when a user type's
    // underlying system type is user code too. The argument error is added just in that case, so
    // an earlier and more exact error is kept.
    VornType *type = vorn_reflection_type_get_handle(type_object, error);
    if (!type && is_ok(error))
        vorn_error_set_argument(error, "type", "The type cannot be used by the runtime");
    return class_of(type);
}

// ---- conversion ----

VornType *symbol_type(VornObject **handle, VornError *error)
{
    // Converts the element type first, then derives the byref, pointer or array type from its
    // class. The result is stored in the object's type field, so convert returns it at once the
    // next time.
    auto *symbol = reinterpret_cast<VornReflectionSymbolType *>(*handle);
    VornType *element_type = vorn_reflection_type_get_handle(symbol->element_type, error);
    if (!element_type)
        return nullptr;
    // Read again through the handle, because converting the element type can run managed code (see
    // underlying_system_type) and the raw pointer from before that call is not relied on.
    symbol = reinterpret_cast<VornReflectionSymbolType *>(*handle);
    VornClass *eclass = class_of(element_type);
    VornType *result = nullptr;
    if (symbol->type_kind == SYMBOL_BYREF) {
        result = &eclass->this_arg;
    } else if (symbol->type_kind == SYMBOL_POINTER) {
        result = &vorn_class_create_ptr(element_type)->byval_arg;
    } else if (symbol->type_kind == SYMBOL_ARRAY && symbol->rank >= 0 && symbol->rank <= 32) {
        // Rank 0 stands for the plain one-dimensional array and is created with rank 1. A positive
        // rank is then replaced by a bounded array: rank 0 gives T[], rank 1 gives the bounded
        // one-dimensional form, which is a different type, and rank 2 gives T[,].
        result = &vorn_class_create_array(eclass, symbol->rank ? static_cast<uint32_t>(symbol->rank) : 1)->byval_arg;
        if (symbol->rank > 0)
            result = &vorn_class_create_bounded_array(eclass, static_cast<uint32_t>(symbol->rank), true)->byval_arg;
    } else {
        vorn_error_set_argument(error, "type", "A symbol type of an unknown kind");
        return nullptr;
    }
    symbol->type.type = result;
    return result;
}

// A type object of user code: its underlying system type, or null when that is user code too.
VornObject *underlying_system_type(VornObject **handle, VornError *error)
{
    // The getter is looked up once and kept in a static, then resolved virtually on the object, so
    // an override in the user's Type subclass is the code that runs. A null answer, or an answer
    // that is a user type again, returns null, which stops convert from following a chain of user
    // types.
    static VornMethod *getter;
    if (!getter)
        getter = vorn_class_get_method_from_name_checked(vorn_defaults.systemtype_class, "get_UnderlyingSystemType",
                                                         0, 0, error);
    if (!getter)
        return nullptr;
    VornMethod *target = vorn_object_get_virtual_method_internal(*handle, getter);
    VornObject *result = target ? vorn_runtime_invoke_checked(target, *handle, nullptr, error) : nullptr;
    if (!result || !is_ok(error))
        return nullptr;
    return vorn_reflection_is_usertype(vorn_handle_new(result, nullptr)) ? nullptr : result;
}

VornReflectionGenericParamBuilder *gparam_of(VornObject **handle)
{
    return reinterpret_cast<VornReflectionGenericParamBuilder *>(*handle);
}

VornDynamicImage *module_image(VornReflectionTypeBuilder *tb);

// The container a method builder's parameters are numbered in until the method exists: made on
// first need, anonymous, owned by the image.
VornGenericContainer *method_builder_container(VornReflectionMethodBuilder *mb, VornImage *image)
{
    // The container is remembered in the method builder, so parameters of one method builder that
    // are converted one after another share a single owner. It has no owning method yet, so it is
    // marked anonymous and records the image as its owner.
    if (!mb->generic_container) {
        auto *container = static_cast<VornGenericContainer *>(vorn_image_alloc0(image, sizeof(VornGenericContainer)));
        container->is_method = 1;
        container->is_anonymous = 1;
        container->owner.image = image;
        mb->generic_container = container;
    }
    return static_cast<VornGenericContainer *>(mb->generic_container);
}

// The container of the declaring type builder, which must have generic parameters.
VornGenericContainer *type_builder_container(VornObject **handle, VornError *error)
{
    // Converting the declaring builder sets up its class when that has not happened yet. During
    // that set-up the call comes back here with type.type already filled in and the class already
    // marked as a generic definition, which is why the test below succeeds.
    VornType *owner = vorn_reflection_type_get_handle(&gparam_of(handle)->tbuilder->type.object, error);
    if (!owner)
        return nullptr;
    VornClass *klass = class_of(owner);
    if (!vorn_class_is_gtd(klass)) {
        vorn_error_set_argument(error, "type", "The generic parameter's type is no generic type definition");
        return nullptr;
    }
    return vorn_class_get_generic_container(klass);
}

// Gives a generic parameter builder a parameter record and a class of its own, linked back to the
// builder. This record is separate from the slot in the type's container:
// reflection_init_generic_class copies it there, and the flags and constraints are taken again
// from the builder at creation.
VornType *reflection_param_handle_vorn_type(VornObject **handle, VornError *error)
{
    VornReflectionGenericParamBuilder *gp = gparam_of(handle);
    VornDynamicImage *dynamic_image = gp->tbuilder ? module_image(gp->tbuilder) : nullptr;
    // num is stored in 16 bits, so an index above 0xFFFF is refused; 65536 would otherwise become
    // 0 and name the wrong parameter.
    if (!dynamic_image || !gp->name || gp->index < 0 || gp->index > 0xFFFF) {
        vorn_error_set_argument(error, "type", "The generic parameter builder is not part of a module");
        return nullptr;
    }
    VornImage *image = &dynamic_image->image;
    VornGenericContainer *container = gp->mbuilder ? method_builder_container(gp->mbuilder, image)
                                                   : type_builder_container(handle, error);
    if (!container)
        return nullptr;
    char *name = vorn_string_to_utf8_checked_internal(gparam_of(handle)->name, error);
    if (!name)
        return nullptr;
    // The builder is read again after the string conversion instead of reusing the pointer taken
    // at the top.
    gp = gparam_of(handle);
    auto *param = static_cast<VornGenericParam *>(vorn_image_alloc0(image, sizeof(VornGenericParam)));
    param->name = vorn_image_strdup(image, name);
    vorneg_g_free(name);
    param->num = static_cast<uint16_t>(gp->index);
    param->owner = container;
    param->flags = static_cast<uint16_t>(gp->attrs);
    VornClass *klass = vorn_class_create_generic_parameter(param);
    vorn_class_set_ref_info(klass, *handle);
    vorn_image_append_class_to_reflection_info_set(klass);
    // Caching the type here makes later conversions of the same builder return the same class, so
    // references to T in different signatures agree.
    gparam_of(handle)->type.type = &klass->byval_arg;
    return &klass->byval_arg;
}

// Converts the arguments into a temporary array and then binds the definition to them. The array
// is freed on the failing path and after the bind, and a successful result is cached in the object
// for convert.
VornType *reflection_instance_handle_vorn_type(VornObject **handle, VornError *error)
{
    auto *inst = reinterpret_cast<VornReflectionTypeBuilderInstantiation *>(*handle);
    uint32_t count = array_length(inst->type_arguments);
    if (!inst->generic_type || !count) {
        vorn_error_set_argument(error, "type", "A generic instance needs a definition and arguments");
        return nullptr;
    }
    auto **arguments = static_cast<VornType **>(vorneg_g_calloc(count, sizeof(VornType *)));
    for (uint32_t i = 0; i < count; i++) {
        VornObject *argument = element<VornObject>(
            reinterpret_cast<VornReflectionTypeBuilderInstantiation *>(*handle)->type_arguments, i);
        arguments[i] = argument ? vorn_reflection_type_get_handle(argument, error) : nullptr;
        if (!arguments[i]) {
            // A null argument leaves the error clear, while a failed conversion has normally set
            // it; the more exact one is kept.
            if (is_ok(error))
                vorn_error_set_argument(error, "type", "A type argument is null");
            vorneg_g_free(arguments);
            return nullptr;
        }
    }
    VornObject **definition =
        vorn_handle_new(reinterpret_cast<VornReflectionTypeBuilderInstantiation *>(*handle)->generic_type, nullptr);
    VornType *bound = vorn_reflection_bind_generic_parameters(definition, static_cast<int>(count), arguments, error);
    vorneg_g_free(arguments);
    if (bound)
        reinterpret_cast<VornReflectionTypeBuilderInstantiation *>(*handle)->type.type = bound;
    return bound;
}

// Turns a Type object into a runtime type. A cached type wins; a user-defined Type is replaced by
// its underlying system type; after that the exact builder class decides which routine runs. A
// TypeBuilder is set up but not created, so the returned type can belong to a class that has no
// members yet.
VornType *convert(VornObject **handle, VornError *error)
{
    auto *type_object = reinterpret_cast<VornReflectionType *>(*handle);
    if (type_object->type)
        return type_object->type;
    if (vorn_reflection_is_usertype(handle)) {
        VornObject *underlying = underlying_system_type(handle, error);
        if (!underlying)
            return nullptr;
        // From here on the underlying object is the one being converted. Its type is not written
        // back to the user's object, so the next conversion asks the getter again.
        handle = vorn_handle_new(underlying, nullptr);
        if (reinterpret_cast<VornReflectionType *>(underlying)->type)
            return reinterpret_cast<VornReflectionType *>(underlying)->type;
    }
    VornClass *klass = vorn_object_get_class(*handle);
    if (is_emit_class(klass, "SymbolType"))
        return symbol_type(handle, error);
    if (is_emit_class(klass, "RuntimeGenericTypeParameterBuilder"))
        return reflection_param_handle_vorn_type(handle, error);
    if (is_emit_class(klass, "TypeBuilderInstantiation"))
        return reflection_instance_handle_vorn_type(handle, error);
    if (is_emit_class(klass, "RuntimeEnumBuilder")) {
        // An enum builder wraps a type builder, and the conversion is passed on to that one; both
        // therefore give the same runtime type.
        auto *tb = reinterpret_cast<VornReflectionEnumBuilder *>(*handle)->tb;
        return tb ? vorn_reflection_type_get_handle(&tb->type.object, error) : nullptr;
    }
    if (vorn_is_sre_type_builder(klass)) {
        if (!reflection_setup_internal_class(handle, error))
            return nullptr;
        // Set-up can report success for a builder that was already entered, so the type is read
        // from the builder and not assumed from the class.
        return tb_of(handle)->type.type;
    }
    char *name = vorn_type_get_full_name(klass);
    vorn_error_set_not_supported(error, "Cannot handle corlib user type %s", name);
    vorneg_g_free(name);
    return nullptr;
}

// ---- set-up ----

// Whether every attribute has a runtime constructor; false with the error set when one's
// constructor is a builder whose type was not created yet, which no list could name.
bool cattr_ctors_known(VornArray *cattrs, VornError *error)
{
    for (uint32_t i = 0; i < array_length(cattrs); i++) {
        VornObject **builder = vorn_handle_new(element<VornObject>(cattrs, i), nullptr);
        // Null entries are passed over here; a builder whose constructor has no runtime method yet
        // ends the check.
        if (*builder && !vorn_reflection_cattr_builder_get_ctor(builder)) {
            vorn_error_set_invalid_operation(error, "%s", "An attribute's constructor belongs to a type not created yet");
            return false;
        }
    }
    return true;
}

// Stores a member's attributes; false with the error set when one cannot be named.
bool store_cattrs(VornImage *image, void *member, VornArray *cattrs, VornError *error)
{
    if (!array_length(cattrs))
        return true;
    if (!cattr_ctors_known(cattrs, error))
        return false;
    VornCustomAttrInfo *info = vorn_custom_attrs_from_builders(image, image, cattrs, false);
    // The image's property table is shared, so the insert takes the loader lock. Creation already
    // holds that lock through ModuleLock, so the lock has to allow the same thread to enter again.
    // The key is the member's address together with the property kind.
    vorn_loader_lock();
    vorn_image_property_insert(image, member, VORN_PROP_DYNAMIC_CATTR, info);
    vorn_loader_unlock();
    return true;
}

VornDynamicImage *module_image(VornReflectionTypeBuilder *tb)
{
    return tb->pmodule ? tb->pmodule->dynamic_image : nullptr;
}

// Looks at names alone; the caller adds the test that the class lives in the core library's image.
bool is_core_root(VornClass *klass)
{
    return !strcmp(klass->name_space, "System") &&
           (!strcmp(klass->name, "ValueType") || !strcmp(klass->name, "Object") || !strcmp(klass->name, "Enum"));
}

VornClass *new_class(VornObject **handle, VornImage *image, VornError *error)
{
    VornReflectionTypeBuilder *tb = tb_of(handle);
    char *name = vorn_string_to_utf8_checked_internal(tb->tname, error);
    if (!name)
        return nullptr;
    // A missing namespace becomes an allocated empty string, so both branches give memory that is
    // freed in the same way below.
    char *name_space = tb->nspace ? vorn_string_to_utf8_checked_internal(tb->nspace, error) : vorneg_strdup("");
    if (!name_space) {
        vorneg_g_free(name);
        return nullptr;
    }
    // The larger generic-definition layout is allocated even for a plain class, because
    // reflection_init_generic_class may later turn this same object into a generic type definition
    // in place, when pointers to it are already in use.
    auto *klass = static_cast<VornClass *>(vorn_image_alloc0(image, sizeof(VornClassGtd)));
    klass->class_kind = VORN_CLASS_DEF;
    klass->image = image;
    // The class counts as initialised from the start: its members come from the builder in
    // create_members, not from metadata tables.
    klass->inited = 1;
    klass->name = vorn_image_strdup(image, name);
    klass->name_space = vorn_image_strdup(image, name_space);
    vorneg_g_free(name);
    vorneg_g_free(name_space);
    tb = tb_of(handle);
    // A type token is the TypeDef table number in the top byte and the row below it; table_idx 3
    // gives 0x02000003.
    klass->type_token = 0x02000000u | tb->table_idx;
    vorn_class_set_flags(klass, tb->attrs);
    klass->element_class = klass;
    klass->cast_class = klass;
    vorn_profiler_raise_class_loading(klass);
    return klass;
}

void link_class(VornObject **handle, VornClass *klass, VornDynamicImage *image)
{
    // vorn_class_set_ref_info keeps the first handle it is given, so a class linked twice would go
    // on pointing at the first builder. The assertion stops that here.
    g_assert(!vorn_class_has_ref_info(klass));
    vorn_class_set_ref_info(klass, *handle);
    VornReflectionTypeBuilder *tb = tb_of(handle);
    // Nested types stay out of the name cache, which is keyed by namespace and name; they are
    // reached through their enclosing class instead.
    if (!tb->nesting_type)
        vorn_image_add_to_name_cache(&image->image, klass->name_space, klass->name, tb->table_idx);
    vorn_image_append_class_to_reflection_info_set(klass);
    vorn_dynamic_image_register_token(image, klass->type_token, handle, VORN_DYN_IMAGE_TOK_NEW);
}

// Makes a set-up class the generic type definition of the builder's parameters; each slot of
// its container is a copy of the parameter builder's record, owned by the container.
bool reflection_init_generic_class(VornObject **handle, VornClass *klass, VornError *error)
{
    uint32_t count = array_length(tb_of(handle)->generic_params);
    // Does nothing for a type without generic parameters or for a class that already has its
    // container, so a repeated call does not replace slots that other types may point to.
    if (!count || vorn_class_try_get_generic_container(klass))
        return true;
    VornImage *image = klass->image;
    auto *container = static_cast<VornGenericContainer *>(vorn_image_alloc0(image, sizeof(VornGenericContainer)));
    container->owner.klass = klass;
    container->type_argc = static_cast<int32_t>(count);
    container->type_params = static_cast<VornGenericParam *>(vorn_image_alloc0(image, count * sizeof(VornGenericParam)));
    // The kind and the container are set before the parameters are converted. Converting a
    // parameter builder leads to type_builder_container, which refuses a declaring class that is
    // not yet a generic type definition.
    klass->class_kind = VORN_CLASS_GTD;
    vorn_class_set_generic_container(klass, container);
    for (uint32_t i = 0; i < count; i++) {
        VornObject *builder = element<VornObject>(tb_of(handle)->generic_params, i);
        VornType *type = builder ? vorn_reflection_type_get_handle(builder, error) : nullptr;
        if (!type) {
            if (is_ok(error))
                vorn_error_set_argument(error, "type", "A generic parameter builder is null");
            return false;
        }
        VornGenericParam *slot = &container->type_params[i];
        *slot = *type->data.generic_param;
        slot->owner = container;
        // The copied record still names the class made for the builder. Clearing it lets the slot
        // get its own class, which vorn_emit_fill_generic_param makes once the constraints are in
        // place.
        slot->param_class = nullptr;
        slot->flags = static_cast<uint16_t>(element<VornReflectionGenericParamBuilder>(tb_of(handle)->generic_params, i)->attrs);
    }
    // The definition's own context maps its parameters to themselves: for D<T> the shared instance
    // is <T>, and the canonical type built below is D<T> seen as an instance.
    container->context.class_inst = vorn_get_shared_generic_inst(container);
    VornType *canonical = vorn_class_gtd_get_canonical_inst(klass);
    canonical->type = VORN_TYPE_GENERICINST;
    // Instances of an emitted definition are dynamic wherever they are made (reflection, tokens,
    // inflation); the canonical one is too, so inflating it meets the same classes.
    canonical->data.generic_class = vorn_metadata_lookup_generic_class(klass, container->context.class_inst, true);
    return true;
}

// The parent's type, or null; set-up of a parent builder that is new runs first.
VornType *parent_type(VornObject **handle, bool *ok, VornError *error)
{
    *ok = true;
    VornObject *parent = tb_of(handle)->parent;
    if (!parent)
        return nullptr;
    VornClass *pclass = vorn_object_get_class(parent);
    // A parent builder that has left the new state is not converted again: its type is taken as it
    // stands, which also ends the recursion when two builders refer to each other during set-up.
    if (vorn_is_sre_type_builder(pclass) && reinterpret_cast<VornReflectionTypeBuilder *>(parent)->state != 0)
        return reinterpret_cast<VornReflectionType *>(parent)->type;
    // Reached for a new parent builder, whose set-up runs inside this call, and for other kinds of
    // type object. A null result clears ok, so the caller can tell a failed conversion from a type
    // that has no parent.
    VornType *type = vorn_reflection_type_get_handle(parent, error);
    *ok = type != nullptr;
    return type;
}

// Gives a builder its runtime class without members. The state moves from new to entered to
// finished, so a second visit returns at the top. The parent is not applied here but recorded in
// unparented, because it may itself be in the middle of set-up; reflection_setup_internal_class
// applies the recorded parents when the outermost call is done.
bool reflection_setup_internal_class_internal(VornObject **handle, GHashTable *unparented, VornError *error)
{
    VornReflectionTypeBuilder *tb = tb_of(handle);
    if (tb->state != VornTypeBuilderNew)
        return tb->type.type != nullptr;
    // Marked before any work, so a builder reached again from inside its own set-up is not given a
    // second class.
    tb->state = VornTypeBuilderEntered;
    VornDynamicImage *image = module_image(tb);
    if (!image) {
        vorn_error_set_argument(error, "type", "The type builder's module has no image");
        return false;
    }
    VornClass *klass = new_class(handle, &image->image, error);
    if (!klass)
        return false;
    link_class(handle, klass, image);
    // These roots are emitted only when the core library itself is being built. They get a bare
    // object header as size and an empty vtable at once, because the classes below them need both.
    if (is_core_root(klass) && klass->image == vorn_get_corlib()) {
        klass->instance_size = VORN_OBJECT_HEADER_SIZE;
        klass->size_inited = 1;
        vorn_class_setup_vtable_general(klass, nullptr, 0, nullptr);
    }
    vorn_class_setup_vorn_type(klass);
    tb = tb_of(handle);
    // The type is published and the state finished before generic parameters, parent and enclosing
    // type are converted. Those may refer back to this builder, as in class A : B<A>, and must
    // then find the type instead of starting the set-up again.
    tb->type.type = &klass->byval_arg;
    tb->state = VornTypeBuilderFinished;
    if (!reflection_init_generic_class(handle, klass, error))
        return false;
    bool ok;
    VornType *parent = parent_type(handle, &ok, error);
    if (!ok || (tb_of(handle)->parent && !parent))
        return is_ok(error);
    // Keyed by the class's own type. The value is null for a type without a parent, such as an
    // interface, and set_parent_of handles that case.
    g_hash_table_replace(unparented, &klass->byval_arg, parent);
    VornReflectionTypeBuilder *enclosing = tb_of(handle)->nesting_type;
    if (enclosing) {
        VornObject **enclosing_handle = vorn_handle_new(&enclosing->type.object, nullptr);
        // The enclosing type is set up into the same table before nested_in is read from it, so
        // its class exists even when user code touched the nested builder first.
        if (!reflection_setup_internal_class_internal(enclosing_handle, unparented, error))
            return false;
        klass->nested_in = class_of(tb_of(enclosing_handle)->type.type);
    }
    vorn_profiler_raise_class_loaded(klass);
    return true;
}

// Runs once per recorded class after the outermost set-up. With a parent, the old parent and
// supertypes are cleared so they are built afresh. Without one, just System.Object needs the
// special step below; other classes, such as interfaces, keep the parent they have.
void set_parent_of(VornType *type, VornType *parent)
{
    VornClass *klass = class_of(type);
    if (parent) {
        klass->parent = nullptr;
        klass->supertypes = nullptr;
        vorn_class_setup_parent(klass, class_of(parent));
    } else if (!strcmp(klass->name, "Object") && !strcmp(klass->name_space, "System")) {
        const char *name = klass->name;
        // The class carries another name while its parent is set up, so vorn_class_setup_parent
        // does not meet a class called Object. The real name is put back straight after, and
        // nothing may return in between.
        klass->name = "BuildingObject";
        vorn_class_setup_parent(klass, vorn_defaults.object_class);
        klass->name = name;
    }
    vorn_class_setup_vorn_type(klass);
    vorn_class_setup_supertypes(klass);
}

// ---- creation ----

struct ModuleLock {
    // Holds the loader lock for a scope, so the early returns in set-up and creation release it
    // too. Copying is deleted because a copy would unlock a second time.
    ModuleLock() { vorn_loader_lock(); }
    ~ModuleLock() { vorn_loader_unlock(); }
    ModuleLock(const ModuleLock &) = delete;
    ModuleLock &operator=(const ModuleLock &) = delete;
};

// Builds the signature in the image from the builder's parameter types and custom modifiers. A
// constructor, or a method without a return type, returns void. Null means the error is set or a
// type could not be converted, and the caller gives up on the method.
VornMethodSignature *method_builder_signature(VornImage *image, VornReflectionMethodBuilder *mb, bool ctor,
                                              VornError *error)
{
    VornMethodSignature *sig = parameters_to_signature(image, mb->parameters, mb->param_modreq, mb->param_modopt, error);
    if (!sig)
        return nullptr;
    sig->hasthis = (mb->attrs & VORN_EMIT_METHOD_STATIC) ? 0 : 1;
    if (ctor || !mb->rtype) {
        sig->ret = &vorn_defaults.void_class->byval_arg;
    } else {
        VornType *ret = vorn_reflection_type_get_handle(mb->rtype, error);
        ret = ret ? add_custom_modifiers_to_type(ret, mb->return_modreq, mb->return_modopt, image, error) : nullptr;
        if (!ret)
            return nullptr;
        sig->ret = ret;
    }
    sig->generic_param_count = static_cast<uint16_t>(array_length(mb->generic_params));
    return sig;
}

// Copies the builder into the common record that reflection_methodbuilder_to_vorn_method takes.
// Constructor builders are read through the method builder's layout, so the fields that are not
// taken for a constructor (generic parameters, ready-made code, import data) are left null.
void record_from_builder(VornEmitMethodBuilder *rmb, VornReflectionMethodBuilder *mb, bool ctor, VornError *error)
{
    *rmb = {};
    rmb->ilgen = mb->ilgen;
    rmb->rtype = mb->rtype;
    rmb->parameters = mb->parameters;
    rmb->generic_params = ctor ? nullptr : mb->generic_params;
    rmb->generic_container = ctor ? nullptr : mb->generic_container;
    rmb->pinfo = mb->pinfo;
    rmb->attrs = mb->attrs;
    rmb->iattrs = mb->iattrs;
    rmb->call_conv = mb->call_conv;
    rmb->table_idx = &mb->table_idx;
    rmb->code = ctor ? nullptr : mb->code;
    rmb->type = mb->type;
    rmb->init_locals = mb->init_locals;
    rmb->param_modreq = mb->param_modreq;
    rmb->param_modopt = mb->param_modopt;
    rmb->mhandle = mb->mhandle;
    if (!ctor && mb->dll) {
        rmb->charset = mb->charset;
        rmb->extra_flags = mb->extra_flags;
        rmb->native_cc = mb->native_cc;
        rmb->dll = mb->dll;
        rmb->dllentry = mb->dllentry;
    }
    // Constructor builders bring no name: a static one becomes .cctor and an instance one .ctor.
    // Making that string can fail, which leaves the name null for create_method to catch.
    const char *name = ctor ? ((mb->attrs & VORN_EMIT_METHOD_STATIC) ? ".cctor" : ".ctor") : nullptr;
    rmb->name = name ? vorn_string_new_checked(name, error) : mb->name;
}

bool attach_param_info(VornClass *klass, VornMethod *method, VornObject **builder, VornError *error);

// Makes one runtime method and writes it back to the builder. The order matters: parameter data
// needs the method and its signature, and mhandle is what accessor, overridden_method and the
// override table read later, so properties, events and overrides depend on this step having run.
VornMethod *create_method(VornClass *klass, VornObject **builder, bool ctor, VornError *error)
{
    auto *mb = reinterpret_cast<VornReflectionMethodBuilder *>(*builder);
    VornMethodSignature *sig = method_builder_signature(klass->image, mb, ctor, error);
    if (!sig)
        return nullptr;
    VornEmitMethodBuilder rmb;
    record_from_builder(&rmb, reinterpret_cast<VornReflectionMethodBuilder *>(*builder), ctor, error);
    if (!rmb.name)
        return nullptr;
    // A constructor's name was just made and is referenced only from the native record; the handle
    // keeps it alive while the method is built.
    vorn_handle_new(&rmb.name->object, nullptr);
    VornMethod *method = reflection_methodbuilder_to_vorn_method(klass, &rmb, sig, error);
    if (!method)
        return nullptr;
    if (!attach_param_info(klass, method, builder, error))
        return nullptr;
    mb = reinterpret_cast<VornReflectionMethodBuilder *>(*builder);
    mb->mhandle = method;
    // The body has been taken over by the runtime method, so the builder lets go of its IL
    // generator. This must stay after the conversion above, which reads it from the record.
    mb->ilgen = nullptr;
    return store_cattrs(klass->image, method, mb->cattrs, error) ? method : nullptr;
}

bool create_methods(VornClass *klass, VornObject **handle, VornError *error)
{
    VornArray *ctors = tb_of(handle)->ctors;
    VornArray *methods = tb_of(handle)->methods;
    uint32_t num_ctors = array_length(ctors);
    uint32_t num_methods = static_cast<uint32_t>(tb_of(handle)->num_methods);
    // methods is a growing array that can be longer than the part in use, so num_methods is the
    // true count; a count beyond the array is refused before any element is read.
    if (num_methods > array_length(methods)) {
        vorn_error_set_argument(error, "methods", "The type builder's method count exceeds its methods");
        return false;
    }
    // Constructors come first. With 2 constructors and 3 methods, indexes 0 and 1 read ctors[0]
    // and ctors[1], and indexes 2 to 4 read methods[0] to methods[2].
    uint32_t count = num_ctors + num_methods;
    // At least one slot is allocated, so a type without methods still ends with a methods pointer;
    // ensure_runtime_vtable takes a non-null pointer to mean the methods were made.
    auto **runtime_methods =
        static_cast<VornMethod **>(vorn_image_alloc0(klass->image, (count ? count : 1) * sizeof(VornMethod *)));
    for (uint32_t i = 0; i < count; i++) {
        bool ctor = i < num_ctors;
        VornArray *array = ctor ? tb_of(handle)->ctors : tb_of(handle)->methods;
        VornObject *builder = element<VornObject>(array, ctor ? i : i - num_ctors);
        if (!builder) {
            vorn_error_set_argument(error, "methods", "A method builder is null");
            return false;
        }
        runtime_methods[i] = create_method(klass, vorn_handle_new(builder, nullptr), ctor, error);
        if (!runtime_methods[i])
            return false;
    }
    vorn_class_set_method_count(klass, count);
    // The release store puts the count and the filled array before the pointer, so a thread that
    // sees the pointer does not find empty slots behind it.
    __atomic_store_n(&klass->methods, runtime_methods, __ATOMIC_RELEASE);
    return true;
}

bool ensure_runtime_vtable(VornClass *klass, VornError *error);

bool set_interfaces(VornClass *klass, VornObject **handle, VornError *error)
{
    VornArray *interfaces = tb_of(handle)->interfaces;
    uint32_t count = array_length(interfaces);
    if (count) {
        auto **classes = static_cast<VornClass **>(vorn_image_alloc0(klass->image, count * sizeof(VornClass *)));
        for (uint32_t i = 0; i < count; i++) {
            classes[i] = converted_class(element<VornObject>(tb_of(handle)->interfaces, i), error);
            // Each interface gets its own methods and slots before the class that implements it
            // goes on.
            if (!classes[i] || !ensure_runtime_vtable(classes[i], error))
                return false;
        }
        // Assigned after the loop, so a conversion that fails half way does not leave a partly
        // filled interface list on the class.
        klass->interfaces = classes;
        klass->interface_count = static_cast<uint16_t>(count);
    }
    klass->interfaces_inited = 1;
    return true;
}

// Numbers the instance methods in order and passes over static ones. A static constructor followed
// by A and B gives A slot 0 and B slot 1. The interface offsets computed before this numbering are
// dropped and made again.
void number_interface_slots(VornClass *klass)
{
    int16_t slot = 0;
    uint32_t count = vorn_class_get_method_count(klass);
    for (uint32_t i = 0; i < count; i++)
        if (!(klass->methods[i]->flags & VORN_EMIT_METHOD_STATIC))
            klass->methods[i]->slot = slot++;
    vorn_class_setup_invalidate_interface_offsets(klass);
    vorn_class_setup_interface_offsets(klass);
    vorn_class_setup_interface_id(klass);
}

bool fix_partial_generic_class(VornClass *instance, VornError *error);

// A generic instance of a builder class: its definition's methods first, then its parent.
bool ensure_instance_vtable(VornClass *klass, VornError *error)
{
    if (ensure_runtime_vtable(vorn_class_get_generic_class(klass)->container_class, error) &&
        fix_partial_generic_class(klass, error))
        return true;
    vorn_class_set_type_load_failure(klass, "Could not initialize vtable for generic class due to: %s",
                                     vorn_error_get_message(error));
    return false;
}

// Despite the name, this makes methods and interface lists, not the vtable itself. Parents and
// interfaces are handled first by recursion. Classes outside dynamic images, finished classes and
// classes without a type builder behind them are left alone. The methods and interfaces_inited
// tests make a repeated call skip what is done.
bool ensure_runtime_vtable(VornClass *klass, VornError *error)
{
    if (!klass->image || !klass->image->dynamic || klass->wastypebuilder)
        return true;
    // An instance without a builder object of its own depends on its definition, so the work goes
    // to the definition first.
    if (vorn_class_is_ginst(klass) && !vorn_class_has_ref_info(klass))
        return ensure_instance_vtable(klass, error);
    if (!vorn_class_has_ref_info(klass))
        return true;
    if (klass->parent && !ensure_runtime_vtable(klass->parent, error))
        return false;
    VornObject **handle = vorn_handle_new(vorn_class_get_ref_info_raw(klass), nullptr);
    if (!vorn_is_sre_type_builder(vorn_object_get_class(*handle)))
        return true;
    if (!klass->methods && !create_methods(klass, handle, error))
        return false;
    if (!klass->interfaces_inited && !set_interfaces(klass, handle, error))
        return false;
    if (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_INTERFACE)
        number_interface_slots(klass);
    return true;
}

bool field_type(VornClass *klass, VornReflectionFieldBuilder *fb, VornClassField *field, VornError *error)
{
    VornType *type = vorn_reflection_type_get_handle(fb->type, error);
    if (!type)
        return false;
    fb = reinterpret_cast<VornReflectionFieldBuilder *>(vorn_handle_new(&fb->object, nullptr)[0]);
    if (fb->attrs) {
        // The converted type may be the class's shared byval_arg, which other fields and
        // signatures point to. Attributes are therefore set on a copy; with no attributes the
        // shared type is used as it is.
        type = vorn_metadata_type_dup(klass->image, type);
        type->attrs = static_cast<uint16_t>(fb->attrs);
    }
    // The instance field that holds an enum's value gets one more attribute bit, again on a copy.
    if (klass->enumtype && !strcmp(field->name, "value__")) {
        type = vorn_metadata_type_dup(klass->image, type);
        type->attrs |= 0x400;
    }
    field->type = type;
    return true;
}

// A field's or property's default value as a blob copy (length prefix included) in the
// class's image; a value the constant encoding cannot carry is the encoder's error.
bool encoded_default(VornClass *klass, VornObject *value, VornFieldDefaultValue *def, VornError *error)
{
    auto *image = reinterpret_cast<VornDynamicImage *>(klass->image);
    uint8_t elem_type = 0;
    // The constant is written to the image's blob stream and comes back as an offset. The error
    // decides success, because the offset alone cannot tell a failure.
    uint32_t offset = vorn_dynimage_encode_constant(image, value, &elem_type, error);
    if (!is_ok(error))
        return false;
    const uint8_t *blob = image->streams[VORN_DYN_STREAM_BLOB].data + offset;
    const char *content;
    uint32_t length = vorn_metadata_decode_blob_size(reinterpret_cast<const char *>(blob), &content);
    // Prefix plus content: a four-byte integer has a one-byte length prefix, so content is blob +
    // 1, length is 4 and total is 5. The copy gives the class data of its own, apart from the
    // stream's buffer.
    uint32_t total = static_cast<uint32_t>(content - reinterpret_cast<const char *>(blob)) + length;
    auto *copy = static_cast<char *>(vorn_image_alloc0(klass->image, total));
    memcpy(copy, blob, total);
    def->data = copy;
    def->def_type = elem_type;
    return true;
}

bool field_default(VornClass *klass, VornObject **fb_handle, VornFieldDefaultValue *def, VornError *error)
{
    // A null value means the field has no default; def->data then stays null and fill_field does
    // not mark the field.
    VornObject *value = reinterpret_cast<VornReflectionFieldBuilder *>(*fb_handle)->def_value;
    return !value || encoded_default(klass, value, def, error);
}

// Fills one field; false ends creation with the error (or the class's failure) set.
bool fill_field(VornClass *klass, VornObject **fb_handle, VornClassField *field, VornFieldDefaultValue *def,
                uint32_t token, VornError *error)
{
    auto *fb = reinterpret_cast<VornReflectionFieldBuilder *>(*fb_handle);
    field->parent_and_flags = reinterpret_cast<uintptr_t>(klass);
    char *name = vorn_string_to_utf8_checked_internal(fb->name, error);
    if (!name)
        return false;
    field->name = vorn_image_strdup(klass->image, name);
    vorneg_g_free(name);
    if (!field_type(klass, reinterpret_cast<VornReflectionFieldBuilder *>(*fb_handle), field, error))
        return false;
    // An enum's literal fields have the enum's own type, whose underlying type is not known while
    // the class is being built, so they are exempt. Any other field with an unresolved underlying
    // type records a failure on the class.
    if (!vorn_type_get_underlying_type(field->type) && !(klass->enumtype && class_of(field->type) == klass)) {
        vorn_class_set_type_load_failure(klass, "Field '%s' is an enum type with a bad underlying type", field->name);
        // Returns true on purpose: the failure is on the class and the remaining members are still
        // read. create_fields then skips the layout, and create_runtime_class turns the failure
        // into the exception.
        return true;
    }
    if (field->type->byref && !klass->is_byreflike) {
        vorn_error_set_type_load_class(error, klass, "Field '%s' is a byref in a non-byref-like type", field->name);
        return false;
    }
    fb = reinterpret_cast<VornReflectionFieldBuilder *>(*fb_handle);
    // -1 means that no offset was given, while 0 is a real explicit offset and is stored.
    if (fb->offset != -1)
        field->offset = fb->offset;
    fb->handle = field;
    if (!store_cattrs(klass->image, field, fb->cattrs, error))
        return false;
    if (!field_default(klass, fb_handle, def, error))
        return false;
    if (def->data) {
        // Copied again before the flag is set, because field_type may have returned a shared type
        // when the builder had no attributes.
        field->type = vorn_metadata_type_dup(klass->image, field->type);
        field->type->attrs |= FIELD_ATTRIBUTE_HAS_DEFAULT;
    }
    // The token was given out for the builder while code was being emitted; replacing the entry
    // keeps that token pointing at this field's builder.
    vorn_dynamic_image_register_token(reinterpret_cast<VornDynamicImage *>(klass->image), token, fb_handle,
                                      VORN_DYN_IMAGE_TOK_REPLACE);
    return true;
}

// The module's next FieldDef row index, advanced by count.
uint32_t take_field_rows(VornObject **handle, uint32_t count)
{
    VornArray *indexes = tb_of(handle)->pmodule->table_indexes;
    if (array_length(indexes) <= FIELD_TABLE_ROW_INDEX)
        return 1;
    auto *values = reinterpret_cast<int32_t *>(indexes->vector);
    // The old value is the first row of the block. With the counter at 5 and a count of 3 the
    // result is 5 and the counter becomes 8. The addition is atomic, so two types in one module do
    // not get overlapping rows; no other data hangs on it, so relaxed order is enough.
    int32_t first = __atomic_fetch_add(&values[FIELD_TABLE_ROW_INDEX], static_cast<int32_t>(count), __ATOMIC_RELAXED);
    return first > 0 ? static_cast<uint32_t>(first) : 1;
}

bool create_fields(VornClass *klass, VornObject **handle, VornError *error)
{
    int32_t instance_size = VORN_OBJECT_HEADER_SIZE;
    if (klass->parent) {
        // The fields are laid out after the parent's, so the parent's size must be known before it
        // is read.
        if (!klass->parent->size_inited)
            vorn_class_init_internal(klass->parent);
        instance_size = klass->parent->instance_size;
    }
    uint32_t count = static_cast<uint32_t>(tb_of(handle)->num_fields);
    if (count > array_length(tb_of(handle)->fields)) {
        vorn_error_set_argument(error, "fields", "The type builder's field count exceeds its fields");
        return false;
    }
    uint32_t first = count ? take_field_rows(handle, count) : 1;
    // The class stores a zero-based index while rows start at 1: first row 5 is stored as 4, and
    // the three fields get tokens 0x04000005 to 0x04000007.
    vorn_class_set_first_field_idx(klass, first - 1);
    vorn_class_set_field_count(klass, count);
    int32_t class_size = tb_of(handle)->class_size;
    // The packing is honoured just when an explicit class size is given; packing 4 with class size
    // 0 passes 0. A positive size is added to the parent's, so a parent of 16 bytes and a class
    // size of 8 start the layout at 24.
    int32_t packing = class_size ? tb_of(handle)->packing_size : 0;
    if (class_size > 0)
        instance_size += class_size;
    auto *fields = static_cast<VornClassField *>(vorn_image_alloc0(klass->image, (count ? count : 1) * sizeof(VornClassField)));
    auto *defaults = static_cast<VornFieldDefaultValue *>(
        vorn_image_alloc0(klass->image, (count ? count : 1) * sizeof(VornFieldDefaultValue)));
    // Attached before the fields are filled, so a field builder's handle points into the class's
    // final array and stays valid.
    klass->fields = fields;
    vorn_class_set_field_def_values(klass, defaults);
    for (uint32_t i = 0; i < count; i++) {
        VornObject *fb = element<VornObject>(tb_of(handle)->fields, i);
        if (!fb) {
            vorn_error_set_argument(error, "fields", "A field builder is null");
            return false;
        }
        if (!fill_field(klass, vorn_handle_new(fb, nullptr), &fields[i], &defaults[i], 0x04000000u | (first + i),
                        error))
            return false;
    }
    // A class that already failed is not laid out, because its fields may have types without a
    // usable size.
    if (!klass->has_failure)
        vorn_class_layout_fields(klass, instance_size, packing, class_size, true);
    return true;
}

// The runtime method of an accessor builder (null without one); set when the type's methods
// were created, since the managed setters accept only method builders of the same type.
VornMethod *accessor(VornReflectionMethodBuilder *mb) { return mb ? mb->mhandle : nullptr; }

// The name is copied into the image and the temporary string freed, so the result lives as long as
// the class and callers do not free it.
char *member_name(VornClass *klass, VornString *name, VornError *error)
{
    char *utf8 = vorn_string_to_utf8_checked_internal(name, error);
    if (!utf8)
        return nullptr;
    char *copy = vorn_image_strdup(klass->image, utf8);
    vorneg_g_free(utf8);
    return copy;
}

// ---- parameter builders ----

constexpr uint32_t PARAM_HAS_DEFAULT = 0x1000;

// Makes a zeroed per-parameter array the first time a parameter needs it. An array that stays null
// means that no parameter of the method has that kind of data.
template <typename T> T *aux_slots(VornImage *image, T *slots, uint32_t count)
{
    return slots ? slots : static_cast<T *>(vorn_image_alloc0(image, count * sizeof(*slots)));
}

VornReflectionParamBuilder *param_builder(VornObject **builder, uint32_t position)
{
    return element<VornReflectionParamBuilder>(reinterpret_cast<VornReflectionMethodBuilder *>(*builder)->pinfo, position);
}

// What one parameter builder (position 0 the return value) gives the method: attributes on the
// parameter's type, a default value, a name and custom attributes in the auxiliary record.
bool fill_param(VornClass *klass, VornMethod *method, VornObject **builder, uint32_t position, VornMethodAuxInfo *aux,
                VornError *error)
{
    VornImage *image = klass->image;
    VornMethodSignature *sig = method->signature;
    // One slot more than there are parameters, since slot 0 is the return value. A method with two
    // parameters has three slots, and position 2 changes sig->params[1].
    uint32_t slots = sig->param_count + 1u;
    VornReflectionParamBuilder *pb = param_builder(builder, position);
    if (position > 0 && pb->attrs) {
        // Attributes go on a copy, since the type in the signature may be shared with other users
        // of the same class.
        VornType *copy = vorn_metadata_type_dup(image, sig->params[position - 1]);
        copy->attrs = static_cast<uint16_t>(pb->attrs);
        sig->params[position - 1] = copy;
    }
    // The attribute flag decides here, not the value: a flagged parameter with a null value is
    // still encoded, because null is a possible default. Fields and properties instead treat a
    // null value as no default.
    if (pb->attrs & PARAM_HAS_DEFAULT) {
        VornFieldDefaultValue def{};
        if (!encoded_default(klass, pb->def_value, &def, error))
            return false;
        aux->param_defaults = aux_slots(image, aux->param_defaults, slots);
        aux->param_default_types = aux_slots(image, aux->param_default_types, slots);
        aux->param_defaults[position] = reinterpret_cast<uint8_t *>(const_cast<char *>(def.data));
        aux->param_default_types[position] = def.def_type;
    }
    if (VornString *name = param_builder(builder, position)->name) {
        char *utf8 = member_name(klass, name, error);
        if (!utf8)
            return false;
        aux->param_names = aux_slots(image, aux->param_names, slots);
        aux->param_names[position] = utf8;
    }
    VornArray *cattrs = param_builder(builder, position)->cattrs;
    if (array_length(cattrs)) {
        if (!cattr_ctors_known(cattrs, error))
            return false;
        aux->param_cattr = aux_slots(image, aux->param_cattr, slots);
        aux->param_cattr[position] = vorn_custom_attrs_from_builders(image, image, cattrs, false);
    }
    return true;
}

// ---- marshalling of parameters ----

bool is_marshal_info(VornObject *obj)
{
    VornClass *klass = vorn_object_get_class(obj);
    return klass->image == vorn_get_corlib() && !strcmp(klass->name, "MarshalInfo") &&
           !strcmp(klass->name_space, "System.Reflection.Emit");
}

VornReflectionMarshalInfo *marshal_info(VornObject **info) { return reinterpret_cast<VornReflectionMarshalInfo *>(*info); }

// A native array's size: the size parameter's number, the count and a multiplier of 1 when a
// size parameter is named (else 0); all three -1 when no size is given.
bool fill_array_size(VornMarshalSpec *spec, VornReflectionMarshalInfo *mi, VornError *error)
{
    auto &array = spec->data.array_data;
    if (!mi->has_size) {
        array.param_num = array.elem_mult = -1;
        array.num_elem = -1;
        return true;
    }
    // The number is stored in 16 bits, and -1 is kept to mean that no size parameter is named.
    // Number 2 with count 0 gives 2, 0 and multiplier 1; number -1 with count 16 gives -1, 16 and
    // multiplier 0.
    if (mi->param_num < -1 || mi->param_num > INT16_MAX) {
        vorn_error_set_argument(error, "marshal_info", "The size parameter's number is out of range");
        return false;
    }
    array.param_num = static_cast<int16_t>(mi->param_num);
    array.num_elem = mi->element_count;
    array.elem_mult = array.param_num != -1 ? 1 : 0;
    return true;
}

// A custom marshaler: the assembly-qualified name of its type and its cookie, when given.
bool fill_custom_marshaler(VornClass *klass, VornMarshalSpec *spec, VornObject **info, VornError *error)
{
    // The type is stored by name, not by pointer, so the marshaler is looked up from that name
    // later. Both the type and the cookie are optional, and a missing one leaves its field null in
    // the zeroed descriptor.
    if (VornObject *type_object = marshal_info(info)->marshaller_type) {
        VornType *type = vorn_reflection_type_handle_vorn_type(vorn_handle_new(type_object, nullptr), error);
        char *name = type ? vorn_type_get_name_full(type, VORN_TYPE_NAME_FORMAT_ASSEMBLY_QUALIFIED) : nullptr;
        if (!name) {
            if (is_ok(error))
                vorn_error_set_argument(error, "marshal_info", "The custom marshaler's type has no name");
            return false;
        }
        spec->data.custom_data.custom_type_name = vorn_image_strdup(klass->image, name);
        vorneg_g_free(name);
    }
    if (VornString *cookie = marshal_info(info)->cookie) {
        spec->data.custom_data.custom_cookie = member_name(klass, cookie, error);
        if (!spec->data.custom_data.custom_cookie)
            return false;
    }
    return true;
}

// The descriptor of a parameter builder's marshalling information, in the class's image.
VornMarshalSpec *marshal_spec_of(VornClass *klass, VornObject **info, VornError *error)
{
    auto *spec = static_cast<VornMarshalSpec *>(vorn_image_alloc0(klass->image, sizeof(VornMarshalSpec)));
    VornReflectionMarshalInfo *mi = marshal_info(info);
    spec->native = mi->native_type;
    // data holds different fields for different native types, so the case must match the type:
    // fixed-size strings and arrays fill in the element count, native arrays the element type and
    // size, custom marshalers their names. Other types are complete with the number alone.
    switch (mi->native_type) {
    case VORN_NATIVE_BYVALTSTR:
    case VORN_NATIVE_BYVALARRAY:
        spec->data.array_data.num_elem = mi->element_count;
        return spec;
    case VORN_NATIVE_LPARRAY:
        spec->data.array_data.elem_type = mi->element_type;
        return fill_array_size(spec, mi, error) ? spec : nullptr;
    case VORN_NATIVE_CUSTOM:
        return fill_custom_marshaler(klass, spec, info, error) ? spec : nullptr;
    default:
        return spec;
    }
}

// Every parameter builder with marshalling information gives a descriptor at its own position.
bool attach_marshal_specs(VornClass *klass, VornObject **builder, uint32_t slots, VornMethodAuxInfo *aux,
                          VornError *error)
{
    uint32_t count = array_length(reinterpret_cast<VornReflectionMethodBuilder *>(*builder)->pinfo);
    for (uint32_t i = 0; i < count; i++) {
        VornReflectionParamBuilder *pb = param_builder(builder, i);
        if (!pb || !pb->marshal_info)
            continue;
        // The builder's own position is used here and not its index in pinfo. It comes from
        // managed data, so it is checked against the slots before it indexes the array; the sign
        // is tested before the cast to unsigned.
        int32_t position = pb->position;
        if (!is_marshal_info(pb->marshal_info) || position < 0 || static_cast<uint32_t>(position) >= slots) {
            vorn_error_set_argument(error, "marshal_info",
                                    "A parameter's marshalling is no marshalling information of one of its method's parameters");
            return false;
        }
        VornMarshalSpec *spec = marshal_spec_of(klass, vorn_handle_new(pb->marshal_info, nullptr), error);
        if (!spec)
            return false;
        aux->param_marshall = aux_slots(klass->image, aux->param_marshall, slots);
        aux->param_marshall[position] = spec;
    }
    return true;
}

bool attach_param_info(VornClass *klass, VornMethod *method, VornObject **builder, VornError *error)
{
    VornArray *pinfo = reinterpret_cast<VornReflectionMethodBuilder *>(*builder)->pinfo;
    uint32_t count = array_length(pinfo);
    uint32_t slots = method->signature->param_count + 1u;
    if (!count)
        return true;
    // A platform-invoke method has its record already: its parameters' data joins its import data.
    VornMethodAuxInfo *aux = vorn_dynamic_image_method_aux(klass->image, method);
    if (!aux)
        aux = static_cast<VornMethodAuxInfo *>(vorn_image_alloc0(klass->image, sizeof(VornMethodAuxInfo)));
    // Here the index in pinfo is the position. Entries beyond the signature's slots are not read,
    // and null entries are parameters for which no builder was defined.
    for (uint32_t position = 0; position < count && position < slots; position++) {
        if (param_builder(builder, position) && !fill_param(klass, method, builder, position, aux, error))
            return false;
    }
    if (!attach_marshal_specs(klass, builder, slots, aux, error))
        return false;
    auto *image = reinterpret_cast<VornDynamicImage *>(klass->image);
    // The record enters the image's table after the parameters and marshalling are filled in; an
    // error on the way returns before this point.
    vorn_loader_lock();
    g_hash_table_replace(image->method_aux_table, method, aux);
    vorn_loader_unlock();
    return true;
}

bool fill_property(VornClass *klass, VornObject **pb_handle, VornProperty *prop, VornError *error)
{
    auto *pb = reinterpret_cast<VornReflectionPropertyBuilder *>(*pb_handle);
    prop->parent = klass;
    // The has-default bit is taken out of the user's attributes and put back once a value has been
    // stored, so the bit is not set on a property without a recorded default.
    prop->attrs = pb->attrs & ~PROPERTY_ATTRIBUTE_HAS_DEFAULT;
    prop->name = member_name(klass, pb->name, error);
    if (!prop->name)
        return false;
    pb = reinterpret_cast<VornReflectionPropertyBuilder *>(*pb_handle);
    // The accessors are runtime methods that create_methods stored in the builders, which is why
    // properties come after methods in create_members.
    prop->get = accessor(pb->get_method);
    prop->set = accessor(pb->set_method);
    if (!store_cattrs(klass->image, prop, pb->cattrs, error))
        return false;
    pb = reinterpret_cast<VornReflectionPropertyBuilder *>(*pb_handle);
    if (!pb->def_value)
        return true;
    auto *def = static_cast<VornFieldDefaultValue *>(vorn_image_alloc0(klass->image, sizeof(VornFieldDefaultValue)));
    if (!encoded_default(klass, pb->def_value, def, error))
        return false;
    vorn_loader_lock();
    vorn_image_property_insert(klass->image, prop, VORN_PROP_DYNAMIC_DEFAULT_VALUE, def);
    vorn_loader_unlock();
    prop->attrs |= PROPERTY_ATTRIBUTE_HAS_DEFAULT;
    return true;
}

bool create_properties(VornClass *klass, VornObject **handle, VornError *error)
{
    uint32_t count = array_length(tb_of(handle)->properties);
    auto *info = static_cast<VornClassPropertyInfo *>(m_class_alloc0(klass, sizeof(VornClassPropertyInfo)));
    info->count = count;
    info->properties = static_cast<VornProperty *>(vorn_image_alloc0(klass->image, (count + 1) * sizeof(VornProperty)));
    for (uint32_t i = 0; i < count; i++) {
        VornObject *pb = element<VornObject>(tb_of(handle)->properties, i);
        if (!pb) {
            vorn_error_set_argument(error, "properties", "A property builder is null");
            return false;
        }
        if (!fill_property(klass, vorn_handle_new(pb, nullptr), &info->properties[i], error))
            return false;
    }
    // Set after the loop, so the class does not get a property table when one of its properties
    // fails. Events follow the same pattern.
    vorn_class_set_property_info(klass, info);
    return true;
}

// The null-terminated runtime methods of an event's other methods, or null without any.
VornMethod **other_methods(VornClass *klass, VornArray *others)
{
    uint32_t count = array_length(others);
    if (!count)
        return nullptr;
    // The extra zeroed slot is the terminator. Builders without a runtime method are skipped and
    // the rest move up, so no null in the middle cuts the list short.
    auto **methods = static_cast<VornMethod **>(vorn_image_alloc0(klass->image, (count + 1) * sizeof(VornMethod *)));
    uint32_t filled = 0;
    for (uint32_t i = 0; i < count; i++) {
        if (VornMethod *method = accessor(element<VornReflectionMethodBuilder>(others, i)))
            methods[filled++] = method;
    }
    return methods;
}

bool fill_event(VornClass *klass, VornObject **eb_handle, VornEvent *event, VornError *error)
{
    auto *eb = reinterpret_cast<VornReflectionEventBuilder *>(*eb_handle);
    event->parent = klass;
    event->attrs = eb->attrs;
    event->name = member_name(klass, eb->name, error);
    if (!event->name)
        return false;
    eb = reinterpret_cast<VornReflectionEventBuilder *>(*eb_handle);
    event->add = accessor(eb->add_method);
    event->remove = accessor(eb->remove_method);
    event->raise = accessor(eb->raise_method);
    event->other = other_methods(klass, eb->other_methods);
    return store_cattrs(klass->image, event, reinterpret_cast<VornReflectionEventBuilder *>(*eb_handle)->cattrs, error);
}

bool create_events(VornClass *klass, VornObject **handle, VornError *error)
{
    uint32_t count = array_length(tb_of(handle)->events);
    auto *info = static_cast<VornClassEventInfo *>(m_class_alloc0(klass, sizeof(VornClassEventInfo)));
    info->count = count;
    info->events = static_cast<VornEvent *>(vorn_image_alloc0(klass->image, (count + 1) * sizeof(VornEvent)));
    for (uint32_t i = 0; i < count; i++) {
        VornObject *eb = element<VornObject>(tb_of(handle)->events, i);
        if (!eb) {
            vorn_error_set_argument(error, "events", "An event builder is null");
            return false;
        }
        if (!fill_event(klass, vorn_handle_new(eb, nullptr), &info->events[i], error))
            return false;
    }
    vorn_class_set_event_info(klass, info);
    return true;
}

// Converting a nested builder sets up its class but does not create its members; the nested type
// needs its own creation call. Entries are prepended, so subtypes A, B, C end as the list C, B, A.
bool create_nested(VornClass *klass, VornObject **handle, VornError *error)
{
    GList *nested = nullptr;
    VornArray *subtypes = tb_of(handle)->subtypes;
    for (uint32_t i = 0; i < array_length(subtypes); i++) {
        VornObject *sub = element<VornObject>(tb_of(handle)->subtypes, i);
        VornClass *sub_class = sub ? converted_class(sub, error) : nullptr;
        if (!sub_class)
            return false;
        nested = vorn_g_list_prepend_image(klass->image, nested, sub_class);
    }
    vorn_class_set_nested_classes_property(klass, nested);
    klass->nested_classes_inited = 1;
    return true;
}

// The constraints and attributes each parameter builder carries now, in its container slot.
bool fill_type_params(VornClass *klass, VornObject **handle, VornError *error)
{
    VornGenericContainer *container = vorn_class_try_get_generic_container(klass);
    // The slots were made from the same generic_params array, so index i means the same parameter
    // in both. A type without a container skips the loop.
    for (int32_t i = 0; container && i < container->type_argc; i++) {
        VornObject **builder = vorn_handle_new(element<VornObject>(tb_of(handle)->generic_params, i), nullptr);
        if (!vorn_emit_fill_generic_param(klass->image, builder, &container->type_params[i], error))
            return false;
    }
    return true;
}

// Classes of the type's own parameter builders are finished with the type.
void finish_type_params(VornObject **handle)
{
    VornArray *params = tb_of(handle)->generic_params;
    for (uint32_t i = 0; i < array_length(params); i++) {
        VornType *type = element<VornReflectionGenericParamBuilder>(params, i)->type.type;
        if (type)
            class_of(type)->wastypebuilder = 1;
    }
}

// Records the reason on the class as well as leaving it in the error, and marks the class
// finished, so a later call does not build members a second time on a half-filled class.
VornObject **finish_failed(VornClass *klass, VornError *error)
{
    vorn_class_set_type_load_failure(klass, "TypeBuilder could not create runtime class due to: %s",
                                     vorn_error_get_message(error));
    klass->wastypebuilder = 1;
    return nullptr;
}

// The builder's parent as it is now: SetParent may come after set-up (converting the type or
// one of its generic parameters sets it up), so the parent taken then may be stale. A parent
// whose own ancestors lead back to the class is refused.
bool current_parent(VornClass *klass, VornObject **handle, VornClass **parent, VornError *error)
{
    *parent = klass->parent;
    bool ok;
    VornType *type = parent_type(handle, &ok, error);
    if (!ok)
        return false;
    VornClass *candidate = type ? class_of(type) : nullptr;
    if (!candidate)
        return true;
    // Covers the candidate itself and its ancestors. If B already derives from A, then setting B
    // as the parent of A is refused when the walk reaches A. Deriving from an instance of the
    // class itself is refused as well, but C : Base<C> passes, since its definition is Base.
    for (VornClass *k = candidate; k; k = k->parent) {
        if (k == klass || (vorn_class_is_ginst(k) && vorn_class_get_generic_class(k)->container_class == klass)) {
            vorn_error_set_type_load_class(error, klass, "%s", "The type's parent derives from the type itself");
            return false;
        }
    }
    *parent = candidate;
    return true;
}

// Fills the class in a fixed order. Flags and parent are taken again, because the builder may have
// changed since set-up. Generic constraints and methods come before fields, properties and events,
// and the first step that fails ends the creation with finish_failed.
bool create_members(VornClass *klass, VornObject **handle, VornError *error)
{
    vorn_class_set_flags(klass, tb_of(handle)->attrs);
    klass->has_cctor = 1;
    VornClass *parent;
    if (!current_parent(klass, handle, &parent, error))
        return false;
    // Cleared so that vorn_class_setup_supertypes builds the table again for the current parent
    // and does not keep the one from set-up.
    klass->supertypes = nullptr;
    if (parent)
        vorn_class_setup_parent(klass, parent);
    vorn_class_setup_supertypes(klass);
    vorn_class_setup_vorn_type(klass);
    if (klass->valuetype || klass->enumtype)
        klass->is_byreflike = tb_of(handle)->is_byreflike ? 1 : 0;
    if (!fill_type_params(klass, handle, error))
        return false;
    // Enums skip this step, so no methods or interface lists are made for them from the builder.
    if (!klass->enumtype && !ensure_runtime_vtable(klass, error))
        return false;
    if (!create_nested(klass, handle, error))
        return false;
    return create_fields(klass, handle, error) && create_properties(klass, handle, error) &&
           create_events(klass, handle, error) && store_cattrs(klass->image, klass, tb_of(handle)->cattrs, error);
}

// A generic instance of a builder class made before the class was created took its parent from
// the definition as it was then; it takes the definition's parent inflated with its own
// arguments now. False when that inflation fails (the instance is then marked finished too).
bool fix_partial_generic_class(VornClass *instance, VornError *error)
{
    VornClass *gtd = vorn_class_get_generic_class(instance)->container_class;
    // Nothing is done when the instance already shares the definition's parent, which is the case
    // for a parent that does not depend on the type arguments.
    if (instance->wastypebuilder || !gtd->parent || instance->parent == gtd->parent)
        return true;
    // For D<T> : B<T>, the instance D<int> gets B<int>: the definition's parent is inflated with
    // the instance's own arguments.
    VornClass *parent = vorn_class_inflate_generic_class_checked(gtd->parent, vorn_class_get_context(instance), error);
    if (!parent) {
        instance->wastypebuilder = gtd->wastypebuilder;
        return false;
    }
    if (parent != instance->parent) {
        instance->supertypes = nullptr;
        vorn_class_setup_parent(instance, parent);
        vorn_class_setup_supertypes(instance);
    }
    return true;
}

// Brings the instances of a just-created generic definition made while it was being built up to
// date; an instance whose parent cannot be made records the failure. The loader lock is held,
// which keeps writers out of the instance cache.
void remove_instantiations_of_and_ensure_contents(VornClass *gtd)
{
    // Nothing is taken out of the cache. It walks the cached instances, picks those of this
    // definition that have a class, and corrects their parents.
    VornConcurrentHashTable *cache = vorn_metadata_get_mem_manager_for_class(gtd)->gclass_cache;
    if (!cache)
        return;
    vorn_conc_hashtable_foreach(
        cache,
        [](void *key, void *, void *data) {
            auto *gclass = static_cast<VornGenericClass *>(key);
            VornClass *instance = gclass->cached_class;
            if (gclass->container_class != data || !instance || instance == gclass->container_class)
                return;
            // Each instance has an error of its own: a failure is recorded on that instance and
            // cleaned up, and the creation of the definition still succeeds.
            VornError error;
            error_init(&error);
            if (!fix_partial_generic_class(instance, &error))
                vorn_class_set_type_load_failure(instance, "Could not initialized generic type instance due to: %s",
                                                 vorn_error_get_message(&error));
            vorn_error_cleanup(&error);
        },
        gtd);
}

// The whole path from builder to runtime type: set-up gives the class, create_members fills it
// under the loader lock, and the checks after the lock turn failures recorded on the class into
// the exception. The managed type object is made last, from the finished class.
VornObject **create_runtime_class(VornObject **handle, VornError *error)
{
    if (!reflection_setup_internal_class(handle, error))
        return nullptr;
    VornClass *klass = class_of(tb_of(handle)->type.type);
    {
        ModuleLock lock;
        // Tested under the lock, so when two threads create the same type, the second finds the
        // finished class and returns its type object without building the members again.
        if (klass->wastypebuilder)
            return klass->has_failure ? nullptr : vorn_type_get_object_handle(&klass->byval_arg, error);
        if (!create_members(klass, handle, error))
            return finish_failed(klass, error);
        klass->wastypebuilder = 1;
        finish_type_params(handle);
        // Runs after wastypebuilder is set and still under the lock, so instances made while the
        // definition was incomplete are corrected before another thread can take the lock.
        if (vorn_class_is_gtd(klass))
            remove_instantiations_of_and_ensure_contents(klass);
    }
    // An enum can be judged only now, since the check looks at the fields that were just made.
    if (klass->enumtype && !vorn_class_is_valid_enum(klass)) {
        vorn_class_set_type_load_failure(klass, "Not a valid enumeration");
        vorn_error_set_type_load_class(error, klass, "Not a valid enumeration");
        return nullptr;
    }
    if (klass->has_failure) {
        vorn_error_set_type_load_class(error, klass, "%s", "The type could not be created");
        return nullptr;
    }
    return vorn_type_get_object_handle(&klass->byval_arg, error);
}

// The runtime method an override entry names; null (with the error set) for any other object.
VornMethod *overridden_method(VornObject *obj, VornError *error)
{
    VornClass *klass = vorn_object_get_class(obj);
    VornMethod *method = nullptr;
    if (vorn_class_is_reflection_method_or_constructor(klass))
        method = reinterpret_cast<VornReflectionMethod *>(obj)->method;
    else if (vorn_is_sre_method_builder(klass))
        method = reinterpret_cast<VornReflectionMethodBuilder *>(obj)->mhandle;
    else
        method = vorn_emit_method_on_instance(vorn_handle_new(obj, nullptr), error);
    if (!method && is_ok(error))
        vorn_error_set_type_load_class(error, klass, "%s", "An overridden method is no method of a created type");
    return method;
}

// The flags and the constraint classes a parameter builder carries, in its container slot.
bool fill_param_constraints(VornImage *image, VornObject **builder, VornGenericParam *slot, VornError *error)
{
    auto *gp = gparam_of(builder);
    slot->flags = static_cast<uint16_t>(gp->attrs);
    uint32_t interfaces = array_length(gp->iface_constraints);
    uint32_t count = (gp->base_type ? 1 : 0) + interfaces;
    if (!count)
        return true;
    // One zeroed slot more than the count ends the list. The base type comes first and the
    // interfaces follow in order: a base class and two interfaces give four slots, the last of
    // them null.
    auto **list = static_cast<VornClass **>(vorn_image_alloc0(image, (count + 1) * sizeof(VornClass *)));
    uint32_t n = 0;
    if (gp->base_type && !(list[n++] = converted_class(gparam_of(builder)->base_type, error)))
        return false;
    for (uint32_t i = 0; i < interfaces; i++) {
        VornObject *constraint = element<VornObject>(gparam_of(builder)->iface_constraints, i);
        if (!constraint || !(list[n++] = converted_class(constraint, error))) {
            if (is_ok(error))
                vorn_error_set_argument(error, "interfaceConstraints", "An interface constraint is null");
            return false;
        }
    }
    // Attached after the loop, so a failed conversion does not leave a partial constraint list in
    // the slot.
    slot->constraints = list;
    return true;
}

} // namespace

// Completes one container slot at creation time: flags and constraints first, then the parameter's
// class, then the custom attributes, which are stored under that class as their key.
bool vorn_emit_fill_generic_param(VornImage *image, VornObject **builder, VornGenericParam *slot, VornError *error)
{
    if (!fill_param_constraints(image, builder, slot, error))
        return false;
    // The parameter's class is made only now, with its constraints in place.
    return store_cattrs(image, vorn_class_create_generic_parameter(slot), gparam_of(builder)->cattrs, error);
}

// The class keeps the first handle it is given: a later one is freed, not counted.
void vorn_class_set_ref_info(VornClass *klass, VornObject *obj)
{
    uint32_t handle = vorn_gchandle_new(obj, false);
    // The setter returns the handle that is in place afterwards. A different one means the class
    // was linked before, so the new handle is freed at once and the count stays equal to the
    // number of handles held by classes.
    if (vorn_class_set_ref_info_handle(klass, handle) != handle) {
        vorn_gchandle_free(handle);
        return;
    }
    __atomic_add_fetch(&vorn_class_ref_info_handle_count, 1, __ATOMIC_RELAXED);
}

VornObject *vorn_class_get_ref_info_raw(VornClass *klass)
{
    uint32_t handle = vorn_class_get_ref_info_handle(klass);
    return handle ? vorn_gchandle_get_target(handle) : nullptr;
}

VornObject **vorn_class_get_ref_info(VornClass *klass) { return vorn_handle_new(vorn_class_get_ref_info_raw(klass), nullptr); }

bool vorn_class_has_ref_info(VornClass *klass) { return vorn_class_get_ref_info_handle(klass) != 0; }

void vorn_class_free_ref_info(VornClass *klass)
{
    uint32_t handle = vorn_class_get_ref_info_handle(klass);
    if (!handle)
        return;
    // The class's field is cleared before the handle is freed, so a later lookup through the class
    // finds no handle instead of a released one.
    vorn_class_set_ref_info_handle(klass, 0);
    vorn_gchandle_free(handle);
    __atomic_sub_fetch(&vorn_class_ref_info_handle_count, 1, __ATOMIC_RELAXED);
}

VornType *vorn_reflection_type_handle_vorn_type(VornObject **ref_type, VornError *error)
{
    if (!ref_type || !*ref_type) {
        vorn_error_set_argument_null(error, "type", "%s", "the type object is null");
        return nullptr;
    }
    // Checked before convert, which reads the object as a VornReflectionType; an object of another
    // class has no type pointer at that place.
    if (!is_type_object(vorn_object_get_class(*ref_type))) {
        vorn_error_set_argument(error, "type", "Type must be a runtime type");
        return nullptr;
    }
    return convert(ref_type, error);
}

VornType *vorn_reflection_type_get_handle(VornObject *type_object, VornError *error)
{
    return vorn_reflection_type_handle_vorn_type(vorn_handle_new(type_object, nullptr), error);
}

// For callers that have no error to fill: a failed conversion is cleaned up here and shows just as
// null. It can still run managed code and set up a builder, as the checked form does.
VornType *vorn_reflection_type_get_type(VornObject *type_object)
{
    if (!type_object)
        return nullptr;
    VornError error;
    error_init(&error);
    VornType *type = vorn_reflection_type_get_handle(type_object, &error);
    vorn_error_cleanup(&error);
    return type;
}

VornClass *vorn_class_from_vorn_type_handle(VornObject **type_object)
{
    VornType *type = type_object ? vorn_reflection_type_get_type(*type_object) : nullptr;
    return type ? vorn_class_from_vorn_type_internal(type) : nullptr;
}

// The outermost call for a module makes the table of classes waiting for a parent, and nested
// calls for the same module add to it and return. Once the recursion is over, each recorded class
// gets its parent. The loader lock covers both the test of the table and its use.
bool reflection_setup_internal_class(VornObject **type_builder, VornError *error)
{
    VornReflectionModuleBuilder *module = tb_of(type_builder)->pmodule;
    if (!module) {
        vorn_error_set_argument(error, "type", "The type builder has no module");
        return false;
    }
    ModuleLock lock;
    // A table in place means this call came from inside another set-up in the same module. The
    // parents are then left to the outer call, since a parent's class may not be complete yet.
    if (module->unparented_classes)
        return reflection_setup_internal_class_internal(type_builder, static_cast<GHashTable *>(module->unparented_classes), error);
    GHashTable *unparented = vorneg_g_hash_table_new(vorneg_g_direct_hash, vorneg_g_direct_equal);
    module->unparented_classes = unparented;
    bool ok = reflection_setup_internal_class_internal(type_builder, unparented, error);
    // Runs even when the set-up failed: classes recorded before the failure are already linked to
    // their builders and need their parents.
    vorneg_g_hash_table_foreach(
        unparented, [](void *key, void *value, void *) { set_parent_of(static_cast<VornType *>(key), static_cast<VornType *>(value)); },
        nullptr);
    // The module stops pointing at the table before it is destroyed, so the next set-up makes a
    // new one.
    tb_of(type_builder)->pmodule->unparented_classes = nullptr;
    vorneg_g_hash_table_destroy(unparented);
    return ok;
}

VornObject **ves_icall_TypeBuilder_create_runtime_class(VornObject **type_builder, VornError *error)
{
    if (!type_builder || !*type_builder) {
        vorn_error_set_argument_null(error, "type", "%s", "The type builder is null");
        return nullptr;
    }
    return create_runtime_class(type_builder, error);
}

VornObject *ves_icall_TypeBuilder_create_runtime_class_raw(VornObject **type_builder)
{
    return VornIcallRaw<ves_icall_TypeBuilder_create_runtime_class>::call(type_builder);
}

namespace {
void ves_icall_EnumBuilder_setup_enum_type(VornObject **enum_builder, VornObject **type_object, VornError *error)
{
    if (!enum_builder || !*enum_builder || !type_object || !*type_object) {
        vorn_error_set_argument_null(error, "t", "%s", "The enum builder or its type is null");
        return;
    }
    // The enum builder shares the type pointer of the given type object, so convert finds it
    // cached and does not go through the inner type builder.
    reinterpret_cast<VornReflectionType *>(*enum_builder)->type = reinterpret_cast<VornReflectionType *>(*type_object)->type;
}
} // namespace

void ves_icall_EnumBuilder_setup_enum_type_raw(VornObject **enum_builder, VornObject **type_object)
{
    VornIcallRaw<ves_icall_EnumBuilder_setup_enum_type>::call(enum_builder, type_object);
}

// Lists the overrides as pairs: the overridden method, then the method that replaces it. The first
// pass counts, so the array can be allocated in one piece; the second fills it. On success the
// caller takes over the array; on failure, or without overrides, the outputs stay null and 0.
void vorn_reflection_get_dynamic_overrides(VornClass *klass, VornMethod ***overrides, int32_t *num_overrides,
                                           VornError *error)
{
    *overrides = nullptr;
    *num_overrides = 0;
    VornObject *builder = vorn_class_get_ref_info_raw(klass);
    if (!builder || !vorn_is_sre_type_builder(vorn_object_get_class(builder)))
        return;
    auto *tb = reinterpret_cast<VornReflectionTypeBuilder *>(builder);
    uint32_t num_methods = static_cast<uint32_t>(tb->num_methods);
    // A count larger than the array is cut down to its length here, while create_methods reports
    // it as an error.
    if (num_methods > array_length(tb->methods))
        num_methods = array_length(tb->methods);
    uint32_t n = 0;
    for (uint32_t i = 0; i < num_methods; i++) {
        auto *mb = element<VornReflectionMethodBuilder>(tb->methods, i);
        n += mb ? array_length(mb->override_methods) : 0;
    }
    if (!n)
        return;
    // Two entries for each override: two methods with 1 and 2 overrides give n = 3 and six
    // entries. num_overrides is the number of pairs, not of entries.
    auto **pairs = static_cast<VornMethod **>(vorneg_g_calloc(2 * n, sizeof(VornMethod *)));
    uint32_t k = 0;
    for (uint32_t i = 0; i < num_methods; i++) {
        auto *mb = element<VornReflectionMethodBuilder>(tb->methods, i);
        for (uint32_t j = 0; mb && j < array_length(mb->override_methods); j++) {
            VornObject *decl = element<VornObject>(mb->override_methods, j);
            pairs[k] = decl ? overridden_method(decl, error) : nullptr;
            pairs[k + 1] = mb->mhandle;
            // Both halves must exist. The replacing method is null until create_methods has run
            // for this class, so the list can be asked for only after that.
            if (!pairs[k] || !pairs[k + 1]) {
                if (is_ok(error))
                    vorn_error_set_type_load_class(error, klass, "%s", "An override names a method not created");
                vorneg_g_free(pairs);
                return;
            }
            k += 2;
        }
    }
    *overrides = pairs;
    *num_overrides = static_cast<int32_t>(n);
}
