// Vtable construction: the method of every vtable slot of a class, built once from the
// parent's vtable, the blocks of newly implemented interfaces (at the offsets of the
// interface table), the class's virtual methods and explicit overrides, default interface
// methods, covariant returns and preserve-base-overrides. A generic instance copies its
// definition's layout. A failed build leaves `vtable` NULL with the failure recorded.
// Overrides of inaccessible methods are checked only when VORN_DISABLE_KXB_HACK is set.
#pragma once

#include <cstdint>

struct GSList;
struct VornClass;
struct VornMethod;

void vorn_class_setup_vtable(VornClass *klass);
void vorn_class_setup_vtable_full(VornClass *klass, GSList *in_setup);
void vorn_class_setup_vtable_general(VornClass *klass, VornMethod **overrides, int onum, GSList *in_setup);
bool vorn_class_check_vtable_constraints(VornClass *klass, GSList *in_setup);
bool vorn_class_setup_need_stelemref_method(VornClass *klass);
VornMethod *vorn_class_get_virtual_methods(VornClass *klass, void **iter);
bool vorn_class_setup_method_has_preserve_base_overrides_attribute(VornMethod *method);
// Whether overrides are access-checked (VORN_DISABLE_KXB_HACK set), read once per process.
bool vorn_vtable_override_access_checks_enabled(void);
