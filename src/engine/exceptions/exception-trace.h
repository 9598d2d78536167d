// Stack traces for the class library: the managed stack-frame objects an exception's recorded
// trace becomes, and the frame a caller asks for by depth.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/objects/object-layout.h"

// The core library's System.Diagnostics.VornStackFrame, field for field. A frame without a
// JIT info leaves every field zero.
struct VornStackFrame {
    VornObject object;
    int32_t il_offset;
    int32_t native_offset;
    int64_t method_address;
    uint32_t method_index;
    VornObject *method;
    VornString *internal_method_name;
    VornString *file_name;
    int32_t line_number;
    int32_t column_number;
};

static_assert(offsetof(VornStackFrame, il_offset) == 16 && offsetof(VornStackFrame, native_offset) == 20);
static_assert(offsetof(VornStackFrame, method_address) == 24 && offsetof(VornStackFrame, method_index) == 32);
static_assert(offsetof(VornStackFrame, method) == 40 && offsetof(VornStackFrame, internal_method_name) == 48);
static_assert(offsetof(VornStackFrame, file_name) == 56 && offsetof(VornStackFrame, line_number) == 64);
static_assert(offsetof(VornStackFrame, column_number) == 68 && sizeof(VornStackFrame) == 72);

// The method index of a frame of code compiled here (no precompiled image).
constexpr uint32_t VORN_STACK_FRAME_NO_METHOD_INDEX = 0xffffff;

struct VornJitInfo;
// The JIT info of one recorded frame (address, generic context, JIT info): the one covering its
// address, else (interpreted code is not in the JIT info table) the recorded one when it is an
// interpreted method's whose code holds the address. A forged word is never followed.
VornJitInfo *vorn_trace_frame_jit_info(const uintptr_t *triple);
