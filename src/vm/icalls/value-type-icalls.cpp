// Native field-wise hashing and equality of boxed structures for System.ValueType. Fields whose
// types are read with plain memory reads (integers, floating values, pointers, strings) are
// hashed or compared here (a primitive hashed as its own GetHashCode would hash it); every other
// field goes back to managed code boxed. Invariant: the two
// values stay in their handles for the whole call (handles pin), and each box is made before the
// next field is read, so the left-over list holds fields, never addresses inside the values. The
// list is sized by the class's metadata: a few entries live on the native stack, more on the heap.
// The class's field array is set up once per call and walked directly: these calls sit under
// every Equals and GetHashCode of a structure without overrides.
#include <cstring>
#include <vector>

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-layout.h"
#include "metadata/class/class-members-query.h"
#include "metadata/class/class-services.h"
#include "metadata/image/metadata-flags.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"
#include "vm/tables/gc-services.h"
#include "vm/icalls/icall-frame.h"
#include "vm/icalls/object-icall-entries.h"
#include "vm/objects/object.h"
#include "vm/objects/string.h"
#include "vm/tables/handle-stack.h"

namespace {

// Instance fields in declaration order, skipping a field a metadata update removed.
bool is_compared_field(VornClassField *field)
{
    const uint16_t attrs = field->type->attrs;
    if (attrs & FIELD_ATTRIBUTE_STATIC)
        return false;
    const bool special = attrs & (FIELD_ATTRIBUTE_SPECIAL_NAME | FIELD_ATTRIBUTE_RT_SPECIAL_NAME);
    return !(special && strcmp(field->name, "_Deleted") == 0);
}

// The class's fields (laid out on first use) as one array; empty for a class that failed.
struct FieldArray {
    VornClassField *first = nullptr;
    uint32_t count = 0;
};

FieldArray fields_of(VornClass *klass)
{
    if (!klass->fields_inited)
        vorn_class_setup_fields(klass);
    if (klass->has_failure || !klass->fields)
        return {};
    return {klass->fields, static_cast<uint32_t>(vorn_class_get_field_count(klass))};
}

// Fields left for managed code, in order: a few inline, more on the heap.
class LeftOver {
public:
    void push_back(VornClassField *field)
    {
        if (count_ < kInline)
            inline_[count_] = field;
        else
            more_.push_back(field);
        count_++;
    }
    bool empty() const { return count_ == 0; }
    uint32_t size() const { return count_; }
    VornClassField *operator[](uint32_t i) const { return i < kInline ? inline_[i] : more_[i - kInline]; }

private:
    static constexpr uint32_t kInline = 8;
    VornClassField *inline_[kInline];
    std::vector<VornClassField *> more_;
    uint32_t count_ = 0;
};

uint8_t *field_addr(VornObject **obj, VornClassField *field)
{
    return reinterpret_cast<uint8_t *>(*obj) + field->offset;
}

// The field's value as an object: a reference as is, a value boxed (its handle lives in the
// caller's handle frame).
VornObject *field_value_object(VornObject **obj, VornClassField *field, VornError *error)
{
    if (vorn_type_is_reference(field->type))
        return *reinterpret_cast<VornObject **>(field_addr(obj, field));
    return *vorn_value_box_handle(vorn_class_from_vorn_type(field->type), field_addr(obj, field), error);
}

void store_element(VornObject **array, uint32_t index, VornObject *value)
{
    auto *arr = reinterpret_cast<VornArray *>(*array);
    vorn_gc_wbarrier_generic_store_internal(vorn_array_addr_with_size(arr, sizeof(void *), index), value);
}

// An object array of the left-over fields boxed: of each value in turn (stride = number of values).
// The caller's handle frame holds the array and the boxes.
VornObject **box_fields(VornObject **values[], uint32_t stride, const LeftOver &fields, VornError *error)
{
    const uint32_t count = fields.size();
    VornArray *arr = vorn_array_new_checked(vorn_defaults.object_class, static_cast<uintptr_t>(count) * stride, error);
    if (!arr)
        return nullptr;
    VornObject **array = vorn_handle_new(&arr->object, nullptr);
    for (uint32_t i = 0; i < count; i++)
        for (uint32_t v = 0; v < stride; v++) {
            VornObject *boxed = field_value_object(values[v], fields[i], error);
            if (!is_ok(error))
                return nullptr;
            store_element(array, i * stride + v, boxed);
        }
    return array;
}

bool floats_equal(VornType *type, const uint8_t *a, const uint8_t *b)
{
    double x, y;
    if (type->type == VORN_TYPE_R4) {
        float fx, fy;
        memcpy(&fx, a, sizeof fx);
        memcpy(&fy, b, sizeof fy);
        x = fx;
        y = fy;
    } else {
        memcpy(&x, a, sizeof x);
        memcpy(&y, b, sizeof y);
    }
    return x == y || (x != x && y != y);
}

bool strings_equal(VornString *a, VornString *b)
{
    if (a == b)
        return true;
    if (!a || !b || a->length != b->length)
        return false;
    return memcmp(a->chars, b->chars, static_cast<size_t>(a->length) * sizeof(uint16_t)) == 0;
}

enum class FieldCompare { kEqual, kUnequal, kLeftOver };

FieldCompare compare_field(VornClassField *field, const uint8_t *a, const uint8_t *b)
{
    switch (field->type->type) {
    case VORN_TYPE_BOOLEAN: case VORN_TYPE_I1: case VORN_TYPE_U1:
        return memcmp(a, b, 1) ? FieldCompare::kUnequal : FieldCompare::kEqual;
    case VORN_TYPE_CHAR: case VORN_TYPE_I2: case VORN_TYPE_U2:
        return memcmp(a, b, 2) ? FieldCompare::kUnequal : FieldCompare::kEqual;
    case VORN_TYPE_I4: case VORN_TYPE_U4:
        return memcmp(a, b, 4) ? FieldCompare::kUnequal : FieldCompare::kEqual;
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_PTR:
        return memcmp(a, b, 8) ? FieldCompare::kUnequal : FieldCompare::kEqual;
    case VORN_TYPE_R4: case VORN_TYPE_R8:
        return floats_equal(field->type, a, b) ? FieldCompare::kEqual : FieldCompare::kUnequal;
    case VORN_TYPE_STRING:
        return strings_equal(*reinterpret_cast<VornString *const *>(a), *reinterpret_cast<VornString *const *>(b))
                   ? FieldCompare::kEqual
                   : FieldCompare::kUnequal;
    default:
        return FieldCompare::kLeftOver;
    }
}

template <typename T> T read_as(const uint8_t *data)
{
    T v;
    memcpy(&v, data, sizeof v);
    return v;
}

uint32_t halves_xor(uint64_t v) { return static_cast<uint32_t>(v) ^ static_cast<uint32_t>(v >> 32); }

// The hash code the core library's own GetHashCode gives a primitive field, for the primitives
// whose boxes would otherwise go back to managed code only to be hashed there: the managed caller
// xors each left-over field's hash into the native one, so hashing them here gives the same
// result without a box or an array. False for a type left over.
bool core_primitive_hash(uint8_t element_type, const uint8_t *data, uint32_t *hash)
{
    switch (element_type) {
    case VORN_TYPE_BOOLEAN: *hash = data[0] != 0; return true;
    case VORN_TYPE_CHAR: { uint32_t c = read_as<uint16_t>(data); *hash = c | (c << 16); return true; }
    case VORN_TYPE_I1: *hash = static_cast<uint32_t>(static_cast<int32_t>(read_as<int8_t>(data))); return true;
    case VORN_TYPE_U1: *hash = data[0]; return true;
    case VORN_TYPE_I2: *hash = static_cast<uint32_t>(static_cast<int32_t>(read_as<int16_t>(data))); return true;
    case VORN_TYPE_U2: *hash = read_as<uint16_t>(data); return true;
    case VORN_TYPE_U4: case VORN_TYPE_R4: *hash = read_as<uint32_t>(data); return true;
    case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_R8: case VORN_TYPE_I:
        *hash = halves_xor(read_as<uint64_t>(data));
        return true;
    case VORN_TYPE_U: *hash = static_cast<uint32_t>(read_as<uint64_t>(data)); return true;
    default: return false;
    }
}

int32_t hash_value(VornObject **self, VornObject **fields, VornError *error)
{
    VornClass *klass = (*self)->vtable->klass;
    auto h = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(vorn_defaults.int32_class));
    const FieldArray all = fields_of(klass);
    if (!all.count)
        return static_cast<int32_t>(h);
    LeftOver left;
    for (uint32_t i = 0; i < all.count; i++) {
        VornClassField *field = &all.first[i];
        if (!is_compared_field(field))
            continue;
        const uint8_t *data = field_addr(self, field);
        switch (field->type->type) {
        case VORN_TYPE_PTR:
            h ^= vorn_aligned_addr_hash(*reinterpret_cast<void *const *>(data));
            break;
        case VORN_TYPE_STRING:
            if (VornString *s = *reinterpret_cast<VornString *const *>(data))
                h ^= vorn_string_hash_internal(s);
            break;
        case VORN_TYPE_I4: {
            uint32_t v;
            memcpy(&v, data, sizeof v);
            h ^= v;
            break;
        }
        default: {
            uint32_t primitive;
            if (core_primitive_hash(field->type->type, data, &primitive))
                h ^= primitive;
            else
                left.push_back(field);
        }
        }
    }
    *fields = nullptr;
    if (left.empty())
        return static_cast<int32_t>(h);
    VornHandleFrame handles;
    VornObject **values[] = {self};
    VornObject **boxed = box_fields(values, 1, left, error);
    if (!boxed)
        return 0;
    vorn_gc_wbarrier_generic_store_internal(fields, *boxed);
    return static_cast<int32_t>(h);
}

