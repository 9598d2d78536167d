// Type builders to runtime classes: managed type objects (runtime types, type builders, enum
// builders, symbol types, generic parameter builders, instances over builders) to VornType, the
// set-up of a builder's bare class on first need (a generic type definition when it has
// parameters) and its creation with methods, fields, interfaces and layout when managed code
// finishes the type.
// Invariant: a builder's class is set up once (state 0 -> 1 -> 2) and created at most once;
// after creation the class carries wastypebuilder and the runtime type object replaces the
// builder.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornGenericParam;
struct VornImage;
struct VornMethod;
struct VornObject;
struct VornType;

// The builder object linked to a class under construction (a strong handle), or null.
void vorn_class_set_ref_info(VornClass *klass, VornObject *obj);
VornObject *vorn_class_get_ref_info_raw(VornClass *klass);
// The same object in a new handle of the current frame (a null handle's object is null).
VornObject **vorn_class_get_ref_info(VornClass *klass);
bool vorn_class_has_ref_info(VornClass *klass);
void vorn_class_free_ref_info(VornClass *klass);

// The VornType behind a type object (a runtime type, a builder's type, a generic instance of
// builders); ArgumentException for an object that is no type.
VornType *vorn_reflection_type_handle_vorn_type(VornObject **ref_type, VornError *error);
VornType *vorn_reflection_type_get_handle(VornObject *type_object, VornError *error);
// The public forms: the VornType of a type object and its class, null for a null object or one
// that stands for no type (the error is dropped).
VornType *vorn_reflection_type_get_type(VornObject *type_object);
VornClass *vorn_class_from_vorn_type_handle(VornObject **type_object);

// Writes a generic parameter builder's attributes and constraint classes (base type first, then
// the interfaces, null-terminated in image memory) into a container slot.
bool vorn_emit_fill_generic_param(VornImage *image, VornObject **builder, VornGenericParam *slot, VornError *error);

// True when the type builder has its class (set up here on first need).
bool reflection_setup_internal_class(VornObject **type_builder, VornError *error);

VornObject **ves_icall_TypeBuilder_create_runtime_class(VornObject **type_builder, VornError *error);
VornObject *ves_icall_TypeBuilder_create_runtime_class_raw(VornObject **type_builder);
void ves_icall_EnumBuilder_setup_enum_type_raw(VornObject **enum_builder, VornObject **type_object);

// The {declaration, implementation} pairs of a type built at run time (the array is the
// caller's to free).
struct VornClass;
struct VornMethod;
void vorn_reflection_get_dynamic_overrides(VornClass *klass, VornMethod ***overrides, int32_t *num_overrides,
                                           VornError *error);
