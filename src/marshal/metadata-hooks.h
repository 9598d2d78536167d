// Marshalling services the type system declares and calls by name (metadata/class-services.h,
// metadata/type-relations-services.h, metadata/metadata-services.h).
#pragma once

#include "metadata/class-internals.h"

struct VornWrapperCaches;

VornMethod *vorn_marshal_get_virtual_stelemref(VornClass *array_class);
VornMethod *vorn_marshal_get_generic_array_helper(VornClass *klass, const char *name, VornMethod *method);
void vorn_wrapper_caches_free(VornWrapperCaches *cache);
