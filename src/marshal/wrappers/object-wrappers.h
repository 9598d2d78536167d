// Front ends of the object-model wrappers: cast checks with a call-site cache, array stores,
// synchronized methods, unboxing entries, element addresses and accessors of multi-dimensional
// arrays, gsharedvt placeholders. Each is built once and published (caches or process-wide
// variables), except the synchronized inner placeholder.
#pragma once

#include "metadata/class/class-internals.h"

VornMethod *vorn_marshal_get_castclass_with_cache(void);
VornMethod *vorn_marshal_get_isinst_with_cache(void);
// The array-store kind of a single-dimension array class (0 to 5).
int get_virtual_stelemref_kind(VornClass *array_class);
VornMethod *vorn_marshal_get_virtual_stelemref_wrapper(int kind);
VornMethod *vorn_marshal_get_stelemref(void);
VornMethod *vorn_marshal_get_gsharedvt_in_wrapper(void);
VornMethod *vorn_marshal_get_gsharedvt_out_wrapper(void);
VornMethod *vorn_marshal_get_array_address(int rank, int elem_size);
VornMethod *vorn_marshal_get_array_accessor_wrapper(VornMethod *method);
VornMethod *vorn_marshal_get_unbox_wrapper(VornMethod *method);
VornMethod *vorn_marshal_get_synchronized_wrapper(VornMethod *method);
VornMethod *vorn_marshal_get_synchronized_inner_wrapper(VornMethod *method);
