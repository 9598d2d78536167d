// Gray queues: sections, spreading, section hand-over, stealing and sharing (also against a
// running owner), free-list trimming and the section queue, on private queues in a process whose collector
// is the engine's.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "sgen/core/sgen-gray.h"
#include "sgen/core/sgen-internal.h"
#include "sgen/parts/sgen-parts-engine.h"
#include "support/death-test-child.h"

using sgen_parts::as_registered_thread;

namespace {

// Drives gray queues through pushes, pops, spreads, steals and shares, and checks that entries are
// neither lost nor doubled. push numbers its entries in both object and descriptor, so a test
// recognises an entry wherever it turns up. A queue is a linked list of sections of up to 509
// entries: the owner works at the head (first, cursor), while a stealer takes the tail (last). A
// section taken out belongs to the taker, who frees it or hands it back. The fatal checks expect a
// child process to die, and the last two tests set an owner against a live stealer.
class GrayQueueTest : public ::testing::Test {
protected:
    void SetUp() override { sgen_gray_object_queue_init(&queue, nullptr, false); }
    // Tests that call this in a loop must follow it with SetUp, because the framework calls it
    // once more at the end.
    void TearDown() override
    {
        GCObject *obj;
        SgenDescriptor desc;
        while (GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, false)) {
        }
        vorn_os_mutex_destroy(&queue.steal_mutex);
    }
    void push(int n, int from = 1)
    {
        for (int i = 0; i < n; ++i)
            GRAY_OBJECT_ENQUEUE(&queue, object(from + i), (SgenDescriptor)(from + i), false);
    }
    // Gives each number its own 8-aligned address, such as 24 for 3. Nothing is stored there, so
    // the pointer may be compared but not followed.
    static GCObject *object(int i) { return (GCObject *)(uintptr_t)(i * 8); }
    int count_entries()
    {
        int total = 0;
        // The head's fill comes from cursor, which points at its newest entry: on entries[9] it
        // counts 10. The sections behind it have a settled size. An empty queue gives 0.
        for (GrayQueueSection *s = queue.first; s; s = s->next)
            total += s == queue.first ? (int)(queue.cursor - &s->entries[0] + 1) : s->size;
        return total;
    }
    int free_list_length()
    {
        int n = 0;
        for (GrayQueueSection *s = queue.free_list; s; s = s->next)
            ++n;
        return n;
    }
    SgenGrayQueue queue;
};

TEST_F(GrayQueueTest, The510thPushOpensASecondSection)
{
    push(509);
    EXPECT_EQ(queue.num_sections, 1);
    push(1, 510);
    EXPECT_EQ(queue.num_sections, 2);
    // The full section is now the tail and must carry its own size, because cursor has moved to
    // the new head.
    EXPECT_EQ(queue.last->size, 509);
    for (int i = 510; i >= 1; --i) {
        GCObject *obj;
        SgenDescriptor desc;
        ASSERT_TRUE(GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, false));
        ASSERT_EQ(obj, object(i));
        ASSERT_EQ(desc, (SgenDescriptor)i);
    }
    EXPECT_EQ(queue.num_sections, 0);
    EXPECT_EQ(queue.cursor, nullptr);
    EXPECT_EQ(queue.first, nullptr);
    EXPECT_EQ(free_list_length(), 2);
    GrayQueueEntry entry = sgen_gray_object_dequeue(&queue, false);
    EXPECT_EQ(entry.obj, nullptr);
}

TEST_F(GrayQueueTest, StealingTakesTheTailOnlyWhenTwoSectionsExist)
{
    push(509);
    // A lone section is the one the owner works in, so a stealer gets nothing even when it is
    // full.
    EXPECT_EQ(sgen_gray_object_steal_section(&queue), nullptr);
    push(10, 510);
    GrayQueueSection *stolen = sgen_gray_object_steal_section(&queue);
    ASSERT_NE(stolen, nullptr);
    EXPECT_EQ(stolen->size, 509);
    EXPECT_EQ(stolen->entries[0].obj, object(1));
    EXPECT_EQ(queue.num_sections, 1);
    EXPECT_EQ(count_entries(), 10);
    sgen_free_internal(stolen, INTERNAL_MEM_GRAY_QUEUE);
    // The head takes 499 of these and a new section the other 101, so two sections exist again and
    // the null below can only come from the held mutex.
    push(600, 1000);
    vorn_os_mutex_lock(&queue.steal_mutex);
    // The mutex is unlocked only after join, so a steal that waited for it would hang here; it has
    // to give up instead.
    std::thread other([&] { EXPECT_EQ(sgen_gray_object_steal_section(&queue), nullptr); });
    other.join();
    vorn_os_mutex_unlock(&queue.steal_mutex);
}

