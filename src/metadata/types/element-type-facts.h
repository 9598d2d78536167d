// What every layer knows about an element type by its code alone: the size and alignment of a
// value, its category (primitive, reference, unmanaged pointer, ...), the evaluation-stack kind
// it loads as and the native type it marshals to by default. The table is the one place these
// facts live; the type system, the runtime core, marshalling, the interpreter and the JIT read
// them from here instead of keeping case lists of their own. A code the table does not know
// (above VORN_TYPE_PINNED, or a hole in the numbering) reads as the all-zero record.
#pragma once

#include <cstdint>

#include "metadata/types/marshal-descriptor.h"
#include "metadata/types/metadata-types.h"

enum class VornElementCategory : uint8_t {
    None,           // void, end, modifiers and the other signature markers
    Primitive,      // boolean, char, the integers, the floats, native int and native unsigned int
    Reference,      // string, class, array, object, szarray: always an object reference
    Pointer,        // unmanaged pointer and function pointer
    ManagedPointer, // byref
    ValueType,      // value type and typed reference: the class gives the layout
    Instance,       // generic instance and type variables: the instantiation decides
};

enum class VornElementStack : uint8_t {
    None,
    Int32,
    Int64,
    NativeInt,
    Float32,
    Float64,
    Object,
    ManagedPointer,
    ValueType,
};

struct VornElementTypeFacts {
    uint8_t size;  // bytes of a value; 0 where the class or the instantiation decides
    uint8_t align; // alignment of a value; 0 where size is 0
    VornElementCategory category;
    VornElementStack stack;
    uint8_t native; // default VornMarshalNative of a value; 0 where it depends on more than the code
};

namespace vorn_element_facts_detail {

constexpr int kCodeCount = VORN_TYPE_PINNED + 1;

struct Table {
    VornElementTypeFacts rows[kCodeCount];
};

constexpr VornElementTypeFacts row(uint8_t size, VornElementCategory category, VornElementStack stack, int native = 0)
{
    return VornElementTypeFacts{size, size, category, stack, static_cast<uint8_t>(native)};
}

constexpr Table build()
{
    using C = VornElementCategory;
    using S = VornElementStack;
    Table t{};
    t.rows[VORN_TYPE_BOOLEAN] = row(1, C::Primitive, S::Int32, VORN_NATIVE_BOOLEAN);
    t.rows[VORN_TYPE_CHAR] = row(2, C::Primitive, S::Int32);
    t.rows[VORN_TYPE_I1] = row(1, C::Primitive, S::Int32, VORN_NATIVE_I1);
    t.rows[VORN_TYPE_U1] = row(1, C::Primitive, S::Int32, VORN_NATIVE_U1);
    t.rows[VORN_TYPE_I2] = row(2, C::Primitive, S::Int32, VORN_NATIVE_I2);
    t.rows[VORN_TYPE_U2] = row(2, C::Primitive, S::Int32, VORN_NATIVE_U2);
    t.rows[VORN_TYPE_I4] = row(4, C::Primitive, S::Int32, VORN_NATIVE_I4);
    t.rows[VORN_TYPE_U4] = row(4, C::Primitive, S::Int32, VORN_NATIVE_U4);
    t.rows[VORN_TYPE_I8] = row(8, C::Primitive, S::Int64, VORN_NATIVE_I8);
    t.rows[VORN_TYPE_U8] = row(8, C::Primitive, S::Int64, VORN_NATIVE_U8);
    t.rows[VORN_TYPE_R4] = row(4, C::Primitive, S::Float32, VORN_NATIVE_R4);
    t.rows[VORN_TYPE_R8] = row(8, C::Primitive, S::Float64, VORN_NATIVE_R8);
    t.rows[VORN_TYPE_I] = row(8, C::Primitive, S::NativeInt, VORN_NATIVE_INT);
    t.rows[VORN_TYPE_U] = row(8, C::Primitive, S::NativeInt, VORN_NATIVE_UINT);
    t.rows[VORN_TYPE_STRING] = row(8, C::Reference, S::Object);
    t.rows[VORN_TYPE_CLASS] = row(8, C::Reference, S::Object);
    t.rows[VORN_TYPE_ARRAY] = row(8, C::Reference, S::Object);
    t.rows[VORN_TYPE_OBJECT] = row(8, C::Reference, S::Object);
    t.rows[VORN_TYPE_SZARRAY] = row(8, C::Reference, S::Object);
    t.rows[VORN_TYPE_PTR] = row(8, C::Pointer, S::NativeInt, VORN_NATIVE_UINT);
    t.rows[VORN_TYPE_FNPTR] = row(8, C::Pointer, S::NativeInt, VORN_NATIVE_FUNC);
    t.rows[VORN_TYPE_BYREF] = row(8, C::ManagedPointer, S::ManagedPointer);
    t.rows[VORN_TYPE_VALUETYPE] = row(0, C::ValueType, S::ValueType);
    t.rows[VORN_TYPE_TYPEDBYREF] = row(0, C::ValueType, S::ValueType);
    t.rows[VORN_TYPE_GENERICINST] = row(0, C::Instance, S::None);
    t.rows[VORN_TYPE_VAR] = row(0, C::Instance, S::None);
    t.rows[VORN_TYPE_MVAR] = row(0, C::Instance, S::None);
    return t;
}

inline constexpr Table kTable = build();

} // namespace vorn_element_facts_detail

