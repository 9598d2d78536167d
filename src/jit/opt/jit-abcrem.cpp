// Bounds-check, this-check and null-check removal (jit-abcrem.h). Values are 32-bit signed;
// INT32_MIN and INT32_MAX stand for unbounded ends. A vreg's facts are a chain of relations: its
// definition first, then the static facts (true wherever it is defined), then the dynamic facts of
// the dominating blocks, which are pushed and popped in place. An array's vreg stands for its
// length (0..INT32_MAX) when it is the target of an evaluation. Nothing here recurses without a
// bound: the dominator walk keeps its own stack, and an evaluation deeper than kMaxEvalDepth
// leaves the vreg unknown, so any check that would depend on it stays.
#include "jit/opt/jit-abcrem.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-ir.h"
#include "jit/ir/jit-print.h"
#include "jit/opt/jit-ssa.h"
#include "metadata/image/mempool.h"
#include "metadata/types/metadata-types.h"

namespace {

// Set from the unit at the start of each run. At 2 the removals are reported; above 2 the whole
// trace is printed.
int abc_verbose; // the unit's verbosity, read by every function here

// Relation kinds: sets of {LT, EQ, GT}; 0 is impossible, 7 says nothing.
constexpr int REL_NONE = 0, REL_EQ = 1, REL_LT = 2, REL_LE = 3, REL_GT = 4, REL_GE = 5, REL_NE = 6, REL_ANY = 7;

// SUM_ANY has to stay 0: relations come from zeroed pool memory, and a vreg without a summarised
// definition is read as ANY.
enum AbcSummaryKind : int { SUM_ANY = 0, SUM_CONSTANT = 1, SUM_VARIABLE = 2, SUM_PHI = 3 };

// Nullness values are bits of a set, tested with & and merged with |.
constexpr int NULLNESS_NOT_NULL = 1;
constexpr int NULLNESS_FOLLOWS = 2; // not null exactly when the related vreg is

// A status is one of these three values, with recursion marks possibly or-ed into it while the
// vreg is in progress.
constexpr int EVALUATION_NOT_STARTED = 0;
constexpr int EVALUATION_IN_PROGRESS = 1;
constexpr int EVALUATION_COMPLETED = 2;
constexpr int RECURSIVELY_ASCENDING = 4;
constexpr int RECURSIVELY_DESCENDING = 8;
constexpr int RECURSIVELY_INDEFINITE = 16;
// The union of the three marks above: 4 + 8 + 16 = 28 = 0x1c.
constexpr int RECURSION_MARKS = 0x1c;

// Deepest chain of relations one evaluation follows; the walk uses a few hundred bytes of native
// stack per level, so this stays far inside a 512 KiB thread stack.
constexpr int kMaxEvalDepth = 128;

// Value kinds: size in bytes in the low nibble, unsigned flag.
constexpr uint8_t KIND_UNSIGNED = 0x10;

// What a vreg is compared with: a constant, another vreg plus delta, or the arguments of a phi.
// phi_args points into the phi instruction's own argument array, so the summary does not own it.
struct AbcSummary {
    int kind;
    int32_t value; // CONSTANT
    int32_t vreg;  // VARIABLE
    int32_t delta; // VARIABLE
    int nullness;
    int32_t phi_count;
    const int32_t *phi_args;
};

// One link of a vreg's chain, read as "the vreg stands in this relation to related". Static links
// precede dynamic ones, and last_static relies on that order to find where they meet.
struct AbcRelation {
    int relation;
    AbcSummary related;
    bool is_static;
    AbcRelation *next;
};

// A dynamic fact together with what is needed to undo it: the link it was placed behind. The
// relation is embedded, so a fact takes a single pool allocation.
struct AbcExtraRelation {
    int32_t vreg;
    AbcRelation relation;
    AbcRelation *insert_after;
};

// Both ends are inclusive. A lower end above the upper one means that no value is possible.
struct AbcRange {
    int32_t lower;
    int32_t upper;
};

// The vreg's value (zero range), whether it is known not null, and its value minus the target's.
struct AbcRanges {
    AbcRange zero;
    int not_null;
    AbcRange variable;
};

// The evaluation state of one vreg. current is the relation being followed and father is the
// context that asked for this vreg, so the father links spell out the path back to the start.
// Contents survive from earlier evaluations; the status array tells whether they count.
struct AbcEvalContext {
    AbcRelation *current;
    AbcRanges ranges;
    AbcEvalContext *father;
};

// The state of one run. The arrays are indexed by vreg and live in the unit's pool; statuses and
// contexts are reused by one evaluation after another, while the relation chains grow and shrink
// with the dominator walk.
struct AbcEvalArea {
    VornCfg *cfg;
    int32_t vreg_count;
    AbcRelation *relations; // 2 x vreg_count: definitions, then symmetric relations
    int *statuses;
    AbcEvalContext *contexts;
    uint8_t *value_kinds;
    VornInst **newarr_defs;
    std::vector<AbcExtraRelation *> dynamic_facts; // newest last; each block pops its own
    std::vector<VornInst *> unsigned_remainders;
};

// The starting point of an evaluation: nothing known, to be narrowed by meet.
constexpr AbcRange kWeak = {INT32_MIN, INT32_MAX};
// The empty range, with its ends crossed.
constexpr AbcRange kImpossible = {INT32_MAX, INT32_MIN};

// Swaps the two sides, which is not negation: a <= b (LT|EQ = 3) becomes b >= a (GT|EQ = 5), while
// EQ and NE map to themselves.
int inverse_relation(int rel) { return (rel & REL_EQ) | (rel & REL_LT ? REL_GT : 0) | (rel & REL_GT ? REL_LT : 0); }

// The extreme values double as "no bound", so the end arithmetic below leaves them untouched;
// adding one to INT32_MAX would otherwise overflow.
bool unbounded(int32_t end) { return end == INT32_MIN || end == INT32_MAX; }
int32_t plus_one(int32_t c) { return unbounded(c) ? c : c + 1; }
int32_t minus_one(int32_t c) { return unbounded(c) ? c : c - 1; }
int32_t saturate(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v); }
// An end of 100 moved by 5 gives 105, and an end of INT32_MAX stays unbounded whatever d is. Other
// sums are made at 64 bits and clamped.
int32_t add_to_end(int32_t end, int32_t d) { return unbounded(end) ? end : saturate(int64_t(end) + d); }
// Excludes both extremes, since a sum that lands on one would be read as unbounded.
bool inside(int64_t v) { return v > INT32_MIN && v < INT32_MAX; }

