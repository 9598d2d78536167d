// The native (marshalled) layout of a class, as the marshaller computes it once per class: its
// native size and, per instance field, the native offset and marshal spec. The JIT back end reads
// it to place structs of native signatures. Declared here under the marshaller's names; the
// marshaller defines them.
#pragma once

#include <cstdint>

#include "metadata/class-services.h"

struct VornClass;
struct VornClassField;
struct VornMarshalSpec;
struct VornType;

struct VornMarshalField {
    VornClassField *field;
    uint32_t offset;  // native offset from the start of the struct
    VornMarshalSpec *mspec;
};

struct VornMarshalType {
    VornPropertyBagItem head;
    uint32_t native_size;
    uint32_t min_align;
    uint32_t num_fields;
    VornMarshalField fields[1];  // num_fields entries, declaration order, no static fields
};

VornMarshalType *vorn_marshal_load_type_info(VornClass *klass);
// Native size of a value of the type stored as a field (as_field) or passed alone.
int32_t vorn_marshal_type_size(VornType *type, VornMarshalSpec *mspec, uint32_t *align, bool as_field, bool unicode);
// Native stack size of a type: a struct's native size rounded up to 8.
int32_t vorn_type_native_stack_size(VornType *type, uint32_t *align);
// The CEE_STIND_ opcode that stores a value of the type (CEE_STOBJ for value types).
int vorn_type_to_stind(VornType *type);
