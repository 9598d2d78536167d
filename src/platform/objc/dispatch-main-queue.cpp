// The main-queue stand-in of dispatch-main-queue.h: a locked FIFO of (function, context) items,
// each run outside the lock.
#include "platform/objc/dispatch-main-queue.h"

#include <pthread.h>

#include <deque>
#include <utility>

struct VornDispatchQueue {
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    std::deque<std::pair<dispatch_function_t, void *>> items;
};

static VornDispatchQueue main_queue;

extern "C" dispatch_queue_t dispatch_get_main_queue(void) { return &main_queue; }

extern "C" void dispatch_async_f(dispatch_queue_t queue, void *context, dispatch_function_t work)
{
    pthread_mutex_lock(&queue->lock);
    queue->items.emplace_back(work, context);
    pthread_mutex_unlock(&queue->lock);
}

// The next item, or false when the queue is empty.
static bool take_next(VornDispatchQueue *queue, std::pair<dispatch_function_t, void *> *item)
{
    pthread_mutex_lock(&queue->lock);
    bool any = !queue->items.empty();
    if (any) {
        *item = queue->items.front();
        queue->items.pop_front();
    }
    pthread_mutex_unlock(&queue->lock);
    return any;
}

extern "C" int vorn_main_queue_drain(void)
{
    int ran = 0;
    std::pair<dispatch_function_t, void *> item;
    while (take_next(&main_queue, &item)) {
        item.first(item.second);
        ran++;
    }
    return ran;
}
