// The interpreter's settings and statistics (see interp-options.h).
#include "interp/interp-options.h"

int32_t vorn_interp_opt = INTERP_OPT_DEFAULT & INTERP_OPT_BUILT;
int32_t vorn_interp_traceopt;
GSList *vorn_interp_jit_classes;
GSList *vorn_interp_only_classes;
VornInterpStats vorn_interp_stats;
