// Per-thread interpreter contexts: the 1 MiB value stack, the frame-data allocator, the stack-space
// test and the conservative marking of a thread's interpreter stack for the collector. A context
// is used only by its own thread, except that the collector reads it while the thread is stopped:
// the allocator therefore unlinks a fragment chain before freeing it, so a stopped thread's chain
// is always walkable, and the list of child-frame blocks is kept walkable the same way (the
// search for code a stopped thread still runs reads it).
#include <algorithm>
#include <cstring>

#include "eglib/glib.h"
#include "engine/runtime/jit-tls.h"
#include "engine/interp-glue/interp-switch.h"
#include "interp/core/interp-records.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/threads/vorn-threads.h"

namespace {

// Null until get_context has built a context for the thread. The initial-exec model reads it at a
// fixed offset from the thread pointer, which requires the module to be loaded with static TLS
// space.
__attribute__((tls_model("initial-exec"))) constinit thread_local ThreadContext *thread_context = nullptr;

constexpr size_t FRAGMENT_HEAD = offsetof(FrameDataFragment, data);

// The size counts the header as well as the data, so a fragment made with size n offers n -
// FRAGMENT_HEAD bytes between pos and end.
FrameDataFragment *new_fragment(size_t size)
{
    auto *frag = static_cast<FrameDataFragment *>(vorneg_malloc(size));
    frag->pos = frag->data;
    frag->end = reinterpret_cast<uint8_t *>(frag) + size;
    frag->next = nullptr;
    return frag;
}

void free_fragments(FrameDataFragment *frag)
{
    while (frag) {
        FrameDataFragment *next = frag->next;
        vorneg_g_free(frag);
        frag = next;
    }
}

// Records the frame's position at its first allocation (one entry per frame).
void note_frame(FrameDataAllocator *stack, InterpFrame *frame)
{
    // Comparing with the top entry is enough because frames allocate in stack order. A frame's
    // later allocations add no entry, so its entry keeps the position from before its first one.
    if (stack->infos_len && stack->infos[stack->infos_len - 1].frame == frame)
        return;
    if (stack->infos_len == stack->infos_capacity) {
        // Doubling needs a nonzero start, which get_context gives: 4, then 8, then 16.
        stack->infos_capacity *= 2;
        stack->infos = static_cast<FrameDataInfo *>(
            vorneg_realloc(stack->infos, sizeof(FrameDataInfo) * static_cast<size_t>(stack->infos_capacity)));
    }
    stack->infos[stack->infos_len++] = {frame, stack->current, stack->current->pos};
}

bool fits(const FrameDataFragment *frag, size_t size)
{
    return static_cast<size_t>(frag->end - frag->pos) >= size;
}

void set_context(ThreadContext *context)
{
    // The thread-local serves the owning thread; the copy in the JIT TLS is what interp_mark_stack
    // and interp_thread_frame_blocks reach from another thread.
    thread_context = context;
    VornJitTls *jit_tls = vorn_tls_get_jit_tls();
    if (!jit_tls)
        vorneg_assertion_message("* Assertion at %s:%d, condition `%s' not met, function:%s, "
                                 "ThreadContext needs initialized JIT TLS\n",
                                 __FILE__, __LINE__, "jit_tls", "set_context");
    jit_tls->interp_context = context;
}

void mark_words(uint8_t *start, uint8_t *end, VornInterpPinFunc pin_func, void *gc_data)
{
    // A tail shorter than a pointer is left out: a 20-byte range reports the words at 0 and 8 and
    // skips the last 4 bytes.
    for (uint8_t *p = start; p + sizeof(void *) <= end; p += sizeof(void *))
        pin_func(p, gc_data);
}

} // namespace

ThreadContext *get_context(void)
{
    if (thread_context)
        return thread_context;
    auto *context = static_cast<ThreadContext *>(vorneg_malloc0(sizeof(ThreadContext)));
    auto *stack = static_cast<uint8_t *>(
        vorn_valloc_aligned(INTERP_STACK_SIZE, MINT_STACK_ALIGNMENT, VORN_MMAP_READ | VORN_MMAP_WRITE,
                            VORN_MEM_ACCOUNT_INTERP_STACK));
    if (!stack)
        g_error("Could not allocate the interpreter stack");
    context->stack_start = stack;
    // The room between stack_end and stack_real_end is a reserve. The execution loop raises
    // stack_end into it on overflow, and interp_restore_stack_limit lowers it again.
    context->stack_end = stack + INTERP_STACK_USABLE;
    context->stack_real_end = stack + INTERP_STACK_SIZE;
    // Frames begin past the first bytes of the stack, which leaves the word at stack_start free
    // for the box handlers to park a new object in.
    context->stack_pointer = stack + INTERP_STACK_FIRST_FRAME;
    FrameDataFragment *first = new_fragment(INTERP_FIRST_FRAGMENT_SIZE);
    context->data_stack.first = context->data_stack.current = first;
    context->data_stack.infos_capacity = 4;
    context->data_stack.infos = static_cast<FrameDataInfo *>(vorneg_malloc(sizeof(FrameDataInfo) * 4));
    // Published last, so whoever finds the context through the JIT TLS sees a complete one.
    set_context(context);
    return context;
}

