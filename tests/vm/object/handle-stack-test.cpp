// Handle stacks: pushes across chunk boundaries, frames and chunk reuse, emptiness, the scan.
#include <gtest/gtest.h>

#include <vector>

#include "utils/threads/vorn-threads.h"
#include "vm/tables/handle-stack.h"
#include "vm/objects/object-layout.h"
#include "support/host-start.h"

namespace {

VornObject *fake(uintptr_t n) { return reinterpret_cast<VornObject *>(n * 16); }

class HandleStack : public testing::Test {
protected:
    void SetUp() override
    {
        // The test thread start-up attached: its own handle stack, empty between calls.
        test_host_start::enter_managed_thread();
        stack = vorn_thread_handle_stack(nullptr);
        ASSERT_NE(stack, nullptr);
        ASSERT_TRUE(vorn_handle_stack_is_empty(stack));
    }
    void TearDown() override { EXPECT_TRUE(vorn_handle_stack_is_empty(stack)); }
    VornHandleStack *stack = nullptr;
};

TEST_F(HandleStack, TheHandleAfterAFullChunkOpensTheNextAndAClosedFrameReusesIt)
{
    VornHandleStackMark mark;
    vorn_stack_mark_record(nullptr, &mark);
    VornHandleChunk *bottom = stack->bottom;
    std::vector<VornObject **> handles;
    for (int i = 1; i <= VORN_HANDLE_CHUNK_SIZE + 1; i++)
        handles.push_back(vorn_handle_new(fake(i), nullptr));
    VornHandleChunk *second = bottom->next;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(stack->top, second);
    EXPECT_EQ(second->prev, bottom);
    EXPECT_EQ(handles[VORN_HANDLE_CHUNK_SIZE - 1], &bottom->elems[VORN_HANDLE_CHUNK_SIZE - 1]);
    EXPECT_EQ(handles[VORN_HANDLE_CHUNK_SIZE], &second->elems[0]);
    for (size_t i = 0; i < handles.size(); i++)
        EXPECT_EQ(*handles[i], fake(i + 1));
    vorn_stack_mark_pop(nullptr, &mark);
    EXPECT_EQ(stack->top, bottom);
    EXPECT_EQ(bottom->next, second);
    // What lies above the second chunk: nothing, unless an earlier test of this thread grew the
    // stack further. The second round links no new chunk.
    VornHandleChunk *above_second = second->next;

    vorn_stack_mark_record(nullptr, &mark);
    for (int i = 1; i <= VORN_HANDLE_CHUNK_SIZE + 1; i++)
        vorn_handle_new(fake(i), nullptr);
    EXPECT_EQ(bottom->next, second);
    EXPECT_EQ(second->next, above_second);
    EXPECT_EQ(second->size, 1);
    vorn_stack_mark_pop(nullptr, &mark);
}

TEST_F(HandleStack, EmptyOnlyAfterTheFrameThatPushedCloses)
{
    VornHandleStackMark mark;
    vorn_stack_mark_record(nullptr, &mark);
    vorn_handle_new(nullptr, nullptr);
    EXPECT_FALSE(vorn_handle_stack_is_empty(stack));
    vorn_stack_mark_pop(nullptr, &mark);
    EXPECT_TRUE(vorn_handle_stack_is_empty(stack));
}

TEST_F(HandleStack, ReturningAValueReplacesTheFrameByOneHandle)
{
    VornHandleStackMark outer;
    vorn_stack_mark_record(nullptr, &outer);
    VornHandleStackMark inner;
    vorn_stack_mark_record(nullptr, &inner);
    for (int i = 0; i < 300; i++)
        vorn_handle_new(fake(i), nullptr);
    VornObject **kept = vorn_handle_new(fake(777), nullptr);
    VornObject **returned = vorn_stack_mark_pop_value(nullptr, &inner, kept);
    EXPECT_EQ(*returned, fake(777));
    EXPECT_EQ(stack->top, stack->bottom);
    EXPECT_EQ(stack->bottom->size, outer.size + 1);
    vorn_stack_mark_pop(nullptr, &outer);
}

void collect(void **slot, void *data) { static_cast<std::vector<void *> *>(data)->push_back(*slot); }

TEST_F(HandleStack, ScanVisitsLiveNonNullSlotsOnlyInTheConservativePass)
{
    VornHandleStackMark mark;
    vorn_stack_mark_record(nullptr, &mark);
    // Fill two chunks, close back into the first, then push again: the dead slots of the second
    // chunk must not be visited.
    for (int i = 1; i <= VORN_HANDLE_CHUNK_SIZE + 10; i++)
        vorn_handle_new(fake(i), nullptr);
    vorn_stack_mark_pop(nullptr, &mark);
    vorn_stack_mark_record(nullptr, &mark);
    vorn_handle_new(fake(1), nullptr);
    vorn_handle_new(nullptr, nullptr);
    vorn_handle_new(fake(3), nullptr);

    std::vector<void *> seen;
    vorn_handle_stack_scan(stack, collect, &seen, true, false);
    EXPECT_TRUE(seen.empty());
    vorn_handle_stack_scan(stack, collect, &seen, false, false);
    EXPECT_EQ(seen, (std::vector<void *>{fake(1), fake(3)}));
    vorn_stack_mark_pop(nullptr, &mark);
}

TEST(HandleStackRecord, StartupLeavesTheStartingThreadsStackEmpty)
{
    // The handles start-up made (the domain's objects, the loaded assemblies' reflection objects)
    // went with the calls that made them: none pins an object for the thread's lifetime.
    VornHandleStack *stack = vorn_thread_handle_stack(nullptr);
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(vorn_handle_stack_is_empty(stack));
    EXPECT_EQ(stack->bottom->size, 0);
}

TEST(HandleStackRecord, FreeOfNullDoesNothingAndAFreshStackIsEmpty)
{
    vorn_handle_stack_free(nullptr);
    VornHandleStack *stack = vorn_handle_stack_alloc();
    EXPECT_TRUE(vorn_handle_stack_is_empty(stack));
    EXPECT_EQ(stack->top, stack->bottom);
    EXPECT_EQ(stack->bottom->prev, nullptr);
    EXPECT_EQ(stack->bottom->next, nullptr);
    vorn_handle_stack_free(stack);
}

} // namespace
