// Linear scan over coarse live ranges (every just-in-time unit) and over precise intervals
// (ahead-of-time units with register reuse allowed). Gains are summed in 64 bits so many costly
// variables cannot wrap a register's total.
#include "jit/regalloc/jit-linear-scan.h"

#include <cstdint>
#include <vector>

#include "eglib/glib.h"
#include "eglib/glist.h"
#include "jit/amd64/amd64-frame.h"
#include "jit/ir/jit-cfg.h"
#include "jit/regalloc/jit-liveness.h"
#include "jit/ir/jit-print.h"
#include "metadata/class/class-internals.h"
#include "metadata/types/method-desc.h"

namespace {

// Gives registers to variables one at a time in order of where their lives begin, then keeps a
// placement only if the register's total gain pays for it. vorn_linear_scan picks one of two paths
// by whether the first candidate carries an interval. The range path stores hardware register
// numbers in the variable's reg from the start, while the interval path stores indexes into the
// register list until assign_interval_regs translates them. Both sum spill costs per register and
// commit through make_regvar; a reg of -1 means memory. mini_analyze_liveness_step must run before
// mini_linear_scan_step, which consumes its results.
constexpr int MAX_REGS = 64;

using Gains = int64_t[MAX_REGS];

VornMethodVar *var_at(GList *l) { return static_cast<VornMethodVar *>(l->data); }
int reg_at(GList *l) { return (int)reinterpret_cast<intptr_t>(l->data); }
void *reg_data(int reg) { return reinterpret_cast<void *>((intptr_t)reg); }

int compare_first_use(const void *a, const void *b)
{
    uint32_t x = static_cast<const VornMethodVar *>(a)->range.first_use;
    uint32_t y = static_cast<const VornMethodVar *>(b)->range.first_use;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// Tells whether var belongs in front of elem. Equal keys answer yes, so a newcomer goes ahead of
// its equals: with last uses 4, 9, 9 in the list, another 9 lands right after the 4.
bool goes_before(const VornMethodVar *elem, const VornMethodVar *var, int sort_type)
{
    switch (sort_type) {
    case VORN_VARLIST_BY_LAST_USE: return elem->range.last_use >= var->range.last_use;
    case VORN_VARLIST_BY_COST: return elem->spill_cost <= var->spill_cost;
    default: return elem->range.first_use >= var->range.first_use;
    }
}

// The table follows the amd64 register encoding, where 4 and 5 are rsp and rbp. It serves trace
// output only.
const char *reg_name(int reg)
{
    static const char *const names[] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi",
                                        "r8",  "r9",  "r10", "r11", "r12", "r13", "r14", "r15"};
    return reg >= 0 && reg < 16 ? names[reg] : "unknown";
}

// Commits a variable to a register by turning its instruction into OP_REGVAR. Callers test for
// that opcode first, so a variable already bound keeps its register. reg must be below 64, or the
// shift into the mask is undefined.
void make_regvar(VornCfg *cfg, VornMethodVar *v, int reg, uint64_t *used_mask)
{
    VornInst *ins = cfg->var_insts[v->idx];
    ins->opcode = OP_REGVAR;
    ins->dreg = reg;
    v->reg = reg;
    *used_mask |= uint64_t(1) << reg;
    cfg->stat_n_regvars++;
}

// Releases the registers of variables that ended before v starts. The active list is sorted by
// last use, so the loop can stop at the first survivor.
void expire_ranges(GList *&active, GList *&regs, Gains gains, const VornMethodVar *v)
{
    // Equality also releases: liveness puts reads at an even position and writes one above, so a
    // variable last read at 6 gives its register to one written by the same instruction at 7.
    while (active && var_at(active)->range.last_use <= v->range.first_use) {
        VornMethodVar *a = var_at(active);
        active = vorneg_g_list_delete_link(active, active);
        // Putting the register at the head makes it the next one handed out, which favours
        // registers already in use over untouched ones.
        regs = vorneg_g_list_prepend(regs, reg_data(a->reg));
        gains[a->reg] += a->spill_cost;
    }
}

// The variable a costlier newcomer evicts when every register is held: the cheapest holder (the
// one ending last among equals), so a loop's accumulator is never pushed to memory for a variable
// read once per iteration. The active list stays ordered by last use, which expiry relies on.
GList *cheapest_active(GList *active)
{
    GList *cheapest = nullptr;
    for (GList *l = active; l; l = l->next)
        if (!cheapest || var_at(l)->spill_cost <= var_at(cheapest)->spill_cost)
            cheapest = l;
    return cheapest;
}

// Expects vars in order of first use, since expiry compares against the newcomer's start only. The
// registers in regs plus the variables in active always add up to max_regs.
void scan_ranges(VornCfg *cfg, GList *vars, GList *&regs, Gains gains)
{
    uint32_t max_regs = vorneg_g_list_length(regs);
    GList *active = nullptr;
    for (GList *l = vars; l; l = l->next) {
        VornMethodVar *v = var_at(l);
        if (!cfg->disable_reuse_registers)
            expire_ranges(active, regs, gains, v);
        // Every register is held. With no registers at all, both counts are 0, cheapest is null
        // and every variable goes to memory.
        if (vorneg_g_list_length(active) == max_regs) {
            GList *cheapest = cheapest_active(active);
            VornMethodVar *a = cheapest ? var_at(cheapest) : nullptr;
            if (a && a->spill_cost < v->spill_cost) {
                // The newcomer takes over the register for its whole range. The evicted variable
                // was never credited in gains, because that happens on release or after the loop,
                // so nothing has to be taken back.
                v->reg = a->reg;
                a->reg = -1;
                active = vorneg_g_list_delete_link(active, cheapest);
                active = vorn_varlist_insert_sorted(cfg, active, v, VORN_VARLIST_BY_LAST_USE);
            } else {
                v->reg = -1;
            }
            continue;
        }
        if (!regs)
            vorn_assertion_message(__FILE__, __LINE__, "regs");
        v->reg = reg_at(regs);
        regs = vorneg_g_list_delete_link(regs, regs);
        active = vorn_varlist_insert_sorted(cfg, active, v, VORN_VARLIST_BY_LAST_USE);
    }
    // Variables still holding a register at the end have not been through expiry. With register
    // reuse disabled, this loop does all the crediting.
    for (GList *l = active; l; l = l->next)
        gains[var_at(l)->reg] += var_at(l)->spill_cost;
    vorneg_g_list_free(active);
}

void linear_scan_ranges(VornCfg *cfg, GList *vars, GList *regs, uint64_t *used_mask)
{
    Gains gains = {};
    // Checked before the scan because the numbers index gains, and because the scan takes nodes
    // out of regs.
    for (GList *l = regs; l; l = l->next) {
        if (reg_at(l) < 0 || reg_at(l) >= MAX_REGS)
            vorn_assertion_message(__FILE__, __LINE__, "regnum < G_N_ELEMENTS (gains)");
    }
    scan_ranges(cfg, vars, regs, gains);
    for (GList *l = vars; l; l = l->next) {
        VornMethodVar *v = var_at(l);
        if (v->reg == -1) {
            if (cfg->verbose > 2)
                vorneg_g_print("NOT REGVAR: %u\n", v->idx);
            continue;
        }
        VornInst *ins = cfg->var_insts[v->idx];
        uint32_t cost = vorn_arch_regalloc_cost(cfg, v);
        // The total of all variables that held the register is weighed against this variable's own
        // cost. Two variables of cost 1 and 20 sharing a register give 21, so the cheap one may
        // stay because of its neighbour.
        if ((uint64_t)gains[v->reg] > cost && ins->opcode != OP_REGVAR) {
            if (cfg->verbose > 2)
                vorneg_g_print("ALLOCATED R%d(%u) TO HREG %d COST %d\n", ins->dreg, v->idx, v->reg, v->spill_cost);
            make_regvar(cfg, v, v->reg, used_mask);
        } else {
            if (cfg->verbose > 2)
                vorneg_g_print("COSTLY: R%u C%d C%u %s\n", v->idx, v->spill_cost, cost, reg_name(v->reg));
            v->reg = -1;
        }
    }
    vorneg_g_list_free(regs);
}

int32_t interval_end(const VornMethodVar *v) { return v->interval->last->to; }

// Moves between the active and inactive lists at pos until nothing changes.
void update_active(GList *&from, GList *&to, int32_t pos, bool from_active)
{
    for (bool changed = true; changed;) {
        changed = false;
        for (GList *l = from; l; l = l->next) {
            VornMethodVar *a = var_at(l);
            bool expired = interval_end(a) < pos;
            // One test serves both directions: an active variable moves when its interval has a
            // hole at pos, an inactive one when a range covers pos again.
            bool moves = vorn_linterval_covers(a->interval, pos) != from_active;
            if (!expired && !moves)
                continue;
            // The node l is freed here, so the walk restarts from the head instead of following
            // l->next.
            from = vorneg_g_list_delete_link(from, l);
            if (!expired)
                to = vorneg_g_list_append(to, a);
            changed = true;
            break;
        }
    }
}

// Returns the index of the register that stays free longest and leaves the positions in free_pos
// for the caller. If register 0 is active, 1 is held by an inactive variable meeting v at 0x30 and
// 2 is untouched, free_pos is 0, 0x30, 0x7fffffff and the result is 2.
int choose_register(GList *active, GList *inactive, const VornMethodVar *v, std::vector<int32_t> &free_pos)
{
    std::fill(free_pos.begin(), free_pos.end(), 0x7fffffff);
    for (GList *l = active; l; l = l->next)
        free_pos[(size_t)var_at(l)->reg] = 0;
    // An inactive variable is in a hole of its interval, so its register is usable until the two
    // intervals first meet. An active holder's 0 cannot be raised here.
    for (GList *l = inactive; l; l = l->next) {
        VornMethodVar *a = var_at(l);
        int32_t meet = a->reg != -1 ? vorn_linterval_get_intersect_pos(a->interval, v->interval) : -1;
        if (meet != -1 && meet < free_pos[(size_t)a->reg])
            free_pos[(size_t)a->reg] = meet;
    }
    int reg = -1;
    for (size_t i = 0; i < free_pos.size(); i++) {
        // The strict comparison gives ties to the lowest index.
        if (reg == -1 || free_pos[i] > free_pos[(size_t)reg])
            reg = (int)i;
    }
    if (reg == -1)
        vorn_assertion_message(__FILE__, __LINE__, "reg != -1");
    return reg;
}

// Expects unhandled sorted by interval start. Here reg is an index into the register list, not a
// hardware number.
void scan_intervals(GList *unhandled, uint32_t n_regs, Gains gains)
{
    GList *active = nullptr, *inactive = nullptr;
    std::vector<int32_t> free_pos(n_regs);
    for (GList *l = unhandled; l; l = l->next) {
        VornMethodVar *v = var_at(l);
        // A start position and an end both need at least one range. The variable's reg is left
        // untouched, so it must arrive as -1 for the variable to count as being in memory.
        if (!v->interval || !v->interval->first)
            continue;
        int32_t pos = v->interval->first->from;
        update_active(active, inactive, pos, true);
        update_active(inactive, active, pos, false);
        int reg = choose_register(active, inactive, v, free_pos);
        // Intervals are not split, so the register must be free up to the end of v. Free until
        // 0x30 is enough for an interval ending at 0x28, but not for one ending at 0x40.
        if (free_pos[(size_t)reg] >= interval_end(v)) {
            v->reg = reg;
            active = vorneg_g_list_append(active, v);
            gains[reg] += v->spill_cost;
            continue;
        }
        if (active && var_at(active)->spill_cost < v->spill_cost) {
            VornMethodVar *a = var_at(active);
            gains[a->reg] -= a->spill_cost;
            a->reg = -1;
            active = vorneg_g_list_delete_link(active, active);
        }
        v->reg = -1;
    }
    vorneg_g_list_free(active);
    vorneg_g_list_free(inactive);
}

void assign_interval_regs(VornCfg *cfg, GList *vars, GList *regs, Gains gains, uint64_t *used_mask)
{
    for (GList *l = vars; l; l = l->next) {
        VornMethodVar *v = var_at(l);
        if (v->reg == -1)
            continue;
        int index = v->reg;
        // From here on the hardware number is needed; make_regvar overwrites the index in v->reg
        // with it.
        int reg = (int)reinterpret_cast<intptr_t>(vorneg_g_list_nth_data(regs, index));
        VornInst *ins = cfg->var_insts[v->idx];
        int64_t cost = ins->opcode == OP_ARG ? 1 : 0;
        if (gains[index] > cost && ins->opcode != OP_REGVAR) {
            if (cfg->verbose > 2)
                vorneg_g_print("REGVAR R%d G%lld C%lld %s\n", ins->dreg, (long long)gains[index], (long long)cost,
                               reg_name(reg));
            make_regvar(cfg, v, reg, used_mask);
        } else {
            if (cfg->verbose > 2) {
                char *name = vorn_method_get_full_name(cfg->method);
                vorneg_g_print("COSTLY: %s R%d G%lld C%lld %s\n", name, ins->dreg, (long long)gains[index],
                               (long long)cost, reg_name(reg));
                vorneg_g_free(name);
            }
            v->reg = -1;
        }
    }
}

void linear_scan_intervals(VornCfg *cfg, GList *vars, GList *regs, uint64_t *used_mask)
{
    uint32_t n_regs = vorneg_g_list_length(regs);
    Gains gains = {};
    // Sorting relinks the nodes it is given, so a copy is sorted; vars is walked again below and
    // freed by vorn_linear_scan.
    GList *unhandled = vorneg_g_list_sort(vorneg_g_list_copy(vars), compare_by_interval_start_pos_func);
    scan_intervals(unhandled, n_regs, gains);
    int64_t lowered = cfg->method && cfg->method->save_lmf ? 1 : 2;
    for (uint32_t i = 0; i < n_regs; i++) {
        // The flat charge is taken once per register, stopping at 0. With a charge of 2, a gain of
        // 3 becomes 1, which keeps a local (1 > 0) but not an argument (1 > 1 fails).
        if (gains[i])
            gains[i] = gains[i] > lowered ? gains[i] - lowered : 0;
    }
    assign_interval_regs(cfg, vars, regs, gains, used_mask);
    vorneg_g_list_free(unhandled);
    vorneg_g_list_free(regs);
}

} // namespace

