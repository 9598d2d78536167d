// The local register allocator (see jit-regalloc.h). A forward scan records where each vreg of the
// block is first defined; the backward pass then assigns registers: a vreg gets its register at
// its last use (the first one seen) and gives it back at its definition. A vreg whose register is
// needed is spilled: its uses below reload it from a slot, and the instruction defining it (or
// the use above that meets it spilled) stores it. Inserted instructions are never visited.
#include "jit/regalloc/jit-regalloc.h"

#include <algorithm>
#include <iterator>
#include <mutex>

#include "eglib/glib.h"
#include "eglib/gslist.h"
#include "arch/amd64/amd64-cpu.h"
#include "jit/amd64/amd64-desc.h"
#include "jit/ir/jit-print.h"
#include "jit/regalloc/jit-regalloc-internal.h"
#include "metadata/image/mempool.h"

// Static storage starts as zeros, and 0 would read as rax for each character, so the table must be
// filled before fixed_of is used.
int8_t desc_to_fixed_reg[256];

namespace {

std::once_flag tables_once;

void fill_tables()
{
    for (int8_t &r : desc_to_fixed_reg)
        r = -1;
    desc_to_fixed_reg[(uint8_t)'a'] = 0; // rax
    desc_to_fixed_reg[(uint8_t)'d'] = 2; // rdx
    desc_to_fixed_reg[(uint8_t)'s'] = 1; // rcx
    desc_to_fixed_reg[(uint8_t)'A'] = 7; // rdi, the first integer argument register
    int bad = vorn_amd64_desc_first_inconsistent(vorn_amd64_desc, vorn_amd64_desc_idx);
    // Tested before the general case, since this value is also non-negative but is one past the
    // opcodes and so has no name to print.
    if (bad == VORN_IR_OPCODE_COUNT)
        vorn_assertion_message(__FILE__, __LINE__, "vorn_amd64_desc_idx [OP_LAST - OP_LOAD] == 0xffff");
    if (bad >= 0)
        g_error("Instruction metadata for %s inconsistent.\n", vorn_inst_name(bad));
}

} // namespace

// call_once makes concurrent first callers wait until the table is complete; later calls cost
// little, so each block's allocation can call this.
void vorn_local_regalloc_init(void) { std::call_once(tables_once, fill_tables); }

const char *vorn_regname_full(int reg, int bank)
{
    switch (bank) {
    case VORN_REG_INT: case VORN_REG_REF: case VORN_REG_MP: return vorn_arch_regname(reg);
    case VORN_REG_XMM: return vorn_arch_xregname(reg);
    default:
        if (bank != VORN_REG_DOUBLE)
            vorn_assertion_message(__FILE__, __LINE__, "bank == VORN_REG_DOUBLE");
        return vorn_arch_fregname(reg);
    }
}

