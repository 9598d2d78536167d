// Field, property, event and parameter queries (see icall-field-info.h).
#include "icall/reflection/icall-field-info.h"

#include <vector>

#include "eglib/glib.h"
#include "eglib/gstr.h"
#include "icall/registry/icall-wrappers.h"
#include "reflection/reflection-objects.h"
#include "metadata/errors/exception-errors.h"
#include "metadata/types/generic-inst.h"
#include "metadata/class/class-layout.h"
#include "marshal/ilgen/native-layout.h"
#include "icall/reflection/reflection-params.h"
#include "metadata/class/class-create.h"
#include "metadata/class/class-init.h"
#include "metadata/image/metadata-flags.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "vm/types/class-init.h"
#include "vm/objects/field-access.h"
#include "vm/objects/field-values.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"

namespace {

// Generic instances and type variables need their class looked up, because the element code alone
// does not say whether they are value types. The byref flag is not looked at here, which is why
// typed_reference_to_object tests is_address_sized before calling this.
bool is_reference_type(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_GENERICINST:
        return !vorn_type_generic_inst_is_valuetype(type);
    case VORN_TYPE_VAR: case VORN_TYPE_MVAR:
        return !m_class_is_valuetype(vorn_class_from_vorn_type(type));
    default:
        return vorn_element_is_reference(type->type);
    }
}

// Field offsets count from the start of the object, header included, while a typed reference
// points at the bare value. Subtracting this size converts the first kind of offset to the second.
constexpr int32_t kObjectHeaderSize = static_cast<int32_t>(sizeof(VornObject));

// The byref flag is separate from the element code: a by-reference int still carries the code of
// int, though its slot holds an address. Without the flag test such a slot would be read as the
// int itself.
bool is_address_sized(VornType *type)
{
    return type->byref || type->type == VORN_TYPE_PTR || type->type == VORN_TYPE_FNPTR || type->type == VORN_TYPE_I ||
           type->type == VORN_TYPE_U;
}

} // namespace

// Turns the variable a typed reference designates into an object: address-sized values are boxed
// as an unsigned integer, references are loaded, and other values are boxed as tref->klass. A null
// return means an error was set or boxing failed; a null reference in the variable comes back as a
// handle that holds null.
VornObject **typed_reference_to_object(VornTypedRef *tref, VornError *error)
{
    if (!tref || !tref->type || !tref->value || !tref->klass) {
        vorn_error_set_argument(error, "value", "The TypedReference must be initialized.");
        return nullptr;
    }
    // This has to precede the reference test. A by-reference string has a reference element code,
    // so the next branch would otherwise take the address in the slot for an object.
    if (is_address_sized(tref->type))
        return vorn_value_box_handle(vorn_defaults.uint_class, tref->value, error);
    // The value pointer is the address of the variable, not of the object, so one load is needed
    // to reach the reference.
    if (is_reference_type(tref->type))
        return vorn_handle_new(*static_cast<VornObject **>(tref->value), nullptr);
    return vorn_value_box_handle(tref->klass, tref->value, error);
}

// The template supplies the trailing error argument and turns the handle the body returns into the
// plain object pointer of this signature. The other _raw functions below follow the same pattern.
VornObject *typed_reference_to_object_raw(VornTypedRef *tref)
{
    return VornIcallRaw<typed_reference_to_object>::call(tref);
}

// ---- field values ----

namespace {

VornReflectionField *field_object(VornObject **obj) { return reinterpret_cast<VornReflectionField *>(*obj); }

// Tells whether a field holds its payload inline, so that a store copies bytes out of a box
// instead of storing the object. Pointers count as inline: their bits come out of a boxed value.
bool is_value_field_type(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_PTR: case VORN_TYPE_VALUETYPE:
        return true;
    case VORN_TYPE_GENERICINST:
        return vorn_type_generic_inst_is_valuetype(type);
    default:
        return vorn_element_is_primitive(type->type);
    }
}

