// A thread's handle stack under the collector: attach gives the record an empty stack, detach
// hands the record to the runtime's joinable list and frees the stack; a stopped thread's handle
// slots pin their objects in the pinning pass, and the precise pass moves nothing a handle holds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sgen/sgen-driver-double.h"
#include "sgen/sgen-gc-requests.h"
#include "sgen/sgen-pinning.h"
#include "sgen/sgen-stw.h"
#include "sgen/sgen-vorn-threads.h"
#include "support/sgen-object-model.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads.h"
#include "vm/handle-stack.h"

using namespace sgen_test;

namespace {

// The binding's own attach and detach on a record of the test's (the thread layer frees its
// records at detach).
TEST(ThreadHandleStack, AttachGivesAnEmptyStackAndDetachFreesItAndMakesTheThreadJoinable)
{
    init_collector_basics();
    client_calls().joinable.clear();
    SgenClientThreadInfo info = {};
    bool had_empty_stack = false;
    std::thread t([&] {
        sgen_client_thread_attach(&info);
        auto *stack = static_cast<VornHandleStack *>(info.info.handle_stack);
        had_empty_stack = stack && vorn_handle_stack_is_empty(stack);
        sgen_client_thread_detach_with_lock(&info);
    });
    t.join();
    EXPECT_TRUE(had_empty_stack);
    EXPECT_EQ(info.info.handle_stack, nullptr);
    EXPECT_EQ(client_calls().joinable, std::vector<VornThreadInfo *>{&info.info});
}

// Pushes the decoded addresses, then overwrites the stack area the push used, so the handle
// slots are the only place the holding thread keeps them.
__attribute__((noinline)) void push_decoded(VornHandleStack *stack, const uintptr_t *encoded, int n, uintptr_t key)
{
    for (int i = 0; i < n; ++i)
        stack->top->elems[stack->top->size++] = (VornObject *)(encoded[i] ^ key);
}

__attribute__((noinline)) void scrub_stack()
{
    volatile char area[4096];
    for (size_t i = 0; i < sizeof area; ++i)
        area[i] = 0;
}

int copies_asked;
void count_copy(GCObject **, SgenGrayQueue *) { ++copies_asked; }

// Whether the pinning pass over stopped threads pinned each address (in handle slots only: the
// holding thread keeps them nowhere else), and whether the precise pass asked to copy anything.
TEST(ThreadHandleStack, HandleSlotsOfAStoppedThreadPinTheirObjects)
{
    init_collector_basics();
    reset_driver_state();
    char *nursery = setup_nursery(1024 * 1024);
    // Encoded so that no stack word of either thread holds the addresses themselves.
    const uintptr_t key = 0x5a5a5a5a5a5a5a5a;
    const uintptr_t encoded[] = {((uintptr_t)nursery + 8192) ^ key, ((uintptr_t)nursery + 12288) ^ key};
    std::atomic<bool> ready{false}, done{false};
    std::thread holder([&] {
        register_test_thread();
        auto *stack = static_cast<VornHandleStack *>(vorn_thread_info_current_unchecked()->handle_stack);
        push_decoded(stack, encoded, 2, key);
        scrub_stack();
        ready = true;
        while (!done)
            vorn_threads_safepoint();
        stack->top->size = 0;
        vorn_thread_info_detach();
    });
    while (!ready)
        vorn_threads_safepoint();
    stop_world_and_pin_thread_data(nursery, 1024 * 1024);
    int found = 0;
    for (size_t i = 0; i < sgen_get_pinned_count(); ++i) {
        for (uintptr_t e : encoded)
            found += *sgen_pinning_get_entry(i) == (void *)(e ^ key);
    }
    SgenObjectOperations ops = {};
    ops.copy_or_mark_object = count_copy;
    copies_asked = 0;
    sgen_client_scan_thread_data(nursery, nursery + 1024 * 1024, true, ScanCopyContext{&ops, nullptr});
    sgen_restart_world(GENERATION_NURSERY, true);
    sgen_gc_unlock();
    done = true;
    VORN_STACKDATA(stackdata);
    void *cookie = vorn_threads_enter_gc_safe_region_internal(&stackdata);
    holder.join();
    vorn_threads_exit_gc_safe_region_internal(cookie, &stackdata);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(copies_asked, 0);
}

} // namespace
