// Helper-call stack effects the structural checker uses for the ids wrapper bodies emit.
#pragma once

#include "il-checker.h"
#include "marshal/marshal-services.h"

namespace marshal_double {

inline bool helper_effect(uint32_t id, il_check::HelperEffect *effect)
{
    switch (id) {
    case VORN_JIT_ICALL_vorn_thread_interruption_checkpoint:
    case VORN_JIT_ICALL_vorn_thread_force_interruption_checkpoint_noraise:
        *effect = {0, 1};
        return true;
    case VORN_JIT_ICALL_vorn_marshal_lookup_pinvoke:
    case VORN_JIT_ICALL_vorn_gchandle_get_target_internal:
    case VORN_JIT_ICALL_vorn_threads_enter_gc_safe_region_unbalanced:
        *effect = {1, 1};
        return true;
    case VORN_JIT_ICALL_vorn_threads_exit_gc_safe_region_unbalanced:
    case VORN_JIT_ICALL_vorn_threads_detach_coop:
        *effect = {2, 0};
        return true;
    case VORN_JIT_ICALL_vorn_object_isinst_icall:
    case VORN_JIT_ICALL_vorn_threads_attach_coop:
    case VORN_JIT_ICALL_vorn_delegate_begin_invoke:
    case VORN_JIT_ICALL_vorn_delegate_end_invoke:
        *effect = {2, 1};
        return true;
    case VORN_JIT_ICALL_vorn_marshal_isinst_with_cache:
        *effect = {3, 1};
        return true;
    default:
        return false;
    }
}

} // namespace marshal_double