FrameDataFragment *frame_data_allocator_add_frag(FrameDataAllocator *stack, size_t size)
{
    size_t bytes = size + FRAGMENT_HEAD;
    FrameDataFragment *frag = new_fragment(bytes < INTERP_LATER_FRAGMENT_MIN ? INTERP_LATER_FRAGMENT_MIN : bytes);
    // Overwrites current->next, so the caller must already have dealt with any chain hanging
    // there.
    stack->current->next = frag;
    stack->current = frag;
    return frag;
}

void *frame_data_allocator_alloc(FrameDataAllocator *stack, InterpFrame *frame, size_t size)
{
    // Must come before current can move: the entry has to name the fragment and position to go
    // back to.
    note_frame(stack, frame);
    FrameDataFragment *current = stack->current;
    if (!fits(current, size)) {
        FrameDataFragment *next = current->next;
        // A following fragment is left over from an earlier pop and holds nothing live, so its
        // whole data area counts and its old pos is ignored. When it is too small, it and all
        // after it are freed.
        if (next && static_cast<size_t>(next->end - next->data) >= size) {
            next->pos = next->data;
            stack->current = current = next;
        } else {
            current->next = nullptr;
            free_fragments(next);
            current = frame_data_allocator_add_frag(stack, size);
        }
    }
    g_assert(current->pos + size <= current->end);
    void *result = current->pos;
    // The size is taken as given; alignment rests on callers rounding it, as interp_localloc and
    // interp_build_arglist do to 8.
    current->pos += size;
    return result;
}

void frame_data_allocator_pop(FrameDataAllocator *stack, InterpFrame *frame)
{
    // A frame that allocated nothing has no entry on top, so popping it does nothing. Fragments
    // past the restored one stay linked for reuse.
    if (!stack->infos_len || stack->infos[stack->infos_len - 1].frame != frame)
        return;
    FrameDataInfo *info = &stack->infos[--stack->infos_len];
    stack->current = info->frag;
    stack->current->pos = info->pos;
}

void interp_restore_stack_limit(ThreadContext *context)
{
    // While handlers still run inside the reserve the raised limit stays; it drops only once the
    // stack pointer is back below the usable end.
    if (context->stack_pointer < context->stack_start + INTERP_STACK_USABLE)
        context->stack_end = context->stack_start + INTERP_STACK_USABLE;
}

namespace {

// Releases the frame data of every frame noted after the first `level` ones.
void frame_data_allocator_pop_to(FrameDataAllocator *stack, int32_t level)
{
    if (stack->infos_len <= level)
        return;
    // The first entry to go holds the position from before all the later ones. With 5 entries and
    // level 2, entry 2 is restored and entries 2 to 4 vanish together.
    FrameDataInfo *info = &stack->infos[level];
    stack->current = info->frag;
    stack->current->pos = info->pos;
    stack->infos_len = level;
}

} // namespace

int32_t interp_enter_run(ThreadContext *context, uintptr_t native_frame)
{
    if (context->entry_marks_len == context->entry_marks_capacity) {
        context->entry_marks_capacity = context->entry_marks_capacity ? 2 * context->entry_marks_capacity : 8;
        context->entry_marks = static_cast<InterpEntryMark *>(vorneg_realloc(
            context->entry_marks, sizeof(InterpEntryMark) * static_cast<size_t>(context->entry_marks_capacity)));
    }
    // The returned depth is the token for interp_leave_run, which restores this stack pointer and
    // frame-data level and also drops marks nested deeper.
    int32_t depth = context->entry_marks_len++;
    context->entry_marks[depth] = {native_frame, context->stack_pointer, context->data_stack.infos_len};
    return depth;
}

void interp_leave_run(ThreadContext *context, int32_t depth)
{
    // A mark that interp_drop_abandoned_runs has already removed is simply ignored.
    if (depth >= context->entry_marks_len)
        return;
    const InterpEntryMark &mark = context->entry_marks[depth];
    context->stack_pointer = mark.stack_pointer;
    frame_data_allocator_pop_to(&context->data_stack, mark.frame_data_level);
    context->entry_marks_len = depth;
    interp_restore_stack_limit(context);
}

void interp_drop_abandoned_runs(ThreadContext *context, uintptr_t native_frame)
{
    int32_t depth = context->entry_marks_len;
    // The native stack grows down, so marks at or below native_frame belong to runs that were
    // jumped past. With marks at 0x7000, 0x6000 and 0x5000 and native_frame 0x6000, depth stops at
    // 1 and the state saved by the second mark is restored.
    while (depth > 0 && context->entry_marks[depth - 1].native_frame <= native_frame)
        depth--;
    interp_leave_run(context, depth);
}

