// Internal calls of System.Enum (base type, boxing a raw value, the constants' names and
// values), of System.IO.Stream (whether a subclass overrides the asynchronous begin/end pair)
// and RuntimeType's value-type boxes. Type objects come from managed code: a type that is not an
// enum, or an enum whose base type no constant can be read as, is an argument error, never an
// assertion; a constant's blob shorter than the base type is a bad image.
#include <atomic>
#include <cstring>

#include "eglib/glib.h"
#include "metadata/class/class-init.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-lookup.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/image/metadata-tables.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/relations/vtable-setup.h"
#include "sgen/api/sgen-vorn-barriers.h"
#include "vm/types/class-init.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/handle-stack.h"
#include "vm/icalls/icall-frame.h"
#include "vm/objects/object-helpers.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/types/type-object-class.h"
#include "vm/types/vtable.h"
#include "vm/objects/reflection-object-hooks.h"

namespace {

// Serves each framed entry at the end of the file the same way: the entry opens a
// VornIcallEntryFrame, a helper in the anonymous namespace does the work with the frame's error
// record, and the frame turns a failed record into the thread's pending exception on return. The
// enum helpers start from enum_class, which yields an initialised enum class or an error, and use
// the base type's width to decide how many bytes to read or write. The stream queries share one
// lazily filled cache of Stream's class and vtable slots, which must be filled before any slot is
// compared. Results go into the caller's slots only once the object concerned exists.
constexpr const char kNotAnEnum[] = "Type provided must be an Enum.";

// The enum's class, initialised, or null with the error set.
VornClass *enum_class(VornObject **type, const char *param, VornError *error)
{
    VornClass *klass = vorn_class_of_type_object(type);
    // An initialisation failure returns here with its own error, so the argument error below does
    // not replace it.
    if (klass && !vorn_class_init_checked(klass, error))
        return nullptr;
    if (!klass || !m_class_is_enumtype(klass) || !vorn_class_enum_basetype(klass)) {
        vorn_error_set_argument(error, param, kNotAnEnum);
        return nullptr;
    }
    return klass;
}

// The width in bytes a constant of the base type occupies, 0 for a type no enum may have.
int width_of(int code) { return code < 0 ? 0 : static_cast<int>(vorn_primitive_value_size(static_cast<unsigned>(code))); }

// A constant of the base type widened to 64 bits: signed codes sign-extended, the others not.
uint64_t read_constant(const char *p, int code)
{
    // The multi-byte cases go through memcpy because blob data need not be aligned. The byte 0xFF
    // becomes 0xFFFFFFFFFFFFFFFF for I1 but 255 for U1. R4 keeps its bit pattern and is not
    // converted: 1.0f gives 0x3F800000.
    switch (code) {
    case VORN_TYPE_I1: return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int8_t>(*p)));
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_U1: return static_cast<uint8_t>(*p);
    case VORN_TYPE_I2: { int16_t v; memcpy(&v, p, 2); return static_cast<uint64_t>(static_cast<int64_t>(v)); }
    case VORN_TYPE_CHAR: case VORN_TYPE_U2: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VORN_TYPE_I4: { int32_t v; memcpy(&v, p, 4); return static_cast<uint64_t>(static_cast<int64_t>(v)); }
    case VORN_TYPE_U4: case VORN_TYPE_R4: { uint32_t v; memcpy(&v, p, 4); return v; }
    default: { uint64_t v; memcpy(&v, p, 8); return v; }
    }
}

// Needs the exact name and at least one of the two special-name flags, so an ordinary constant
// that happens to be called _Deleted is still listed.
bool is_deleted_marker(VornClassField *field)
{
    const uint32_t flags = vorn_field_get_flags(field);
    return (flags & (FIELD_ATTRIBUTE_SPECIAL_NAME | FIELD_ATTRIBUTE_RT_SPECIAL_NAME)) && !strcmp(field->name, "_Deleted");
}

