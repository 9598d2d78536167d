// Internal calls of System.Array that read an array's shape: the length and lower bound of one
// dimension. Handle-style bodies (the array in its slot, the error record last) and the `_raw`
// wrappers the static table holds. The dimension comes from managed code and is checked.
// FastCopy copies a range between two arrays when a few class tests allow it, and answers false,
// copying nothing, whenever the managed caller must take its element-by-element path.
#pragma once

#include <cstdint>

#include "utils/vorn-error.h"

struct VornArray;

int32_t ves_icall_System_Array_GetLengthInternal(VornArray **arr, int32_t dimension, VornError *error);
int32_t ves_icall_System_Array_GetLowerBoundInternal(VornArray **arr, int32_t dimension, VornError *error);

int32_t ves_icall_System_Array_GetLengthInternal_raw(VornArray **arr, int32_t dimension);
int32_t ves_icall_System_Array_GetLowerBoundInternal_raw(VornArray **arr, int32_t dimension);

bool ves_icall_System_Array_FastCopy(VornArray **source, int32_t source_idx, VornArray **dest, int32_t dest_idx,
                                     int32_t length);
