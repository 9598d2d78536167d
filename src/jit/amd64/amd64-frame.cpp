// Frame layout (see amd64-frame.h). `offset` runs away from the frame base: with the frame
// pointer each slot of `size` bytes is at -(offset + size) from rbp, without it at offset from
// rsp. The save area comes first, then the return slot, the locals, the home slots of
// register-passed arguments, then spill slots (below, or above when rsp-based).
#include "jit/amd64/amd64-frame.h"

#include <algorithm>
#include <vector>

#include "eglib/glist.h"
#include "eglib/goutput.h"
#include "jit/amd64/amd64-call-info.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/amd64/amd64-emit-services.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-linear-scan.h"
#include "jit/regalloc/jit-liveness.h"
#include "jit/regalloc/jit-regalloc.h"
#include "jit/regalloc/jit-stack-slots.h"
#include "jit/ir/jit-print.h"
#include "jit/ir/mini-type-services.h"
#include "metadata/class/class-internals.h"
#include "metadata/class/class-services.h"
#include "metadata/image/mempool.h"
#include "metadata/il/method-header.h"
#include "metadata/class/method-sig-body.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/method-signature.h"

namespace {

// Settles, per method, how the frame is addressed, which variables may compete for registers and
// where the rest live. The omit_fp answer is computed once and cached with the call info in
// cfg->arch, because both the list of allocatable registers and the layout depend on it.
// vorn_arch_allocate_vars comes last, once register allocation has filled the used-register masks:
// it threads one running offset through the place_ helpers, each returning the offset past what it
// reserved, and the final value becomes cfg->stack_offset.
constexpr int AMD64_RSP = 4, AMD64_RBP = 5;

VornType *native_int_type() { return m_class_get_byval_arg(vorn_defaults.int_class); }

VornMethodSignature *method_sig(VornCfg *cfg) { return vorn_method_signature(cfg->method); }

// The first caller fills the cache from the unit's mempool; later callers get the same CallInfo.
CallInfo *ensure_cinfo(VornCfg *cfg)
{
    if (!cfg->arch.cinfo)
        cfg->arch.cinfo = get_call_info(cfg->mempool, method_sig(cfg));
    return cfg->arch.cinfo;
}

bool is_managed_vararg(VornMethodSignature *sig) { return !sig->pinvoke && sig->call_convention == VORN_CALL_VARARG; }

// `a` must be a power of two: align_up(20, 8) is 27 & ~7 = 24. An alignment of 0 would make the
// mask 0 and the result 0.
int32_t align_up(int32_t v, int32_t a) { return (v + a - 1) & ~(a - 1); }

// A slot of `size` bytes at the running offset, relative to frame_reg.
int32_t slot_offset(VornCfg *cfg, int32_t offset, int32_t size) { return cfg->arch.omit_fp ? offset : -(offset + size); }

// Rewrites the variable's own instruction, so its OP_LOCAL or OP_ARG opcode is gone afterwards.
// The queries for allocatable variables and the cost function test that opcode and must run before
// the layout.
void make_regoffset(VornInst *ins, int32_t base, int32_t offset)
{
    ins->opcode = OP_REGOFFSET;
    ins->inst_basereg = base;
    ins->inst_offset = offset;
}

int popcount(uint32_t v) { return __builtin_popcount(v); }

// A scalar result stays in its return register and takes no frame space. A result returned through
// an address gets 8 bytes for that address, not for the value.
int32_t place_return(VornCfg *cfg, CallInfo *cinfo, int32_t offset)
{
    // Void leaves early because the switch accepts only storages that carry a value and asserts on
    // the others.
    if (mini_get_underlying_type(method_sig(cfg)->ret)->type == VORN_TYPE_VOID)
        return offset;
    switch (cinfo->ret.storage) {
    case ArgInIReg:
    case ArgInFloatReg:
    case ArgInDoubleReg:
        cfg->ret->opcode = OP_REGVAR;
        cfg->ret->inst_c0 = cfg->ret->dreg = cinfo->ret.reg;
        return offset;
    case ArgValuetypeInReg: {
        // With an offset of 24 and both halves in use, the slot is 16 bytes at rbp - 40 and the
        // next offset is 40.
        int32_t size = cinfo->ret.pair_storage[1] != ArgNone ? 16 : 8;
        make_regoffset(cfg->ret, cfg->frame_reg, slot_offset(cfg, offset, size));
        return offset + size;
    }
    case ArgValuetypeAddrInIReg:
    case ArgGsharedvtVariableInReg:
        make_regoffset(cfg->vret_addr, cfg->frame_reg, slot_offset(cfg, offset, 8));
        if (cfg->verbose > 1) {
            vorneg_g_print("vret_addr =");
            vorn_print_ins(cfg->vret_addr);
        }
        return offset + 8;
    default:
        g_assert_not_reached();
    }
}

int32_t place_locals(VornCfg *cfg, int32_t offset)
{
    uint32_t size = 0, align = 0;
    int32_t *offsets = vorn_allocate_stack_slots(cfg, !cfg->arch.omit_fp, &size, &align);
    // Without this test an alignment of 0 would reset the offset to 0 and lay the locals over the
    // save area.
    if (align)
        offset = align_up(offset, (int32_t)align);
    int32_t c = offset, l = (int32_t)size;
    // The bounds of the whole block of locals: with c = 32 and l = 40 they are 32 to 72 from rsp,
    // or -72 to -32 from rbp.
    cfg->locals_min_stack_offset = cfg->arch.omit_fp ? c : -(c + l);
    cfg->locals_max_stack_offset = cfg->arch.omit_fp ? c + l : -c;
    for (uint32_t i = cfg->locals_start; offsets && i < cfg->num_vars; i++) {
        // -1 marks a variable that got no slot; its instruction is left as it is.
        if (offsets[i] == -1)
            continue;
        // Unlike slot_offset, no size is added in the rbp case: the slot allocator was told the
        // direction, and its offset is used as the distance to the slot's lowest byte. With c = 24
        // and an offset of 8 the variable starts at rbp - 32.
        int32_t at = cfg->arch.omit_fp ? c + offsets[i] : -(c + offsets[i]);
        make_regoffset(cfg->var_insts[i], cfg->frame_reg, at);
    }
    return c + l;
}

int32_t place_xmm_save_area(VornCfg *cfg, int32_t offset)
{
    // Two used registers at offset 40 need 32 bytes: the offset rounds up to 48, the area starts
    // at rbp - 80 or rsp + 48, and 80 is returned. With no register used, xmm_save_offset is not
    // written.
    int32_t size = 16 * popcount((uint32_t)cfg->used_global_xmm_regs);
    if (!size)
        return offset;
    offset = align_up(offset, 16);
    cfg->arch.xmm_save_offset = slot_offset(cfg, offset, size);
    return offset + size;
}

// Guards the cases addressed through rbp, for which vorn_arch_compute_omit_fp must already have
// kept the frame pointer.
void require_frame_pointer(VornCfg *cfg)
{
    if (cfg->arch.omit_fp)
        vorn_assertion_message(__FILE__, __LINE__, "!cfg->arch.omit_fp");
}

// Gives one argument its home and returns the new running offset, which is unchanged when the
// caller's frame already holds what is needed.
int32_t place_argument(VornCfg *cfg, VornInst *ins, const ArgInfo *ainfo, int32_t offset)
{
    switch (ainfo->storage) {
    case ArgOnStack:
    case ArgGSharedVtOnStack:
        require_frame_pointer(cfg);
        // The 16 bytes skip the saved rbp and the return address, so the argument at stack offset
        // 0 is found at rbp + 16.
        make_regoffset(ins, AMD64_RBP, 16 + ainfo->offset);
        return offset;
    case ArgValuetypeAddrInIReg:
    case ArgValuetypeAddrOnStack: {
        require_frame_pointer(cfg);
        if (!(ainfo->storage == ArgValuetypeAddrInIReg ||
              (ainfo->storage == ArgValuetypeAddrOnStack && ainfo->pair_storage[0] == ArgNone)))
            vorn_assertion_message(__FILE__, __LINE__,
                                   "ainfo->storage == ArgValuetypeAddrInIReg || (ainfo->storage == "
                                   "ArgValuetypeAddrOnStack && ainfo->pair_storage [0] == ArgNone)");
        // The struct is one indirection away: `addr` describes the slot holding its address, and
        // the argument becomes an OP_VTARG_ADDR that refers to `addr`.
        VornInst *addr = vorn_inst_new(cfg, OP_REGOFFSET);
        if (ainfo->pair_storage[0] == ArgInIReg) {
            // The address arrives in a register: it gets a slot of its own in this frame.
            offset = align_up(offset, 8);
            make_regoffset(addr, AMD64_RBP, -(offset + 8));
            offset += 8;
        } else {
            make_regoffset(addr, AMD64_RBP, 16 + ainfo->offset);
        }
        ins->opcode = OP_VTARG_ADDR;
        ins->data[0].var = addr;
        return offset;
    }
    case ArgInIReg:
    case ArgInFloatReg:
    case ArgInDoubleReg:
    case ArgValuetypeInReg:
    case ArgGSharedVtInReg: {
        offset = align_up(offset, 8);
        // A struct passed in registers needs 8 bytes for each of them: at offset 40 with two
        // registers it gets rbp - 56, and 56 is returned.
        int32_t size = ainfo->storage == ArgValuetypeInReg ? ainfo->nregs * 8 : 8;
        make_regoffset(ins, cfg->frame_reg, slot_offset(cfg, offset, size));
        return offset + size;
    }
    default:
        g_assert_not_reached();
    }
}

// The volatile flag makes both allocatable-variable queries skip the variable, so it never becomes
// a candidate for a global register.
VornInst *create_volatile_local(VornCfg *cfg)
{
    VornInst *var = vorn_compile_create_var(cfg, native_int_type(), OP_LOCAL);
    var->flags |= VORN_INST_VOLATILE;
    return var;
}

} // namespace

