// Block optimisation of optimized code before propagation: a short conditional-branch block is
// copied into predecessors that jump to it and just computed what it tests, jumps to a block that
// only jumps go straight to its target, unreachable blocks are removed and a block is merged into
// its only predecessor when that predecessor falls into it. Also the walk that collects the last
// sequence points of a block's predecessors.
#include <cstring>

#include "eglib/glib.h"
#include "interp/transform/transform.h"

namespace {

bool is_ldc_i4(const InterpInstr *ins) { return ins && interp_ins_is_ldc_i4(ins); }

bool is_two_arg_cond_branch(int opcode)
{
    return interp_is_cond_branch(opcode) && vorn_interp_op_sregs[opcode] == 2;
}

// The three range tests, like the one in is_compare, depend on the order of the opcode list: an
// opcode inserted inside a range is taken for a member of it.
bool is_one_arg_cond_branch(int opcode)
{
    return (opcode >= MINT_BRFALSE_I4 && opcode <= MINT_BRTRUE_I8) ||
           (opcode >= MINT_BRFALSE_I4_S && opcode <= MINT_BRTRUE_I8_S) ||
           (opcode >= MINT_BRFALSE_I4_SP && opcode <= MINT_BRTRUE_I8_SP);
}

bool is_compare(int opcode) { return opcode >= MINT_CEQ_I4 && opcode <= MINT_CLT_UN_R8; }

// Skips nops, so instructions cleared earlier do not hide a pattern; null at the end of the block.
InterpInstr *next_ins(InterpInstr *ins)
{
    ins = ins->next;
    while (ins && interp_ins_is_nop(ins))
        ins = ins->next;
    return ins;
}

bool reads(const InterpInstr *ins, int var)
{
    int count = vorn_interp_op_sregs[ins->opcode];
    for (int i = 0; i < count; ++i)
        if (ins->sregs[i] == var)
            return true;
    return false;
}

// Valid only after reads(ins, var) has held for a two-source instruction. If both sources are var,
// the result is var itself.
int other_source(const InterpInstr *ins, int var) { return ins->sregs[0] == var ? ins->sregs[1] : ins->sregs[0]; }

// The variables whose computation just before a jump makes copying q's test worthwhile, and the
// last instruction of the test; false when q does not start with such a test.
bool find_test(InterpBlock *q, int lookup[2], InterpInstr **branch)
{
    InterpInstr *s = interp_first_ins(q);
    lookup[0] = lookup[1] = -1;
    if (!s)
        return false;
    if (interp_is_cond_branch(s->opcode)) {
        // The branch compares variables directly, so a predecessor computing either one qualifies;
        // lookup[1] stays -1 for a one-source branch.
        lookup[0] = s->sregs[0];
        if (vorn_interp_op_sregs[s->opcode] == 2)
            lookup[1] = s->sregs[1];
        *branch = s;
    } else if (is_ldc_i4(s)) {
        InterpInstr *r = next_ins(s);
        if (r && is_two_arg_cond_branch(r->opcode) && reads(r, s->dreg)) {
            // The constant is loaded in q itself, so only the other operand can come from a
            // predecessor: for v5 = 10 followed by a branch on v3 and v5, lookup[0] is v3.
            lookup[0] = other_source(r, s->dreg);
            *branch = r;
        } else if (r && is_compare(r->opcode) && reads(r, s->dreg)) {
            // Three-instruction form: constant, compare, then a branch on the compare's result. A
            // branch on some other variable is rejected.
            InterpInstr *b = next_ins(r);
            if (!b || !is_one_arg_cond_branch(b->opcode) || b->sregs[0] != r->dreg)
                return false;
            lookup[0] = other_source(r, s->dreg);
            *branch = b;
        } else {
            return false;
        }
    } else {
        return false;
    }
    // The test must be the whole rest of the block.
    return next_ins(*branch) == nullptr;
}

// Looks back at most five instructions from the jump for one that writes a looked-up variable. The
// dregs check comes first because dreg means something only for an opcode that has a destination.
bool defines_lookup_before(InterpInstr *br, const int lookup[2])
{
    InterpInstr *ins = br;
    for (int i = 0; i < 5; ++i) {
        ins = interp_prev_ins(ins);
        if (!ins)
            return false;
        if (vorn_interp_op_dregs[ins->opcode] && (ins->dreg == lookup[0] || (lookup[1] >= 0 && ins->dreg == lookup[1])))
            return true;
    }
    return false;
}

void print_block(InterpBlock *bb)
{
    GString *links = get_interp_bb_links(bb);
    vorneg_g_print("\tBB%d: %s\n", bb->index, links->str);
    vorneg_g_string_free(links, true);
}

// Turns "p: ...; br q" into "p: ...; test; branch to T" followed by a new block "br q->next_bb". q
// keeps its own instructions for its other predecessors, and if none remain the later reachability
// pass lets it be removed.
void copy_test(InterpTransformState *td, InterpBlock *p, InterpBlock *q, InterpInstr *br, InterpInstr *branch)
{
    interp_unlink_bblocks(p, q);
    interp_clear_ins(br);
    // New instructions go to td's current block with td's current IL offset, so both are switched
    // for the copy and must be put back before returning.
    InterpBlock *saved = td->cur_block;
    td->cur_block = p;
    int32_t saved_offset = td->cur_il_offset;
    td->cur_il_offset = -1;
    for (InterpInstr *ins = interp_first_ins(q); ins; ins = next_ins(ins)) {
        InterpInstr *copy = interp_add_ins(td, ins->opcode);
        copy->dreg = ins->dreg;
        copy->sregs[0] = ins->sregs[0];
        if (vorn_interp_op_sregs[ins->opcode] == 2)
            copy->sregs[1] = ins->sregs[1];
        if (vorn_interp_oplen[ins->opcode] > 1)
            copy->data[0] = ins->data[0];
        // MINT_LDC_I4 has a second data unit; copying only the first would change the constant.
        if (ins->opcode == MINT_LDC_I4)
            copy->data[1] = ins->data[1];
        // The branch target is kept in info rather than in the data units, so it is copied
        // separately, along with the matching edge from p.
        if (ins == branch) {
            copy->info.target_bb = branch->info.target_bb;
            interp_link_bblocks(td, p, branch->info.target_bb);
        }
    }
    // A conditional branch falls through to the next block in list order, which for p need not be
    // q->next_bb. The block inserted here makes that path an explicit jump.
    InterpBlock *fallthrough = interp_alloc_bb(td, p->il_offset);
    fallthrough->next_bb = p->next_bb;
    p->next_bb = fallthrough;
    td->cur_block = fallthrough;
    InterpInstr *jump = interp_add_ins(td, MINT_BR);
    jump->info.target_bb = q->next_bb;
    interp_link_bblocks(td, p, fallthrough);
    interp_link_bblocks(td, fallthrough, q->next_bb);
    td->cur_block = saved;
    td->cur_il_offset = saved_offset;
    if (td->verbose) {
        vorneg_g_print("Moved cond branch BB%d into BB%d, new BB%d\n", q->index, p->index, fallthrough->index);
        print_block(q);
        print_block(p);
        print_block(fallthrough);
    }
}

void copy_tests_into_predecessors(InterpTransformState *td, InterpBlock *q)
{
    int lookup[2];
    InterpInstr *branch = nullptr;
    // q needs a successor in list order because copy_test sends the not-taken path there.
    if (!q->next_bb || !find_test(q, lookup, &branch))
        return;
    // copy_test unlinks p from q and so alters the in_bb array being scanned; the scan restarts
    // after each copy. It ends because a treated predecessor now closes with a conditional branch,
    // not MINT_BR.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t i = 0; i < q->in_count; ++i) {
            InterpBlock *p = q->in_bb[i];
            InterpInstr *br = interp_last_ins(p);
            if (!br || br->opcode != MINT_BR || br->info.target_bb != q || !defines_lookup_before(br, lookup))
                continue;
            copy_test(td, p, q, br, branch);
            changed = true;
            break;
        }
    }
}