// The constants are the static fields; the instance field holding an enum's value fails the first
// test already, and the name test also keeps out a static field called value__.
bool is_enum_constant(VornClassField *field)
{
    const uint32_t flags = vorn_field_get_flags(field);
    return (flags & FIELD_ATTRIBUTE_STATIC) && strcmp(field->name, "value__") != 0 && !is_deleted_marker(field);
}

// The constant's value, or false with a bad-image error when it has none of the base type's width.
bool constant_value(VornClassField *field, int code, uint64_t *value, VornError *error)
{
    const uint32_t flags = vorn_field_get_flags(field);
    uint32_t def_type = 0;
    // A field whose data lies at an RVA is treated as having no constant, even if it also carries
    // the default flag.
    const char *blob = (flags & FIELD_ATTRIBUTE_HAS_DEFAULT) && !(flags & FIELD_ATTRIBUTE_HAS_FIELD_RVA)
                           ? vorn_class_get_field_default_value(field, &def_type)
                           : nullptr;
    const char *data = nullptr;
    const uint32_t size = blob ? vorn_metadata_decode_blob_size(blob, &data) : 0;
    // A longer blob is accepted and only its leading bytes are read. For an I2 base the width is
    // 2, so a blob of 1 byte is refused and one of 2 or 4 passes. The caller must have ruled out
    // width 0, for which even an empty blob would pass.
    if (!blob || size < static_cast<uint32_t>(width_of(code))) {
        vorn_error_set_error(error, VORN_ERROR_BAD_IMAGE, "The constant %s has no value of the enum's base type",
                             field->name);
        return false;
    }
    *value = read_constant(data, code);
    return true;
}

void store_string(VornArray *names, uint32_t index, const char *text, VornError *error)
{
    VornString *s = vorn_string_new_checked(text, error);
    // When the string cannot be made, the element stays as it was and the error tells the caller.
    // The store goes through the write barrier because the array may be in an older generation
    // than the new string, and the collector has to learn of such a reference.
    if (s)
        vorn_gc_wbarrier_set_arrayref_internal(names, vorn_array_addr_with_size(names, sizeof(void *), index),
                                               reinterpret_cast<VornObject *>(s));
}

void fill_constants(VornClass *klass, int code, VornArray **values, VornArray **names, VornError *error)
{
    void *iter = nullptr;
    uint32_t j = 0;
    while (VornClassField *field = vorn_class_get_fields_internal(klass, &iter)) {
        // A skipped field does not advance j, so names[j] and values[j] always describe the same
        // constant and the filled part has no gaps.
        if (!is_enum_constant(field))
            continue;
        // Keeps both writes below inside the arrays, which were given the same length by the
        // caller.
        if (j >= vorn_array_length(*names))
            break;
        // One handle frame per constant, so handles made in an iteration are released at its end
        // and do not pile up over a large enum.
        VornHandleFrame frame;
        uint64_t value = 0;
        // A bad constant ends the whole fill; pairs stored earlier remain in the arrays, and the
        // error is what marks the result as unusable.
        if (!constant_value(field, code, &value, error))
            return;
        store_string(*names, j, field->name, error);
        if (!is_ok(error))
            return;
        memcpy(vorn_array_addr_with_size(*values, sizeof(uint64_t), j), &value, sizeof value);
        j++;
    }
}

void get_values_and_names(VornObject **type, VornObject **values, VornObject **names, VornError *error)
{
    VornClass *klass = enum_class(type, nullptr, error);
    if (!klass)
        return;
    const int code = vorn_class_enum_basetype(klass)->type;
    // Has to come before any constant is read, since constant_value relies on a non-zero width for
    // its size check.
    if (!width_of(code)) {
        vorn_error_set_argument(error, nullptr, kNotAnEnum);
        return;
    }
    const uint32_t fields = vorn_class_get_field_count(klass);
    // One field is taken off for the instance field that holds the value: an enum with value__,
    // Red, Green and Blue has 4 fields and gets arrays of 3. The test for 0 stops the unsigned
    // subtraction from wrapping to 4294967295.
    const uintptr_t n = fields ? fields - 1 : 0;
    VornArray *name_array = vorn_array_new_checked(vorn_defaults.string_class, n, error);
    if (!name_array)
        return;
    *names = reinterpret_cast<VornObject *>(name_array);
    VornArray *value_array = vorn_array_new_checked(vorn_defaults.uint64_class, n, error);
    if (!value_array)
        return;
    *values = reinterpret_cast<VornObject *>(value_array);
    fill_constants(klass, code, reinterpret_cast<VornArray **>(values), reinterpret_cast<VornArray **>(names), error);
}

