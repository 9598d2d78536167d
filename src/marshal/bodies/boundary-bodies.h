// Bodies of the wrappers that carry calls across the managed boundary through platform invoke:
// managed-to-native (a managed caller reaching a native function) and native-to-managed (a
// native caller entering a managed method), with the GC-unsafe transition of the latter. The
// per-parameter conversions come from vorn_emit_marshal, one phase at a time.
#pragma once

#include <cstdint>

#include "metadata/class/class-internals.h"

struct VornMethodBuilder;
struct VornMarshalSpec;
struct VornEmitMarshalContext;
struct VornError;

enum VornNativeWrapperFlags : uint32_t {
    VORN_NATIVE_WRAPPER_AOT = 0x01,
    VORN_NATIVE_WRAPPER_CHECK_EXCEPTIONS = 0x02,
    VORN_NATIVE_WRAPPER_FUNC_PARAM = 0x04,
    VORN_NATIVE_WRAPPER_FUNC_PARAM_UNBOXED = 0x08,
    VORN_NATIVE_WRAPPER_SKIP_GC_TRANS = 0x10,
    VORN_NATIVE_WRAPPER_RUNTIME_MARSHALLING_ENABLED = 0x20,
};

void emit_native_wrapper_ilgen(VornImage *image, VornMethodBuilder *mb, VornMethodSignature *sig,
                               VornMethodPInvoke *piinfo, VornMarshalSpec **mspecs, void *func, uint32_t flags);
void emit_managed_wrapper_ilgen(VornMethodBuilder *mb, VornMethodSignature *invoke_sig, VornMarshalSpec **mspecs,
                                VornEmitMarshalContext *m, VornMethod *method, uintptr_t target_handle,
                                bool runtime_init_callback, VornError *error);
// Slots 30 and 31: a throw of a marshalling error, and the scalar step used when runtime
// marshalling is disabled.
void emit_marshal_directive_exception_ilgen(VornEmitMarshalContext *m, int argnum, const char *msg);
int emit_marshal_scalar_ilgen(VornEmitMarshalContext *m, int argnum, VornType *t, VornMarshalSpec *spec, int conv_arg,
                              VornType **conv_arg_type, int action);
