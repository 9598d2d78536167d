// Field, property, event and parameter queries (see icall-field-info.h).
#include "icall/icall-field-info.h"

#include <vector>

#include "eglib/glib.h"
#include "eglib/gstr.h"
#include "icall/icall-wrappers.h"
#include "icall/reflection-objects.h"
#include "metadata/class-create.h"
#include "metadata/class-init.h"
#include "metadata/metadata-flags.h"
#include "sgen/sgen-gc-requests.h"
#include "vm/class-init.h"
#include "vm/field-access.h"
#include "vm/field-values.h"
#include "vm/string.h"
#include "vm/vtable.h"
#include "metadata/class-internals.h"
#include "metadata/class-members-query.h"
#include "metadata/class-services.h"
#include "metadata/metadata-types.h"
#include "metadata/type-equality.h"
#include "vm/handle-stack.h"
#include "vm/object.h"

namespace {

// Moves values between managed objects and raw field storage, and turns runtime member handles
// into reflection objects. The type predicates here decide whether a location holds a reference,
// an address or plain value bytes, and so whether it is dereferenced, boxed or copied. A field
// write runs its checks on field, target and value first, then prepares the bytes, and stores
// last. The property query fills just the parts of a record its bit mask asks for, while the
// handle lookups first confirm that the member belongs to the requested type. Bodies report
// failure through the error record, which VornIcallRaw supplies for the `_raw` forms.
bool is_reference_type(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_STRING: case VORN_TYPE_CLASS: case VORN_TYPE_OBJECT: case VORN_TYPE_ARRAY:
    case VORN_TYPE_SZARRAY:
        return true;
    // A generic instance can be either kind: List<int> is a reference, KeyValuePair<int, int> a
    // value.
    case VORN_TYPE_GENERICINST:
        return !vorn_type_generic_inst_is_valuetype(type);
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        return !m_class_is_valuetype(vorn_class_from_vorn_type(type));
    default:
        return false;
    }
}

// The by-ref flag counts whatever the type code says: a by-ref to a string still has the code
// VORN_TYPE_STRING, yet its location holds an address and not an object.
bool is_address_sized(VornType *type)
{
    return type->byref || type->type == VORN_TYPE_PTR || type->type == VORN_TYPE_FNPTR || type->type == VORN_TYPE_I ||
           type->type == VORN_TYPE_U;
}

} // namespace

VornObject **typed_reference_to_object(VornTypedRef *tref, VornError *error)
{
    if (!tref || !tref->type || !tref->value || !tref->klass) {
        vorn_error_set_argument(error, "value", "The TypedReference must be initialized.");
        return nullptr;
    }
    // Must come before the reference test, which looks at the type code alone and would read the
    // address held for a by-ref string as an object.
    if (is_address_sized(tref->type))
        return vorn_value_box_handle(vorn_defaults.uint_class, tref->value, error);
    // The typed reference holds the address of the variable, so one load gives the object. A
    // variable that holds null gives a handle with a null slot, not a null handle.
    if (is_reference_type(tref->type))
        return vorn_handle_new(*static_cast<VornObject **>(tref->value), nullptr);
    return vorn_value_box_handle(tref->klass, tref->value, error);
}

VornObject *typed_reference_to_object_raw(VornTypedRef *tref)
{
    return VornIcallRaw<typed_reference_to_object>::call(tref);
}

// ---- field values ----

namespace {

VornReflectionField *field_object(VornObject **obj) { return reinterpret_cast<VornReflectionField *>(*obj); }

// Tells whether the setter works with the address of value bytes (true) or with the object
// reference itself (false). Pointers count as value bytes because managed code passes them boxed.
// By-refs and function pointers are not sorted out here; the setter refuses them before it relies
// on the answer.
bool is_value_field_type(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_CHAR: case VORN_TYPE_I1: case VORN_TYPE_U1:
    case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4: case VORN_TYPE_U4:
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_R4: case VORN_TYPE_R8:
    case VORN_TYPE_PTR: case VORN_TYPE_VALUETYPE: case VORN_TYPE_I: case VORN_TYPE_U:
        return true;
    case VORN_TYPE_GENERICINST:
        return vorn_type_generic_inst_is_valuetype(type);
    default:
        return false;
    }
}