void box_enum(VornObject **type, VornObject **result, int64_t value, VornError *error)
{
    VornClass *klass = enum_class(type, "enumType", error);
    if (!klass)
        return;
    // Only this many bytes of the 64-bit value reach the box, with no range check: on a
    // little-endian machine, 0x1FF boxed for a one-byte enum is stored as 0xFF.
    const int width = width_of(vorn_class_enum_basetype(klass)->type);
    if (!width) {
        vorn_error_set_argument(error, "enumType", kNotAnEnum);
        return;
    }
    VornVtable *vtable = vorn_class_vtable_checked(klass, error);
    // The class's runtime initialisation runs before the box is allocated, so if it fails no
    // object is made and the result slot is left alone.
    if (!vtable || !vorn_runtime_class_init_full(vtable, error))
        return;
    VornObject **box = vorn_object_new_handle(klass, error);
    if (!box)
        return;
    memcpy(vorn_object_unbox_internal(*box), &value, static_cast<size_t>(width));
    *result = *box;
}

void underlying_type(VornObject **type, VornObject **underlying, VornError *error)
{
    VornClass *klass = enum_class(type, "enumType", error);
    if (!klass)
        return;
    const VornReflectionObjectHooks *reflection = vorn_reflection_object_hooks();
    if (VornObject **obj = reflection->type_get_object_handle(vorn_class_enum_basetype(klass), error))
        *underlying = *obj;
}

// Vtable slots of Stream's BeginRead, EndRead, BeginWrite and EndWrite (-1 when absent), filled
// once; concurrent first fills compute the same values.
struct StreamSlots {
    int begin_read = -1, end_read = -1, begin_write = -1, end_write = -1;
};
StreamSlots stream_slots;
// Tells "not looked up yet" from "looked up and not found", which a null stream_class alone could
// not.
std::atomic<bool> stream_slots_set{false};
VornClass *stream_class;

// A failed lookup is remembered too: the slots stay -1, the class stays null, the flag is still
// set, and later queries answer false without searching again.
void init_stream_slots()
{
    VornClass *klass = vorn_class_try_load_from_name(vorn_defaults.corlib, "System.IO", "Stream");
    StreamSlots slots;
    if (klass) {
        // Slot numbers are read from the methods below, so the vtable has to be laid out first.
        vorn_class_setup_vtable(klass);
        void *iter = nullptr;
        while (VornMethod *m = vorn_class_get_methods(klass, &iter)) {
            if (m->slot < 0)
                continue;
            // Only names are compared, not signatures, so among virtual overloads of one name the
            // last one visited would supply the slot.
            if (!strcmp(m->name, "BeginRead")) slots.begin_read = m->slot;
            else if (!strcmp(m->name, "EndRead")) slots.end_read = m->slot;
            else if (!strcmp(m->name, "BeginWrite")) slots.begin_write = m->slot;
            else if (!strcmp(m->name, "EndWrite")) slots.end_write = m->slot;
        }
    }
    stream_slots = slots;
    stream_class = klass;
    // Must stay last: the release store pairs with the acquire load in has_overridden, so a thread
    // that sees true also sees the slots and the class written above.
    stream_slots_set.store(true, std::memory_order_release);
}

bool overrides_slot(VornClass *klass, int slot)
{
    if (slot < 0 || slot >= vorn_class_get_vtable_size(klass))
        return false;
    VornMethod *m = vorn_class_get_vtable_entry(klass, slot);
    // An inherited entry still belongs to Stream itself. If Stream's BeginRead has slot 12 and a
    // subclass overrides it, entry 12 of the subclass belongs to another class and the answer is
    // true.
    return m && m->klass != stream_class;
}