// Builds the message from both class names, for example "Object of type 'Int32' cannot be
// converted to type 'String'.", and reports the field's name as the offending argument.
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
    // Null passes even for value-type fields. What it means is settled later: field_store_source
    // yields a null source or an empty Nullable, and SetValueDirect refuses it for inline fields.
    if (!value)
        return true;
    VornClass *klass = vorn_class_from_vorn_type(type);
    // The comparisons below read the element and cast classes, so the class is initialised first.
    // A failure returns false with its own error, which check_field_value must not replace.
    if (!vorn_class_init_checked(klass, error))
        return false;
    VornClass *vclass = vorn_object_get_class(value);
    // Classes are compared for identity, so nothing is widened: a boxed Int16 does not fit an
    // Int32 field. An enum over Int32 and a boxed Int32 fit each other both ways. A Nullable of
    // Int32 is compared through cast_class because its boxed form is a plain Int32.
    if (is_value_field_type(type) && type->type != VORN_TYPE_PTR)
        return vclass == klass || (m_class_is_enumtype(klass) && vclass == m_class_get_element_class(klass)) ||
               (m_class_is_enumtype(vclass) && m_class_get_element_class(vclass) == klass) ||
               (vorn_class_is_nullable(klass) && vclass == klass->cast_class);
    if (type->type == VORN_TYPE_PTR)
        return m_class_is_valuetype(vclass);
    // An instance check instead of identity, so derived classes and implemented interfaces fit.
    // Null can mean a mismatch or a failed check; only the error record tells them apart.
    return vorn_object_isinst_checked(value, klass, error) != nullptr;
}

} // namespace

// Reads a field as an object, boxing value types. An instance field needs a target of the
// declaring class or a subclass, since the field's offset has meaning only inside such an object;
// for a static field the target is not checked.
VornObject **ves_icall_RuntimeFieldInfo_GetValueInternal(VornObject **field, VornObject **obj, VornError *error)
{
    VornClassField *cf = field_object(field)->field;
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
    // The result is wrapped whatever it is, so a field containing null gives a valid handle that
    // holds null. Callers must look at the error record, not the handle, to detect a failed read.
    return vorn_handle_new(vorn_field_get_value_object_checked(cf, *obj, error), nullptr);
}

namespace {

// Refuses a value the field's type cannot take (before anything is stored): a by-reference or
// function-pointer field, a value of another type, an open generic field type.
bool check_field_value(VornClassField *cf, VornType *type, VornObject *value, VornError *error)
{
    // Tested first, so an open generic type is refused even for a null value, which value_fits
    // would accept.
    if (type->type == VORN_TYPE_GENERICINST && type->data.generic_class->context.class_inst->is_open) {
        vorn_error_set_invalid_operation(error, "%s", "Cannot set a field of an open generic type.");
        return false;
    }
    // By-reference and function-pointer fields are cut off before value_fits, which judges by
    // element code and does not see the byref flag.
    if (type->byref || type->type == VORN_TYPE_FNPTR || !value_fits(type, value, error)) {
        // Only a plain mismatch gets the conversion message; an error already set while loading
        // the class or checking the instance is kept.
        if (is_ok(error))
            set_conversion_error(error, cf, value, type);
        return false;
    }
    return true;
}

// What a store of value into a field of type copies: the object itself for a reference field;
// the payload for a value-type field (a Nullable filled in buf; null for no value, which stores
// zero).
void *field_store_source(VornType *type, VornObject *value, std::vector<uint8_t> &buf)
{
    // For a reference field the object pointer itself is the source, not the address of a variable
    // holding it. Both store functions are given it in that form.
    if (!is_value_field_type(type))
        return value;
    VornClass *klass = vorn_class_from_vorn_type(type);
    // A boxed Nullable is just its payload, or null, so it lacks the has-value flag and cannot be
    // copied as it stands. For 5 in an Int32 Nullable, the boxed Int32 is expanded into buf. The
    // returned pointer is valid only while the caller's buf lives unchanged, and it is non-null
    // even for a null value.
    if (vorn_class_is_nullable(klass)) {
        buf.assign(static_cast<size_t>(vorn_class_value_size(klass, nullptr)), 0);
        vorn_nullable_init(buf.data(), value, klass);
        return buf.data();
    }
    return value ? vorn_object_unbox_internal(value) : nullptr;
}

void set_static_field(VornClassField *cf, VornType *type, VornObject **value, VornError *error)
{
    VornVtable *vtable = vorn_class_vtable_checked(m_field_get_parent(cf), error);
    // The class initialiser has to run before the store. If it ran afterwards, its own assignments
    // could overwrite the value just set.
    if (!vtable || (!vtable->initialized && !vorn_runtime_class_init_full(vtable, error)))
        return;
    void *addr = vorn_static_field_get_addr(vtable, cf);
    if (!addr) {
        vorn_error_set_not_supported(error, "The static field %s has no storage", cf->name);
        return;
    }
    std::vector<uint8_t> buf;
    vorn_copy_value(type, addr, field_store_source(type, *value, buf), false);
}

// The storage a typed reference designates, when it is initialised and of the class that
// declares the field; null with the error set otherwise.
char *typed_reference_storage(VornTypedRef *tref, VornClassField *cf, VornError *error)
{
    if (!tref || !tref->type || !tref->value || !tref->klass) {
        vorn_error_set_argument(error, "obj", "The TypedReference must be initialized.");
        return nullptr;
    }
    // Exact identity suffices because the declaring class is a value type here, and value types
    // have no subclasses. A by-reference type is refused since its value pointer leads to an
    // address, not to the struct.
    if (tref->klass != m_field_get_parent(cf) || tref->type->byref) {
        vorn_error_set_argument(error, "obj", "Field is not defined on the target object's type.");
        return nullptr;
    }
    // Laying out the fields assigns cf->offset, so this must come before the offset is read below.
    vorn_class_setup_fields(m_field_get_parent(cf));
    g_assertf(!m_field_is_from_update(cf), "%s", "!m_field_is_from_update (field)");
    // With a 16-byte header, a field at offset 24 of the boxed object lies 8 bytes into the bare
    // struct that tref->value points to.
    return static_cast<char *>(tref->value) + cf->offset - kObjectHeaderSize;
}

} // namespace

