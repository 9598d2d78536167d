// Tests of hazard pointers and small ids: id hand-out and reuse, deferred frees and their
// drains, the signal-handler save and restore, and publication against concurrent frees on
// the fenced and the light read.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "eglib/glib.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/memory/vorn-mmap.h"
#include "utils/threads/threads-doubles.h"
#include "utils/threads/vorn-threads.h"

namespace {

// Publishes pointers in per-thread hazard slots, asks for frees and checks whether each free ran
// at once or was queued until the slot was cleared. The hazard table, the queue of deferred frees
// and the counters here belong to the whole process, so tests drain the queue first and compare
// with a count taken beforehand instead of expecting absolute numbers. threads_test_init has to
// come first, inside the child process for a death test. A helper thread attaches before it
// publishes and detaches before it ends. Steps that depend on another thread are ordered by
// atomics and joins, not by timing.
std::atomic<int> freed_count{0};
// Ignores the pointer and only counts, so tests can pass static or local memory as the block to
// free.
void count_free(void*) { freed_count++; }

// Holds just the latest size reported, so a test must read it directly after the free it is
// interested in.
std::atomic<uint32_t> last_queue_size{0};
void remember_queue_size(uint32_t size) { last_queue_size = size; }

TEST(HazardPointers, FirstAttachedThreadGetsId64)
{
    // The threadsafe style runs the test binary again for the child, so ids taken by earlier tests
    // in this process do not count there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process: the reserved ids 0 to 63 are taken, the first thread gets 64.
    EXPECT_EXIT(
        {
            threads_test_init();
            exit(vorn_thread_info_get_small_id() == 64 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Shows that a detached thread loses its id at once, while the id itself becomes available again
// only as the search for a free id moves round to it.
TEST(HazardPointers, DetachFreesTheIdAndHintRotates)
{
    threads_test_init();
    // Both start at -1, so a thread that never received an id fails the check for at least 64.
    int first = -1, after = -1;
    std::thread t([&] {
        vorn_thread_info_attach();
        first = vorn_thread_info_get_small_id();
        vorn_thread_info_detach();
        after = vorn_thread_info_get_small_id();
    });
    t.join();
    EXPECT_GE(first, 64);
    EXPECT_EQ(after, -1);
    // The freed id comes back once the rotating search reaches it.
    std::vector<int> taken;
    bool found = false;
    // Ids are held while searching, so each call has to hand out a different one and must in the
    // end reach the freed id. The limit of 4096 ends the loop if it never does.
    for (int i = 0; i < 4096 && !found; i++) {
        taken.push_back(vorn_thread_small_id_alloc());
        found = taken.back() == first;
    }
    EXPECT_TRUE(found);
    // Gives back the ids, including the one searched for, so that later tests in the same process
    // find them free.
    for (int id : taken)
        vorn_thread_small_id_free(id);
}

// Follows one block through the deferral: published by the reader, refused by the try-free, kept
// by a full drain, and freed once the slot is clear.
TEST(HazardPointers, PublishedPointerDefersItsFree)
{
    threads_test_init();
    vorn_hazard_pointer_install_free_queue_size_callback(remember_queue_size);
    static int block;
    void* shared = &block;
    // Handshake between the threads: 1 means the reader has published the block, 2 tells it to
    // clear its slot.
    std::atomic<int> stage{0};
    std::thread reader([&] {
        vorn_thread_info_attach();
        VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
        void* p = vorn_get_hazardous_pointer(reinterpret_cast<void* volatile*>(&shared), hp, 1);
        EXPECT_EQ(p, &block);
        stage = 1;
        wait_or_abort([&] { return stage.load() == 2; });
        vorn_hazard_pointer_clear(hp, 1);
        stage = 3;
        vorn_thread_info_detach();
    });
    wait_or_abort([&] { return stage.load() == 1; });
    // Empties the queue of what earlier tests left behind, since a leftover freed later would also
    // raise freed_count and spoil the comparison.
    vorn_thread_hazardous_try_free_all();
    int before = freed_count.load();
    uint32_t queued_before = vorn_hazard_pointer_delayed_free_count();
    // False means the block was queued and not freed. The callback has then reported a queue one
    // longer than before.
    EXPECT_FALSE(vorn_thread_hazardous_try_free(&block, count_free));
    EXPECT_EQ(freed_count.load(), before);
    EXPECT_EQ(last_queue_size.load(), queued_before + 1);
    vorn_thread_hazardous_try_free_all();
    EXPECT_EQ(freed_count.load(), before) << "still published: must stay queued";
    // Only now may the reader clear slot 1. Moving this above the drain would let the block go
    // while the test still expects it to be held.
    stage = 2;
    reader.join(); // its detach drains the queue too: let it finish first
    vorn_thread_hazardous_try_free_all();
    EXPECT_EQ(freed_count.load(), before + 1);
    // Null takes the callback out again, so frees queued by later tests no longer reach
    // remember_queue_size.
    vorn_hazard_pointer_install_free_queue_size_callback(nullptr);
}

TEST(HazardPointers, TryFreeSomeFreesTenAtATime)
{
    threads_test_init();
    // The queue has to be empty here: an older entry would use up one of the ten frees counted
    // below.
    vorn_thread_hazardous_try_free_all();
    ASSERT_EQ(vorn_hazard_pointer_delayed_free_count(), 0u);
    static int blocks[25];
    // Queues the blocks without trying to free them, so 25 entries wait although no slot names
    // them. The partial drain then takes 10 and leaves 15, and the full drain takes the rest.
    for (int& b : blocks)
        vorn_thread_hazardous_queue_free(&b, count_free);
    int before = freed_count.load();
    vorn_thread_hazardous_try_free_some();
    EXPECT_EQ(freed_count.load(), before + 10);
    EXPECT_EQ(vorn_hazard_pointer_delayed_free_count(), 15u);
    vorn_thread_hazardous_try_free_all();
    EXPECT_EQ(freed_count.load(), before + 25);
}

TEST(HazardPointers, SignalHandlerSaveAndRestore)
{
    threads_test_init();
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    // With the slots empty the save has nothing to put aside and answers -1 without taking an
    // overflow record. The restore accepts that -1 and does nothing, so a caller can pass the
    // answer on unchecked.
    vorn_hazard_pointer_clear_all(hp);
    EXPECT_EQ(vorn_hazard_pointer_save_for_signal_handler(), -1);
    vorn_hazard_pointer_restore_for_signal_handler(-1);

    static int a, b;
    // Slots 0 and 2 are filled and slot 1 stays null, so the restore has to put each pointer back
    // under its own index and not just in order.
    vorn_hazard_pointer_set(hp, 0, &a);
    vorn_hazard_pointer_set(hp, 2, &b);
    // The save moves the pointers to an overflow record and empties the thread's own slots, which
    // leaves them free for a handler to use. The answer is the number of that record and is needed
    // for the restore.
    int saved = vorn_hazard_pointer_save_for_signal_handler();
    ASSERT_GE(saved, 0);
    ASSERT_LT(saved, HAZARD_TABLE_OVERFLOW);
    EXPECT_EQ(hp->hazard_pointers[0], nullptr);
    EXPECT_TRUE(vorn_hazard_pointer_is_hazardous(&a)) << "the overflow record still protects it";
    vorn_hazard_pointer_restore_for_signal_handler(saved);
    EXPECT_EQ(hp->hazard_pointers[0], &a);
    EXPECT_EQ(hp->hazard_pointers[2], &b);
    vorn_hazard_pointer_clear_all(hp);
    // Clearing the thread's slots is enough to release a, which shows that the restore also
    // emptied the overflow record.
    EXPECT_FALSE(vorn_hazard_pointer_is_hazardous(&a));
}

TEST(HazardPointers, ThreadWithoutIdGetsTheEmergencyRecordWithAWarning)
{
    threads_test_init();
    // Static because the log handler is a plain function pointer and its lambda cannot capture. It
    // is cleared since it outlives one run of the test.
    static std::string logged;
    logged.clear();
    GLogFunc previous = vorneg_log_set_default_handler(
        [](const char*, uint32_t level, const char* message, void*) {
            if (level == G_LOG_LEVEL_WARNING)
                logged += message;
        },
        nullptr);
    VornThreadHazardPointers* own = vorn_hazard_pointer_get();
    VornThreadHazardPointers* other = nullptr;
    // This thread never attaches, so it has no small id when it asks for its record. It must still
    // get a usable record, and not the one of the main thread.
    std::thread t([&] { other = vorn_hazard_pointer_get(); });
    t.join();
    // Put back after the join, when the thread's warning has already been logged, and before the
    // checks.
    vorneg_log_set_default_handler(previous, nullptr);
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, own);
    EXPECT_NE(logged.find("may have been prematurely finalized"), std::string::npos) << logged;
}

// The first initialisation has already run in the child, so calling vorn_thread_info_init again
// trips its check on the ids it is handed.
TEST(HazardPointersDeathTest, SecondInitialisationFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            threads_test_init();
            vorn_thread_info_init(sizeof(TestThreadInfo));
        },
        "small_id == i");
}

// Slots run from 0 to 2, so 3 is the first index out of range. For the ids, the first free clears
// the bit in the table and the second finds it already clear.
TEST(HazardPointersDeathTest, BadSlotAndDoubleFreeFail)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            threads_test_init();
            void* p = nullptr;
            vorn_get_hazardous_pointer(&p, vorn_hazard_pointer_get(), 3);
        },
        "hazard_index");
    EXPECT_DEATH(
        {
            threads_test_init();
            int id = vorn_thread_small_id_alloc();
            vorn_thread_small_id_free(id);
            vorn_thread_small_id_free(id);
        },
        "vorn_bitset_test_fast \\(small_id_table, id\\)");
}

