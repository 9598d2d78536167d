// Lookups in the per-method sequence-point tables the JIT registers when it compiles a method
// with sequence points; a method without a table answers null (or -1 for an offset).
#pragma once

#include <cstdint>

struct SeqPoint;
struct VornMethod;
struct VornSeqPointInfo;

// The registered table of the method (or, for an inflated method, of its declaring method).
VornSeqPointInfo *vorn_get_seq_points(VornMethod *method);
// The last point at or before native_offset; false when there is none.
bool vorn_find_prev_seq_point_for_native_offset(VornMethod *method, int32_t native_offset, VornSeqPointInfo **info,
                                                SeqPoint *seq_point);
// That point's IL offset, or -1.
int32_t vorn_get_seq_point_for_native_offset(VornMethod *method, int32_t native_offset);