namespace {

// The shift is defined for 0 to 63 only, so code that may hold -1 or a vreg checks the range
// first.
uint64_t bit(int r) { return uint64_t(1) << r; }
bool is_global_ireg(int r) { return r >= 0 && r < VORN_MAX_IREGS && (VORN_GLOBAL_IREGS & bit(r)); }
// A hard register this allocator never hands out: a global one, the stack pointer (a local's
// address at offset 0 from it is propagated as the register itself) or the scratch r11. A source
// that is one keeps it, and reaches a fixed register only through a copy.
bool is_unowned_ireg(int r) { return r >= 0 && r < VORN_MAX_IREGS && !(VORN_LOCAL_IREGS & bit(r)); }
bool is_soft(int reg) { return reg >= VORN_MAX_IREGS; }
// An entry of vreg_to_hreg is a register when non-negative, -1 when unassigned and -(n + 1) when
// spilled to slot n. So -4 gives slot 3, and 0 here means not spilled.
int spilled_slot(int32_t assignment) { return assignment < -1 ? -assignment - 1 : 0; }
int bank_of(char c) { return c == 'f' ? VORN_REG_DOUBLE : c == 'x' ? VORN_REG_XMM : VORN_REG_INT; }
uint64_t mask_of(char c) { return c == 'f' || c == 'x' ? VORN_LOCAL_XREGS : VORN_LOCAL_IREGS; }
// A null description character means there is no such operand, and it has no fixed register.
int fixed_of(char c) { return c ? desc_to_fixed_reg[(uint8_t)c] : -1; }
// Indexes sreg1, sreg2 and sreg3 as an array, which relies on the three fields lying next to each
// other in the instruction.
int32_t *sreg_at(VornInst *ins, int j) { return &ins->sreg1 + j; }

// Working state of the backward pass. The unit, register state and block hold for the whole pass;
// the other fields are set afresh for each instruction by allocate_ins, and the steps then narrow
// the masks as registers become forbidden.
struct Alloc {
    VornCfg *cfg;
    VornRegState *rs;
    VornBasicBlock *bb;
    VornInst *ins;
    // The point below the instruction after which the next reload goes. It moves along with
    // insertions so that a reload does not slip in front of a copy or store that must run first.
    VornInst *cursor;
    // Description string: entry 0 is the destination, 1 to 3 the sources, and VORN_INST_CLOB what
    // the instruction destroys.
    const char *op_kinds;
    int nsrc;
    uint64_t dreg_mask;
    uint64_t src_mask[3];
    int fixed_src[3];
};

int32_t *owners(VornRegState *rs, int bank) { return rs->bank_hreg_owner[bank]; }

// Builds the copy without linking it into the block; the caller chooses the place. Both operands
// must already be hard registers, since inserted instructions are not allocated later.
VornInst *new_copy(Alloc &a, int opcode, int dreg, int sreg)
{
    VornInst *m = vorn_inst_new(a.cfg, opcode);
    m->dreg = dreg;
    m->sreg1 = sreg;
    m->cil_code = a.ins->cil_code;
    if (a.cfg->verbose > 2)
        vorneg_g_print("\tforced copy from %s to %s\n", vorn_arch_regname(sreg), vorn_arch_regname(dreg));
    return m;
}

// Each call inserts directly above the instruction, so copies added by later steps run after those
// added by earlier ones.
void insert_before(Alloc &a, VornInst *m) { vorn_bblock_insert_before_ins(a.bb, a.ins, m); }
void insert_after_cursor(Alloc &a, VornInst *m)
{
    vorn_bblock_insert_after_ins(a.bb, a.cursor, m);
    a.cursor = m;
}

// Directly after the instruction (before earlier reloads and stores placed there); the cursor.
void insert_after_ins(Alloc &a, VornInst *m)
{
    vorn_bblock_insert_after_ins(a.bb, a.ins, m);
    a.cursor = m;
}

void release(Alloc &a, int hreg, int bank)
{
    vorn_regstate_free_general(a.rs, hreg, bank);
}

// Keeps three records in step: the vreg's register, the register's owner and its free bit. Global
// registers are refused because they hold variables beyond this block.
void assign_reg(Alloc &a, int vreg, int hreg, int bank)
{
    bool ints = bank == VORN_REG_INT;
    int limit = ints ? VORN_MAX_IREGS : VORN_REGBANK_SIZE;
    if (vreg < limit)
        vorn_assertion_message(__FILE__, __LINE__, ints ? "reg >= VORN_MAX_IREGS" : "reg >= regbank_size [bank]");
    if (hreg < 0 || hreg >= limit)
        vorn_assertion_message(__FILE__, __LINE__, ints ? "hreg < VORN_MAX_IREGS" : "hreg < regbank_size [bank]");
    if (bank == VORN_REG_INT && is_global_ireg(hreg))
        vorn_assertion_message(__FILE__, __LINE__, "! is_global_ireg (hreg)");
    a.rs->vreg_to_hreg[vreg] = hreg;
    owners(a.rs, bank)[hreg] = vreg;
    vorn_jit_regstate_set_free(a.rs, hreg, bank, false);
    int m = vorn_jit_mirror_bank(bank);
    // The sharing bank gets a marker instead of the vreg, so that one bank alone names the owner
    // and owning_bank can find it.
    if (m != -1)
        owners(a.rs, m)[hreg] = VORN_REG_MIRRORED;
}

// Vregs flagged as references or managed pointers get their own spill bank, which selects the slot
// table and the collector's marking. The load and the store of a spill both go through here, so
// they agree on the slot. A vreg of -1 keeps the given bank.
int spill_bank_of(VornCfg *cfg, int vreg, int bank)
{
    if (vreg >= 0 && vreg < cfg->ref_vregs_size && cfg->ref_vregs[vreg])
        return VORN_REG_REF;
    if (vreg >= 0 && vreg < cfg->mp_vregs_size && cfg->mp_vregs[vreg])
        return VORN_REG_MP;
    return bank;
}

// The bank whose owner entry of hreg names a vreg (the mirrored one when bank's says mirrored).
int owning_bank(Alloc &a, int hreg, int bank)
{
    if (bank != VORN_REG_INT && owners(a.rs, bank)[hreg] == VORN_REG_MIRRORED)
        return vorn_jit_mirror_bank(bank);
    return bank;
}

// Spills vreg out of its register: the uses below reload it after the cursor; the register is free.
// The trace line is indented when the spill chooses a register for another vreg.
void spill_vreg(Alloc &a, int vreg, int bank, const char *indent = "")
{
    int hreg = a.rs->vreg_to_hreg[vreg];
    if (hreg < 0)
        vorn_assertion_message(__FILE__, __LINE__, "hreg >= 0");
    bank = owning_bank(a, hreg, bank);
    // Each spill takes a new slot number, even for a vreg spilled before. Numbers are shared by
    // the banks, so a bank's slot table has unused entries that take no frame space.
    int n = ++a.cfg->spill_count;
    // Spilling to slot 3 records -4. The next mention met on the way up sees the negative value,
    // takes a new register and stores it to slot 3.
    a.rs->vreg_to_hreg[vreg] = -(n + 1);
    release(a, hreg, bank);
    VornInst *load = vorn_inst_new(a.cfg, regbank_load_ops[bank]);
    // The instructions below already name hreg, so the value is reloaded into that same register;
    // from here upwards the register can serve another vreg.
    load->dreg = hreg;
    load->inst_basereg = a.cfg->frame_reg;
    load->inst_offset = vorn_spill_slot_offset(a.cfg, n, spill_bank_of(a.cfg, vreg, bank));
    load->cil_code = a.ins->cil_code;
    insert_after_cursor(a, load);
    if (a.cfg->verbose > 2)
        vorneg_g_print("%sSPILLED LOAD (%d at 0x%08lx(%%ebp)) R%d (freed %s)\n", indent, n, (long)load->inst_offset,
                       vreg, vorn_regname_full(hreg, bank));
}

// Makes hreg free for the current instruction. A register already free is left alone, one reserved
// without a vreg is just released, and one owned by a vreg is spilled with its reload below.
void free_up_hreg(Alloc &a, int hreg, int bank)
{
    if (vorn_jit_bank_free(a.rs, bank) & bit(hreg))
        return;
    bank = owning_bank(a, hreg, bank);
    int owner = owners(a.rs, bank)[hreg];
    if (!is_soft(owner)) {
        release(a, hreg, bank);
        return;
    }
    if (a.cfg->verbose > 2)
        vorneg_g_print("\tforced spill of R%d\n", owner);
    spill_vreg(a, owner, bank);
}

bool hard_allocatable(int reg, int bank) { return reg >= 0 && reg < VORN_REGBANK_SIZE && (regbank_callee_regs[bank] & bit(reg)); }

// The register an operand of this bank already uses, or -1.
int used_reg(Alloc &a, int reg, int bank)
{
    if (hard_allocatable(reg, bank))
        return reg;
    if (is_soft(reg) && reg < a.rs->vreg_limit && a.rs->vreg_to_hreg[reg] >= 0)
        return a.rs->vreg_to_hreg[reg];
    return -1;
}

// Called when no register in the mask is free. It drops the registers this instruction's other
// operands hold, takes the lowest one left and evicts its owner. With mask 0b1010 and another
// source in register 1, 0b1000 remains and register 3 is chosen.
int get_register_spilling(Alloc &a, uint64_t mask, int vreg, int bank)
{
    bool trace = a.cfg->verbose > 2;
    if (trace)
        vorneg_g_print("\tstart regmask to assign R%d: 0x%08llu (R%d <- R%d R%d R%d)\n", vreg, (unsigned long long)mask,
                       a.ins->dreg, a.ins->sreg1, a.ins->sreg2, a.ins->sreg3);
    for (int j = 0; j < a.nsrc; j++) {
        int sreg = *sreg_at(a.ins, j);
        // The vreg being placed must not exclude itself, and operands of another bank cannot
        // conflict here.
        if (!a.op_kinds[1 + j] || bank_of(a.op_kinds[1 + j]) != bank || sreg == vreg)
            continue;
        int r = used_reg(a, sreg, bank);
        if (r < 0)
            continue;
        mask &= ~bit(r);
        if (trace)
            vorneg_g_print("\t\texcluding sreg%d %s %d\n", j + 1, vorn_regname_full(r, bank), sreg);
    }
    if (a.op_kinds[0] && bank_of(a.op_kinds[0]) == bank && a.ins->dreg != vreg && hard_allocatable(a.ins->dreg, bank)) {
        mask &= ~bit(a.ins->dreg);
        if (trace)
            vorneg_g_print("\t\texcluding dreg %s\n", vorn_regname_full(a.ins->dreg, bank));
    }
    mask &= regbank_callee_regs[bank];
    if (trace)
        vorneg_g_print("\t\tavailable regmask: 0x%08llu\n", (unsigned long long)mask);
    // An empty mask cannot be served, and __builtin_ctzll has no defined result for 0.
    if (!mask)
        vorn_assertion_message(__FILE__, __LINE__, "regmask");
    int sel = __builtin_ctzll(mask);
    int owner_bank = owning_bank(a, sel, bank);
    int owner = owners(a.rs, owner_bank)[sel];
    if (trace)
        vorneg_g_print("\t\tselected register %s has assignment %d\n", vorn_regname_full(sel, bank), owner);
    if (is_soft(owner))
        spill_vreg(a, owner, owner_bank, "\t");
    else
        release(a, sel, owner_bank);
    // Either branch above left the register free, so it is taken again here; the caller still has
    // to record the owner with assign_reg.
    vorn_jit_regstate_set_free(a.rs, sel, bank, false);
    return sel;
}

// Tries the free registers the vreg prefers, then any free one in the mask, and spills as the last
// resort. The preference comes from forward_scan: a value produced in rax is given rax when
// possible, which saves the copy after its definition.
int alloc_int_reg(Alloc &a, uint64_t mask, int vreg)
{
    VornRegTrack *track = vreg < a.cfg->reginfo_len ? &a.cfg->reginfo[vreg] : nullptr;
    uint64_t preferred = track ? track->preferred_hregs & mask & a.rs->int_free_mask : 0;
    uint64_t usable = preferred ? preferred : mask & a.rs->int_free_mask;
    if (usable) {
        int r = __builtin_ctzll(usable);
        vorn_jit_regstate_set_free(a.rs, r, VORN_REG_INT, false);
        if (preferred && a.cfg->verbose > 2)
            vorneg_g_print("\tallocated preferred reg R%d to %s\n", vreg, vorn_arch_regname(r));
        return r;
    }
    return get_register_spilling(a, mask, vreg, VORN_REG_INT);
}

// The register returned is marked taken but has no owner yet, so a caller that keeps it follows
// with assign_reg.
int alloc_reg(Alloc &a, uint64_t mask, int vreg, int bank)
{
    if (bank == VORN_REG_INT)
        return alloc_int_reg(a, mask, vreg);
    int r = vorn_regstate_alloc_general(a.rs, mask, bank);
    return r >= 0 ? r : get_register_spilling(a, mask, vreg, bank);
}

// A store of hreg into spill slot n: after `after` (becoming the cursor) or before `before`.
void create_spilled_store(Alloc &a, int n, int hreg, int vreg, VornInst *after, VornInst *before, int bank)
{
    int sb = spill_bank_of(a.cfg, vreg, bank);
    VornInst *store = vorn_inst_new(a.cfg, regbank_store_ops[sb]);
    store->sreg1 = hreg;
    store->inst_destbasereg = a.cfg->frame_reg;
    store->inst_offset = vorn_spill_slot_offset(a.cfg, n, sb);
    store->cil_code = a.ins->cil_code;
    if (after) {
        // Goes directly after the given instruction, in front of reloads placed there earlier:
        // those may read this very slot or overwrite hreg.
        vorn_bblock_insert_after_ins(a.bb, after, store);
        a.cursor = store;
    } else {
        if (!before)
            vorn_assertion_message_unreachable(__FILE__, __LINE__);
        vorn_bblock_insert_before_ins(a.bb, before, store);
    }
    if (a.cfg->verbose > 2)
        vorneg_g_print("\t%sSPILLED STORE (%d at 0x%08lx(%%ebp)) R%d (from %s)\n",
                       sb == VORN_REG_REF ? "REF " : sb == VORN_REG_MP ? "MP " : "", n, (long)store->inst_offset, vreg,
                       vorn_regname_full(hreg, bank));
    // For the collector, the slot holds a reference from the store onwards, so the marker with
    // slot number and bank follows the store immediately.
    if ((sb == VORN_REG_REF || sb == VORN_REG_MP) && a.cfg->compute_gc_maps) {
        if (vreg == -1)
            vorn_assertion_message(__FILE__, __LINE__, "prev_reg != -1");
        VornInst *def = vorn_inst_new(a.cfg, OP_GC_SPILL_SLOT_LIVENESS_DEF);
        def->inst_c0 = n;
        def->inst_c1 = sb;
        vorn_bblock_insert_after_ins(a.bb, store, def);
        // Later reloads must follow the marker too, so that it is not separated from its store.
        if (after)
            a.cursor = def;
    }
}

void exclude_from_other_sources(Alloc &a, int j, int reg)
{
    for (int k = 0; k < 3; k++) {
        if (k != j)
            a.src_mask[k] &= ~bit(reg);
    }
}

// --- block set-up and the forward scan -----------------------------------------------------------

const char *op_kinds_of(VornInst *ins)
{
    const char *op_kinds = vorn_amd64_ins_spec(ins->opcode);
    if (!op_kinds)
        g_error("Opcode '%s' missing from machine description file.", vorn_inst_name(ins->opcode));
    return op_kinds;
}

// Resets the state for one block: no register has an owner and all allocatable ones are free. The
// backward pass starts at the block's end, where no block-local value is live.
void set_up_block(VornCfg *cfg, VornRegState *rs, VornBasicBlock *bb)
{
    rs->vreg_limit = std::max(bb->max_vreg, cfg->vreg_counter);
    if (rs->vreg_limit > rs->vreg_to_hreg_size) {
        // The old contents are dropped, not copied, because forward_scan resets the entry of each
        // vreg it meets before the backward pass reads it.
        vorneg_g_free(rs->vreg_to_hreg);
        rs->vreg_to_hreg_size = std::max(rs->vreg_limit, 256);
        rs->vreg_to_hreg = static_cast<int32_t *>(vorneg_malloc((size_t)rs->vreg_to_hreg_size * sizeof(int32_t)));
    }
    std::fill(std::begin(rs->int_hreg_owner), std::end(rs->int_hreg_owner), 0);
    std::fill(std::begin(rs->float_hreg_owner), std::end(rs->float_hreg_owner), 0);
    std::fill(std::begin(rs->xmm_hreg_owner), std::end(rs->xmm_hreg_owner), 0);
    rs->bank_hreg_owner[VORN_REG_INT] = rs->int_hreg_owner;
    rs->bank_hreg_owner[VORN_REG_DOUBLE] = rs->float_hreg_owner;
    rs->bank_hreg_owner[VORN_REG_XMM] = rs->xmm_hreg_owner;
    rs->int_free_mask = VORN_LOCAL_IREGS;
    for (int b = 0; b < VORN_NUM_REGBANKS; b++)
        rs->bank_free_mask[b] = regbank_callee_regs[b];
    // A table too short for this block is abandoned to the pool and replaced. The new one has
    // twice the needed length, at least 1024 entries, so a growing vreg count does not force a new
    // table for each block.
    if (cfg->reginfo && cfg->reginfo_len < rs->vreg_limit)
        cfg->reginfo = nullptr;
    if (!cfg->reginfo) {
        cfg->reginfo_len = std::max(1024, 2 * rs->vreg_limit);
        cfg->reginfo = static_cast<VornRegTrack *>(
            vorn_mempool_alloc0(cfg->mempool, (uint32_t)cfg->reginfo_len * sizeof(VornRegTrack)));
    }
    // A trace lists every tracked vreg after the forward scan: no entry of an earlier block may show.
    if (cfg->verbose > 1)
        std::fill(cfg->reginfo, cfg->reginfo + cfg->reginfo_len, VornRegTrack{});
    // Clears just the entries this block mentions, which is cheaper than the whole table. A birth
    // position left from an earlier block would otherwise hide a vreg used here before its
    // definition.
    for (VornInst *ins = bb->code; ins; ins = ins->next) {
        if (ins->dreg >= 0 && ins->dreg < rs->vreg_limit)
            cfg->reginfo[ins->dreg] = {};
        for (int j = 0, n = mini_op_sreg_count(ins->opcode); j < n; j++) {
            int32_t s = *sreg_at(ins, j);
            if (s == -1)
                vorn_assertion_message(__FILE__, __LINE__, "sregs [j] != -1");
            if (s < rs->vreg_limit)
                cfg->reginfo[s] = {};
        }
    }
}

// At verbosity 3: each vreg the block defines, with the positions of its first and last definition.
void print_regtrack(VornCfg *cfg)
{
    for (int32_t r = 0; r < cfg->reginfo_len; r++) {
        const VornRegTrack &t = cfg->reginfo[r];
        // Positions start at 1, so 0 means the block does not define this register.
        if (!t.born_in)
            continue;
        if (r < VORN_MAX_IREGS)
            vorneg_g_print("liveness: %s [%d - %d]\n", vorn_arch_regname(r), t.born_in, t.last_def_in);
        else
            vorneg_g_print("liveness: R%d [%d - %d]\n", r, t.born_in, t.last_def_in);
    }
}

// Validates operands, records definition positions and marks each mentioned register as
// unassigned. It must finish before the backward pass, which relies on the -1 entries and on the
// register preferences.
void forward_scan(VornCfg *cfg, VornRegState *rs, VornBasicBlock *bb)
{
    int i = 1;
    for (VornInst *ins = bb->code; ins; ins = ins->next, i++) {
        const char *op_kinds = op_kinds_of(ins);
        if (cfg->verbose > 2)
            vorn_print_ins_index(i, ins);
        for (int j = 0, n = mini_op_sreg_count(ins->opcode); j < n; j++) {
            int32_t *s = sreg_at(ins, j);
            // The opcode has no such source, so the field is set to -1 and later steps cannot take
            // it for a register.
            if (!op_kinds[1 + j]) {
                *s = -1;
                continue;
            }
            if (*s == -1)
                vorn_assertion_message(__FILE__, __LINE__, "sreg != -1");
            if (*s >= rs->vreg_limit)
                vorn_assertion_message(__FILE__, __LINE__, "sreg < rs->vreg_limit");
            // Sources are checked before the destination is recorded, so an instruction reading
            // its own result as the vreg's first mention fails here as well.
            if (is_soft(*s) && cfg->reginfo[*s].born_in <= 0)
                vorn_assertion_message(__FILE__, __LINE__, "reginfo [sreg].born_in > 0");
            rs->vreg_to_hreg[*s] = -1;
        }
        if (!op_kinds[0]) {
            ins->dreg = -1;
            continue;
        }
        if (ins->dreg == -1 || ins->dreg >= rs->vreg_limit)
            vorn_assertion_message(__FILE__, __LINE__, "ins->dreg != -1");
        VornRegTrack &t = cfg->reginfo[ins->dreg];
        // A store's base register is read, not written, so it does not count as a definition,
        // though it can still set born_in below.
        if (op_kinds[0] != 'b')
            t.last_def_in = i;
        rs->vreg_to_hreg[ins->dreg] = -1;
        if (t.born_in == 0 || t.born_in > i)
            t.born_in = i;
        // The instruction will leave its result in this fixed register; preferring it for the vreg
        // lets step_dest skip the copy out of it.
        if (fixed_of(op_kinds[0]) >= 0)
            t.preferred_hregs = bit(fixed_of(op_kinds[0]));
    }
}

// --- the backward pass, steps A to M -----------------------------------------------------------

void set_masks(Alloc &a)
{
    // Sets the starting masks from the operand kinds. All three source entries are filled even
    // when the opcode has fewer sources, because later steps loop over all three.
    a.dreg_mask = mask_of(a.op_kinds[0]);
    for (int j = 0; j < 3; j++) {
        a.src_mask[j] = mask_of(a.op_kinds[1 + j]);
        a.fixed_src[j] = j < a.nsrc ? fixed_of(a.op_kinds[1 + j]) : -1;
    }
    char clob = a.op_kinds[VORN_INST_CLOB];
    // Bit 2 is rdx. An operation with these clobbers may not have its second source there, where
    // the value could be destroyed before it is read.
    if (clob == 'a' || clob == 'd')
        a.src_mask[1] &= ~bit(2);
}

// Step B for the comparand (third source) of compare-and-swap.
void fix_comparand(Alloc &a, int f)
{
    // Ties the comparand to f and keeps the other two sources out of it. The operand itself is not
    // rewritten here; step_other_sources finds f as the one register in its mask.
    a.src_mask[2] = bit(f);
    exclude_from_other_sources(a, 2, f);
    for (int k = 0; k < a.nsrc; k++) {
        int s = *sreg_at(a.ins, k);
        if (k != 2 && is_soft(s) && a.rs->vreg_to_hreg[s] == f)
            free_up_hreg(a, f, VORN_REG_INT);
    }
    int s2 = a.ins->sreg3;
    // Uses below have the comparand in another register. Spilling it makes them reload from the
    // slot, and step_other_sources then assigns f and stores it to that slot above the
    // instruction.
    if (is_soft(s2) && a.rs->vreg_to_hreg[s2] >= 0 && a.rs->vreg_to_hreg[s2] != f)
        spill_vreg(a, s2, VORN_REG_INT);
}

// Step B when the fixed register is free.
void fix_source_free(Alloc &a, int j, int f)
{
    int s = *sreg_at(a.ins, j);
    if (is_unowned_ireg(s)) {
        insert_before(a, new_copy(a, OP_MOVE, f, s));
        exclude_from_other_sources(a, j, f);
        // A two-address operation copies its first source into the destination above the
        // instruction; if the destination were f, that copy would overwrite this operand.
        a.dreg_mask &= ~bit(f);
        return;
    }
    int32_t val = a.rs->vreg_to_hreg[s];
    if (val == -1) {
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tshortcut assignment of R%d to %s\n", s, vorn_arch_regname(f));
        assign_reg(a, s, f, VORN_REG_INT);
    } else if (val < -1) {
        create_spilled_store(a, spilled_slot(val), f, s, nullptr, a.ins, VORN_REG_INT);
        assign_reg(a, s, f, VORN_REG_INT);
    } else {
        // As for the first source: the copy reads val, which no other source may take.
        insert_before(a, new_copy(a, OP_MOVE, f, val));
        exclude_from_other_sources(a, j, f);
        exclude_from_other_sources(a, j, val);
        a.dreg_mask &= ~bit(f);
    }
}

// Step B when the fixed register is taken.
void fix_source_taken(Alloc &a, int j, int f)
{
    int s = *sreg_at(a.ins, j);
    a.dreg_mask &= ~bit(f);
    exclude_from_other_sources(a, j, f);
    bool f_released = false;
    if (a.op_kinds[0] && is_soft(a.ins->dreg) && a.ins->dreg != s && a.rs->vreg_to_hreg[a.ins->dreg] == f) {
        // The destination's uses below expect f, which the source needs above. For x = y << c with
        // x in rcx, the shift writes another register, say rax, and rcx = rax follows it.
        int new_dest = alloc_int_reg(a, a.dreg_mask, a.ins->dreg);
        if (new_dest < 0)
            vorn_assertion_message(__FILE__, __LINE__, "new_dest >= 0");
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tchanging dreg R%d to %s from %s\n", a.ins->dreg, vorn_arch_regname(new_dest),
                           vorn_arch_regname(f));
        release(a, f, VORN_REG_INT);
        assign_reg(a, a.ins->dreg, new_dest, VORN_REG_INT);
        // Placed directly after the instruction because getting new_dest may have spilled a vreg
        // from it; that reload would overwrite the result if it ran before this copy.
        insert_after_ins(a, new_copy(a, OP_MOVE, f, new_dest));
        f_released = true;
    }
    if (is_unowned_ireg(s)) {
        insert_before(a, new_copy(a, OP_MOVE, f, s));
        if (!f_released)
            free_up_hreg(a, f, VORN_REG_INT);
        return;
    }
    int32_t val = a.rs->vreg_to_hreg[s];
    // The source lives elsewhere for its uses below. Spilling it there leaves a slot, which is
    // then filled from f above the instruction.
    if (val >= 0 && val != f)
        free_up_hreg(a, val, VORN_REG_INT);
    if (!f_released && val != f)
        free_up_hreg(a, f, VORN_REG_INT);
    // Read again, because the spill above may have turned a register number into a slot encoding.
    val = a.rs->vreg_to_hreg[s];
    if (val < -1)
        create_spilled_store(a, spilled_slot(val), f, s, nullptr, a.ins, VORN_REG_INT);
    assign_reg(a, s, f, VORN_REG_INT);
}

