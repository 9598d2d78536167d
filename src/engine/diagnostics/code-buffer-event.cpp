// The engine's code-buffer event (see code-buffer-event.h).
#include "engine/diagnostics/code-buffer-event.h"

#include "metadata/profiler/profiler.h"

// Turns a half-open code range into a start and a byte length, skipping the profiler while its
// listener count is zero.
void vorn_raise_code_buffer_event(const uint8_t *start, const uint8_t *end, VornCodeBufferKind kind, const void *data)
{
    if (vorn_profiler_counters.jit_code_buffer_count)
        vorn_profiler_raise_jit_code_buffer(start, (uint64_t)(end - start), kind, data);
}