// Every refusal comes before the store, so a rejected target or value leaves the field as it was.
// The order is constant field, then target, then value, which decides the exception raised when
// several are wrong.
void ves_icall_RuntimeFieldInfo_SetValueInternal(VornObject **field, VornObject **obj, VornObject **value,
                                                 VornError *error)
{
    VornClassField *cf = field_object(field)->field;
    VornType *type = vorn_field_get_type_checked(cf, error);
    if (!type)
        return;
    bool is_static = type->attrs & FIELD_ATTRIBUTE_STATIC;
    // Constant fields are static too but live only in metadata, without run-time storage, so they
    // must be refused before the static branch is reached.
    if (type->attrs & FIELD_ATTRIBUTE_LITERAL) {
        vorn_error_set_generic_error(error, "System", "FieldAccessException", "%s", "Cannot set a constant field.");
        return;
    }
    if (!is_static && (!*obj || !vorn_object_isinst_checked(*obj, m_field_get_parent(cf), error))) {
        // An error from the instance check itself is kept; otherwise the message depends on
        // whether the target was null or of an unrelated class.
        if (is_ok(error))
            vorn_error_set_generic_error(error, "System.Reflection", "TargetException", "%s",
                                         *obj ? "Field is not defined on the target object's type."
                                              : "Non-static field requires a target.");
        return;
    }
    if (!check_field_value(cf, type, *value, error))
        return;
    if (is_static) {
        set_static_field(cf, type, value, error);
        return;
    }
    // The buffer is declared here because the source pointer may lead into it and must stay valid
    // until the store returns.
    std::vector<uint8_t> buf;
    vorn_field_set_value_internal(*obj, cf, field_store_source(type, *value, buf));
}

