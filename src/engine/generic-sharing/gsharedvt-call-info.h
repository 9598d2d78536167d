// Calls between code shared over value types ("gsharedvt", which passes type-parameter values by
// reference and returns them through a hidden buffer) and ordinary code. A call-info record says
// how an adapter moves each argument slot between the two conventions and how it moves the
// return value; the adapter's trampoline reads it at the pinned offsets below.
//
// Slots: 0-5 the integer argument registers in argument order, 6-13 xmm0-xmm7, then the stack
// arguments: 16 + offset / 8 on the caller's side, 14 + offset / 8 on the callee's side.
#pragma once

#include <cstddef>
#include <cstdint>

struct CallInfo;
struct VornError;
struct VornMemManager;
struct VornMemPool;
struct VornMethodSignature;

// Argument conversions (bits 16-23 of a map source word).
enum VornGsharedvtArgMarshal : uint8_t {
    GSHAREDVT_ARG_NONE = 0,
    GSHAREDVT_ARG_BYVAL_TO_BYREF = 1,
    GSHAREDVT_ARG_BYREF_TO_BYVAL = 2,
    GSHAREDVT_ARG_BYREF_TO_BYVAL_I1 = 3,
    GSHAREDVT_ARG_BYREF_TO_BYVAL_U1 = 4,
    GSHAREDVT_ARG_BYREF_TO_BYVAL_I2 = 5,
    GSHAREDVT_ARG_BYREF_TO_BYVAL_U2 = 6,
    GSHAREDVT_ARG_BYREF_TO_BYVAL_I4 = 7,
    GSHAREDVT_ARG_BYREF_TO_BYVAL_U4 = 8,
};

// Return conversions (`ret_marshal`).
enum VornGsharedvtRetMarshal : int32_t {
    GSHAREDVT_RET_NONE = 0,
    GSHAREDVT_RET_I1 = 1,
    GSHAREDVT_RET_U1 = 2,
    GSHAREDVT_RET_I2 = 3,
    GSHAREDVT_RET_U2 = 4,
    GSHAREDVT_RET_I4 = 5,
    GSHAREDVT_RET_U4 = 6,
    GSHAREDVT_RET_I8 = 7,
    GSHAREDVT_RET_IREGS_1 = 8,
    GSHAREDVT_RET_R8 = 9,
};

constexpr int GSHAREDVT_FIRST_XMM_SLOT = 6;
constexpr int GSHAREDVT_CALLER_STACK_SLOT = 16;
constexpr int GSHAREDVT_CALLEE_STACK_SLOT = 14;
constexpr int GSHAREDVT_REG_SLOTS = 14;
// vcall_offset values that are not slot offsets.
constexpr int32_t GSHAREDVT_DIRECT_CALL = -1;
constexpr int32_t GSHAREDVT_DELEGATE_INVOKE = -2;

struct VornGSharedVtCallInfo {
    void *addr;
    int32_t ret_marshal;
    int32_t vret_arg_reg;
    int32_t vret_slot;
    int32_t stack_usage;
    int32_t map_count;
    int32_t vcall_offset;
    int32_t calli;
    int32_t gsharedvt_in;
    // GSHAREDVT_SHUFFLE_CALL when the trampoline lets vorn_amd64_start_gsharedvt_call move the
    // slots. Otherwise the call is direct, every pair copies a slot or passes its address, and
    // the trampoline moves the first inline_pairs pairs itself; the pairs after them keep an xmm
    // register where it is, and the trampoline leaves those registers untouched.
    int32_t inline_pairs;
    // How many integer argument registers (from rdi on) the trampoline saves and reloads: all six
    // for the shuffle routine, else those the pairs and the return buffer name.
    int32_t int_regs;
    // map_count pairs {source word, destination slot} follow the record.
    int32_t *map() { return reinterpret_cast<int32_t *>(this + 1); }
};
static_assert(offsetof(VornGSharedVtCallInfo, ret_marshal) == 8 && offsetof(VornGSharedVtCallInfo, vret_arg_reg) == 12);
static_assert(offsetof(VornGSharedVtCallInfo, vret_slot) == 16 && offsetof(VornGSharedVtCallInfo, stack_usage) == 20);
static_assert(offsetof(VornGSharedVtCallInfo, map_count) == 24 && offsetof(VornGSharedVtCallInfo, inline_pairs) == 40);
static_assert(offsetof(VornGSharedVtCallInfo, int_regs) == 44);
static_assert(sizeof(VornGSharedVtCallInfo) == 48);

constexpr int32_t GSHAREDVT_SHUFFLE_CALL = -1;

// A map source word's parts.
constexpr int gsharedvt_map_source_slot(int32_t word) { return word & 0xffff; }
constexpr int gsharedvt_map_marshal(int32_t word) { return (word >> 16) & 0xff; }
constexpr int gsharedvt_map_slot_count(int32_t word) { return (word >> 24) & 0xff; }

// The JIT's argument placement for a signature, installed at start-up (the engine library sits
// below the JIT). Records are refused with an error until it is installed.
using VornGSharedVtPlaceArgsFunc = CallInfo *(*)(VornMemPool *mp, VornMethodSignature *sig);
void vorn_gsharedvt_install_place_args(VornGSharedVtPlaceArgsFunc func);

// The record for calls from sig's side to gsig's side (gsharedvt_in) or back, from mem_manager.
// A shape no adapter can move (from the signatures' metadata) gives null with the error set.
VornGSharedVtCallInfo *vorn_arch_get_gsharedvt_call_info(VornMemManager *mem_manager, void *addr,
                                                         VornMethodSignature *normal_sig,
                                                         VornMethodSignature *gsharedvt_sig, bool gsharedvt_in,
                                                         int32_t vcall_offset, bool calli, VornError *error);

// Moves the caller's argument slots into the callee area as the record says and returns the code
// to call: calli_target for an indirect call, the receiver's slot for a virtual call, else addr.
// A virtual call on a null receiver gets code that throws NullReferenceException instead.
extern "C" void *vorn_amd64_start_gsharedvt_call(VornGSharedVtCallInfo *info, uint64_t *caller, uint64_t *callee,
                                                void *calli_target);
