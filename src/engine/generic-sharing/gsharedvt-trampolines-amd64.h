// x86-64 code of the gsharedvt adapters: the argument trampoline (loads a call-info record into
// rax and jumps on) and the gsharedvt trampoline it jumps to, which saves the caller's argument
// registers, lets vorn_amd64_start_gsharedvt_call fill the callee's, calls the target and
// converts the return value. The trampoline frame is a plain rbp frame described by unwind
// operations, so exceptions thrown by the target unwind through it.
#pragma once

#include <cstdint>

struct VornGSharedVtCallInfo;
struct VornTrampInfo;

// Frame of the gsharedvt trampoline, relative to rbp.
constexpr int32_t VORN_GSHAREDVT_FRAME_INFO = -0x80;       // rax at entry: the call info
constexpr int32_t VORN_GSHAREDVT_FRAME_R10 = -0x78;        // r10 at entry, kept here around the shuffle routine
constexpr int32_t VORN_GSHAREDVT_FRAME_CALLER = -0x70;     // caller slots 0-13
constexpr int32_t VORN_GSHAREDVT_FRAME_SIZE = 0x80;
constexpr int32_t VORN_GSHAREDVT_CALLEE_REG_AREA = 0x70;
constexpr int VORN_GSHAREDVT_TRAMP_SIZE = 2048;
constexpr int VORN_GSHAREDVT_ARG_TRAMP_SIZE = 32;

// mov eax/rax, info; jmp target. In the default memory manager's code memory, registered as an
// unnamed trampoline.
uint8_t *vorn_arch_get_gsharedvt_arg_trampoline(VornGSharedVtCallInfo *info, void *target);
// A new gsharedvt trampoline in global code memory with its description (named
// "gsharedvt_trampoline") in *info. The precompiled form (aot) loads the shuffle routine from
// the GOT by its low-level function id; its description lists that patch.
uint8_t *vorn_arch_get_gsharedvt_trampoline(VornTrampInfo **info, bool aot);
