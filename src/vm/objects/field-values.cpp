// Field values as objects and constants as values (see field-values.h).
#include "vm/objects/field-values.h"

#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-members.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/attrs/custom-attrs-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/type-equality.h"
#include "vm/types/class-init.h"
#include "vm/exceptions/exception-handling.h"
#include "vm/objects/field-access.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object.h"
#include "vm/objects/runtime-invoke.h"
#include "vm/objects/string.h"
#include "vm/types/vtable.h"
#include "vm/objects/reflection-object-hooks.h"

namespace {

// Bytes a primitive constant of the type code occupies; 0 for a type without a fixed size and
// for the native integers, which have no constant form.
uint32_t constant_size(uint32_t type)
{
    if (vorn_element_type_facts(type).stack == VornElementStack::NativeInt)
        return 0;
    return vorn_primitive_value_size(type);
}

enum class FieldKind { Value, Reference, Pointer };

// Decides how vorn_field_get_value_object_checked turns the storage into an object: box the bytes,
// return the reference as it is, or wrap a native pointer.
FieldKind classify(VornType *type)
{
    // Byref comes first because the type code tested below describes what is pointed at, not the
    // pointer.
    if (type->byref)
        return FieldKind::Value;
    if (type->type == VORN_TYPE_VALUETYPE)
        return FieldKind::Value;
    // The type code is the same for generic classes and generic structs, so the instance itself
    // must be asked.
    if (type->type == VORN_TYPE_GENERICINST)
        return vorn_type_generic_inst_is_valuetype(type) ? FieldKind::Value : FieldKind::Reference;
    switch (vorn_element_type_facts(type->type).category) {
    case VornElementCategory::Primitive:
        return FieldKind::Value;
    case VornElementCategory::Reference:
        return FieldKind::Reference;
    case VornElementCategory::Pointer:
        return FieldKind::Pointer;
    default:
        g_error("type 0x%x not handled in vorn_field_get_value_object", type->type);
    }
}

bool is_static(VornClassField *field) { return field->type->attrs & FIELD_ATTRIBUTE_STATIC; }
bool is_literal(VornClassField *field) { return field->type->attrs & FIELD_ATTRIBUTE_LITERAL; }

// The field's metadata constant into value; false with the error set when it has none.
bool default_field_value(VornClassField *field, void *value, VornObject **string_handle, VornError *error)
{
    uint32_t def_type = 0;
    // The default is looked up only when the attribute says there is one. A missing attribute and
    // a missing blob both leave blob null and end in the same error.
    const char *blob = (field->type->attrs & FIELD_ATTRIBUTE_HAS_DEFAULT)
                           ? vorn_class_get_field_default_value(field, &def_type)
                           : nullptr;
    if (!blob) {
        vorn_error_set_generic_error(error, "System", "BadImageFormatException", "Literal field %s has no constant",
                                     field->name);
        return false;
    }
    // The blob is decoded by the constant's own type code, not the field's: for an enum field this
    // is the underlying primitive.
    return vorn_get_constant_value_from_blob(def_type, blob, value, string_handle, error);
}

// The vtable of a static field's class with its class constructor run.
VornVtable *initialised_vtable(VornClassField *field, VornError *error)
{
    VornVtable *vtable = vorn_class_vtable_checked(m_field_get_parent(field), error);
    if (!vtable)
        return nullptr;
    // The flag spares the call once the class constructor has run. A failing constructor answers
    // null, so the caller does not read the statics.
    if (!vtable->initialized && !vorn_runtime_class_init_full(vtable, error))
        return nullptr;
    return vtable;
}

// Where the field's value lives: an instance field in obj, a static field in its storage.
void *field_address(VornClassField *field, VornObject *obj, VornVtable *vtable)
{
    // Only one of obj and vtable is used, so the caller may leave the other null.
    return is_static(field) ? vorn_static_field_get_addr(vtable, field) : vorn_field_get_instance_addr(obj, field);
}

VornObject *box_pointer(VornClassField *field, void *pointer, VornError *error)
{
    // Threads racing here may each do the lookup, which is harmless because they find the same
    // method. The release store pairs with the acquire load, so a thread that sees the pointer
    // also sees what it points to.
    static std::atomic<VornMethod *> box_method;
    VornMethod *box = box_method.load(std::memory_order_acquire);
    if (!box) {
        VornClass *klass = vorn_class_load_from_name(vorn_defaults.corlib, "System.Reflection", "Pointer");
        box = vorn_class_get_method_from_name_checked(klass, "Box", 2, 0, error);
        g_assertf(box, "%s", "m");
        box_method.store(box, std::memory_order_release);
    }
    VornObject *type = vorn_reflection_object_hooks()->type_get_object(field->type, error);
    if (!type)
        return nullptr;
    // The type object is kept in a handle so that it stays reachable during the invocation. The
    // native pointer needs none, since it is not a managed object.
    VornObject **type_handle = vorn_handle_new(type, nullptr);
    void *args[] = {pointer, *type_handle};
    return vorn_runtime_invoke_checked(box, nullptr, args, error);
}

} // namespace

