// The internal calls of System.Array that move elements with the collector's barriers: the
// fast whole-range copy between arrays (false, nothing copied, whenever the managed caller must
// take its element-by-element path) and the single-element moves behind the generic element
// accessors. Arrays arrive as the address of the slot holding them. Copy ranges come from managed
// code and are checked; element indexes of the single-element moves are checked by their callers
// in the core library.
#pragma once

#include <cstdint>

struct VornArray;
struct VornObject;

bool ves_icall_System_Array_FastCopy(VornArray **source, int32_t source_idx, VornArray **dest,
                                     int32_t dest_idx, int32_t length);
void ves_icall_System_Array_GetGenericValue_icall(VornArray **arr, int32_t pos, void *value);
void ves_icall_System_Array_SetGenericValue_icall(VornArray **arr, int32_t pos, void *value);

// Element reads and writes through object, with the class library's widening rules (strict:
// SetValueImpl; relaxed signs and enums: SetValueRelaxedImpl), and the default construction of
// value-type elements. The element index comes from managed code and is checked here too.
VornObject *ves_icall_System_Array_GetValueImpl_raw(VornArray **arr, int32_t pos);
void ves_icall_System_Array_SetValueImpl_raw(VornArray **arr, VornObject **value, int32_t pos);
void ves_icall_System_Array_SetValueRelaxedImpl_raw(VornArray **arr, VornObject **value,
                                                   int32_t pos);
void ves_icall_System_Array_InitializeInternal_raw(VornArray **arr);

struct VornType;

// Whether a primitive of one type may be stored where the other is expected (type objects in
// slots); a pair that is not two primitives answers false.
bool ves_icall_System_Array_CanChangePrimitive(VornObject **source_type,
                                               VornObject **dest_type, bool reliable);
// The element-type code of the array's element class, an enum's base type for an enum.
int32_t ves_icall_System_Array_GetCorElementTypeOfElementTypeInternal(VornArray **arr);
// True when the object's class is exactly the element class.
bool ves_icall_System_Array_IsValueOfElementTypeInternal(VornArray **arr, VornObject **obj);
// A new array of rank dimensions (lower bounds may be null) in the out slot; a refused shape
// leaves the slot untouched and the error pending.
void ves_icall_System_Array_InternalCreate(VornArray **result, VornType *element_type,
                                           int32_t rank, int32_t *lengths,
                                           int32_t *lower_bounds);
// Moves count elements of the type with the collector's barriers (count truncated to 32 bits).
void ves_icall_System_Buffer_BulkMoveWithWriteBarrier(uint8_t *destination, uint8_t *source,
                                                      uintptr_t count, VornType *type);
