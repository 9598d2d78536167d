// The precompiled-code queries compile on demand asks. No precompiled module is ever loaded by
// this program, so every method has none; the answer is final, not a stand-in.
#include "engine/aot-runtime.h"

#include "utils/vorn-error.h"

void *vorn_aot_get_method(VornMethod *, VornError *error)
{
    error_init(error);
    return nullptr;
}