bool vorn_metadata_read_constant_value(const char *blob, uint32_t type, void *value, VornError *error)
{
    const char *data = nullptr;
    // Decoding the length prefix yields the payload size and moves data past the prefix. With a
    // one-byte prefix of 4, size is 4 and data is blob + 1.
    uint32_t size = vorn_metadata_decode_blob_size(blob, &data);
    // The string case answers the blob from its prefix on, not data, so whoever reads the text
    // must still decode the length.
    if (type == VORN_TYPE_STRING) {
        *static_cast<const char **>(value) = blob;
        return true;
    }
    // The only constant of a class type is the null reference, so the payload is not looked at.
    if (type == VORN_TYPE_CLASS) {
        *static_cast<void **>(value) = nullptr;
        return true;
    }
    uint32_t needed = constant_size(type);
    if (!needed) {
        vorn_error_set_execution_engine(error, "Type 0x%02x should not be in constant table", type);
        return false;
    }
    // The declared size must cover the type before memcpy runs: an int32 needs 4 bytes, so a blob
    // of 2 is refused. A blob of 8 passes, and only its first 4 bytes are copied.
    if (size < needed) {
        vorn_error_set_generic_error(error, "System", "BadImageFormatException",
                                     "Constant blob of %u bytes is too short for type 0x%02x", size, type);
        return false;
    }
    memcpy(value, data, needed);
    return true;
}

VornObject *vorn_ldstr_metadata_sig(const char *blob, VornError *error)
{
    const char *data = nullptr;
    uint32_t size = vorn_metadata_decode_blob_size(blob, &data);
    // The prefix counts bytes, the string counts UTF-16 units. A size of 10 gives 5 characters; an
    // odd size of 7 gives 3, and the last byte is left out.
    auto length = static_cast<int32_t>(size / 2);
    VornString *str = vorn_string_new_size_checked(length, error);
    if (!str)
        return nullptr;
    memcpy(str->chars, data, static_cast<size_t>(length) * 2);
    // The new string goes into a handle before the intern lookup, which may answer an equal string
    // interned earlier. The result is therefore taken from interned, not from str.
    VornString **handle = reinterpret_cast<VornString **>(vorn_handle_new(&str->object, nullptr));
    VornString **interned = vorn_string_is_interned_lookup(handle, true, error);
    return interned && *interned ? &(*interned)->object : nullptr;
}

bool vorn_get_constant_value_from_blob(uint32_t type, const char *blob, void *value, VornObject **string_handle,
                                       VornError *error)
{
    // Only strings need a managed object; other type codes are plain bytes or null and take the
    // raw decoder.
    if (type != VORN_TYPE_STRING)
        return vorn_metadata_read_constant_value(blob, type, value, error);
    VornObject *str = vorn_ldstr_metadata_sig(blob, error);
    if (!str)
        return false;
    if (string_handle)
        *string_handle = str;
    *static_cast<VornObject **>(value) = str;
    return true;
}

void vorn_field_static_get_value_checked(VornVtable *vtable, VornClassField *field, void *value,
                                         VornObject **string_handle, VornError *error)
{
    if (!is_static(field)) {
        g_critical("%s:%d: assertion '%s' failed\n", __FILE__, __LINE__, "field->type->attrs & FIELD_ATTRIBUTE_STATIC");
        return;
    }
    // Literals are answered before any address is looked up, because they have no storage. The
    // vtable is not used on this path.
    if (is_literal(field)) {
        default_field_value(field, value, string_handle, error);
        return;
    }
    void *src = vorn_static_field_get_addr(vtable, field);
    // A null address means the field has no storage to read, and this is reported as an error
    // rather than as a zero value.
    if (!src) {
        vorn_error_set_not_supported(error, "The static field %s has no storage", field->name);
        return;
    }
    // src is the address of the field's slot, so a reference field must be read through it; hence
    // deref is true.
    vorn_copy_value(field->type, value, src, true);
}