// Meet keeps what both ranges allow, join what either allows: [0,9] and [5,20] meet in [5,9] and
// join to [0,20].
AbcRange meet(AbcRange a, AbcRange b) { return {a.lower > b.lower ? a.lower : b.lower, a.upper < b.upper ? a.upper : b.upper}; }
AbcRange join(AbcRange a, AbcRange b) { return {a.lower < b.lower ? a.lower : b.lower, a.upper > b.upper ? a.upper : b.upper}; }

// The ranges of v + d. The 32-bit sum wraps unless the ranges bound v away from the end it moves
// towards; the variable range helps because the target's length is in 0..INT32_MAX. When a wrap
// cannot be ruled out nothing is known of the sum.
AbcRanges add_delta(const AbcRanges &r, int32_t d)
{
    if (d == 0)
        return r;
    // With d = 1, an upper end of 99 gives 100, so no wrap. With no constant bound but v at most
    // length - 1, -1 + 1 = 0 shows that v + 1 is at most the length, which fits in 32 bits. Moving
    // down, a lower end of 0 with d = -1 gives -1, well above INT32_MIN.
    bool safe = d > 0 ? (!unbounded(r.zero.upper) && inside(int64_t(r.zero.upper) + d)) ||
                            (r.variable.upper != INT32_MAX && int64_t(r.variable.upper) + d <= 0)
                      : (!unbounded(r.zero.lower) && inside(int64_t(r.zero.lower) + d)) ||
                            (r.variable.lower != INT32_MIN && int64_t(r.variable.lower) + d > INT32_MIN);
    // Copying r carries its not-null flag along, even when both ranges are given up below.
    AbcRanges out = r;
    if (!safe) {
        out.zero = out.variable = kWeak;
        return out;
    }
    out.zero = {add_to_end(r.zero.lower, d), add_to_end(r.zero.upper, d)};
    out.variable = {add_to_end(r.variable.lower, d), add_to_end(r.variable.upper, d)};
    return out;
}

// --- debug forms -----------------------------------------------------------------------------------

void print_summarized_value(const AbcSummary &s)
{
    switch (s.kind) {
    case SUM_ANY: vorneg_g_print("ANY"); break;
    case SUM_CONSTANT: vorneg_g_print("CONSTANT %d, not-null = %d", s.value, s.nullness); break;
    case SUM_VARIABLE: vorneg_g_print("VARIABLE %d, delta %d, not-null = %d", s.vreg, s.delta, s.nullness); break;
    case SUM_PHI:
        vorneg_g_print("PHI (");
        for (int32_t i = 0; i < s.phi_count; ++i)
            vorneg_g_print(i ? ",%d" : "%d", s.phi_args[i]);
        vorneg_g_print(")");
        break;
    default: g_assert_not_reached();
    }
}

struct AbcSetMember {
    int bit;
    const char *name;
};

// "(" the names of the members value holds, joined by "|", ")".
template <size_t N> void print_set_members(int value, const AbcSetMember (&members)[N])
{
    // Bits without an entry in members are not printed, and a value of 0 prints as "()".
    vorneg_g_print("(");
    bool first = true;
    for (const AbcSetMember &m : members) {
        if (value & m.bit) {
            vorneg_g_print("%s%s", first ? "" : "|", m.name);
            first = false;
        }
    }
    vorneg_g_print(")");
}

void print_relation_kind(int rel)
{
    static const AbcSetMember members[] = {{REL_LT, "LT"}, {REL_EQ, "EQ"}, {REL_GT, "GT"}};
    print_set_members(rel, members);
}

void print_summarized_value_relation(const AbcRelation &r)
{
    vorneg_g_print("Relation ");
    print_relation_kind(r.relation);
    vorneg_g_print(" with value ");
    print_summarized_value(r.related);
}

void print_evaluation_context_status(int status)
{
    // NOT_STARTED is 0 and has no bit of its own, so the set printer could not show it.
    if (status == EVALUATION_NOT_STARTED) {
        vorneg_g_print("EVALUATION_NOT_STARTED");
        return;
    }
    static const AbcSetMember members[] = {{EVALUATION_IN_PROGRESS, "EVALUATION_IN_PROGRESS"},
                                           {EVALUATION_COMPLETED, "EVALUATION_COMPLETED"},
                                           {RECURSIVELY_ASCENDING, "RECURSIVELY_ASCENDING"},
                                           {RECURSIVELY_DESCENDING, "RECURSIVELY_DESCENDING"},
                                           {RECURSIVELY_INDEFINITE, "RECURSIVELY_INDEFINITE"}};
    print_set_members(status, members);
}

void print_ranges(const AbcRanges &r)
{
    vorneg_g_print("(ranges: zero [%d,%d] (not-null = %d), variable [%d,%d])", r.zero.lower, r.zero.upper,
                   r.not_null, r.variable.lower, r.variable.upper);
}

// --- relation chains ---------------------------------------------------------------------------------

AbcSummary constant_summary(int32_t value, int nullness) { return {SUM_CONSTANT, value, -1, 0, nullness, 0, nullptr}; }
AbcSummary variable_summary(int32_t vreg, int32_t delta, int nullness) { return {SUM_VARIABLE, 0, vreg, delta, nullness, 0, nullptr}; }

// The per-vreg arrays have vreg_count entries, so a register number is tested here before it
// indexes one of them.
bool valid_vreg(const AbcEvalArea &area, int32_t vreg) { return vreg >= 0 && vreg < area.vreg_count; }

// A vreg that SSA does not version (a volatile or indirect variable): no fact about it holds
// from one point of the method to another.
bool unversioned(VornCfg *cfg, int32_t vreg)
{
    if (vreg < 0 || vreg >= cfg->vreg_to_var_size)
        return false;
    // Registers without a variable behind them count as versioned, because there is no flag to
    // rule them out.
    VornInst *var = cfg->vreg_to_var_map[vreg];
    return var && (var->flags & (VORN_INST_VOLATILE | VORN_INST_INDIRECT));
}

// Both a vreg that receives facts and one that facts refer to have to pass this test.
bool trackable(const AbcEvalArea &area, int32_t vreg) { return valid_vreg(area, vreg) && !unversioned(area.cfg, vreg); }

// Zeroed memory makes a new relation REL_NONE, which means impossible, so callers must set the
// kind before it is evaluated.
AbcRelation *new_relation(VornCfg *cfg)
{
    return static_cast<AbcRelation *>(vorn_mempool_alloc0(cfg->mempool, sizeof(AbcRelation)));
}

void insert_static_after(AbcRelation *pos, AbcRelation *rel)
{
    rel->next = pos->next;
    pos->next = rel;
}