void step_b(Alloc &a)
{
    // Starts at the second source; a fixed first source waits for step_first_source, after the
    // destination is settled. The comparand is handled apart because it keeps its vreg until
    // step_other_sources.
    for (int j = 1; j < a.nsrc; j++) {
        int f = a.fixed_src[j];
        if (f < 0)
            continue;
        if (j == 2) {
            fix_comparand(a, f);
            continue;
        }
        if (a.rs->int_free_mask & bit(f))
            fix_source_free(a, j, f);
        else
            fix_source_taken(a, j, f);
        *sreg_at(a.ins, j) = f;
    }
}

// Steps C to G; returns the previous dreg (the vreg the instruction defined) or -1.
int step_dest(Alloc &a)
{
    char d = a.op_kinds[0];
    int bank = bank_of(d);
    int prev = d && is_soft(a.ins->dreg) ? a.ins->dreg : -1;
    if (d == 'b') {
        for (int k = 0; k < a.nsrc; k++) {
            if (a.fixed_src[k] >= 0)
                a.dreg_mask &= ~bit(a.fixed_src[k]);
        }
        // A base already sitting in a register that a fixed source needs is spilled, and the block
        // below gives it another one.
        int32_t val = prev != -1 ? a.rs->vreg_to_hreg[prev] : -1;
        if (val >= 0 && !(a.dreg_mask & bit(val)))
            spill_vreg(a, prev, VORN_REG_INT);
    }
    if (prev != -1) {
        int32_t val = a.rs->vreg_to_hreg[prev];
        if (val < 0) {
            int r = alloc_reg(a, a.dreg_mask, prev, bank);
            assign_reg(a, prev, r, bank);
            // The vreg was spilled by an instruction further down, so its value is stored right
            // after this one, ahead of the reloads.
            if (val < -1)
                create_spilled_store(a, spilled_slot(val), r, prev, a.ins, nullptr, bank);
            val = r;
        }
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tassigned dreg %s to dest R%d\n", vorn_regname_full(val, bank), prev);
        a.ins->dreg = val;
    }
    if (d && d != 'b' && prev != -1) {
        int r = a.rs->vreg_to_hreg[prev];
        if (r < 0)
            vorn_assertion_message(__FILE__, __LINE__, "dreg >= 0");
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tfreeable %s (R%d) (born in %d)\n", vorn_regname_full(r, bank), prev,
                           prev < a.cfg->reginfo_len ? a.cfg->reginfo[prev].born_in : 0);
        release(a, r, bank);
        a.rs->vreg_to_hreg[prev] = -1;
    }
    int fd = fixed_of(d);
    if (fd >= 0 && a.ins->dreg != fd) {
        // The instruction writes fd whatever was chosen, so the result is copied from fd to the
        // register the uses below expect. The description then names fd as the destination.
        insert_after_ins(a, new_copy(a, regbank_move_ops[bank], a.ins->dreg, fd));
        a.ins->dreg = fd;
        int ob = owning_bank(a, fd, bank);
        // Another vreg is live in fd across the instruction. The cursor now stands at the copy, so
        // the reload follows it and does not overwrite the result before it is copied.
        if (is_soft(owners(a.rs, ob)[fd]))
            free_up_hreg(a, fd, ob);
    }
    // The store reads base and sources at the same time, so a new register for a source must
    // differ from the base's.
    if (d == 'b') {
        for (int k = 0; k < 3; k++) {
            if (bank_of(a.op_kinds[1 + k]) == VORN_REG_INT && a.ins->dreg >= 0 && a.ins->dreg < 64)
                a.src_mask[k] &= ~bit(a.ins->dreg);
        }
    }
    int fc = fixed_of(a.op_kinds[VORN_INST_CLOB]);
    // A live value in the clobbered register is spilled, so that it is reloaded after the
    // instruction destroys it.
    if (fc >= 0 && !(a.rs->int_free_mask & bit(fc))) {
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tforced spill of clobbered reg R%d\n", a.rs->int_hreg_owner[fc]);
        free_up_hreg(a, fc, VORN_REG_INT);
    }
    return prev;
}

