// Interlocked operations (results, wrapping, null locations) and the LIFO semaphore calls
// (forged and deleted values, timeouts, counts).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "threads-fixture.h"
#include "utils/locks/vorn-lifo-semaphore.h"
#include "vm/icalls/thread-icall-entries.h"
#include "vm/threads/threads.h"

namespace threads_test {
namespace {

using Interlocked = ThreadsTest;

// Each row runs its operation twice, first on a real location and then on a null one. Increment,
// decrement and add answer with the new value, while exchange and compare-exchange answer with the
// old one, so the result and the stored value need separate columns.
TEST_F(Interlocked, IntOperationsAnswerAsSpecified)
{
    struct Case {
        const char *name;
        // The value before the call, the value returned and the value left behind. The exchange
        // row starts at 3, returns 3 and leaves 9; the compare-exchange miss returns 5 and leaves
        // 5, because the comparand is 4.
        int32_t start, result, after;
        // The lambdas capture nothing, so they convert to this plain pointer, and calls with two
        // or three arguments fit a slot that takes just the location.
        int32_t (*op)(int32_t *);
    } cases[] = {
        {"increment", 41, 42, 42, ves_icall_System_Threading_Interlocked_Increment_Int},
        {"increment wraps", INT32_MAX, INT32_MIN, INT32_MIN, ves_icall_System_Threading_Interlocked_Increment_Int},
        {"decrement", 0, -1, -1, ves_icall_System_Threading_Interlocked_Decrement_Int},
        {"add", 5, 12, 12, [](int32_t *l) { return ves_icall_System_Threading_Interlocked_Add_Int(l, 7); }},
        {"add wraps", INT32_MIN, INT32_MAX, INT32_MAX,
         [](int32_t *l) { return ves_icall_System_Threading_Interlocked_Add_Int(l, -1); }},
        {"exchange", 3, 3, 9, [](int32_t *l) { return ves_icall_System_Threading_Interlocked_Exchange_Int(l, 9); }},
        {"compare-exchange hit", 4, 4, 8,
         [](int32_t *l) { return ves_icall_System_Threading_Interlocked_CompareExchange_Int(l, 8, 4); }},
        {"compare-exchange miss", 5, 5, 5,
         [](int32_t *l) { return ves_icall_System_Threading_Interlocked_CompareExchange_Int(l, 8, 4); }},
    };
    for (const Case &c : cases) {
        // A fresh local for every row, so that no row starts from what the row before it left.
        int32_t location = c.start;
        EXPECT_EQ(c.op(&location), c.result) << c.name;
        EXPECT_EQ(location, c.after) << c.name;
        // A null location gives the result 0 plus a pending exception, not a fault. The 0 alone
        // would look like a valid answer, so the exception is checked as well.
        EXPECT_EQ(c.op(nullptr), 0) << c.name;
        EXPECT_EQ(describe(take_pending()), "System.NullReferenceException()") << c.name;
    }
}

TEST_F(Interlocked, LongAndObjectOperations)
{
    // One variable runs through all the long operations, so their order matters: INT64_MAX wraps
    // to INT64_MIN, adding -1 wraps it back, the decrement leaves INT64_MAX - 1, and the exchange
    // and compare-exchange then store 5 and 6.
    int64_t l = INT64_MAX;
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_Increment_Long(&l), INT64_MIN);
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_Add_Long(&l, -1), INT64_MAX);
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_Decrement_Long(&l), INT64_MAX - 1);
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_Exchange_Long(&l, 5), INT64_MAX - 1);
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_CompareExchange_Long(&l, 6, 5), 5);
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_Read_Long(&l), 6);
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_Read_Long(nullptr), 0);
    EXPECT_EQ(describe(take_pending()), "System.NullReferenceException()");
    int32_t i = 1;
    // 9 is neither of the two expected answers, so the check after the miss also shows that the
    // call writes the flag when nothing is swapped.
    uint8_t success = 9;
    // The arguments are location, new value, comparand. Here i is 1 and the comparand is 3, so
    // nothing is stored. The call below hits and returns 1 as well, so the success flag is what
    // tells the two apart.
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_CompareExchange_Int_Success(&i, 2, 3, &success), 1);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(ves_icall_System_Threading_Interlocked_CompareExchange_Int_Success(&i, 2, 1, &success), 1);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(i, 2);
    VornObject *a = new_object(), *b = new_object(), *slot = a, *result = nullptr;
    // The object forms take the value, the comparand and the result by address. The old content of
    // the slot comes back through result.
    ves_icall_System_Threading_Interlocked_Exchange_Object(&slot, &b, &result);
    EXPECT_EQ(result, a);
    EXPECT_EQ(slot, b);
    ves_icall_System_Threading_Interlocked_CompareExchange_Object(&slot, &a, &a, &result);
    EXPECT_EQ(result, b) << "comparand differs: no swap";
    EXPECT_EQ(slot, b);
    // The slot still holds b after the miss above, so this comparand matches and a goes back in.
    ves_icall_System_Threading_Interlocked_CompareExchange_Object(&slot, &a, &b, &result);
    EXPECT_EQ(slot, a);
    ves_icall_System_Threading_Interlocked_Exchange_Object(nullptr, &b, &result);
    EXPECT_EQ(describe(take_pending()), "System.NullReferenceException()");
    ves_icall_System_Threading_Interlocked_MemoryBarrierProcessWide();
}