GList *vorn_varlist_insert_sorted(VornCfg *, GList *list, VornMethodVar *var, int sort_type)
{
    for (GList *l = list; l; l = l->next) {
        if (goes_before(var_at(l), var, sort_type))
            return vorneg_g_list_insert_before(list, l, var);
    }
    return vorneg_g_list_append(list, var);
}

GList *vorn_varlist_sort(VornCfg *, GList *list, int sort_type)
{
    if (sort_type != VORN_VARLIST_BY_FIRST_USE)
        vorn_assertion_message_unreachable(__FILE__, __LINE__);
    return vorneg_g_list_sort(list, compare_first_use);
}

void vorn_linear_scan(VornCfg *cfg, GList *vars, GList *regs, uint64_t *used_mask)
{
    // The counter restarts on each call, which is why mini_linear_scan_step saves the integer
    // count before the xmm scan.
    cfg->stat_n_regvars = 0;
    // Looking at the head is enough, as the precise pass gives an interval to every variable or to
    // none. An empty list takes the range path, which still frees regs.
    bool ranges = !vars || cfg->disable_reuse_registers || !var_at(vars)->interval;
    if (ranges)
        linear_scan_ranges(cfg, vars, regs, used_mask);
    else
        linear_scan_intervals(cfg, vars, regs, used_mask);
    vorneg_g_list_free(vars);
}

