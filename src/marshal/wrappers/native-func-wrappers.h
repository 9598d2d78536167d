// Managed-to-native wrappers that call a native function given by address: the indirect form
// compiled code uses for a calli through an unmanaged signature (the address is the wrapper's
// first argument), and whether an assembly lets the runtime marshal its native calls.
#pragma once

#include "metadata/class/class-internals.h"

struct VornAssembly;

// True unless the assembly carries System.Runtime.CompilerServices.DisableRuntimeMarshallingAttribute
// (a missing attribute class or unreadable attributes also answer true); computed once per assembly.
bool runtime_marshalling_enabled(VornAssembly *assembly);

// The wrapper through which a method of `klass` calls a native function through the unmanaged
// signature `sig`: its own signature is `sig` with the function pointer as an added first IntPtr
// argument and no platform-invoke mark. One wrapper per signature in the class's image. Null for
// a signature the wrapper cannot take (not native, with `this`, or with type parameters).
VornMethod *vorn_marshal_get_native_func_wrapper_indirect(VornClass *klass, VornMethodSignature *sig, bool aot);

// Whether start-up switched to precompiled wrappers (vorn_marshal_use_aot_wrappers).
bool vorn_marshal_aot_wrappers_in_use(void);
