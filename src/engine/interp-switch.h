// The interpreter switch, the table every engine call into the interpreter goes through (the
// interpreter installs it at start-up; its layout is the interpreter's), the count of methods
// published as interpreter code, and the JIT's publication statistics. They live below both code
// generators, which read them, and the start-up layer, which sets them.
#pragma once

#include <cstdint>

struct VornEECallbacks;

extern bool vorn_use_interpreter;
void mini_install_interp_callbacks(const VornEECallbacks *callbacks);
const VornEECallbacks *mini_get_interp_callbacks(void);
// Counts a method published as interpreter code ("Methods using the interpreter").
void vorn_jit_count_interp_method(void);
// The counter vorn_jit_count_interp_method adds to, for the counters facility.
int32_t *vorn_jit_interp_method_counter(void);
