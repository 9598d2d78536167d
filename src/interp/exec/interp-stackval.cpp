// Slot conversions of values crossing into and out of interpreter frames (see the header). Only
// the width of a value matters here, so both directions share one classification of a type.
#include "interp/exec/interp-stackval.h"

#include <cstring>

#include "eglib/glib.h"
#include "marshal/ilgen/native-layout.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-members-query.h"
#include "metadata/types/inflate.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/core/sgen-gc.h"
#include "vm/objects/object.h"

namespace {

// The bytes of a typed reference: its type, the value's address and its class.
constexpr int TYPED_REFERENCE_SIZE = 3 * sizeof(void *);

// Sorts types by how they cross a slot, not by what they mean. The narrow kinds stay apart because
// widening needs the sign: byte 0xFF becomes -1 as I1 and 255 as U1. Reference is split from
// Eight, although both are 8 bytes wide, since its store to memory goes through the write barrier.
enum class SlotKind { None, I1, U1, I2, U2, Four, Eight, Reference, Value, TypedRef, Unsupported };

// Callers start *value_class as null and read it for SlotKind::Value alone. Enums recurse on their
// base type, so an enum over U1 is classified as U1 and no class size is looked up for it.
SlotKind classify(VornType *type, VornClass **value_class)
{
    // Tested before the element type because a byref is an address whatever it points to: a byref
    // to an I1 moves 8 bytes, not one.
    if (type->byref)
        return SlotKind::Eight;
    switch (type->type) {
    case VORN_TYPE_VOID:
        return SlotKind::None;
    case VORN_TYPE_I1:
        return SlotKind::I1;
    case VORN_TYPE_U1:
    case VORN_TYPE_BOOLEAN:
        return SlotKind::U1;
    case VORN_TYPE_I2:
        return SlotKind::I2;
    case VORN_TYPE_U2:
    case VORN_TYPE_CHAR:
        return SlotKind::U2;
    case VORN_TYPE_I4:
    case VORN_TYPE_U4:
    case VORN_TYPE_R4:
        return SlotKind::Four;
    case VORN_TYPE_I8:
    case VORN_TYPE_U8:
    case VORN_TYPE_R8:
    case VORN_TYPE_I:
    case VORN_TYPE_U:
    case VORN_TYPE_PTR:
    case VORN_TYPE_FNPTR:
        return SlotKind::Eight;
    case VORN_TYPE_STRING:
    case VORN_TYPE_CLASS:
    case VORN_TYPE_OBJECT:
    case VORN_TYPE_ARRAY:
    case VORN_TYPE_SZARRAY:
        return SlotKind::Reference;
    case VORN_TYPE_TYPEDBYREF:
        return SlotKind::TypedRef;
    case VORN_TYPE_VALUETYPE: {
        VornClass *klass = type->data.klass;
        if (m_class_is_enumtype(klass))
            return classify(vorn_class_enum_basetype_internal(klass), value_class);
        *value_class = klass;
        return SlotKind::Value;
    }
    case VORN_TYPE_GENERICINST:
        if (!vorn_type_generic_inst_is_valuetype(type))
            return SlotKind::Reference;
        *value_class = vorn_class_from_vorn_type(type);
        // The enum test needs the class, so it is looked up first; for an enum the class left in
        // *value_class goes unused.
        if (m_class_is_enumtype(*value_class))
            return classify(vorn_class_enum_basetype_internal(*value_class), value_class);
        return SlotKind::Value;
    default:
        return SlotKind::Unsupported;
    }
}

// Both size calls want a place to put the alignment, which the slot copies have no use for.
int value_size(VornClass *klass, bool native_layout)
{
    uint32_t align;
    return native_layout ? vorn_class_native_size(klass, &align) : vorn_class_value_size(klass, &align);
}

} // namespace

void stackval_from_data(VornType *type, void *slot, const void *data, bool native_layout)
{
    VornClass *klass = nullptr;
    switch (classify(type, &klass)) {
    case SlotKind::None:
        // Void touches neither pointer, while stackval_to_data ends the process for the same type.
        return;
    case SlotKind::I1:
        *static_cast<int32_t *>(slot) = *static_cast<const int8_t *>(data);
        return;
    case SlotKind::U1:
        *static_cast<int32_t *>(slot) = *static_cast<const uint8_t *>(data);
        return;
    case SlotKind::I2:
        *static_cast<int32_t *>(slot) = *static_cast<const int16_t *>(data);
        return;
    case SlotKind::U2:
        *static_cast<int32_t *>(slot) = *static_cast<const uint16_t *>(data);
        return;
    case SlotKind::Four:
        // Copies raw bits, so an R4 is not converted; the slot's other four bytes keep what they
        // held.
        memcpy(slot, data, 4);
        return;
    case SlotKind::Eight:
    case SlotKind::Reference:
        memcpy(slot, data, 8);
        return;
    case SlotKind::TypedRef:
        memcpy(slot, data, TYPED_REFERENCE_SIZE);
        return;
    case SlotKind::Value:
        memcpy(slot, data, static_cast<size_t>(value_size(klass, native_layout)));
        return;
    case SlotKind::Unsupported:
        break;
    }
    g_error("got type 0x%02x", type->type);
}

int stackval_to_data(VornType *type, const void *slot, void *data, bool native_layout)
{
    VornClass *klass = nullptr;
    switch (classify(type, &klass)) {
    case SlotKind::I1:
    // Narrowing needs no sign: on a little-endian machine the slot's first byte is the low byte of
    // the widened value, so -1 gives back 0xFF for either kind.
    case SlotKind::U1:
        *static_cast<uint8_t *>(data) = *static_cast<const uint8_t *>(slot);
        return 8;
    case SlotKind::I2:
    case SlotKind::U2:
        memcpy(data, slot, 2);
        return 8;
    case SlotKind::Four:
        memcpy(data, slot, 4);
        return 8;
    // Pointers and byrefs are stored without the barrier that SlotKind::Reference goes through
    // below.
    case SlotKind::Eight:
        memcpy(data, slot, 8);
        return 8;
    case SlotKind::Reference:
        vorn_gc_wbarrier_generic_store_internal(data, *static_cast<GCObject *const *>(slot));
        return 8;
    case SlotKind::TypedRef:
        memcpy(data, slot, TYPED_REFERENCE_SIZE);
        return TYPED_REFERENCE_SIZE;
    case SlotKind::Value: {
        int size = value_size(klass, native_layout);
        if (native_layout)
            memcpy(data, slot, static_cast<size_t>(size));
        else
            vorn_value_copy_internal(data, slot, klass);
        // Rounds up to whole 8-byte units: a size of 12 gives (12 + 7) & ~7 = 16, and 16 stays 16.
        return (size + 7) & ~7;
    }
    case SlotKind::None:
    case SlotKind::Unsupported:
        break;
    }
    g_error("got type %x", type->type);
}
