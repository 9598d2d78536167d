// Write barriers, thread-local reads and class-initialisation checks (see
// jit-method-to-ir-fields.h). The back end's capability word picks the single-opcode forms
// (card-table barrier, generic class init); the expanded forms serve precompilation and back ends
// without them. Helper calls go through the call emitter.
#include "jit/front/jit-method-to-ir-fields.h"

#include "eglib/glib.h"
#include "engine/runtime/debug-options.h"
#include "engine/patch/jump-info.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/front/jit-calls.h"
#include "jit/front/jit-import-emit.h"
#include "jit/front/jit-import-helpers.h"
#include "jit/ir/jit-options.h"
#include "jit/front/jit-rgctx-fetch.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-methods-slots.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-desc.h"
#include "metadata/types/method-full-name.h"
#include "sgen/api/sgen-vorn-info.h"
#include "utils/diagnostics/vorn-error.h"
#include "utils/threads/vorn-tls.h"
#include "vm/objects/object-layout.h"
#include "vm/types/vtable.h"

// The getter helper of thread-local key k is helper call k + TLS_GETTER_ICALL_BASE.
constexpr int TLS_GETTER_ICALL_BASE = VORN_JIT_ICALL_vorn_tls_get_domain_extern;
// vorn_create_tls_get finds a getter by adding the key to the base, so keys and helper ids must
// run in the same order. Key 0 gives the domain getter; this pins the thread key to its own
// helper, so a shift between the two lists stops the build.
static_assert(TLS_GETTER_ICALL_BASE + TLS_KEY_THREAD == VORN_JIT_ICALL_vorn_tls_get_thread_extern);

// Passing -1 as dreg means no result, as the compares do. The instruction is already in the
// current block on return, but callers may still adjust its fields.
static VornInst *emit_bialu_imm(VornCfg *cfg, int op, int32_t dreg, int32_t sreg, int64_t imm)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->dreg = dreg;
    ins->sreg1 = sreg;
    ins->inst_imm = imm;
    add_ins(cfg->cbb, ins);
    return ins;
}

static VornInst *emit_store_membase_reg(VornCfg *cfg, int op, int32_t base, int64_t offset, int32_t sreg)
{
    VornInst *ins = vorn_inst_new(cfg, op);
    ins->inst_destbasereg = base;
    ins->inst_offset = offset;
    ins->sreg1 = sreg;
    add_ins(cfg->cbb, ins);
    return ins;
}

static bool weak_memory_model(void) { return mini_debug_options.weak_memory_model != 0; }

// Computes table + ((address >> shift) & mask) and stores the byte 1 there. With a shift of 9, for
// instance, address 0x12345 falls on card 0x91, before any mask.
static void emit_card_marking(VornCfg *cfg, VornInst *ptr, int shift, mword mask)
{
    int32_t card = vorn_alloc_preg(cfg);
    emit_bialu_imm(cfg, OP_SHR_UN_IMM, card, ptr->dreg, shift);
    // A zero mask means the card index is used unfolded. ANDing with it would send every store to
    // card 0.
    if (mask)
        emit_bialu_imm(cfg, OP_LONG_AND_IMM, card, card, static_cast<int64_t>(mask));
    VornInst *base = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_GC_CARD_TABLE_ADDR, nullptr);
    if (!base)
        return;
    VornInst *add = vorn_inst_new(cfg, OP_LONG_ADD);
    add->dreg = card;
    add->sreg1 = card;
    add->sreg2 = base->dreg;
    add_ins(cfg->cbb, add);
    VornInst *mark = vorn_inst_new(cfg, OP_STOREI1_MEMBASE_IMM);
    mark->inst_destbasereg = card;
    mark->inst_offset = 0;
    mark->inst_imm = 1;
    add_ins(cfg->cbb, mark);
}

