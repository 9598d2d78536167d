// Function descriptors of llvm-only calls (see the header).
#include "engine/runtime/llvmonly-ftndesc.h"

#include "engine/runtime/jit-mem-manager.h"
#include "metadata/image/mem-manager.h"

// Builds the descriptor in zeroed memory from the method's own memory manager, so interp_method is
// null until a caller fills it in before publishing.
VornFtnDesc *mini_llvmonly_create_ftndesc(VornMethod *method, void *addr, void *arg)
{
    auto *desc = static_cast<VornFtnDesc *>(
        vorn_mem_manager_alloc0(m_method_get_mem_manager(method), static_cast<uint32_t>(sizeof(VornFtnDesc))));
    desc->addr = addr;
    desc->arg = arg;
    desc->method = method;
    return desc;
}