// Empties a bank around a call by spilling the values live across it; their reloads go below the
// call. The register given in keep holds the call's result, so its old content needs no saving.
void clobber_bank(Alloc &a, int bank, int keep)
{
    if (vorn_jit_bank_free(a.rs, bank) == regbank_callee_regs[bank])
        return;
    for (int j = 0; j < VORN_REGBANK_SIZE; j++) {
        if (!(regbank_callee_regs[bank] & bit(j)) || (vorn_jit_bank_free(a.rs, bank) & bit(j)))
            continue;
        // A first source already given as a hard register is still needed by the call itself.
        if (bank == VORN_REG_INT && j == a.ins->sreg1)
            continue;
        // The vreg is named in the other bank's table; step_call visits both the double and XMM
        // banks, so the register is handled there.
        if (bank != VORN_REG_INT && owners(a.rs, bank)[j] == VORN_REG_MIRRORED)
            continue;
        if (j != keep) {
            free_up_hreg(a, j, bank);
        } else if (is_soft(owners(a.rs, bank)[j])) {
            a.rs->vreg_to_hreg[owners(a.rs, bank)[j]] = -1;
        }
        release(a, j, bank);
    }
}

bool is_call_with_args(int op)
{
    // The first test relies on the order of the opcodes between OP_VOIDCALL and OP_VCALL2_MEMBASE.
    // An opcode accepted here has its instruction read as a VornCallInst.
    return (op >= OP_VOIDCALL && op <= OP_VCALL2_MEMBASE) || op == OP_TAILCALL || op == OP_TAILCALL_REG ||
           op == OP_TAILCALL_MEMBASE;
}