// Accepts only branches whose single target can be rewritten in place. Predecessors that enter q
// by falling through or through a switch keep their edge.
bool jumps_to(InterpInstr *ins, InterpBlock *q)
{
    if (!ins || !interp_is_branch(ins->opcode) || ins->info.target_bb != q)
        return false;
    int op = ins->opcode;
    return op == MINT_BR || op == MINT_LEAVE_CHECK || op == MINT_CALL_HANDLER || interp_is_cond_branch(op);
}

void forward_jumps(InterpTransformState *td, InterpBlock *q, InterpBlock *w)
{
    // A block that jumps to itself would be retargeted to itself for ever in the loop below.
    if (w == q)
        return;
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t i = 0; i < q->in_count; ++i) {
            InterpBlock *d = q->in_bb[i];
            InterpInstr *last = interp_last_ins(d);
            if (!jumps_to(last, q))
                continue;
            last->info.target_bb = w;
            interp_unlink_bblocks(d, q);
            interp_link_bblocks(td, d, w);
            if (td->verbose) {
                vorneg_g_print("Propagated target bb BB%d into BB%d\n", w->index, d->index);
                print_block(q);
                print_block(d);
                print_block(w);
            }
            changed = true;
            break;
        }
    }
}

// One pass resolves chains in either list order. With A -> Q1 -> Q2 -> W, visiting Q1 first sends
// A to Q2 and visiting Q2 then sends A on to W; visiting Q2 first makes Q1 jump to W, and A
// follows when Q1 is visited.
void reorder(InterpTransformState *td)
{
    for (InterpBlock *q = td->entry_block; q; q = q->next_bb) {
        if (q->eh_entry)
            continue;
        InterpInstr *s = interp_first_ins(q);
        if (!s)
            continue;
        if (s->opcode == MINT_BR)
            forward_jumps(td, q, s->info.target_bb);
        else
            copy_tests_into_predecessors(td, q);
    }
}

