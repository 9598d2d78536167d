// Event records, property defaults and custom modifiers (see icall-member-info.h).
#include "icall/reflection/icall-member-info.h"

#include "eglib/glib.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "icall/reflection/reflection-params.h"
#include "icall/reflection/reflection-support.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/types/generic-inst.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/method-signature.h"
#include "metadata/types/type-names.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "metadata/errors/exception-errors.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"

namespace {

// Attribute bit that says a property has a default; without it the default-value call answers with
// an invalid operation.
constexpr uint32_t kPropertyHasDefault = 0x1000;

// The write barrier tells the collector about the new reference. With a plain assignment, a slot
// inside a heap object could hide a young object from a minor collection.
void store(VornObject **slot, VornObject *value) { vorn_gc_wbarrier_generic_store_internal(slot, value); }

// The method object of an accessor reflected through refclass into slot (null stays null).
bool store_method(VornObject **slot, VornMethod *method, VornClass *refclass, VornError *error)
{
    // A missing accessor is not a failure. The slot is overwritten with null, so nothing the
    // caller left there survives; false is kept for a method object that could not be made.
    if (!method) {
        store(slot, nullptr);
        return true;
    }
    VornObject **obj = vorn_method_get_object_handle(method, refclass, error);
    if (!obj)
        return false;
    store(slot, *obj);
    return true;
}

bool store_type(VornObject **slot, VornClass *klass, VornError *error)
{
    // The raw pointer needs no handle, since it is stored at once with no allocation in between.
    // On failure the slot is left untouched.
    VornObject *type = vorn_type_get_object_checked(m_class_get_byval_arg(klass), error);
    if (!type)
        return false;
    store(slot, type);
    return true;
}

// The event's other methods (a null-terminated list) as a MethodInfo array, each reflected
// through its own class.
VornObject **other_methods_array(VornEvent *event, VornError *error)
{
    // The list carries no length, so it is walked once to size the array: three methods and the
    // terminator give 3, a lone terminator gives an empty array.
    uint32_t count = 0;
    while (event->other[count])
        count++;
    VornArray *arr = vorn_array_new_checked(vorn_defaults.method_info_class, count, error);
    if (!arr)
        return nullptr;
    // The handle keeps the array reachable while the method objects are made.
    VornObject **methods = vorn_handle_new(&arr->object, nullptr);
    for (uint32_t i = 0; i < count; i++) {
        VornObject **obj = vorn_method_get_object_handle(event->other[i], nullptr, error);
        if (!obj)
            return nullptr;
        vorn_reflection_array_set(methods, i, *obj);
    }
    return methods;
}

// A property's type: its getter's return type, else its setter's last parameter type; null when
// it has neither accessor (or a signature fails to load, with the error set).
VornType *property_type(VornProperty *prop, VornError *error)
{
    if (prop->get) {
        // A signature that fails to load also gives null, so a caller that must tell this from a
        // property without accessors checks error, as the default-value call does.
        VornMethodSignature *sig = vorn_method_signature_checked_slow(prop->get, error);
        return sig ? sig->ret : nullptr;
    }
    if (prop->set) {
        VornMethodSignature *sig = vorn_method_signature_checked_slow(prop->set, error);
        // A setter's value follows any index parameters: with (int index, string value) the count
        // is 2 and params[1], the string, is chosen. The count test keeps a setter without
        // parameters from indexing before the array.
        return sig && sig->param_count ? sig->params[sig->param_count - 1] : nullptr;
    }
    return nullptr;
}

// The type argument at position of a generic instance, or the type itself for a negative position.
VornType *select_generic_argument(VornType *type, int32_t position)
{
    if (position < 0)
        return type;
    // A position that does not fit is an assertion failure, not a managed error. For a
    // two-argument instance such as Dictionary<string, int>, 0 gives string, 1 gives int and 2
    // fails the next assertion. The cast there is sound because negative positions have already
    // returned.
    g_assertf(type->type == VORN_TYPE_GENERICINST, "%s", "type->type == VORN_TYPE_GENERICINST");
    VornGenericInst *inst = type->data.generic_class->context.class_inst;
    g_assertf(inst->type_argc > static_cast<uint32_t>(position), "%s",
              "type->data.generic_class->context.class_inst->type_argc > generic_argument_position");
    return inst->type_argv[position];
}

// Common last step of the three GetTypeModifiers calls. A null type gives null and leaves error
// alone, so those calls need no check of their own after a failed type lookup. The generic
// argument is picked first, and the modifiers are read from it rather than from the enclosing
// type.
VornObject **modifiers_of(VornType *type, bool optional, int32_t generic_argument_position, VornError *error)
{
    return type ? type_array_from_modifiers(select_generic_argument(type, generic_argument_position), optional, error)
                : nullptr;
}

// The method whose signature a ParameterInfo's member describes; null with a not-supported
// error for a member of any other kind.
VornMethod *parameter_method(VornObject **member, VornError *error)
{
    VornClass *klass = vorn_object_get_class(*member);
    if (vorn_class_is_reflection_method_or_constructor(klass))
        return vorn_reflection_method_get_method(member);
    if (vorn_is_sr_vorn_property(klass)) {
        VornProperty *prop = vorn_reflection_property_get_property(member, nullptr);
        // The getter is preferred, so parameter positions refer to its signature; the setter's is
        // used only when there is no getter. A property with neither fails the assertion.
        VornMethod *method = prop->get ? prop->get : prop->set;
        g_assertf(method, "%s", "method");
        return method;
    }
    char *name = vorn_type_get_full_name(klass);
    vorn_error_set_not_supported(error, "Custom modifiers on a ParamInfo with member %s are not supported", name);
    // The name is ours to free, and only after the message has been built from it.
    vorneg_g_free(name);
    return nullptr;
}

} // namespace

