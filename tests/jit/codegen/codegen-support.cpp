// The code-generation fixtures (codegen-support.h).
#include "codegen-support.h"

#include "eglib/glib.h"
#include "jit/regalloc/jit-regalloc.h"
#include "jit/amd64/amd64-emit-int.h"
#include "jit/codegen/jit-codegen.h"
#include "metadata/image/mem-manager.h"
#include "metadata/image/mempool.h"
#include "utils/diagnostics/vorn-error.h"

// Builds a compile unit by hand, so that tests can run code generation on blocks and instructions
// of their choice. The constructor fills in the cfg, method and header; block and add append to
// the unit, and codegen records entry, exit and the IL map through finish_layout before it calls
// vorn_codegen. set_il has to precede block calls with an IL offset, since it sizes the map they
// write to. Units share one memory manager, created on first use, so one unit's reservations
// affect where the next one lands.
VornMemManager *codegen_mem_manager()
{
    static VornMemManager *mm = vorn_mem_manager_new(nullptr, 0, false);
    return mm;
}

CodegenUnit::CodegenUnit(bool omit_fp)
{
    static bool registered = (amd64_register_int_emitters(), true);
    (void)registered;
    header = g_new0(VornMethodHeader, 1);
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->mem_manager = codegen_mem_manager();
    cfg->method = &method;
    method.name = "Hand";
    method.signature = &signature;
    cfg->arch.omit_fp = omit_fp;
    // Hardware register numbers: 4 is rsp, 5 is rbp.
    cfg->frame_reg = omit_fp ? 4 : 5;
    cfg->run_class_init = 1;
    // Hand-built code names hard registers only: local allocation sees no virtual register.
    cfg->vreg_counter = VORN_MAX_IREGS;
    cfg->error = g_new0(VornError, 1);
    error_init(cfg->error);
}

CodegenUnit::~CodegenUnit()
{
    // The header belongs to the fixture and points into its clauses vector, so it is detached
    // before the cfg is destroyed and freed separately.
    cfg->method_header = nullptr;
    vorn_destroy_compile(cfg);
    vorneg_g_free(header);
}

VornBasicBlock *CodegenUnit::block(int il_offset)
{
    VornBasicBlock *bb = new_bb(cfg);
    if (!blocks.empty())
        blocks.back()->next_bb = bb;
    blocks.push_back(bb);
    bb->block_number = (int32_t)blocks.size() - 1;
    cfg->max_block_num = bb->block_number;
    if (il_offset >= 0) {
        g_assert((size_t)il_offset < by_il_offset.size());
        by_il_offset[(size_t)il_offset] = bb;
    }
    return bb;
}

VornInst *CodegenUnit::add(VornBasicBlock *bb, int opcode, int dreg, int sreg1, int64_t imm)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    i->dreg = dreg;
    i->sreg1 = sreg1;
    if (opcode == OP_ICONST || opcode == OP_I8CONST)
        i->inst_c0 = imm;
    else
        i->inst_imm = imm;
    add_ins(bb, i);
    return i;
}

void CodegenUnit::set_il(uint32_t il_size, std::vector<VornExceptionClause> cls)
{
    clauses = std::move(cls);
    by_il_offset.assign(il_size, nullptr);
    header->code_size = il_size;
    header->num_clauses = (uint16_t)clauses.size();
    // Resizing the clauses vector after this would leave the header with a stale pointer or count.
    header->clauses = clauses.data();
    cfg->method_header = header;
}

void CodegenUnit::finish_layout()
{
    // Needs at least one block; with exactly one, entry and exit are the same block.
    cfg->entry_bb = blocks.front();
    cfg->exit_bb = blocks.back();
    cfg->block_at_il_offset = by_il_offset.data();
    cfg->block_at_il_offset_len = (uint32_t)by_il_offset.size();
}

void CodegenUnit::codegen()
{
    finish_layout();
    vorn_codegen(cfg);
}
