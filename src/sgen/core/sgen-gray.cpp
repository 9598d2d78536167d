// Gray queue sections: allocation and recycling through the owner's free list (trimmed to 64)
// and the parked list handed from one collection's queue to the next; spreading, section
// hand-over and stealing from the tail under the steal mutex.
#include "sgen/core/sgen-gray.h"

#include <cstring>

#include "eglib/goutput.h"
#include "sgen/core/sgen-internal.h"

// Keeps a stack of objects still to scan as a doubly linked list of fixed-size sections. The owner
// pushes and pops at the head through a cursor, while other threads may take whole sections from
// the tail. The section count is the reservation that keeps both ends apart, and the steal mutex
// covers the moment they could meet. A queue is initialised, drained until empty, then disposed,
// which parks its spare sections here for a later initialisation. Section queues are a simpler,
// optionally locked stack for passing whole sections around.
GrayQueueSection *last_gray_queue_free_list;

constexpr int MAX_FREE_SECTIONS = 64;

void sgen_init_gray_queues(void) {}

// The cursor position that means no entries: close_head turns it into -1 + 1 = 0.
static GrayQueueEntry *before_first(GrayQueueSection *section) { return &section->entries[0] - 1; }

static void add_sections(SgenGrayQueue *queue, int delta, bool atomic)
{
    if (atomic)
        __atomic_add_fetch(&queue->num_sections, delta, __ATOMIC_SEQ_CST);
    else
        queue->num_sections += delta;
}

// Writes the head section's count from the cursor into its size field.
static void close_head(SgenGrayQueue *queue)
{
    // While a section is the head, pushes and pops move only the cursor, so its size field goes
    // stale. It must be written before the section stops being the head, because a thief or a
    // later pop relies on it.
    if (queue->first)
        queue->first->size = (int32_t)(queue->cursor - &queue->first->entries[0] + 1);
}

static void cursor_at_head_top(SgenGrayQueue *queue)
{
    queue->cursor = queue->first ? &queue->first->entries[queue->first->size - 1] : nullptr;
}

static GrayQueueSection *take_section(SgenGrayQueue *queue)
{
    // A recycled section still holds its old size, links and entries, so the caller has to reset
    // them.
    GrayQueueSection *section = queue->free_list;
    if (section)
        queue->free_list = section->next;
    else
        section = (GrayQueueSection *)sgen_alloc_internal(INTERNAL_MEM_GRAY_QUEUE);
    return section;
}

// Pushes a new empty section as the head.
static void push_new_section(SgenGrayQueue *queue, bool atomic)
{
    close_head(queue);
    GrayQueueSection *section = take_section(queue);
    section->size = 0;
    section->next = queue->first;
    section->prev = nullptr;
    if (queue->first)
        queue->first->prev = section;
    else
        queue->last = section;
    queue->first = section;
    queue->cursor = before_first(section);
    // Counted last, after the links are in place, so a thief that sees the higher count finds a
    // complete list.
    add_sections(queue, 1, atomic);
}

void sgen_gray_object_enqueue(SgenGrayQueue *queue, GCObject *obj, SgenDescriptor desc, bool is_parallel)
{
    if (!queue->first || queue->cursor == gray_section_last_slot(queue->first))
        push_new_section(queue, is_parallel);
    ++queue->cursor;
    queue->cursor->obj = obj;
    queue->cursor->desc = desc;
}

// Unlinks the head section; the caller has already counted it out.
static GrayQueueSection *unlink_head(SgenGrayQueue *queue)
{
    GrayQueueSection *section = queue->first;
    queue->first = section->next;
    if (queue->first)
        queue->first->prev = nullptr;
    else
        queue->last = nullptr;
    return section;
}

static void retire_exhausted_head(SgenGrayQueue *queue, bool is_parallel)
{
    bool locked = false;
    int32_t remaining;
    if (is_parallel) {
        remaining = __atomic_sub_fetch(&queue->num_sections, 1, __ATOMIC_SEQ_CST);
        // At zero or below, a thief may have reserved the tail and still be unlinking it. With two
        // sections, the thief brings the count to 1 and the owner to 0; taking the mutex makes the
        // owner wait until the list is consistent.
        if (remaining <= 0) {
            vorn_os_mutex_lock(&queue->steal_mutex);
            locked = true;
        }
    } else {
        remaining = --queue->num_sections;
    }
    GrayQueueSection *section = unlink_head(queue);
    if (!queue->first && remaining != 0)
        g_error("Why do we have an inconsistent number of sections ?");
    section->next = queue->free_list;
    queue->free_list = section;
    cursor_at_head_top(queue);
    if (locked)
        vorn_os_mutex_unlock(&queue->steal_mutex);
}

