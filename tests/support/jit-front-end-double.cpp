// Double of the JIT front end's tail-call reporter (jit/mini-type-services.h) until the front
// end lands: it records the last refused condition. The back-end kind of a type and the
// value-type sharing tests are the engine's.
#include "jit/mini-type-services.h"

#include "support/jit-front-end-double.h"

const char *jit_front_end_double::last_refused_tailcall;

bool vorn_is_supported_tailcall_helper(bool condition, const char *text)
{
    if (!condition)
        jit_front_end_double::last_refused_tailcall = text;
    return condition;
}