// A static CONSTANT relation right behind the definition relation.
void add_static_constant(AbcEvalArea &area, int32_t vreg, int relation, int32_t value)
{
    // Bounds come in pairs from the callers, as separate links: a byte variable gets <= 255 and >=
    // 0.
    AbcRelation *rel = new_relation(area.cfg);
    rel->relation = relation;
    rel->related = constant_summary(value, 0);
    rel->is_static = true;
    insert_static_after(&area.relations[vreg], rel);
    if (abc_verbose > 2)
        vorneg_g_print(relation == REL_LE ? "[var%d <= %d]" : "[var%d >= %d]", vreg, value);
}

AbcRelation *last_static(AbcRelation *chain)
{
    // Stops at the last static link, which is the definition itself when nothing static follows
    // it.
    while (chain->next && chain->next->is_static)
        chain = chain->next;
    return chain;
}

void push_dynamic_fact(AbcEvalArea &area, int32_t vreg, int relation, const AbcSummary &related)
{
    auto *extra = static_cast<AbcExtraRelation *>(vorn_mempool_alloc0(area.cfg->mempool, sizeof(AbcExtraRelation)));
    extra->vreg = vreg;
    extra->relation.relation = relation;
    extra->relation.related = related;
    // The new fact goes in front of older dynamic ones, right behind the static part. The static
    // part must therefore be finished before the walk starts pushing facts.
    extra->insert_after = last_static(&area.relations[vreg]);
    extra->relation.next = extra->insert_after->next;
    extra->insert_after->next = &extra->relation;
    area.dynamic_facts.push_back(extra);
}

// Facts come off in the reverse order they went on, so each one's predecessor is still the one
// it was inserted after.
void pop_dynamic_facts(AbcEvalArea &area, size_t mark)
{
    // mark is the fact count when the block was entered, so the facts of the blocks above it stay
    // on their chains.
    while (area.dynamic_facts.size() > mark) {
        AbcExtraRelation *extra = area.dynamic_facts.back();
        area.dynamic_facts.pop_back();
        extra->insert_after->next = extra->relation.next;
    }
}

// --- summaries ---------------------------------------------------------------------------------------

uint8_t value_kind_of_type(const VornType *type)
{
    // Packs size and sign, for example 2 | 0x10 = 0x12 for U2. By-reference and unlisted types
    // give 0, which adds no bounds.
    if (!type || type->byref)
        return 0;
    switch (type->type) {
    case VORN_TYPE_I1: return 1;
    case VORN_TYPE_U1: return 1 | KIND_UNSIGNED;
    case VORN_TYPE_I2: return 2;
    case VORN_TYPE_U2: return 2 | KIND_UNSIGNED;
    case VORN_TYPE_I4: return 4;
    case VORN_TYPE_U4: return 4 | KIND_UNSIGNED;
    case VORN_TYPE_I8: return 8;
    case VORN_TYPE_U8: return 8 | KIND_UNSIGNED;
    case VORN_TYPE_I: return 8;
    case VORN_TYPE_U: return 8 | KIND_UNSIGNED;
    default: return 0;
    }
}

uint8_t value_kind_of_vreg(VornCfg *cfg, int32_t vreg)
{
    if (vreg >= cfg->vreg_to_var_size || !cfg->vreg_to_var_map[vreg])
        return 0;
    return value_kind_of_type(cfg->vreg_to_var_map[vreg]->inst_vtype);
}

// Static bounds of small kinds: stores into 1- and 2-byte variables are narrowed to the type. A
// 4- or 8-byte unsigned variable gets no bound: above INT32_MAX its 32-bit value is negative.
void add_kind_relations(AbcEvalArea &area, int32_t vreg, uint8_t kind)
{
    // Wider kinds fall to the default: a signed 32-bit range would repeat what kWeak already says.
    bool is_unsigned = kind & KIND_UNSIGNED;
    switch (kind & 0xf) {
    case 1:
        add_static_constant(area, vreg, REL_LE, is_unsigned ? 255 : 127);
        add_static_constant(area, vreg, REL_GE, is_unsigned ? 0 : -128);
        break;
    case 2:
        add_static_constant(area, vreg, REL_LE, is_unsigned ? 65535 : 32767);
        add_static_constant(area, vreg, REL_GE, is_unsigned ? 0 : -32768);
        break;
    default: break;
    }
}

// The first character of an opcode's spec describes its destination and the next three its
// sources.
bool has_integer_dest(const VornInst *ins) { return ins_get_spec(ins->opcode)[0] == VORN_KIND_IREG; }

bool touches_unversioned(VornCfg *cfg, const VornInst *ins)
{
    if (unversioned(cfg, ins->dreg))
        return true;
    const char *spec = ins_get_spec(ins->opcode);
    const int32_t sregs[3] = {ins->sreg1, ins->sreg2, ins->sreg3};
    // A source field is looked at only when the spec says the opcode uses it; otherwise its
    // content means nothing.
    for (int i = 0; i < 3; ++i)
        if (spec[i + 1] != VORN_KIND_NONE && unversioned(cfg, sregs[i]))
            return true;
    return false;
}

// The definition relation of ins's destination; false when the opcode says nothing.
void summarize_definition(AbcEvalArea &area, VornInst *ins, AbcRelation &def, bool *length_like)
{
    switch (ins->opcode) {
    case OP_LDADDR:
        // "At least INT32_MIN" bounds nothing; the relation is there to carry the not-null flag of
        // an address.
        def.relation = REL_GE;
        def.related = constant_summary(INT32_MIN, NULLNESS_NOT_NULL);
        break;
    case OP_PHI:
        // Element 0 of the phi's array is the argument count and the arguments follow it.
        def.related = {SUM_PHI, 0, -1, 0, 0, ins->inst_phi_args[0], ins->inst_phi_args + 1};
        break;
    case OP_ICONST: def.related = constant_summary(static_cast<int32_t>(ins->inst_c0), 0); break;
    case OP_I8CONST: // a constant index, sign-extended when it was folded
        if (ins->inst_c0 >= INT32_MIN && ins->inst_c0 <= INT32_MAX)
            def.related = constant_summary(static_cast<int32_t>(ins->inst_c0), 0);
        break;
    // A copy has the same value and the same nullness as its source, in both directions.
    case OP_MOVE: def.related = variable_summary(ins->sreg1, 0, NULLNESS_FOLLOWS); break;
    case OP_INT_REM_UN:
        // Related to its divisor only once the divisor is known non-negative (below).
        area.unsigned_remainders.push_back(ins);
        break;
    case OP_LDLEN:
        // An array's vreg stands for its length, so the loaded length equals that vreg with delta
        // 0. Nullness is not passed on, as a length is not a reference.
        def.related = variable_summary(ins->sreg1, 0, 0);
        *length_like = true;
        break;
    case OP_INT_ADD_IMM: def.related = variable_summary(ins->sreg1, static_cast<int32_t>(ins->inst_imm), 0); break;
    case OP_INT_SUB_IMM:
        // Negated as unsigned so that INT32_MIN does not overflow: subtracting 3 gives delta -3,
        // and INT32_MIN maps to itself.
        def.related = variable_summary(ins->sreg1, static_cast<int32_t>(0u - static_cast<uint32_t>(ins->inst_imm)), 0);
        break;
    case OP_SEXT_I4: def.related = variable_summary(ins->sreg1, 0, 0); break;
    case OP_NEWARR:
        // The new array stands for its length, which is the count in sreg1. With new T[n], a test
        // i < n thereby bounds i by the array as well, through the symmetric relation that leads
        // from n back to the array.
        def.related = variable_summary(ins->sreg1, 0, NULLNESS_NOT_NULL);
        area.newarr_defs[ins->dreg] = ins;
        break;
    default: break;
    }
}

