// Field records and layout: offsets of every field, instance size and alignment, static data
// size, blittability, reference flags, and the validity rules of explicit layout, inline
// arrays, ByRefLike types and value-type sizes. Instance data is published first
// (size_inited), static data last (fields_inited); offsets are final only after the latter.
#pragma once

#include <cstdint>

struct VornClass;
struct VornType;

enum VornAbiAlignment : int {
    VORN_ABI_ALIGN_I1 = 0,
    VORN_ABI_ALIGN_I2,
    VORN_ABI_ALIGN_I4,
    VORN_ABI_ALIGN_I8,
    VORN_ABI_ALIGN_R4,
    VORN_ABI_ALIGN_R8,
    VORN_ABI_ALIGN_PTR,
};

int vorn_abi_alignment(int kind);
void vorn_class_setup_basic_field_info(VornClass *klass);
void vorn_class_setup_fields(VornClass *klass);
void vorn_class_layout_fields(VornClass *klass, int32_t instance_size, int32_t packing_size,
                              int32_t explicit_size, bool sre);
void vorn_class_init_sizes(VornClass *klass);
VornType *vorn_type_get_basic_type_from_generic(VornType *type);
