// Doubles of the front-end services call placement asks when the driver's linear-scan step
// reaches frame layout: tail calls reported as their condition.
#include "jit/mini-type-services.h"

bool vorn_is_supported_tailcall_helper(bool condition, const char *) { return condition; }