// Floods along out edges from the entry block, handler entries and blocks that keep a patchpoint.
// It relies on the edges being exact, so a pass that adds a jump must link it too.
void mark_reachable(InterpTransformState *td)
{
    InterpArenaArray<InterpBlock *> work{};
    for (InterpBlock *bb = td->entry_block; bb; bb = bb->next_bb) {
        bb->reached = bb->eh_entry || bb->keeps_patchpoint || bb == td->entry_block;
        if (bb->reached)
            interp_array_push(td, &work, bb);
    }
    while (work.count) {
        InterpBlock *bb = work.items[--work.count];
        for (int32_t i = 0; i < bb->out_count; ++i) {
            if (bb->out_bb[i]->reached)
                continue;
            // Marked when pushed, not when popped, so a block is queued at most once and cycles
            // end.
            bb->out_bb[i]->reached = 1;
            interp_array_push(td, &work, bb->out_bb[i]);
        }
    }
}

// Entries of il_to_block naming b now name replacement: from b's offset down while entries name
// b or none, then up to the IL end likewise.
void redirect_il_offsets(InterpTransformState *td, InterpBlock *b, InterpBlock *replacement)
{
    if (b->il_offset < 0 || b->il_offset >= td->il_size)
        return;
    // Empty entries are stepped over and the first entry naming another block ends the walk. With
    // entries A, b, none, b, C and b at offset 1, offsets 1 and 3 are changed while A and C stay.
    for (int32_t off = b->il_offset; off >= 0; --off) {
        InterpBlock *entry = td->il_to_block[off];
        if (entry && entry != b)
            break;
        if (entry)
            td->il_to_block[off] = replacement;
    }
    for (int32_t off = b->il_offset + 1; off < td->il_size; ++off) {
        InterpBlock *entry = td->il_to_block[off];
        if (entry && entry != b)
            break;
        if (entry)
            td->il_to_block[off] = replacement;
    }
}

// Unlinks n, which must directly follow p in the list. The result is true only when a local lost
// its last address-taking instruction, not merely because a block went.
bool remove_block(InterpTransformState *td, InterpBlock *p, InterpBlock *n)
{
    bool freed_var = false;
    if (td->verbose)
        vorneg_g_print("Removed BB%d\n", n->index);
    for (InterpInstr *ins = n->first_ins; ins; ins = ins->next) {
        if (ins->opcode != MINT_LDLOCA_S)
            continue;
        if (--td->locals[ins->sregs[0]].indirects == 0)
            freed_var = true;
    }
    // Each unlink shrinks the array, so index 0 is taken until none is left.
    while (n->in_count)
        interp_unlink_bblocks(n->in_bb[0], n);
    while (n->out_count)
        interp_unlink_bblocks(n, n->out_bb[0]);
    p->next_bb = n->next_bb;
    // When n is the last block, the replacement is null and its entries become empty.
    redirect_il_offsets(td, n, n->next_bb);
    n->dead = 1;
    return freed_var;
}

// Whether p may take n's instructions: p falls into n (a branch it ends with that goes to n is
// dropped) and nothing else enters n.
bool can_merge(InterpBlock *p, InterpBlock *n)
{
    if (p->out_count != 1 || p->out_bb[0] != n || n->in_count != 1 || n->eh_entry || n->keeps_patchpoint)
        return false;
    InterpInstr *last = interp_last_ins(p);
    if (!last || (!interp_is_branch(last->opcode) && last->opcode != MINT_SWITCH))
        return true;
    // Since p has n as its only successor, a conditional branch or switch here reaches n whichever
    // way it goes and can be dropped. Other branches, such as MINT_LEAVE_CHECK, prevent the merge.
    return last->opcode == MINT_SWITCH || last->opcode == MINT_BR || interp_is_cond_branch(last->opcode);
}