void set_conversion_error(VornError *error, VornClassField *field, VornObject *value, VornType *type)
{
    VornClass *from = vorn_object_get_class(value);
    char *text = vorneg_g_strdup_printf("Object of type '%s' cannot be converted to type '%s'.",
                                        m_class_get_name(from), m_class_get_name(vorn_class_from_vorn_type(type)));
    vorn_error_set_argument(error, field->name, text);
    vorneg_g_free(text);
}

// Whether value may be stored in a field of type: null, or an instance of its class (a value type
// exactly its boxed class, an enum its underlying primitive too).
bool value_fits(VornType *type, VornObject *value, VornError *error)
{
    if (!value)
        return true;
    VornClass *klass = vorn_class_from_vorn_type(type);
    // A failed class initialisation also answers false but leaves error set, which is how the
    // caller tells it from a plain mismatch.
    if (!vorn_class_init_checked(klass, error))
        return false;
    VornClass *vclass = vorn_object_get_class(value);
    // The match is exact, with no widening: a long field refuses a boxed int. Enums and their
    // underlying type pass in both directions, so an int field takes a boxed int-based enum. A
    // nullable field takes a box of the underlying type, since boxing an int? gives a boxed int.
    if (is_value_field_type(type) && type->type != VORN_TYPE_PTR)
        return vclass == klass || (m_class_is_enumtype(klass) && vclass == m_class_get_element_class(klass)) ||
               (m_class_is_enumtype(vclass) && m_class_get_element_class(vclass) == klass) ||
               (vorn_class_is_nullable(klass) && vclass == klass->cast_class);
    if (type->type == VORN_TYPE_PTR)
        return m_class_is_valuetype(vclass);
    return vorn_object_isinst_checked(value, klass, error) != nullptr;
}

} // namespace

VornObject **ves_icall_RuntimeFieldInfo_GetValueInternal(VornObject **field, VornObject **obj, VornError *error)
{
    VornClassField *cf = field_object(field)->field;
    // A static field needs no target, so obj is looked at for instance fields alone; the null test
    // comes first to give a missing target its own exception.
    if (!(cf->type->attrs & FIELD_ATTRIBUTE_STATIC) && !*obj) {
        vorn_error_set_generic_error(error, "System.Reflection", "TargetException", "%s",
                                     "Non-static field requires a target.");
        return nullptr;
    }
    if (*obj && !(cf->type->attrs & FIELD_ATTRIBUTE_STATIC) &&
        !vorn_object_isinst_checked(*obj, m_field_get_parent(cf), error)) {
        vorn_error_set_argument(error, "obj", "Field is not defined on the target object's type.");
        return nullptr;
    }
    // A field that holds null gives a handle with a null slot, so a null value is not by itself a
    // sign of failure; error tells the two apart.
    return vorn_handle_new(vorn_field_get_value_object_checked(cf, *obj, error), nullptr);
}

