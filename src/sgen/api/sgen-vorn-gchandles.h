// The runtime's side of the GC handles: the values the rest of the runtime holds are the
// collector's handle values shifted left by one, so the holder may use the low bit.
// Invariant: a runtime value whose collector half does not fit 32 bits names no table, as a
// collector value with low bits 0, 6 or 7 does: it reads null and changes nothing.
#pragma once

#include "sgen/collection/sgen-gchandles.h"
#include "utils/diagnostics/vorn-error-services.h"

VornGCHandle vorn_gchandle_new_weakref_internal(VornObject *obj, bool track_resurrection);
void vorn_gchandle_set_target(VornGCHandle gchandle, VornObject *obj);

// The collector's handle of a runtime value; 0 (no handle) when the value names none.
SgenGCHandle vorn_gchandle_to_sgen(VornGCHandle gchandle);
