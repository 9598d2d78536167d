// Handle stacks: per-thread chunks of object slots that the collector pins during its
// conservative pass, and the frames that release every handle made inside them in one step.
// A handle is the address of a slot. Only the owning thread pushes and pops; the collector reads
// a stack only while its owner is stopped, so a push stores the object before the size covers
// its slot: a scan never sees an uninitialised slot in use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utils/diagnostics/vorn-error-services.h"

struct VornObject;
struct VornThreadInfo;

constexpr int VORN_HANDLE_CHUNK_SIZE = 125;

// One heap block of 1024 bytes: chunks above the top stay linked for reuse.
struct VornHandleChunk {
    int32_t size;
    VornHandleChunk *prev;
    VornHandleChunk *next;
    VornObject *elems[VORN_HANDLE_CHUNK_SIZE];
};
static_assert(offsetof(VornHandleChunk, prev) == 8 && offsetof(VornHandleChunk, elems) == 24);
static_assert(sizeof(VornHandleChunk) == 1024);

struct VornHandleStack {
    VornHandleChunk *top;
    VornHandleChunk *bottom;
};

typedef void (*GcScanFunc)(void **slot, void *data);

// A chunk linked above prev (null: a stack's bottom chunk), empty.
VornHandleChunk *vorn_handle_chunk_new(VornHandleChunk *prev);
VornHandleStack *vorn_handle_stack_alloc(void);
void vorn_handle_stack_free(VornHandleStack *stack);
bool vorn_handle_stack_is_empty(VornHandleStack *stack);
void vorn_handle_stack_scan(VornHandleStack *stack, GcScanFunc func, void *gc_data, bool precise, bool check);

// A null thread record means the calling thread's.
VornObject **vorn_handle_new(VornObject *obj, VornThreadInfo *info);

// The calling thread's stack once it has been looked up (null before): the fast path of pushes
// made by the calling thread reads it directly. Constant-initialised, so reading it needs no
// initialisation check.
extern __attribute__((tls_model("initial-exec"))) constinit thread_local VornHandleStack *vorn_current_handle_stack;

// Pushes onto the calling thread's stack: the inline sequence of handle-returning code. The
// object is stored before the size covers its slot, so a scan interrupting the push (the owner
// is stopped while its stack is read) never sees a slot in use that was not written. The empty
// statement between the two stores reads the slot and the size and writes the size, which
// orders them without clobbering other memory: a run of pushes keeps the stack, its top chunk
// and the size in registers instead of reloading them after every push.
inline VornObject **vorn_handle_push(VornObject *obj)
{
    VornHandleStack *stack = vorn_current_handle_stack;
    if (__builtin_expect(stack != nullptr, 1)) {
        VornHandleChunk *top = stack->top;
        int32_t index = top->size;
        if (__builtin_expect(index < VORN_HANDLE_CHUNK_SIZE, 1)) {
            top->elems[index] = obj;
            __asm__ volatile("" : "+m"(top->size) : "m"(top->elems[index]));
            top->size = index + 1;
            return &top->elems[index];
        }
    }
    return vorn_handle_new(obj, nullptr);
}
// A new handle holding null.
inline VornObject **vorn_new_null(void) { return vorn_handle_push(nullptr); }
// Closes the frame to the mark and pushes the handle's object again in the caller's frame.
VornObject **vorn_stack_mark_pop_value(VornThreadInfo *info, VornHandleStackMark *mark, VornObject **value);

// The handle stack of a thread record (null: the calling thread's); null when it has none.
VornHandleStack *vorn_thread_handle_stack(VornThreadInfo *info);

// A handle frame for the extent of a scope.
struct VornHandleFrame {
    VornHandleStackMark mark;
    VornHandleFrame() { vorn_stack_mark_record(nullptr, &mark); }
    ~VornHandleFrame() { vorn_stack_mark_pop(nullptr, &mark); }
    VornHandleFrame(const VornHandleFrame &) = delete;
    VornHandleFrame &operator=(const VornHandleFrame &) = delete;
};

#define VORN_HANDLE_IS_NULL(h) ((h) == nullptr || *(h) == nullptr)