struct ShareCase {
    int entries;
    int shared;    // entries in the shared section, 0: none shared
    int first_shared; // the object number at its bottom
    int sections_left;
};

// The owner's share: the tail section when there are two, else the older half of the head; what
// stays pops in the same order as before, minus what was given.
TEST_F(GrayQueueTest, SharingGivesTheTailOrTheOlderHalfOfTheHead)
{
    // Half is rounded down: 509 / 2 gives 254 and 3 / 2 gives 1. A single entry has no older half
    // and stays with the owner. 519 entries make a head of 10 and a tail of 509, and the whole
    // tail goes.
    const ShareCase cases[] = {
        {0, 0, 0, 0}, {1, 0, 0, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {509, 254, 1, 1}, {519, 509, 1, 1},
    };
    for (const ShareCase &c : cases) {
        TearDown();
        SetUp();
        push(c.entries);
        GrayQueueSection *shared = sgen_gray_object_share_section(&queue);
        EXPECT_EQ(queue.num_sections, c.sections_left) << c.entries;
        std::vector<char> seen((size_t)c.entries + 1, 0);
        if (!c.shared) {
            EXPECT_EQ(shared, nullptr) << c.entries;
        } else {
            ASSERT_NE(shared, nullptr) << c.entries;
            EXPECT_EQ(shared->size, c.shared) << c.entries;
            EXPECT_EQ(shared->entries[0].obj, object(c.first_shared)) << c.entries;
            for (int i = 0; i < shared->size; ++i)
                ++seen[(size_t)shared->entries[i].desc];
            sgen_free_internal(shared, INTERNAL_MEM_GRAY_QUEUE);
        }
        GCObject *obj;
        SgenDescriptor desc;
        // Starts one above the highest number, so the first pop passes and each later one must be
        // lower. For 3 entries with 1 shared, the pops are 3 and 2.
        int previous = c.entries + 1;
        while (GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, false)) {
            EXPECT_LT((int)desc, previous) << c.entries;
            EXPECT_EQ(obj, object((int)desc)) << c.entries;
            previous = (int)desc;
            ++seen[(size_t)desc];
        }
        for (int i = 1; i <= c.entries; ++i)
            ASSERT_EQ(seen[(size_t)i], 1) << c.entries << " entry " << i;
    }
}

struct SpreadCase {
    int entries, wanted, sections;
    std::vector<int> sizes; // head first
};

TEST_F(GrayQueueTest, SpreadingBalancesSections)
{
    // Three entries cannot fill eight sections, so they end up one to a section. 1000 entries
    // start as 491 and 509 and are evened out to 250 each; 1001 leave one section with an extra
    // entry. 600 already take more sections than the one wanted and stay at 91 and 509.
    const SpreadCase cases[] = {
        {3, 8, 3, {1, 1, 1}},
        {1000, 4, 4, {250, 250, 250, 250}},
        {1001, 4, 4, {250, 250, 251, 250}},
        {600, 1, 2, {91, 509}},
    };
    for (const SpreadCase &c : cases) {
        TearDown();
        SetUp();
        push(c.entries);
        sgen_gray_object_spread(&queue, c.wanted);
        EXPECT_EQ(queue.num_sections, c.sections) << c.entries;
        std::vector<int> sizes;
        std::set<GCObject *> seen;
        while (GrayQueueSection *s = sgen_gray_object_dequeue_section(&queue)) {
            sizes.push_back(s->size);
            for (int i = 0; i < s->size; ++i)
                seen.insert(s->entries[i].obj);
            sgen_free_internal(s, INTERNAL_MEM_GRAY_QUEUE);
        }
        EXPECT_EQ(sizes, c.sizes) << c.entries;
        // The expected sizes add up to the number of entries, so this many distinct objects means
        // none was lost or copied twice.
        EXPECT_EQ((int)seen.size(), c.entries);
    }
}