void ves_icall_RuntimeFieldInfo_SetValueInternal(VornObject **field, VornObject **obj, VornObject **value,
                                                 VornError *error)
{
    VornClassField *cf = field_object(field)->field;
    VornType *type = vorn_field_get_type_checked(cf, error);
    if (!type)
        return;
    bool is_static = type->attrs & FIELD_ATTRIBUTE_STATIC;
    // A constant exists in metadata and has no storage to write, so it is refused before the
    // target and the value are looked at.
    if (type->attrs & FIELD_ATTRIBUTE_LITERAL) {
        vorn_error_set_generic_error(error, "System", "FieldAccessException", "%s", "Cannot set a constant field.");
        return;
    }
    if (!is_static && (!*obj || !vorn_object_isinst_checked(*obj, m_field_get_parent(cf), error))) {
        // The instance test can itself fail and set error; that first error is kept, and the
        // TargetException is raised just for a null or unrelated target.
        if (is_ok(error))
            vorn_error_set_generic_error(error, "System.Reflection", "TargetException", "%s",
                                         *obj ? "Field is not defined on the target object's type."
                                              : "Non-static field requires a target.");
        return;
    }
    if (type->type == VORN_TYPE_GENERICINST && type->data.generic_class->context.class_inst->is_open) {
        vorn_error_set_invalid_operation(error, "%s", "Cannot set a field of an open generic type.");
        return;
    }
    // By-ref and function pointer fields are refused whatever the value, without calling
    // value_fits. As above, an error set by the check is not replaced by the conversion message.
    if (type->byref || type->type == VORN_TYPE_FNPTR || !value_fits(type, *value, error)) {
        if (is_ok(error))
            set_conversion_error(error, cf, *value, type);
        return;
    }
    bool by_value = is_value_field_type(type);
    VornClass *klass = vorn_class_from_vorn_type(type);
    uint64_t zero[4] = {0, 0, 0, 0};
    // Declared out here because payload may point into it until the store at the end.
    std::vector<uint8_t> nullable_buf;
    void *payload = nullptr;
    // A nullable's storage has a has-value flag beside the value, while the managed caller passes
    // a box of the bare value or null. The full layout is therefore built in the buffer; null
    // gives a nullable without a value, and payload is then still not null.
    if (by_value && vorn_class_is_nullable(klass)) {
        nullable_buf.assign(static_cast<size_t>(vorn_class_value_size(klass, nullptr)), 0);
        vorn_nullable_init(nullable_buf.data(), *value, klass);
        payload = nullable_buf.data();
    } else if (by_value) {
        payload = *value ? vorn_object_unbox_internal(*value) : nullptr;
    }
    if (is_static) {
        // The class constructor has to run before the store; run later, its field initialisers
        // could overwrite the new value.
        VornVtable *vtable = vorn_class_vtable_checked(m_field_get_parent(cf), error);
        if (!vtable || (!vtable->initialized && !vorn_runtime_class_init_full(vtable, error)))
            return;
        // Null for a by-value static is stored as zeros taken from the 32-byte buffer: an int
        // field reads its first 4 bytes. The size test keeps the copy from reading past the
        // buffer.
        if (by_value && !payload && vorn_class_value_size(klass, nullptr) <= static_cast<int32_t>(sizeof zero))
            payload = zero;
        void *addr = vorn_static_field_get_addr(vtable, cf);
        if (!addr) {
            vorn_error_set_not_supported(error, "The static field %s has no storage", cf->name);
            return;
        }
        // The source differs by kind: the address of the bytes for a value, the object pointer
        // itself for a reference. The instance store below follows the same rule.
        vorn_copy_value(type, addr, by_value ? payload : *value, false);
        return;
    }
    vorn_field_set_value_internal(*obj, cf, by_value ? payload : *value);
}

VornObject *ves_icall_RuntimeFieldInfo_GetValueInternal_raw(VornObject **field, VornObject **obj)
{
    return VornIcallRaw<ves_icall_RuntimeFieldInfo_GetValueInternal>::call(field, obj);
}

void ves_icall_RuntimeFieldInfo_SetValueInternal_raw(VornObject **field, VornObject **obj, VornObject **value)
{
    VornIcallRaw<ves_icall_RuntimeFieldInfo_SetValueInternal>::call(field, obj, value);
}

// ---- property records ----

void ves_icall_RuntimePropertyInfo_get_property_info(VornObject **property, VornPropertyInfoRecord *info,
                                                     uint32_t req_info, VornError *error)
{
    auto *obj = reinterpret_cast<VornReflectionProperty *>(*property);
    VornClass *refclass = obj->klass;
    VornProperty *prop = obj->property;
    // The slots receive managed references, so each store goes through the write barrier to let
    // the collector see it.
    auto set_obj = [&](VornObject **slot, VornObject *value) { vorn_gc_wbarrier_generic_store_internal(slot, value); };
    // Bit 8 asks for the class the property was reflected through, bit 16 for the one that
    // declares it. For a property of Base obtained through Derived these are Derived and Base. A
    // failure returns at once and leaves the parts already stored in place.
    if (req_info & 8) {
        VornObject *t = vorn_type_get_object_checked(m_class_get_byval_arg(refclass), error);
        if (!t)
            return;
        set_obj(&info->parent, t);
    }
    if (req_info & 16) {
        VornObject *t = vorn_type_get_object_checked(m_class_get_byval_arg(prop->parent), error);
        if (!t)
            return;
        set_obj(&info->declaring_type, t);
    }
    if (req_info & 32) {
        VornObject **name = vorn_string_new_handle(prop->name, error);
        if (!name)
            return;
        set_obj(&info->name, *name);
    }
    // Bit 0x10000 lies above the 16 bits metadata has for property flags and is masked off:
    // 0x10200 is reported as 0x200.
    if (req_info & 1)
        info->attrs = static_cast<int32_t>(prop->attrs & ~0x10000u);
    VornMethod *accessors[2] = {prop->get, prop->set};
    VornObject **slots[2] = {&info->get_method, &info->set_method};
    for (int i = 0; i < 2; i++) {
        // The shift gives bit 2 for the getter (i = 0) and bit 4 for the setter (i = 1); a part
        // not asked for keeps its old content.
        if (!(req_info & (2u << i)))
            continue;
        VornMethod *m = accessors[i];
        // Access value 1 under mask 7 is private. A private accessor is not visible through a
        // derived class, so it is reported as null there, just like a missing one.
        if (!m || ((m->flags & 7) == 1 && refclass != m->klass)) {
            set_obj(slots[i], nullptr);
            continue;
        }
        VornObject **mobj = vorn_method_get_object_handle(m, refclass, error);
        if (!mobj)
            return;
        set_obj(slots[i], *mobj);
    }
}

