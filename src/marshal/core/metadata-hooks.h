// The marshalling layer's entries the type system and the image layer call by name: the typed
// array store and generic-array helper wrappers, and the release of an image's wrapper caches.
#pragma once

#include "metadata/class/class-internals.h"

struct VornWrapperCaches;

// The wrapper that stores into an array of references after a type check; it sits in the slot
// right after the parent's vtable of every rank-1 reference-type array.
VornMethod *vorn_marshal_get_virtual_stelemref(VornClass *array_class);
// The helper through which an array implements a generic interface method.
VornMethod *vorn_marshal_get_generic_array_helper(VornClass *klass, const char *name, VornMethod *method);
// Destroys each wrapper hash table of the record that exists, then the record.
void vorn_wrapper_caches_free(VornWrapperCaches *cache);
