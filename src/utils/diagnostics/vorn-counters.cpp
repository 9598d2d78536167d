// Empty performance counters: registration keeps nothing, so counting costs only the
// caller's own increments.
#include "utils/diagnostics/vorn-counters.h"

void vorn_counters_init(void) {}

void vorn_counters_register(const char*, int, void*) {}

void vorn_counters_dump(int, void*) {}

void vorn_runtime_resource_check_limit(int, uintptr_t) {}
