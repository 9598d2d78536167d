// Double of the JIT front end's and optimiser's services the x86-64 back end calls
// (jit/jit-ir-records.h), until they land: patches and line records are recorded for tests,
// variables are plain records, the stack-slot allocator answers what the test set, and the
// machine description gives each opcode the length tests set.
#include "support/jit-ir-double.h"

#include <cstdlib>
#include <cstring>
#include <deque>

#include "eglib/glist.h"
#include "jit/jit-ir-records.h"
#include "metadata/metadata-types.h"

namespace jit_ir_double {
// Stands in for the JIT's IR services by recording what the back end reports and by answering from
// values a test has set. Calls such as vorn_add_patch_info append to these vectors, which a test
// reads directly, while the stack-slot answer and the opcode lengths travel from the test to the
// back end. The state is global and shared by all compile units, so reset belongs between tests. A
// unit's code buffer is made by alloc_code, grown by mini_realloc_code_slow and released by
// free_code.
std::vector<Patch> patches;
std::vector<std::pair<int, int>> line_records;
std::vector<int> opened_blocks;
std::vector<int32_t> stack_slots;
uint32_t stack_size, stack_align;
} // namespace jit_ir_double

// The length byte of each opcode's description row; tests set them.
static uint8_t desc_lengths[OP_LAST];

// An opcode outside the table answers 0. set_max_len and max_len index without that check, so they
// need an opcode from 0 to OP_LAST - 1.
int amd64_desc_max_len(int opcode) { return opcode >= 0 && opcode < OP_LAST ? desc_lengths[opcode] : 0; }

VornMethodDesc *vorn_break_at_bb_method;
int vorn_break_at_bb_bb_num;

namespace jit_ir_double {

// The length is kept in one byte, so it must lie between 0 and 255.
void set_max_len(int opcode, int len) { desc_lengths[opcode] = (uint8_t)len; }
int max_len(int opcode) { return desc_lengths[opcode]; }

void alloc_code(VornCfg *cfg, int size)
{
    // The block has to come from the malloc family because mini_realloc_code_slow hands it to
    // realloc.
    cfg->native_code = static_cast<uint8_t *>(std::calloc(1, (size_t)size));
    cfg->code_size = size;
    cfg->code_len = 0;
}

void free_code(VornCfg *cfg)
{
    std::free(cfg->native_code);
    cfg->native_code = nullptr;
}

// Opcode lengths and variables already created survive a reset.
void reset()
{
    patches.clear();
    line_records.clear();
    opened_blocks.clear();
    stack_slots.clear();
    stack_size = stack_align = 0;
}

} // namespace jit_ir_double

void vorn_add_patch_info(VornCfg *, int ip, uint32_t type, const void *target)
{
    jit_ir_double::patches.push_back({ip, type, target});
}

uint8_t *mini_realloc_code_slow(VornCfg *cfg, int size)
{
    if (cfg->code_size - 16 < cfg->code_len + size) {
        int c = cfg->code_size;
        // With code_size 64, code_len 60 and size 200, 260 bytes are needed: c goes from 64 to 144
        // and the new size is 304, which leaves at least 16 bytes spare.
        while (2 * c < cfg->code_len + size)
            c = 2 * c + 16;
        int new_size = 2 * c + 16;
        auto *grown = static_cast<uint8_t *>(std::realloc(cfg->native_code, (size_t)new_size));
        // realloc leaves the added bytes undefined, so they are cleared to match the zeroed buffer
        // of alloc_code. The block may have moved, so callers must continue from the returned
        // pointer.
        std::memset(grown + cfg->code_size, 0, (size_t)(new_size - cfg->code_size));
        cfg->native_code = grown;
        cfg->code_size = new_size;
    }
    return cfg->native_code + cfg->code_len;
}

const char *vorn_inst_name(int opcode)
{
    static const char *const names[OP_LAST] = {
        "nop", "label", "br", "local", "arg", "regvar", "regoffset", "vtarg_addr", "dummy_use", "dummy_iconst",
        "dummy_i8const", "dummy_r8const", "dummy_r4const", "not_reached", "not_null", "x86_fpop",
        "gc_liveness_def", "gc_liveness_use", "gc_param_slot_liveness_def", "x86_push", "x86_push_imm",
        "x86_push_membase", "x86_push_obj", "get_last_error"};
    return opcode >= 0 && opcode < OP_LAST ? names[opcode] : "unknown";
}

VornInst *vorn_compile_create_var(VornCfg *, VornType *type, int opcode)
{
    // A deque keeps earlier elements in place as it grows, so the pointers handed out stay valid.
    static std::deque<VornInst> vars;
    vars.emplace_back();
    VornInst *var = &vars.back();
    std::memset(var, 0, sizeof *var);
    var->opcode = (uint16_t)opcode;
    var->inst_vtype = type;
    // The new record is already counted, so the first variable gets 101.
    var->dreg = (int32_t)vars.size() + 100;
    return var;
}

void vorn_print_ins(VornInst *) {}

void vorn_debug_open_block(VornCfg *, VornBasicBlock *, int native_offset)
{
    jit_ir_double::opened_blocks.push_back(native_offset);
}

void vorn_debug_record_line_number(VornCfg *, VornInst *ins, int native_offset)
{
    jit_ir_double::line_records.push_back({ins->opcode, native_offset});
}

int32_t *vorn_allocate_stack_slots(VornCfg *, bool, uint32_t *stack_size, uint32_t *stack_align)
{
    *stack_size = jit_ir_double::stack_size;
    *stack_align = jit_ir_double::stack_align;
    // Points into the test's own vector: the caller must not free it, and resizing stack_slots may
    // invalidate it.
    return jit_ir_double::stack_slots.empty() ? nullptr : jit_ir_double::stack_slots.data();
}

// Keeps the order: tests list variables in first-use order.
GList *vorn_varlist_sort(VornCfg *, GList *list, int) { return list; }

bool vorn_is_regsize_var(VornType *type)
{
    switch (type->type) {
    case VORN_TYPE_I1: case VORN_TYPE_U1: case VORN_TYPE_I2: case VORN_TYPE_U2: case VORN_TYPE_I4:
    case VORN_TYPE_U4: case VORN_TYPE_I8: case VORN_TYPE_U8: case VORN_TYPE_I: case VORN_TYPE_U:
    case VORN_TYPE_PTR: case VORN_TYPE_OBJECT: case VORN_TYPE_STRING: case VORN_TYPE_CLASS:
        return true;
    default:
        // Other kinds, such as value types, fit a register only as a byref, which is an address.
        return type->byref;
    }
}