TEST_F(GrayQueueTest, SectionHandOverKeepsCounts)
{
    push(20);
    GrayQueueSection *section = sgen_gray_object_dequeue_section(&queue);
    ASSERT_NE(section, nullptr);
    // Until now cursor told how full the head was; taking the section out has to store that in
    // size.
    EXPECT_EQ(section->size, 20);
    EXPECT_EQ(queue.first, nullptr);
    EXPECT_EQ(queue.num_sections, 0);
    push(5, 100);
    sgen_gray_object_enqueue_section(&queue, section, false);
    EXPECT_EQ(queue.num_sections, 2);
    // 20 are counted through cursor in the new head and 5 through the size of the old one, so the
    // hand-over must both move cursor and settle that size.
    EXPECT_EQ(count_entries(), 25);
    GCObject *obj;
    SgenDescriptor desc;
    ASSERT_TRUE(GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, false));
    EXPECT_EQ(obj, object(20));
}

TEST_F(GrayQueueTest, TrimmingKeeps64Sections)
{
    // One count above the limit of 64 and one below it, which trimming leaves alone. The second
    // pass expects 10, not 64, so SetUp has to begin with an empty free list.
    for (int n : {100, 10}) {
        TearDown();
        SetUp();
        push(n * 509);
        GCObject *obj;
        SgenDescriptor desc;
        while (GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, false)) {
        }
        EXPECT_EQ(free_list_length(), n);
        sgen_gray_object_queue_trim_free_list(&queue);
        EXPECT_EQ(free_list_length(), n > 64 ? 64 : n);
    }
}

TEST_F(GrayQueueTest, DisposalParksTheFreeListForTheNextQueue)
{
    // This style starts the test program afresh for the child instead of only forking, which
    // matters when the process may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Queue a parks its two sections in last_gray_queue_free_list; b, also opened with true, takes
    // them over and parks them again on disposal. c is opened with false and leaves them there, so
    // its own disposal finds the place taken and aborts.
    auto park_twice = [] {
            SgenGrayQueue a, b, c;
            sgen_gray_object_queue_init(&a, nullptr, true);
            for (int i = 0; i < 600; ++i)
                GRAY_OBJECT_ENQUEUE(&a, object(i + 1), 0, false);
            GCObject *obj;
            SgenDescriptor desc;
            while (GRAY_OBJECT_DEQUEUE(&a, &obj, &desc, false)) {
            }
            sgen_gray_object_queue_dispose(&a);
            // Exit codes 3 and 4 mark a failed hand-over; neither is the SIGABRT expected below,
            // so either one fails the test.
            if (!last_gray_queue_free_list)
                exit(3);
            sgen_gray_object_queue_init(&b, nullptr, true);
            if (last_gray_queue_free_list || !b.free_list)
                exit(4);
            sgen_gray_object_queue_dispose(&b);
            sgen_gray_object_queue_init(&c, nullptr, false);
            sgen_gray_object_queue_dispose(&c);
    };
    EXPECT_EXIT(park_twice(), ::testing::KilledBySignal(SIGABRT), "Are we disposing two gray queues after another\\?");
    EXPECT_DEATH(
        {
            SgenGrayQueue a;
            sgen_gray_object_queue_init(&a, nullptr, false);
            GRAY_OBJECT_ENQUEUE(&a, object(1), 0, false);
            sgen_gray_object_queue_dispose(&a);
        },
        "Why are we disposing a gray queue that's not empty\\?");
}

TEST_F(GrayQueueTest, DrainWithoutAFunctionIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Zeroed operations leave the drain function null. The fixture's queue is empty, so this is
    // fatal even with nothing to drain.
    SgenObjectOperations ops = {};
    EXPECT_DEATH(sgen_drain_gray_stack(CONTEXT_FROM_OBJECT_OPERATIONS(&ops, &queue)),
                 "Why do we have a scan/copy context with a missing drain gray stack function\\?");
}

// Queues whose counts or links disagree with their sections, as an owner's or a stealer's bug
// would leave them: each check stops the process with its message.
GCObject *entry_object(int i) { return (GCObject *)(uintptr_t)(i * 8); }

