// Internal calls of FieldInfo, RuntimeFieldInfo, RuntimeFieldHandle, RuntimePropertyInfo,
// RuntimeEventInfo, RuntimeParameterInfo and TypedReference: field values (also through typed
// references), constants and defaults, marshalling information, the records of properties and
// events, member objects from handles, and custom modifiers. Handle-style bodies (error record
// last) and the `_raw` wrappers the static table holds. Values and targets come from managed
// code and are checked before any store; a refused store leaves the field unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/vorn-error.h"

struct VornClass;
struct VornObject;
struct VornType;

// The three words of a System.TypedReference.
struct VornTypedRef {
    VornType *type;
    void *value;
    VornClass *klass;
};
static_assert(offsetof(VornTypedRef, value) == 8 && offsetof(VornTypedRef, klass) == 16 && sizeof(VornTypedRef) == 24);

// The object a typed reference designates: the referenced object for a reference type, the value
// boxed as an unsigned native integer for pointers, function pointers, native integers and
// by-refs, a box of the reference's class otherwise.
VornObject **typed_reference_to_object(VornTypedRef *tref, VornError *error);
VornObject *typed_reference_to_object_raw(VornTypedRef *tref);