void ves_icall_RuntimePropertyInfo_get_property_info_raw(VornObject **property, VornPropertyInfoRecord *info,
                                                         uint32_t req_info)
{
    VornIcallRaw<ves_icall_RuntimePropertyInfo_get_property_info>::call(property, info, req_info);
}

// ---- member objects from handles ----

namespace {

// The class a member declared in declaring is reflected through for type (null: declaring
// itself); null when declaring is not one of type's supertypes.
VornClass *reflecting_class(VornClass *declaring, VornType *type)
{
    if (!type)
        return declaring;
    VornClass *klass = vorn_class_from_vorn_type(type);
    if (klass == declaring)
        return klass;
    // Both supertype tables must be set up before idepth and supertypes are read below.
    vorn_class_setup_supertypes(klass);
    vorn_class_setup_supertypes(declaring);
    // supertypes[n - 1] is the ancestor at depth n. With Object at 1, Base at 2 and Derived at 3,
    // a member of Base reflected through Derived compares Derived's supertypes[1] with Base. The
    // depth test comes first because a shallower class has no entry at that index.
    if (klass->idepth < declaring->idepth || klass->supertypes[declaring->idepth - 1] != declaring)
        return nullptr;
    return klass;
}

} // namespace

VornObject **ves_icall_System_Reflection_FieldInfo_internal_from_handle_type(VornClassField *field, VornType *type,
                                                                            VornError *error)
{
    g_assertf(field, "%s", "handle");
    VornClass *klass = reflecting_class(m_field_get_parent(field), type);
    // A type unrelated to the field's class gives null with error left unset, so the caller must
    // take a null result as a mismatch and not expect an exception.
    return klass ? vorn_field_get_object_handle(klass, field, error) : nullptr;
}

VornObject **ves_icall_System_Reflection_EventInfo_internal_from_handle_type(VornEvent *event, VornType *type,
                                                                            VornError *error)
{
    // A null handle is a broken precondition and ends the process; it is not reported through
    // error.
    g_assertf(event, "%s", "handle");
    VornClass *klass = reflecting_class(event->parent, type);
    return klass ? vorn_event_get_object_handle(klass, event, error) : nullptr;
}

VornObject **ves_icall_System_Reflection_RuntimePropertyInfo_internal_from_handle_type(VornProperty *property,
                                                                                      VornType *type, VornError *error)
{
    g_assertf(property, "%s", "handle");
    VornClass *klass = reflecting_class(property->parent, type);
    // The object is made for klass, not for the declaring class, so an inherited property
    // remembers the type it was asked for through.
    return klass ? vorn_property_get_object_handle(klass, property, error) : nullptr;
}

VornObject *ves_icall_System_Reflection_FieldInfo_internal_from_handle_type_raw(VornClassField *field, VornType *type)
{
    return VornIcallRaw<ves_icall_System_Reflection_FieldInfo_internal_from_handle_type>::call(field, type);
}

VornObject *ves_icall_System_Reflection_EventInfo_internal_from_handle_type_raw(VornEvent *event, VornType *type)
{
    return VornIcallRaw<ves_icall_System_Reflection_EventInfo_internal_from_handle_type>::call(event, type);
}

VornObject *ves_icall_System_Reflection_RuntimePropertyInfo_internal_from_handle_type_raw(VornProperty *property,
                                                                                         VornType *type)
{
    return VornIcallRaw<ves_icall_System_Reflection_RuntimePropertyInfo_internal_from_handle_type>::call(property,
                                                                                                        type);
}
