// The profiler's root report at the end of a collection: registered roots by table and
// descriptor, live ephemeron values, strong toggle references, the pinned objects that thread
// stacks and handle stacks name, and the finalizer queues. Each pass fills its own buffer of 32
// (root address, object) pairs, sent whenever it is full and at the pass's end.
// Invariant: runs on the collecting thread with the world stopped, after the gray stack is
// finished; nothing happens unless a profiler listens for the roots event.
#include "sgen/binding/sgen-vorn-client.h"
#include "sgen/core/gc-profiler-hooks.h"

#include <initializer_list>

#include "eglib/goutput.h"
#include "metadata/profiler/profiler.h"
#include "sgen/api/sgen-vorn-finalize.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "sgen/collection/sgen-gchandles.h"
#include "sgen/collection/sgen-roots.h"
#include "sgen/collection/sgen-toggleref.h"
#include "sgen/core/sgen-descriptor.h"
#include "sgen/core/sgen-pointer-queue.h"
#include "vm/tables/handle-stack.h"

// Collects the pairs through one funnel. The passes of report_roots run in turn, walk their own
// source and hand each find to report_add, which passes a full buffer on to report_flush.
// Registered roots go out with the address of the slot that held the reference, stack finds with
// their thread's stack start or handle stack, the remaining passes with one of the small constants
// below. Buffers are locals of their pass, so passes share nothing but current_stack_report. The
// stack pass sorts the queue of pinned objects before searching it and empties it at its end.
constexpr int GC_ROOT_REPORT_SIZE = 32;
// The pseudo root addresses of roots without one.
constexpr uintptr_t ROOT_FINALIZER_QUEUE = 1, ROOT_CRITICAL_FINALIZER_QUEUE = 2, ROOT_EPHEMERONS = 3,
                    ROOT_TOGGLEREFS = 4;

// Parallel arrays: entry i of both makes one pair, and only the first count entries are
// meaningful.
struct GCRootReport {
    int32_t count;
    const void *addresses[GC_ROOT_REPORT_SIZE];
    VornObject *objects[GC_ROOT_REPORT_SIZE];
};

static void report_flush(GCRootReport *report)
{
    // An empty buffer raises no event. The listener count is read again, so pairs are dropped if
    // nobody listens any more; count returns to 0 either way, which report_add relies on for room.
    if (report->count && vorn_profiler_counters.gc_roots_count)
        vorn_profiler_raise_gc_roots((uint64_t)report->count, report->addresses, report->objects);
    report->count = 0;
}

static void report_add(GCRootReport *report, const void *address, GCObject *obj)
{
    // The test comes before the store, so a full buffer waits for the next pair or the final
    // flush: 32 pairs make one event, 33 make one of 32 and one of 1. A pass that omits its final
    // report_flush loses its tail.
    if (report->count == GC_ROOT_REPORT_SIZE)
        report_flush(report);
    report->addresses[report->count] = address;
    report->objects[report->count++] = (VornObject *)obj;
}

static void report_slot_if_set(GCRootReport *report, void **slot)
{
    if (*slot)
        report_add(report, slot, (GCObject *)*slot);
}

// Words selected by the set bits of bitmap, from start on.
static void report_bitmap(GCRootReport *report, void **start, mword bitmap)
{
    // Stops once no set bit remains, so words beyond the highest set bit are not read. Bitmap
    // 0b101 looks at start[0] and start[2] and passes over start[1].
    for (void **slot = start; bitmap; bitmap >>= 1, ++slot)
        if (bitmap & 1)
            report_slot_if_set(report, slot);
}

static void report_one_slot(GCObject **slot, void *data) { report_slot_if_set((GCRootReport *)data, (void **)slot); }

static void report_handle_root(void *slot, GCObject *obj, void *data) { report_add((GCRootReport *)data, slot, obj); }

