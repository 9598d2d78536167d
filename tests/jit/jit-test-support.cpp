// Compile units for the JIT tests (see jit-test-support.h).
#include "jit-test-support.h"

#include "eglib/glib.h"
#include "metadata/image/mempool.h"

// Builds and frees the compile unit that the JIT tests work on. Virtual registers are numbered
// from 16, clear of hardware registers 0 to 15, and the destructor hands the whole unit to
// vorn_destroy_compile.
TestUnit::TestUnit()
{
    cfg = g_new0(VornCfg, 1);
    cfg->mempool = vorn_mempool_new();
    cfg->vreg_counter = 16;
    cfg->r4_stack_type = EVAL_STACK_FLOAT32;
    cfg->float32_kept = 1;
    cfg->entry_bb = cfg->cbb = new_bb(cfg);
}

TestUnit::~TestUnit() { vorn_destroy_compile(cfg); }

VornInst *TestUnit::value(VornStackType kind)
{
    VornInst *v = vorn_inst_new(cfg, OP_ICONST);
    v->type = kind;
    // An invalid kind has no register class, so an int32 register is allocated while the type
    // stays invalid.
    v->dreg = vorn_alloc_dreg(cfg, kind == EVAL_STACK_INVALID ? EVAL_STACK_INT32 : kind);
    return v;
}

VornInst *TestUnit::ins(int opcode, int dreg, int sreg1, int sreg2)
{
    VornInst *i = vorn_inst_new(cfg, opcode);
    i->dreg = dreg;
    i->sreg1 = sreg1;
    i->sreg2 = sreg2;
    return i;
}