InterpFrameBlock *interp_take_frame_block(ThreadContext *context, uintptr_t owner)
{
    auto *block = static_cast<InterpFrameBlock *>(vorneg_malloc0(sizeof(InterpFrameBlock)));
    block->owner = owner;
    // The link is set before the block becomes the list head, so a reader starting at the head
    // always finds the rest of the list.
    block->listed_next = context->frame_blocks;
    __atomic_store_n(&context->frame_blocks, block, __ATOMIC_RELEASE);
    return block;
}

void interp_release_frame_blocks(ThreadContext *context, uintptr_t at)
{
    InterpFrameBlock **link = &context->frame_blocks;
    while (InterpFrameBlock *block = *link) {
        // Owners are native stack addresses: blocks of this invocation and of deeper ones compare
        // at or below its address. UINTPTR_MAX therefore releases the whole list.
        if (block->owner <= at) {
            __atomic_store_n(link, block->listed_next, __ATOMIC_RELEASE);
            vorneg_g_free(block);
        } else {
            link = &block->listed_next;
        }
    }
}

int32_t interp_listed_frame_blocks(const ThreadContext *context)
{
    int32_t count = 0;
    for (const InterpFrameBlock *block = context->frame_blocks; block; block = block->listed_next)
        count++;
    return count;
}

void interp_thread_frame_blocks(VornThreadInfo *thread, void (*report)(const void *start, size_t size, void *search),
                                void *search)
{
    auto *jit_tls = static_cast<VornJitTls *>(thread->jit_data);
    auto *context = jit_tls ? static_cast<ThreadContext *>(jit_tls->interp_context) : nullptr;
    if (!context)
        return;
    for (const InterpFrameBlock *block = __atomic_load_n(&context->frame_blocks, __ATOMIC_ACQUIRE); block;
         block = __atomic_load_n(&block->listed_next, __ATOMIC_ACQUIRE)) {
        // The clamp keeps the reported range inside the block whatever count is read from the
        // stopped thread.
        int32_t used = std::clamp(__atomic_load_n(&block->used, __ATOMIC_RELAXED), 0, INTERP_FRAME_BLOCK_FRAMES);
        report(block->frames, static_cast<size_t>(used) * sizeof(InterpFrame), search);
    }
}

void interp_free_context(void *context)
{
    auto *ctx = static_cast<ThreadContext *>(context);
    ThreadContext *current_context = thread_context;
    if (current_context) {
        g_assert(context == current_context);
        thread_context = nullptr;
        // The engine's thread record must not keep a context freed before the thread ends.
        VornJitTls *jit_tls = vorn_tls_get_jit_tls();
        if (jit_tls && jit_tls->interp_context == context)
            jit_tls->interp_context = nullptr;
    }
    vorn_vfree(ctx->stack_start, INTERP_STACK_SIZE, VORN_MEM_ACCOUNT_INTERP_STACK);
    // interp_mark_stack tests stack_start, so clearing it stops a scan of the unmapped stack.
    ctx->stack_start = nullptr;
    vorneg_g_free(ctx->entry_marks);
    ctx->entry_marks = nullptr;
    FrameDataFragment *frag = ctx->data_stack.first;
    ctx->data_stack.first = ctx->data_stack.current = nullptr;
    free_fragments(frag);
    vorneg_g_free(ctx->data_stack.infos);
    interp_release_frame_blocks(ctx, UINTPTR_MAX);
    vorneg_g_free(ctx);
}

void interp_mark_stack(void *thread_info, VornInterpPinFunc pin_func, void *gc_data, bool precise)
{
    if (precise || !vorn_use_interpreter || !thread_info)
        return;
    auto *jit_tls = static_cast<VornJitTls *>(static_cast<VornThreadInfo *>(thread_info)->jit_data);
    if (!jit_tls)
        return;
    auto *context = static_cast<ThreadContext *>(jit_tls->interp_context);
    if (!context || !context->stack_start)
        return;
    mark_words(context->stack_start, context->stack_pointer, pin_func, gc_data);
    for (FrameDataFragment *frag = context->data_stack.first; frag; frag = frag->next) {
        mark_words(frag->data, frag->pos, pin_func, gc_data);
        // Fragments after the current one hold only popped data, whose stale words would pin dead
        // objects.
        if (frag == context->data_stack.current)
            break;
    }
}

bool interp_sufficient_stack(size_t size)
{
    ThreadContext *context = get_context();
    // The comparison is strict: a request for exactly the space left is refused.
    return static_cast<size_t>(context->stack_end - context->stack_pointer) > size;
}