// Steps H and I.
void step_call(Alloc &a, int prev)
{
    if (a.op_kinds[VORN_INST_CLOB] != 'c')
        return;
    bool float_dest = a.op_kinds[0] == 'f' || a.op_kinds[0] == 'x';
    // The result's register is passed as keep for its own bank; the other banks get -1 and are
    // emptied completely.
    clobber_bank(a, VORN_REG_INT, prev != -1 && !float_dest ? a.ins->dreg : -1);
    for (int b : {VORN_REG_DOUBLE, VORN_REG_XMM})
        clobber_bank(a, b, prev != -1 && float_dest ? a.ins->dreg : -1);
    if (!is_call_with_args(a.ins->opcode))
        return;
    auto *call = reinterpret_cast<VornCallInst *>(a.ins);
    // Runs after the banks were emptied, so the argument registers are free to assign. The
    // instructions above that compute the arguments then write straight into them. A packed
    // 0x07000064 gives vreg 100 in register 7.
    for (GSList *l = call->int_reg_args; l; l = l->next) {
        auto packed = (uint32_t)reinterpret_cast<uintptr_t>(l->data);
        int vreg = (int)(packed & 0xffffff), hreg = (int)(packed >> 24);
        assign_reg(a, vreg, hreg, VORN_REG_INT);
        // The call's first source must not be placed in a register that already carries an
        // argument.
        a.src_mask[0] &= ~bit(hreg);
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tassigned arg ireg %s to R%d\n", vorn_arch_regname(hreg), vreg);
    }
    for (GSList *l = call->float_reg_args; l; l = l->next) {
        auto packed = (uint32_t)reinterpret_cast<uintptr_t>(l->data);
        int vreg = (int)(packed & 0xffffff), hreg = (int)(packed >> 24);
        assign_reg(a, vreg, hreg, VORN_REG_DOUBLE);
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tassigned arg freg %s to R%d\n", vorn_arch_fregname(hreg), vreg);
    }
}

