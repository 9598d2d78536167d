// Double of the front-end, optimiser and engine services that frame layout and the block driver
// call (jit/amd64-emit-services.h), until they land: patches are prepended to the unit's patch
// list, the code buffer grows on the heap and line records are kept for tests.
#include "support/jit-backend-double.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/jump-info.h"
#include "jit/amd64-emit-services.h"
#include "jit/jit-cfg.h"
#include "jit/mini-type-services.h"
#include "metadata/class-internals.h"
#include "metadata/metadata-types.h"

namespace jit_backend_double {

std::vector<std::pair<int, int>> line_records;
std::vector<int> opened_blocks;
int code_growths;
std::vector<VornJitICallInfo *> icall_wrappers;

void alloc_code(VornCfg *cfg, int size)
{
    cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)size));
    cfg->code_size = size;
    cfg->code_length = 0;
}

void free_code(VornCfg *cfg)
{
    std::free(cfg->native_code);
    cfg->native_code = nullptr;
}

void reset()
{
    line_records.clear();
    opened_blocks.clear();
    code_growths = 0;
    icall_wrappers.clear();
}

} // namespace jit_backend_double

VornMethodDesc *vorn_break_at_bb_method;
int vorn_break_at_bb_bb_num;

void vorn_add_patch_info(VornCfg *cfg, int ip, int type, const void *target)
{
    VornJumpInfo *ji = vorn_patch_info_new(cfg->mempool, ip, type, target);
    ji->next = cfg->patches;
    cfg->patches = ji;
}

uint8_t *mini_realloc_code_slow(VornCfg *cfg, int size)
{
    if (cfg->code_size - 16 < cfg->code_length + size) {
        int new_size = cfg->code_size;
        while (new_size - 16 < cfg->code_length + size)
            new_size = 2 * new_size + 16;
        auto *grown = static_cast<uint8_t *>(std::realloc(cfg->native_code, (size_t)new_size));
        std::memset(grown + cfg->code_size, 0, (size_t)(new_size - cfg->code_size));
        cfg->native_code = grown;
        cfg->code_size = new_size;
        jit_backend_double::code_growths++;
    }
    return cfg->native_code + cfg->code_length;
}

void vorn_debug_open_block(VornCfg *, VornBasicBlock *, int native_offset)
{
    jit_backend_double::opened_blocks.push_back(native_offset);
}

void vorn_debug_record_line_number(VornCfg *, VornInst *ins, int native_offset)
{
    jit_backend_double::line_records.push_back({ins->opcode, native_offset});
}

void *vorn_icall_get_wrapper(VornJitICallInfo *callinfo)
{
    // Importer threads ask for wrappers concurrently.
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    jit_backend_double::icall_wrappers.push_back(callinfo);
    return callinfo;
}
