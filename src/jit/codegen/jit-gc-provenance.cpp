// The collector's callback table of the JIT and its allocation-provenance query, which walks the
// current thread's stack (see jit-gc-hooks.h). Apart from the per-compile hooks, so that code
// which only compiles does not link the stack walker.
#include "engine/unwind/stack-walk.h"
#include "engine/interp-glue/interp-switch.h"
#include "engine/interp-glue/interp-callbacks.h"
#include "jit/codegen/jit-gc-hooks.h"
#include "marshal/wrappers/wrapper-types.h"
#include "metadata/class/class-internals.h"
#include "vm/tables/gc-services.h"
#include "vm/tables/jit-info.h"

namespace {

bool find_provenance(VornStackFrameInfo *frame, VornContext *, void *data)
{
    if (!frame->ji)
        return false;
    VornMethod *method = vorn_jit_info_get_method(frame->ji);
    if (!method || method->wrapper_type != VORN_WRAPPER_NONE)
        return false;
    *static_cast<VornMethod **>(data) = method;
    return true;
}

void *provenance_callback() { return get_provenance_func(); }

} // namespace

VornMethod *get_provenance_func(void)
{
    VornMethod *method = nullptr;
    vorn_walk_stack_with_ctx(find_provenance, nullptr, VORN_UNWIND_LOOKUP_ACTUAL_METHOD, &method);
    return method;
}

void mini_gc_init(void)
{
    VornGCCallbacks callbacks = {};
    callbacks.get_provenance_func = provenance_callback;
    if (vorn_use_interpreter)
        callbacks.interp_mark_func = mini_get_interp_callbacks()->mark_stack;
    vorn_gc_set_gc_callbacks(&callbacks);
}