// Decodes the constant from the metadata blob without touching field storage. The object's class
// follows the constant's own type code, not the field's type, so an enum constant over Int32 comes
// back as a boxed Int32.
VornObject **ves_icall_RuntimeFieldInfo_GetRawConstantValue(VornObject **field, VornError *error)
{
    VornClassField *cf = field_object(field)->field;
    if (!vorn_class_init_checked(m_field_get_parent(cf), error))
        return nullptr;
    VornType *type = vorn_field_get_type_checked(cf, error);
    if (!type)
        return nullptr;
    // Stays 0 unless a default value is found, so a field without a constant ends in the
    // invalid-operation error below.
    uint32_t def_type = 0;
    const char *blob = (type->attrs & FIELD_ATTRIBUTE_HAS_DEFAULT) ? vorn_class_get_field_default_value(cf, &def_type)
                                                                    : nullptr;
    if (!blob || def_type == 0) {
        vorn_error_set_invalid_operation(error, nullptr);
        return nullptr;
    }
    // The type codes from BOOLEAN to R8 are contiguous, which allows a range test. The native
    // integers lie outside that range and are named separately, while STRING follows directly
    // after R8 and so is excluded.
    bool primitive = (def_type >= VORN_TYPE_BOOLEAN && def_type <= VORN_TYPE_R8) || def_type == VORN_TYPE_I ||
                     def_type == VORN_TYPE_U;
    if (primitive) {
        // A zeroed type carrying just the element code is enough to look up the primitive's class.
        VornType code{};
        code.type = static_cast<uint8_t>(def_type);
        VornObject **boxed = vorn_object_new_handle(vorn_class_from_vorn_type(&code), error);
        // The constant is decoded straight into the payload of the new box, so no temporary of
        // matching size is needed.
        if (!boxed || !vorn_get_constant_value_from_blob(def_type, blob, vorn_object_unbox_internal(*boxed), nullptr,
                                                         error))
            return nullptr;
        return boxed;
    }
    // STRING covers real strings; CLASS is the code metadata uses for a null reference constant.
    // Other codes are reported as a bad image.
    if (def_type != VORN_TYPE_STRING && def_type != VORN_TYPE_CLASS) {
        vorn_error_set_bad_image(error, m_class_get_image(m_field_get_parent(cf)), "constant of type 0x%x for field %s",
                                 def_type, cf->name);
        return nullptr;
    }
    // The handle exists before decoding because the decoder takes it as well. A null constant thus
    // returns a handle holding null, distinct from the null return that signals failure.
    VornObject **str = vorn_handle_new(nullptr, nullptr);
    VornObject *ref = nullptr;
    if (!vorn_get_constant_value_from_blob(def_type, blob, &ref, str, error))
        return nullptr;
    *str = ref;
    return str;
}

VornObject **ves_icall_System_RuntimeFieldHandle_GetValueDirect(VornObject **field, VornTypedRef *tref,
                                                                VornError *error)
{
    VornClassField *cf = field_object(field)->field;
    VornClass *parent = m_field_get_parent(cf);
    // A typed reference to a class designates a variable holding an object, so the object is
    // loaded and the ordinary getter does the checks. A null object there ends in its
    // missing-target error for an instance field.
    if (!m_class_is_valuetype(parent)) {
        VornObject **target = typed_reference_to_object(tref, error);
        return target ? ves_icall_RuntimeFieldInfo_GetValueInternal(field, target, error) : nullptr;
    }
    char *storage = typed_reference_storage(tref, cf, error);
    VornType *type = storage ? vorn_field_get_type_checked(cf, error) : nullptr;
    if (!type)
        return nullptr;
    // The storage is the field's slot inside the struct: references are loaded from it, other
    // types are boxed from it.
    if (is_reference_type(type))
        return vorn_handle_new(*reinterpret_cast<VornObject **>(storage), nullptr);
    return vorn_value_box_handle(vorn_class_from_vorn_type(type), storage, error);
}

void ves_icall_System_RuntimeFieldHandle_SetValueDirect(VornObject **field, VornTypedRef *tref, VornObject **value,
                                                        VornError *error)
{
    VornClassField *cf = field_object(field)->field;
    VornClass *parent = m_field_get_parent(cf);
    // Only class instances can go through the ordinary setter. For a struct,
    // typed_reference_to_object would return a boxed copy, and the write would be lost, so the
    // path below writes into the original storage.
    if (!m_class_is_valuetype(parent)) {
        VornObject **target = typed_reference_to_object(tref, error);
        if (target)
            ves_icall_RuntimeFieldInfo_SetValueInternal(field, target, value, error);
        return;
    }
    char *storage = typed_reference_storage(tref, cf, error);
    VornType *type = storage ? vorn_field_get_type_checked(cf, error) : nullptr;
    if (!type || !check_field_value(cf, type, *value, error))
        return;
    // check_field_value lets null through, so it is stopped here; for a plain value type
    // field_store_source would hand vorn_copy_value a null source.
    if (!*value && is_value_field_type(type)) {
        vorn_error_set_argument_null(error, "value", "%s", "A value-type field needs a value.");
        return;
    }
    std::vector<uint8_t> buf;
    vorn_copy_value(type, storage, field_store_source(type, *value, buf), false);
}

