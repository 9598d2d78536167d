// A lock-free set of caller-owned nodes, sorted by an unsigned key. Removal marks the node's
// own next link (bit 0) before unlinking it, so nothing can be inserted after a deleted node;
// readers protect the nodes they touch with hazard slots 0 (successor), 1 (current) and
// 2 (the node or set whose link leads to the current node) and help unlink marked nodes.
// The set allocates nothing; a node is freed only through the deferred-free queue of the
// hazard layer, with the set's free function, or by its owner.
#pragma once

#include <cstdint>

#include "utils/lock-free/hazard-pointer.h"

struct VornLinkedListSetNode {
    uintptr_t next; // low two bits reserved: bit 0 marks this node as deleted
    uintptr_t key;
};

struct VornLinkedListSet {
    uintptr_t head; // first word, so the set's address stands for the link before the first node
    VornHazardousFreeFunc free_node_func;
};

static inline VornLinkedListSetNode* vorn_lls_pointer_unmask(uintptr_t link)
{
    return reinterpret_cast<VornLinkedListSetNode*>(link & ~static_cast<uintptr_t>(3));
}

static inline bool vorn_lls_pointer_is_marked(uintptr_t link) { return (link & 1) != 0; }

void vorn_lls_init(VornLinkedListSet* list, VornHazardousFreeFunc free_node_func);
bool vorn_lls_find(VornLinkedListSet* list, VornThreadHazardPointers* hp, uintptr_t key);
bool vorn_lls_insert(VornLinkedListSet* list, VornThreadHazardPointers* hp, VornLinkedListSetNode* value);
bool vorn_lls_remove(VornLinkedListSet* list, VornThreadHazardPointers* hp, VornLinkedListSetNode* value);
uintptr_t vorn_lls_get_hazardous_pointer_with_mask(uintptr_t* pp, VornThreadHazardPointers* hp, int hazard_index);

// Plain walk (holder of the suspend lock or a stopped world): every unmarked node.
template <typename Visit>
void vorn_lls_foreach(VornLinkedListSet* list, Visit visit)
{
    for (VornLinkedListSetNode* node = vorn_lls_pointer_unmask(__atomic_load_n(&list->head, __ATOMIC_ACQUIRE));
         node; node = vorn_lls_pointer_unmask(__atomic_load_n(&node->next, __ATOMIC_ACQUIRE))) {
        if (!vorn_lls_pointer_is_marked(__atomic_load_n(&node->next, __ATOMIC_ACQUIRE)))
            visit(node);
    }
}

// Safe walk under hazard pointers: visits every unmarked node once, unlinking marked nodes on
// the way; the three slots are clear afterwards.
template <typename Visit>
void vorn_lls_foreach_safe(VornLinkedListSet* list, VornThreadHazardPointers* hp, Visit visit);

void vorn_lls_foreach_safe_impl(VornLinkedListSet* list, VornThreadHazardPointers* hp,
                                void (*visit)(VornLinkedListSetNode* node, void* data), void* data);

template <typename Visit>
void vorn_lls_foreach_safe(VornLinkedListSet* list, VornThreadHazardPointers* hp, Visit visit)
{
    vorn_lls_foreach_safe_impl(
        list, hp, [](VornLinkedListSetNode* node, void* data) { (*static_cast<Visit*>(data))(node); }, &visit);
}
