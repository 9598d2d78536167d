// Byte offsets of managed object fields that generated IL embeds as constants. They mirror the
// runtime core's object records (object header of two words, VornException, VornDelegate,
// VornArray) and must be tied to those records' offsetof once the runtime core lands; until
// then they are defined here once, from the managed layouts of the core library.
#pragma once

#include <cstdint>

// VornObject: vtable word, synchronisation word.
constexpr int32_t VORN_LAYOUT_OBJECT_HEADER = 16;
constexpr int32_t VORN_LAYOUT_OBJECT_VTABLE = 0;

// VornException: every field is one word after the header; message is the second,
// caught_in_unmanaged (a 32-bit flag) the sixteenth.
constexpr int32_t VORN_LAYOUT_EXCEPTION_MESSAGE = VORN_LAYOUT_OBJECT_HEADER + 1 * 8;
constexpr int32_t VORN_LAYOUT_EXCEPTION_CAUGHT_IN_UNMANAGED = VORN_LAYOUT_OBJECT_HEADER + 15 * 8;

// VornArray: header, bounds pointer, max_length (32 bits), data at the next 8-byte boundary.
// VornArrayBounds: {length uint32, lower_bound int32}.
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS = VORN_LAYOUT_OBJECT_HEADER;
constexpr int32_t VORN_LAYOUT_ARRAY_MAX_LENGTH = VORN_LAYOUT_OBJECT_HEADER + 8;
constexpr int32_t VORN_LAYOUT_ARRAY_DATA = VORN_LAYOUT_OBJECT_HEADER + 16;
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS_LENGTH = 0;
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS_LOWER_BOUND = 4;
constexpr int32_t VORN_LAYOUT_ARRAY_BOUNDS_SIZE = 8;

// VornDelegate: header, method_ptr, invoke_impl, target, method, native_ftnptr, extra_arg,
// invoke_info, interp_method, four untouched words, method_is_virtual (byte), bound (byte);
// MulticastDelegate adds delegates (the invocation list) after them.
constexpr int32_t VORN_LAYOUT_DELEGATE_METHOD_PTR = VORN_LAYOUT_OBJECT_HEADER + 0 * 8;
constexpr int32_t VORN_LAYOUT_DELEGATE_TARGET = VORN_LAYOUT_OBJECT_HEADER + 2 * 8;
constexpr int32_t VORN_LAYOUT_DELEGATE_METHOD = VORN_LAYOUT_OBJECT_HEADER + 3 * 8;
constexpr int32_t VORN_LAYOUT_DELEGATE_EXTRA_ARG = VORN_LAYOUT_OBJECT_HEADER + 5 * 8;
constexpr int32_t VORN_LAYOUT_DELEGATE_METHOD_IS_VIRTUAL = VORN_LAYOUT_OBJECT_HEADER + 12 * 8;
constexpr int32_t VORN_LAYOUT_DELEGATE_BOUND = VORN_LAYOUT_DELEGATE_METHOD_IS_VIRTUAL + 1;
constexpr int32_t VORN_LAYOUT_MULTICAST_DELEGATES = VORN_LAYOUT_OBJECT_HEADER + 13 * 8;

// VornVtable: klass, gc_descr, domain, type, interface_bitmap, loader_alloc, max_interface_id.
constexpr int32_t VORN_LAYOUT_VTABLE_KLASS = 0;
constexpr int32_t VORN_LAYOUT_VTABLE_INTERFACE_BITMAP = 4 * 8;
constexpr int32_t VORN_LAYOUT_VTABLE_MAX_INTERFACE_ID = 6 * 8;
