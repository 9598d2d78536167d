// The interpreter's start-up: option parsing and the real callback table. vorn_ee_interp_init
// (interp-services.h) runs once, on the thread that starts the engine, before managed code runs.
#pragma once

#include <cstdint>

struct GSList;
struct VornEECallbacks;

// Applies a comma-separated option string to the optimisation bits opt and returns them:
// "jit=NAME" and "interp-only=NAME" prepend NAME to their list; any other piece names a pass by
// prefix ("inline", "cprop", "super", "bblocks", "tiering", "simd", "all"), set, or cleared when
// it starts with "-". Unknown pieces are ignored.
int32_t interp_parse_options(const char *options, int32_t opt, GSList **jit_classes, GSList **only_classes);

void interp_set_optimizations(int32_t opts);
void interp_cleanup(void);

// The table installed by vorn_ee_interp_init: the interpreter's functions in the slots built so
// far, the stub table's entries in the others.
extern const VornEECallbacks vorn_interp_callbacks;
