// Internal calls of System.Array that read an array's shape: the length and lower bound of one
// dimension. Handle-style bodies (the array in its slot, the error record last) and the `_raw`
// wrappers the static table holds. The dimension comes from managed code and is checked.
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

struct VornArray;

int32_t ves_icall_System_Array_GetLengthInternal(VornArray **arr, int32_t dimension, VornError *error);
int32_t ves_icall_System_Array_GetLowerBoundInternal(VornArray **arr, int32_t dimension, VornError *error);

int32_t ves_icall_System_Array_GetLengthInternal_raw(VornArray **arr, int32_t dimension);
int32_t ves_icall_System_Array_GetLowerBoundInternal_raw(VornArray **arr, int32_t dimension);
