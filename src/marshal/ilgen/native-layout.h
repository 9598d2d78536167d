// The native (marshalled) layout of a class, as the marshaller computes it once per class: its
// native size and, per instance field, the native offset and marshal spec; the JIT back end reads
// it to place structs of native signatures. Also the native sizes of types and their load and
// store opcodes.
#pragma once

#include <cstdint>

#include "metadata/class/class-services.h"

struct VornClass;
struct VornClassField;
struct VornMethod;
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
    // The class's structure-copy wrappers, made on first use and set under the marshalling mutex.
    VornMethod *str_to_ptr;
    VornMethod *ptr_to_str;
    VornMarshalField fields[1];  // num_fields entries, declaration order, no static fields
};

// The layout of a class, computed on first use and kept in its property bag.
VornMarshalType *vorn_marshal_load_type_info(VornClass *klass);
// The layout's native size and alignment; 0 (alignment 0) while this thread computes that class.
int32_t vorn_class_native_size(VornClass *klass, uint32_t *align);
// True while this thread is computing the class's layout.
bool vorn_marshal_is_loading_type_info(VornClass *klass);
// Native size of a value of the type stored as a field (as_field) or passed alone.
int32_t vorn_marshal_type_size(VornType *type, VornMarshalSpec *mspec, uint32_t *align, bool as_field, bool unicode);
// Native stack size of a parameter: value types their native size rounded up to 4.
int32_t vorn_type_native_stack_size(VornType *type, uint32_t *align);
// The VORN_CEE_LDIND_ / VORN_CEE_STIND_ opcode that loads or stores a value of the type
// (VORN_CEE_LDOBJ / VORN_CEE_STOBJ for value types).
int vorn_type_to_ldind(VornType *type);
int vorn_type_to_stind(VornType *type);

// Counter type word of the layout count: a 32-bit integer counter of the runtime section.
constexpr int VORN_MARSHAL_LAYOUT_COUNTER_TYPE = 1024;
// Registers "VornClass::class_marshal_info_count count", the number of layouts published.
void vorn_marshal_register_layout_counter(void);
