// The System V placement of a signature's return value and arguments (`CallInfo`), computed once
// per signature and only read afterwards by call lowering, frame layout, the prolog, dynamic
// calls and the interpreter's native calls. Native signatures (`pinvoke`) use the native layout
// and the full eightbyte classification; managed ones use the engine's simpler struct rules that
// both sides of a managed call share. A struct is never split between registers and stack.
#pragma once

#include <cstddef>
#include <cstdint>

struct VornCfg;
struct VornClass;
struct VornMemManager;
struct VornMemPool;
struct VornMethodSignature;
struct VornType;

enum ArgStorage : uint8_t {
    ArgInIReg = 0,
    ArgInFloatReg = 1,
    ArgInDoubleReg = 2,
    ArgOnStack = 3,
    ArgValuetypeInReg = 4,
    ArgValuetypeAddrInIReg = 5,
    ArgValuetypeAddrOnStack = 6,
    ArgGSharedVtInReg = 7,
    ArgGSharedVtOnStack = 8,
    ArgGsharedvtVariableInReg = 9,
    ArgNone = 10,
};

// Eightbyte classes (no x87 classes).
enum ArgClass : uint8_t {
    ARG_CLASS_NO_CLASS = 0,
    ARG_CLASS_MEMORY = 1,
    ARG_CLASS_INTEGER = 2,
    ARG_CLASS_SSE = 3,
};

constexpr int AMD64_PARAM_REGS = 6;
constexpr int AMD64_FLOAT_PARAM_REGS = 8;
inline constexpr uint8_t param_regs[AMD64_PARAM_REGS] = {7, 6, 2, 1, 8, 9};  // rdi rsi rdx rcx r8 r9
inline constexpr uint8_t return_regs[2] = {0, 2};                             // rax rdx

struct ArgInfo {
    // Byte offset in the outgoing stack argument area; the running stack size when placed, also
    // for a value that ends in a register. 32 bits: 16 would wrap past 32 KiB of arguments.
    int32_t offset;
    uint8_t reg;
    uint8_t storage;          // ArgStorage
    uint8_t pair_storage[2];  // ArgStorage of each eightbyte of an ArgValuetypeInReg value
    uint8_t pair_regs[2];
    int32_t pair_size[2];  // bytes of data in each eightbyte: 1, 2, 4 or 8 (the second may be 0)
    int32_t nregs;
    int32_t arg_size;        // bytes on the stack, a multiple of 8
    int32_t small_arg_size;  // 1, 2 or 4 for 8-, 16- and 32-bit integers, else 0
    uint32_t is_signed : 1;
};

struct CallInfo {
    int32_t nargs;
    uint32_t stack_usage;
    uint32_t int_reg_usage;
    uint32_t float_reg_usage;
    int32_t gsharedvt;
    int32_t vret_arg_index;
    ArgInfo ret;
    ArgInfo sig_cookie;
    ArgInfo args[1];  // nargs entries (one more allocated): `this` first, then the parameters
};

static_assert(ArgInIReg == 0 && ArgInFloatReg == 1 && ArgInDoubleReg == 2 && ArgOnStack == 3);
static_assert(ArgValuetypeInReg == 4 && ArgValuetypeAddrInIReg == 5 && ArgValuetypeAddrOnStack == 6);
static_assert(ArgGSharedVtInReg == 7 && ArgGSharedVtOnStack == 8 && ArgGsharedvtVariableInReg == 9 && ArgNone == 10);
static_assert(offsetof(ArgInfo, offset) == 0 && offsetof(ArgInfo, reg) == 4 && offsetof(ArgInfo, storage) == 5);
static_assert(offsetof(CallInfo, ret) == 24 && sizeof(ArgInfo) == 36);

// One entry of a struct's flattened field list: never a struct type.
struct FlatField {
    VornType *type;
    uint32_t size;
    uint32_t offset;  // from the start of the outermost struct's data
};

struct VornJitArgumentInfo {
    uint16_t size;
    uint16_t offset;
    uint16_t pad;
};

// The placement of `sig`, zero-filled in one block from `mp`, or from the heap (freed with
// vorneg_g_free) when `mp` is null.
CallInfo *get_call_info(VornMemPool *mp, VornMethodSignature *sig);
int vorn_arch_get_argument_info(VornMethodSignature *csig, int param_count, VornJitArgumentInfo *arg_info);
bool vorn_arch_tailcall_supported(VornCfg *cfg, VornMethodSignature *caller_sig, VornMethodSignature *callee_sig,
                                  bool virtual_);
CallInfo *vorn_arch_get_interp_native_call_info(VornMemManager *mem_manager, VornMethodSignature *sig);
void vorn_arch_free_interp_native_call_info(CallInfo *info);

// The eightbyte class of a non-struct type merged with `class1`.
ArgClass merge_argument_class_from_type(VornType *type, ArgClass class1);

struct GArray;
// Appends the flattened fields of `klass` (native or managed layout) at `base` to `fields`, a
// GArray of FlatField.
void collect_field_info_nested(VornClass *klass, GArray *fields, int base, bool native, bool unicode);
