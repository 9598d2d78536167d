// Test support of the collection driver: the collector's basic start-up for in-process tests,
// collections recorded from the GC trace, and the option layer's output services.
#include "sgen/sgen-driver-double.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "sgen/sgen-alloc.h"
#include "sgen/sgen-client-thread.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-gchandles.h"
#include "sgen/sgen-roots.h"
#include "sgen/sgen-gray.h"
#include "sgen/sgen-internal.h"
#include "sgen/sgen-marksweep.h"
#include "sgen/sgen-memory-governor.h"
#include "eglib/gmem.h"
#include "sgen/sgen-minor-collector.h"
#include "sgen/sgen-simple-nursery.h"
#include "sgen/sgen-cardtable.h"
#include "sgen/sgen-nursery-allocator.h"
#include "sgen/sgen-pinning.h"
#include "sgen/sgen-stw.h"
#include "support/sgen-object-model.h"
#include "sgen/sgen-vorn-threads.h"
#include "utils/vorn-threads-mach.h"
#include "utils/vorn-logger.h"
#include "utils/vorn-time.h"

namespace sgen_test {

// Starts the collector inside a test process, swaps a fresh nursery in between tests and turns GC
// trace lines into collection records. A test first calls init_collector_basics, then
// setup_nursery, which relies on the allocator and thread layer being up. Once
// record_collections_from_trace has run, record_trace_line appends to the requests in this shared
// state until reset_driver_state empties them. The static callbacks answer the thread layer when
// it needs a thread's registers, and they use the address of state merely as a non-null domain
// value.
static DriverState state;
DriverState &driver_state() { return state; }
void reset_driver_state()
{
    state = DriverState();
    sgen_current_collection_generation = -1;
}

// The engine's capture of a stopped thread's registers, read through the platform's thread
// calls; the collector needs only the registers and a valid flag.
static bool capture_from_handle(VornThreadUnwindState *saved, VornThreadInfo *info, void *)
{
    // Cleared first and set again as the last step, so a failed register read leaves the capture
    // marked invalid.
    saved->valid = 0;
    x86_thread_state64_t regs;
    x86_float_state64_t fpregs;
    mach_msg_type_number_t count, fpcount;
    kern_return_t ret;
    // KERN_ABORTED means the kernel call was interrupted, so it is repeated; another error gives
    // up on the thread.
    do
        ret = vorn_mach_arch_get_thread_states(info->native_handle, (thread_state_t)&regs, &count,
                                               (thread_state_t)&fpregs, &fpcount);
    while (ret == KERN_ABORTED);
    if (ret != KERN_SUCCESS)
        return false;
    vorn_mach_arch_thread_states_to_vorn_context((thread_state_t)&regs, (thread_state_t)&fpregs, &saved->ctx);
    saved->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = (void *)&state;
    saved->valid = 1;
    return true;
}

// Must not be inlined: the frame and return address have to be those of this function's own frame.
// The other general registers are recorded as zero.
__attribute__((noinline)) static bool capture_self(VornThreadUnwindState *saved)
{
    memset(&saved->ctx, 0, sizeof saved->ctx);
    saved->ctx.gregs[VORN_AMD64_RSP] = (uint64_t)__builtin_frame_address(0);
    saved->ctx.gregs[VORN_AMD64_RIP] = (uint64_t)__builtin_return_address(0);
    saved->unwind_data[VORN_THREAD_UNWIND_DOMAIN] = (void *)&state;
    saved->valid = 1;
    return true;
}

static bool capture_from_sigctx(VornThreadUnwindState *, void *) { return false; }

// Redirects a stopped thread into async_cb(user_data). Moving down at least 128 bytes steps over
// the red zone, and both branches leave the stack pointer at 8 modulo 16, as after a call
// instruction: 0x1000 becomes 0xF78 and 0x1008 becomes 0xF88.
static void setup_async_callback(VornContext *ctx, void (*async_cb)(void *), void *user_data)
{
    uint64_t sp = ctx->gregs[VORN_AMD64_RSP];
    ctx->gregs[VORN_AMD64_RSP] = sp - ((sp % 16) == 0 ? 136 : 128);
    ctx->gregs[VORN_AMD64_RIP] = (uint64_t)async_cb;
    ctx->gregs[VORN_AMD64_RDI] = (uint64_t)user_data;
}

static VornThreadInfoRuntimeCallbacks runtime_callbacks = {setup_async_callback, capture_from_sigctx,
                                                           capture_from_handle, capture_self};

static bool critical_ip(void *) { return false; }
static void flags_changing(uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changing(new_flags & 1); }
static void flags_changed(uint32_t, uint32_t new_flags) { vorn_gc_skip_thread_changed(new_flags & 1); }

static bool basics_ready;

bool collector_basics_ready() { return basics_ready; }

void init_collector_basics()
{
    // The plain flag is set before the work, without a lock, so the first call must finish before
    // other threads use the collector.
    if (basics_ready)
        return;
    basics_ready = true;
    // The thread layer gives threads the small ids their hazard pointers need; the internal
    // allocator's lock-free queues use them from every thread.
    VornThreadInfoCallbacks callbacks = {vorn_gc_thread_attach,  vorn_gc_thread_detach,
                                         vorn_gc_thread_detach_with_lock, critical_ip,
                                         vorn_gc_thread_in_critical_region, flags_changing,
                                         flags_changed};
    vorn_thread_info_callbacks_init(&callbacks);
    vorn_thread_info_init(sizeof(SgenClientThreadInfo));
    install_recording_finalizer_runtime();
    vorn_thread_info_runtime_init(&runtime_callbacks);
    sgen_init_gc_lock();
    // The calling thread is attached here and needs no register_test_thread of its own.
    vorn_thread_info_attach();
    sgen_init_internal_allocator();
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_GRAY_QUEUE, sizeof(GrayQueueSection));
    sgen_init_nursery_allocator();
    sgen_pinning_init();
    sgen_register_fixed_internal_mem_type(INTERNAL_MEM_LOG_ENTRY, sizeof(SgenGCLogRecord));
    sgen_card_table_init(&remset, false);
    sgen_simple_nursery_init(&sgen_minor_collector, false);
    // The normal-handle root the collector's start-up registers.
    sgen_register_root((char *)&gc_handles[HANDLE_NORMAL], sizeof(SgenHandleData),
                       sgen_make_user_root_descriptor(sgen_mark_normal_gc_handles), ROOT_TYPE_NORMAL,
                       VORN_ROOT_SOURCE_GC_HANDLE, nullptr, "GC Handles (SGen, Normal)");
    // In-process suites start no thread pool: sweeping runs on the collecting thread.
    concurrent_sweep = false;
    // Fills the major collector's table, so it has to run before a fixture saves and replaces
    // have_swept in it.
    sgen_marksweep_init(&sgen_major_collector);
}