// One untrackable phi argument is enough to drop the whole definition, because a join that left it
// out would claim too much.
bool summary_sources_valid(const AbcEvalArea &area, const AbcSummary &s)
{
    if (s.kind == SUM_VARIABLE)
        return trackable(area, s.vreg);
    if (s.kind == SUM_PHI)
        for (int32_t i = 0; i < s.phi_count; ++i)
            if (!trackable(area, s.phi_args[i]))
                return false;
    return true;
}

void summarize_instruction(AbcEvalArea &area, VornInst *ins)
{
    VornCfg *cfg = area.cfg;
    int32_t v = ins->dreg;
    if (!trackable(area, v))
        return;
    if (abc_verbose > 2)
        vorn_print_ins(ins);
    // Starts as "equals something unknown", so an opcode that summarize_definition does not know
    // leaves a relation that narrows nothing.
    AbcRelation &def = area.relations[v];
    def.relation = REL_EQ;
    def.related = {SUM_ANY, 0, -1, 0, 0, 0, nullptr};
    def.is_static = true;
    bool length_like = false;
    summarize_definition(area, ins, def, &length_like);
    // Evaluation indexes by the source registers without testing them again, so a summary naming a
    // bad one must not stay on the chain.
    if (!summary_sources_valid(area, def.related)) {
        def.relation = REL_EQ;
        def.related = {SUM_ANY, 0, -1, 0, 0, 0, nullptr};
        length_like = false;
    }
    area.value_kinds[v] = length_like ? (4 | KIND_UNSIGNED) : value_kind_of_vreg(cfg, v);
    // A length is never negative, which is what later lets an unsigned comparison against it be
    // read as a signed one.
    if (length_like)
        add_static_constant(area, v, REL_GE, 0);
    else
        add_kind_relations(area, v, area.value_kinds[v]);
    if (abc_verbose > 2) {
        vorneg_g_print("Summarized variable %d: ", v);
        print_summarized_value(def.related);
        vorneg_g_print("\n");
    }
}

// A single pass in block order. Definitions may name vregs that are summarised later, which is
// fine because nothing is evaluated until the pass is over.
void summarize_definitions(AbcEvalArea &area)
{
    VornCfg *cfg = area.cfg;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb) {
        if (abc_verbose > 2)
            vorneg_g_print("\nABCREM BLOCK %d:\n", bb->block_number);
        for (VornInst *ins = bb->code; ins; ins = ins->next) {
            if (ins->opcode == OP_NOP || ins_get_spec(ins->opcode)[0] == VORN_KIND_NONE ||
                vorn_is_store_membase(ins->opcode))
                continue;
            // One unversioned operand disqualifies the instruction: the variable may change
            // between this definition and a later use.
            if (touches_unversioned(cfg, ins)) {
                if (abc_verbose > 2)
                    vorneg_g_print("Global register %d is not in the SSA form, skipping.\n", ins->dreg);
                continue;
            }
            if (has_integer_dest(ins))
                summarize_instruction(area, ins);
        }
    }
}

void add_symmetric_relations(AbcEvalArea &area)
{
    for (int32_t v = 0; v < area.vreg_count; ++v) {
        const AbcRelation &def = area.relations[v];
        // A delta of INT32_MIN cannot be negated in 32 bits, so such a definition stays one-way.
        if (def.related.kind != SUM_VARIABLE || def.related.delta == INT32_MIN)
            continue;
        // The second half of the array holds one spare link per vreg, so this needs no allocation.
        AbcRelation &sym = area.relations[area.vreg_count + v];
        sym.relation = inverse_relation(def.relation);
        // FOLLOWS holds both ways, but a plain not-null does not: a new array is not null, and
        // that says nothing of its count.
        int nullness = def.related.nullness & NULLNESS_FOLLOWS ? def.related.nullness : 0;
        // j = i + 1 also puts i = j - 1 on i's chain, so an evaluation that starts at i can reach
        // facts known about j.
        sym.related = variable_summary(v, -def.related.delta, nullness);
        sym.is_static = true;
        insert_static_after(&area.relations[def.related.vreg], &sym);
        if (abc_verbose > 2) {
            vorneg_g_print("Added symmetric summarized value for variable variable %d (to %d): ", v, def.related.vreg);
            print_summarized_value(sym.related);
            vorneg_g_print("\n");
        }
    }
}

// --- evaluation ---------------------------------------------------------------------------------------

void evaluate_relation_with_target_variable(AbcEvalArea &area, int32_t vreg, int32_t target, AbcEvalContext *father,
                                            int depth);

// Forgets earlier results. This is needed before a new evaluation, since the chains or the target
// may have changed; the contexts are set up afresh as each vreg is started.
void reset_statuses(AbcEvalArea &area) { std::fill(area.statuses, area.statuses + area.vreg_count, 0); }

const AbcRanges &ranges_of(const AbcEvalArea &area, int32_t vreg) { return area.contexts[vreg].ranges; }

// Narrows r by the other vreg's ranges o seen through delta d, nullness n and relation k.
void intersect_ranges(AbcRanges &r, const AbcRanges &o_in, int32_t d, int n, int k)
{
    // Relations are three-bit sets, so a value outside 0..7 means a damaged chain.
    if (k > REL_ANY || k < 0)
        g_assert_not_reached();
    AbcRanges o = add_delta(o_in, d);
    switch (k) {
    case REL_NONE:
        r.zero = r.variable = kImpossible;
        r.not_null = 0;
        return;
    case REL_EQ:
        r.zero = meet(r.zero, o.zero);
        r.variable = meet(r.variable, o.variable);
        break;
    case REL_LT:
        // A strict relation moves the end by one. For an index below the target array, whose
        // variable range is [0,0], the variable upper end becomes -1, and a negative upper end
        // there is what remove_bounds_check looks for.
        r.zero.upper = std::min(r.zero.upper, minus_one(o.zero.upper));
        r.variable.upper = std::min(r.variable.upper, minus_one(o.variable.upper));
        break;
    case REL_LE:
        r.zero.upper = std::min(r.zero.upper, o.zero.upper);
        r.variable.upper = std::min(r.variable.upper, o.variable.upper);
        break;
    case REL_GT:
        r.zero.lower = std::max(r.zero.lower, plus_one(o.zero.lower));
        r.variable.lower = std::max(r.variable.lower, plus_one(o.variable.lower));
        break;
    case REL_GE:
        r.zero.lower = std::max(r.zero.lower, o.zero.lower);
        r.variable.lower = std::max(r.variable.lower, o.variable.lower);
        break;
    default: // NE, any
        r.not_null = 0;
        return;
    }
    // Following is an equality: the other's not-null proves this one's, its absence proves nothing.
    if (n & NULLNESS_FOLLOWS)
        r.not_null |= o.not_null;
    r.not_null |= n & NULLNESS_NOT_NULL;
}