// Step J.
void step_first_source(Alloc &a)
{
    if (!a.op_kinds[1] || a.nsrc < 1)
        return;
    int bank = bank_of(a.op_kinds[1]);
    int f1 = fixed_of(a.op_kinds[1]);
    int s = a.ins->sreg1;
    if (f1 >= 0) {
        a.src_mask[0] = bit(f1);
        // When the source already sits in f1 there is no one to evict; freeing the register would
        // spill the source itself.
        bool holds = is_soft(s) ? a.rs->vreg_to_hreg[s] == f1 : s == f1;
        if (!holds && !(vorn_jit_bank_free(a.rs, bank) & bit(f1)))
            free_up_hreg(a, f1, bank);
        if (is_unowned_ireg(s)) {
            // The copy fills f1 above the instruction: no other source may be given f1, or
            // it would read the first source's value (a divisor in rax divides x by x).
            insert_before(a, new_copy(a, OP_MOVE, f1, s));
            for (int k = 1; k < 3; k++)
                a.src_mask[k] &= ~bit(f1);
            a.ins->sreg1 = f1;
            return;
        }
    }
    if (!is_soft(s))
        return;
    int32_t val = a.rs->vreg_to_hreg[s];
    if (val < 0) {
        uint64_t mask = a.src_mask[0];
        int d = a.ins->dreg;
        bool dreg_free = d >= 0 && d < VORN_MAX_IREGS && (a.rs->int_free_mask & bit(d)) && (VORN_LOCAL_IREGS & bit(d));
        // Giving the source the destination's register turns the copy into a move of a register to
        // itself. A spilled source is not treated so, since it also needs a store.
        if (a.ins->opcode == OP_MOVE && val == -1 && bank == VORN_REG_INT && dreg_free)
            mask = bit(d);
        else if (a.op_kinds[VORN_INST_CLOB] == '1' && a.op_kinds[0] != 'f' && a.op_kinds[0] != 'x' && dreg_free)
            mask = bit(d);
        int r = alloc_reg(a, mask, s, bank);
        assign_reg(a, s, r, bank);
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tassigned sreg1 %s to R%d\n", vorn_regname_full(r, bank), s);
        if (val < -1)
            create_spilled_store(a, spilled_slot(val), r, s, nullptr, a.ins, bank);
        a.ins->sreg1 = r;
        return;
    }
    if (f1 >= 0 && f1 != val) {
        // The copy reads val above the instruction: a later source may neither take val nor
        // spill its owner into it, or the copy would read that source's value instead.
        insert_before(a, new_copy(a, regbank_move_ops[bank], f1, val));
        for (int k = 1; k < 3; k++)
            a.src_mask[k] &= ~(bit(f1) | bit(val));
        a.ins->sreg1 = f1;
        return;
    }
    a.ins->sreg1 = val;
}

