// How wrapper bodies treat a type when they load, store or box it: its value kind and the
// ldind opcode of its width. Enumerations count as their underlying type; a generic instance
// of a value type is a structure, of a reference type a reference.
#pragma once

#include <cstdint>

struct VornType;

enum VornIlValueKind : uint8_t {
    VORN_IL_VALUE_PRIMITIVE, // Boolean, Char, integers, native integers, Single, Double
    VORN_IL_VALUE_REFERENCE, // String, class, array, object, reference generic instance
    VORN_IL_VALUE_POINTER,   // pointer, function pointer
    VORN_IL_VALUE_STRUCT,    // other value types, typed references
    VORN_IL_VALUE_VOID,
    VORN_IL_VALUE_OTHER,     // generic parameters and anything else no wrapper takes by value
};

VornIlValueKind vorn_il_value_kind(VornType *t);
// The ldind opcode (a VORN_CEE_* number) for a primitive, reference or pointer type.
int vorn_il_ldind_op(VornType *t);
// The stind opcode for the same kinds.
int vorn_il_stind_op(VornType *t);
