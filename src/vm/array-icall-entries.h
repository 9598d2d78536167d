// The internal calls of System.Array that move elements with the collector's barriers: the
// fast whole-range copy between arrays (false, nothing copied, whenever the managed caller must
// take its element-by-element path) and the single-element moves behind the generic element
// accessors. Arrays arrive as the address of the slot holding them. Copy ranges come from managed
// code and are checked; element indexes of the single-element moves are checked by their callers
// in the core library.
//
// VORN_ARRAY_ICALL_ENTRY prefixes each declaration: the internal-call table declares them weak,
// so binaries that run on a stand-in of the runtime core see these entries empty.
#pragma once

#include <cstdint>

#ifndef VORN_ARRAY_ICALL_ENTRY
#define VORN_ARRAY_ICALL_ENTRY
#endif

struct VornArray;
struct VornObject;

VORN_ARRAY_ICALL_ENTRY bool ves_icall_System_Array_FastCopy(VornArray **source, int32_t source_idx, VornArray **dest,
                                                            int32_t dest_idx, int32_t length);
VORN_ARRAY_ICALL_ENTRY void ves_icall_System_Array_GetGenericValue_icall(VornArray **arr, int32_t pos, void *value);
VORN_ARRAY_ICALL_ENTRY void ves_icall_System_Array_SetGenericValue_icall(VornArray **arr, int32_t pos, void *value);

// Element reads and writes through object, with the class library's widening rules (strict:
// SetValueImpl; relaxed signs and enums: SetValueRelaxedImpl), and the default construction of
// value-type elements. The element index comes from managed code and is checked here too.
VORN_ARRAY_ICALL_ENTRY VornObject *ves_icall_System_Array_GetValueImpl_raw(VornArray **arr, int32_t pos);
VORN_ARRAY_ICALL_ENTRY void ves_icall_System_Array_SetValueImpl_raw(VornArray **arr, VornObject **value, int32_t pos);
VORN_ARRAY_ICALL_ENTRY void ves_icall_System_Array_SetValueRelaxedImpl_raw(VornArray **arr, VornObject **value,
                                                                          int32_t pos);
VORN_ARRAY_ICALL_ENTRY void ves_icall_System_Array_InitializeInternal_raw(VornArray **arr);
