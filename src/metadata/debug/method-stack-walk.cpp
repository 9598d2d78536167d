// Stack walks for the type system and reflection (see method-stack-walk.h). The adapter hands
// the frames that carry a method to the caller's callback and passes over transitions,
// trampolines and interpreter boundaries; a frame kind the walker never produces is a fault.
#include "metadata/debug/method-stack-walk.h"

#include "eglib/glib.h"
#include "metadata/class/class-internals.h"
#include "metadata/debug/stack-frame-info.h"
#include "metadata/hooks/metadata-upcalls.h"

namespace {

struct StackWalkUserData {
    VornStackWalk func;
    void *user_data;
};

bool stack_walk_adapter(VornStackFrameInfo *frame, VornContext *, void *data)
{
    auto *d = static_cast<StackWalkUserData *>(data);
    switch (frame->type) {
    case FRAME_TYPE_DEBUGGER_INVOKE:
    case FRAME_TYPE_MANAGED_TO_NATIVE:
    case FRAME_TYPE_TRAMPOLINE:
    case FRAME_TYPE_INTERP_TO_MANAGED:
    case FRAME_TYPE_INTERP_TO_MANAGED_WITH_CTX:
    case FRAME_TYPE_INTERP_ENTRY:
    case FRAME_TYPE_JIT_ENTRY:
        return false;
    case FRAME_TYPE_MANAGED:
    case FRAME_TYPE_INTERP:
    case FRAME_TYPE_IL_STATE:
        g_assert(frame->ji && "frame->ji");
        return d->func(frame->actual_method, frame->native_offset, frame->il_offset, frame->managed != 0, d->user_data);
    }
    g_assert_not_reached();
}

void walk(VornStackWalk func, uint32_t options, void *user_data)
{
    StackWalkUserData ud = {func, user_data};
    vorn_metadata_upcalls()->walk_stack_with_ctx(reinterpret_cast<void *>(stack_walk_adapter), nullptr,
                                                 static_cast<int>(options), &ud);
}

bool last_managed(VornMethod *method, int32_t, int32_t, bool managed, void *data)
{
    *static_cast<VornMethod **>(data) = method;
    return managed;
}

} // namespace

void vorn_stack_walk(VornStackWalk func, void *user_data)
{
    walk(func, VORN_UNWIND_LOOKUP_IL_OFFSET | VORN_UNWIND_LOOKUP_ACTUAL_METHOD, user_data);
}

void vorn_stack_walk_no_il(VornStackWalk func, void *user_data)
{
    walk(func, VORN_UNWIND_LOOKUP_ACTUAL_METHOD, user_data);
}

VornMethod *vorn_method_get_last_managed(void)
{
    VornMethod *method = nullptr;
    vorn_stack_walk_no_il(last_managed, &method);
    return method;
}
