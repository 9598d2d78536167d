// Register state, bank tables, spill-slot placement, outgoing argument registers and the
// register-size test (see jit-regalloc.h); nothing here reaches the back end's own files. Spill
// slots are placed once each and keep their offset for the whole method; slot tables come from
// the unit's pool.
#include "jit/regalloc/jit-regalloc.h"

#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "jit/regalloc/jit-regalloc-internal.h"
#include "jit/ir/mini-type-services.h"
#include "metadata/image/mempool.h"
#include "metadata/types/element-type-facts.h"
#include "metadata/types/metadata-types.h"
#include "metadata/types/type-equality.h"

// Indexed by bank: the registers the local allocator may hand out. The double and XMM entries are
// the same mask because both banks name the same physical registers.
const uint64_t regbank_callee_regs[VORN_NUM_REGBANKS] = {VORN_LOCAL_IREGS, VORN_LOCAL_XREGS, VORN_LOCAL_IREGS,
                                                         VORN_LOCAL_IREGS, VORN_LOCAL_XREGS};
const uint16_t regbank_move_ops[VORN_NUM_REGBANKS] = {OP_MOVE, OP_FMOVE, OP_MOVE, OP_MOVE, OP_XMOVE};
const uint16_t regbank_load_ops[VORN_NUM_REGBANKS] = {OP_LOAD_MEMBASE, OP_LOADR8_MEMBASE, OP_LOAD_MEMBASE,
                                                      OP_LOAD_MEMBASE, OP_LOADX_MEMBASE};
const uint16_t regbank_store_ops[VORN_NUM_REGBANKS] = {OP_STORE_MEMBASE_REG, OP_STORER8_MEMBASE_REG,
                                                       OP_STORE_MEMBASE_REG, OP_STORE_MEMBASE_REG, OP_STOREX_MEMBASE};
// Bytes per slot, which vorn_spill_slot_offset also uses as the slot's alignment, so each entry
// has to be a power of two.
const int32_t regbank_spill_var_size[VORN_NUM_REGBANKS] = {8, 8, 8, 8, 16};

int vorn_jit_mirror_bank(int bank) { return bank == VORN_REG_DOUBLE ? VORN_REG_XMM : bank == VORN_REG_XMM ? VORN_REG_DOUBLE : -1; }

// Returns a reference so that callers can test and update the mask in place. For the integer bank
// the live mask is int_free_mask, not its entry in bank_free_mask.
uint64_t &vorn_jit_bank_free(VornRegState *rs, int bank) { return bank == VORN_REG_INT ? rs->int_free_mask : rs->bank_free_mask[bank]; }

VornRegState *vorn_regstate_new(void)
{
    auto *rs = g_new0(VornRegState, 1);
    // No soft vreg is below this limit until a block is set up, which is also when vreg_to_hreg
    // gets its first table.
    rs->vreg_limit = VORN_MAX_IREGS;
    return rs;
}

void vorn_regstate_free(VornRegState *rs)
{
    if (!rs)
        return;
    vorneg_g_free(rs->vreg_to_hreg);
    vorneg_g_free(rs);
}

void vorn_jit_regstate_set_free(VornRegState *rs, int hreg, int bank, bool free)
{
    uint64_t bit = uint64_t(1) << hreg;
    uint64_t &mask = vorn_jit_bank_free(rs, bank);
    mask = free ? mask | bit : mask & ~bit;
    int m = vorn_jit_mirror_bank(bank);
    // The whole mask is copied, not one bit, so the two banks sharing registers end up equal after
    // each change.
    if (m != -1)
        vorn_jit_bank_free(rs, m) = mask;
}

// Takes the lowest register that is both allowed and free: allow 0b1100 with free 0b0110 leaves
// 0b0100 and returns 2. It clears the free bit but records no owner, which is left to the caller;
// -1 means no state was changed.
int vorn_regstate_alloc_general(VornRegState *rs, uint64_t allow, int bank)
{
    uint64_t usable = allow & vorn_jit_bank_free(rs, bank);
    for (int i = 0; i < VORN_REGBANK_SIZE; i++) {
        if (usable & (uint64_t(1) << i)) {
            vorn_jit_regstate_set_free(rs, i, bank, false);
            return i;
        }
    }
    return -1;
}

