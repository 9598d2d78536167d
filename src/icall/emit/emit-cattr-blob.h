// Custom-attribute blobs of CustomAttributeBuilder: the prolog, constructor arguments and named
// property and field values in the format of ECMA-335 Partition II 23.3. Invariant: every write
// goes through a bounds-checked buffer, and a value the format cannot carry (a structure that is
// no enum, a wrong argument count, a user Type) is an ArgumentException, never a short blob.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornObject;
struct VornType;

// The buffer a blob is built in; size is its allocated length.
struct VornCattrBuffer {
    uint8_t *data;
    uint32_t pos;
    uint32_t size;
};

constexpr uint32_t VORN_CATTR_BUFFER_INITIAL_SIZE = 256;

void vorn_cattr_buffer_init(VornCattrBuffer *buf);
void vorn_cattr_buffer_free(VornCattrBuffer *buf);
// Appends one value of the declared type: the managed value, or the raw bytes when given.
bool encode_cattr_value(VornCattrBuffer *buf, VornType *type, VornObject *value, const uint8_t *raw, VornError *error);

// The blob as a managed byte array, or null with the error set. Each array may be null.
VornObject **vorn_reflection_get_custom_attrs_blob_checked(VornObject **assembly, VornObject **ctor,
                                                           VornObject **ctor_args, VornObject **properties,
                                                           VornObject **property_values, VornObject **fields,
                                                           VornObject **field_values, VornError *error);
VornObject **ves_icall_CustomAttributeBuilder_GetBlob(VornObject **assembly, VornObject **ctor, VornObject **ctor_args,
                                                      VornObject **properties, VornObject **property_values,
                                                      VornObject **fields, VornObject **field_values, VornError *error);
VornObject *ves_icall_CustomAttributeBuilder_GetBlob_raw(VornObject **assembly, VornObject **ctor,
                                                         VornObject **ctor_args, VornObject **properties,
                                                         VornObject **property_values, VornObject **fields,
                                                         VornObject **field_values);
