// The entries compiled code calls for JIT helper calls: the helper itself when it was registered
// without a wrapper, otherwise its managed-to-native wrapper, compiled on demand behind a JIT
// trampoline made once per helper. vorn_icall_get_wrapper is the do-compile-false form.
#pragma once

struct VornJitICallInfo;
struct VornMethod;

// The helper's managed-to-native wrapper method; only the interruption checkpoint's wrapper
// skips the pending-exception check after the call.
VornMethod *vorn_icall_get_wrapper_method(VornJitICallInfo *callinfo);
// The function pointer compiled code calls for the helper: the compiled wrapper with do_compile,
// otherwise the wrapper when it is known and else a JIT trampoline to it.
void *vorn_icall_get_wrapper_full(VornJitICallInfo *callinfo, bool do_compile);
// The callable address of a helper call, its wrapper created on first use.
void *vorn_icall_get_wrapper(VornJitICallInfo *callinfo);