// Only the first call decides. Whatever it reads, such as the alloca flag, param_area and the
// clauses, must be final by then, since a later change is not noticed.
void vorn_arch_compute_omit_fp(VornCfg *cfg)
{
    if (cfg->arch.omit_fp_computed)
        return;
    CallInfo *cinfo = ensure_cinfo(cfg);
    cfg->arch.omit_fp = true;
    cfg->arch.omit_fp_computed = true;
    // alloca moves rsp while the method runs, so fixed offsets from rsp would stop finding the
    // slots. A managed vararg method finds its signature cookie through rbp.
    if (cfg->disable_omit_fp || (cfg->flags & CFG_USES_ALLOCA) || (cfg->method_header && cfg->method_header->num_clauses) || cfg->param_area ||
        is_managed_vararg(method_sig(cfg)))
        cfg->arch.omit_fp = false;
    // Every argument that lives in the caller's frame is reached through rbp.
    for (int i = 0; i < cinfo->nargs; i++) {
        // ArgValuetypeAddrInIReg is listed although its address arrives in a register, because
        // place_argument addresses the slot for it from rbp.
        uint8_t s = cinfo->args[i].storage;
        if (s == ArgOnStack || s == ArgGSharedVtOnStack || s == ArgValuetypeAddrInIReg || s == ArgValuetypeAddrOnStack)
            cfg->arch.omit_fp = false;
    }
}