// Pops the newest entry, or returns a null object when the queue is empty. A head that loses its
// last entry is retired at once, so the next call can read the cursor without checking for an
// empty section.
GrayQueueEntry sgen_gray_object_dequeue(SgenGrayQueue *queue, bool is_parallel)
{
    if (!queue->first)
        return GrayQueueEntry{nullptr, 0};
    GrayQueueEntry entry = *queue->cursor;
    --queue->cursor;
    if (queue->cursor == before_first(queue->first))
        retire_exhausted_head(queue, is_parallel);
    return entry;
}

// Hands the head section with its final size to the caller. The count drops by a plain decrement
// and no mutex is taken, so no other thread may be stealing meanwhile.
GrayQueueSection *sgen_gray_object_dequeue_section(SgenGrayQueue *queue)
{
    if (!queue->first)
        return nullptr;
    close_head(queue);
    --queue->num_sections;
    GrayQueueSection *section = unlink_head(queue);
    section->next = nullptr;
    cursor_at_head_top(queue);
    return section;
}

// The section must hold at least one entry, since the cursor is placed on its top one. The former
// head may be partly full and is now an inner section, which sgen_gray_object_spread rejects.
void sgen_gray_object_enqueue_section(SgenGrayQueue *queue, GrayQueueSection *section, bool is_parallel)
{
    close_head(queue);
    section->next = queue->first;
    section->prev = nullptr;
    if (queue->first)
        queue->first->prev = section;
    else
        queue->last = section;
    queue->first = section;
    queue->cursor = &section->entries[section->size - 1];
    add_sections(queue, 1, is_parallel);
}

// Null means either too few sections or a busy mutex, so it does not prove that the queue is
// empty.
GrayQueueSection *sgen_gray_object_steal_section(SgenGrayQueue *queue)
{
    if (__atomic_load_n(&queue->num_sections, __ATOMIC_SEQ_CST) < 2)
        return nullptr;
    if (vorn_os_mutex_trylock(&queue->steal_mutex) != 0)
        return nullptr;
    // Reserves the tail before touching it. If the owner retired a section since the first check,
    // the count goes from 1 to 0, meaning only the owner's head is left, so the reservation is
    // undone.
    if (__atomic_sub_fetch(&queue->num_sections, 1, __ATOMIC_SEQ_CST) <= 0) {
        __atomic_add_fetch(&queue->num_sections, 1, __ATOMIC_SEQ_CST);
        vorn_os_mutex_unlock(&queue->steal_mutex);
        return nullptr;
    }
    GrayQueueSection *section = queue->last;
    if (!section)
        g_error("Why we don't have any sections to steal?");
    if (section->next)
        g_error("Why aren't we stealing the tail?");
    queue->last = section->prev;
    section->prev = nullptr;
    if (!queue->last)
        g_error("Why are we stealing the last section?");
    queue->last->next = nullptr;
    vorn_os_mutex_unlock(&queue->steal_mutex);
    return section;
}

// The older half of the head section's entries, moved into a section of their own; the head
// keeps the newer half, in order. Only the owner calls this, so nothing else moves the cursor;
// stealers never take the head, so the head is the owner's alone.
static GrayQueueSection *split_head(SgenGrayQueue *queue)
{
    close_head(queue);
    GrayQueueSection *head = queue->first;
    // With five entries, two are given away and three stay. The three move down from slots 2-4 to
    // 0-2, ranges that overlap, hence memmove, and the cursor lands on the same top entry as
    // before.
    int32_t given = head->size / 2;
    GrayQueueSection *section = take_section(queue);
    memcpy(section->entries, head->entries, sizeof(GrayQueueEntry) * (size_t)given);
    section->size = given;
    section->next = section->prev = nullptr;
    head->size -= given;
    memmove(head->entries, head->entries + given, sizeof(GrayQueueEntry) * (size_t)head->size);
    cursor_at_head_top(queue);
    return section;
}

GrayQueueSection *sgen_gray_object_share_section(SgenGrayQueue *queue)
{
    if (__atomic_load_n(&queue->num_sections, __ATOMIC_SEQ_CST) >= 2)
        return sgen_gray_object_steal_section(queue);
    // A single entry is not shared, which also guarantees that split_head gives and keeps at least
    // one.
    if (!queue->first || queue->cursor - &queue->first->entries[0] < 1)
        return nullptr;
    return split_head(queue);
}

// Moves entries from sections near the tail into the new sections near the head until each
// receiver holds the per-section count.
static void spread_entries(SgenGrayQueue *queue, int32_t per_section)
{
    GrayQueueSection *giver = queue->last;
    for (GrayQueueSection *receiver = queue->first; receiver && receiver != giver; receiver = receiver->next) {
        while (receiver->size < per_section) {
            if (giver->size <= per_section) {
                giver = giver->prev;
                if (giver == receiver || giver->size <= per_section)
                    break;
                continue;
            }
            // Takes from the giver's top, so moved entries end up in reverse order. Whatever the
            // division left over stays with the givers.
            receiver->entries[receiver->size++] = giver->entries[--giver->size];
        }
        if (receiver == giver)
            break;
    }
}

