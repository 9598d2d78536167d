// Stack walking: turns a register context of a thread into frames (compiled methods, trampolines,
// managed-to-native transitions from the last-managed-frame chain, interpreter sequences).
#pragma once

#include <cstdint>

#include "utils/vorn-context.h"

struct VornJitInfo;
struct VornJitTls;
struct VornLmf;
struct VornMethod;

enum VornStackFrameType : int32_t {
    FRAME_TYPE_MANAGED = 0,
    FRAME_TYPE_DEBUGGER_INVOKE = 1,
    FRAME_TYPE_MANAGED_TO_NATIVE = 2,
    FRAME_TYPE_TRAMPOLINE = 3,
    FRAME_TYPE_INTERP = 4,
    FRAME_TYPE_INTERP_TO_MANAGED = 5,
    FRAME_TYPE_INTERP_TO_MANAGED_WITH_CTX = 6,
    FRAME_TYPE_INTERP_ENTRY = 7,
    FRAME_TYPE_JIT_ENTRY = 8,
    FRAME_TYPE_IL_STATE = 9,
};

// Walk options.
enum VornUnwindOptions : uint32_t {
    VORN_UNWIND_NONE = 0,
    VORN_UNWIND_LOOKUP_IL_OFFSET = 1,
    VORN_UNWIND_LOOKUP_ACTUAL_METHOD = 2,
    VORN_UNWIND_REG_LOCATIONS = 4,
};

// Callee-saved registers whose save locations a walk can collect (indexed by hardware number).
constexpr int VORN_MAX_SAVED_REG_LOCATIONS = 16;

struct VornStackFrameInfo {
    VornStackFrameType type;
    VornJitInfo *ji;
    VornMethod *method;
    VornMethod *actual_method;
    int32_t managed;
    int32_t async_context;
    int32_t native_offset;
    int32_t il_offset;
    void *interp_exit;
    void *interpreter_frame;
    uint8_t *frame_address;
    VornLmf *lmf;
    uint32_t unwind_info_length;
    uint8_t *unwind_info;
    uintptr_t **saved_reg_locations;
    void *il_state;
};

// The frame's encoded unwind program (its own unwind part, or the cached program of its index).
uint8_t *vorn_jinfo_get_unwind_info(VornJitInfo *ji, uint32_t *unwind_info_len);
uint32_t vorn_jinfo_get_epilog_size(VornJitInfo *ji);
