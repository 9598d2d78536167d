// The engine's runtime invoke: the per-method record runtime_invoke_hash keeps (compiled target,
// compiled runtime-invoke wrapper, vtable, return-box class), built once and never changed.
#pragma once

#include <cstdint>

struct VornClass;
struct VornMethodSignature;
struct VornVtable;

struct VornRuntimeInvokeInfo {
    void *compiled_method;  // target code (with its trampoline when needed); null for array accessors
    void *runtime_invoke;   // compiled runtime-invoke wrapper
    VornVtable *vtable;
    void *dyn_call_info;    // dynamic-call descriptor; never prepared in this engine's modes
    VornClass *ret_box_class;
    VornMethodSignature *sig;
    int32_t gsharedvt_invoke;
    uint8_t use_interp;
    void *wrapper_arg;
};

struct VornJitDynamicMethodInfo;
struct VornMethod;
// A dynamic method's compiled-code record, or null (under its memory manager's lock).
VornJitDynamicMethodInfo *vorn_dynamic_code_hash_lookup(VornMethod *method);