void mini_emit_write_barrier(VornCfg *cfg, VornInst *ptr, VornInst *value)
{
    if (!cfg->gen_write_barriers)
        return;
    int shift = 0;
    mword mask = 0;
    // The table pointer fetched here only decides which form to emit; emit_card_marking takes the
    // address from a patch entry instead. The shift and mask do end up in the code as immediates.
    uint8_t *card_table = vorn_gc_get_card_table(&shift, &mask);
    int nursery_bits = 0;
    size_t nursery_size = 0;
    vorn_gc_get_nursery(&nursery_bits, &nursery_size);
    // The single opcode needs back-end support, a card table, a known nursery size and a unit that
    // is not precompiled. Failing one of these, a card table still allows the expanded marking,
    // and without a table the collector's own barrier is called with just the address.
    if ((cfg->backend.caps & VORN_BACKEND_CARD_TABLE_WBARRIER) && !cfg->aot_mode && card_table && nursery_bits > 0) {
        VornInst *wbarrier = vorn_inst_new(cfg, OP_CARD_TABLE_WBARRIER);
        wbarrier->sreg1 = ptr->dreg;
        wbarrier->sreg2 = value->dreg;
        add_ins(cfg->cbb, wbarrier);
    } else if (card_table) {
        emit_card_marking(cfg, ptr, shift, mask);
    } else {
        VornInst *args[1] = {ptr};
        vorn_emit_method_call(cfg, vorn_gc_get_write_barrier(), args, nullptr);
    }
    // The expanded marking and the barrier call never mention value, so its register could be
    // reused before they finish. This use keeps the reference live until the barrier is complete.
    VornInst *use = vorn_inst_new(cfg, OP_DUMMY_USE);
    use->sreg1 = value->dreg;
    add_ins(cfg->cbb, use);
}

VornInst *mini_emit_storing_write_barrier(VornCfg *cfg, VornInst *ptr, VornInst *value)
{
    // Earlier writes that fill in the object must become visible before the reference to it does,
    // or another thread could follow the reference and read unset fields.
    if (!weak_memory_model())
        mini_emit_memory_barrier(cfg, VORN_MEMORY_BARRIER_REL);
    VornInst *store = emit_store_membase_reg(cfg, OP_STORE_MEMBASE_REG, ptr->dreg, 0, value->dreg);
    // The card is marked after the store. Marked first, it could be cleaned by a collection before
    // the reference lands, and the reference would then be missed.
    mini_emit_write_barrier(cfg, ptr, value);
    return store;
}

void vorn_emit_null_check(VornCfg *cfg, int32_t obj_reg)
{
    VornInst *cmp = emit_bialu_imm(cfg, OP_COMPARE_IMM, -1, obj_reg, 0);
    cmp->dreg = -1;
    // Tests the outcome of the compare just emitted, so nothing that changes the condition flags
    // may come between the two.
    VornInst *exc = vorn_inst_new(cfg, OP_COND_EXC_EQ);
    exc->inst_exc_name = "NullReferenceException";
    add_ins(cfg->cbb, exc);
}

// --- thread-local values -----------------------------------------------------------------------

static VornInst *emit_fast_tls_get(VornCfg *cfg, int key)
{
    // Offsets belong to the running process, so precompiled code cannot embed them and takes the
    // getter path.
    if (mini_debug_options.use_fallback_tls || cfg->aot_mode)
        return nullptr;
    int32_t offset = vorn_tls_offsets[key];
    if (offset == -1 || !vorn_arch_have_fast_tls())
        return nullptr;
    // 0 would read the thread block's own self pointer: the key was never registered.
    g_assertf(offset, "%s", "vorn_tls_offsets [key]");
    VornInst *ins = vorn_inst_new(cfg, OP_TLS_GET);
    ins->dreg = vorn_alloc_preg(cfg);
    ins->inst_offset = offset;
    ins->type = EVAL_STACK_NATIVE_INT;
    add_ins(cfg->cbb, ins);
    return ins;
}

VornInst *vorn_create_tls_get(VornCfg *cfg, int key)
{
    // The range check comes first because the key indexes vorn_tls_offsets and is also added to
    // the helper base.
    if (key < 0 || key >= TLS_KEY_NUM)
        return nullptr;
    if (VornInst *fast = emit_fast_tls_get(cfg, key))
        return fast;
    auto id = static_cast<VornJitICallId>(TLS_GETTER_ICALL_BASE + key);
    // Precompiled code loads the getter's address through a patch entry and calls it indirectly.
    // The signature has to come from the helper's record, since a bare address carries none.
    if (cfg->aot_mode && !cfg->llvm_only) {
        VornInst *addr = mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_JIT_ICALL_ADDR_NOCALL,
                                                    reinterpret_cast<void *>(static_cast<uintptr_t>(id)));
        if (!addr)
            return nullptr;
        return mini_emit_calli(cfg, vorn_find_jit_icall_info(id)->sig, nullptr, addr, nullptr, nullptr);
    }
    return &vorn_emit_jit_icall_id(cfg, id, nullptr)->inst;
}

// --- class initialisation ----------------------------------------------------------------------

static void fail_with_error(VornCfg *cfg, VornError *error)
{
    // VORN_EXCEPTION_ERROR_RECORD says that the details are in cfg->error, so the error is moved
    // there first.
    vorn_error_move(cfg->error, error);
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
}

