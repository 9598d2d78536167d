// Gray queues: each tracing thread's LIFO stack of objects found live but not yet scanned, kept
// in sections of 509 entries so that whole sections can be spread, handed to workers through a
// shared section queue, and stolen from the tail. Also the object-operations table and the
// scan-copy context every tracing phase works through.
// Invariant: every section other than the head holds at least one entry and its size field is
// valid; the head's count is implied by the cursor and written back when the head is closed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sgen/core/sgen-descriptor.h"
#include "utils/locks/vorn-os-mutex.h"

constexpr int SGEN_GRAY_QUEUE_SECTION_SIZE = 509;
// The most objects a bounded drain (a worker's, between its returns to the pool) scans per call.
constexpr int SGEN_BOUNDED_DRAIN_OBJECTS = 32;

struct GrayQueueEntry {
    GCObject *obj;
    SgenDescriptor desc;
};

struct GrayQueueSection {
    int32_t size;
    GrayQueueSection *volatile next;
    GrayQueueSection *prev;
    GrayQueueEntry entries[SGEN_GRAY_QUEUE_SECTION_SIZE];
};
static_assert(offsetof(GrayQueueSection, entries) == 24);
static_assert(sizeof(GrayQueueSection) == 24 + 509 * 16);

struct SgenGrayQueue;
typedef void (*GrayQueueEnqueueCheckFunc)(GCObject *obj);

struct SgenGrayQueue {
    GrayQueueEntry *cursor;
    GrayQueueSection *first;
    GrayQueueSection *last;
    GrayQueueSection *free_list;
    vorn_mutex_t steal_mutex;
    int32_t num_sections;
};

struct SgenSectionGrayQueue {
    GrayQueueSection *first;
    bool locked;
    vorn_mutex_t lock;
};

struct SgenObjectOperations {
    void (*copy_or_mark_object)(GCObject **ptr, SgenGrayQueue *queue);
    void (*scan_object)(GCObject *obj, SgenDescriptor desc, SgenGrayQueue *queue);
    void (*scan_vtype)(GCObject *full_object, char *start, SgenDescriptor desc, SgenGrayQueue *queue);
    void (*scan_ptr_field)(GCObject *full_object, GCObject **ptr, SgenGrayQueue *queue);
    bool (*drain_gray_stack)(SgenGrayQueue *queue);
};

struct ScanCopyContext {
    SgenObjectOperations *ops;
    SgenGrayQueue *queue;
};
static_assert(sizeof(ScanCopyContext) == 16);

inline ScanCopyContext CONTEXT_FROM_OBJECT_OPERATIONS(SgenObjectOperations *ops, SgenGrayQueue *queue)
{
    return ScanCopyContext{ops, queue};
}

extern GrayQueueSection *last_gray_queue_free_list;

void sgen_init_gray_queues(void);
void sgen_gray_object_queue_init(SgenGrayQueue *queue, GrayQueueEnqueueCheckFunc enqueue_check_func,
                                 bool reuse_free_list);
void sgen_gray_object_queue_dispose(SgenGrayQueue *queue);
void sgen_gray_object_queue_trim_free_list(SgenGrayQueue *queue);
void sgen_gray_object_enqueue(SgenGrayQueue *queue, GCObject *obj, SgenDescriptor desc, bool is_parallel);
GrayQueueEntry sgen_gray_object_dequeue(SgenGrayQueue *queue, bool is_parallel);
void sgen_gray_object_spread(SgenGrayQueue *queue, int num_sections);
GrayQueueSection *sgen_gray_object_dequeue_section(SgenGrayQueue *queue);
void sgen_gray_object_enqueue_section(SgenGrayQueue *queue, GrayQueueSection *section, bool is_parallel);
GrayQueueSection *sgen_gray_object_steal_section(SgenGrayQueue *queue);
// For the owner, when another worker has run dry: the tail section when the queue has two or
// more (as a stealer takes it), else the older half of a head holding two or more entries, else
// null. The queue keeps the rest.
GrayQueueSection *sgen_gray_object_share_section(SgenGrayQueue *queue);

inline bool sgen_gray_object_queue_is_empty(SgenGrayQueue *queue) { return queue->first == nullptr; }

inline GrayQueueEntry *gray_section_last_slot(GrayQueueSection *section)
{
    return &section->entries[SGEN_GRAY_QUEUE_SECTION_SIZE - 1];
}

// The inline push: a compare, a pointer step and three stores, off to the slow path at section
// boundaries. The cursor is read once and written once, after the entry, so the entry's
// stores never force it to be read again.
inline void GRAY_OBJECT_ENQUEUE(SgenGrayQueue *queue, GCObject *obj, SgenDescriptor desc, bool is_parallel)
{
    GrayQueueSection *first = queue->first;
    GrayQueueEntry *cursor = queue->cursor;
    if (__builtin_expect(first != nullptr && cursor != gray_section_last_slot(first), 1)) {
        ++cursor;
        cursor->obj = obj;
        cursor->desc = desc;
        queue->cursor = cursor;
        return;
    }
    sgen_gray_object_enqueue(queue, obj, desc, is_parallel);
}

// The inline pop: false when the queue is empty.
inline bool GRAY_OBJECT_DEQUEUE(SgenGrayQueue *queue, GCObject **obj, SgenDescriptor *desc, bool is_parallel)
{
    GrayQueueSection *first = queue->first;
    if (!first)
        return false;
    GrayQueueEntry *cursor = queue->cursor;
    if (__builtin_expect(cursor == &first->entries[0], 0)) {
        GrayQueueEntry entry = sgen_gray_object_dequeue(queue, is_parallel);
        *obj = entry.obj;
        *desc = entry.desc;
        return true;
    }
    queue->cursor = cursor - 1;
    *obj = cursor->obj;
    *desc = cursor->desc;
    return true;
}

void sgen_section_gray_queue_init(SgenSectionGrayQueue *queue, bool locked, GrayQueueEnqueueCheckFunc enqueue_check_func);
bool sgen_section_gray_queue_is_empty(SgenSectionGrayQueue *queue);
GrayQueueSection *sgen_section_gray_queue_dequeue(SgenSectionGrayQueue *queue);
void sgen_section_gray_queue_enqueue(SgenSectionGrayQueue *queue, GrayQueueSection *section);

void sgen_drain_gray_stack(ScanCopyContext ctx);
