// Basic-block splitting of IL bodies. Every offset that comes from the IL (branch targets,
// switch targets, clause bounds) is computed in 64 bits and must name a byte inside the body,
// else the split fails; the opcode readers bound every operand read by the end of the body.
// After each split the walker re-finds the block holding the current instruction by following
// `next`, because a backward target may have cut the current block in two.
#include "metadata/il/il-basic-blocks.h"

#include <climits>

#include "eglib/glib.h"
#include "metadata/il/method-header.h"
#include "metadata/il/opcodes.h"

namespace {

// Cuts an IL body into basic blocks with successor edges and marks which of them can be reached.
// vorn_basic_block_split starts from one block spanning the whole body; split_instructions cuts it
// at branch targets and after branches and exits, split_clauses cuts it at exception clause
// bounds, and mark_reachable then clears the dead flags. Each block sits in two structures at
// once: the `next` list in address order, and a red-black tree keyed by start offset whose root
// this state carries. Cuts only append tails, so the first block stays the head of the list.
struct SplitState {
    VornIlBlock *root;
    VornMethod *method;
    VornError *error;
};

// The range is half-open, so a block's end belongs to the next block. A null block contains
// nothing, which lets bb_split test hint->next without a check of its own.
bool block_contains(const VornIlBlock *bb, int64_t offset)
{
    return bb && offset >= bb->start && offset < bb->end;
}

VornIlBlock *block_new(int32_t start, int32_t end)
{
    // Zeroed memory makes a new block live, red and unlinked. That is right for the first block's
    // dead flag; bb_split sets the flag itself for tails.
    VornIlBlock *bb = g_new0(VornIlBlock, 1);
    bb->start = start;
    bb->end = end;
    return bb;
}

// Red-black insertion: the usual recolouring and single or double rotations.
void rotate_left(SplitState *state, VornIlBlock *x)
{
    VornIlBlock *y = x->right;
    x->right = y->left;
    if (y->left)
        y->left->parent = x;
    y->parent = x->parent;
    if (!x->parent)
        state->root = y;
    else if (x == x->parent->left)
        x->parent->left = y;
    else
        x->parent->right = y;
    y->left = x;
    x->parent = y;
}

void rotate_right(SplitState *state, VornIlBlock *x)
{
    VornIlBlock *y = x->left;
    x->left = y->right;
    if (y->right)
        y->right->parent = x;
    y->parent = x->parent;
    if (!x->parent)
        state->root = y;
    else if (x == x->parent->right)
        x->parent->right = y;
    else
        x->parent->left = y;
    y->right = x;
    x->parent = y;
}

// A missing child counts as black, so a node without an uncle takes the rotation path.
bool is_red(const VornIlBlock *bb) { return bb && !bb->is_black; }

void tree_rebalance(SplitState *state, VornIlBlock *node)
{
    // The root is black between insertions, so a red parent is never the root and the grandparent
    // read below exists.
    while (node != state->root && is_red(node->parent)) {
        VornIlBlock *parent = node->parent;
        VornIlBlock *grand = parent->parent;
        bool parent_is_left = parent == grand->left;
        VornIlBlock *uncle = parent_is_left ? grand->right : grand->left;
        // With a red uncle, recolouring is enough here, but the grandparent is now red and may
        // clash with its own parent, so the loop goes on from there.
        if (is_red(uncle)) {
            parent->is_black = 1;
            uncle->is_black = 1;
            grand->is_black = 0;
            node = grand;
            continue;
        }
        // An inner child is first rotated to the outside. node then names the old parent, so
        // node->parent below is the block that moves up.
        if (parent_is_left && node == parent->right) {
            node = parent;
            rotate_left(state, node);
        } else if (!parent_is_left && node == parent->left) {
            node = parent;
            rotate_right(state, node);
        }
        node->parent->is_black = 1;
        node->parent->parent->is_black = 0;
        if (parent_is_left)
            rotate_right(state, node->parent->parent);
        else
            rotate_left(state, node->parent->parent);
    }
    // Recolouring can climb to the root and turn it red.
    state->root->is_black = 1;
}

void tree_insert(SplitState *state, VornIlBlock *bb)
{
    VornIlBlock *parent = nullptr;
    VornIlBlock **link = &state->root;
    while (*link) {
        parent = *link;
        // Equal starts do not occur, because bb_split returns the existing block instead of making
        // a second one at the same offset.
        link = bb->start < parent->start ? &parent->left : &parent->right;
    }
    bb->parent = parent;
    bb->is_black = 0;
    *link = bb;
    tree_rebalance(state, bb);
}

VornIlBlock *tree_find(const SplitState *state, int64_t offset)
{
    // The blocks do not overlap and together cover the body, so comparing starts leads to the one
    // that holds the offset. Null means the offset lies outside the body.
    VornIlBlock *node = state->root;
    while (node && !block_contains(node, offset))
        node = offset < node->start ? node->left : node->right;
    return node;
}

// The block that starts at offset, splitting the block that contains it when needed.
VornIlBlock *bb_split(SplitState *state, VornIlBlock *hint, int64_t offset, bool link)
{
    VornIlBlock *bb = nullptr;
    // The hint and its neighbour only save a tree search; they do not change the result.
    if (block_contains(hint, offset))
        bb = hint;
    else if (hint && block_contains(hint->next, offset))
        bb = hint->next;
    else
        bb = tree_find(state, offset);
    if (!bb) {
        vorn_error_set_not_verifiable(state->error, state->method, "Invalid instruction target %x",
                                      static_cast<uint32_t>(offset));
        return nullptr;
    }
    // An existing block is returned with its edges untouched, whatever link says.
    if (offset == bb->start)
        return bb;
    // Cutting block 0 to 20 at 8 leaves 0 to 8 and a tail of 8 to 20. The tail takes over the out
    // edges because the old block's last instruction now lies in it. Edges into the old block stay
    // valid, since its start does not move.
    VornIlBlock *tail = block_new(static_cast<int32_t>(offset), bb->end);
    tail->next = bb->next;
    tail->out_bb = bb->out_bb;
    tail->dead = 1;
    bb->end = static_cast<int32_t>(offset);
    bb->next = tail;
    // With link set, the front part falls through into the tail; otherwise it is left with no
    // successor.
    bb->out_bb = link ? vorneg_g_slist_prepend(nullptr, tail) : nullptr;
    tree_insert(state, tail);
    return tail;
}

void add_successor(VornIlBlock *from, VornIlBlock *to)
{
    if (!vorneg_g_slist_find(from->out_bb, to))
        from->out_bb = vorneg_g_slist_prepend(from->out_bb, to);
}

// Searches forward only, so current must not start after the offset; running off the list is an
// assertion failure.
VornIlBlock *block_at(VornIlBlock *current, int64_t offset)
{
    while (current && !block_contains(current, offset))
        current = current->next;
    g_assert(current);
    return current;
}

int32_t read_i32(const unsigned char *p)
{
    // Assembles the value byte by byte in little-endian order, so ip need not be aligned. Bytes FE
    // FF FF FF give -2.
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

bool ends_flow(int opcode)
{
    return opcode == VORN_CEE_RET || opcode == VORN_CEE_THROW || opcode == VORN_CEE_ENDFINALLY ||
           opcode == VORN_CEE_RETHROW || opcode == VORN_CEE_VORN_RETHROW || opcode == VORN_CEE_JMP;
}

// ret, throw, endfinally, rethrow and jmp: the next instruction starts a block that this one
// does not fall into.
bool split_after_exit(SplitState *state, VornIlBlock **cbb, int64_t next_offset)
{
    // Passing false adds no edge, but an earlier branch to next_offset may already have cut here
    // with a fall-through edge, which is why the edge is also removed.
    VornIlBlock *next = bb_split(state, *cbb, next_offset, false);
    if (!next)
        return false;
    (*cbb)->out_bb = vorneg_g_slist_remove((*cbb)->out_bb, next);
    *cbb = next;
    return true;
}

bool split_branch(SplitState *state, VornIlBlock **cbb, const unsigned char *ip, int size, int opcode,
                  int64_t offset, int64_t code_size)
{
    const VornOpcode &op = vorn_opcodes[opcode];
    // The displacement counts from the end of the instruction. A 2-byte short branch at offset 10
    // with operand byte FC (-4) has next_offset 12 and target 8.
    int64_t displacement =
        op.argument == ShortInlineBrTarget ? static_cast<int8_t>(ip[size - 1]) : read_i32(ip + size - 4);
    int64_t next_offset = offset + size;
    int64_t target = next_offset + displacement;
    VornIlBlock *tblock = bb_split(state, *cbb, target, true);
    if (!tblock)
        return false;
    // A backward target inside the current block moved this instruction into the new block.
    *cbb = block_at(*cbb, offset);
    VornIlBlock *next = nullptr;
    // A branch that ends the body has no following block to cut.
    if (next_offset < code_size) {
        next = bb_split(state, *cbb, next_offset, op.flow_type != VORN_FLOW_BRANCH);
        if (!next)
            return false;
    }
    // Must come after the cut at next_offset: that cut moves the current block's edges to the
    // tail, and the target edge would go with them.
    add_successor(*cbb, tblock);
    // An earlier cut may have left a fall-through edge that an unconditional branch does not take.
    // It stays when the branch targets the very next instruction.
    if (op.flow_type == VORN_FLOW_BRANCH && next && next != tblock) {
        (*cbb)->out_bb = vorneg_g_slist_remove((*cbb)->out_bb, next);
        *cbb = next;
    }
    return true;
}

bool split_switch(SplitState *state, VornIlBlock **cbb, const unsigned char *ip, const unsigned char *end,
                  int64_t offset)
{
    uint32_t count = static_cast<uint32_t>(read_i32(ip + 1));
    // Switch targets count from the end of the table: at offset 10 with 3 targets the base is 10 +
    // 5 + 12 = 27. Cutting there first ends the current block at the switch, so later cuts leave
    // its edges with it.
    int64_t base = offset + 5 + 4ll * count;
    VornIlBlock *base_block = bb_split(state, *cbb, base, true);
    if (!base_block)
        return false;
    *cbb = block_at(*cbb, offset);
    add_successor(*cbb, base_block);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char *slot = ip + 5 + 4ull * i;
        if (end - slot < 4) {
            vorn_error_set_not_verifiable(state->error, state->method, "Invalid switch instruction %x",
                                          static_cast<uint32_t>(offset));
            return false;
        }
        VornIlBlock *target = bb_split(state, *cbb, base + read_i32(slot), true);
        if (!target)
            return false;
        *cbb = block_at(*cbb, offset);
        // Not searched for: a target named twice is listed twice, which marking reachable
        // blocks allows, and a switch of n targets stays linear.
        (*cbb)->out_bb = vorneg_g_slist_prepend((*cbb)->out_bb, target);
    }
    *cbb = block_at(*cbb, base);
    return true;
}

bool split_instructions(SplitState *state, VornIlBlock *first, const VornMethodHeader *header)
{
    const unsigned char *code = header->code;
    const unsigned char *end = code + header->code_size;
    const unsigned char *ip = code;
    VornIlBlock *cbb = first;
    while (ip < end) {
        int64_t offset = ip - code;
        cbb = block_at(cbb, offset);
        const unsigned char *cursor = ip;
        int opcode;
        int size = vorn_opcode_value_and_size(&cursor, end, &opcode);
        if (size < 0) {
            vorn_error_set_not_verifiable(state->error, state->method, "Invalid instruction %x", *ip);
            return false;
        }
        uint8_t argument = vorn_opcodes[opcode].argument;
        bool ok = true;
        // Exits are looked for only among opcodes with no operand or a method operand, the latter
        // for jmp. An exit that ends the body needs no cut.
        if (argument == InlineBrTarget || argument == ShortInlineBrTarget)
            ok = split_branch(state, &cbb, ip, size, opcode, offset, header->code_size);
        else if (argument == InlineSwitch)
            ok = split_switch(state, &cbb, ip, end, offset);
        else if ((argument == InlineNone || argument == InlineMethod) && ends_flow(opcode) && ip + size < end)
            ok = split_after_exit(state, &cbb, offset + size);
        if (!ok)
            return false;
        ip += size;
    }
    if (ip > end) {
        vorn_error_set_not_verifiable(state->error, state->method, "Invalid last instruction");
        return false;
    }
    return true;
}

// A block that begins an exception handler or filter is an entry point.
bool split_entry(SplitState *state, VornIlBlock *first, int64_t offset)
{
    VornIlBlock *bb = bb_split(state, first, offset, false);
    if (!bb)
        return false;
    // Control enters here through exception handling and not along an edge, so mark_reachable
    // would not find the block by itself.
    bb->dead = 0;
    return true;
}

bool split_clauses(SplitState *state, VornIlBlock *first, const VornMethodHeader *header)
{
    int64_t code_size = header->code_size;
    for (uint32_t i = 0; i < header->num_clauses; ++i) {
        const VornExceptionClause &clause = header->clauses[i];
        // Ordinary code falls into a try block, so this cut keeps the edge and the block is not
        // marked as an entry.
        if (!bb_split(state, first, clause.try_offset, true))
            return false;
        if (!split_entry(state, first, clause.handler_offset))
            return false;
        if (clause.flags == VORN_EXCEPTION_CLAUSE_FILTER && !split_entry(state, first, clause.data.filter_offset))
            return false;
        // Added in 64 bits so the sum cannot wrap. An end equal to code_size needs no cut, as no
        // block starts there.
        int64_t try_end = static_cast<int64_t>(clause.try_offset) + clause.try_len;
        if (try_end < code_size && !bb_split(state, first, try_end, false))
            return false;
        int64_t handler_end = static_cast<int64_t>(clause.handler_offset) + clause.handler_len;
        if (handler_end < code_size && !bb_split(state, first, handler_end, false))
            return false;
    }
    return true;
}

// Marks everything reachable from a live block live; a block is marked when it is queued, so
// each is visited once.
void mark_reachable(VornIlBlock *first)
{
    GSList *work = nullptr;
    // The seeds are the first block and the handler and filter entries; tails from other cuts are
    // still dead at this point.
    for (VornIlBlock *bb = first; bb; bb = bb->next) {
        if (!bb->dead)
            work = vorneg_g_slist_prepend(work, bb);
    }
    while (work) {
        VornIlBlock *bb = static_cast<VornIlBlock *>(work->data);
        work = vorneg_g_slist_delete_link(work, work);
        for (GSList *l = bb->out_bb; l; l = l->next) {
            VornIlBlock *succ = static_cast<VornIlBlock *>(l->data);
            if (succ->dead) {
                succ->dead = 0;
                work = vorneg_g_slist_prepend(work, succ);
            }
        }
    }
}

} // namespace

