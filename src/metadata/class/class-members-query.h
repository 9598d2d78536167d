// Questions about the members of a class: fields by token and by name, member tokens, default
// values and RVA data, lazily resolved field types, iterators over fields, methods,
// properties, events and nested types, enum validity and the small public accessors.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornClassField;
struct VornEvent;
struct VornGenericParam;
struct VornImage;
struct VornMethod;
struct VornProperty;
struct VornType;

VornClassField *vorn_class_get_field(VornClass *klass, uint32_t field_token);
VornClassField *vorn_class_get_field_from_name_full(VornClass *klass, const char *name, VornType *type);
uint32_t vorn_class_get_field_token(VornClassField *field);
VornProperty *vorn_class_get_property_from_name_internal(VornClass *klass, const char *name);
uint32_t vorn_class_get_property_token(VornProperty *prop);
uint32_t vorn_class_get_event_token(VornEvent *event);

VornClassField *vorn_class_get_fields_internal(VornClass *klass, void **iter);
VornClassField *vorn_class_get_fields_lazy(VornClass *klass, void **iter);
VornMethod *vorn_class_get_methods(VornClass *klass, void **iter);
VornProperty *vorn_class_get_properties(VornClass *klass, void **iter);
VornEvent *vorn_class_get_events(VornClass *klass, void **iter);
VornClass *vorn_class_get_nested_types(VornClass *klass, void **iter);

const char *vorn_class_get_field_default_value(VornClassField *field, uint32_t *def_type);
// Key of an emitted image's property table under which a property's default value (a
// VornFieldDefaultValue whose blob keeps its length prefix) is kept, emitted images having no
// Constant table.
constexpr uint32_t VORN_PROP_DYNAMIC_DEFAULT_VALUE = 0x1001;
const char *vorn_class_get_property_default_value(VornProperty *property, uint32_t *def_type);
const char *vorn_field_get_rva(VornClassField *field, int swizzle);
const char *vorn_field_get_data(VornClassField *field);
void vorn_field_resolve_type(VornClassField *field, VornError *error);
VornType *vorn_field_get_type_internal(VornClassField *field);
VornType *vorn_field_get_type_checked(VornClassField *field, VornError *error);
uint32_t vorn_field_get_flags(VornClassField *field);

bool vorn_class_is_valid_enum(VornClass *klass);
VornType *vorn_type_get_underlying_type(VornType *type);
int32_t vorn_class_array_element_size(VornClass *klass);
int32_t vorn_array_element_size(VornClass *ac);

VornImage *vorn_class_get_image(VornClass *klass);
VornClass *vorn_class_get_element_class(VornClass *klass);
bool vorn_class_is_valuetype(VornClass *klass);
bool vorn_class_is_enum(VornClass *klass);
VornType *vorn_class_enum_basetype(VornClass *klass);
const char *vorn_class_get_name(VornClass *klass);
const char *vorn_class_get_namespace(VornClass *klass);
VornType *vorn_class_get_type(VornClass *klass);
VornType *vorn_class_get_byref_type(VornClass *klass);
int vorn_class_num_fields(VornClass *klass);
int vorn_class_num_methods(VornClass *klass);
bool vorn_class_is_delegate(VornClass *klass);
int32_t vorn_class_instance_size(VornClass *klass);
// The size of a value of the class without the object header, its alignment through align.
int32_t vorn_class_value_size(VornClass *klass, uint32_t *align);
uint32_t vorn_class_min_align(VornClass *klass);
int32_t vorn_class_data_size(VornClass *klass);
VornClass *vorn_class_from_vorn_type(VornType *type);
bool vorn_class_is_nullable(VornClass *klass);
VornClass *vorn_class_get_nullable_param_internal(VornClass *klass);
VornClass *vorn_class_get_nullable_param(VornClass *klass);
bool vorn_is_corlib_image(VornImage *image);
bool vorn_type_is_primitive(VornType *type);
VornImage *vorn_get_image_for_generic_param(VornGenericParam *param);
char *vorn_make_generic_name_string(VornImage *image, int num);
const char *vorn_field_get_name(VornClassField *field);
VornClass *vorn_field_get_parent(VornClassField *field);
