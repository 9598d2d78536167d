// The lock-free slab allocator (see the header). Descriptors that other threads may still
// read are re-queued or recycled only through the hazard layer; the free-descriptor stack
// protects its top with hazard slot 1, the partial queues use slot 0.
#include "utils/lock-free/lock-free-alloc.h"

#include "eglib/glib.h"
#include "utils/lock-free/hazard-pointer.h"

namespace {

constexpr int NUM_DESC_BATCH = 64;
constexpr int SB_FLAGS = VORN_MMAP_READ | VORN_MMAP_WRITE | VORN_MMAP_PRIVATE | VORN_MMAP_ANON;

VornLockFreeAllocDescriptor* desc_avail;
int cached_pagesize;

// expected is a by-value copy because the builtin overwrites it with the value found on failure; a
// caller that retries must reload the target itself.
template <typename T>
bool cas(T* target, T expected, T desired)
{
    return __atomic_compare_exchange_n(target, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

bool cas_anchor(VornLockFreeAllocDescriptor* desc, VornLockFreeAllocAnchor old_anchor,
                VornLockFreeAllocAnchor new_anchor)
{
    return cas(&desc->anchor.value, old_anchor.value, new_anchor.value);
}

VornLockFreeAllocAnchor read_anchor(VornLockFreeAllocDescriptor* desc)
{
    VornLockFreeAllocAnchor anchor;
    anchor.value = __atomic_load_n(&desc->anchor.value, __ATOMIC_SEQ_CST);
    return anchor;
}

// Relies on block_size being a power of two and on superblocks being aligned to it: with
// 16384-byte blocks, 0x12345678 & ~0x3fff gives 0x12344000, where alloc_sb stored the descriptor
// pointer.
void* sb_header_for_addr(void* addr, uint32_t block_size)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(addr) & ~static_cast<uintptr_t>(block_size - 1));
}

int pagesize()
{
    if (!cached_pagesize)
        cached_pagesize = vorn_pagesize();
    return cached_pagesize;
}

VornLockFreeAllocDescriptor* desc_alloc(VornMemAccountType type)
{
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    VornLockFreeAllocDescriptor* desc;
    for (;;) {
        bool success;
        desc = static_cast<VornLockFreeAllocDescriptor*>(
            vorn_get_hazardous_pointer(reinterpret_cast<void* volatile*>(&desc_avail), hp, 1));
        if (desc) {
            // Slot 1 still names desc, so desc_retire cannot put it back on the stack yet.
            // Otherwise another thread could pop it, use it and push it back with a different
            // next, and the swap below would succeed with a stale next.
            VornLockFreeAllocDescriptor* next = __atomic_load_n(&desc->next, __ATOMIC_SEQ_CST);
            success = cas(&desc_avail, desc, next);
        } else {
            size_t batch_size = sizeof(VornLockFreeAllocDescriptor) * NUM_DESC_BATCH;
            desc = static_cast<VornLockFreeAllocDescriptor*>(vorn_valloc(nullptr, batch_size, SB_FLAGS, type));
            g_assertf(desc, "Failed to allocate memory for the lock free allocator");
            for (int i = 0; i < NUM_DESC_BATCH; i++) {
                desc[i].next = i + 1 < NUM_DESC_BATCH ? &desc[i + 1] : nullptr;
                vorn_lock_free_queue_node_init(&desc[i].node, true);
            }
            __atomic_thread_fence(__ATOMIC_SEQ_CST);
            // This thread keeps desc[0] and publishes the other 63 through desc[1]. The swap
            // expects an empty stack; if another thread refilled it meanwhile, nobody has seen
            // this batch, so it can be unmapped whole before the retry.
            success = cas(&desc_avail, static_cast<VornLockFreeAllocDescriptor*>(nullptr), desc->next);
            if (!success)
                vorn_vfree(desc, batch_size, type);
        }
        vorn_hazard_pointer_clear(hp, 1);
        if (success)
            break;
    }
    g_assert(!desc->in_use);
    desc->in_use = 1;
    return desc;
}

void desc_enqueue_avail(void* pointer)
{
    auto* desc = static_cast<VornLockFreeAllocDescriptor*>(pointer);
    g_assert(desc->anchor.data.state == STATE_EMPTY);
    g_assert(!desc->in_use);
    VornLockFreeAllocDescriptor* old_head;
    do {
        old_head = __atomic_load_n(&desc_avail, __ATOMIC_SEQ_CST);
        desc->next = old_head;
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
    } while (!cas(&desc_avail, old_head, desc));
}

void free_sb(void* sb, uint32_t block_size, VornMemAccountType type)
{
    void* sb_header = sb_header_for_addr(sb, block_size);
    g_assert((char*)sb_header + LOCK_FREE_ALLOC_SB_HEADER_SIZE == sb);
    vorn_vfree(sb_header, block_size, type);
}

// The caller must hold desc exclusively, with all its slots free. The superblock goes first, while
// the fields are still this thread's to read; after the hand-over another thread may pop and
// refill the descriptor.
void desc_retire(VornLockFreeAllocDescriptor* desc)
{
    g_assert(desc->anchor.data.state == STATE_EMPTY);
    g_assert(desc->in_use);
    desc->in_use = 0;
    free_sb(desc->sb, desc->block_size, desc->heap->account_type);
    vorn_thread_hazardous_try_free(desc, desc_enqueue_avail);
}

void desc_put_partial(void* pointer)
{
    auto* desc = static_cast<VornLockFreeAllocDescriptor*>(pointer);
    g_assert(desc->anchor.data.state != STATE_FULL);
    vorn_lock_free_queue_node_unpoison(&desc->node);
    vorn_lock_free_queue_enqueue(&desc->heap->sc->partial, &desc->node);
}

VornLockFreeAllocDescriptor* list_get_partial(VornLockFreeAllocSizeClass* sc)
{
    for (;;) {
        // The cast depends on node being the first member of the descriptor.
        auto* desc = reinterpret_cast<VornLockFreeAllocDescriptor*>(vorn_lock_free_queue_dequeue(&sc->partial));
        if (!desc)
            return nullptr;
        // Frees do not take a descriptor out of the queue, so it can become empty while it waits;
        // the thread that dequeues it owns it and retires it.
        if (read_anchor(desc).data.state != STATE_EMPTY)
            return desc;
        desc_retire(desc);
    }
}

void list_remove_empty_desc(VornLockFreeAllocSizeClass* sc)
{
    int num_non_empty = 0;
    for (;;) {
        auto* desc = reinterpret_cast<VornLockFreeAllocDescriptor*>(vorn_lock_free_queue_dequeue(&sc->partial));
        if (!desc)
            return;
        if (read_anchor(desc).data.state == STATE_EMPTY) {
            desc_retire(desc);
        } else {
            g_assert(desc->heap->sc == sc);
            vorn_thread_hazardous_try_free(desc, desc_put_partial);
            // Non-empty descriptors are requeued, so without this limit the walk could keep
            // meeting the ones it has just put back.
            if (++num_non_empty >= 2)
                return;
        }
    }
}

void* alloc_sb(VornLockFreeAllocDescriptor* desc)
{
    void* sb_header;
    VornMemAccountType type = desc->heap->account_type;
    // Mappings are page-aligned anyway; a superblock of another size needs the aligned call, or
    // sb_header_for_addr would miss its header.
    if (desc->block_size == static_cast<uint32_t>(pagesize()))
        sb_header = vorn_valloc(nullptr, desc->block_size, SB_FLAGS, type);
    else
        sb_header = vorn_valloc_aligned(desc->block_size, desc->block_size, SB_FLAGS, type);
    g_assertf(sb_header, "Failed to allocate memory for the lock free allocator");
    g_assert(sb_header == sb_header_for_addr(sb_header, desc->block_size));
    *static_cast<VornLockFreeAllocDescriptor**>(sb_header) = desc;
    return static_cast<char*>(sb_header) + LOCK_FREE_ALLOC_SB_HEADER_SIZE;
}

// Allocates from a descriptor this thread has taken; null when it turned out empty.
void* alloc_from_desc(VornLockFreeAllocator* heap, VornLockFreeAllocDescriptor* desc)
{
    VornLockFreeAllocAnchor old_anchor, new_anchor;
    void* addr;
    // desc has been taken out of active or the queue, so only frees can change its anchor
    // meanwhile. A free puts another slot at the head and makes the swap fail. No other thread can
    // pop the head slot, so the link read from it is still right when the swap succeeds.
    do {
        old_anchor = new_anchor = read_anchor(desc);
        // The last used slots were freed after desc was taken. The freeing thread could not find
        // it in active or in the queue, so retiring it falls to this thread.
        if (old_anchor.data.state == STATE_EMPTY) {
            desc_retire(desc);
            return nullptr;
        }
        g_assert(old_anchor.data.state == STATE_PARTIAL);
        g_assert(old_anchor.data.count > 0);
        addr = static_cast<char*>(desc->sb) + old_anchor.data.avail * desc->slot_size;
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
        uint32_t next = *static_cast<uint32_t*>(addr);
        g_assert(next < LOCK_FREE_ALLOC_SB_USABLE_SIZE (desc->block_size) / desc->slot_size);
        new_anchor.data.avail = next;
        --new_anchor.data.count;
        if (new_anchor.data.count == 0)
            new_anchor.data.state = STATE_FULL;
    } while (!cas_anchor(desc, old_anchor, new_anchor));

    // A descriptor with slots left returns to active, or to the partial queue if active was
    // refilled meanwhile. A full one is kept in neither place; the first free of one of its slots
    // brings it back.
    if (new_anchor.data.state == STATE_PARTIAL &&
        !cas(&heap->active, static_cast<VornLockFreeAllocDescriptor*>(nullptr), desc)) {
        g_assert(desc->anchor.data.state != STATE_FULL);
        vorn_thread_hazardous_try_free(desc, desc_put_partial);
    }
    return addr;
}

void* alloc_from_active_or_partial(VornLockFreeAllocator* heap)
{
    for (;;) {
        VornLockFreeAllocDescriptor* desc = __atomic_load_n(&heap->active, __ATOMIC_SEQ_CST);
        if (desc) {
            if (!cas(&heap->active, desc, static_cast<VornLockFreeAllocDescriptor*>(nullptr)))
                continue;
        } else {
            desc = list_get_partial(heap->sc);
            if (!desc)
                return nullptr;
        }
        if (void* addr = alloc_from_desc(heap, desc))
            return addr;
    }
}

// Slot 0 goes straight to the caller, so the free list starts at 1. With 4096-byte blocks and
// 64-byte slots, count is (4096 - 8) / 64 = 63: the anchor starts with avail 1 and count 62, slots
// 1 to 61 link to their successor and slot 62 holds 0, a link not followed because the count is 0
// by then. Returns null when another thread installed an active descriptor first.
void* alloc_from_new_sb(VornLockFreeAllocator* heap)
{
    VornLockFreeAllocSizeClass* sc = heap->sc;
    VornLockFreeAllocDescriptor* desc = desc_alloc(heap->account_type);
    uint32_t slot_size = sc->slot_size;
    uint32_t count = LOCK_FREE_ALLOC_SB_USABLE_SIZE(sc->block_size) / slot_size;

    desc->heap = heap;
    desc->slot_size = slot_size;
    desc->block_size = sc->block_size;
    desc->max_count = count;
    VornLockFreeAllocAnchor anchor;
    anchor.value = 0;
    anchor.data.avail = 1;
    anchor.data.count = count - 1;
    anchor.data.state = STATE_PARTIAL;
    desc->anchor = anchor;
    desc->sb = alloc_sb(desc);

    char* sb = static_cast<char*>(desc->sb);
    for (uint32_t i = 1; i + 1 < count; i++)
        *reinterpret_cast<uint32_t*>(sb + i * slot_size) = i + 1;
    *reinterpret_cast<uint32_t*>(sb + (count - 1) * slot_size) = 0;
    __atomic_thread_fence(__ATOMIC_SEQ_CST);

    if (cas(&heap->active, static_cast<VornLockFreeAllocDescriptor*>(nullptr), desc))
        return sb;
    // desc_retire asserts an empty state. Slot 0 was not handed out, so the whole superblock can
    // go, and the loop in vorn_lock_free_alloc tries again with the descriptor that won.
    desc->anchor.data.state = STATE_EMPTY;
    desc_retire(desc);
    return nullptr;
}

void free_became_empty(VornLockFreeAllocator* heap, VornLockFreeAllocDescriptor* desc)
{
    // Taking desc out of active gives this thread sole use of it. An allocation may have come
    // between the free and this swap, so the state is read again before retiring. When desc was
    // not active, its current holder retires it, or it waits in the partial queue, where the other
    // branch may meet it.
    if (cas(&heap->active, desc, static_cast<VornLockFreeAllocDescriptor*>(nullptr))) {
        uint32_t state = read_anchor(desc).data.state;
        if (state == STATE_EMPTY) {
            desc_retire(desc);
        } else if (state == STATE_PARTIAL) {
            if (!cas(&heap->active, static_cast<VornLockFreeAllocDescriptor*>(nullptr), desc))
                desc_put_partial(desc);
        }
    } else {
        list_remove_empty_desc(heap->sc);
    }
}

} // namespace

