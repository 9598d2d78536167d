// Reflection's invocation with argument pointers: one word per parameter built from the
// pointers, constructors given the object or storage they run on (or a new object), nullable
// constructors answered by boxing, and the object the caller gets back: a method returning a
// pointer answers a managed Pointer rather than a boxed native int.
#pragma once

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornMethod;
struct VornType;

// obj is the target object, or for a value type's method the address of its data; exc may be
// null (then a managed exception goes into error).
VornObject **vorn_runtime_try_invoke_byrefs(VornMethod *method, void *obj, void **params_byref, VornObject **exc,
                                            VornError *error);
void *extract_this_ptr(VornMethod *method, void *obj, VornObject ***result, VornError *error);
// A managed Pointer of the pointer type (taken by value) holding the native pointer in the boxed
// native int, or a null pointer when there is no box.
VornObject *vorn_boxed_intptr_to_pointer(VornObject *boxed_intptr, VornType *type, VornError *error);
