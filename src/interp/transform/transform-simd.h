// The vector expansion of the transform: calls to members of the core library's 128-bit vector
// classes ("Vector128", "Vector128`1", "Vector`1", "Vector4") and of "PackedSimd" become a
// constant, a vector built from scalars, or one lane-function instruction (interp-simd.h). Every
// expansion gives what the member's managed body gives; a call whose shape or operands it does
// not recognise is left to the other intrinsic rules and the normal call.
#pragma once

#include <cstdint>

struct InterpTransformState;
struct VornClass;
struct VornMethod;
struct VornMethodSignature;
struct VornType;

// True when the call was replaced: its arguments popped, its result pushed and the IL position
// past the call (unless newobj says the caller advances it, as "newobj" does).
bool interp_emit_simd_intrinsics(InterpTransformState *td, VornMethod *cmethod, VornMethodSignature *csignature,
                                 bool newobj);

// The vector a member works on: the class when it is a vector class, else the class of the first
// parameter when that is one. Its element type (a primitive the vector holds), vector size (16),
// element size and the index of the last parameter that is not a generic instance (-1 when every
// parameter is one); false when there is no such vector.
bool get_common_simd_info(VornClass *klass, VornMethodSignature *csignature, VornType **etype, int *vector_size,
                          int *element_size, int *scalar_arg);

// Byte-wise comparison of a method name (key) with a name-table entry, for the binary search.
int simd_intrinsic_compare_by_name(const void *key, const void *entry);
