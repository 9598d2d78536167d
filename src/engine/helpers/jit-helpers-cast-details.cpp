// The classes of a failing cast, kept on the thread for the InvalidCastException message when the
// debug option "casts" asks for them (runtime callback slot 7). Without the option nothing is
// recorded, so a cast costs nothing extra.
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exceptions.h"
#include "engine/runtime/jit-tls.h"

void vorn_set_cast_details(VornClass *from, VornClass *to)
{
    if (!mini_get_debug_options()->casts)
        return;
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    if (!jit_tls)
        return;
    jit_tls->class_cast_from = from;
    jit_tls->class_cast_to = to;
}
