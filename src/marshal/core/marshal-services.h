// What the marshalling layer takes from the layers below it, in one place: the type system's
// method free, the helper-call registry's ids, the raising of a failed error record and the
// internal calls' flags and services.
#pragma once

#include <cstdint>

// The helper-call registry: the ids wrapper IL carries raw (VornJitICallId) and its entries.
#include "icall/registry/jit-icall-reg.h"
#include "utils/diagnostics/vorn-error.h"
#include "vm/threads/threads.h"

struct VornMethod;

// Type system: frees a dynamic method (header, code, locals, data array, signature); does
// nothing for a method owned by an image or a memory manager.
#include "metadata/class/method-free.h"

// Hands a failed error record to the thread as its pending exception, which cleans it up; an ok
// record is only cleaned up.
inline void vorn_marshal_raise_pending(VornError *error)
{
    if (is_ok(error))
        vorn_error_cleanup(error);
    else
        vorn_error_set_pending_exception_slow(error);
}

// Internal calls: the native address of an internal call and its table flags.
enum : uint32_t {
    VORN_ICALL_FLAGS_FOREIGN = 0x02,
    VORN_ICALL_FLAGS_USES_HANDLES = 0x04,
    VORN_ICALL_FLAGS_NO_WRAPPER = 0x10,
    VORN_ICALL_FLAGS_NO_EXCEPTION = 0x20,
};
// The address that marks string constructors redirected to String factory methods.
void *vorn_string_ctor_redirect_address(void);

// Marshalling (per-parameter conversions): the context every phase gets, the phases, and the
// dispatch that emits one phase of one parameter and answers its conversion local.
struct VornMethodBuilder;
struct VornMethodPInvoke;
struct VornMarshalSpec;
struct VornType;
struct VornImage;

struct VornEmitMarshalContext {
    VornMethodBuilder *mb;
    VornMethodSignature *sig;
    VornMethodPInvoke *piinfo;
    int *orig_conv_args;
    int retobj_var;
    int vtaddr_var;
    VornClass *retobj_class;
    VornMethodSignature *csig;
    VornImage *image;
    bool runtime_marshalling_enabled;
};

enum MarshalAction : int {
    MARSHAL_ACTION_CONV_IN = 0,
    MARSHAL_ACTION_PUSH = 1,
    MARSHAL_ACTION_CONV_OUT = 2,
    MARSHAL_ACTION_CONV_RESULT = 3,
    MARSHAL_ACTION_MANAGED_CONV_IN = 4,
    MARSHAL_ACTION_MANAGED_CONV_OUT = 5,
    MARSHAL_ACTION_MANAGED_CONV_RESULT = 6,
};

int vorn_emit_marshal(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                      VornType **conv_arg_type, MarshalAction action);

// What this header's users also call, declared once beside the code that defines it.
#include "icall/registry/icall.h"
