// Dominators, frontiers and natural loops (see jit-dominators.h). Immediate dominators come from
// the iterative intersection method over the `dfn` order with one flat array; every set and list
// cell is taken from the unit's pool, so nothing here is ever freed. Loop depths saturate at the
// width of their field instead of wrapping. Per-block dominator sets cost num_bblocks bits each, so
// above kMaxBlocksWithDomSets blocks they are not made (left null); dominance itself is answered
// from dominator-tree intervals, which are linear in the blocks.
#include "jit/opt/jit-dominators.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "eglib/glib.h"
#include "jit/ir/jit-cfg.h"
#include "jit/ir/jit-print.h"
#include "metadata/image/mempool.h"
#include "metadata/types/method-full-name.h"
#include "metadata/il/method-header.h"
#include "utils/data/vorn-bitset.h"

namespace {

// Quadratic in the blocks beyond this: 8192 blocks' sets take 8 MB.
constexpr uint32_t kMaxBlocksWithDomSets = 8192;

// The memory comes zeroed from the pool, so the set starts empty. It belongs to the pool and must
// not be passed to vorn_bitset_free.
VornBitSet *pool_bitset(VornCfg *cfg, uint32_t bits)
{
    void *mem = vorn_mempool_alloc0(cfg->mempool, vorn_bitset_alloc_size(bits, 0));
    return vorn_bitset_mem_new(mem, bits, 0);
}

// The cell is not zeroed because both fields are written here. The list grows at the front, so the
// caller has to store the returned head.
GSList *pool_slist_prepend(VornCfg *cfg, GSList *list, void *data)
{
    auto *cell = static_cast<GSList *>(vorn_mempool_alloc(cfg->mempool, sizeof(GSList)));
    cell->data = data;
    cell->next = list;
    return cell;
}

GList *pool_list_prepend(VornCfg *cfg, GList *list, void *data)
{
    auto *cell = static_cast<GList *>(vorn_mempool_alloc(cfg->mempool, sizeof(GList)));
    cell->data = data;
    cell->next = list;
    cell->prev = nullptr;
    // The old head gains a back link to the new cell; an empty list has no head to fix.
    if (list)
        list->prev = cell;
    return cell;
}

bool list_has(const GList *list, const VornBasicBlock *bb)
{
    for (; list; list = list->next)
        if (list->data == bb)
            return true;
    return false;
}

// A block that already stands at 255 stays there, where an increment would wrap to 0 and make the
// deepest code look like code outside loops.
void bump_depth(VornBasicBlock *bb)
{
    if (bb->loop_depth < UINT8_MAX)
        ++bb->loop_depth;
}

// A block that takes part in the analyses: numbered, or the entry (which is numbered 0).
bool numbered(VornCfg *cfg, const VornBasicBlock *bb) { return bb->dfn != 0 || bb == cfg->entry_bb; }

// Climbs from whichever block has the larger dfn until the two paths meet at the nearest common
// dominator. In a diamond 0->1, 0->2, 1->3, 2->3, the predecessors 1 and 2 of block 3 meet at 0: 2
// climbs to 0, then 1 does. This needs each immediate dominator to have a smaller dfn than its
// block.
VornBasicBlock *intersect(VornBasicBlock **doms, VornBasicBlock *f1, VornBasicBlock *f2)
{
    while (f1 != f2) {
        if (f1->dfn >= f2->dfn)
            f1 = doms[f1->dfn];
        else
            f2 = doms[f2->dfn];
        // A null here means the climb reached a block that has no dominator yet, so the callers
        // must start from processed blocks.
        g_assert(f1 && f2);
    }
    return f1;
}

// One pass of the iterative method; true when some immediate dominator changed.
bool idom_pass(VornCfg *cfg, VornBasicBlock **doms)
{
    bool changed = false;
    for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[i];
        int first = 0;
        // A self edge says nothing about dominance, and a predecessor without an entry in doms has
        // not been reached yet. Both are passed over when picking the starting candidate.
        while (first < bb->in_count && (bb->in_bb[first] == bb || !doms[bb->in_bb[first]->dfn]))
            ++first;
        VornBasicBlock *idom = first < bb->in_count ? bb->in_bb[first] : nullptr;
        // Each block but the entry must have a predecessor that already holds a dominator. The dfn
        // order has to provide one, even in the first pass.
        g_assertf(idom || i == 0, "%s", "idom");
        for (int j = first; j < bb->in_count; ++j) {
            VornBasicBlock *p = bb->in_bb[j];
            if (numbered(cfg, p) && doms[p->dfn])
                idom = intersect(doms, idom, p);
        }
        if (idom != doms[bb->dfn]) {
            // The entry stays its own dominator, which is what ends the climb in intersect. It
            // must not count as a change: its computed idom can differ from itself in each pass,
            // and the loop in compute_dominators would then not stop.
            if (i == 0) {
                doms[bb->dfn] = bb;
            } else {
                doms[bb->dfn] = idom;
                changed = true;
            }
        }
    }
    return changed;
}

