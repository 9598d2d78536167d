// What the attribute code reads from reflection-emit builders (their attribute builders, the
// image they emit into, an attribute builder's constructor and blob) and the resolution scopes
// an emitted image gives the images it refers to. The functions are declared with the attribute
// services (metadata/attrs/custom-attrs-services.h); this header only names the file's role.
// Invariant: builder fields are found by name in the builder's own class, so every builder
// class answers alike and an object of another class answers none.
#pragma once
#include "metadata/attrs/custom-attrs-services.h"

// The managed answer to whether a type under construction can be assigned to another.
void vorn_reflection_call_is_assignable_to(VornClass *klass, VornClass *oklass, bool *result, VornError *error);
