// Method-level questions about a class once its method table and vtable exist: the method at
// an index and its counterpart in a generic instance, the method in a vtable slot and a
// method's own slot, the interfaces a class implements and where their vtable blocks start,
// static constructor and finalizer, methods by name, the method a virtual method overrides,
// and whether a parameterless constructor exists. Absence is null or -1; class failures found
// on the way give the same answers.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct GPtrArray;
struct VornCachedClassInfo;
struct VornClass;
struct VornMethod;

VornMethod *vorn_class_get_method_by_index(VornClass *klass, int index);
VornMethod *vorn_class_get_inflated_method(VornClass *klass, VornMethod *method, VornError *error);
int vorn_class_get_vtable_size(VornClass *klass);
VornMethod *vorn_class_get_vtable_entry(VornClass *klass, int offset);
int vorn_method_get_vtable_slot(VornMethod *method);
int vorn_method_get_vtable_index(VornMethod *method);
GPtrArray *vorn_class_get_implemented_interfaces(VornClass *klass, VornError *error);
int vorn_class_interface_offset(VornClass *klass, VornClass *itf);
int vorn_class_interface_offset_with_variance(VornClass *klass, VornClass *itf, bool *non_exact_match);
VornClass *vorn_class_get_generic_type_definition(VornClass *klass);
bool vorn_class_has_finalizer(VornClass *klass);
VornMethod *vorn_class_get_finalizer(VornClass *klass);
VornMethod *vorn_class_get_cctor(VornClass *klass);
bool vorn_class_needs_cctor_run(VornClass *klass, VornMethod *caller);
bool vorn_class_get_cached_class_info(VornClass *klass, VornCachedClassInfo *res);
VornMethod *vorn_class_get_method_from_name_checked(VornClass *klass, const char *name, int param_count, int flags,
                                                   VornError *error);
VornMethod *vorn_class_get_method_from_name(VornClass *klass, const char *name, int param_count);
VornMethod *vorn_find_method_in_metadata(VornClass *klass, const char *name, int param_count, int flags);
VornMethod *vorn_method_get_base_method(VornMethod *method, bool definition, VornError *error);
bool vorn_class_has_default_constructor(VornClass *klass, bool public_only);