void print_predecessors(VornCfg *cfg)
{
    for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[i];
        vorneg_g_print("BB%d IN: ", bb->block_number);
        for (int j = 0; j < bb->in_count; ++j)
            vorneg_g_print("%d ", bb->in_bb[j]->block_number);
        vorneg_g_print("\n");
    }
}

// Publishes the result on the blocks: the optional set, the idom link and the parent's list of
// children. A block's set holds itself, the entry and each block on its idom chain. With chain 5
// -> 3 -> 0, block 5 gets {0, 3, 5}.
void record_dominators(VornCfg *cfg, VornBasicBlock **doms)
{
    bool sets = cfg->num_bblocks <= kMaxBlocksWithDomSets;
    for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[i];
        bb->dominators = nullptr;
        if (sets) {
            bb->dominators = pool_bitset(cfg, cfg->num_bblocks);
            vorn_bitset_set(bb->dominators, static_cast<uint32_t>(bb->dfn));
            vorn_bitset_set(bb->dominators, 0);
        }
        // The entry gets no idom and joins no child list, although doms holds the entry itself at
        // that index. Later walks rely on the null idom to end.
        if (bb->dfn == 0)
            continue;
        // Without sets the loop condition fails at once, so large methods skip the walk up the
        // chain but still get idom and the child lists.
        for (VornBasicBlock *d = doms[bb->dfn]; sets && d && d->dfn != 0; d = doms[d->dfn])
            vorn_bitset_set(bb->dominators, static_cast<uint32_t>(d->dfn));
        bb->idom = doms[bb->dfn];
        if (bb->idom)
            bb->idom->dominated = pool_slist_prepend(cfg, bb->idom->dominated, bb);
    }
}

void print_dominator_tree(VornCfg *cfg)
{
    char *name = cfg->method ? vorn_method_full_name(cfg->method, true) : nullptr;
    vorneg_g_print("DTREE %s %d\n", name ? name : "", cfg->method_header ? cfg->method_header->num_clauses : 0);
    vorneg_g_free(name);
    for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[i];
        vorneg_g_print("BB%d(dfn=%d) (IDOM=BB%d): ", bb->block_number, bb->dfn,
                       bb->idom ? bb->idom->block_number : -1);
        if (bb->dominators)
            vorn_blockset_print(cfg, bb->dominators, nullptr, UINT32_MAX);
        else
            vorneg_g_print("\n");
    }
}

void compute_dominators(VornCfg *cfg)
{
    uint32_t n = cfg->num_bblocks;
    if (cfg->verbose >= 2)
        print_predecessors(cfg);
    if (n) {
        std::vector<VornBasicBlock *> doms(n, nullptr);
        doms[cfg->entry_bb->dfn] = cfg->entry_bb;
        // Each pass can refine the result of the one before, mainly through back edges whose
        // source comes later in dfn order. The first pass without a change has reached the fixed
        // point.
        while (idom_pass(cfg, doms.data())) {
        }
        record_dominators(cfg, doms.data());
    }
    // Set for an empty graph as well, so that later requests and the assertions on these flags
    // hold.
    cfg->comp_done |= VORN_COMP_DOM | VORN_COMP_IDOM;
    if (cfg->verbose >= 2)
        print_dominator_tree(cfg);
}

