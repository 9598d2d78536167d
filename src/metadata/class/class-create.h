// Classes of TypeDef rows: identity, parent chain, own types, cast class, declared interfaces
// and the flags known from metadata. Creation runs under the loader lock and is re-entrant:
// a class enters its image's class cache before its parent is resolved, so a cycle through
// parents or enclosing classes meets the half-built class and fails instead of recursing.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornImage;
struct VornType;

void vorn_classes_init(void);
VornClass *vorn_class_create_from_typedef(VornImage *image, uint32_t type_token, VornError *error);
void vorn_class_setup_parent(VornClass *klass, VornClass *parent);
void vorn_class_setup_vorn_type(VornClass *klass);
void vorn_class_setup_supertypes(VornClass *klass);
VornType *vorn_class_find_enum_basetype(VornClass *klass, VornError *error);
// Whether the class is the core library's namespace.name.
bool vorn_class_is_corlib_type(VornClass *klass, const char *name_space, const char *name);
// Generic-instance recording while a generic definition is being created (loader lock held).
void vorn_class_record_generic_instance(VornClass *klass);
