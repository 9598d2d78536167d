// GList (see glist.h). The sort works on the next links only, like a binary counter of sorted
// runs (rank i holds at least 2^(i+1) nodes), and repairs the prev links at the end.
#include "eglib/glist.h"

#include "eglib/glink-walk.h"
#include "eglib/gmem.h"

namespace {

// Rank 58 stands for a run of at least 2^59 nodes, so this fixed array outlasts any list that fits
// in memory.
constexpr int kMaxRanks = 59;

// Sets only the new node's own links; the caller must patch its neighbours. There is no null test
// because g_new ends the process when allocation fails.
GList *new_node(void *data, GList *prev, GList *next)
{
    GList *node = g_new(GList, 1);
    node->data = data;
    node->prev = prev;
    node->next = next;
    return node;
}

// Merges two next-linked runs; earlier holds the nodes that came first in the input, and
// wins ties so that equal elements keep their order.
GList *merge_runs(GList *earlier, GList *later, GCompareFunc func)
{
    // A stack node stands in front of the result, so the first real node is attached like any
    // other. Only its next link is ever used.
    GList head;
    GList *tail = &head;
    while (earlier && later) {
        if (func(earlier->data, later->data) > 0) {
            tail->next = later;
            later = later->next;
        } else {
            tail->next = earlier;
            earlier = earlier->next;
        }
        tail = tail->next;
    }
    // The run that is left is already sorted and linked, so it is attached whole.
    tail->next = earlier ? earlier : later;
    return head.next;
}

// Builds a two-node run: data 5 then 3 comes back as 3, 5, while a tie keeps first in front. The
// run is ended with a null next link, which cuts it off from the rest of the input, so the caller
// must have read second->next beforehand.
GList *sorted_pair(GList *first, GList *second, GCompareFunc func)
{
    if (func(first->data, second->data) > 0) {
        second->next = first;
        first->next = nullptr;
        return second;
    }
    second->next = nullptr;
    return first;
}

void relink_prev(GList *list)
{
    GList *prev = nullptr;
    for (GList *node = list; node; prev = node, node = node->next)
        node->prev = prev;
}

// Detaches link without freeing it and returns the first node, which is null when link was the
// only one. Nothing is searched, so link must really belong to list.
GList *unlink(GList *list, GList *link)
{
    if (link->prev)
        link->prev->next = link->next;
    if (link->next)
        link->next->prev = link->prev;
    if (link == list)
        list = link->next;
    // Cleared last, since the steps above still read both links.
    link->next = nullptr;
    link->prev = nullptr;
    return list;
}

}  // namespace

// When list is a middle node the result is not the head of the whole list; the insert-before
// function relies on this and picks the head itself.
GList *vorneg_g_list_prepend(GList *list, void *data)
{
    GList *node = new_node(data, list ? list->prev : nullptr, list);
    if (list) {
        if (list->prev)
            list->prev->next = node;
        list->prev = node;
    }
    return node;
}

// Walks to the end each time, so building a list of n nodes this way costs on the order of n²
// steps.
GList *vorneg_g_list_append(GList *list, void *data)
{
    GList *last = vorneg_g_list_last(list);
    GList *node = new_node(data, last, nullptr);
    if (!last)
        return node;
    last->next = node;
    return list;
}

GList *vorneg_g_list_insert_before(GList *list, GList *sibling, void *data)
{
    if (!sibling)
        return vorneg_g_list_append(list, data);
    GList *node = vorneg_g_list_prepend(sibling, data);
    return sibling == list ? node : list;
}

// Compares data pointers by identity and removes the first match only; without a match the list
// comes back unchanged.
GList *vorneg_g_list_remove(GList *list, const void *data)
{
    GList *node = vorneg_g_list_find(list, data);
    if (!node)
        return list;
    list = unlink(list, node);
    vorneg_g_free(node);
    return list;
}

// The detached node is not freed: it passes to the caller with both links null.
GList *vorneg_g_list_remove_link(GList *list, GList *link)
{
    return unlink(list, link);
}

GList *vorneg_g_list_delete_link(GList *list, GList *link)
{
    list = unlink(list, link);
    vorneg_g_free(link);
    return list;
}

GList *vorneg_g_list_reverse(GList *list)
{
    GList *last = nullptr;
    while (list) {
        last = list;
        list = list->next;
        // Swaps the two links of the node just passed; list already holds its old next link, so
        // nothing is lost.
        last->next = last->prev;
        last->prev = list;
    }
    return last;
}

// Copies the nodes but not the data, so both lists point to the same elements.
GList *vorneg_g_list_copy(GList *list)
{
    GList *copy = nullptr;
    GList *tail = nullptr;
    for (; list; list = list->next) {
        GList *node = new_node(list->data, tail, nullptr);
        if (tail)
            tail->next = node;
        else
            copy = node;
        tail = node;
    }
    return copy;
}

GList *vorneg_g_list_sort(GList *list, GCompareFunc func)
{
    if (!list || !list->next)
        return list;
    GList *ranks[kMaxRanks] = {};
    int rank_count = 0;
    GList *leftover = nullptr;
    while (list) {
        GList *first = list;
        GList *second = first->next;
        if (!second) {
            leftover = first;
            break;
        }
        // Must be read before sorted_pair overwrites the links of both nodes.
        list = second->next;
        GList *run = sorted_pair(first, second, func);
        int rank = 0;
        // Works like a carry. With 8 nodes, the fourth pair finds ranks 0 and 1 full, merges with
        // the 2-node run, then with the 4-node run, and lands in rank 2 as a run of 8.
        for (; rank < rank_count && ranks[rank]; rank++) {
            run = merge_runs(ranks[rank], run, func);
            ranks[rank] = nullptr;
        }
        // With all ranks full, the loop has just merged and emptied the top slot, so the run goes
        // back there.
        if (rank == kMaxRanks)
            rank = kMaxRanks - 1;
        if (rank >= rank_count)
            rank_count = rank + 1;
        ranks[rank] = run;
    }
    // Lower ranks hold later nodes, so each higher rank is merged in as the earlier run.
    GList *result = leftover;
    for (int rank = 0; rank < rank_count; rank++) {
        if (ranks[rank])
            result = result ? merge_runs(ranks[rank], result, func) : ranks[rank];
    }
    relink_prev(result);
    return result;
}

GList *vorneg_g_list_find(GList *list, const void *data)
{
    return vorneg_link_find(list, data);
}

GList *vorneg_g_list_last(GList *list)
{
    return vorneg_link_last(list);
}

uint32_t vorneg_g_list_length(GList *list)
{
    return vorneg_link_length(list);
}

GList *vorneg_g_list_nth(GList *list, int32_t n)
{
    return vorneg_link_nth(list, n);
}

// A null result means either a position past the end or a node whose data is null.
void *vorneg_g_list_nth_data(GList *list, int32_t n)
{
    GList *node = vorneg_g_list_nth(list, n);
    return node ? node->data : nullptr;
}

void vorneg_g_list_foreach(GList *list, GFunc func, void *user_data)
{
    vorneg_link_foreach(list, func, user_data);
}

// Only nodes from list onwards are freed, so it must be given the first node to release the whole
// list.
void vorneg_g_list_free(GList *list)
{
    vorneg_link_free(list);
}
