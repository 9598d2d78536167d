// Decoding of custom attribute blobs into managed objects: single values (raw buffers for
// primitives, enums and DateTime, managed objects for the rest), the managed argument arrays of
// an attribute, and the class library's typed and named argument structures behind its lazy
// argument decoding. Built on the shared bounded grammar of custom-attrs-reader.h.
#pragma once

#include <cstdint>

#include "metadata/attrs/custom-attrs-blob.h"
#include "utils/diagnostics/vorn-error-services.h"

struct VornArray;
struct VornCattrReader;

// One value of the declared type read at p (the blob ends at boundp, which must not be NULL):
// a new heap buffer with the raw bytes for a primitive, enum or DateTime kind (the caller frees
// it), else NULL with the managed object (or null) written through out_obj. *end is the
// position after the value.
void *load_cattr_value(VornImage *image, VornType *t, VornObject **out_obj, const char *p, const char *boundp,
                       const char **end, VornError *error);
// load_cattr_value through a reader that other decoders share (its depth bounds the nesting).
bool cattr_load_managed_value(VornCattrReader *r, VornType *t, void **raw, VornObject **obj);
// The same value as a managed object: primitive, enum and DateTime values boxed.
VornObject *load_cattr_value_boxed(VornImage *image, VornType *t, const char *p, const char *boundp,
                                   const char **end, VornError *error);

// The constructor arguments and named values of an attribute as object arrays, and for each
// named value its member and declared type (a heap array the caller frees). A blob without the
// prolog gives no arrays and no error; on an error the arrays made so far stay with the caller.
void vorn_reflection_create_custom_attr_data_args(VornImage *image, VornMethod *method, const uint8_t *data,
                                                  uint32_t len, VornArray **typed_args, VornArray **named_args,
                                                  VornDecodedNamedArgInfo **named_arg_info, VornError *error);

// The internal call behind RuntimeCustomAttributeData's lazy decoding: the arguments as arrays of
// boxed CustomAttributeTypedArgument and CustomAttributeNamedArgument values.
void ves_icall_System_Reflection_RuntimeCustomAttributeData_ResolveArgumentsInternal(
    VornObject **ctor, VornObject **assembly, const char *data, uint32_t len, VornArray **ctor_args,
    VornArray **named_args, VornError *error);
