// Front ends of the delegate wrappers: Invoke (plain, open over a virtual method, bound to a
// static method's first argument), BeginInvoke and EndInvoke. Shapes that user metadata
// controls and no delegate may have (Invoke without `this`, a delegate not directly under
// MulticastDelegate) get a wrapper whose body throws InvalidProgramException.
#pragma once

#include "metadata/class/class-internals.h"

struct VornObject;

VornMethod *vorn_marshal_get_delegate_invoke(VornMethod *method, VornObject *delegate);
VornMethod *vorn_marshal_get_delegate_invoke_internal(VornMethod *method, bool callvirt,
                                                      bool static_method_with_first_arg_bound,
                                                      VornMethod *target_method);
int vorn_marshal_get_delegate_invoke_subtype(VornMethod *method, VornObject *delegate);
VornMethod *vorn_marshal_get_delegate_begin_invoke(VornMethod *method);
VornMethod *vorn_marshal_get_delegate_end_invoke(VornMethod *method);

// The wrapper's maximum stack for a parameter count, or -1 when the header cannot hold it.
int vorn_marshal_wrapper_max_stack(int param_count);
// An uncached wrapper of the given kind whose body throws the named core-library exception.
VornMethod *vorn_marshal_throwing_wrapper(VornMethod *method, int wrapper_type, VornMethodSignature *sig,
                                          const char *exc_name, const char *msg);
