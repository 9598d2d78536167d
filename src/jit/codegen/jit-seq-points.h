// The per-method sequence-point table (compact, or with "gen-seq-points" the debugger's form with
// successor lists): built after code emission from the compile unit's sequence-point
// instructions, registered for the method in the default load context's
// JIT memory-manager data (under that manager's lock, the first registration winning) and
// pointed to by the method's JIT info; lookups answer the IL offset of a native offset.
#pragma once

#include <cstdint>

#include "engine/debugger/seq-point-lookup.h"

struct SeqPoint;
struct VornCfg;
struct VornJitInfo;
struct VornMethod;
struct VornSeqPointInfo;

// Builds and registers the table of cfg's method; nothing when the unit has no sequence points.
void vorn_save_seq_point_info(VornCfg *cfg, VornJitInfo *jinfo);
