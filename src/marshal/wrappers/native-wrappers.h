// Managed-to-native front ends for internal calls (with the string-constructor redirect) and
// JIT helper calls. Platform invoke proper comes with the marshalling layer; until then its
// methods get a wrapper whose body throws NotSupportedException.
#pragma once

#include "metadata/class/class-internals.h"

struct VornJitICallInfo;

VornMethod *vorn_marshal_get_native_wrapper(VornMethod *method, bool check_exceptions, bool aot);
VornMethod *vorn_marshal_get_icall_wrapper(VornJitICallInfo *callinfo, bool check_exceptions);
