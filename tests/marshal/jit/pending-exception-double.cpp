// Double of the runtime core's slow path of the internal-call error rule, which the runtime
// core has not built yet: a set error record becomes the calling thread's pending exception
// (the runtime core's vorn_error_set_pending_exception), which the internal call's wrapper
// throws on return.
#include "utils/vorn-error.h"

void vorn_error_set_pending_exception(VornError *error);

bool vorn_error_set_pending_exception_slow(VornError *error)
{
    if (is_ok(error))
        return false;
    vorn_error_set_pending_exception(error);
    return true;
}
