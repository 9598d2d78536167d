// Internal calls of System.Array that read an array's shape (the length and lower bound of one
// dimension, the element size), and System.Buffer's raw block moves. Handle-style bodies (the array in its slot,
// the error record last) with the `_raw` wrappers the static table holds, and flag-0 bodies that
// cannot fail. The dimension comes from managed code and is checked. (The copies between arrays,
// which need the collector's barriers, are the runtime core's: vm/array-icall-entries.h.)
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornArray;

int32_t ves_icall_System_Array_GetLengthInternal(VornArray **arr, int32_t dimension, VornError *error);
int32_t ves_icall_System_Array_GetLowerBoundInternal(VornArray **arr, int32_t dimension, VornError *error);

int32_t ves_icall_System_Array_GetLengthInternal_raw(VornArray **arr, int32_t dimension);

// The size of one element, for compiled code that does not expand the call itself.
int32_t ves_icall_System_Array_GetElementSize(VornArray **arr, VornError *error);
int32_t ves_icall_System_Array_GetElementSize_raw(VornArray **arr);
int32_t ves_icall_System_Array_GetLowerBoundInternal_raw(VornArray **arr, int32_t dimension);

void ves_icall_System_Runtime_RuntimeImports_Memmove(uint8_t *destination, uint8_t *source, size_t byte_count);
void ves_icall_System_Runtime_RuntimeImports_ZeroMemory(void *p, size_t byte_length);
