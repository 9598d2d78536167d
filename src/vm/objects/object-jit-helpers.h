// The allocation helpers compiled code calls (through their managed-to-native wrappers): raw
// results, and a refused allocation or a failing vtable becomes the calling thread's pending
// exception with a null result, which the wrapper then throws.
#pragma once

#include <cstdint>

#include "vm/objects/object-layout.h"

struct VornClass;

VornObject *ves_icall_object_new(VornClass *klass);
VornObject *ves_icall_object_new_specific(VornVtable *vtable);
// A negative length is refused like any length of 2^31 or more: OverflowException.
VornArray *ves_icall_array_new_specific(VornVtable *vtable, int32_t length);
VornString *ves_icall_string_alloc(int32_t length);