// Resolves and classifies the type, settles where the value comes from (metadata constant, static
// storage or obj), then converts it by kind. Null can be a field's real value, so callers must
// look at error to tell it from a failure.
VornObject *vorn_field_get_value_object_checked(VornClassField *field, VornObject *obj, VornError *error)
{
    VornType *type = vorn_field_get_type_checked(field, error);
    if (!type)
        return nullptr;
    FieldKind kind = classify(type);
    bool literal = is_literal(field);
    VornVtable *vtable = nullptr;
    if (!is_static(field))
        g_assertf(obj, "%s", "obj");
    else if (!literal && !(vtable = initialised_vtable(field, error)))
        return nullptr;
    if (literal) {
        // Sixteen zeroed bytes, aligned for 64-bit values, receive the raw constant: an int32
        // fills the first 4, a string or null reference one pointer.
        uint64_t raw[2] = {0, 0};
        if (!default_field_value(field, raw, nullptr, error))
            return nullptr;
        if (kind == FieldKind::Reference)
            return *reinterpret_cast<VornObject **>(raw);
        // Boxing uses the field's class, not the constant's type code, so a literal of an enum
        // type comes back as that enum and not as its underlying integer.
        return vorn_value_box_checked(vorn_class_from_vorn_type(type), raw, error);
    }
    void *addr = field_address(field, obj, vtable);
    if (!addr) {
        vorn_error_set_not_supported(error, "The static field %s has no storage", field->name);
        return nullptr;
    }
    if (kind == FieldKind::Reference)
        return *static_cast<VornObject **>(addr);
    if (kind == FieldKind::Pointer)
        return box_pointer(field, *static_cast<void **>(addr), error);
    VornClass *klass = vorn_class_from_vorn_type(type);
    // A nullable is not boxed as itself: the result is a box of the inner value, or null when it
    // has none. This must be tested before the general boxing below.
    if (vorn_class_is_nullable(klass))
        return vorn_nullable_box(addr, klass, error);
    return vorn_value_box_checked(klass, addr, error);
}

void vorn_nullable_init(uint8_t *buf, VornObject *value, VornClass *klass)
{
    // Null is allowed and means no value; any other object must be a boxed value type, since its
    // payload is what fills the nullable.
    g_assert(!value || m_class_is_valuetype(vorn_object_get_class(value)));
    vorn_nullable_init_unboxed(buf, value, klass);
}

// The answer is a handle holding null both when obj is not an instance and when something fails;
// only error tells the two apart.
VornObject **vorn_object_handle_isinst(VornObject **obj, VornClass *klass, VornError *error)
{
    if (!vorn_class_init_checked(klass, error))
        return vorn_handle_new(nullptr, nullptr);
    if (!*obj)
        return vorn_handle_new(nullptr, nullptr);
    VornObject *result = vorn_object_isinst_checked(*obj, klass, error);
    // The raw result goes straight into a new handle, with no other call in between.
    return vorn_handle_new(result, nullptr);
}

VornMethod *vorn_object_handle_get_virtual_method(VornObject **obj, VornMethod *method, VornError *error)
{
    // The search starts from the object's own class, not from method's, and so finds the override.
    // The handle must hold an object, because its class is read.
    return vorn_class_get_virtual_method(vorn_object_get_class(*obj), method, error);
}

VornMethod *vorn_object_get_virtual_method_internal(VornObject *obj, VornMethod *method)
{
    VornError error;
    error_init(&error);
    VornMethod *result = vorn_class_get_virtual_method(vorn_object_get_class(obj), method, &error);
    // There is no error parameter to pass a failure through, so it stops the runtime here.
    g_assertf(is_ok(&error), "%s", "is_ok (error)");
    return result;
}

namespace {

// The delegate class's method of that name with any parameter count; null when the class failed
// or has none (lookup errors are dropped).
VornMethod *delegate_method_named(VornClass *klass, const char *name)
{
    // Setting up the methods can itself mark the class as failed, so the failure test has to come
    // after it.
    vorn_class_setup_methods(klass);
    if (vorn_class_has_failure(klass))
        return nullptr;
    VornError error;
    error_init(&error);
    VornMethod *method = vorn_class_get_method_from_name_checked(klass, name, -1, 0, &error);
    vorn_error_cleanup(&error);
    return method;
}

}  // namespace

VornMethod *vorn_get_delegate_invoke_internal(VornClass *klass) { return delegate_method_named(klass, "Invoke"); }
VornMethod *vorn_get_delegate_begin_invoke_internal(VornClass *klass) { return delegate_method_named(klass, "BeginInvoke"); }
VornMethod *vorn_get_delegate_end_invoke_internal(VornClass *klass) { return delegate_method_named(klass, "EndInvoke"); }