// Returns the offset within the bare value: with a 16-byte header, the field directly after the
// header has offset 16 and yields 0. The layout must be set up before the offset is read.
int32_t ves_icall_RuntimeFieldInfo_GetFieldOffset(VornObject **field, VornError *)
{
    VornClassField *cf = field_object(field)->field;
    vorn_class_setup_fields(m_field_get_parent(cf));
    g_assertf(!m_field_is_from_update(cf), "%s", "!m_field_is_from_update (class_field)");
    return cf->offset - kObjectHeaderSize;
}

// For a field declared in Base and reflected through Derived, declaring set gives Base and
// declaring clear gives Derived.
VornObject **ves_icall_RuntimeFieldInfo_GetParentType(VornObject **field, bool declaring, VornError *error)
{
    VornReflectionField *obj = field_object(field);
    VornClass *klass = declaring ? m_field_get_parent(obj->field) : obj->klass;
    return vorn_type_get_object_handle(m_class_get_byval_arg(klass), error);
}

VornObject **ves_icall_RuntimeFieldInfo_ResolveType(VornObject **field, VornError *error)
{
    VornType *type = vorn_field_get_type_checked(field_object(field)->field, error);
    return type ? vorn_type_get_object_handle(type, error) : nullptr;
}

// Null without an error means the field has no marshalling description to report; only a failed
// load sets the error.
VornObject **ves_icall_System_Reflection_FieldInfo_get_marshal_info(VornObject **field, VornError *error)
{
    VornClassField *cf = field_object(field)->field;
    VornClass *klass = m_field_get_parent(cf);
    VornGenericClass *gclass = vorn_class_try_get_generic_class(klass);
    // Open generic types have no settled field types and hence no native layout, so they leave
    // before any layout is loaded.
    if (vorn_class_is_gtd(klass) || (gclass && gclass->context.class_inst->is_open))
        return nullptr;
    VornType *type = vorn_field_get_type_checked(cf, error);
    // The attribute flag is tested before the class is initialised, so fields without marshalling
    // data avoid the cost of loading the native layout.
    if (!type || !(type->attrs & FIELD_ATTRIBUTE_HAS_FIELD_MARSHAL) || !vorn_class_init_checked(klass, error))
        return nullptr;
    VornMarshalType *info = vorn_marshal_load_type_info(klass);
    // The layout describes the whole class, so the entry is found by comparing field pointers. An
    // entry without a spec does not count as a match.
    for (uint32_t i = 0; info && i < info->num_fields; i++)
        if (info->fields[i].field == cf && info->fields[i].mspec)
            return vorn_reflection_marshal_as_attribute_from_marshal_spec(klass, info->fields[i].mspec, error);
    return nullptr;
}

VornObject *ves_icall_RuntimeFieldInfo_GetValueInternal_raw(VornObject **field, VornObject **obj)
{
    return VornIcallRaw<ves_icall_RuntimeFieldInfo_GetValueInternal>::call(field, obj);
}

void ves_icall_RuntimeFieldInfo_SetValueInternal_raw(VornObject **field, VornObject **obj, VornObject **value)
{
    VornIcallRaw<ves_icall_RuntimeFieldInfo_SetValueInternal>::call(field, obj, value);
}

VornObject *ves_icall_RuntimeFieldInfo_GetRawConstantValue_raw(VornObject **field)
{
    return VornIcallRaw<ves_icall_RuntimeFieldInfo_GetRawConstantValue>::call(field);
}

VornObject *ves_icall_System_RuntimeFieldHandle_GetValueDirect_raw(VornObject **field, VornTypedRef *tref)
{
    return VornIcallRaw<ves_icall_System_RuntimeFieldHandle_GetValueDirect>::call(field, tref);
}

void ves_icall_System_RuntimeFieldHandle_SetValueDirect_raw(VornObject **field, VornTypedRef *tref,
                                                            VornObject **value)
{
    VornIcallRaw<ves_icall_System_RuntimeFieldHandle_SetValueDirect>::call(field, tref, value);
}

int32_t ves_icall_RuntimeFieldInfo_GetFieldOffset_raw(VornObject **field)
{
    return VornIcallRaw<ves_icall_RuntimeFieldInfo_GetFieldOffset>::call(field);
}