// Does for a local queue what push does for the fixture's, which the captureless lambdas below
// cannot reach.
void fill(SgenGrayQueue *q, int n)
{
    sgen_gray_object_queue_init(q, nullptr, false);
    for (int i = 0; i < n; ++i)
        GRAY_OBJECT_ENQUEUE(q, entry_object(i + 1), 0, false);
}

void steal_from(SgenGrayQueue *q) { sgen_gray_object_steal_section(q); }

TEST_F(GrayQueueTest, InconsistentQueuesAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    static const test_death_child::FatalCase cases[] = {
        {"a last section popped with sections left over",
         [] {
             SgenGrayQueue q;
             fill(&q, 1);
             q.num_sections = 2;
             GCObject *obj;
             SgenDescriptor desc;
             GRAY_OBJECT_DEQUEUE(&q, &obj, &desc, true);
         },
         "Why do we have an inconsistent number of sections \\?"},
        {"stealing from a queue counted but without sections",
         [] {
             SgenGrayQueue q;
             sgen_gray_object_queue_init(&q, nullptr, false);
             // The count has to be above one, or the steal would return null as it does for a lone
             // section.
             q.num_sections = 3;
             steal_from(&q);
         },
         "Why we don't have any sections to steal\\?"},
        {"a tail with a next section",
         [] {
             SgenGrayQueue q;
             fill(&q, 600);
             q.last->next = q.first;
             steal_from(&q);
         },
         "Why aren't we stealing the tail\\?"},
        {"stealing the only section",
         [] {
             SgenGrayQueue q;
             fill(&q, 1);
             q.num_sections = 3;
             steal_from(&q);
         },
         "Why are we stealing the last section\\?"},
        {"spreading over a section that is not full",
         [] {
             SgenGrayQueue q;
             fill(&q, 600);
             // The tail holds 509 entries here; spreading relies on that and refuses 100.
             q.last->size = 100;
             sgen_gray_object_spread(&q, 8);
         },
         "We expect all section aside from the first one to be full"},
        {"a section queue initialised with sections in it",
         [] {
             SgenGrayQueue q;
             fill(&q, 1);
             SgenSectionGrayQueue sq = {};
             // The init accepts only a queue that is already empty, so a caller zeroes the struct
             // first; here a section is put in beforehand.
             sq.first = sgen_gray_object_dequeue_section(&q);
             sgen_section_gray_queue_init(&sq, false, nullptr);
         },
         "sgen_section_gray_queue_is_empty \\(queue\\)"},
    };
    test_death_child::expect_each_fatal(cases);
}

TEST_F(GrayQueueTest, SectionQueueIsAStack)
{
    SgenSectionGrayQueue sq = {};
    sgen_section_gray_queue_init(&sq, true, nullptr);
    EXPECT_TRUE(sgen_section_gray_queue_is_empty(&sq));
    push(1000);
    GrayQueueSection *a = sgen_gray_object_dequeue_section(&queue);
    GrayQueueSection *b = sgen_gray_object_dequeue_section(&queue);
    sgen_section_gray_queue_enqueue(&sq, a);
    sgen_section_gray_queue_enqueue(&sq, b);
    EXPECT_EQ(sgen_section_gray_queue_dequeue(&sq), b);
    // b was linked in front of a, so its link must be cleared when it leaves.
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(sgen_section_gray_queue_dequeue(&sq), a);
    EXPECT_EQ(sgen_section_gray_queue_dequeue(&sq), nullptr);
    sgen_free_internal(a, INTERNAL_MEM_GRAY_QUEUE);
    sgen_free_internal(b, INTERNAL_MEM_GRAY_QUEUE);
}