// For each join, climbs from each predecessor up to the join's idom and adds the join to the
// frontier of the blocks passed. In a diamond 0->1, 0->2, 1->3, 2->3, block 3 has idom 0, so 1 and
// 2 each get {3} and 0 gets nothing. It reads bb->idom, so dominators must be ready.
void compute_dom_frontiers(VornCfg *cfg)
{
    uint32_t n = cfg->num_bblocks;
    for (uint32_t i = 0; i < n; ++i)
        cfg->bblocks_by_dfn[i]->flags &= ~BB_VISITED;
    uint32_t one = vorn_bitset_alloc_size(n, 0);
    // One zeroed block of pool memory holds the n sets back to back, set i starting at i * one.
    auto *area = static_cast<uint8_t *>(vorn_mempool_alloc0(cfg->mempool, one * std::max(n, 1u)));
    for (uint32_t i = 0; i < n; ++i)
        cfg->bblocks_by_dfn[i]->dfrontier = vorn_bitset_mem_new(area + static_cast<size_t>(one) * i, n, 0);
    for (uint32_t i = 0; i < n; ++i) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[i];
        // A non-entry block with a single predecessor has that predecessor as its idom, so the
        // climb would end before its first step.
        if (bb->in_count < 2)
            continue;
        for (int j = 0; j < bb->in_count; ++j) {
            VornBasicBlock *p = bb->in_bb[j];
            // Unnumbered blocks have no dominator data and, with dfn 0, would be mistaken for the
            // entry.
            if (!numbered(cfg, p))
                continue;
            // A block without an idom (the entry) ends the walk: nothing dominates it.
            for (; p && p != bb->idom; p = p->idom)
                vorn_bitset_set(p->dfrontier, static_cast<uint32_t>(bb->dfn));
        }
    }
    cfg->comp_done |= VORN_COMP_DFRONTIER;
}

// Adds to result the frontier of every block whose dfn is in from.
void add_frontiers(VornCfg *cfg, VornBitSet *result, const VornBitSet *from)
{
    // The iterated frontier passes the same set as from and result. Bits added ahead of i are then
    // picked up in this very pass, and those behind it wait for the next one.
    for (int i = vorn_bitset_find_first(from, -1); i >= 0; i = vorn_bitset_find_first(from, i)) {
        if (static_cast<uint32_t>(i) >= cfg->num_bblocks)
            break;
        const VornBitSet *df = cfg->bblocks_by_dfn[i]->dfrontier;
        for (int j = vorn_bitset_find_first(df, -1); j >= 0; j = vorn_bitset_find_first(df, j))
            vorn_bitset_set(result, static_cast<uint32_t>(j));
    }
}

// Pre- and post-order numbers of the dominator tree, indexed by dfn: a dominates b when b's
// interval lies inside a's. Blocks outside the tree get the empty interval [1, 0].
struct DomIntervals {
    std::vector<uint32_t> pre, post;
};

// Built from the immediate dominators (the children lists may have been freed).
DomIntervals number_dominator_tree(VornCfg *cfg)
{
    // Children are packed into one array: those of node k occupy child[first[k]] up to
    // child[first[k + 1]]. With idoms 1->0, 2->0 and 3->1, first is {0, 2, 3, 3, 3} and child
    // starts 1, 2, 3. The intervals come out as 0: [1, 8], 1: [2, 5], 3: [3, 4], 2: [6, 7], so 1
    // dominates 3 but not 2.
    uint32_t n = cfg->num_bblocks;
    DomIntervals iv{std::vector<uint32_t>(n, 1), std::vector<uint32_t>(n, 0)};
    if (!n)
        return iv;
    std::vector<uint32_t> first(n + 1, 0), child(n, 0);
    // Counts go one slot too high so that the running sum below turns them into start positions.
    for (uint32_t i = 1; i < n; ++i)
        if (VornBasicBlock *idom = cfg->bblocks_by_dfn[i]->idom)
            ++first[idom->dfn + 1];
    for (uint32_t i = 0; i < n; ++i)
        first[i + 1] += first[i];
    // A separate cursor per parent is advanced while filling, because first must keep the start
    // positions for the walk.
    std::vector<uint32_t> fill(first.begin(), first.end() - 1);
    for (uint32_t i = 1; i < n; ++i)
        if (VornBasicBlock *idom = cfg->bblocks_by_dfn[i]->idom)
            child[fill[idom->dfn]++] = i;
    uint32_t clock = 1;
    // An explicit stack keeps a very deep dominator tree, such as a long chain of blocks, from
    // exhausting the native stack.
    std::vector<std::pair<uint32_t, uint32_t>> stack{{0, first[0]}}; // (dfn, next child index)
    iv.pre[0] = clock++;
    while (!stack.empty()) {
        uint32_t node = stack.back().first, next = stack.back().second;
        if (next == first[node + 1]) {
            iv.post[node] = clock++;
            stack.pop_back();
            continue;
        }
        stack.back().second = next + 1;
        uint32_t c = child[next];
        iv.pre[c] = clock++;
        stack.push_back({c, first[c]});
    }
    return iv;
}