bool equal_values(VornObject **self, VornObject **that, VornObject **fields, VornError *error)
{
    if (!*that) {
        vorn_error_set_argument_null(error, "that", "%s", "");
        return false;
    }
    *fields = nullptr;
    if ((*self)->vtable != (*that)->vtable)
        return false;
    VornClass *klass = (*self)->vtable->klass;
    const bool is_enum = klass->enumtype;
    if (is_enum && vorn_class_enum_basetype(klass)->type == VORN_TYPE_I4)
        return memcmp(vorn_object_unbox_internal(*self), vorn_object_unbox_internal(*that), 4) == 0;
    const FieldArray all = fields_of(klass);
    LeftOver left;
    for (uint32_t i = 0; i < all.count; i++) {
        VornClassField *field = &all.first[i];
        if (!is_compared_field(field))
            continue;
        switch (compare_field(field, field_addr(self, field), field_addr(that, field))) {
        case FieldCompare::kUnequal:
            return false;
        case FieldCompare::kLeftOver:
            left.push_back(field);
            break;
        case FieldCompare::kEqual:
            break;
        }
        if (is_enum)
            break;
    }
    if (left.empty())
        return true;
    VornHandleFrame handles;
    VornObject **values[] = {self, that};
    VornObject **boxed = box_fields(values, 2, left, error);
    if (boxed)
        vorn_gc_wbarrier_generic_store_internal(fields, *boxed);
    return false;
}

} // namespace

// Only the left-over path makes handles, so it opens its own handle frame; the common case of
// natively compared fields pays for none.
bool ves_icall_System_ValueType_Equals_raw(VornObject **self, VornObject **that, VornObject **fields)
{
    VornPendingErrorFrame frame;
    return equal_values(self, that, fields, &frame.error);
}

int32_t ves_icall_System_ValueType_InternalGetHashCode_raw(VornObject **self, VornObject **fields)
{
    VornPendingErrorFrame frame;
    return hash_value(self, fields, &frame.error);
}
