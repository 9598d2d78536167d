// Performance counters. In this system they are empty operations: callers register their
// statistics so that the places which count stay in the code, but nothing is kept or dumped.
#pragma once

#include <cstdint>

void vorn_counters_init(void);
void vorn_counters_register(const char* name, int type, void* address);
void vorn_counters_dump(int section_mask, void* output);
void vorn_runtime_resource_check_limit(int resource_type, uintptr_t value);
