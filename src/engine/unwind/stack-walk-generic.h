// The generic context of a frame of shared generic code: the word the frame keeps (a class vtable,
// or a method runtime generic context for methods with their own type arguments), the
// instantiations it stands for, and the instantiated method the frame runs.
#pragma once

#include "metadata/types/generic-inst.h"
#include "utils/threads/vorn-context.h"

struct VornJitInfo;
struct VornMethod;

// Whether shared code of the method finds its generic context in its runtime generic context
// argument (methods with their own type arguments, static methods, methods of value types and
// default interface methods) rather than in `this`.
bool vorn_generic_context_in_rgctx(VornMethod *method);
// The generic-sharing word of the frame ctx describes; null for code that is not shared (or a
// null `this`).
void *vorn_get_generic_info_from_stack_frame(VornJitInfo *ji, VornContext *ctx);
// The class and method instantiations the word stands for.
VornGenericContext vorn_get_generic_context_from_stack_frame(VornJitInfo *ji, void *generic_info);
// The instantiated method the frame runs; the JIT info's own method without a word.
VornMethod *get_method_from_stack_frame(VornJitInfo *ji, void *generic_info);