// Step K.
void step_two_address(Alloc &a)
{
    bool two_address = a.op_kinds[VORN_INST_CLOB] == '1' || (a.op_kinds[0] == 'f' && a.op_kinds[1] == 'f');
    if (!two_address || a.ins->dreg == a.ins->sreg1)
        return;
    int bank = bank_of(a.op_kinds[0]);
    VornInst *move2 = nullptr;
    // Copying the first source over the destination would destroy the second source. So rax = rcx
    // - rax becomes rdx = rax, rax = rcx, rax -= rdx, if rdx is the register found.
    if (a.ins->dreg == a.ins->sreg2) {
        int r;
        uint64_t usable = a.dreg_mask & a.rs->int_free_mask;
        if (bank == VORN_REG_INT)
            r = usable ? __builtin_ctzll(usable) : get_register_spilling(a, a.dreg_mask, -1, bank);
        else
            r = alloc_reg(a, a.dreg_mask, -1, bank);
        if (a.cfg->verbose > 2)
            vorneg_g_print("\tneed to copy sreg2 %s to reg %s\n", vorn_regname_full(a.ins->sreg2, bank),
                           vorn_regname_full(r, bank));
        move2 = new_copy(a, regbank_move_ops[bank], r, a.ins->sreg2);
        a.ins->sreg2 = r;
        // The temporary is needed just from its copy to this instruction, so it is free again for
        // the code above.
        release(a, r, bank);
    }
    if (a.cfg->verbose > 2)
        vorneg_g_print("\tneed to copy sreg1 %s to dreg %s\n", vorn_regname_full(a.ins->sreg1, bank),
                       vorn_regname_full(a.ins->dreg, bank));
    VornInst *move1 = new_copy(a, regbank_move_ops[bank], a.ins->dreg, a.ins->sreg1);
    insert_before(a, move1);
    // Inserted above move1, because the second source has to be saved before move1 overwrites it.
    if (move2)
        vorn_bblock_insert_before_ins(a.bb, move1, move2);
    if (a.ins->sreg1 >= 0 && a.ins->sreg1 < 64)
        a.src_mask[1] &= ~bit(a.ins->sreg1);
    // The destination was freed in step_dest and looks available, but move1 fills it above the
    // instruction; a second source placed there would be lost.
    a.src_mask[1] &= ~bit(a.ins->dreg);
    a.ins->sreg1 = a.ins->dreg;
}

