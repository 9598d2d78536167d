// The lock-free FIFO queue (see the header). A dequeued dummy is released through the hazard
// layer, because another dequeuer may still hold it in its hazard slot; a queue whose only
// node is real gets a dummy put in behind it so that the real node can be taken out.
#include "utils/lock-free/lock-free-queue.h"

#include "eglib/glib.h"
#include "utils/lock-free/hazard-pointer.h"

namespace {

// Links nodes at the tail and takes them from the head. An enqueue has two steps, linking the node
// and then moving tail, and a thread that finds tail lagging performs the second step itself.
// Dequeue does not take the last node, so when a real node stands alone it calls back into enqueue
// with a spare dummy and starts again. The has_dummy flag admits one dummy at a time, while in_use
// reserves a dummy until the hazard layer has released it.
template <typename T>
bool cas(T* target, T expected, T desired)
{
    return __atomic_compare_exchange_n(target, &expected, desired, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
}

template <typename T>
T load(T* source)
{
    return __atomic_load_n(source, __ATOMIC_SEQ_CST);
}

bool is_dummy(VornLockFreeQueue* q, VornLockFreeQueueNode* node)
{
    return node == &q->dummies[0].node || node == &q->dummies[1].node;
}

void free_dummy(void* pointer)
{
    auto* node = static_cast<VornLockFreeQueueNode*>(pointer);
    auto* dummy = reinterpret_cast<VornLockFreeQueueDummy*>(node);
    g_assert(node->next == INVALID_NEXT);
    g_assert(dummy->in_use);
    // The next word must be reset before in_use drops: whoever claims the dummy then may enqueue
    // it at once, and enqueue asserts FREE_NEXT.
    __atomic_store_n(&node->next, FREE_NEXT, __ATOMIC_SEQ_CST);
    __atomic_store_n(&dummy->in_use, 0, __ATOMIC_SEQ_CST);
}

bool try_reenqueue_dummy(VornLockFreeQueue* q)
{
    if (load(&q->has_dummy))
        return false;
    VornLockFreeQueueDummy* dummy = nullptr;
    for (auto& candidate : q->dummies) {
        if (cas(&candidate.in_use, 0, 1)) {
            dummy = &candidate;
            break;
        }
    }
    if (!dummy)
        return false;
    // A dummy is claimed before the flag is set, so the flag is not raised with nothing to put in.
    // The loser of this race hands back its dummy, whose next word is still FREE_NEXT.
    if (cas(&q->has_dummy, 0, 1)) {
        vorn_lock_free_queue_enqueue(q, &dummy->node);
        return true;
    }
    __atomic_store_n(&dummy->in_use, 0, __ATOMIC_SEQ_CST);
    return false;
}

} // namespace

void vorn_lock_free_queue_init(VornLockFreeQueue* q)
{
    // Dummy 0 starts as the only node and dummy 1 as the spare. These are plain stores, so no
    // other thread may use the queue yet.
    q->dummies[0].node.next = END_MARKER;
    q->dummies[0].in_use = 1;
    q->dummies[1].node.next = FREE_NEXT;
    q->dummies[1].in_use = 0;
    q->head = q->tail = &q->dummies[0].node;
    q->has_dummy = 1;
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

void vorn_lock_free_queue_node_init(VornLockFreeQueueNode* node, bool poison)
{
    node->next = poison ? INVALID_NEXT : FREE_NEXT;
}

void vorn_lock_free_queue_node_unpoison(VornLockFreeQueueNode* node)
{
    g_assert(node->next == INVALID_NEXT);
    node->next = FREE_NEXT;
}

void vorn_lock_free_queue_enqueue(VornLockFreeQueue* q, VornLockFreeQueueNode* node)
{
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    g_assert(node->next == FREE_NEXT);
    __atomic_store_n(&node->next, END_MARKER, __ATOMIC_SEQ_CST);
    VornLockFreeQueueNode* tail;
    for (;;) {
        tail = static_cast<VornLockFreeQueueNode*>(
            vorn_get_hazardous_pointer(reinterpret_cast<void* volatile*>(&q->tail), hp, 0));
        VornLockFreeQueueNode* next = load(&tail->next);
        // The next word counts only if tail is unchanged; a node dequeued meanwhile is poisoned
        // and would trip the asserts.
        if (tail == load(&q->tail)) {
            g_assert(next != INVALID_NEXT && next != FREE_NEXT);
            g_assert(next != tail);
            if (next == END_MARKER) {
                if (cas(&tail->next, END_MARKER, node))
                    break;
            } else {
                cas(&q->tail, tail, next);
            }
        }
        vorn_hazard_pointer_clear(hp, 0);
    }
    // This swap may fail because another thread has already moved tail on; nothing needs repeating
    // then.
    cas(&q->tail, tail, node);
    vorn_hazard_pointer_clear(hp, 0);
}

VornLockFreeQueueNode* vorn_lock_free_queue_dequeue(VornLockFreeQueue* q)
{
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
retry:
    VornLockFreeQueueNode* head;
    for (;;) {
        head = static_cast<VornLockFreeQueueNode*>(
            vorn_get_hazardous_pointer(reinterpret_cast<void* volatile*>(&q->head), hp, 0));
        VornLockFreeQueueNode* tail = load(&q->tail);
        VornLockFreeQueueNode* next = load(&head->next);
        if (head != load(&q->head)) {
            vorn_hazard_pointer_clear(hp, 0);
            continue;
        }
        g_assert(next != INVALID_NEXT && next != FREE_NEXT);
        g_assert(next != head);
        if (head == tail) {
            if (next == END_MARKER) {
                // Slot 0 must be given up here, since try_reenqueue_dummy calls enqueue, which
                // uses the same slot; is_dummy only compares addresses.
                vorn_hazard_pointer_clear(hp, 0);
                if (is_dummy(q, head))
                    return nullptr;
                if (try_reenqueue_dummy(q))
                    goto retry;
                return nullptr;
            }
            // Tail is moved first so that head does not overtake it.
            cas(&q->tail, tail, next);
            vorn_hazard_pointer_clear(hp, 0);
            continue;
        }
        g_assert(next != END_MARKER);
        if (cas(&q->head, head, next))
            break;
        vorn_hazard_pointer_clear(hp, 0);
    }
    vorn_hazard_pointer_clear(hp, 0);
    g_assert(head->next);
    __atomic_store_n(&head->next, INVALID_NEXT, __ATOMIC_SEQ_CST);
    if (is_dummy(q, head)) {
        g_assert(q->has_dummy);
        // Cleared before the release so that a dummy, this one or the other, can go in again
        // below. If that fails, null is returned even though real nodes may remain.
        __atomic_store_n(&q->has_dummy, 0, __ATOMIC_SEQ_CST);
        vorn_thread_hazardous_try_free(head, free_dummy);
        if (try_reenqueue_dummy(q))
            goto retry;
        return nullptr;
    }
    return head;
}