bool dominates(VornCfg *cfg, const DomIntervals &iv, const VornBasicBlock *a, const VornBasicBlock *b)
{
    if (!numbered(cfg, a) || !numbered(cfg, b))
        return false;
    // A block counts as dominating itself. The last test rejects a b outside the tree, whose
    // interval [1, 0] is empty; an a outside the tree fails the second test, since numbered nodes
    // have a post of at least 2.
    return iv.pre[a->dfn] <= iv.pre[b->dfn] && iv.post[b->dfn] <= iv.post[a->dfn] && iv.pre[b->dfn] <= iv.post[b->dfn];
}

// The blocks of one back edge n -> h, found by walking predecessors from n up to h.
void add_loop_body(VornCfg *cfg, VornBasicBlock *n, VornBasicBlock *h, VornBitSet *in_loop)
{
    vorn_bitset_clear_all(in_loop);
    // in_loop is scratch space shared by the calls, so it is seeded again with what h already
    // owns. A second back edge to the same header thus extends the one loop and does not raise the
    // depth of shared blocks twice.
    for (GList *l = h->loop_blocks; l; l = l->next) {
        auto *b = static_cast<VornBasicBlock *>(l->data);
        if (b->dfn)
            vorn_bitset_set(in_loop, static_cast<uint32_t>(b->dfn));
    }
    // dfn 0 may mean the entry or an unnumbered block, so the bit set cannot tell these apart and
    // the list is searched.
    auto in = [&](VornBasicBlock *b) {
        return b->dfn ? vorn_bitset_test(in_loop, static_cast<uint32_t>(b->dfn)) : list_has(h->loop_blocks, b);
    };
    std::vector<VornBasicBlock *> work{n};
    while (!work.empty()) {
        VornBasicBlock *cb = work.back();
        work.pop_back();
        // A block can be pushed by several successors before it is popped, so membership is tested
        // again here.
        if (in(cb))
            continue;
        h->loop_blocks = pool_list_prepend(cfg, h->loop_blocks, cb);
        // Depth rises once for each header whose loop holds the block: a block inside two nested
        // loops ends at 2.
        bump_depth(cb);
        if (cb->dfn)
            vorn_bitset_set(in_loop, static_cast<uint32_t>(cb->dfn));
        for (int j = 0; j < cb->in_count; ++j) {
            VornBasicBlock *p = cb->in_bb[j];
            // The walk does not go past the header, which keeps blocks before the loop out. For
            // 1->2->3->1 with h = 1, it starts at 3, takes 2, and stops at 1, which is added
            // afterwards.
            if (p != h && !in(p))
                work.push_back(p);
        }
    }
    if (!in(h)) {
        h->loop_blocks = pool_list_prepend(cfg, h->loop_blocks, h);
        bump_depth(h);
    }
}

// Marks, for every loop, the block of its body that comes first in layout order.
void mark_loop_heads(VornCfg *cfg)
{
    // Positions follow the next_bb chain, which need not agree with dfn order. The entry keeps
    // position 0 as the first block of the chain.
    std::vector<uint32_t> layout(cfg->num_bblocks, 0);
    uint32_t pos = 0;
    for (VornBasicBlock *bb = cfg->entry_bb; bb; bb = bb->next_bb, ++pos)
        if (bb->dfn && static_cast<uint32_t>(bb->dfn) < cfg->num_bblocks)
            layout[bb->dfn] = pos;
    for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
        VornBasicBlock *h = cfg->bblocks_by_dfn[i];
        if (!h->loop_blocks)
            continue;
        // Starts from the header and moves to a block only if it is placed earlier. With the
        // header at position 5 and a body block at 3, the body block gets the mark.
        VornBasicBlock *first = h;
        for (GList *l = h->loop_blocks; l; l = l->next) {
            auto *b = static_cast<VornBasicBlock *>(l->data);
            if (b->dfn && layout[b->dfn] < layout[first->dfn])
                first = b;
        }
        first->is_loop_head = 1;
    }
}

