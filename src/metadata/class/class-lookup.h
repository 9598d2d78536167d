// Classes by namespace and name (through the image's name cache, type forwarders and nested
// paths "Outer/Inner") and by token (TypeDef, TypeRef, TypeSpec; fields and methods for
// ldtoken). Lookups by name carry a visited set of images so forwarder cycles end with NULL;
// nested TypeRef chains are bounded. Absence is a NULL result with the error left clear.
#pragma once

#include <cstdint>

#include "eglib/ghashtable.h"
#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornGenericContext;
struct VornImage;
struct VornType;

// Whole names longer than this (with the NUL) are never found when they hold a nested path.
constexpr int VORN_TYPE_NAME_BUFFER = 1024;

void vorn_image_init_name_cache(VornImage *image);
void vorn_image_add_to_name_cache(VornImage *image, const char *nspace, const char *name, uint32_t index);

VornClass *vorn_class_from_name_checked(VornImage *image, const char *name_space, const char *name, VornError *error);
VornClass *vorn_class_from_name_case_checked(VornImage *image, const char *name_space, const char *name,
                                             VornError *error);
VornClass *vorn_class_from_name(VornImage *image, const char *name_space, const char *name);
VornClass *vorn_class_load_from_name(VornImage *image, const char *name_space, const char *name);
VornClass *vorn_class_try_load_from_name(VornImage *image, const char *name_space, const char *name);
VornClass *vorn_class_from_name_checked_aux(VornImage *image, const char *name_space, const char *name,
                                            GHashTable *visited_images, bool case_sensitive, VornError *error);
VornClass *return_nested_in(VornClass *klass, char *nested, bool case_sensitive);

VornClass *vorn_class_from_typeref_checked(VornImage *image, uint32_t type_token, VornError *error);
VornClass *vorn_class_get_checked(VornImage *image, uint32_t type_token, VornError *error);
VornClass *vorn_class_get_and_inflate_typespec_checked(VornImage *image, uint32_t type_token,
                                                       VornGenericContext *context, VornError *error);
VornType *vorn_type_get_checked(VornImage *image, uint32_t type_token, VornGenericContext *context,
                                VornError *error);
void *vorn_ldtoken_checked(VornImage *image, uint32_t token, VornClass **handle_class, VornGenericContext *context,
                           VornError *error);
// Methods of a dynamic image resolve stand-alone signature tokens through reflection emit.
void *vorn_lookup_dynamic_token(VornImage *image, uint32_t token, VornGenericContext *context, VornError *error);
void *vorn_lookup_dynamic_token_class(VornImage *image, uint32_t token, bool valid_token, VornClass **handle_class,
                                      VornGenericContext *context, VornError *error);
char *vorn_class_name_from_token(VornImage *image, uint32_t type_token);
char *vorn_assembly_name_from_token(VornImage *image, uint32_t type_token);
VornClass *vorn_class_try_get_handleref_class(void);
VornClass *vorn_class_try_get_safehandle_class(void);
