// The type reductions compiled code works with: by-reference types as native int, enums as their
// base type, reference types as object, Boolean and Char as the unsigned byte and 16-bit types,
// and a type variable of shared code as its shared constraint (object without one). A type
// variable shared over value types of unknown layout stays as it is.
#pragma once

#include <cstdint>

struct VornClass;
struct VornType;

VornType *mini_type_get_underlying_type(VornType *type);
// Alias used throughout the JIT front end.
VornType *mini_get_underlying_type(VornType *type);
bool mini_type_is_reference(VornType *type);
bool mini_type_is_vtype(VornType *type);
// Stack size of a value of the type; *align (when not null) receives its alignment.
int32_t mini_type_stack_size(VornType *type, int32_t *align);
// Whether the class is shared over value types of unknown layout (its size is known only at run
// time): never unless value-type sharing produced it.
bool mini_is_gsharedvt_variable_klass(VornClass *klass);
