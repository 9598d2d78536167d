// A thread's handle stack under the collector: the binding's attach gives a thread record an
// empty stack and its detach frees it and leaves the collector's thread slot, and a thread the
// runtime started becomes joinable at its detach; a stopped thread's
// handle slots pin their objects through a real nursery collection, and the precise pass moves
// nothing a handle holds.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <unistd.h>

#include "sgen/parts/sgen-parts-engine.h"
#include "sgen/core/sgen-client-thread.h"
#include "sgen/collection/sgen-gc-requests.h"
#include "sgen/spaces/sgen-nursery-allocator.h"
#include "sgen/api/sgen-vorn-info.h"
#include "sgen/binding/sgen-vorn-threads.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads.h"
#include "vm/tables/handle-stack.h"
#include "vm/threads/threads.h"

using namespace sgen_parts;

namespace {

// The binding's own attach and detach on a record of the test's, on a thread the thread layer
// does not know (the thread layer frees its own records at detach). The runtime started no such
// thread, so its detach makes nothing joinable.
TEST(ThreadHandleStack, AttachGivesAnEmptyStackAndDetachFreesItAndLeavesTheThreadSlot)
{
    SgenClientThreadInfo info = {};
    bool had_empty_stack = false, slot_set = false, slot_cleared = false;
    std::thread t([&] {
        sgen_client_thread_attach(&info);
        auto *stack = static_cast<VornHandleStack *>(info.info.handle_stack);
        had_empty_stack = stack && vorn_handle_stack_is_empty(stack);
        slot_set = sgen_thread_info_current() == &info;
        sgen_client_thread_detach_with_lock(&info);
        slot_cleared = sgen_thread_info_current() == nullptr;
    });
    test_host_start::in_gc_safe([&] { t.join(); });
    EXPECT_TRUE(had_empty_stack);
    EXPECT_TRUE(slot_set);
    EXPECT_TRUE(slot_cleared);
    EXPECT_EQ(info.info.handle_stack, nullptr);
}

void runtime_thread_body(void *) {}

// A thread the runtime started: when it ends it is counted among the threads to join, and the
// collector's detach of its record hands it to the runtime's joinable threads, which the finalizer
// thread joins. The finalizer thread is held in a finalizer until the count rose, so the rise is
// seen; without the hand-over the thread would stay pending for good and the count would never
// come back.
TEST(ThreadHandleStack, ARuntimeStartedThreadIsJoinedAfterItsDetach)
{
    hold_finalizers(true);
    test_host_start::in_gc_safe([] {
        std::thread([] {
            test_host_start::enter_managed_thread();
            new_fixture_object("Parts", "Finalizable", 0x10);
            test_host_start::leave_managed_thread();
        }).join();
    });
    sgen_gc_collect(GENERATION_NURSERY);
    bool held = wait_until([] { return a_finalizer_is_held(); });
    int32_t before = vorn_threads_joinable_count();
    VornError error;
    error_init(&error);
    VornThreadInternal *thread = held ? vorn_thread_create_internal(runtime_thread_body, nullptr, 0, &error) : nullptr;
    bool counted = thread && wait_until([&] { return vorn_threads_joinable_count() == before + 1; });
    hold_finalizers(false);
    ASSERT_TRUE(held) << "the finalizer thread never ran the fixture's finalizer";
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(counted) << vorn_threads_joinable_count() << " threads to join, " << before << " before";
    EXPECT_TRUE(wait_until([&] { return vorn_threads_joinable_count() == before; }))
        << vorn_threads_joinable_count() << " threads still to join, " << before << " before";
    wait_for_pending_finalizers();
    clear_finalized();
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

// Allocates two nursery objects and keeps them, encoded, so that no stack word of the thread
// holds their addresses.
__attribute__((noinline)) void allocate_encoded(uintptr_t *encoded, uintptr_t key)
{
    for (int i = 0; i < 2; ++i)
        encoded[i] = (uintptr_t)new_fixture_object("Parts", "Plain32", 0x700 + i) ^ key;
}

// The holding thread keeps two nursery objects only in its handle slots while it waits GC-safe;
// a nursery collection on this thread finds them there: they are pinned (neither moved nor
// freed: the slots still name them and their contents are intact after the nursery was filled
// again).
TEST(ThreadHandleStack, HandleSlotsOfAStoppedThreadPinTheirObjects)
{
    const uintptr_t key = 0x5a5a5a5a5a5a5a5a;
    std::atomic<bool> ready{false}, done{false};
    std::atomic<int> in_nursery{0}, same_address{0}, intact{0};
    std::thread holder([&] {
        test_host_start::enter_managed_thread();
        auto *stack = static_cast<VornHandleStack *>(vorn_thread_info_current_unchecked()->handle_stack);
        uint32_t base = stack->top->size;
        uintptr_t encoded[2];
        allocate_encoded(encoded, key);
        push_decoded(stack, encoded, 2, key);
        for (int i = 0; i < 2; ++i)
            in_nursery += sgen_ptr_in_nursery((void *)(encoded[i] ^ key));
        scrub_stack();
        ready = true;
        test_host_start::in_gc_safe([&] {
            while (!done)
                sched_yield();
        });
        for (int i = 0; i < 2; ++i) {
            VornObject *held = stack->top->elems[base + i];
            same_address += (uintptr_t)held == (encoded[i] ^ key);
            intact += ((int64_t *)held)[2] == 0x700 + i && ((GCObject *)held)->vtable == vtable_of(fixture_class("Parts", "Plain32"));
        }
        stack->top->size = base;
        test_host_start::leave_managed_thread();
    });
    test_host_start::in_gc_safe([&] {
        while (!ready)
            sched_yield();
    });
    ASSERT_EQ(in_nursery.load(), 2);
    int minor = vorn_gc_stats.minor_gc_count;
    sgen_gc_collect(GENERATION_NURSERY);
    EXPECT_EQ(vorn_gc_stats.minor_gc_count - minor, 1);
    // Twice the nursery of other objects: memory the collection freed is reused, so objects it
    // took for dead would read these.
    int size_bits = 0;
    size_t nursery_size = 0;
    vorn_gc_get_nursery(&size_bits, &nursery_size);
    for (size_t allocated = 0; allocated < 2 * nursery_size; allocated += 40)
        new_fixture_object("Parts", "Plain40", 0x55);
    done = true;
    test_host_start::in_gc_safe([&] { holder.join(); });
    EXPECT_EQ(same_address.load(), 2);
    EXPECT_EQ(intact.load(), 2);
}

} // namespace
