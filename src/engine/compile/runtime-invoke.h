// The engine's runtime invoke: the per-method record runtime_invoke_hash keeps (compiled target,
// compiled runtime-invoke wrapper or dynamic-call descriptor, vtable, return-box class), built
// once and never changed. The dynamic calls are the code generator's, installed at start-up.
#pragma once

#include <cstdint>

struct ArchDynCallInfo;
struct VornClass;
struct VornMethodSignature;
struct VornVtable;

struct VornRuntimeInvokeInfo {
    void *compiled_method;  // target code (with its trampoline when needed); null for array accessors
    void *runtime_invoke;   // compiled runtime-invoke wrapper
    VornVtable *vtable;
    ArchDynCallInfo *dyn_call_info;  // dynamic-call descriptor ("dyn-runtime-invoke"), or null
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

// The code generator's dynamic calls: a signature prepared once (null when its placement does not
// fit the flat argument buffer), arguments packed into that buffer, the result unpacked after.
struct VornDynCallServices {
    ArchDynCallInfo *(*prepare)(VornMethodSignature *sig);
    void (*free)(ArchDynCallInfo *info);
    int (*get_buf_size)(ArchDynCallInfo *info);
    void (*start)(ArchDynCallInfo *info, void **args, uint8_t *ret, uint8_t *buf);
    void (*finish)(ArchDynCallInfo *info, uint8_t *buf);
};
void vorn_runtime_invoke_install_dyn_call(const VornDynCallServices *services);

// What vorn_jit_runtime_invoke_entry answers: the wrapper may be called directly from now on, not
// yet (the method's class is still to be initialised by an ordinary invoke), or never (the method
// or this engine's mode needs the native path every time).
enum VornRuntimeInvokeEntryState : int32_t {
    VORN_RUNTIME_INVOKE_ENTRY_NEVER = -1,
    VORN_RUNTIME_INVOKE_ENTRY_NOT_YET = 0,
    VORN_RUNTIME_INVOKE_ENTRY_READY = 1,
};
// The compiled runtime-invoke wrapper of a method and the target code it calls, for managed code
// that calls the wrapper itself as wrapper(this, argument words, exception slot, target) with a
// managed call. Only records that live as long as the method's reflection object are handed out:
// never those of dynamic methods or collectible memory managers, never while methods may run in
// the interpreter, and never for a dynamic-call record, which has no wrapper of its own.
VornRuntimeInvokeEntryState vorn_jit_runtime_invoke_entry(VornMethod *method, void **wrapper, void **target);

// Empties every thread's cache of runtime-invoke records; called before any record is freed.
void vorn_runtime_invoke_forget_cached(void);
// The value destructor of runtime_invoke_hash: the descriptor, then the record.
void runtime_invoke_info_free(void *info);