void merge(InterpTransformState *td, InterpBlock *p, InterpBlock *n)
{
    if (InterpInstr *last = interp_last_ins(p)) {
        if (last->opcode == MINT_SWITCH || last->opcode == MINT_BR || interp_is_cond_branch(last->opcode))
            interp_clear_ins(last);
    }
    if (n->first_ins) {
        if (p->last_ins) {
            p->last_ins->next = n->first_ins;
            n->first_ins->prev = p->last_ins;
        } else {
            p->first_ins = n->first_ins;
        }
        p->last_ins = n->last_ins;
    }
    p->next_bb = n->next_bb;
    // p's only out edge was the one to n, so p takes over n's array whole. The successors' in_bb
    // entries are then renamed in place, which leaves their counts unchanged.
    p->out_bb = n->out_bb;
    p->out_count = n->out_count;
    p->out_capacity = n->out_capacity;
    for (int32_t i = 0; i < n->out_count; ++i) {
        InterpBlock *s = n->out_bb[i];
        for (int32_t j = 0; j < s->in_count; ++j)
            if (s->in_bb[j] == n)
                s->in_bb[j] = p;
    }
    redirect_il_offsets(td, n, p);
    n->dead = 1;
    // n still points at the edge array p now uses; zero counts keep it from being walked through
    // n.
    n->out_count = n->in_count = 0;
    if (td->verbose)
        vorneg_g_print("Merged BB%d and BB%d\n", p->index, n->index);
}

} // namespace

// Retargeting comes first because it can strand blocks, and the marking must see the final edges.
// The result is nonzero if blocks were merged or a removal left a local with no address taken;
// retargeted jumps and plain removals are not reported.
int interp_optimize_bblocks(InterpTransformState *td)
{
    reorder(td);
    mark_reachable(td);
    bool changed = false;
    InterpBlock *p = td->entry_block;
    while (InterpBlock *n = p->next_bb) {
        if (!n->reached) {
            // p stays where it is after a removal or merge, so its new neighbour is tried next and
            // a chain A, B, C can collapse into A in one walk.
            changed |= remove_block(td, p, n);
        } else if (can_merge(p, n)) {
            merge(td, p, n);
            changed = true;
        } else {
            p = n;
        }
    }
    return changed;
}

namespace {
// Marks a block whose predecessors' points are being collected.
SeqPoint *const in_progress_mark[1] = {nullptr};
// Only the address matters, as a value no real list can have; it is compared and never read
// through.
SeqPoint **in_progress() { return const_cast<SeqPoint **>(in_progress_mark); }
} // namespace

// Depth-first over predecessors without recursion: predecessor chains come from untrusted IL
// and may be as long as the body.
void recursively_make_pred_seq_points(InterpTransformState *td, InterpBlock *bb)
{
    struct Frame {
        InterpBlock *block;
        int32_t next_pred;
        InterpArenaArray<SeqPoint *> collected;
    };
    InterpArenaArray<Frame> frames{};
    auto push = [&](InterpBlock *block) {
        block->preceding_seq_points = in_progress();
        interp_array_push(td, &frames, Frame{block, 0, {}});
    };
    // Keeps the list free of duplicates when several paths lead back to the same point.
    auto add = [td](InterpArenaArray<SeqPoint *> *collected, SeqPoint *sp) {
        for (int32_t i = 0; i < collected->count; ++i)
            if (collected->items[i] == sp)
                return;
        interp_array_push(td, collected, sp);
    };
    // Example: bb has predecessors P1, ending with point S1, and P2, which has none but follows P3
    // with S3. S1 is added, P2 is pushed and collects S3, then bb looks at P2 again and ends with
    // S1 and S3.
    push(bb);
    while (frames.count) {
        // Fetched anew on each round, since a push may move the items; that is why the branch that
        // pushes continues at once.
        Frame *frame = &frames.items[frames.count - 1];
        InterpBlock *block = frame->block;
        if (frame->next_pred < block->in_count) {
            InterpBlock *pred = block->in_bb[frame->next_pred];
            // A predecessor with a point of its own hides whatever precedes it, so the walk goes
            // no further back there. One still in progress adds nothing, which breaks loops.
            if (pred->last_seq_point) {
                add(&frame->collected, pred->last_seq_point);
            } else if (pred->preceding_seq_points == in_progress() || pred == td->entry_block) {
            } else if (!pred->preceding_seq_points) {
                push(pred); // visited again once its own list is made
                continue;
            } else {
                for (uint32_t j = 0; j < pred->preceding_seq_point_count; ++j)
                    add(&frame->collected, pred->preceding_seq_points[j]);
            }
            frame->next_pred++;
            continue;
        }
        // The collected list is already in the arena: the block keeps it.
        if (frame->collected.count) {
            // With nothing collected, the block keeps the in-progress marker, so later visits skip
            // it instead of walking it again.
            block->preceding_seq_points = frame->collected.items;
            block->preceding_seq_point_count = static_cast<uint32_t>(frame->collected.count);
        }
        frames.count--;
    }
}