// Works in two passes over the modifiers: one counts those of the wanted kind, the other fills an
// array of exactly that size. Null means either that none match or that something failed; only
// error tells the two apart.
VornObject **type_array_from_modifiers(VornType *type, bool optional, VornError *error)
{
    if (!type->has_cmods)
        return nullptr;
    int total = vorn_type_custom_modifier_count(type);
    uint32_t count = 0;
    for (int i = 0; i < total; i++) {
        bool required = false;
        if (!vorn_type_get_custom_modifier(type, static_cast<uint8_t>(i), &required, error))
            return nullptr;
        // Counts required modifiers when optional is false and optional ones when it is true. For
        // a type with modifiers required, optional, required, the count is 2 for optional == false
        // and 1 for optional == true.
        count += required != optional;
    }
    if (!count)
        return nullptr;
    VornArray *arr = vorn_array_new_checked(vorn_defaults.systemtype_class, count, error);
    if (!arr)
        return nullptr;
    VornObject **types = vorn_handle_new(&arr->object, nullptr);
    // Separate from i because modifiers of the other kind leave no gap: with the three modifiers
    // above and optional == false, those at i = 0 and 2 land in slots 0 and 1.
    uint32_t at = 0;
    for (int i = 0; i < total; i++) {
        bool required = false;
        VornType *modifier = vorn_type_get_custom_modifier(type, static_cast<uint8_t>(i), &required, error);
        if (!modifier)
            return nullptr;
        // Exact opposite of the counting test. The two must change together, or the array is left
        // with empty slots or written past its end.
        if (required == optional)
            continue;
        VornObject *obj = vorn_type_get_object_checked(modifier, error);
        if (!obj)
            return nullptr;
        vorn_reflection_array_set(types, at++, obj);
    }
    return types;
}

// Fills the caller's record step by step and stops at the first failure, so the fields stored
// before it stay filled and the record is complete only if error is clear.
void ves_icall_RuntimeEventInfo_get_event_info(VornObject **event, VornEventInfoRecord *info, VornError *error)
{
    VornClass *refclass = nullptr;
    VornEvent *ev = vorn_reflection_event_get_event(event, &refclass);
    // The declaring type is the event's own parent, while the reflected type is the class the
    // event object was obtained through. The two differ for an inherited event.
    if (!store_type(&info->declaring_type, ev->parent, error) || !store_type(&info->reflected_type, refclass, error))
        return;
    VornObject **name = vorn_string_new_handle(ev->name, error);
    if (!name)
        return;
    store(&info->name, *name);
    if (!store_method(&info->add_method, ev->add, refclass, error) ||
        !store_method(&info->remove_method, ev->remove, refclass, error) ||
        !store_method(&info->raise_method, ev->raise, refclass, error))
        return;
    // The added-by-update bit is the runtime's own mark and is removed before managed code sees
    // the attributes.
    info->attrs = static_cast<int32_t>(ev->attrs & ~VORN_MEMBER_ADDED_BY_UPDATE);
    // Unlike a missing accessor, a missing list stores nothing: other_methods keeps the value the
    // caller put there.
    if (ev->other) {
        VornObject **others = other_methods_array(ev, error);
        if (others)
            store(&info->other_methods, *others);
    }
}

