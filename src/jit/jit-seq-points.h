// The compact per-method sequence-point table: built after code emission from the compile
// unit's sequence-point instructions, registered for the method in the default load context's
// JIT memory-manager data (under that manager's lock, the first registration winning) and
// pointed to by the method's JIT info; lookups answer the IL offset of a native offset.
#pragma once

#include <cstdint>

struct SeqPoint;
struct VornCfg;
struct VornJitInfo;
struct VornMethod;
struct VornSeqPointInfo;

// Builds and registers the table of cfg's method; nothing when the unit has no sequence points.
void vorn_save_seq_point_info(VornCfg *cfg, VornJitInfo *jinfo);
// The registered table of the method (or, for an inflated method, of its declaring method).
VornSeqPointInfo *vorn_get_seq_points(VornMethod *method);
// The last point at or before native_offset; false when there is none.
bool vorn_find_prev_seq_point_for_native_offset(VornMethod *method, int32_t native_offset, VornSeqPointInfo **info,
                                                SeqPoint *seq_point);
// That point's IL offset, or -1.
int32_t vorn_get_seq_point_for_native_offset(VornMethod *method, int32_t native_offset);