GList *vorn_arch_get_global_int_regs(VornCfg *cfg)
{
    vorn_arch_compute_omit_fp(cfg);
    static const int order[] = {15, 14, 13, 12, 3, AMD64_RBP};
    // rbp is the last entry, so a count of 5 leaves it out when it serves as the frame pointer.
    int n = cfg->arch.omit_fp ? 6 : 5;
    GList *regs = nullptr;
    // Prepending from the end keeps the list in the order of the array, with r15 at its head.
    for (int i = n - 1; i >= 0; i--)
        regs = vorneg_g_list_prepend(regs, reinterpret_cast<void *>((intptr_t)order[i]));
    return regs;
}

GList *vorn_arch_get_allocatable_int_vars(VornCfg *cfg)
{
    GList *vars = nullptr;
    for (uint32_t i = 0; i < cfg->num_vars; i++) {
        VornInst *ins = cfg->var_insts[i];
        VornMethodVar *vmv = &cfg->var_records[i];
        // A range that is empty or covers a single position gains nothing from a register.
        if (vmv->range.first_use >= vmv->range.last_use)
            continue;
        if (ins->flags & (VORN_INST_IS_DEAD | VORN_INST_VOLATILE | VORN_INST_INDIRECT))
            continue;
        if ((ins->opcode != OP_LOCAL && ins->opcode != OP_ARG) || !vorn_is_regsize_var(ins->inst_vtype))
            continue;
        // No register may have been assigned to a candidate yet. The xmm query skips such
        // variables instead of asserting.
        if (vmv->reg != -1)
            vorn_assertion_message(__FILE__, __LINE__, "VORN_VARINFO (cfg, i)->reg == -1");
        if (vmv->idx != i)
            vorn_assertion_message(__FILE__, __LINE__, "i == vmv->idx");
        // Prepending is constant time; the reversal below restores index order before the sort.
        vars = vorneg_g_list_prepend(vars, vmv);
    }
    return vorn_varlist_sort(cfg, vorneg_g_list_reverse(vars), 0);
}

