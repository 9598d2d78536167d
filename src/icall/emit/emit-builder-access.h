// What the attribute code reads from reflection-emit builders (their attribute builders, the
// image they emit into, an attribute builder's constructor and blob) and the resolution scopes
// an emitted image gives the images it refers to. Reflection reaches them through its emit
// hooks (reflection/reflection-emit-hooks.h), which start-up fills from here.
// Invariant: builder fields are found by name in the builder's own class, so every builder
// class answers alike and an object of another class answers none.
#pragma once
#include "metadata/attrs/custom-attrs-services.h"

// A builder's attribute builders (an array, or NULL) and the image it emits into; an attribute
// builder's constructor (NULL when unknown) and its blob (a byte array).
VornArray *vorn_reflection_builder_get_cattrs(VornObject **builder);
VornImage *vorn_reflection_builder_get_image(VornObject **builder);
VornMethod *vorn_reflection_cattr_builder_get_ctor(VornObject **cattr_builder);
VornArray *vorn_reflection_cattr_builder_get_data(VornObject **cattr_builder);
// The resolution-scope token of an image referenced from an emitted image, made on first use.
uint32_t vorn_reflection_resolution_scope_from_image(VornDynamicImage *assembly, VornImage *image);

// The managed answer to whether a type under construction can be assigned to another.
void vorn_reflection_call_is_assignable_to(VornClass *klass, VornClass *oklass, bool *result, VornError *error);
