// The doubles of interp-doubles.h: the test binary links them instead of the placeholders.
#include "interp-doubles.h"

#include "interp/interp-services.h"
#include "interp/transform.h"

namespace interp_doubles {

bool tiering_on;
int inline_checks;
int inline_checks_without_inlining;

void reset()
{
    tiering_on = false;
    inline_checks = inline_checks_without_inlining = 0;
}

} // namespace interp_doubles


bool interp_method_check_inlining(InterpTransformState *td, VornMethod *, VornMethodSignature *)
{
    interp_doubles::inline_checks++;
    if (td->no_inlining)
        interp_doubles::inline_checks_without_inlining++;
    return false;
}

bool interp_inline_method(InterpTransformState *, VornMethod *, VornMethodHeader *, VornError *) { return false; }

bool interp_inline_newobj(InterpTransformState *, VornMethod *, VornMethodSignature *, int, InterpStackSlot *, bool)
{
    return false;
}

bool interp_emit_simd_intrinsics(InterpTransformState *, VornMethod *, VornMethodSignature *, bool) { return false; }

bool vorn_interp_tiering_enabled(void) { return interp_doubles::tiering_on; }

void vorn_interp_register_imethod_data_items(void **, GSList *) {}