namespace {

// The range test relies on the call opcodes being contiguous from OP_VOIDCALL to
// OP_VCALL2_MEMBASE. Other opcodes count when their machine description has clobber 'c', and one
// without a description does not.
bool calls_out(const VornInst *ins)
{
    if (ins->opcode == OP_GC_SAFE_POINT)
        return false;
    if ((ins->opcode >= OP_VOIDCALL && ins->opcode <= OP_VCALL2_MEMBASE) || ins->opcode == OP_DYN_CALL)
        return true;
    const char *kinds = vorn_amd64_ins_spec(ins->opcode);
    return kinds && kinds[VORN_INST_CLOB] == 'c';
}

// The liveness positions (block dfn << shift, 2 + 2 * index) of the instructions that call out,
// ascending: the same numbering the coarse live ranges use.
std::vector<uint32_t> call_positions(VornCfg *cfg)
{
    std::vector<uint32_t> at;
    for (uint32_t b = 0; b < cfg->num_bblocks; b++) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[b];
        uint32_t pos = ((uint32_t)bb->dfn << VORN_BB_ID_SHIFT) + 2;
        for (VornInst *ins = bb->code; ins; ins = ins->next, pos += 2)
            if (calls_out(ins))
                at.push_back(pos);
    }
    // crosses_call does a binary search, which needs ascending positions.
    std::sort(at.begin(), at.end());
    return at;
}

// Finds the first call at or after first_use. Both ends count: with calls at 10 and 30, the range
// 12 to 30 crosses one and 12 to 28 does not.
bool crosses_call(const std::vector<uint32_t> &calls, const VornMethodVar *vmv)
{
    auto it = std::lower_bound(calls.begin(), calls.end(), vmv->range.first_use);
    return it != calls.end() && *it <= vmv->range.last_use;
}

bool is_xmm_store(int op) { return op == OP_STORER8_MEMBASE_REG || op == OP_STORER4_MEMBASE_REG || op == OP_STOREX_MEMBASE; }

// An argument passed in an xmm register: the prolog copies it into its global register.
bool arrives_in_xmm(VornCfg *cfg, const VornInst *var)
{
    if (var->opcode != OP_ARG || !cfg->args)
        return false;
    const CallInfo *cinfo = ensure_cinfo(cfg);
    for (int i = 0; i < cinfo->nargs; i++)
        if (cfg->args[i] == var)
            return cinfo->args[i].storage == ArgInFloatReg || cinfo->args[i].storage == ArgInDoubleReg;
    return false;
}

bool xmm_allocation_allowed(VornCfg *cfg)
{
    // The candidates are chosen by comparing live ranges with call positions, so a unit whose
    // ranges overflowed gets none.
    return !(cfg->method_header && cfg->method_header->num_clauses) && !cfg->gen_sdb_seq_points &&
           !cfg->disable_reuse_registers && !cfg->compute_gc_maps && !cfg->live_ranges_overflow;
}

} // namespace

GList *vorn_arch_get_global_xmm_regs(VornCfg *)
{
    GList *regs = nullptr;
    for (int r = VORN_REGBANK_SIZE - 1; r >= 0; r--)
        if (VORN_GLOBAL_XREGS & (uint64_t(1) << r))
            regs = vorneg_g_list_prepend(regs, reinterpret_cast<void *>((intptr_t)r));
    return regs;
}

GList *vorn_arch_get_allocatable_xmm_vars(VornCfg *cfg)
{
    if (!xmm_allocation_allowed(cfg))
        return nullptr;
    std::vector<uint32_t> calls;
    bool calls_known = false;
    GList *vars = nullptr;
    for (uint32_t i = 0; i < cfg->num_vars; i++) {
        VornInst *ins = cfg->var_insts[i];
        VornMethodVar *vmv = &cfg->var_records[i];
        if (vmv->range.first_use >= vmv->range.last_use || vmv->reg != -1)
            continue;
        if (ins->flags & (VORN_INST_IS_DEAD | VORN_INST_VOLATILE | VORN_INST_INDIRECT))
            continue;
        if (!(ins->opcode == OP_LOCAL || arrives_in_xmm(cfg, ins)) ||
            !is_xmm_store(vorn_type_to_store_membase(cfg, ins->inst_vtype)))
            continue;
        // The instruction walk is put off until a variable has passed the cheaper tests, so a
        // method without candidates never pays for it.
        if (!calls_known) {
            calls = call_positions(cfg);
            calls_known = true;
        }
        if (!crosses_call(calls, vmv))
            vars = vorneg_g_list_prepend(vars, vmv);
    }
    return vorn_varlist_sort(cfg, vorneg_g_list_reverse(vars), 0);
}

