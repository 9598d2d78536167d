// Handle stacks: chunk chains, pushes, frames and the collector's scan. See handle-stack.h.
#include "vm/handle-stack.h"

#include "eglib/glib.h"
#include "utils/vorn-threads.h"

// Keeps object references for native code in slots of a doubly linked chain of fixed-size chunks,
// where the collector can find them. New handles go into the top chunk; a recorded mark remembers
// the top and its size, and popping it rewinds both. Chunks above the top stay linked for reuse
// until the whole stack is freed, so a mark's chunk stays valid. The scan walks from the bottom
// and stops at the top.
static VornHandleChunk *new_chunk(VornHandleChunk *prev)
{
    auto *chunk = g_new0(VornHandleChunk, 1);
    chunk->prev = prev;
    return chunk;
}

VornHandleStack *vorn_handle_stack_alloc(void)
{
    auto *stack = g_new0(VornHandleStack, 1);
    stack->bottom = stack->top = new_chunk(nullptr);
    return stack;
}

void vorn_handle_stack_free(VornHandleStack *stack)
{
    if (!stack)
        return;
    VornHandleChunk *chunk = stack->bottom;
    stack->top = stack->bottom = nullptr;
    // The walk follows the links past the old top, so spare chunks are freed too. Each link is
    // read before its chunk is released.
    while (chunk) {
        VornHandleChunk *next = chunk->next;
        vorneg_g_free(chunk);
        chunk = next;
    }
    vorneg_g_free(stack);
}

bool vorn_handle_stack_is_empty(VornHandleStack *stack)
{
    return stack->top == stack->bottom && stack->top->size == 0;
}

VornHandleStack *vorn_thread_handle_stack(VornThreadInfo *info)
{
    if (!info)
        info = vorn_thread_info_current_unchecked();
    return info ? static_cast<VornHandleStack *>(info->handle_stack) : nullptr;
}

// A full top chunk hands over to the next one: a linked chunk is reused (emptied before it
// becomes the top, so the scan never reads its stale slots), else a new one is linked.
static VornHandleChunk *chunk_with_room(VornHandleStack *stack)
{
    VornHandleChunk *top = stack->top;
    while (top->size == VORN_HANDLE_CHUNK_SIZE) {
        if (!top->next)
            top->next = new_chunk(top);
        else
            top->next->size = 0;
        top = top->next;
        __atomic_store_n(&stack->top, top, __ATOMIC_RELEASE);
    }
    return top;
}

VornObject **vorn_handle_new(VornObject *obj, VornThreadInfo *info)
{
    VornHandleStack *stack = vorn_thread_handle_stack(info);
    g_assert(stack);
    VornHandleChunk *top = chunk_with_room(stack);
    int32_t index = top->size;
    // The slot is nulled before the size covers it and filled afterwards, so a scan that sees the
    // new size finds null or obj, not a leftover of a popped frame.
    VornObject *volatile *slot = &top->elems[index];
    *slot = nullptr;
    __atomic_store_n(&top->size, index + 1, __ATOMIC_RELEASE);
    *slot = obj;
    return &top->elems[index];
}

void vorn_stack_mark_record(VornThreadInfo *info, VornHandleStackMark *mark)
{
    VornHandleStack *stack = vorn_thread_handle_stack(info);
    g_assert(stack);
    mark->chunk = stack->top;
    mark->size = stack->top->size;
}

void vorn_stack_mark_pop(VornThreadInfo *info, VornHandleStackMark *mark)
{
    VornHandleStack *stack = vorn_thread_handle_stack(info);
    auto *chunk = static_cast<VornHandleChunk *>(mark->chunk);
    // With a mark at size 5 in chunk A and later pushes in chunk B, this makes A the top with 5
    // handles. B keeps its old size, which is why chunk_with_room zeroes it before reuse.
    chunk->size = mark->size;
    stack->top = chunk;
}

VornObject **vorn_stack_mark_pop_value(VornThreadInfo *info, VornHandleStackMark *mark, VornObject **value)
{
    // Read before the pop, since the value's slot may belong to the frame being dropped. The new
    // handle then lives in the outer frame, and a null value gives a handle holding null.
    VornObject *obj = value ? *value : nullptr;
    vorn_stack_mark_pop(info, mark);
    return vorn_handle_new(obj, info);
}

void vorn_handle_stack_scan(VornHandleStack *stack, GcScanFunc func, void *gc_data, bool precise, bool)
{
    // Handles are pinned roots: the precise pass has nothing to do with them.
    if (precise)
        return;
    VornHandleChunk *top = stack->top;
    for (VornHandleChunk *chunk = stack->bottom; chunk; chunk = chunk->next) {
        for (int32_t i = 0; i < __atomic_load_n(&chunk->size, __ATOMIC_ACQUIRE); i++) {
            if (chunk->elems[i])
                func(reinterpret_cast<void **>(&chunk->elems[i]), gc_data);
        }
        // Chunks past the top may still hold sizes and slots of popped frames, so they must not be
        // scanned.
        if (chunk == top)
            break;
    }
}
