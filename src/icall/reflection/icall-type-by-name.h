// Caller lookup and type lookup by name: the stack-walk callback that finds the first frame of
// user code (passing over wrappers and the core library's System and System.Reflection
// plumbing), the calling assembly it gives, and "internal_from_name" of System.RuntimeTypeHandle.
// Names come from managed code and are untrusted: a name that does not parse or resolve gives
// null, or a managed exception when the caller asks for one, never more.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"

struct VornAssembly;
struct VornMethod;
struct VornObject;

// A walk callback (metadata/method-stack-walk.h); data is a VornMethod slot that starts null
// (or holds a method to pass over first) and receives the caller. True stops the walk.
bool get_caller_no_system_or_reflection(VornMethod *method, int32_t native_offset, int32_t il_offset, bool managed,
                                        void *data);
// The assembly of the first qualifying caller on the current thread, or null.
VornAssembly *vorn_runtime_get_caller_from_stack_mark(void *stack_mark);

// name: NUL-terminated UTF-8; res: the out slot of the type object. Errors (a failed parse,
// load or lookup, the type-load error) are kept only when throw_on_error is set.
void ves_icall_System_RuntimeTypeHandle_internal_from_name(char *name, void *stack_mark, VornObject **res,
                                                           bool throw_on_error, bool ignore_case, VornError *error);
void ves_icall_System_RuntimeTypeHandle_internal_from_name_raw(char *name, void *stack_mark, VornObject **res,
                                                               bool throw_on_error, bool ignore_case);
