// The interpreter's settings and statistics (see interp-options.h).
#include "interp/core/interp-options.h"

int32_t vorn_interp_opt = INTERP_OPT_START;
int32_t vorn_interp_traceopt;
VornInterpStats vorn_interp_stats;
