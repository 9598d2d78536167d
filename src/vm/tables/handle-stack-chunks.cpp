// Handle stacks: the chunk chain's lifetime (the collector allocates a thread's stack when the
// thread attaches and frees it on detach) and the collector's scan. Kept apart from the pushes
// and frames so the collector's own binaries can link the stack's lifetime alone.
#include "vm/tables/handle-stack.h"

#include "eglib/glib.h"

// The calling thread's stack, read from its thread record on first use and forgotten when that
// stack is freed; the record stays the source of truth.
__attribute__((tls_model("initial-exec"))) constinit thread_local VornHandleStack *vorn_current_handle_stack = nullptr;

VornHandleChunk *vorn_handle_chunk_new(VornHandleChunk *prev)
{
    auto *chunk = g_new0(VornHandleChunk, 1);
    chunk->prev = prev;
    return chunk;
}

VornHandleStack *vorn_handle_stack_alloc(void)
{
    auto *stack = g_new0(VornHandleStack, 1);
    stack->bottom = stack->top = vorn_handle_chunk_new(nullptr);
    return stack;
}

void vorn_handle_stack_free(VornHandleStack *stack)
{
    if (!stack)
        return;
    if (vorn_current_handle_stack == stack)
        vorn_current_handle_stack = nullptr;
    VornHandleChunk *chunk = stack->bottom;
    stack->top = stack->bottom = nullptr;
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
        if (chunk == top)
            break;
    }
}