// The low bits of the descriptor choose the layout; the bits above them hold that layout's
// payload.
static void report_precise_root(char *start, RootRecord *root, GCRootReport *report)
{
    SgenRootDescriptor desc = root->root_desc;
    void **words = (void **)start;
    switch (desc & ROOT_DESC_TYPE_MASK) {
    case ROOT_DESC_BITMAP:
        report_bitmap(report, words, desc >> ROOT_DESC_TYPE_SHIFT);
        return;
    case ROOT_DESC_COMPLEX: {
        // The first word of a complex bitmap counts itself: a value of 3 means two bitmap words
        // follow. Each describes 64 root words, so words advances by 64 even where a bitmap word
        // is zero.
        mword *bitmap = sgen_get_complex_descriptor_bitmap(desc);
        mword count = bitmap[0] - 1;
        for (mword i = 0; i < count; ++i, words += 64)
            report_bitmap(report, words, bitmap[i + 1]);
        return;
    }
    case ROOT_DESC_VECTOR:
        for (void **slot = words; slot < (void **)root->end_root; ++slot)
            report_slot_if_set(report, slot);
        return;
    case ROOT_DESC_USER: {
        SgenUserRootMarkFunc marker = sgen_get_user_descriptor_func(desc);
        // Handles are walked by the handle table's own reporter, which supplies slot and object
        // together. Any other marker is run with report_one_slot in place of a marking function,
        // so it only enumerates its slots.
        if (marker == sgen_mark_normal_gc_handles)
            sgen_gc_handles_report_roots(report_handle_root, report);
        else
            marker(start, report_one_slot, report);
        return;
    }
    default:
        g_assert_not_reached();
    }
}

// Pinned roots are read without their descriptor: every word up to end_root counts once its low
// three bits are cleared. 0x1003 is reported as 0x1000, while 1 to 7 become zero and are skipped.
static void report_pinned_root(char *start, RootRecord *root, GCRootReport *report)
{
    for (void **slot = (void **)start; slot < (void **)root->end_root; ++slot) {
        mword value = (mword)*slot & ~(mword)7;
        if (value)
            report_add(report, slot, (GCObject *)value);
    }
}

static void report_registered_roots(void)
{
    // A fresh buffer per table keeps one event from mixing root types. The lambdas capture nothing
    // because the walker takes plain function pointers, so the buffer travels through data.
    for (int type : {ROOT_TYPE_NORMAL, ROOT_TYPE_PINNED, ROOT_TYPE_WBARRIER}) {
        GCRootReport report = {};
        if (type == ROOT_TYPE_PINNED)
            sgen_roots_foreach_impl(type, [](char *start, RootRecord *root, void *data) {
                report_pinned_root(start, root, (GCRootReport *)data);
            }, &report);
        else
            sgen_roots_foreach_impl(type, [](char *start, RootRecord *root, void *data) {
                report_precise_root(start, root, (GCRootReport *)data);
            }, &report);
        report_flush(&report);
    }
}

// Reports every object of a pass at one pseudo address.
template <typename Foreach> static void report_pseudo_roots(uintptr_t address, Foreach foreach)
{
    GCRootReport report = {};
    // The walker passes a single data pointer, so buffer and address are bundled here; the bundle
    // lives only as long as this call.
    struct Pass {
        GCRootReport *report;
        uintptr_t address;
    } pass = {&report, address};
    foreach([](GCObject *obj, void *data) {
        auto *p = (Pass *)data;
        report_add(p->report, (const void *)p->address, obj);
    }, &pass);
    report_flush(&report);
}

// What thread stacks and handle stacks name among the pinned objects, found conservatively.
struct StackReport {
    GCRootReport report;
    SgenPointerQueue *pinned;
    // Address of the lowest pinned object and end of the highest, a cheap filter ahead of the
    // search.
    mword lower, upper;
    const void *root;
};

static void report_conservative_word(StackReport *stack, mword value)
{
    value &= ~(mword)7;
    if (!value || value < stack->lower || value > stack->upper)
        return;
    SgenPointerQueue *pinned = stack->pinned;
    // Relies on the queue being sorted and on index being the first entry not below value. If that
    // entry is not an exact match, only the entry before it can contain the address.
    size_t index = sgen_pointer_queue_search(pinned, (void *)value);
    if (index < pinned->next_slot && (mword)pinned->data[index] == value) {
        report_add(&stack->report, stack->root, (GCObject *)value);
        return;
    }
    if (!index)
        return;
    GCObject *obj = (GCObject *)pinned->data[index - 1];
    // Interior pointers count for their object: with an object at 0x1000 of size 0x20, 0x1018
    // reports 0x1000 and 0x1020 reports nothing.
    if (value > (mword)obj && value < (mword)obj + sgen_safe_object_get_size(obj))
        report_add(&stack->report, stack->root, obj);
}

