// Handle stacks: pushes and frames on the calling thread's chunk chain. See handle-stack.h.
#include "vm/tables/handle-stack.h"

#include "eglib/glib.h"
#include "utils/threads/vorn-threads.h"

static VornHandleStack *current_stack_slow(void)
{
    VornThreadInfo *info = vorn_thread_info_current_unchecked();
    if (!info)
        return nullptr;
    vorn_current_handle_stack = static_cast<VornHandleStack *>(info->handle_stack);
    return vorn_current_handle_stack;
}

static inline VornHandleStack *stack_of(VornThreadInfo *info)
{
    if (info)
        return static_cast<VornHandleStack *>(info->handle_stack);
    VornHandleStack *stack = vorn_current_handle_stack;
    return G_LIKELY(stack != nullptr) ? stack : current_stack_slow();
}

VornHandleStack *vorn_thread_handle_stack(VornThreadInfo *info) { return stack_of(info); }

// A full top chunk hands over to the next one: a linked chunk is reused (emptied before it
// becomes the top, so the scan never reads its stale slots), else a new one is linked.
static VornHandleChunk *chunk_with_room(VornHandleStack *stack)
{
    VornHandleChunk *top = stack->top;
    while (top->size == VORN_HANDLE_CHUNK_SIZE) {
        if (!top->next)
            top->next = vorn_handle_chunk_new(top);
        else
            top->next->size = 0;
        top = top->next;
        __atomic_store_n(&stack->top, top, __ATOMIC_RELEASE);
    }
    return top;
}

VornObject **vorn_handle_new(VornObject *obj, VornThreadInfo *info)
{
    VornHandleStack *stack = stack_of(info);
    g_assert(stack);
    VornHandleChunk *top = stack->top;
    if (G_UNLIKELY(top->size == VORN_HANDLE_CHUNK_SIZE))
        top = chunk_with_room(stack);
    int32_t index = top->size;
    top->elems[index] = obj;
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    top->size = index + 1;
    return &top->elems[index];
}

void vorn_stack_mark_record(VornThreadInfo *info, VornHandleStackMark *mark)
{
    VornHandleStack *stack = stack_of(info);
    g_assert(stack);
    mark->chunk = stack->top;
    mark->size = stack->top->size;
}

void vorn_stack_mark_pop(VornThreadInfo *info, VornHandleStackMark *mark)
{
    VornHandleStack *stack = stack_of(info);
    // A thread that ends inside the runtime (a thread exit unwinds the frames that opened handle
    // frames) has given its stack back already: there is nothing left to pop.
    if (!stack)
        return;
    auto *chunk = static_cast<VornHandleChunk *>(mark->chunk);
    chunk->size = mark->size;
    stack->top = chunk;
}

VornObject **vorn_stack_mark_pop_value(VornThreadInfo *info, VornHandleStackMark *mark, VornObject **value)
{
    VornObject *obj = value ? *value : nullptr;
    vorn_stack_mark_pop(info, mark);
    return vorn_handle_new(obj, info);
}
