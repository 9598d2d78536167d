// Internal calls of FieldInfo, RuntimeFieldInfo, RuntimeFieldHandle, RuntimePropertyInfo,
// RuntimeEventInfo, RuntimeParameterInfo and TypedReference: field values (also through typed
// references), constants and defaults, marshalling information, the records of properties and
// events, member objects from handles, and custom modifiers. Handle-style bodies (error record
// last) and the `_raw` wrappers the static table holds. Values and targets come from managed
// code and are checked before any store; a refused store leaves the field unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornClass;
struct VornClassField;
struct VornEvent;
struct VornProperty;
struct VornObject;
struct VornType;

// The three words of a System.TypedReference.
struct VornTypedRef {
    VornType *type;
    void *value;
    VornClass *klass;
};
static_assert(offsetof(VornTypedRef, value) == 8 && offsetof(VornTypedRef, klass) == 16 && sizeof(VornTypedRef) == 24);

// The object a typed reference designates: the referenced object for a reference type, the value
// boxed as an unsigned native integer for pointers, function pointers, native integers and
// by-refs, a box of the reference's class otherwise.
VornObject **typed_reference_to_object(VornTypedRef *tref, VornError *error);
VornObject *typed_reference_to_object_raw(VornTypedRef *tref);

// The record RuntimePropertyInfo fills: reflected type, declaring type, name, getter, setter,
// attributes.
struct VornPropertyInfoRecord {
    VornObject *parent;
    VornObject *declaring_type;
    VornObject *name;
    VornObject *get_method;
    VornObject *set_method;
    int32_t attrs;
};

// A field's value as an object; an instance field needs a target of its class.
VornObject **ves_icall_RuntimeFieldInfo_GetValueInternal(VornObject **field, VornObject **obj, VornError *error);
// Stores value after checking the target, the value's type (null, the field's class, an enum's
// underlying primitive) and open generics; a refused value leaves the field unchanged.
void ves_icall_RuntimeFieldInfo_SetValueInternal(VornObject **field, VornObject **obj, VornObject **value,
                                                 VornError *error);
// Fills the parts of info that req_info asks for (8 reflected type, 16 declaring type, 32 name,
// 1 attributes, 2 getter, 4 setter).
void ves_icall_RuntimePropertyInfo_get_property_info(VornObject **property, VornPropertyInfoRecord *info,
                                                     uint32_t req_info, VornError *error);

// The field's metadata constant boxed (null for a null class constant); invalid operation when it
// has none.
VornObject **ves_icall_RuntimeFieldInfo_GetRawConstantValue(VornObject **field, VornError *error);
// Field values through a typed reference to the declaring object or value; a value-type
// declaring class is read and written in place, after checking that the reference is of that
// class.
VornObject **ves_icall_System_RuntimeFieldHandle_GetValueDirect(VornObject **field, VornTypedRef *tref,
                                                                VornError *error);
void ves_icall_System_RuntimeFieldHandle_SetValueDirect(VornObject **field, VornTypedRef *tref, VornObject **value,
                                                        VornError *error);
// The field's offset from the end of the object header.
int32_t ves_icall_RuntimeFieldInfo_GetFieldOffset(VornObject **field, VornError *error);
VornObject **ves_icall_RuntimeFieldInfo_GetParentType(VornObject **field, bool declaring, VornError *error);
VornObject **ves_icall_RuntimeFieldInfo_ResolveType(VornObject **field, VornError *error);
VornObject **ves_icall_System_Reflection_FieldInfo_get_marshal_info(VornObject **field, VornError *error);

VornObject *ves_icall_RuntimeFieldInfo_GetValueInternal_raw(VornObject **field, VornObject **obj);
VornObject *ves_icall_RuntimeFieldInfo_GetRawConstantValue_raw(VornObject **field);
VornObject *ves_icall_System_RuntimeFieldHandle_GetValueDirect_raw(VornObject **field, VornTypedRef *tref);
void ves_icall_System_RuntimeFieldHandle_SetValueDirect_raw(VornObject **field, VornTypedRef *tref,
                                                            VornObject **value);
int32_t ves_icall_RuntimeFieldInfo_GetFieldOffset_raw(VornObject **field);
VornObject *ves_icall_RuntimeFieldInfo_GetParentType_raw(VornObject **field, bool declaring);
VornObject *ves_icall_RuntimeFieldInfo_ResolveType_raw(VornObject **field);
VornObject *ves_icall_System_Reflection_FieldInfo_get_marshal_info_raw(VornObject **field);
void ves_icall_RuntimeFieldInfo_SetValueInternal_raw(VornObject **field, VornObject **obj, VornObject **value);
void ves_icall_RuntimePropertyInfo_get_property_info_raw(VornObject **property, VornPropertyInfoRecord *info,
                                                         uint32_t req_info);

// The member object reflected through type's class (null type: the declaring class); null when
// the member's declaring class is not one of that class's supertypes.
VornObject **ves_icall_System_Reflection_FieldInfo_internal_from_handle_type(VornClassField *field, VornType *type,
                                                                            VornError *error);
VornObject **ves_icall_System_Reflection_EventInfo_internal_from_handle_type(VornEvent *event, VornType *type,
                                                                            VornError *error);
VornObject **ves_icall_System_Reflection_RuntimePropertyInfo_internal_from_handle_type(VornProperty *property,
                                                                                      VornType *type, VornError *error);
VornObject *ves_icall_System_Reflection_FieldInfo_internal_from_handle_type_raw(VornClassField *field, VornType *type);
VornObject *ves_icall_System_Reflection_EventInfo_internal_from_handle_type_raw(VornEvent *event, VornType *type);
VornObject *ves_icall_System_Reflection_RuntimePropertyInfo_internal_from_handle_type_raw(VornProperty *property,
                                                                                         VornType *type);
