// One frame of a stack walk as the engine's walker reports it to a walk callback, and the walk
// options. The engine's walker (engine/unwind/stack-walk.h) produces these records; the type system,
// the lowest layer that reads them, walks the current thread through its stack-walk upcall
// (metadata/hooks/metadata-upcalls.h), so the record lives here. Only frames of kinds 0, 4 and 9
// carry a method.
#pragma once

#include <cstdint>

struct VornContext;
struct VornJitInfo;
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
    // An interpreter frame that runs one of its own clauses in an invocation of its own: the
    // clause's code range. Only the frame's clauses whose try block lies inside it belong to that
    // invocation; the others are left to the invocation that started the clause. Null otherwise.
    uint8_t *clause_scope_start;
    uint8_t *clause_scope_end;
    // The bottom frame of an interpreter run that compiled code entered: an exception none of the
    // run's frames catches goes on to that code. False for every other frame.
    int32_t interp_entered_from_compiled;
};

// Called per frame; true stops the walk.
typedef bool (*VornJitStackWalk)(VornStackFrameInfo *frame, VornContext *ctx, void *user_data);
