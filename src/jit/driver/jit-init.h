// JIT entries engine start-up calls: the front end's initialisation, the accessors of a
// method's call context that profilers use, and the SIMD intrinsics set-up.
#pragma once

#include <cstdint>

void vorn_simd_intrinsics_init(void);

bool mini_profiler_context_enable(void);
void *mini_profiler_context_get_this(void *context);
void *mini_profiler_context_get_argument(void *context, uint32_t position);
void *mini_profiler_context_get_local(void *context, uint32_t position);
void *mini_profiler_context_get_result(void *context);
void mini_profiler_context_free_buffer(void *buffer);

// What this header's users also call, declared once beside the code that defines it.
#include "jit/driver/jit-driver.h"