// Narrows the zero range alone: a constant says nothing about the distance to the target.
void apply_constant(AbcRanges &r, const AbcRelation &rel)
{
    int32_t c = rel.related.value;
    switch (rel.relation) {
    case REL_EQ: r.zero = meet(r.zero, AbcRange{c, c}); break;
    case REL_LT: r.zero.upper = std::min(r.zero.upper, minus_one(c)); break;
    case REL_LE: r.zero.upper = std::min(r.zero.upper, c); break;
    case REL_GT: r.zero.lower = std::max(r.zero.lower, plus_one(c)); break;
    case REL_GE: r.zero.lower = std::max(r.zero.lower, c); break;
    case REL_NONE:
        r.zero = kImpossible;
        r.not_null = 0;
        return;
    default:
        r.not_null = 0;
        return;
    }
    r.not_null |= rel.related.nullness & NULLNESS_NOT_NULL;
}

// vreg was met again while its evaluation is in progress: the contexts from father up to vreg's
// own form a ring, whose direction the deltas of its relations give.
void mark_recursion_ring(AbcEvalArea &area, int32_t vreg, AbcEvalContext *father)
{
    // The ring includes vreg's own context, so the walk ends at vreg's father, which is null when
    // vreg started the evaluation.
    AbcEvalContext *stop = area.contexts[vreg].father;
    int64_t sum = 0;
    bool undetermined = false;
    for (AbcEvalContext *c = father; c != stop; c = c->father) {
        if (!c) {
            vorneg_g_print("Broken recursive ring in ABC removal\n");
            g_assert_not_reached();
        }
        // A ring through a dynamic fact is left unmarked, and the caller goes on with the ranges
        // gathered so far.
        if (!c->current || !c->current->is_static) {
            if (abc_verbose > 2)
                vorneg_g_print("Recursivity rejected (some relation in the cycle is not a definition)\n");
            return;
        }
        if (c->current->related.kind == SUM_VARIABLE)
            sum += c->current->related.delta;
        else if (c->current->related.kind != SUM_PHI)
            undetermined = true;
    }
    // For i = phi(0, j) and j = i + 1, the path is i, j, i again: j adds 1 and the phi adds
    // nothing, so the sum is 1 and both get the ascending mark. A zero sum, or a link that is
    // neither a variable nor a phi, gives no direction.
    int mark = undetermined || sum == 0 ? RECURSIVELY_INDEFINITE : sum > 0 ? RECURSIVELY_ASCENDING : RECURSIVELY_DESCENDING;
    if (abc_verbose > 2) {
        vorneg_g_print("Recursivity accepted (");
        print_evaluation_context_status(mark);
        vorneg_g_print(")\n");
    }
    for (AbcEvalContext *c = father; c != stop; c = c->father)
        area.statuses[c - area.contexts] |= mark;
}

void evaluate_variable_relation(AbcEvalArea &area, int32_t vreg, int32_t target, const AbcRelation &rel, int depth)
{
    AbcEvalContext *ctx = &area.contexts[vreg];
    int32_t u = rel.related.vreg;
    const AbcEvalContext &other = area.contexts[u];
    // True when u is itself following a relation to this vreg, typically the mirror of the one at
    // hand. Following it would bounce between the two and mistake the pair for a ring. The status
    // is tested first because current may be left over from an earlier evaluation.
    bool back_edge = area.statuses[u] != EVALUATION_NOT_STARTED && other.current &&
                     other.current->related.kind == SUM_VARIABLE && other.current->related.vreg == vreg;
    if (back_edge) {
        if (abc_verbose > 2)
            vorneg_g_print("Relation is a back-edge in this traversal, skipping\n");
        return;
    }
    bool completed_before = area.statuses[u] == EVALUATION_COMPLETED;
    evaluate_relation_with_target_variable(area, u, target, ctx, depth + 1);
    // Read after the recursive call on purpose: that call may have closed a ring and marked this
    // vreg.
    int &status = area.statuses[vreg];
    if (!(status & RECURSION_MARKS)) {
        // The usual case: no ring runs through this vreg, so the relation narrows what is known so
        // far.
        intersect_ranges(ctx->ranges, other.ranges, rel.related.delta, rel.related.nullness, rel.relation);
        return;
    }
    if (completed_before) {
        int not_null = (rel.related.nullness & NULLNESS_FOLLOWS ? other.ranges.not_null : 0) |
                       (rel.related.nullness & NULLNESS_NOT_NULL);
        ctx->ranges = add_delta(other.ranges, rel.related.delta);
        ctx->ranges.not_null = not_null;
        status = EVALUATION_COMPLETED;
    } else if (abc_verbose > 2) {
        vorneg_g_print("Recursivity detected for variable %d (target variable %d), status ", vreg, target);
        print_evaluation_context_status(status);
        vorneg_g_print(", ranges not computed\n");
    }
}

