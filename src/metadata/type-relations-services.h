// What interface tables, vtables, assignability and access checks use of other layers: the
// marshalling layer's typed-store wrapper and reflection emit's overrides and managed
// assignability answer for classes under construction, defined by those subsystems; and the
// method descriptions and generic-constraint check, defined in this directory by the type-name
// layer (method-full-name.cpp) and the constraint checker (generic-constraints.cpp).
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

struct VornClass;
struct VornMethod;

// Marshalling layer: the wrapper that stores into an array of references after a type check;
// it sits in the slot right after the parent's vtable of every rank-1 reference-type array.
VornMethod *vorn_marshal_get_virtual_stelemref(VornClass *array_class);

// Reflection emit: the {declaration, implementation} pairs of a type built at run time (the
// array is the caller's to free), and the managed answer to whether a type under construction
// can be assigned to another.
void vorn_reflection_get_dynamic_overrides(VornClass *klass, VornMethod ***overrides, int32_t *num_overrides,
                                           VornError *error);
void vorn_reflection_call_is_assignable_to(VornClass *klass, VornClass *oklass, bool *result, VornError *error);

// Method descriptions: the method's full name, with its signature when asked; freed by the caller.
char *vorn_method_full_name(VornMethod *method, bool signature);

// Constraint checks of IL verification: whether a generic instance's arguments satisfy its
// definition's constraints.
bool vorn_verifier_class_is_valid_generic_instantiation(VornClass *klass);
