// The two-pointer lock-free FIFO queue of intrusive nodes: head and tail move by
// compare-and-swap, a lagging tail is helped along, and two built-in dummy nodes let a real
// node always be taken out. A node's next word holds a node or one of three markers; a taken
// node is poisoned until its owner unpoisons it, and its memory may only be freed through the
// hazard layer (other threads may still read it). Uses hazard slot 0 of the calling thread.
#pragma once

#include <cstdint>

struct VornLockFreeQueueNode {
    VornLockFreeQueueNode* next;
};

struct VornLockFreeQueueDummy {
    VornLockFreeQueueNode node;
    int32_t in_use;
};

struct VornLockFreeQueue {
    VornLockFreeQueueNode* head;
    VornLockFreeQueueNode* tail;
    VornLockFreeQueueDummy dummies[2];
    int32_t has_dummy;
};

#define END_MARKER (reinterpret_cast<VornLockFreeQueueNode*>(static_cast<intptr_t>(-2)))
#define INVALID_NEXT (reinterpret_cast<VornLockFreeQueueNode*>(static_cast<intptr_t>(-1)))
#define FREE_NEXT (reinterpret_cast<VornLockFreeQueueNode*>(static_cast<intptr_t>(-3)))

void vorn_lock_free_queue_init(VornLockFreeQueue* q);
void vorn_lock_free_queue_node_init(VornLockFreeQueueNode* node, bool poison);
void vorn_lock_free_queue_node_unpoison(VornLockFreeQueueNode* node);
void vorn_lock_free_queue_enqueue(VornLockFreeQueue* q, VornLockFreeQueueNode* node);
// The oldest real node, poisoned, or null when none can be had now.
VornLockFreeQueueNode* vorn_lock_free_queue_dequeue(VornLockFreeQueue* q);