void evaluate_phi_relation(AbcEvalArea &area, int32_t vreg, int32_t target, const AbcRelation &rel, int depth)
{
    AbcEvalContext *ctx = &area.contexts[vreg];
    // A phi without arguments has no value that could reach it.
    if (rel.related.phi_count == 0) {
        ctx->ranges.zero = ctx->ranges.variable = kImpossible;
        return;
    }
    // not_null starts at 1 because it is and-ed: the phi is not null when no contributing argument
    // may be null.
    AbcRanges joined = {kImpossible, 1, kImpossible};
    bool contributed = false, remove_lower = false, remove_upper = false;
    for (int32_t i = 0; i < rel.related.phi_count; ++i) {
        int32_t arg = rel.related.phi_args[i];
        evaluate_relation_with_target_variable(area, arg, target, ctx, depth + 1);
        int marks = area.statuses[vreg] & RECURSION_MARKS;
        if (marks) {
            // Clears the marks but keeps the phi in progress, so that the next argument can be
            // evaluated and a further ring recognised.
            area.statuses[vreg] = EVALUATION_IN_PROGRESS;
            ctx->ranges.not_null = 0;
            // An argument on a ring adds no range; its direction decides which end is given up. In
            // i = phi(0, i + 1) the constant contributes [0,0] and the ascending ring drops the
            // upper end, leaving [0, INT32_MAX].
            remove_lower |= (marks & (RECURSIVELY_DESCENDING | RECURSIVELY_INDEFINITE)) != 0;
            remove_upper |= (marks & (RECURSIVELY_ASCENDING | RECURSIVELY_INDEFINITE)) != 0;
            continue;
        }
        const AbcRanges &r = ranges_of(area, arg);
        // The first contribution replaces the placeholder and later ones widen it: arguments in
        // [0,0] and [5,5] give [0,5].
        joined.zero = contributed ? join(joined.zero, r.zero) : r.zero;
        joined.variable = contributed ? join(joined.variable, r.variable) : r.variable;
        joined.not_null &= r.not_null;
        contributed = true;
    }
    if (!contributed) // every argument runs round a ring: nothing bounds the phi
        joined = {kWeak, 0, kWeak};
    if (remove_lower)
        joined.zero.lower = joined.variable.lower = INT32_MIN;
    if (remove_upper)
        joined.zero.upper = joined.variable.upper = INT32_MAX;
    // The joined range is one more fact about the phi, so it is met with what the context already
    // holds.
    ctx->ranges.zero = meet(ctx->ranges.zero, joined.zero);
    ctx->ranges.variable = meet(ctx->ranges.variable, joined.variable);
    ctx->ranges.not_null |= joined.not_null;
}

void start_evaluation(AbcEvalArea &area, int32_t vreg, int32_t target, AbcEvalContext *father)
{
    AbcEvalContext *ctx = &area.contexts[vreg];
    area.statuses[vreg] = EVALUATION_IN_PROGRESS;
    ctx->father = father;
    ctx->current = nullptr;
    ctx->ranges = {kWeak, 0, kWeak};
    if (vreg == target) {
        // The distance from the target to itself is exactly 0. The other variable ranges are
        // measured from this point.
        ctx->ranges.variable = {0, 0};
        if (abc_verbose > 2)
            vorneg_g_print("Target variable reached (%d), continuing to evaluate relations with constants\n", vreg);
    }
}

void evaluate_relation_with_target_variable(AbcEvalArea &area, int32_t vreg, int32_t target, AbcEvalContext *father,
                                            int depth)
{
    int &status = area.statuses[vreg];
    // A completed vreg is not evaluated twice under the same target, so its context can be read
    // directly.
    if (status == EVALUATION_COMPLETED)
        return;
    if (status & RECURSION_MARKS) {
        if (abc_verbose > 2)
            vorneg_g_print("Variable %d (target variable %d) already in a recursive ring, skipping\n", vreg, target);
        return;
    }
    // Meeting a vreg in progress means the path has closed on itself. No ranges are produced here;
    // the ring is marked and the callers act on the marks.
    if (status == EVALUATION_IN_PROGRESS) {
        mark_recursion_ring(area, vreg, father);
        return;
    }
    start_evaluation(area, vreg, target, father);
    AbcEvalContext *ctx = &area.contexts[vreg];
    // Completing it with the ranges from start_evaluation keeps callers correct: they see an
    // unbounded value and narrow nothing by it.
    if (depth > kMaxEvalDepth) { // too deep to follow: known as nothing
        status = EVALUATION_COMPLETED;
        return;
    }
    // The definition comes first, then the static facts, then the dynamic ones of the dominating
    // blocks. Each of them holds, so each can narrow the ranges further.
    for (AbcRelation *rel = &area.relations[vreg]; rel; rel = rel->next) {
        // Has to be set before the relation is followed: ring marking and the back-edge test read
        // it from contexts further up the path.
        ctx->current = rel;
        switch (rel->related.kind) {
        case SUM_ANY: break;
        case SUM_CONSTANT: apply_constant(ctx->ranges, *rel); break;
        case SUM_VARIABLE:
            if (rel->relation != REL_ANY)
                evaluate_variable_relation(area, vreg, target, *rel, depth);
            break;
        case SUM_PHI: evaluate_phi_relation(area, vreg, target, *rel, depth); break;
        default: g_assert_not_reached();
        }
    }
    if (status & RECURSION_MARKS) {
        if (abc_verbose > 2) {
            vorneg_g_print("Recursivity for variable %d (target variable %d) discards computation, status ", vreg, target);
            print_evaluation_context_status(status);
            vorneg_g_print("\n");
        }
        // Marks belong to the path that found the ring. Back at NOT_STARTED, the vreg can be
        // evaluated again when it is reached another way.
        status = EVALUATION_NOT_STARTED;
        return;
    }
    status = EVALUATION_COMPLETED;
    if (abc_verbose > 2) {
        vorneg_g_print("Ranges for variable %d (target variable %d) computed: ", vreg, target);
        print_ranges(ctx->ranges);
        vorneg_g_print("\n");
    }
}

// The ranges of vreg where the facts now in the chains hold, with target standing for a length.
const AbcRanges &evaluate_fresh(AbcEvalArea &area, int32_t vreg, int32_t target)
{
    reset_statuses(area);
    evaluate_relation_with_target_variable(area, vreg, target, nullptr, 0);
    if (target != vreg)
        evaluate_relation_with_target_variable(area, target, target, nullptr, 0);
    // The reference points into the shared contexts, so it must be read before another evaluation
    // reuses them.
    return ranges_of(area, vreg);
}

bool known_non_negative(AbcEvalArea &area, int32_t vreg)
{
    // An untrackable vreg answers false, which keeps callers from adding facts about it.
    return trackable(area, vreg) && evaluate_fresh(area, vreg, vreg).zero.lower >= 0;
}

// x = y % n unsigned is below n and not negative exactly when n is not negative: a negative n is
// a divisor above INT32_MAX, whose remainders can be negative 32-bit values.
void relate_unsigned_remainders(AbcEvalArea &area)
{
    for (VornInst *ins : area.unsigned_remainders) {
        // If n is a loaded length, its static n >= 0 passes this test, and x = y % n gets x < n
        // and x >= 0. That is enough to drop a bounds check of x against that array.
        if (!trackable(area, ins->sreg2) || !known_non_negative(area, ins->sreg2))
            continue;
        AbcRelation &def = area.relations[ins->dreg];
        // Replaces the ANY definition in place. add_symmetric_relations runs later and so adds the
        // mirrored n > x too.
        def.relation = REL_LT;
        def.related = variable_summary(ins->sreg2, 0, 0);
        area.value_kinds[ins->dreg] = 4 | KIND_UNSIGNED;
        add_static_constant(area, ins->dreg, REL_GE, 0);
    }
}

