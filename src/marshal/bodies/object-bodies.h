// Bodies of the object-model wrappers: cast checks with a per-call-site cache, covariant array
// stores (one body per element-class kind and a generic one), synchronized methods, unboxing
// entries, element addresses and accessors of multi-dimensional arrays, unsafe accessors.
// The IL reads vtables and classes at the offsets of marshal-layouts.h and VornClass.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"

struct VornMethodBuilder;

// Element-class kinds with a separate virtual array-store wrapper.
enum VornStelemrefKind : int {
    STELEMREF_OBJECT = 0,
    STELEMREF_SEALED_CLASS = 1,
    STELEMREF_CLASS = 2,
    STELEMREF_CLASS_SMALL_IDEPTH = 3,
    STELEMREF_INTERFACE = 4,
    STELEMREF_COMPLEX = 5,
    STELEMREF_KIND_COUNT = 6,
};
const char *vorn_stelemref_kind_name(int kind);

// Unsafe accessor kinds (the class library's UnsafeAccessorKind).
enum VornUnsafeAccessorKind : int {
    UNSAFE_ACCESSOR_CTOR = 0,
    UNSAFE_ACCESSOR_METHOD = 1,
    UNSAFE_ACCESSOR_STATIC_METHOD = 2,
    UNSAFE_ACCESSOR_FIELD = 3,
    UNSAFE_ACCESSOR_STATIC_FIELD = 4,
};

void emit_castclass_ilgen(VornMethodBuilder *mb);
// Slots 2 and 3: a class's fields copied from an object to native memory (arguments: object,
// destination, delete-old flag) and back (arguments: source, object).
void emit_struct_to_ptr_ilgen(VornMethodBuilder *mb, VornClass *klass);
void emit_ptr_to_struct_ilgen(VornMethodBuilder *mb, VornClass *klass);
void emit_isinst_ilgen(VornMethodBuilder *mb);
void emit_virtual_stelemref_ilgen(VornMethodBuilder *mb, const char **param_names, int kind);
void emit_stelemref_ilgen(VornMethodBuilder *mb);
void emit_array_address_ilgen(VornMethodBuilder *mb, int rank, int elem_size);
void emit_synchronized_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornGenericContext *ctx,
                                     VornGenericContainer *container, VornMethod *enter_method,
                                     VornMethod *exit_method, VornMethod *gettypefromhandle_method);
void emit_unbox_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method);
void emit_array_accessor_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *sig,
                                       VornGenericContext *ctx);
void emit_unsafe_accessor_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *accessor_method, VornMethodSignature *sig,
                                        VornGenericContext *ctx, int kind, const char *member_name);