constexpr VornElementTypeFacts vorn_element_type_facts(unsigned code)
{
    return code < static_cast<unsigned>(vorn_element_facts_detail::kCodeCount) ? vorn_element_facts_detail::kTable.rows[code]
                                                                                : VornElementTypeFacts{};
}

constexpr bool vorn_element_is_primitive(unsigned code)
{
    return vorn_element_type_facts(code).category == VornElementCategory::Primitive;
}

// Always an object reference; a generic instance is one only when its definition is a class.
constexpr bool vorn_element_is_reference(unsigned code)
{
    return vorn_element_type_facts(code).category == VornElementCategory::Reference;
}

constexpr bool vorn_element_is_pointer(unsigned code)
{
    return vorn_element_type_facts(code).category == VornElementCategory::Pointer;
}

constexpr bool vorn_element_is_float(unsigned code)
{
    VornElementStack stack = vorn_element_type_facts(code).stack;
    return stack == VornElementStack::Float32 || stack == VornElementStack::Float64;
}

// Boolean, char and the integers of every width, native ones included.
constexpr bool vorn_element_is_integer(unsigned code)
{
    return vorn_element_is_primitive(code) && !vorn_element_is_float(code);
}

// The size in bytes of a value of a primitive element type, which is also its alignment; 0 for
// every other element type.
constexpr uint32_t vorn_primitive_value_size(unsigned code)
{
    return vorn_element_is_primitive(code) ? vorn_element_type_facts(code).size : 0;
}

// The size of a value a field, an array element or a local holds by its code alone: primitives,
// references and unmanaged pointers; 0 for the rest (void, value types, instances, byrefs).
constexpr uint32_t vorn_element_stored_size(unsigned code)
{
    VornElementTypeFacts facts = vorn_element_type_facts(code);
    bool fixed = facts.category == VornElementCategory::Primitive || facts.category == VornElementCategory::Reference ||
                 facts.category == VornElementCategory::Pointer;
    return fixed ? facts.size : 0;
}

// Whether a value of the code is held whole in one general register: the integers of every
// width, native ints, unmanaged pointers and references.
constexpr bool vorn_element_is_word(unsigned code)
{
    switch (vorn_element_type_facts(code).stack) {
    case VornElementStack::Int32:
    case VornElementStack::Int64:
    case VornElementStack::NativeInt:
    case VornElementStack::Object:
        return true;
    default:
        return false;
    }
}
