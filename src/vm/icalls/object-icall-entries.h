// The functions the internal-call table holds for System.ValueType (native field-wise hashing
// and equality of boxed structures), System.Object's shallow clone and the identity, class-
// initialisation and stack queries of RuntimeHelpers. Object arguments arrive as the address of
// the slot holding them; out arguments as the address of the caller's slot.
#pragma once

#include <cstdint>

struct VornObject;
struct VornType;

// True when equal by the native rules with no field left over; otherwise false, with the out
// slot null (unequal) or an object array of (this, that) boxed pairs for managed comparison.
bool ves_icall_System_ValueType_Equals_raw(VornObject **self, VornObject **that,
                                           VornObject **fields);
// A partial hash of the fields hashed natively; the out slot gets null or the other fields boxed.
int32_t ves_icall_System_ValueType_InternalGetHashCode_raw(VornObject **self,
                                                           VornObject **fields);
VornObject *ves_icall_System_Object_MemberwiseClone_raw(VornObject **self);

VornObject *ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetObjectValue_raw(
    VornObject **obj);
int32_t ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InternalGetHashCode_raw(
    VornObject **obj);
int32_t ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InternalTryGetHashCode_raw(
    VornObject **obj);
void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_RunClassConstructor_raw(
    VornType *handle);
bool ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_SufficientExecutionStack(void);

struct VornArray;
struct VornClassField;
struct VornImage;
struct VornMethod;

// Static data of fields with image data: the field's data as elements of the target type (the
// count through the out pointer), and the copy of that data into a primitive array.
void *ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetSpanDataFrom_raw(
    VornClassField *field, VornType *target, int32_t *count);
void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_InitializeArray_raw(
    VornArray **array, VornClassField *field);
// A new object of the type with every field zero and no constructor run.
VornObject *ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_GetUninitializedObjectInternal_raw(
    VornType *type);
// Validates a method and its count of type arguments; compiles nothing.
void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_PrepareMethod_raw(
    VornMethod *method, void *type_arguments, int32_t type_argument_count);
// Runs the class constructor of the image's <Module> type, when it has one.
void ves_icall_System_Runtime_CompilerServices_RuntimeHelpers_RunModuleConstructor_raw(
    VornImage *image);

// System.Enum: the element-type code of an enum's base type (type object as is), the base
// type's object, a boxed enum from a raw value (truncated to the base type's width), and the
// names and values of its constants in declaration order (out slots).
uint8_t ves_icall_System_Enum_InternalGetCorElementType(VornObject *enum_type);
void ves_icall_System_Enum_InternalGetUnderlyingType_raw(VornObject **enum_type,
                                                         VornObject **underlying);
void ves_icall_System_Enum_InternalBoxEnum_raw(VornObject **enum_type, VornObject **result,
                                               int64_t value);
void ves_icall_System_Enum_GetEnumValuesAndNames_raw(VornObject **enum_type,
                                                     VornObject **values,
                                                     VornObject **names);
// System.IO.Stream: whether the stream's class overrides BeginRead or EndRead (BeginWrite or
// EndWrite) of Stream itself.
bool ves_icall_System_IO_Stream_HasOverriddenBeginEndRead_raw(VornObject **stream);
bool ves_icall_System_IO_Stream_HasOverriddenBeginEndWrite_raw(VornObject **stream);
// A new box of the value type, holding a copy of the value's payload, or zeroed without value.
void ves_icall_System_RuntimeType_AllocateValueType_raw(VornObject **type,
                                                        VornObject **value,
                                                        VornObject **result);

// A one-dimensional zero-based array of the array type (its type object) allocated pinned.
VornObject *ves_icall_System_GC_AllocPinnedArray_raw(VornObject **array_type, int32_t length);
// Runs the class initialiser of the type's class (a RuntimeTypeHandle's value).
void ves_icall_System_Reflection_RuntimeConstructorInfo_InvokeClassConstructor_raw(
    VornType *type);
// A boxed Nullable<T> turned into the boxed T or null; any other object unchanged.
VornObject *ves_icall_System_RuntimeMethodHandle_ReboxFromNullable_raw(VornObject **src);
// A boxed Nullable<T> (type object of the Nullable<T> class) holding the value, or no value for null.
VornObject *ves_icall_System_RuntimeMethodHandle_ReboxToNullable_raw(VornObject **src,
                                                                   VornObject **nullable_type);
