// Byte offsets of managed object fields that generated IL embeds as constants, taken from the
// runtime core's object records by offsetof so the IL and the records cannot drift apart. Where
// the IL's load width depends on a field, a static_assert pins the field's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/objects/object-layout.h"

// VornObject: vtable word, synchronisation word.
constexpr int32_t VORN_LAYOUT_OBJECT_HEADER = sizeof(VornObject);
constexpr int32_t VORN_LAYOUT_OBJECT_VTABLE = offsetof(VornObject, vtable);

// VornException: the message (a reference) and caught_in_unmanaged (a 32-bit flag).
constexpr int32_t VORN_LAYOUT_EXCEPTION_MESSAGE = offsetof(VornException, message);
constexpr int32_t VORN_LAYOUT_EXCEPTION_CAUGHT_IN_UNMANAGED = offsetof(VornException, caught_in_unmanaged);
static_assert(sizeof(VornException::caught_in_unmanaged) == 4);

// VornArray: header, bounds pointer, max_length (32 bits), data at the next 8-byte boundary.
// VornArrayBounds: {length uint32, lower_bound int32}, read with ldind.u4 and ldind.i4.
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS = offsetof(VornArray, bounds);
constexpr int32_t VORN_LAYOUT_ARRAY_MAX_LENGTH = offsetof(VornArray, max_length);
constexpr int32_t VORN_LAYOUT_ARRAY_DATA = offsetof(VornArray, vector);
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS_LENGTH = offsetof(VornArrayBounds, length);
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS_LOWER_BOUND = offsetof(VornArrayBounds, lower_bound);
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS_SIZE = sizeof(VornArrayBounds);
static_assert(sizeof(VornArrayBounds::length) == 4 && sizeof(VornArrayBounds::lower_bound) == 4);
static_assert(sizeof(VornArray::max_length) == 4);

// VornDelegate: the words the delegate bodies read, and method_is_virtual and bound (bytes);
// MulticastDelegate adds delegates (the invocation list) after them.
constexpr int32_t VORN_LAYOUT_DELEGATE_METHOD_PTR = offsetof(VornDelegate, method_ptr);
constexpr int32_t VORN_LAYOUT_DELEGATE_TARGET = offsetof(VornDelegate, target);
constexpr int32_t VORN_LAYOUT_DELEGATE_METHOD = offsetof(VornDelegate, method);
constexpr int32_t VORN_LAYOUT_DELEGATE_EXTRA_ARG = offsetof(VornDelegate, extra_arg);
constexpr int32_t VORN_LAYOUT_DELEGATE_METHOD_IS_VIRTUAL = offsetof(VornDelegate, method_is_virtual);
constexpr int32_t VORN_LAYOUT_DELEGATE_BOUND = offsetof(VornDelegate, bound);
constexpr int32_t VORN_LAYOUT_MULTICAST_DELEGATES = offsetof(VornMulticastDelegate, delegates);
static_assert(sizeof(VornDelegate::method_is_virtual) == 1 && sizeof(VornDelegate::bound) == 1);

// VornVtable: klass, the interface bitmap pointer and max_interface_id (read with ldind.u4).
constexpr int32_t VORN_LAYOUT_VTABLE_KLASS = offsetof(VornVtable, klass);
constexpr int32_t VORN_LAYOUT_VTABLE_INTERFACE_BITMAP = offsetof(VornVtable, interface_bitmap);
constexpr int32_t VORN_LAYOUT_VTABLE_MAX_INTERFACE_ID = offsetof(VornVtable, max_interface_id);
static_assert(sizeof(VornVtable::max_interface_id) == 4);
