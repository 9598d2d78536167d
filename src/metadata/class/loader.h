// The loader: metadata tokens that name members (FieldDef, MemberRef, MethodDef, MethodSpec)
// to field and method records, member-reference resolution through a class and its ancestors,
// and the two process-wide loader locks. The per-image caches the type system keeps (class
// cache, name cache, method, member-reference and field caches, signature caches, array and
// pointer class caches) live in one side record per image, found without a lock.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/data/vorn-internal-hash.h"

struct VornClass;
struct VornClassField;
struct VornConcurrentHashTable;
struct VornGenericContext;
struct VornImage;
struct VornMethod;
struct VornMethodSignature;

// The type system's caches of one image. class_cache is guarded by the loader lock; every
// other table by the image lock, except field_cache whose lookups take no lock.
struct VornImageClassCaches {
    VornInternalHashTable class_cache;
    GHashTable *name_cache;
    GHashTable *method_cache;
    GHashTable *methodref_cache;
    VornConcurrentHashTable *field_cache;
    GHashTable *memberref_signatures;
    GHashTable *method_signatures;
    GHashTable *szarray_cache;
    GHashTable *array_cache;
    GHashTable *ptr_cache;
};

VornImageClassCaches *vorn_image_get_class_caches(VornImage *image);

void vorn_loader_init(void);
void vorn_loader_lock(void);
void vorn_loader_unlock(void);
void vorn_global_loader_data_lock(void);
void vorn_global_loader_data_unlock(void);

VornClassField *vorn_field_from_token_checked(VornImage *image, uint32_t token, VornClass **retklass,
                                              VornGenericContext *context, VornError *error);
VornMethod *vorn_get_method_checked(VornImage *image, uint32_t token, VornClass *klass, VornGenericContext *context,
                                    VornError *error);
// The method a constrained call on constrained_class makes for the token's method (reported
// through cil_method) or for an already resolved method; null with the error set.
VornMethod *vorn_get_method_constrained_checked(VornImage *image, uint32_t token, VornClass *constrained_class,
                                                VornGenericContext *context, VornMethod **cil_method,
                                                VornError *error);
VornMethod *vorn_get_method_constrained_with_method(VornImage *image, VornMethod *method, VornClass *constrained_class,
                                                    VornGenericContext *context, VornError *error);
VornMethod *vorn_method_search_in_array_class(VornClass *klass, const char *name, VornMethodSignature *sig);
VornMethodSignature *vorn_method_get_signature_checked(VornMethod *method, VornImage *image, uint32_t token,
                                                       VornGenericContext *context, VornError *error);
VornMethod *method_from_memberref(VornImage *image, uint32_t idx, VornGenericContext *typespec_context,
                                  bool *used_context, VornError *error);
VornMethod *find_method(VornClass *in_class, VornClass *ic, const char *name, VornMethodSignature *sig,
                        VornClass *from_class, VornError *error);
VornMethod *find_method_in_class(VornClass *klass, const char *name, const char *qname, const char *fqname,
                                 VornMethodSignature *sig, VornClass *from_class, VornError *error);
void *cache_memberref_sig(VornImage *image, uint32_t sig_idx, void *sig);