// Small ids out of range, signal-handler restores that do not match a save, more nested saves
// than there are overflow records, more ids than the table holds and a table that cannot be
// reserved each fail their assertion.
TEST(HazardPointersDeathTest, IdAndOverflowMisuseFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Static so that the lambdas can name it without capturing, which they must not do if they are
    // to convert to plain function pointers.
    static int pointee;
    struct Case {
        const char* name;
        void (*run)();
        // Matched as a regular expression, hence the escaped parentheses and square brackets.
        const char* message;
    } cases[] = {
        {"free of a negative id", [] { vorn_thread_small_id_free(-1); },
         "condition `id >= 0 && GINT_TO_UINT\\(id\\) < small_id_table->size' not met"},
        {"free past the id table", [] { vorn_thread_small_id_free(1 << 20); },
         "condition `id >= 0 && GINT_TO_UINT\\(id\\) < small_id_table->size' not met"},
        {"restore of an id past the overflow records", [] { vorn_hazard_pointer_restore_for_signal_handler(64); },
         "condition `small_id < HAZARD_TABLE_OVERFLOW' not met"},
        {"restore of an overflow record never saved", [] { vorn_hazard_pointer_restore_for_signal_handler(5); },
         "condition `overflow_busy \\[small_id\\]' not met"},
        {"restore over published pointers",
         [] {
             VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
             vorn_hazard_pointer_set(hp, 1, &pointee);
             int saved = vorn_hazard_pointer_save_for_signal_handler();
             // The save has just emptied slot 1. Filling it again means the restore would
             // overwrite a published pointer, and it asserts instead.
             vorn_hazard_pointer_set(hp, 1, &pointee);
             vorn_hazard_pointer_restore_for_signal_handler(saved);
         },
         "condition `!hp->hazard_pointers \\[i\\]' not met"},
        {"a 65th nested save",
         [] {
             VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
             // The bound is inclusive: with 64 overflow records, saves 1 to 64 take records 0 to
             // 63 and save 65 finds none.
             for (int i = 0; i <= HAZARD_TABLE_OVERFLOW; i++) {
                 // Has to be set again in each round, because the save empties the slot and a save
                 // with empty slots takes no record.
                 vorn_hazard_pointer_set(hp, 0, &pointee);
                 vorn_hazard_pointer_save_for_signal_handler();
             }
         },
         "condition `small_id < HAZARD_TABLE_OVERFLOW' not met"},
        {"more ids than the table holds",
         [] {
             // The loop alone asks for one id more than the table can hold, so it fails no matter
             // how many ids the initialisation has already taken.
             for (int i = 0; i <= HAZARD_TABLE_MAX_SIZE; i++)
                 vorn_thread_small_id_alloc();
         },
         "condition `id < HAZARD_TABLE_MAX_SIZE' not met"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(
            {
                threads_test_init();
                c.run();
            },
            c.message)
            << c.name;
    }
    // The limit is set before the initialisation, so reserving the hazard table is what fails.
    EXPECT_DEATH(
        {
            vorn_valloc_set_limit(1);
            threads_test_init();
        },
        "condition `hazard_table != NULL' not met");
}

// Readers follow a shared pointer that a writer keeps replacing and freeing through the
// hazard layer; a reader must never see a block after its free. The cases pair each read with
// the free its blocks need: the fenced read with the plain try-free, the light read (with the
// compiler barrier, then switched to the fence) with the barriered one.
struct ReadPath {
    const char* name;
    // Chooses both halves of the pair: the read used by the readers and the try-free used by the
    // writer. They must change together.
    bool light;
    bool light_reads_on;
};

class HazardReadPaths : public testing::TestWithParam<ReadPath> {};

TEST_P(HazardReadPaths, ReadersNeverSeeFreedBlocks)
{
    threads_test_init();
    const ReadPath path = GetParam();
    // Set before the first reader starts, so that no read is under way while the mode changes.
    bool previous = vorn_hazard_pointer_set_process_barrier(path.light_reads_on);
    struct Block {
        std::atomic<int> alive;
    };
    auto free_block = [](void* p) {
        // Marks the block dead before releasing it, which gives a reader that comes too late a
        // value other than 1 to notice.
        static_cast<Block*>(p)->alive = 0;
        delete static_cast<Block*>(p);
    };
    static std::atomic<Block*> current;
    current = new Block{{1}};
    constexpr int kReaders = 7;
    std::atomic<bool> stop{false}, bad{false};
    std::atomic<int> readers_started{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; t++) {
        readers.emplace_back([&] {
            vorn_thread_info_attach();
            VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
            // The hazard reads take the address of a raw pointer, so the atomic is viewed as the
            // pointer it holds.
            auto* shared = reinterpret_cast<void* volatile*>(&current);
            bool counted = false;
            while (!stop.load()) {
                void* read = path.light ? vorn_get_hazardous_pointer_light(shared, hp, 0)
                                        : vorn_get_hazardous_pointer(shared, hp, 0);
                // The block may be touched only between the read that published it and the clear
                // below; after the clear the writer is free to delete it.
                if (static_cast<Block*>(read)->alive.load() != 1)
                    bad = true;
                vorn_hazard_pointer_clear(hp, 0);
                // Counted once, and only after a complete read, so the writer starts when each
                // reader has really been through the loop.
                if (!counted)
                    readers_started++;
                counted = true;
            }
            vorn_thread_info_detach();
        });
    }
    // A start barrier: with few cores the writer could otherwise finish before any reader runs.
    wait_or_abort([&] { return readers_started.load() == kReaders; });
    for (int i = 0; i < 20000; i++) {
        // The block is taken out of the shared pointer before it is offered for freeing. In the
        // other order a reader could still pick it up after the slots had been searched.
        Block* old = current.exchange(new Block{{1}});
        if (path.light)
            vorn_thread_hazardous_try_free_barriered(old, free_block);
        else
            vorn_thread_hazardous_try_free(old, free_block);
        // A full drain in every hundredth round, 200 in all, stops deferred blocks from piling up
        // and adds more frees that race the readers.
        if (i % 100 == 0)
            vorn_thread_hazardous_try_free_all();
    }
    stop = true;
    for (auto& r : readers)
        r.join();
    // The readers cleared their slots before they ended, so this drain has to empty the queue.
    vorn_thread_hazardous_try_free_all();
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(vorn_hazard_pointer_delayed_free_count(), 0u);
    // The last block was never replaced and so never went to the hazard layer; with the readers
    // gone it can be deleted directly.
    delete current.load();
    vorn_hazard_pointer_set_process_barrier(previous);
}

// The names become part of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, HazardReadPaths,
                         testing::Values(ReadPath{"Fenced", false, false}, ReadPath{"LightWithProcessBarrier", true, true},
                                         ReadPath{"LightFallingBackToTheFence", true, false}),
                         [](const testing::TestParamInfo<ReadPath>& info) { return std::string(info.param.name); });

