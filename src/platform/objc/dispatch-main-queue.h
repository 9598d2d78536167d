// A stand-in for the main dispatch queue (libdispatch is not packaged here): work queued with
// dispatch_async_f runs in order, on the main thread, when that thread drains the queue: the
// UIApplicationMain stand-in does so in its run loop, and a program without one can call
// vorn_main_queue_drain itself. Only the main queue exists.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VornDispatchQueue *dispatch_queue_t;
typedef void (*dispatch_function_t)(void *context);

dispatch_queue_t dispatch_get_main_queue(void);
// Queues work(context) on queue; returns at once.
void dispatch_async_f(dispatch_queue_t queue, void *context, dispatch_function_t work);
// Runs the work queued so far, and what that work queues, until the queue is empty; answers how
// many items ran. Call it on the main thread.
int vorn_main_queue_drain(void);

#ifdef __cplusplus
}
#endif
