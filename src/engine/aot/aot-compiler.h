// What the engine and a precompiler must compute alike: the hash under which a method is stored
// in a module's extra-method table, which method instances may come from a shared container
// module, and the array method that implements an array's generic-interface wrapper; plus the
// queries the JIT asks only while precompiling. This engine never precompiles: no precompilation
// state exists, so those queries fail or answer no.
#pragma once

#include <cstdint>

struct VornClassField;
struct VornMethod;
struct VornType;

// Bob Jenkins' lookup3 hashword over n 32-bit values with the given initial value.
uint32_t vorn_aot_hashword(const uint32_t *k, uint32_t n, uint32_t initval);

uint32_t vorn_aot_type_hash(VornType *t1);
uint32_t vorn_aot_method_hash(VornMethod *method);
bool vorn_aot_can_dedup(VornMethod *method);
// The array class method behind a managed-to-managed array helper wrapper, instantiated over the
// element type when it is generic.
VornMethod *vorn_aot_get_array_helper_from_wrapper(VornMethod *method);

// Precompile-only queries.
bool vorn_aot_can_enter_interp(VornMethod *method);
int32_t *vorn_aot_readonly_field_override(VornClassField *field);
uint32_t vorn_aot_get_method_index(VornMethod *method);