// The result is 2 for a local and 1 for an argument, each one less in a method that saves an LMF.
// It reads the variable's opcode, so it must run before the layout rewrites it.
uint32_t vorn_arch_regalloc_cost(VornCfg *cfg, VornMethodVar *vmv)
{
    bool is_arg = cfg->var_insts[vmv->idx]->opcode == OP_ARG;
    if (cfg->method->save_lmf)
        return is_arg ? 0 : 1;  // callee-saved registers are saved anyway
    return is_arg ? 1 : 2;
}

void vorn_arch_create_vars(VornCfg *cfg)
{
    CallInfo *cinfo = ensure_cinfo(cfg);
    if (cinfo->ret.storage == ArgValuetypeInReg)
        cfg->ret_var_is_local = 1;
    // The hidden return address is modelled as an argument variable, and place_return later gives
    // it its slot.
    if (cinfo->ret.storage == ArgValuetypeAddrInIReg || cinfo->ret.storage == ArgGsharedvtVariableInReg) {
        cfg->vret_addr = vorn_compile_create_var(cfg, native_int_type(), OP_ARG);
        if (cfg->verbose > 1) {
            vorneg_g_print("vret_addr = ");
            vorn_print_ins(cfg->vret_addr);
        }
    }
    if (cfg->gen_sdb_seq_points) {
        if (cfg->compile_aot)
            cfg->seq_point_info_var = create_volatile_local(cfg);
        cfg->arch.ss_tramp_var = create_volatile_local(cfg);
        cfg->arch.bp_tramp_var = create_volatile_local(cfg);
    }
    if (cfg->method->save_lmf) {
        cfg->create_lmf_var = 1;
        cfg->lmf_ir = 1;
    }
}

void vorn_arch_allocate_vars(VornCfg *cfg)
{
    vorn_arch_compute_omit_fp(cfg);
    // Safe to read directly: vorn_arch_compute_omit_fp fills the call info before it marks its
    // answer as computed.
    CallInfo *cinfo = cfg->arch.cinfo;
    VornMethodSignature *sig = method_sig(cfg);
    if (cfg->arch.omit_fp) {
        cfg->flags |= CFG_SPILL_UP;
        cfg->frame_reg = AMD64_RSP;
    } else {
        cfg->frame_reg = AMD64_RBP;
    }
    // A method that saves an LMF and itself uses only rbx has the mask 0xf008: five registers, a
    // 40-byte area, starting at rbp - 40 or at rsp.
    cfg->arch.saved_iregs = (uint32_t)cfg->used_global_int_regs | (cfg->method->save_lmf ? AMD64_LMF_SAVED_REGS : 0);
    int32_t save_area = 8 * popcount(cfg->arch.saved_iregs & AMD64_CALLEE_SAVED_REGS);
    cfg->arch.reg_save_area_offset = cfg->arch.omit_fp ? 0 : -save_area;
    int32_t offset = save_area;

    offset = place_return(cfg, cinfo, offset);
    offset = place_locals(cfg, offset);
    offset = place_xmm_save_area(cfg, offset);
    if (is_managed_vararg(sig)) {
        require_frame_pointer(cfg);
        if (cinfo->sig_cookie.storage != ArgOnStack)
            vorn_assertion_message(__FILE__, __LINE__, "cinfo->sig_cookie.storage == ArgOnStack");
        cfg->sig_cookie_offset = cinfo->sig_cookie.offset + 16;
    }
    for (int i = 0; i < cinfo->nargs; i++) {
        VornInst *ins = cfg->args[i];
        // An argument that already has a register needs no home slot.
        if (ins->opcode == OP_REGVAR)
            continue;
        offset = place_argument(cfg, ins, &cinfo->args[i], offset);
    }
    cfg->stack_offset = offset;
}