// Thread stacks are read word by word, sanitizer red zones included, as the pinning scan reads them.
__attribute__((no_sanitize_address)) static void report_conservative_range(StackReport *stack, void **start,
                                                                           void **end)
{
    for (void **word = start; word < end; ++word)
        report_conservative_word(stack, (mword)*word);
}

// Carries the stack pass into the handle-stack callbacks, which are given a null data pointer;
// report_thread sets it before its scans.
static StackReport *current_stack_report;

static void report_handle_imprecise(void **slot, void *) { report_conservative_word(current_stack_report, (mword)*slot); }

static void report_handle_precise(void **slot, void *)
{
    if (*slot)
        report_add(&current_stack_report->report, current_stack_report->root, (GCObject *)*slot);
}

static void report_thread(SgenClientThreadInfo *info, void *data)
{
    auto *stack = (StackReport *)data;
    // Rounded up so that reads are word-aligned: a start ending in 0x01 moves to 0x08. The saved
    // registers below are reported under this same root address.
    void **start = (void **)(((mword)info->stack_start + 7) & ~(mword)7);
    stack->root = start;
    report_conservative_range(stack, start, (void **)info->info.stack_end);
    report_conservative_range(stack, (void **)&info->ctx, (void **)(&info->ctx + 1));
    auto *handles = (VornHandleStack *)info->info.handle_stack;
    if (!handles)
        return;
    stack->root = handles;
    current_stack_report = stack;
    vorn_handle_stack_scan(handles, report_handle_imprecise, nullptr, false, false);
    vorn_handle_stack_scan(handles, report_handle_precise, nullptr, true, false);
}

static void report_stacks(void)
{
    SgenPointerQueue *pinned = vorn_gc_pinned_objects();
    sgen_pointer_queue_sort_uniq(pinned);
    StackReport stack = {};
    stack.pinned = pinned;
    // With nothing pinned, lower stays above any value with cleared low bits, so every stack word
    // fails the first range test.
    stack.lower = ~(mword)0;
    for (size_t i = 0; i < pinned->next_slot; ++i) {
        GCObject *obj = (GCObject *)pinned->data[i];
        stack.lower = (mword)obj < stack.lower ? (mword)obj : stack.lower;
        mword end = (mword)obj + sgen_safe_object_get_size(obj);
        stack.upper = end > stack.upper ? end : stack.upper;
    }
    sgen_client_foreach_reported_thread(report_thread, &stack);
    report_flush(&stack.report);
    sgen_pointer_queue_clear(pinned);
}

static void report_queue(uintptr_t address, SgenPointerQueue *queue)
{
    GCRootReport report = {};
    // Empty entries of the queue are passed over; the queue itself is left unchanged.
    for (size_t i = 0; i < queue->next_slot; ++i)
        if (queue->data[i])
            report_add(&report, (const void *)address, (GCObject *)queue->data[i]);
    report_flush(&report);
}

static void report_roots(SgenPointerQueue *fin_ready, SgenPointerQueue *critical_fin)
{
    if (!vorn_profiler_counters.gc_roots_count)
        return;
    report_registered_roots();
    report_pseudo_roots(ROOT_EPHEMERONS, sgen_client_foreach_ephemeron_value);
    report_pseudo_roots(ROOT_TOGGLEREFS, sgen_foreach_toggleref_root);
    report_stacks();
    report_queue(ROOT_FINALIZER_QUEUE, fin_ready);
    report_queue(ROOT_CRITICAL_FINALIZER_QUEUE, critical_fin);
}

void sgen_client_collecting_minor_report_roots(SgenPointerQueue *fin_ready, SgenPointerQueue *critical_fin)
{
    report_roots(fin_ready, critical_fin);
}

void sgen_client_collecting_major_report_roots(SgenPointerQueue *fin_ready, SgenPointerQueue *critical_fin)
{
    report_roots(fin_ready, critical_fin);
}
