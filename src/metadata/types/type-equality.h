// When two VornType records describe the same type, the hashes every type-keyed table uses,
// and the size and alignment of a type as a field or local and as an argument slot. Equality
// is one routine with two independent mode flags; hashes are 32-bit with wrapping arithmetic.
// All of it is pure: no locks, no allocation.
#pragma once

#include <cstdint>

struct VornGenericClass;
struct VornGenericContext;
struct VornGenericInst;
struct VornGenericParam;
struct VornType;

enum VornTypeEqualFlags : int {
    VORN_TYPE_EQ_FLAGS_NONE = 0,
    VORN_TYPE_EQ_FLAGS_SIG_ONLY = 1,
    VORN_TYPE_EQ_FLAGS_IGNORE_CMODS = 2,
};

bool vorn_metadata_type_equal(VornType *t1, VornType *t2);
bool vorn_metadata_type_equal_full(VornType *t1, VornType *t2, bool signature_only);
bool do_vorn_metadata_type_equal(VornType *t1, VornType *t2, int equiv_flags);
bool vorn_metadata_generic_inst_equal(const void *ka, const void *kb);
bool vorn_metadata_generic_context_equal(const VornGenericContext *g1, const VornGenericContext *g2);
bool vorn_metadata_generic_param_equal(VornGenericParam *p1, VornGenericParam *p2);
bool vorn_generic_class_equal(const void *ka, const void *kb);
// Cache equality and hash (type_cache and the builtin keys).
bool vorn_type_equal(const void *ka, const void *kb);
uint32_t vorn_type_hash(const void *key);

uint32_t vorn_metadata_type_hash(VornType *t1);
uint32_t vorn_metadata_generic_inst_hash(const void *data);
uint32_t vorn_metadata_generic_context_hash(const VornGenericContext *context);
uint32_t vorn_metadata_generic_param_hash(VornGenericParam *p);
uint32_t vorn_generic_class_hash(const void *data);
uint32_t vorn_metadata_str_hash(const void *v1);
uint32_t vorn_aligned_addr_hash(const void *ptr);

int32_t vorn_type_size(VornType *t, int32_t *align);
int32_t vorn_type_stack_size(VornType *t, int32_t *align);
int32_t vorn_type_stack_size_internal(VornType *t, int32_t *align, bool allow_open);
bool vorn_type_generic_inst_is_valuetype(VornType *type);