VornObject *ves_icall_RuntimeFieldInfo_GetParentType_raw(VornObject **field, bool declaring)
{
    return VornIcallRaw<ves_icall_RuntimeFieldInfo_GetParentType>::call(field, declaring);
}

VornObject *ves_icall_RuntimeFieldInfo_ResolveType_raw(VornObject **field)
{
    return VornIcallRaw<ves_icall_RuntimeFieldInfo_ResolveType>::call(field);
}

VornObject *ves_icall_System_Reflection_FieldInfo_get_marshal_info_raw(VornObject **field)
{
    return VornIcallRaw<ves_icall_System_Reflection_FieldInfo_get_marshal_info>::call(field);
}

// ---- property records ----

void ves_icall_RuntimePropertyInfo_get_property_info(VornObject **property, VornPropertyInfoRecord *info,
                                                     uint32_t req_info, VornError *error)
{
    auto *obj = reinterpret_cast<VornReflectionProperty *>(*property);
    VornClass *refclass = obj->klass;
    VornProperty *prop = obj->property;
    // The record's slots hold object references, so they are written through the write barrier; a
    // plain store could hide a reference from the collector.
    auto set_obj = [&](VornObject **slot, VornObject *value) { vorn_gc_wbarrier_generic_store_internal(slot, value); };
    // Each bit of req_info asks for one member of the record, and members not asked for stay
    // untouched. A failure returns at once, leaving those already filled. Bit 8 gives the class
    // the property was reflected through, bit 16 the class that declares it.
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
    if (req_info & 1)
        info->attrs = static_cast<int32_t>(prop->attrs & ~0x10000u);
    VornMethod *accessors[2] = {prop->get, prop->set};
    VornObject **slots[2] = {&info->get_method, &info->set_method};
    // The shifted mask pairs bits with accessors: i = 0 tests bit 2 for the getter, i = 1 tests
    // bit 4 for the setter.
    for (int i = 0; i < 2; i++) {
        if (!(req_info & (2u << i)))
            continue;
        VornMethod *m = accessors[i];
        // An accessor whose low three flag bits equal 1 is shown only when the property is
        // reflected through the accessor's own class. Flags 0x81 give 1 and are hidden from a
        // subclass, 0x86 give 6 and are not. The null is stored explicitly so that an earlier
        // value in the slot does not survive.
        if (!m || ((m->flags & 7) == 1 && refclass != m->klass)) {
            set_obj(slots[i], nullptr);
            continue;
        }
        // The accessor is reflected through the same class as the property, so an inherited
        // property yields accessors that report the subclass too.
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
    // Both tables must be built before the depths and the supertypes array are read.
    vorn_class_setup_supertypes(klass);
    vorn_class_setup_supertypes(declaring);
    // The ancestor at depth d sits at index d - 1. With Object at depth 1, Base at 2 and Derived
    // at 3, a member of Base asked for through Derived finds Base at index 1 and passes. Asked for
    // through Object, 1 < 2 fails first, which also keeps the index within the array.
    if (klass->idepth < declaring->idepth || klass->supertypes[declaring->idepth - 1] != declaring)
        return nullptr;
    return klass;
}

} // namespace

// The handle must be non-null, which is asserted instead of reported as an exception. An unrelated
// type returns null with the error left unset, so callers must treat that as a result of its own.
// The event and property versions below behave alike.
VornObject **ves_icall_System_Reflection_FieldInfo_internal_from_handle_type(VornClassField *field, VornType *type,
                                                                            VornError *error)
{
    g_assertf(field, "%s", "handle");
    VornClass *klass = reflecting_class(m_field_get_parent(field), type);
    return klass ? vorn_field_get_object_handle(klass, field, error) : nullptr;
}

VornObject **ves_icall_System_Reflection_EventInfo_internal_from_handle_type(VornEvent *event, VornType *type,
                                                                            VornError *error)
{
    g_assertf(event, "%s", "handle");
    VornClass *klass = reflecting_class(event->parent, type);
    return klass ? vorn_event_get_object_handle(klass, event, error) : nullptr;
}

VornObject **ves_icall_System_Reflection_RuntimePropertyInfo_internal_from_handle_type(VornProperty *property,
                                                                                      VornType *type, VornError *error)
{
    g_assertf(property, "%s", "handle");
    VornClass *klass = reflecting_class(property->parent, type);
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