// --- the dominator walk -----------------------------------------------------------------------------

bool is_integer_branch(int op) { return op >= OP_INT_BEQ && op <= OP_INT_BLT_UN; }

void push_fact_printed(AbcEvalArea &area, int which, int32_t vreg, int relation, const AbcSummary &related)
{
    // Registers arrive here straight from compare instructions, so this is where untrackable ones
    // are dropped.
    if (!trackable(area, vreg))
        return;
    if (abc_verbose > 2) {
        vorneg_g_print("Adding relation %d on variable %d: ", which, vreg);
        AbcRelation shown = {relation, related, false, nullptr};
        print_summarized_value_relation(shown);
        vorneg_g_print("\n");
    }
    push_dynamic_fact(area, vreg, relation, related);
}

int signed_relation_of(VornCompRelation cond)
{
    switch (cond) {
    case CMP_EQ: return REL_EQ;
    case CMP_NE: return REL_NE;
    case CMP_LE: return REL_LE;
    case CMP_GE: return REL_GE;
    case CMP_LT: return REL_LT;
    case CMP_GT: return REL_GT;
    // Signals an unsigned condition, which add_branch_facts then hands to add_unsigned_facts.
    default: return -1;
    }
}

// An unsigned relation as small (LT or LE) big: it implies the signed one, with small >= 0,
// exactly when big is not negative.
struct UnsignedOrder {
    bool sreg1_is_small;
    int relation;
};

// a > b unsigned is read as b < a, so sreg2 becomes the small side and just LT and LE remain to be
// handled.
UnsignedOrder unsigned_order(VornCompRelation cond)
{
    switch (cond) {
    case CMP_LT_UN: return {true, REL_LT};
    case CMP_LE_UN: return {true, REL_LE};
    case CMP_GT_UN: return {false, REL_LT};
    default: return {false, REL_LE}; // CMP_GE_UN
    }
}

void add_signed_facts(AbcEvalArea &area, const VornInst *cmp, int rel)
{
    if (cmp->opcode == OP_ICOMPARE_IMM) {
        push_fact_printed(area, 1, cmp->sreg1, rel, constant_summary(static_cast<int32_t>(cmp->inst_imm), 0));
        return;
    }
    // The fact is put on both chains, since a later evaluation may start from either side.
    push_fact_printed(area, 1, cmp->sreg1, rel, variable_summary(cmp->sreg2, 0, 0));
    push_fact_printed(area, 2, cmp->sreg2, inverse_relation(rel), variable_summary(cmp->sreg1, 0, 0));
}

void add_unsigned_facts(AbcEvalArea &area, const VornInst *cmp, VornCompRelation cond)
{
    UnsignedOrder order = unsigned_order(cond);
    if (cmp->opcode == OP_ICOMPARE_IMM) {
        int32_t c = static_cast<int32_t>(cmp->inst_imm);
        // x < 10 unsigned puts x in 0..9: a negative x would be a large unsigned number and fail
        // the test. This needs c itself to be non-negative.
        if (order.sreg1_is_small && c >= 0) {
            push_fact_printed(area, 1, cmp->sreg1, order.relation, constant_summary(c, 0));
            push_fact_printed(area, 1, cmp->sreg1, REL_GE, constant_summary(0, 0));
        } else if (!order.sreg1_is_small && known_non_negative(area, cmp->sreg1)) {
            push_fact_printed(area, 1, cmp->sreg1, inverse_relation(order.relation), constant_summary(c, 0));
        }
        return;
    }
    int32_t small = order.sreg1_is_small ? cmp->sreg1 : cmp->sreg2;
    int32_t big = order.sreg1_is_small ? cmp->sreg2 : cmp->sreg1;
    // If big may be negative, as an unsigned value it may exceed INT32_MAX, and the comparison
    // then says nothing about the signed order.
    if (!known_non_negative(area, big))
        return;
    push_fact_printed(area, 1, small, order.relation, variable_summary(big, 0, 0));
    push_fact_printed(area, 1, small, REL_GE, constant_summary(0, 0));
    push_fact_printed(area, 2, big, inverse_relation(order.relation), variable_summary(small, 0, 0));
}

// The facts the branch into bb establishes, when bb is reached only through it.
void add_branch_facts(AbcEvalArea &area, VornBasicBlock *bb)
{
    // With several ways in, the branch condition need not hold at the start of the block.
    if (bb->in_count != 1)
        return;
    VornBasicBlock *pred = bb->in_bb[0];
    VornInst *branch = pred->last_ins;
    if (!branch || !branch->prev || !is_integer_branch(branch->opcode) || !branch->inst_many_bb)
        return;
    // The compare must stand directly before the branch, as that is the one whose outcome the
    // branch tests. Comparing a register with itself teaches nothing and would relate a vreg to
    // itself.
    VornInst *cmp = branch->prev;
    bool two_sources = cmp->opcode == OP_ICOMPARE && cmp->sreg1 != cmp->sreg2;
    if (cmp->opcode != OP_ICOMPARE_IMM && !two_sources)
        return;
    bool on_true = bb == branch->inst_true_bb, on_false = bb == branch->inst_false_bb;
    if (on_true == on_false) // neither target, or both: the block is reached either way
        return;
    VornCompRelation cond = vorn_opcode_to_cond(branch->opcode);
    // On the false edge the opposite holds: a branch on i >= n that is not taken establishes i <
    // n.
    if (on_false)
        cond = vorn_negate_cond(cond);
    int rel = signed_relation_of(cond);
    if (rel >= 0)
        add_signed_facts(area, cmp, rel);
    else
        add_unsigned_facts(area, cmp, cond);
}