void vorn_lock_free_allocator_init_size_class(VornLockFreeAllocSizeClass* sc, uint32_t slot_size, uint32_t block_size)
{
    g_assert(block_size > 0);
    g_assert((block_size & (block_size - 1)) == 0);
    // At least two slots must fit: a new superblock then still has a free slot after its first
    // allocation, and a single free cannot take a full one straight to empty.
    g_assert(slot_size * 2 <= LOCK_FREE_ALLOC_SB_USABLE_SIZE (block_size));
    vorn_lock_free_queue_init(&sc->partial);
    sc->slot_size = slot_size;
    sc->block_size = block_size;
}

void vorn_lock_free_allocator_init_allocator(VornLockFreeAllocator* heap, VornLockFreeAllocSizeClass* sc,
                                             VornMemAccountType account_type)
{
    heap->active = nullptr;
    heap->sc = sc;
    heap->account_type = account_type;
}

void* vorn_lock_free_alloc(VornLockFreeAllocator* heap)
{
    for (;;) {
        if (void* addr = alloc_from_active_or_partial(heap))
            return addr;
        if (void* addr = alloc_from_new_sb(heap))
            return addr;
    }
}

// ptr must be the start of a slot from vorn_lock_free_alloc, and block_size that of its size
// class, because the header is found by masking with it. The slot's first four bytes are
// overwritten with the free-list link.
void vorn_lock_free_free(void* ptr, uint32_t block_size)
{
    void* sb_header = sb_header_for_addr(ptr, block_size);
    auto* desc = *static_cast<VornLockFreeAllocDescriptor**>(sb_header);
    g_assert(block_size == desc->block_size);
    void* sb = desc->sb;
    // Read before the swap: until ptr is freed its superblock cannot become empty, but afterwards
    // another thread may retire and reuse the descriptor.
    VornLockFreeAllocator* heap = desc->heap;

    VornLockFreeAllocAnchor old_anchor, new_anchor;
    do {
        old_anchor = new_anchor = read_anchor(desc);
        *static_cast<uint32_t*>(ptr) = old_anchor.data.avail;
        // The freed slot becomes the new head: 192 bytes into the slots, at 64 bytes each, gives
        // index 3, and its first word now names the old head.
        new_anchor.data.avail = static_cast<uint32_t>((static_cast<char*>(ptr) - static_cast<char*>(sb)) / desc->slot_size);
        g_assert(new_anchor.data.avail < LOCK_FREE_ALLOC_SB_USABLE_SIZE (block_size) / desc->slot_size);
        if (old_anchor.data.state == STATE_FULL)
            new_anchor.data.state = STATE_PARTIAL;
        // With max_count 63, freeing the last slot in use takes the count from 62 to 63 and the
        // state to empty.
        if (++new_anchor.data.count == desc->max_count)
            new_anchor.data.state = STATE_EMPTY;
        if (old_anchor.data.state == STATE_EMPTY)
            g_assert(new_anchor.data.state == STATE_EMPTY);
        __atomic_thread_fence(__ATOMIC_SEQ_CST);
    } while (!cas_anchor(desc, old_anchor, new_anchor));

    if (new_anchor.data.state == STATE_EMPTY) {
        g_assert(old_anchor.data.state != STATE_EMPTY);
        free_became_empty(heap, desc);
    } else if (old_anchor.data.state == STATE_FULL) {
        g_assert(new_anchor.data.state == STATE_PARTIAL);
        if (!cas(&heap->active, static_cast<VornLockFreeAllocDescriptor*>(nullptr), desc))
            desc_put_partial(desc);
    }
}