// Light reads skip the fence exactly when the system grants this process the expedited barrier.
TEST(HazardPointers, LightReadsFollowWhatTheSystemGrants)
{
    threads_test_init();
    long supported = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    // The query answers a mask of supported commands, or -1 on failure. The test for more than 0
    // matters because -1 has every bit set and would otherwise look like a grant.
    bool expedited = supported > 0 && (supported & MEMBARRIER_CMD_PRIVATE_EXPEDITED);
    EXPECT_EQ(vorn_hazard_pointer_set_process_barrier(true), expedited);
    // The call answers the mode in effect after it, not the one before: switching off gives false
    // even directly after a successful switch on.
    EXPECT_FALSE(vorn_hazard_pointer_set_process_barrier(false));
    EXPECT_EQ(vorn_hazard_pointer_set_process_barrier(true), expedited);
}

// The barriered try-free still defers a block a light reader has published.
TEST(HazardPointers, BarrieredFreeDefersAPublishedBlock)
{
    threads_test_init();
    vorn_thread_hazardous_try_free_all();
    static int block;
    void* shared = &block;
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    // The same thread publishes and frees here, so its own slots count as well when the try-free
    // looks for the block.
    EXPECT_EQ(vorn_get_hazardous_pointer_light(reinterpret_cast<void* volatile*>(&shared), hp, 2), &block);
    int before = freed_count.load();
    EXPECT_FALSE(vorn_thread_hazardous_try_free_barriered(&block, count_free));
    vorn_thread_hazardous_try_free_all();
    EXPECT_EQ(freed_count.load(), before);
    // Slot 2 was the one thing holding the block back, so the next drain frees it.
    vorn_hazard_pointer_clear(hp, 2);
    vorn_thread_hazardous_try_free_all();
    EXPECT_EQ(freed_count.load(), before + 1);
}

} // namespace
