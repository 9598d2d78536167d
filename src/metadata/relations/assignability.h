// Assignability: whether a value of one class may be stored where another is expected, through
// inheritance (supertypes), interfaces (bitmap by interface id), variance of generic interfaces
// and delegates, array covariance, nullable types, pointers, generic parameters with their
// constraints and managed references. Chains of arrays and nullables are followed in a loop.
// The slow variant reads no bitmap and no vtable, so it is safe while classes are being built.
#pragma once

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornType;

void vorn_class_is_assignable_from_general(VornClass *klass, VornClass *oklass, bool signature_assignment,
                                           bool *result, VornError *error);
void vorn_class_is_assignable_from_checked(VornClass *klass, VornClass *oklass, bool *result, VornError *error);
void vorn_class_signature_is_assignable_from(VornClass *klass, VornClass *oklass, bool *result, VornError *error);
bool vorn_class_is_assignable_from_internal(VornClass *klass, VornClass *oklass);
bool vorn_class_is_assignable_from(VornClass *klass, VornClass *oklass);
bool vorn_class_is_subclass_of_internal(VornClass *klass, VornClass *klassc, bool check_interfaces);
// The public form: the same inside a GC-unsafe region.
bool vorn_class_is_subclass_of(VornClass *klass, VornClass *klassc, bool check_interfaces);
bool vorn_byref_type_is_assignable_from(VornType *type, VornType *ctype, bool signature_assignment);
bool vorn_class_is_variant_compatible(VornClass *klass, VornClass *oklass, bool check_for_reference_conv);
bool vorn_class_is_variant_compatible_slow(VornClass *klass, VornClass *oklass);
bool vorn_class_has_variant_generic_params(VornClass *klass);
bool vorn_class_is_assignable_from_slow(VornClass *target, VornClass *candidate);
VornClass *vorn_generic_param_get_base_type(VornClass *klass);
bool vorn_gparam_is_assignable_from(VornClass *target, VornClass *candidate);
void ensure_inited_for_assignable_check(VornClass *klass);