void print_loops(VornCfg *cfg)
{
    for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
        VornBasicBlock *bb = cfg->bblocks_by_dfn[i];
        if (!bb->loop_blocks)
            continue;
        auto *start = static_cast<VornBasicBlock *>(bb->loop_blocks->data);
        vorneg_g_print("LOOP START %d\n", start->block_number);
        for (GList *l = start->loop_blocks; l; l = l->next) {
            auto *b = static_cast<VornBasicBlock *>(l->data);
            vorneg_g_print("\tBB%d %d %p\n", b->block_number, b->loop_depth, static_cast<void *>(b->loop_blocks));
        }
    }
}

} // namespace

void vorn_compile_dominator_info(VornCfg *cfg, uint32_t dom_flags)
{
    // comp_done makes repeated requests free. Dominators come first because the frontiers climb
    // the idom links; asking for frontiers alone works only if dominators were computed before.
    if ((dom_flags & VORN_COMP_DOM) && !(cfg->comp_done & VORN_COMP_DOM))
        compute_dominators(cfg);
    if ((dom_flags & VORN_COMP_DFRONTIER) && !(cfg->comp_done & VORN_COMP_DFRONTIER)) {
        g_assert(cfg->comp_done & VORN_COMP_DOM);
        compute_dom_frontiers(cfg);
    }
}

// Closes the frontier of set over itself and needs the frontiers to be computed already. With
// frontiers 1 -> {3} and 3 -> {5}, the set {1} gives {3}, then {3, 5}. Members of set appear in
// the result only if some frontier contains them.
VornBitSet *vorn_compile_iterated_dfrontier(VornCfg *cfg, VornBitSet *set)
{
    VornBitSet *result = pool_bitset(cfg, cfg->num_bblocks);
    add_frontiers(cfg, result, set);
    uint32_t count = vorn_bitset_count(result);
    for (;;) {
        add_frontiers(cfg, result, result);
        uint32_t now = vorn_bitset_count(result);
        // Bits are added and not removed, so an equal count means an equal set. The count is
        // bounded by the number of blocks, which guarantees an end.
        if (now == count)
            return result;
        count = now;
    }
}

void vorn_compute_natural_loops(VornCfg *cfg)
{
    // A second run on top of existing data would raise the depths again, so vorn_free_loop_info
    // has to come between two runs.
    g_assert(!(cfg->comp_done & VORN_COMP_LOOPS));
    g_assert(cfg->comp_done & VORN_COMP_DOM);
    VornBitSet *in_loop = vorn_bitset_new(cfg->num_bblocks + 1, 0);
    // Dominance is asked from the intervals and not from bb->dominators, which is null in methods
    // with too many blocks.
    DomIntervals iv = number_dominator_tree(cfg);
    for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
        VornBasicBlock *n = cfg->bblocks_by_dfn[i];
        for (int j = 0; j < n->out_count; ++j) {
            VornBasicBlock *h = n->out_bb[j];
            // A self edge makes a one-block loop and is handled here, since a walk over
            // predecessors has nothing to find.
            if (h == n) {
                n->loop_blocks = pool_list_prepend(cfg, n->loop_blocks, n);
                bump_depth(n);
            } else if (dominates(cfg, iv, h, n) && !list_has(h->loop_blocks, n)) {
                add_loop_body(cfg, n, h, in_loop);
            }
        }
    }
    vorn_bitset_free(in_loop);
    cfg->comp_done |= VORN_COMP_LOOPS;
    mark_loop_heads(cfg);
    if (cfg->verbose >= 2)
        print_loops(cfg);
}

// Only drops the references; the cells stay in the pool. VORN_COMP_DOM, the idom links and the
// dominator sets are kept, so loops can be computed again without recomputing dominators.
void vorn_free_loop_info(VornCfg *cfg)
{
    if (cfg->comp_done & VORN_COMP_IDOM) {
        for (uint32_t i = 0; i < cfg->num_bblocks; ++i)
            cfg->bblocks_by_dfn[i]->dominated = nullptr;
        cfg->comp_done &= ~VORN_COMP_IDOM;
    }
    if (cfg->comp_done & VORN_COMP_LOOPS) {
        for (uint32_t i = 0; i < cfg->num_bblocks; ++i) {
            cfg->bblocks_by_dfn[i]->loop_depth = 0;
            cfg->bblocks_by_dfn[i]->loop_blocks = nullptr;
        }
        cfg->comp_done &= ~VORN_COMP_LOOPS;
    }
}
