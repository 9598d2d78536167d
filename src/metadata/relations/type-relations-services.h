// What interface tables, vtables, assignability and access checks use of reflection emit that no
// header of its own declares: the overrides and the managed assignability answer for classes under
// construction. Reflection emit defines these. The typed-store wrapper, method descriptions and
// the generic-constraint check are reached through their defining headers, included by each
// caller.
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

struct VornClass;
struct VornMethod;

// Reflection emit: the {declaration, implementation} pairs of a type built at run time (the
// array is the caller's to free), and the managed answer to whether a type under construction
// can be assigned to another.
void vorn_reflection_get_dynamic_overrides(VornClass *klass, VornMethod ***overrides, int32_t *num_overrides,
                                           VornError *error);
void vorn_reflection_call_is_assignable_to(VornClass *klass, VornClass *oklass, bool *result, VornError *error);