void register_test_thread() { vorn_thread_info_attach(); }

// "GC_MINOR: (reason) ...", "GC_MAJOR: (reason) ..." or either with "_OVERFLOW"; other lines
// go to stderr.
static void record_trace_line(const char *, const char *, const char *message, int32_t fatal, void *)
{
    // Both names have eight characters, so one offset finds the tail of either.
    static const char minor[] = "GC_MINOR", major[] = "GC_MAJOR";
    // The reason runs from the first opening parenthesis to the next closing one: "GC_MINOR:
    // (full) x" gives a nursery record with reason "full" and no overflow. A reason that itself
    // contains a closing parenthesis is cut there.
    const char *open = strchr(message, '(');
    const char *close = open ? strchr(open, ')') : nullptr;
    bool is_minor = !strncmp(message, minor, sizeof minor - 1);
    bool is_major = !strncmp(message, major, sizeof major - 1);
    const char *tail = message + sizeof minor - 1;
    bool overflow = !strncmp(tail, "_OVERFLOW", 9);
    if ((!is_minor && !is_major) || !close || (*tail != ':' && !overflow)) {
        fprintf(stderr, "%s\n", message);
        // This handler replaces the logger's own, so it has to end the process on a fatal message
        // itself.
        if (fatal)
            abort();
        return;
    }
    state.requests.push_back(
        {is_minor ? GENERATION_NURSERY : GENERATION_OLD, std::string(open + 1, close), overflow});
}

void record_collections_from_trace()
{
    // The handler goes in before the level is raised, so the first trace line already reaches it.
    vorn_trace_set_log_handler(record_trace_line, nullptr);
    vorn_trace_set_mask_string("gc");
    __atomic_store_n(&vorn_internal_current_level, (int32_t)G_LOG_LEVEL_DEBUG, __ATOMIC_SEQ_CST);
}

void stop_world_and_pin_thread_data(char *nursery, size_t size)
{
    sgen_gc_lock();
    sgen_stop_world(GENERATION_NURSERY, true);
    sgen_init_pinning();
    // Drops pins staged earlier, so that the queue holds just what the scan below finds.
    sgen_finish_pinning();
    sgen_client_scan_thread_data(nursery, nursery + size, false, ScanCopyContext{nullptr, nullptr});
    sgen_optimize_pin_queue();
}

char *setup_nursery(size_t size)
{
    static char *block;
    static size_t block_size;
    // The block is reused while the size stays the same, so a stale stack word from an earlier
    // test still points into the new nursery. A new size gets a new block aligned to that size.
    if (block_size != size) {
        block = (char *)aligned_block(size, size);
        block_size = size;
    }
    memset(block, 0, size);
    GCMemSection *section = (GCMemSection *)aligned_block(sizeof(GCMemSection), 8);
    section->data = block;
    section->end_data = block + size;
    // Rounded up, so that a last partial interval also gets its scan start.
    section->num_scan_start = (size + SGEN_SCAN_START_SIZE - 1) / SGEN_SCAN_START_SIZE;
    section->scan_starts = (char **)aligned_block(sizeof(char *) * section->num_scan_start, 8);
    sgen_nursery_section = section;
    // The fragments and the space bitmap describe the previous nursery and must go before the new
    // bounds are set.
    sgen_fragment_allocator_release(&mutator_allocator);
    vorneg_g_free(sgen_space_bitmap);
    sgen_nursery_allocator_set_nursery_bounds(block, size, size);
    sgen_update_heap_boundaries((mword)block, (mword)block + size);
    // Threads may still hold allocation buffers from before the reset; without this they would go
    // on allocating at the old positions.
    sgen_clear_tlabs();
    return block;
}

} // namespace sgen_test

using sgen_test::state;