VornObject **ves_icall_property_info_get_default_value(VornObject **property, VornError *error)
{
    VornProperty *prop = vorn_reflection_property_get_property(property, nullptr);
    VornType *type = property_type(prop, error);
    // error must be checked here because a null type alone does not show whether a signature
    // failed to load. Without this test, that failure would be overwritten by the invalid
    // operation below.
    if (!is_ok(error) || !vorn_class_init_checked(prop->parent, error))
        return nullptr;
    if (!(prop->attrs & kPropertyHasDefault) || !type) {
        vorn_error_set_invalid_operation(error, nullptr);
        return nullptr;
    }
    // Defaults of properties added by an update are not handled here; reaching this point with one
    // is an assertion failure.
    g_assertf(!(prop->attrs & VORN_MEMBER_ADDED_BY_UPDATE), "%s", "!m_property_is_from_update (prop)");
    uint32_t def_type = 0;
    const char *blob = vorn_class_get_property_default_value(prop, &def_type);
    VornType blob_type;
    // blob_type is filled only when there is a blob, and it is read below under the same
    // condition. A stored constant type that does not go with the property's type is reported as a
    // bad image.
    if (blob && !vorn_reflection_constant_blob_type(def_type, type, &blob_type)) {
        vorn_error_set_bad_image(error, m_class_get_image(prop->parent), "constant of type 0x%x for property %s",
                                 def_type, prop->name);
        return nullptr;
    }
    VornObject *value = blob ? vorn_get_object_from_blob(&blob_type, blob, error) : nullptr;
    // Null can stand for a missing blob, a null constant or a failed decode; a failure is
    // recognised by error.
    return value ? vorn_handle_new(value, nullptr) : nullptr;
}

VornObject **ves_icall_RuntimePropertyInfo_GetTypeModifiers(VornObject **property, bool optional,
                                                           int32_t generic_argument_position, VornError *error)
{
    VornProperty *prop = vorn_reflection_property_get_property(property, nullptr);
    return modifiers_of(property_type(prop, error), optional, generic_argument_position, error);
}

// The first argument is ignored: the type is taken again from the signature of the member that
// owns the parameter.
VornObject **ves_icall_RuntimeParameterInfo_GetTypeModifiers(VornObject **, VornObject **member, int32_t position,
                                                            bool optional, int32_t generic_argument_position,
                                                            VornError *error)
{
    VornMethod *method = parameter_method(member, error);
    VornMethodSignature *sig = method ? vorn_method_signature_checked_slow(method, error) : nullptr;
    if (!sig)
        return nullptr;
    // Position -1 selects the return type. With two parameters, 0 and 1 select them, while 2 or -2
    // gives a null type and so a null result without an error.
    VornType *type = position == -1 ? sig->ret
                     : position >= 0 && position < sig->param_count ? sig->params[position]
                                                                    : nullptr;
    return modifiers_of(type, optional, generic_argument_position, error);
}

VornObject **ves_icall_RuntimeFieldInfo_GetTypeModifiers(VornObject **field, bool optional,
                                                        int32_t generic_argument_position, VornError *error)
{
    VornClassField *cf = vorn_reflection_field_get_field(field, nullptr);
    // If the field's type cannot be loaded, the null passes through modifiers_of with the error
    // still set.
    VornType *type = vorn_field_get_type_checked(cf, error);
    return modifiers_of(type, optional, generic_argument_position, error);
}

// ---- wrappers ----

void ves_icall_RuntimeEventInfo_get_event_info_raw(VornObject **event, VornEventInfoRecord *info)
{
    // The record pointer is handed on unchanged, so the body writes directly into the caller's
    // record.
    VornIcallRaw<ves_icall_RuntimeEventInfo_get_event_info>::call(event, info);
}

VornObject *ves_icall_property_info_get_default_value_raw(VornObject **property)
{
    return VornIcallRaw<ves_icall_property_info_get_default_value>::call(property);
}

VornObject *ves_icall_RuntimePropertyInfo_GetTypeModifiers_raw(VornObject **property, bool optional,
                                                              int32_t generic_argument_position)
{
    return VornIcallRaw<ves_icall_RuntimePropertyInfo_GetTypeModifiers>::call(property, optional,
                                                                             generic_argument_position);
}

VornObject *ves_icall_RuntimeParameterInfo_GetTypeModifiers_raw(VornObject **type, VornObject **member,
                                                               int32_t position, bool optional,
                                                               int32_t generic_argument_position)
{
    // type is passed only to match the body's parameter list, where it goes unused.
    return VornIcallRaw<ves_icall_RuntimeParameterInfo_GetTypeModifiers>::call(type, member, position, optional,
                                                                              generic_argument_position);
}

VornObject *ves_icall_RuntimeFieldInfo_GetTypeModifiers_raw(VornObject **field, bool optional,
                                                           int32_t generic_argument_position)
{
    return VornIcallRaw<ves_icall_RuntimeFieldInfo_GetTypeModifiers>::call(field, optional, generic_argument_position);
}