void sgen_gray_object_spread(SgenGrayQueue *queue, int num_sections)
{
    if (queue->num_sections >= num_sections || !queue->first)
        return;
    close_head(queue);
    int64_t total = queue->first->size;
    for (GrayQueueSection *section = queue->first->next; section; section = section->next) {
        if (section->size != SGEN_GRAY_QUEUE_SECTION_SIZE)
            g_error("We expect all section aside from the first one to be full");
        total += section->size;
    }
    // Capping at the number of entries keeps the share at one or more: 3 entries over 8 sections
    // give 3 sections of 1. With 100 entries in one section and 4 wanted, three new heads take 25
    // each and the old one keeps 25.
    int32_t final_count = (int32_t)(num_sections < total ? num_sections : total);
    int32_t per_section = (int32_t)(total / final_count);
    while (queue->num_sections < final_count) {
        push_new_section(queue, true);
        queue->first->size = 0;
    }
    spread_entries(queue, per_section);
    cursor_at_head_top(queue);
    queue->num_sections = final_count;
}

void sgen_gray_object_queue_init(SgenGrayQueue *queue, GrayQueueEnqueueCheckFunc, bool reuse_free_list)
{
    memset(queue, 0, sizeof(*queue));
    vorn_os_mutex_init_type(&queue->steal_mutex, 0);
    if (reuse_free_list) {
        queue->free_list = last_gray_queue_free_list;
        // Ownership moves to this queue; clearing the global keeps a second queue from sharing the
        // sections and lets the next dispose park its own list.
        last_gray_queue_free_list = nullptr;
    }
}

void sgen_gray_object_queue_trim_free_list(SgenGrayQueue *queue)
{
    GrayQueueSection *section = queue->free_list;
    // Takes 63 steps from the first section to reach the 64th, the last one kept. A shorter list
    // runs out and is left alone.
    for (int i = 0; i < MAX_FREE_SECTIONS - 1 && section; ++i)
        section = section->next;
    if (!section)
        return;
    GrayQueueSection *rest = section->next;
    section->next = nullptr;
    while (rest) {
        GrayQueueSection *next = rest->next;
        sgen_free_internal(rest, INTERNAL_MEM_GRAY_QUEUE);
        rest = next;
    }
}

void sgen_gray_object_queue_dispose(SgenGrayQueue *queue)
{
    if (queue->first)
        g_error("Why are we disposing a gray queue that's not empty?");
    sgen_gray_object_queue_trim_free_list(queue);
    // There is room for one parked list; overwriting it would lose its sections, so a queue
    // initialised with reuse_free_list must have picked it up first.
    if (last_gray_queue_free_list)
        g_error("Are we disposing two gray queues after another?");
    last_gray_queue_free_list = queue->free_list;
    vorn_os_mutex_destroy(&queue->steal_mutex);
    memset(queue, 0, sizeof(*queue));
}

void sgen_section_gray_queue_init(SgenSectionGrayQueue *queue, bool locked, GrayQueueEnqueueCheckFunc)
{
    // Reads the queue before anything is set, so its memory must already be zeroed or hold an
    // emptied queue.
    g_assertf(sgen_section_gray_queue_is_empty(queue), "%s", "sgen_section_gray_queue_is_empty (queue)");
    queue->locked = locked;
    if (locked)
        vorn_os_mutex_init_type(&queue->lock, 2);
}

// Reads without the lock, so on a shared queue the answer may be outdated as soon as it returns.
bool sgen_section_gray_queue_is_empty(SgenSectionGrayQueue *queue) { return !queue->first; }

GrayQueueSection *sgen_section_gray_queue_dequeue(SgenSectionGrayQueue *queue)
{
    if (queue->locked)
        vorn_os_mutex_lock(&queue->lock);
    GrayQueueSection *section = queue->first;
    if (section) {
        queue->first = section->next;
        section->next = nullptr;
    }
    if (queue->locked)
        vorn_os_mutex_unlock(&queue->lock);
    return section;
}

// The section's size must already be final, as this queue has no cursor to derive it from.
// Sections come back out newest first.
void sgen_section_gray_queue_enqueue(SgenSectionGrayQueue *queue, GrayQueueSection *section)
{
    if (queue->locked)
        vorn_os_mutex_lock(&queue->lock);
    section->next = queue->first;
    queue->first = section;
    if (queue->locked)
        vorn_os_mutex_unlock(&queue->lock);
}

void sgen_drain_gray_stack(ScanCopyContext ctx)
{
    if (!ctx.ops->drain_gray_stack)
        g_error("Why do we have a scan/copy context with a missing drain gray stack function?");
    ctx.ops->drain_gray_stack(ctx.queue);
}