// Step L.
void step_other_sources(Alloc &a)
{
    for (int j = 1; j < a.nsrc; j++) {
        if (!a.op_kinds[1 + j])
            continue;
        int bank = bank_of(a.op_kinds[1 + j]);
        int f = a.fixed_src[j];
        int32_t *s = sreg_at(a.ins, j);
        if (f >= 0 && is_unowned_ireg(*s)) {
            insert_before(a, new_copy(a, OP_MOVE, f, *s));
            *s = f;
            continue;
        }
        if (!is_soft(*s))
            continue;
        int32_t val = a.rs->vreg_to_hreg[*s];
        if (f >= 0 && val >= 0 && val != f)
            spill_vreg(a, *s, bank);
        // Read again, since a spill just above changes the entry to a slot, and the value then has
        // to be stored from its new register.
        val = a.rs->vreg_to_hreg[*s];
        if (val < 0) {
            int r = alloc_reg(a, a.src_mask[j], *s, bank);
            assign_reg(a, *s, r, bank);
            if (a.cfg->verbose > 2)
                vorneg_g_print("\tassigned sreg%d %s to R%d\n", j + 1, vorn_regname_full(r, bank), *s);
            if (val < -1)
                create_spilled_store(a, spilled_slot(val), r, *s, nullptr, a.ins, bank);
            val = r;
        }
        *s = val;
        // Keeps a later source's new register distinct from this one. A later operand naming the
        // same vreg still shares it, as the masks matter only when a register is allocated.
        for (int k = j + 1; k < 3; k++)
            a.src_mask[k] &= ~bit(val);
    }
}

// Step M.
void check_comparand(Alloc &a)
{
    // Checks the outcome of fix_comparand and step_other_sources: the comparand is in its fixed
    // register and neither other source is.
    int f = a.fixed_src[2];
    if (f < 0)
        return;
    if (a.ins->sreg3 != f)
        vorn_assertion_message(__FILE__, __LINE__, "sreg == dest_sreg");
    if (a.ins->sreg1 == f || a.ins->sreg2 == f)
        vorn_assertion_message(__FILE__, __LINE__, "sregs [k] != dest_sreg");
}

// The order of the steps matters: fixed sources first, as they narrow the destination's mask; then
// the destination, whose freed register the sources may reuse; then the call's clobbers, before
// arguments and sources are assigned.
void allocate_ins(Alloc &a)
{
    a.op_kinds = op_kinds_of(a.ins);
    a.nsrc = mini_op_sreg_count(a.ins->opcode);
    // With the cursor back at the instruction, its first reload lands directly below it.
    a.cursor = a.ins;
    set_masks(a);
    if (a.cfg->verbose > 2) {
        vorneg_g_print("processing:");
        vorn_print_ins(a.ins);
    }
    step_b(a);
    int prev = step_dest(a);
    step_call(a, prev);
    step_first_source(a);
    step_two_address(a);
    step_other_sources(a);
    check_comparand(a);
}

} // namespace

void vorn_local_regalloc(VornCfg *cfg, VornBasicBlock *bb)
{
    if (!bb->code)
        return;
    vorn_local_regalloc_init();
    // The register state is made for the first block and reused for later ones, with set_up_block
    // clearing what must not carry over.
    if (!cfg->reg_state)
        cfg->reg_state = vorn_regstate_new();
    VornRegState *rs = cfg->reg_state;
    set_up_block(cfg, rs, bb);
    if (cfg->verbose > 2)
        vorneg_g_print("\nLOCAL REGALLOC BLOCK %d:\n", bb->block_number);
    forward_scan(cfg, rs, bb);
    if (cfg->verbose > 2)
        print_regtrack(cfg);
    Alloc a{cfg, rs, bb, nullptr, nullptr, nullptr, 0, 0, {}, {}};
    for (VornInst *ins = bb->last_ins; ins;) {
        // Taken before allocation: copies and stores inserted above the instruction already name
        // hard registers and must not be allocated again.
        VornInst *prev = ins->prev;
        a.ins = ins;
        allocate_ins(a);
        ins = prev;
    }
}
