// The public entry points of object creation and invocation that native hosts and the platform
// bridge call: each runs in a GC-unsafe region for its duration and cleans up its own errors
// (a failure gives null), except that runtime invoke raises or reports a managed exception.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "vm/objects/object-layout.h"

struct VornClass;
struct VornMethod;

VornObject *vorn_value_box(VornDomain *domain, VornClass *klass, void *value);
VornArray *vorn_array_new(VornDomain *domain, VornClass *eclass, uintptr_t n);
void *vorn_object_unbox(VornObject *obj);
VornObject *vorn_object_isinst(VornObject *obj, VornClass *klass);
VornObject **vorn_array_new_handle(VornClass *eclass, uintptr_t n, VornError *error);
VornObject **vorn_array_new_full_handle(VornClass *array_class, uintptr_t *lengths, intptr_t *lower_bounds,
                                        VornError *error);
// Nullable parameters take a boxed value or null; a by-reference nullable parameter gets a new
// box in the caller's argument array afterwards.
VornObject *vorn_runtime_invoke(VornMethod *method, void *obj, void **params, VornObject **exc);