TEST_F(Interlocked, ConcurrentIncrementsAreAllCounted)
{
    constexpr int kThreads = 8, kRounds = 20000;
    // Both totals are plain variables, so the calls themselves must supply the atomicity. A single
    // lost update would leave a final value short.
    int64_t total = 0;
    int32_t small = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; i++) {
                ves_icall_System_Threading_Interlocked_Increment_Long(&total);
                ves_icall_System_Threading_Interlocked_Add_Int(&small, 2);
            }
        });
    // Every thread is joined before the plain totals are read; until then a worker could still be
    // adding to them.
    for (auto &t : threads)
        join_gc_safe(t);
    // 8 threads with 20000 rounds each give 160000 here and, in steps of 2, 320000 in small.
    EXPECT_EQ(total, (int64_t)kThreads * kRounds);
    EXPECT_EQ(small, 2 * kThreads * kRounds);
}

using LifoSemaphores = ThreadsTest;

// Waiting, releasing and deleting must all refuse a bad value with this same text.
constexpr const char *kBadSemaphore = "System.ArgumentException(Invalid semaphore handle.|semaphore)";

TEST_F(LifoSemaphores, ForgedAndDeletedValuesAreRefused)
{
    int64_t forged_storage[8] = {};
    // The last entry is a readable, aligned address, so reading through it would not fault. It has
    // to be refused because it is no live semaphore, not because the memory is missing.
    intptr_t forged[] = {0, 1, -1, reinterpret_cast<intptr_t>(forged_storage)};
    for (intptr_t value : forged) {
        // The timeout 0 and the count 1 below are valid in themselves, so the refusal can come
        // from nothing but the forged value. The exception is taken after each call, so that each
        // call answers for itself.
        EXPECT_FALSE(ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(value, 0));
        EXPECT_EQ(describe(take_pending()), kBadSemaphore);
        ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal(value, 1);
        EXPECT_EQ(describe(take_pending()), kBadSemaphore);
        ves_icall_System_Threading_LowLevelLifoSemaphore_DeleteInternal(value);
        EXPECT_EQ(describe(take_pending()), kBadSemaphore);
    }
    for (int64_t word : forged_storage)
        EXPECT_EQ(word, 0) << "a forged value is never written through";
    intptr_t sem = ves_icall_System_Threading_LowLevelLifoSemaphore_InitInternal();
    // Deleting leaves the number in sem unchanged, and the two calls that follow use it as a stale
    // value. The first delete must succeed without an exception.
    ves_icall_System_Threading_LowLevelLifoSemaphore_DeleteInternal(sem);
    EXPECT_EQ(take_pending(), nullptr);
    ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal(sem, 1);
    EXPECT_EQ(describe(take_pending()), kBadSemaphore) << "deleted";
    ves_icall_System_Threading_LowLevelLifoSemaphore_DeleteInternal(sem);
    EXPECT_EQ(describe(take_pending()), kBadSemaphore) << "deleted twice";
}

TEST_F(LifoSemaphores, WaitReleaseAndTimeouts)
{
    intptr_t sem = ves_icall_System_Threading_LowLevelLifoSemaphore_InitInternal();
    // A new semaphore has a count of zero. Running out of time is an ordinary false result and
    // leaves no exception.
    EXPECT_FALSE(ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(sem, 0));
    EXPECT_EQ(take_pending(), nullptr);
    // -1 is accepted as a timeout further down; -2 is the first value below it and is refused.
    EXPECT_FALSE(ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(sem, -2));
    // rfind with position 0 returns 0 just when the text starts with the prefix, so the rest of
    // the message is left open.
    EXPECT_EQ(describe(take_pending()).rfind("System.ArgumentOutOfRangeException(timeoutMs", 0), 0u);
    ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal(sem, -1);
    EXPECT_EQ(describe(take_pending()).rfind("System.ArgumentOutOfRangeException(releaseCount", 0), 0u);
    // A count of 2 serves exactly two waits. The third finds nothing and gives up after its 10 ms,
    // which also shows that the refused release of -1 changed no count.
    ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal(sem, 2);
    EXPECT_TRUE(ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(sem, 0));
    EXPECT_TRUE(ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(sem, -1));
    EXPECT_FALSE(ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(sem, 10));
    EXPECT_EQ(take_pending(), nullptr);
    // Deleting while a waiter sleeps: the waiter keeps the semaphore alive until it leaves.
    std::atomic<int> result{-1};
    std::thread waiter([&] { result = ves_icall_System_Threading_LowLevelLifoSemaphore_TimedWaitInternal(sem, 2000); });
    // Delete only once the waiter sleeps in the semaphore (bounded, for a slow machine).
    auto *waited_on = reinterpret_cast<VornLifoSemaphore *>(sem);
    // The head becomes non-null when a waiter is queued. The acquire load is needed because the
    // waiter's thread writes it, and 10000 rounds of 1 ms limit the loop to roughly ten seconds.
    for (int i = 0; !__atomic_load_n(&waited_on->head, __ATOMIC_ACQUIRE) && i < 10000; ++i)
        poll_and_sleep(std::chrono::milliseconds(1));
    // The release comes before the delete, so the sleeping waiter is handed a count and answers 1.
    // A wait that ran out would answer 0, and one that had not finished would leave -1.
    ves_icall_System_Threading_LowLevelLifoSemaphore_ReleaseInternal(sem, 1);
    ves_icall_System_Threading_LowLevelLifoSemaphore_DeleteInternal(sem);
    join_gc_safe(waiter);
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(take_pending(), nullptr);
}

} // namespace
} // namespace threads_test
