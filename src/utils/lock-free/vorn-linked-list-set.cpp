// Lock-free sorted set of caller-owned nodes (see the header). Every lost compare-and-swap
// goes back to the head of the list; a reader that meets a marked node unlinks it first.
#include "utils/lock-free/vorn-linked-list-set.h"

#include "eglib/glib.h"

namespace {

// Rests on one search, find_position, which walks from the head and returns the link to change,
// the node it leads to and that node's successor. Insert and remove swap links at that position
// and search again if it no longer holds. The thread whose swap unlinks a marked node passes it to
// release_node, so a node is released once. Find, insert and remove return with hazard slots still
// set, which the caller has to clear.
uintptr_t load_link(uintptr_t* link) { return __atomic_load_n(link, __ATOMIC_ACQUIRE); }

// The comparison includes the mark bit, so a link marked since it was read no longer matches:
// 0x1000 expected against 0x1001 found fails.
bool cas_link(uintptr_t* link, uintptr_t expected, uintptr_t desired)
{
    return __atomic_compare_exchange_n(link, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

void release_node(VornLinkedListSet* list, VornLinkedListSetNode* node)
{
    if (list->free_node_func)
        vorn_thread_hazardous_queue_free(node, list->free_node_func);
}

// The find of vorn_lls_find, also handing back the link before the current node, the current
// node and its (unmarked) successor.
bool find_position(VornLinkedListSet* list, VornThreadHazardPointers* hp, uintptr_t key, uintptr_t** prev_out,
                   VornLinkedListSetNode** cur_out, uintptr_t* next_out)
{
try_again:
    uintptr_t* prev = &list->head;
    vorn_hazard_pointer_set(hp, 2, list);
    VornLinkedListSetNode* cur = vorn_lls_pointer_unmask(vorn_lls_get_hazardous_pointer_with_mask(prev, hp, 1));
    for (;;) {
        *prev_out = prev;
        *cur_out = cur;
        if (!cur) {
            *next_out = 0;
            return false;
        }
        uintptr_t next = vorn_lls_get_hazardous_pointer_with_mask(&cur->next, hp, 0);
        uintptr_t cur_key = cur->key;
        // If prev no longer leads to cur, cur may have been unlinked or the node before it marked,
        // so next and cur_key prove nothing.
        if (load_link(prev) != reinterpret_cast<uintptr_t>(cur))
            goto try_again;
        if (!vorn_lls_pointer_is_marked(next)) {
            *next_out = next;
            // Stops at the first key not below the wanted one: looking for 20 among 10 and 30 ends
            // with cur at 30 and prev at the link of 10, where an insert belongs.
            if (cur_key >= key)
                return cur_key == key;
            prev = &cur->next;
            vorn_hazard_pointer_set(hp, 2, cur);
        } else {
            uintptr_t successor = reinterpret_cast<uintptr_t>(vorn_lls_pointer_unmask(next));
            if (!cas_link(prev, reinterpret_cast<uintptr_t>(cur), successor))
                goto try_again;
            vorn_hazard_pointer_clear(hp, 1);
            release_node(list, cur);
        }
        cur = vorn_lls_pointer_unmask(next);
        // Slot 0 still guards this node, so protection passes to slot 1 without a gap before slot
        // 0 is reused.
        vorn_hazard_pointer_set(hp, 1, cur);
    }
}

} // namespace

uintptr_t vorn_lls_get_hazardous_pointer_with_mask(uintptr_t* pp, VornThreadHazardPointers* hp, int hazard_index)
{
    g_assert((hazard_index) >= 0 && (hazard_index) < HAZARD_POINTER_COUNT);
    uintptr_t p = load_link(pp);
    if (!hp)
        return p;
    for (;;) {
        vorn_hazard_pointer_set(hp, hazard_index, vorn_lls_pointer_unmask(p));
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        // A hazard protects the node only if the link still holds it after the slot was set;
        // otherwise the node may already be released, and the new value is tried. The returned
        // link keeps its mark, while the slot holds the bare address.
        uintptr_t again = load_link(pp);
        if (again == p)
            return p;
        vorn_hazard_pointer_clear(hp, hazard_index);
        p = again;
    }
}

void vorn_lls_init(VornLinkedListSet* list, VornHazardousFreeFunc free_node_func)
{
    list->head = 0;
    list->free_node_func = free_node_func;
}

bool vorn_lls_find(VornLinkedListSet* list, VornThreadHazardPointers* hp, uintptr_t key)
{
    uintptr_t* prev;
    VornLinkedListSetNode* cur;
    uintptr_t next;
    return find_position(list, hp, key, &prev, &cur, &next);
}

bool vorn_lls_insert(VornLinkedListSet* list, VornThreadHazardPointers* hp, VornLinkedListSetNode* value)
{
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    for (;;) {
        uintptr_t* prev;
        VornLinkedListSetNode* cur;
        uintptr_t next;
        if (find_position(list, hp, value->key, &prev, &cur, &next))
            return false;
        __atomic_store_n(&value->next, reinterpret_cast<uintptr_t>(cur), __ATOMIC_RELEASE);
        // Once linked, value may be removed and released by another thread at once; slot 0 holds
        // it until the slot is cleared.
        vorn_hazard_pointer_set(hp, 0, value);
        if (cas_link(prev, reinterpret_cast<uintptr_t>(cur), reinterpret_cast<uintptr_t>(value)))
            return true;
    }
}

bool vorn_lls_remove(VornLinkedListSet* list, VornThreadHazardPointers* hp, VornLinkedListSetNode* value)
{
    for (;;) {
        uintptr_t* prev;
        VornLinkedListSetNode* cur;
        uintptr_t next;
        if (!find_position(list, hp, value->key, &prev, &cur, &next))
            return false;
        g_assert(cur == value);
        // Setting the mark decides the removal. It fails if the successor changed or another
        // remover was first, and the new search settles which.
        if (!cas_link(&cur->next, next, next | 1))
            continue;
        if (cas_link(prev, reinterpret_cast<uintptr_t>(cur), next)) {
            vorn_hazard_pointer_clear(hp, 1);
            release_node(list, value);
        } else {
            // The node already counts as removed; this search unlinks it on the way unless another
            // thread has done so.
            find_position(list, hp, value->key, &prev, &cur, &next);
        }
        return true;
    }
}

// Keys ascend, so a walk that has to start over skips what it has already visited.
void vorn_lls_foreach_safe_impl(VornLinkedListSet* list, VornThreadHazardPointers* hp,
                                void (*visit)(VornLinkedListSetNode* node, void* data), void* data)
{
    // Key 0 is possible, so last_key alone could not show that nothing was visited yet. After
    // visiting 10 and 20, a restarted walk passes both and resumes above 20.
    bool visited_any = false;
    uintptr_t last_key = 0;
try_again:
    uintptr_t* prev = &list->head;
    vorn_hazard_pointer_set(hp, 2, list);
    VornLinkedListSetNode* cur = vorn_lls_pointer_unmask(vorn_lls_get_hazardous_pointer_with_mask(prev, hp, 1));
    while (cur) {
        uintptr_t next = vorn_lls_get_hazardous_pointer_with_mask(&cur->next, hp, 0);
        if (load_link(prev) != reinterpret_cast<uintptr_t>(cur))
            goto try_again;
        if (!vorn_lls_pointer_is_marked(next)) {
            if (!visited_any || cur->key > last_key) {
                // Slots 0 and 1 guard next and cur during the call and are needed after it, so
                // visit must leave them alone.
                visit(cur, data);
                visited_any = true;
                last_key = cur->key;
            }
            prev = &cur->next;
            vorn_hazard_pointer_set(hp, 2, cur);
        } else {
            uintptr_t successor = reinterpret_cast<uintptr_t>(vorn_lls_pointer_unmask(next));
            if (!cas_link(prev, reinterpret_cast<uintptr_t>(cur), successor))
                goto try_again;
            vorn_hazard_pointer_clear(hp, 1);
            release_node(list, cur);
        }
        cur = vorn_lls_pointer_unmask(next);
        vorn_hazard_pointer_set(hp, 1, cur);
    }
    vorn_hazard_pointer_clear_all(hp);
}
