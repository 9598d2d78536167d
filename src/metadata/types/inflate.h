// Generic inflation: types, modifier lists, argument lists, classes and methods with the
// generic parameters replaced by a context's arguments. Inflated methods are interned per
// memory manager, so each (definition, context) pair has one record. Also the class of a type,
// open-type tests, the rarely used per-method bits and the members of a generic definition
// that correspond to the members of its instances.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornClassField;
struct VornEvent;
struct VornGenericClass;
struct VornGenericContainer;
struct VornGenericContext;
struct VornGenericInst;
struct VornImage;
struct VornMethod;
struct VornProperty;
struct VornType;

VornType *vorn_class_inflate_generic_type_checked(VornType *type, VornGenericContext *context, VornError *error);
VornType *vorn_class_inflate_generic_type_with_mempool(VornImage *image, VornType *type,
                                                       VornGenericContext *context, VornError *error);
VornClass *vorn_class_inflate_generic_class_checked(VornClass *gklass, VornGenericContext *context,
                                                    VornError *error);
VornGenericInst *vorn_metadata_inflate_generic_inst(VornGenericInst *ginst, VornGenericContext *context,
                                                    VornError *error);
VornMethod *vorn_class_inflate_generic_method_full_checked(VornMethod *method, VornClass *klass_hint,
                                                           VornGenericContext *context, VornError *error);
VornMethod *vorn_class_inflate_generic_method_checked(VornMethod *method, VornGenericContext *context,
                                                      VornError *error);
VornClass *vorn_class_from_vorn_type_internal(VornType *type);
// The byval_arg of an enum's underlying type, or NULL when the class has none.
VornType *vorn_class_enum_basetype_internal(VornClass *klass);
bool vorn_class_is_open_constructed_type(VornType *t);
bool vorn_type_is_valid_generic_argument(VornType *type);
VornGenericContext *vorn_generic_class_get_context(VornGenericClass *gclass);
VornGenericContext *vorn_class_get_context(VornClass *klass);
VornGenericContext *vorn_method_get_context(VornMethod *method);
VornGenericContext *vorn_method_get_context_general(VornMethod *method, bool uninflated);
VornGenericContainer *vorn_method_get_generic_container(VornMethod *method);
void vorn_method_set_generic_container(VornMethod *method, VornGenericContainer *container);
bool vorn_method_get_is_reabstracted(VornMethod *method);
bool vorn_method_get_is_covariant_override_impl(VornMethod *method);
void vorn_method_set_is_reabstracted(VornMethod *method);
void vorn_method_set_is_covariant_override_impl(VornMethod *method);
VornClassField *vorn_metadata_get_corresponding_field_from_generic_type_definition(VornClassField *field);
VornEvent *vorn_metadata_get_corresponding_event_from_generic_type_definition(VornEvent *event);
VornProperty *vorn_metadata_get_corresponding_property_from_generic_type_definition(VornProperty *property);