// The vtable operand of a class-initialisation check: the class's VTABLE entry in shared code
// that depends on the instantiation, else a patch constant; null on failure.
static VornInst *class_init_vtable_operand(VornCfg *cfg, VornClass *klass)
{
    if (int context_used = mini_class_check_context_used(cfg, klass))
        return mini_emit_get_rgctx_klass(cfg, context_used, klass, VORN_RGCTX_INFO_VTABLE);
    VornError error;
    error_init(&error);
    // The vtable is requested only to bring out a load failure at compile time; the pointer is
    // dropped and the patch below names the class.
    if (!vorn_class_vtable_checked(klass, &error) || !is_ok(&error)) {
        fail_with_error(cfg, &error);
        return nullptr;
    }
    // A vtable patch names the class in every mode; the resolver gives its vtable.
    return mini_emit_runtime_constant(cfg, VORN_PATCH_INFO_VTABLE, klass);
}

static void emit_inline_class_init(VornCfg *cfg, VornInst *vtable)
{
    int32_t flag = vorn_alloc_ireg(cfg);
    VornInst *load = emit_bialu_imm(cfg, OP_LOADU1_MEMBASE, flag, vtable->dreg, 0);
    // emit_bialu_imm fills the immediate, not the displacement, so the flag's offset within the
    // vtable is set here.
    load->inst_offset = offsetof(VornVtable, initialized);
    load->inst_imm = 0;
    VornBasicBlock *done = new_bb(cfg);
    VornInst *cmp = emit_bialu_imm(cfg, OP_COMPARE_IMM, -1, flag, 0);
    cmp->dreg = -1;
    // A nonzero flag jumps straight to done; zero falls through to the helper call, which then
    // continues at done.
    vorn_jit_import_emit_branch_block(cfg, OP_INT_BNE_UN, done);
    cfg->cbb->out_of_line = 1;
    VornInst *args[1] = {vtable};
    vorn_emit_jit_icall_id(cfg, VORN_JIT_ICALL_vorn_generic_class_init, args);
    start_bb(cfg, done);
}

VornInst *emit_class_init(VornCfg *cfg, VornClass *klass, bool force)
{
    // A before-field-init class need not be initialised until a static field is accessed, so
    // precompiled code omits the check unless the caller forces it.
    if (!force && cfg->aot_mode && (vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_BEFORE_FIELD_INIT))
        return nullptr;
    VornInst *vtable = class_init_vtable_operand(cfg, klass);
    if (!vtable)
        return nullptr;
    if (cfg->backend.caps & VORN_BACKEND_OP_GENERIC_CLASS_INIT) {
        VornInst *init = vorn_inst_new(cfg, OP_GENERIC_CLASS_INIT);
        init->sreg1 = vtable->dreg;
        add_ins(cfg->cbb, init);
        // The opcode bypasses the call emitter, so the unit is marked by hand as making calls.
        cfg->flags |= CFG_MAKES_CALLS;
        return nullptr;
    }
    emit_inline_class_init(cfg, vtable);
    return nullptr;
}

bool mini_field_access_needs_cctor_run(VornCfg *cfg, VornMethod *method, VornClass *klass, VornVtable *vtable)
{
    // The initialised state at compile time says nothing about a later process, so precompiled
    // code ignores the vtable, which may then be null. Otherwise it is required.
    if (!cfg->aot_mode) {
        g_assert(vtable);
        if (vtable->initialized)
            return false;
    }
    if ((vorn_class_get_flags(klass) & TYPE_ATTRIBUTE_BEFORE_FIELD_INIT) && cfg->method == method)
        return false;
    if (!vorn_class_needs_cctor_run(klass, method))
        return false;
    // An instance method of klass runs on an object whose creation already triggered the
    // constructor. So an instance method of A reading A's static gives false, while a static
    // method of A or a method of B gives true.
    return (method->flags & METHOD_ATTRIBUTE_STATIC) || method->klass != klass;
}

void field_access_failure(VornCfg *cfg, VornMethod *method, VornClassField *field)
{
    // Both names are owned here and must outlive the formatting of the message, so they are freed
    // last.
    char *method_fname = vorn_method_full_name(method, true);
    char *field_fname = vorn_field_full_name(field);
    vorn_error_set_generic_error(cfg->error, "System", "FieldAccessException",
                                 "Field `%s' is inaccessible from method `%s'\n", field_fname, method_fname);
    vorn_cfg_set_exception(cfg, VORN_EXCEPTION_ERROR_RECORD);
    vorneg_g_free(field_fname);
    vorneg_g_free(method_fname);
}
