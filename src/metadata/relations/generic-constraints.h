// Constraint checks of generic instantiations: whether the arguments of a generic-instance class
// or an inflated method satisfy the constraints of the definition's generic parameters
// (reference type, non-nullable value type, default constructor, and constraint classes
// inflated in the instantiation's context). The check never fails; it answers false.
#pragma once

struct VornClass;
struct VornMethod;

bool vorn_verifier_class_is_valid_generic_instantiation(VornClass *klass);
bool vorn_verifier_is_method_valid_generic_instantiation(VornMethod *method);
