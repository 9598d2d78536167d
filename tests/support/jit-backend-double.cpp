// Double of the front-end, optimiser and engine services that frame layout and the block driver
// call (jit/amd64-emit-services.h), until they land: line records are kept for tests.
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
// Compilations on several threads record at once (the end-to-end tests publish from two).
std::mutex records_mutex;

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
    std::lock_guard<std::mutex> guard(records_mutex);
    line_records.clear();
    opened_blocks.clear();
}

} // namespace jit_backend_double

void vorn_debug_open_block(VornCfg *, VornBasicBlock *, int native_offset)
{
    std::lock_guard<std::mutex> guard(jit_backend_double::records_mutex);
    jit_backend_double::opened_blocks.push_back(native_offset);
}

void vorn_debug_record_line_number(VornCfg *, VornInst *ins, int native_offset)
{
    std::lock_guard<std::mutex> guard(jit_backend_double::records_mutex);
    jit_backend_double::line_records.push_back({ins->opcode, native_offset});
}
