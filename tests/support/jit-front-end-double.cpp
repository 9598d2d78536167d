// Double of the JIT front end's type services (jit/mini-type-services.h) until the front end
// lands: no generic sharing by value. The back-end kind of a type is the engine's
// (mini_get_underlying_type).
#include "jit/mini-type-services.h"

bool mini_is_gsharedvt_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_signature(VornMethodSignature *) { return false; }