void mini_analyze_liveness_step(VornCfg *cfg)
{
    // vorn_analyze_liveness asserts that this bit is clear, so a second run has to drop it first.
    cfg->comp_done &= ~VORN_COMP_LIVENESS;
    vorn_analyze_liveness(cfg);
}

void mini_linear_scan_step(VornCfg *cfg)
{
    // Positions of neighbouring blocks may overlap after an overflow, so variables could share a
    // register while both are live.
    if (cfg->live_ranges_overflow)
        return;
    uint32_t int_regvars = 0;
    if (GList *vars = vorn_arch_get_allocatable_int_vars(cfg)) {
        GList *regs = vorn_arch_get_global_int_regs(cfg);
        // The register already bound to got_var must not be offered to another variable.
        if (cfg->got_var && cfg->got_var->opcode == OP_REGVAR)
            regs = vorneg_g_list_remove(regs, reg_data(cfg->got_var->dreg));
        vorn_linear_scan(cfg, vars, regs, &cfg->used_global_int_regs);
        int_regvars = cfg->stat_n_regvars;
    }
    // Float, double and vector locals get the xmm registers the local allocator leaves alone.
    if (GList *vars = vorn_arch_get_allocatable_xmm_vars(cfg)) {
        vorn_linear_scan(cfg, vars, vorn_arch_get_global_xmm_regs(cfg), &cfg->used_global_xmm_regs);
        cfg->stat_n_regvars += int_regvars;
    }
}