// Clears the owner in both mirrored banks; 0 reads as no owner, being below the vreg range. The
// vreg's own entry in vreg_to_hreg is not touched, so the caller has to reset it.
void vorn_regstate_free_general(VornRegState *rs, int hreg, int bank)
{
    if (hreg < 0)
        return;
    vorn_jit_regstate_set_free(rs, hreg, bank, true);
    if (rs->bank_hreg_owner[bank])
        rs->bank_hreg_owner[bank][hreg] = 0;
    int m = vorn_jit_mirror_bank(bank);
    if (m != -1 && rs->bank_hreg_owner[m])
        rs->bank_hreg_owner[m][hreg] = 0;
}

void vorn_call_inst_add_outarg_reg(VornCfg *cfg, VornCallInst *call, int vreg, int hreg, int bank)
{
    int limit = bank == VORN_REG_INT ? VORN_MAX_IREGS : VORN_REGBANK_SIZE;
    if (vreg < limit)
        vorn_assertion_message(__FILE__, __LINE__,
                               bank == VORN_REG_INT ? "vreg >= VORN_MAX_IREGS" : "vreg >= regbank_size [bank]");
    if (hreg < 0 || hreg >= limit)
        vorn_assertion_message(__FILE__, __LINE__,
                               bank == VORN_REG_INT ? "hreg < VORN_MAX_IREGS" : "hreg < regbank_size [bank]");
    auto *cell = static_cast<GSList *>(vorn_mempool_alloc(cfg->mempool, sizeof(GSList)));
    // The register goes in the top 8 bits and the vreg in the low 24: register 7 with vreg 100
    // packs to 0x07000064. The local allocator's call step unpacks it the same way.
    cell->data = reinterpret_cast<void *>((uintptr_t)(((uint32_t)hreg << 24) + (uint32_t)vreg));
    cell->next = nullptr;
    GSList **tail = bank == VORN_REG_INT ? &call->int_reg_args : &call->float_reg_args;
    // Appending at the tail keeps the arguments in the order they were added.
    while (*tail)
        tail = &(*tail)->next;
    *tail = cell;
    if (bank == VORN_REG_INT)
        call->used_int_regs |= uint64_t(1) << hreg;
    else
        call->used_float_regs |= uint64_t(1) << hreg;
}

namespace {

// Doubles the bank's table, starting at 16 entries, and copies the offsets already placed. An
// offset of -1 marks a slot with no place in the frame yet.
void resize_spill_info(VornCfg *cfg, int bank)
{
    int32_t old_len = cfg->spill_info_len[bank];
    int32_t len = old_len ? old_len * 2 : 16;
    auto *table = static_cast<VornSpillInfo *>(vorn_mempool_alloc(cfg->mempool, (uint32_t)len * sizeof(VornSpillInfo)));
    for (int32_t i = 0; i < len; i++)
        table[i].offset = i < old_len ? cfg->spill_info[bank][i].offset : -1;
    cfg->spill_info[bank] = table;
    cfg->spill_info_len[bank] = len;
}

int32_t align_up(int32_t v, int32_t a) { return (v + a - 1) & ~(a - 1); }

} // namespace

// Gives the slot its place on first request and the same offset afterwards. With stack_offset 20
// and a 16-byte bank, alignment gives 32 and the new stack_offset is 48; the slot is at 32 when
// spilling up, at -48 otherwise. Both are multiples of 8, so a placed slot never looks like the -1
// marker.
int32_t vorn_spill_slot_offset(VornCfg *cfg, int slot, int bank)
{
    if (bank < 0 || bank >= VORN_NUM_REGBANKS)
        vorn_assertion_message(__FILE__, __LINE__, "bank < VORN_NUM_REGBANKS");
    // One doubling may not be enough: slot 40 in an empty table takes it through 16 and 32 to 64.
    while (slot >= cfg->spill_info_len[bank])
        resize_spill_info(cfg, bank);
    VornSpillInfo &info = cfg->spill_info[bank][slot];
    if (info.offset != -1)
        return info.offset;
    int32_t size = regbank_spill_var_size[bank];
    cfg->stack_offset = align_up(align_up(cfg->stack_offset, 8), size);
    if (cfg->flags & CFG_SPILL_UP) {
        info.offset = cfg->stack_offset;
        cfg->stack_offset += size;
    } else {
        cfg->stack_offset += size;
        info.offset = -cfg->stack_offset;
    }
    return info.offset;
}

bool vorn_is_regsize_var(VornType *type)
{
    // The reduced type is never boolean or char: those reduce to U1 and U2.
    VornType *t = mini_get_underlying_type(type);
    // A generic instance fits a register when it is a reference type; a value type instance is
    // refused whatever its size.
    if (t->type == VORN_TYPE_GENERICINST)
        return !vorn_type_generic_inst_is_valuetype(t);
    return vorn_element_is_word(t->type);
}
