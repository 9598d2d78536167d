// The helper-call registry as compile on demand uses it. Kept apart because the registry's header
// and the marshalling layer's declarations of the same records cannot meet in one file.
#include "engine/compile/jit-compile-on-demand.h"

#include "icall/registry/jit-icall-reg.h"
#include "engine/helpers/icall-wrappers.h"

void *vorn_jit_icall_registry_entry(int32_t jit_icall_id)
{
    return vorn_find_jit_icall_info(static_cast<uint32_t>(jit_icall_id));
}

void vorn_jit_icall_registry_set_wrapper(void *entry, void *wrapper)
{
    auto *info = static_cast<VornJitICallInfo *>(entry);
    if (!info->wrapper)
        info->wrapper = wrapper;
}

void *vorn_jit_delegate_ctor_wrapper(void)
{
    return vorn_icall_get_wrapper(vorn_find_jit_icall_info(VORN_JIT_ICALL_ves_icall_vorn_delegate_ctor));
}