bool has_overridden(VornObject **stream, bool read, VornError *error)
{
    if (!stream_slots_set.load(std::memory_order_acquire))
        init_stream_slots();
    if (!stream || !*stream || !stream_class)
        return false;
    VornClass *klass = (*stream)->vtable->klass;
    vorn_class_setup_vtable(klass);
    // Vtable setup reports trouble through the class, not a return value, so this check has to
    // precede any look at the entries.
    if (vorn_class_has_failure(klass)) {
        vorn_error_set_for_class_failure(error, klass);
        return false;
    }
    const StreamSlots &s = stream_slots;
    // Overriding either half of the pair is enough for true.
    return read ? overrides_slot(klass, s.begin_read) || overrides_slot(klass, s.end_read)
                : overrides_slot(klass, s.begin_write) || overrides_slot(klass, s.end_write);
}

void allocate_value_type(VornObject **type, VornObject **value, VornObject **result, VornError *error)
{
    VornClass *klass = vorn_class_of_type_object(type);
    if (!klass || !m_class_is_valuetype(klass)) {
        vorn_error_set_argument(error, "type", "");
        return;
    }
    if (!vorn_class_init_checked(klass, error))
        return;
    VornObject **box = vorn_object_new_handle(klass, error);
    if (!box)
        return;
    // An empty value slot yields the box just as allocated; the slot pointer itself must not be
    // null.
    if (*value) {
        // The class must match exactly, with no widening: a boxed Int32 offered for Int64 is an
        // invalid cast.
        if ((*value)->vtable->klass != klass) {
            vorn_error_set_invalid_cast(error);
            return;
        }
        vorn_value_copy_internal(vorn_object_unbox_internal(*box), vorn_object_unbox_internal(*value), klass);
    }
    *result = *box;
}

} // namespace

uint8_t ves_icall_System_Enum_InternalGetCorElementType(VornObject *enum_type)
{
    // The object arrives by value, so the parameter's own address serves as the slot the lookup
    // expects. There is no frame here, and a missing class is reported as 0, not as an exception.
    VornClass *klass = vorn_class_of_type_object(enum_type ? &enum_type : nullptr);
    if (!klass)
        return 0;
    VornClass *element = m_class_get_element_class(klass);
    return m_class_get_byval_arg(element ? element : klass)->type;
}

void ves_icall_System_Enum_InternalGetUnderlyingType_raw(VornObject **enum_type, VornObject **underlying)
{
    VornIcallEntryFrame frame;
    underlying_type(enum_type, underlying, &frame.error);
}

void ves_icall_System_Enum_InternalBoxEnum_raw(VornObject **enum_type, VornObject **result, int64_t value)
{
    VornIcallEntryFrame frame;
    box_enum(enum_type, result, value, &frame.error);
}

void ves_icall_System_Enum_GetEnumValuesAndNames_raw(VornObject **enum_type, VornObject **values, VornObject **names)
{
    VornIcallEntryFrame frame;
    get_values_and_names(enum_type, values, names, &frame.error);
}

bool ves_icall_System_IO_Stream_HasOverriddenBeginEndRead_raw(VornObject **stream)
{
    VornIcallEntryFrame frame;
    // The result is computed before the frame is destroyed; on failure it is false and the
    // exception is already pending when the caller resumes.
    return has_overridden(stream, true, &frame.error);
}

bool ves_icall_System_IO_Stream_HasOverriddenBeginEndWrite_raw(VornObject **stream)
{
    VornIcallEntryFrame frame;
    return has_overridden(stream, false, &frame.error);
}

void ves_icall_System_RuntimeType_AllocateValueType_raw(VornObject **type, VornObject **value, VornObject **result)
{
    VornIcallEntryFrame frame;
    allocate_value_type(type, value, result, &frame.error);
}
