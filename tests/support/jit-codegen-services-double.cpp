// Doubles of the services code generation calls that other subsystems own, until they land
// (jit/jit-codegen.h): sequence-point de-duplication notes the block, JIT infos come
// zeroed from the memory manager, and a sharing context is never over value types.
#include "support/jit-codegen-services-double.h"

#include "jit/jit-codegen.h"
#include "metadata/mem-manager.h"
#include "vm/jit-info.h"

namespace jit_codegen_double {

std::vector<VornBasicBlock *> deduplicated_blocks;

void reset()
{
    deduplicated_blocks.clear();
}

} // namespace jit_codegen_double

void vorn_bb_deduplicate_op_il_seq_points(VornCfg *, VornBasicBlock *bb)
{
    jit_codegen_double::deduplicated_blocks.push_back(bb);
}

void *mini_alloc_jinfo(VornMemManager *mem_manager, int size)
{
    return vorn_mem_manager_alloc0(mem_manager, (uint32_t)size);
}

void mini_init_gsctx(VornMemPool *, VornGenericContext *, VornGenericSharingContext *gsctx) { gsctx->is_gsharedvt = 0; }