// The owner pushes and pops in parallel mode while another thread steals: every entry is
// taken exactly once.
TEST_F(GrayQueueTest, OwnerAndStealerNeverTakeTheSameEntry)
{
    constexpr int kEntries = 200000;
    std::atomic<bool> done{false};
    // Each vector is filled by one thread only, and thief_seen is read after join, so neither
    // needs a lock.
    std::vector<int> owner_seen, thief_seen;
    std::thread thief([&] {
        as_registered_thread([&] {
            while (!done.load()) {
                GrayQueueSection *s = sgen_gray_object_steal_section(&queue);
                // Null can mean too few sections or a mutex held just then, so the thief tries
                // again.
                if (!s)
                    continue;
                for (int i = 0; i < s->size; ++i)
                    thief_seen.push_back((int)(uintptr_t)s->entries[i].desc);
                sgen_free_internal(s, INTERNAL_MEM_GRAY_QUEUE);
            }
        });
    });
    int next = 1;
    while (next <= kEntries) {
        // A round pushes up to 700 and pops up to 300, so the queue tends to grow and keeps
        // offering tails. 700 is more than one section holds, so a full round crosses a section
        // boundary.
        for (int i = 0; i < 700 && next <= kEntries; ++i, ++next)
            GRAY_OBJECT_ENQUEUE(&queue, object(next), (SgenDescriptor)next, true);
        GCObject *obj;
        SgenDescriptor desc;
        for (int i = 0; i < 300 && GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, true); ++i)
            owner_seen.push_back((int)desc);
    }
    GCObject *obj;
    SgenDescriptor desc;
    while (GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, true))
        owner_seen.push_back((int)desc);
    // Set only after the owner's final drain, so the thief competes for the last entries too.
    done = true;
    thief.join();
    std::vector<char> seen(kEntries + 1, 0);
    for (int v : owner_seen)
        ++seen[(size_t)v];
    for (int v : thief_seen)
        ++seen[(size_t)v];
    for (int i = 1; i <= kEntries; ++i)
        ASSERT_EQ(seen[(size_t)i], 1) << i;
    EXPECT_EQ(queue.num_sections, 0);
}

// The owner pushes, pops and shares in parallel mode while another thread steals, both starting
// together: every entry is taken exactly once, whoever takes it.
TEST_F(GrayQueueTest, SharingOwnerAndStealerNeverTakeTheSameEntry)
{
    constexpr int kEntries = 200000;
    std::atomic<bool> done{false};
    std::atomic<int> ready{0};
    std::vector<int> owner_seen, thief_seen;
    // Each thread reports in and spins until both have, so the owner cannot run through its rounds
    // before the thief starts.
    auto wait_for_both = [&] {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
    };
    auto take = [](GrayQueueSection *s, std::vector<int> *into) {
        for (int i = 0; i < s->size; ++i)
            into->push_back((int)(uintptr_t)s->entries[i].desc);
        sgen_free_internal(s, INTERNAL_MEM_GRAY_QUEUE);
    };
    std::thread thief([&] {
        as_registered_thread([&] {
            wait_for_both();
            while (!done.load()) {
                if (GrayQueueSection *s = sgen_gray_object_steal_section(&queue))
                    take(s, &thief_seen);
            }
        });
    });
    wait_for_both();
    std::vector<int> shared_seen;
    int next = 1;
    for (int round = 0; next <= kEntries; ++round) {
        for (int i = 0; i < 700 && next <= kEntries; ++i, ++next)
            GRAY_OBJECT_ENQUEUE(&queue, object(next), (SgenDescriptor)next, true);
        GCObject *obj;
        SgenDescriptor desc;
        for (int i = 0; i < 300 && GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, true); ++i)
            owner_seen.push_back((int)desc);
        // With no steal, round 0 leaves 700 - 300 = 400 entries in one section and 200 are shared.
        // If the thief takes the tail before the pops, the 191 left are all popped and the share
        // gives null.
        if (round % 3 == 0) {
            if (GrayQueueSection *s = sgen_gray_object_share_section(&queue))
                take(s, &shared_seen);
        }
    }
    GCObject *obj;
    SgenDescriptor desc;
    while (GRAY_OBJECT_DEQUEUE(&queue, &obj, &desc, true))
        owner_seen.push_back((int)desc);
    done = true;
    thief.join();
    // Single shares may give null, but if all of them did, the test would have shown nothing about
    // sharing.
    EXPECT_FALSE(shared_seen.empty());
    std::vector<char> seen(kEntries + 1, 0);
    for (const std::vector<int> *taken : {&owner_seen, &thief_seen, &shared_seen}) {
        for (int v : *taken)
            ++seen[(size_t)v];
    }
    for (int i = 1; i <= kEntries; ++i)
        ASSERT_EQ(seen[(size_t)i], 1) << i;
    EXPECT_EQ(queue.num_sections, 0);
}

} // namespace