void remove_bounds_check(AbcEvalArea &area, VornInst *ins)
{
    int32_t array = ins->sreg1, index = ins->sreg2;
    // A wide index is compared at 64 bits, beyond what 32-bit facts describe.
    if (ins->type != EVAL_STACK_INT32 || !trackable(area, array) || !trackable(area, index))
        return;
    // One reset serves both evaluations, as they share the target. The array may already be
    // complete from the first, and the second call then returns at once.
    reset_statuses(area);
    evaluate_relation_with_target_variable(area, index, array, nullptr, 0);
    evaluate_relation_with_target_variable(area, array, array, nullptr, 0);
    const AbcRanges &i = ranges_of(area, index);
    const AbcRanges &a = ranges_of(area, array);
    // The check compares unsigned at 64 bits, so a negative index has to be ruled out as well as
    // one past the end.
    bool lower_ok = i.zero.lower >= 0;
    // The index is at most length - 1, whatever the length is.
    bool upper_by_variable = i.variable.upper < 0;
    // Works with plain numbers: for an index of 3 into new T[10], 3 is below the smallest possible
    // length, 10.
    bool upper_by_constant = i.zero.upper < a.zero.lower;
    if (lower_ok && (upper_by_variable || upper_by_constant)) {
        if (abc_verbose >= 2)
            vorneg_g_print("ARRAY-ACCESS: removed bounds check on array %d with index %d\n", array, index);
        vorn_nullify_ins(ins);
        return;
    }
    if (abc_verbose > 2) {
        if (lower_ok)
            vorneg_g_print("ARRAY-ACCESS: Removed lower bound check on array %d with index %d\n", array, index);
        if (upper_by_variable)
            vorneg_g_print("ARRAY-ACCESS: Removed upper bound check (through variable) on array %d with index %d\n", array, index);
        if (upper_by_constant)
            vorneg_g_print("ARRAY-ACCESS: Removed upper bound check (through constant) on array %d with index %d\n", array, index);
    }
    // Past the kept check the index is known to be inside the array.
    push_dynamic_fact(area, index, REL_LT, variable_summary(array, 0, 0));
    push_dynamic_fact(area, index, REL_GE, constant_summary(0, 0));
}

bool proven_not_null(AbcEvalArea &area, int32_t vreg)
{
    return trackable(area, vreg) && evaluate_fresh(area, vreg, vreg).not_null == 1;
}

void process_instruction(AbcEvalArea &area, VornInst *ins)
{
    if (abc_verbose > 2)
        vorn_print_ins(ins);
    switch (ins->opcode) {
    case OP_BOUNDS_CHECK: remove_bounds_check(area, ins); break;
    case OP_CHECK_THIS:
        if (proven_not_null(area, ins->sreg1)) {
            if (abc_verbose >= 2)
                vorneg_g_print("ARRAY-ACCESS: removed check_this instruction for R%d.\n", ins->sreg1);
            vorn_nullify_ins(ins);
        }
        break;
    case OP_NOT_NULL:
        if (trackable(area, ins->sreg1))
            push_dynamic_fact(area, ins->sreg1, REL_GE, constant_summary(INT32_MIN, NULLNESS_NOT_NULL));
        break;
    case OP_COMPARE_IMM:
        // An explicit null check is a compare with 0 followed by a throw on equal. The pair goes
        // together, because the throw depends on the compare's result.
        if (ins->inst_imm == 0 && ins->next && ins->next->opcode == OP_COND_EXC_EQ && proven_not_null(area, ins->sreg1)) {
            if (abc_verbose >= 2)
                vorneg_g_print("ARRAY-ACCESS: Removed null check for R%d.\n", ins->sreg1);
            vorn_nullify_ins(ins->next);
            vorn_nullify_ins(ins);
        }
        break;
    default: break;
    }
}

void process_block_body(AbcEvalArea &area, VornBasicBlock *bb)
{
    if (abc_verbose > 2)
        vorneg_g_print("\nABCREM BLOCK/2 %d [dfn %d]...\n", bb->block_number, bb->dfn);
    // Must come before the instructions, since their checks are judged with the branch's facts in
    // place.
    add_branch_facts(area, bb);
    // Instructions are taken in order, so a fact pushed by one helps those after it but not those
    // before. The loop steps on from an instruction that may just have been nullified, which
    // therefore has to stay linked.
    for (VornInst *ins = bb->code; ins; ins = ins->next)
        process_instruction(area, ins);
}

// Pre-order over the dominator tree with an explicit stack: a block's facts stay on the chains
// while its subtree is walked and come off when the walk returns to it. Blocks inside exception
// clauses keep their checks, and so does everything they dominate.
void walk_dominator_tree(AbcEvalArea &area, VornBasicBlock *root)
{
    struct Frame {
        VornBasicBlock *bb;
        size_t facts_mark;
        bool entered;
    };
    std::vector<Frame> stack{{root, 0, false}};
    while (!stack.empty()) {
        // The second visit comes after the whole subtree has been popped, so only this block's own
        // facts lie above its mark.
        if (stack.back().entered) {
            pop_dynamic_facts(area, stack.back().facts_mark);
            stack.pop_back();
            continue;
        }
        // Copied out because pushing children may move the stack's storage.
        VornBasicBlock *bb = stack.back().bb;
        stack.back().entered = true;
        // Taken on entry rather than when the frame is pushed: by now the facts of siblings walked
        // earlier are gone and those of the dominators are in place.
        stack.back().facts_mark = area.dynamic_facts.size();
        if (bb->region != -1)
            continue;
        process_block_body(area, bb);
        for (GSList *l = bb->dominated; l; l = l->next)
            stack.push_back({static_cast<VornBasicBlock *>(l->data), 0, false});
    }
}

template <typename T> T *pool_array(VornCfg *cfg, size_t n)
{
    // Allocates at least one element, so a unit without vregs still gets a valid pointer. The
    // memory is zeroed and belongs to the unit's pool, so nothing is freed here.
    return static_cast<T *>(vorn_mempool_alloc0(cfg->mempool, sizeof(T) * (n ? n : 1)));
}

} // namespace

// Runs in fixed stages: definitions are summarised, unsigned remainders are related to their
// divisors, definitions are mirrored, and the dominator tree is walked to drop checks. The code
// must be in SSA form with dominators and depth-first numbering computed.
void vorn_perform_abc_removal(VornCfg *cfg)
{
    if (!cfg->num_bblocks || !cfg->bblocks_by_dfn)
        return;
    abc_verbose = cfg->verbose;
    AbcEvalArea area;
    area.cfg = cfg;
    area.vreg_count = cfg->vreg_counter;
    size_t n = static_cast<size_t>(area.vreg_count);
    area.relations = pool_array<AbcRelation>(cfg, 2 * n);
    area.statuses = pool_array<int>(cfg, n);
    area.contexts = pool_array<AbcEvalContext>(cfg, n);
    area.value_kinds = pool_array<uint8_t>(cfg, n);
    area.newarr_defs = pool_array<VornInst *>(cfg, n);
    // Gives vregs without a summarised definition, such as those defined by no instruction, a
    // harmless "equals anything". Left zeroed, the relation would be REL_NONE.
    for (size_t v = 0; v < n; ++v) {
        area.relations[v].relation = REL_EQ;
        area.relations[v].is_static = true;
    }
    summarize_definitions(area);
    // Has to run after the definitions, which it evaluates, and before the mirroring, which copies
    // the relations it sets.
    relate_unsigned_remainders(area);
    add_symmetric_relations(area);
    // Block 0 in depth-first order is the root of the dominator tree, so the walk reaches the
    // blocks it dominates.
    walk_dominator_tree(area, cfg->bblocks_by_dfn[0]);
}