// Returns the head of the block list, which the caller releases with vorn_basic_block_free. An
// empty body without clauses gives a single block from 0 to 0.
VornIlBlock *vorn_basic_block_split(VornMethod *method, VornError *error, VornMethodHeader *header)
{
    // A null header returns null without setting the error.
    g_return_val_if_fail(header != nullptr, nullptr);
    // Block bounds are int32_t, so a larger body could not be represented.
    if (header->code_size > INT32_MAX) {
        vorn_error_set_not_verifiable(error, method, "Invalid last instruction");
        return nullptr;
    }
    VornIlBlock *first = block_new(0, static_cast<int32_t>(header->code_size));
    // The first block is also the tree's first root, and tree_rebalance relies on a black root.
    first->is_black = 1;
    SplitState state{first, method, error};
    if (!split_instructions(&state, first, header) || !split_clauses(&state, first, header)) {
        vorn_basic_block_free(first);
        return nullptr;
    }
    mark_reachable(first);
    return first;
}

// Expects the head of the list, since it frees from bb onwards; null is a no-op. Only the cells of
// each out_bb list are freed with it, because the blocks they point to are on the same `next`
// list.
void vorn_basic_block_free(VornIlBlock *bb)
{
    while (bb) {
        VornIlBlock *next = bb->next;
        vorneg_g_slist_free(bb->out_bb);
        vorneg_g_free(bb);
        bb = next;
    }
}
