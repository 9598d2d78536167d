// The profiler's code-buffer event for code the engine generates (trampolines, thunks, the
// exception-handling entry points). The kinds are the profiler's buffer-kind numbers; the event
// goes out only while some profiler listens for code buffers.
#pragma once

#include <cstdint>

enum VornCodeBufferKind : uint32_t {
    VORN_CODE_BUFFER_METHOD_TRAMPOLINE = 2,
    VORN_CODE_BUFFER_IMT_TRAMPOLINE = 3,
    VORN_CODE_BUFFER_STATIC_RGCTX = 4,
    VORN_CODE_BUFFER_SPECIFIC_TRAMPOLINE = 5,
    VORN_CODE_BUFFER_HELPER = 6,
    VORN_CODE_BUFFER_DELEGATE_INVOKE = 8,
    VORN_CODE_BUFFER_EXCEPTION_HANDLING = 9,
};

// Reports [start, end) as generated code of the kind, with the kind's data word.
void vorn_raise_code_buffer_event(const uint8_t *start, const uint8_t *end, VornCodeBufferKind kind,
                                  const void *data);
