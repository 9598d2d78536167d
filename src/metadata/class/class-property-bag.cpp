// The lock-free property bag. See class-property-bag.h.
#include "metadata/class/class-property-bag.h"

// Answers the item itself, not a copy, or null when the tag is absent.
void *vorn_property_bag_get(VornPropertyBag *bag, uint32_t tag)
{
    for (VornPropertyBagItem *item = __atomic_load_n(&bag->head, __ATOMIC_ACQUIRE); item;
         item = __atomic_load_n(&item->next, __ATOMIC_ACQUIRE)) {
        // Ascending order ends the search early: with tags 2, 5 and 9, looking for 4 stops at 5
        // and answers null.
        if (item->tag >= tag)
            return item->tag == tag ? item : nullptr;
    }
    return nullptr;
}

void *vorn_property_bag_add(VornPropertyBag *bag, void *value)
{
    auto *item = static_cast<VornPropertyBagItem *>(value);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
    for (;;) {
        VornPropertyBagItem **link = &bag->head;
        VornPropertyBagItem *next = __atomic_load_n(link, __ATOMIC_ACQUIRE);
        while (next && next->tag < item->tag) {
            link = &next->next;
            next = __atomic_load_n(link, __ATOMIC_ACQUIRE);
        }
        // The caller's item stays unlinked here, so use the returned pointer.
        if (next && next->tag == item->tag)
            return next;
        item->next = next;
        // Fails if the link changed since it was read; the new neighbour may carry this tag, hence
        // the full rescan.
        if (__atomic_compare_exchange_n(link, &next, item, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            return item;
    }
}
