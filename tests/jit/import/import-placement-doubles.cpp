// Doubles of the front-end services call placement asks when the driver's linear-scan step
// reaches frame layout: no generic sharing by value.
#include "jit/mini-type-services.h"

bool mini_is_gsharedvt_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_type(VornType *) { return false; }
bool mini_is_gsharedvt_variable_signature(VornMethodSignature *) { return false; }
