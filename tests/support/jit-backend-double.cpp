// Double of the front-end, optimiser and engine services that frame layout and the block driver
// call (jit/amd64-emit-services.h), until they land: line records are kept for tests, the stack-slot
// allocator answers what the test set, variables keep their order, and register-size types follow
// the register allocator's rule.
#include "support/jit-backend-double.h"

#include <cstdlib>
#include <cstring>

#include "engine/jump-info.h"
#include "jit/amd64-emit-services.h"
#include "jit/jit-cfg.h"
#include "jit/mini-type-services.h"
#include "metadata/class-internals.h"
#include "metadata/metadata-types.h"

namespace jit_backend_double {

std::vector<std::pair<int, int>> line_records;
std::vector<int> opened_blocks;
std::vector<int32_t> stack_slots;
uint32_t stack_size, stack_align;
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
    stack_slots.clear();
    stack_size = stack_align = 0;
    icall_wrappers.clear();
}

} // namespace jit_backend_double

VornMethodDesc *vorn_break_at_bb_method;
int vorn_break_at_bb_bb_num;

void vorn_debug_open_block(VornCfg *, VornBasicBlock *, int native_offset)
{
    jit_backend_double::opened_blocks.push_back(native_offset);
}

void vorn_debug_record_line_number(VornCfg *, VornInst *ins, int native_offset)
{
    jit_backend_double::line_records.push_back({ins->opcode, native_offset});
}

int32_t *vorn_allocate_stack_slots(VornCfg *, bool, uint32_t *size, uint32_t *align)
{
    *size = jit_backend_double::stack_size;
    *align = jit_backend_double::stack_align;
    return jit_backend_double::stack_slots.empty() ? nullptr : jit_backend_double::stack_slots.data();
}

// Tests list variables in first-use order already.
GList *vorn_varlist_sort(VornCfg *, GList *list, int) { return list; }

bool vorn_is_regsize_var(VornType *type)
{
    VornType *t = mini_get_underlying_type(type);
    switch (t->type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4:
    case VORN_TYPE_U4: case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_STRING: case VORN_TYPE_PTR:
    case VORN_TYPE_CLASS: case VORN_TYPE_ARRAY: case VORN_TYPE_I: case VORN_TYPE_U: case VORN_TYPE_FNPTR:
    case VORN_TYPE_OBJECT: case VORN_TYPE_SZARRAY:
        return true;
    default:
        return false;
    }
}

void *vorn_icall_get_wrapper(VornJitICallInfo *callinfo)
{
    jit_backend_double::icall_wrappers.push_back(callinfo);
    return callinfo;
}
