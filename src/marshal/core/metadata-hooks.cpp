// The three marshalling services the type system calls by name: the array-store entry of a
// vector class's vtable, the helper through which an array implements a generic collection
// interface method, and the release of an image's wrapper caches (tables and record) when it
// closes. Each is a thin composition of functions tested on their own; they live in this file
// alone so that binaries still linking the metadata tests' double of these services do not
// pull a second definition.
#include "marshal/core/metadata-hooks.h"

#include "eglib/gmem.h"
#include "marshal/wrappers/object-wrappers.h"
#include "marshal/wrappers/wrapper-caches.h"

VornMethod *vorn_marshal_get_virtual_stelemref(VornClass *array_class)
{
    return vorn_marshal_get_virtual_stelemref_wrapper(get_virtual_stelemref_kind(array_class));
}

VornMethod *vorn_marshal_get_generic_array_helper(VornClass *klass, const char *name, VornMethod *method)
{
    return vorn_marshal_build_generic_array_helper(klass, name, method);
}

// The record was allocated on first use by the image it belongs to, and goes with its tables.
void vorn_wrapper_caches_free(VornWrapperCaches *cache)
{
    vorn_wrapper_caches_free_tables(cache);
    vorneg_g_free(cache);
}
