// Wrapper bodies for delegates, internal calls and helper calls, and the argument-saving and
// result-restoring sequences of the asynchronous delegate bodies. They are slots of the
// emitter table; the two sequences are also used directly.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"

struct VornMethodBuilder;
struct VornJitICallInfo;

// How a handle-style internal call receives a parameter.
enum VornIcallHandleKind : uint8_t {
    ICALL_HANDLES_WRAP_NONE = 0,
    ICALL_HANDLES_WRAP_OBJ = 1,
    ICALL_HANDLES_WRAP_OBJ_INOUT = 2,
    ICALL_HANDLES_WRAP_OBJ_OUT = 3,
    ICALL_HANDLES_WRAP_VALUETYPE_REF = 4,
};

// Stores the address of every argument into a stack array; answers the local holding it.
int vorn_mb_emit_save_args(VornMethodBuilder *mb, VornMethodSignature *sig, bool save_this);
// Unboxes the object on the stack as the return type and returns.
void vorn_mb_emit_restore_result(VornMethodBuilder *mb, VornType *return_type);
// Copies a string for the builder's method: heap for a dynamic builder, else its image.
char *vorn_mb_strdup(VornMethodBuilder *mb, const char *s);

void emit_delegate_begin_invoke_ilgen(VornMethodBuilder *mb, VornMethodSignature *sig);
void emit_delegate_end_invoke_ilgen(VornMethodBuilder *mb, VornMethodSignature *sig);
void emit_delegate_invoke_internal_ilgen(VornMethodBuilder *mb, VornMethodSignature *sig,
                                         VornMethodSignature *invoke_sig, VornMethodSignature *target_method_sig,
                                         bool static_method_with_first_arg_bound, bool callvirt, bool closed_over_null,
                                         VornMethod *method, VornMethod *target_method, VornGenericContext *ctx,
                                         VornGenericContainer *container);
void emit_generic_array_helper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig);
void emit_thunk_invoke_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig);
void emit_create_string_hack_ilgen(VornMethodBuilder *mb, VornMethodSignature *csig, VornMethod *res);
void emit_native_icall_wrapper_ilgen(VornMethodBuilder *mb, VornMethod *method, VornMethodSignature *csig,
                                     bool check_exceptions, bool aot, VornMethodPInvoke *piinfo);
void emit_icall_wrapper_ilgen(VornMethodBuilder *mb, VornJitICallInfo *callinfo, VornMethodSignature *csig2,
                              bool check_exceptions);
void emit_vtfixup_ftnptr_ilgen(VornMethodBuilder *mb, VornMethod *method, int param_count, uint16_t type);

// The thread-interruption checkpoint with vorn_thread_interruption_checkpoint, skipped in the
// wrapper of that helper itself (its name contains the helper's name).
void vorn_marshal_emit_checkpoint_unless_self(VornMethodBuilder *mb);
// The GC-safe transition around a native call (cookie local returned by enter).
int gc_safe_transition_builder_emit_enter(VornMethodBuilder *mb, VornMethod *method, bool func_param, bool aot);
void gc_safe_transition_builder_emit_exit(VornMethodBuilder *mb, int cookie);
