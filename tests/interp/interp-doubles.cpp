// The doubles of interp-doubles.h: the test binary links them instead of the placeholders.
#include "interp-doubles.h"

#include "interp/interp-services.h"
#include "interp/transform.h"

namespace interp_doubles {

void reset() {}

} // namespace interp_doubles

bool interp_emit_simd_intrinsics(InterpTransformState *, VornMethod *, VornMethodSignature *, bool) { return false; }
