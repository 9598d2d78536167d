// Double of the JIT front end's type services (jit/mini-type-services.h) until the front end
// lands: no generic sharing by value, and a tail-call reporter that records the last refused
// condition. The back-end kind of a type is the engine's (mini_get_underlying_type).
#include "jit/mini-type-services.h"

#include "support/jit-front-end-double.h"

const char *jit_front_end_double::last_refused_tailcall;

bool mini_is_gsharedvt_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_signature(VornMethodSignature *) { return false; }

bool vorn_is_supported_tailcall_helper(bool condition, const char *text)
{
    if (!condition)
        jit_front_end_double::last_refused_tailcall = text;
    return condition;
}
