// The System V placement of a signature's return value and arguments (`CallInfo`), computed once
// per signature and only read afterwards by call lowering, frame layout, the prolog, dynamic
// calls and the interpreter's native calls. Native signatures (`pinvoke`) use the native layout
// and the full eightbyte classification; managed ones use the engine's simpler struct rules that
// both sides of a managed call share. A struct is never split between registers and stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "arch/amd64/amd64-arg-placement.h"

struct VornCfg;
struct VornClass;
struct VornMemManager;
struct VornMemPool;
struct VornMethodSignature;
struct VornType;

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
