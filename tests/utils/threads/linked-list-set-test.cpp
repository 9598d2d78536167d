// Tests of the lock-free linked-list set: ordering by unsigned key, refused duplicates and
// absent removals, the find's hazard slots, and eight threads inserting and removing while
// others walk the set.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "utils/threads/threads-doubles.h"
#include "utils/lock-free/vorn-linked-list-set.h"

namespace {

// Keeps caller-owned nodes in a sorted set and checks its order, its answers and what it leaves in
// the hazard slots. The node is the first field of its owner, so a node pointer can be cast back
// to the whole object. Finds, inserts and removals leave pointers published in the calling
// thread's slots, which must be cleared before those nodes can be freed. In the concurrent test
// the set owns a node once its removal succeeds, and its free function marks the node dead so that
// a walker can notice a late visit.
struct Member {
    VornLinkedListSetNode node;
    std::atomic<int> alive{1};
};

// Walks without hazard pointers, so it may be used only while no other thread changes the set.
std::vector<uintptr_t> keys_of(VornLinkedListSet* set)
{
    std::vector<uintptr_t> keys;
    vorn_lls_foreach(set, [&](VornLinkedListSetNode* node) { keys.push_back(node->key); });
    return keys;
}

TEST(LinkedListSet, SortedUnsignedAndUnique)
{
    threads_test_init();
    VornLinkedListSet set;
    // No free function is given, as the members live on the stack.
    vorn_lls_init(&set, nullptr);
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    Member m[4];
    // Read as signed, UINTPTR_MAX - 1 would be -2 and come first. The set compares unsigned keys,
    // so it comes last.
    const uintptr_t keys[] = {5, UINTPTR_MAX - 1, 1, 9};
    for (int i = 0; i < 4; i++) {
        m[i].node.key = keys[i];
        EXPECT_TRUE(vorn_lls_insert(&set, hp, &m[i].node));
    }
    Member dup;
    dup.node.key = 9;
    EXPECT_FALSE(vorn_lls_insert(&set, hp, &dup.node));
    EXPECT_EQ(keys_of(&set), (std::vector<uintptr_t>{1, 5, 9, UINTPTR_MAX - 1}));

    Member absent;
    // Key 7 would lie between 5 and 9, so the search ends at 9 and the removal answers false
    // without changing the set.
    absent.node.key = 7;
    EXPECT_FALSE(vorn_lls_remove(&set, hp, &absent.node));
    EXPECT_TRUE(vorn_lls_remove(&set, hp, &m[0].node));
    EXPECT_EQ(keys_of(&set), (std::vector<uintptr_t>{1, 9, UINTPTR_MAX - 1}));
    vorn_hazard_pointer_clear_all(hp);
}

TEST(LinkedListSet, FindLeavesItsPositionInTheSlots)
{
    threads_test_init();
    VornLinkedListSet set;
    vorn_lls_init(&set, nullptr);
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    Member a, b;
    a.node.key = 10;
    b.node.key = 20;
    vorn_lls_insert(&set, hp, &a.node);
    vorn_lls_insert(&set, hp, &b.node);

    // After a hit, slot 1 holds the node found, slot 2 the one before it and slot 0 the one after,
    // which is null because 20 is the last key.
    EXPECT_TRUE(vorn_lls_find(&set, hp, 20));
    EXPECT_EQ(hp->hazard_pointers[1], &b.node);
    EXPECT_EQ(hp->hazard_pointers[2], &a.node);
    EXPECT_EQ(hp->hazard_pointers[0], nullptr);

    // After a miss, slot 1 holds the first node with a larger key: for 15 that is 20, the node it
    // would be inserted before.
    EXPECT_FALSE(vorn_lls_find(&set, hp, 15));
    EXPECT_EQ(hp->hazard_pointers[1], &b.node);

    // Past the end there is no larger key, so slot 1 is null and slot 2 holds the last node.
    EXPECT_FALSE(vorn_lls_find(&set, hp, 30));
    EXPECT_EQ(hp->hazard_pointers[1], nullptr);
    EXPECT_EQ(hp->hazard_pointers[2], &b.node);
    vorn_hazard_pointer_clear_all(hp);
}

TEST(LinkedListSetDeathTest, BadSlotFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            threads_test_init();
            uintptr_t link = 0;
            vorn_lls_get_hazardous_pointer_with_mask(&link, vorn_hazard_pointer_get(), -1);
        },
        "hazard_index");
}

// Removing a node whose key belongs to another member of the set is a broken invariant.
void remove_an_impostor()
{
    threads_test_init();
    static VornLinkedListSet set;
    vorn_lls_init(&set, nullptr);
    VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
    static Member member;
    static Member impostor;
    member.node.key = 5;
    impostor.node.key = 5;
    vorn_lls_insert(&set, hp, &member.node);
    // The search goes by key and stops at member, whose address differs from the node passed in,
    // so the assertion fires.
    vorn_lls_remove(&set, hp, &impostor.node);
}

TEST(LinkedListSetDeathTest, RemovingAForeignNodeWithAPresentKeyFails)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(remove_an_impostor(), "condition `cur == value' not met");
}

TEST(LinkedListSet, ConcurrentInsertRemoveAndWalks)
{
    threads_test_init();
    static VornLinkedListSet set;
    // Runs for a removed node once no slot holds it any more. Marking it dead before the delete is
    // what the walkers check for.
    vorn_lls_init(&set, [](void* p) {
        static_cast<Member*>(p)->alive = 0;
        delete static_cast<Member*>(p);
    });
    constexpr int kWriters = 6;
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kRounds = 3000;
#else
    constexpr int kRounds = 30000;
#endif
    std::atomic<bool> stop{false}, bad{false};
    std::atomic<int> inserted{0}, removed{0};
    // A start barrier: the writers begin once both readers are walking the set, so the walks
    // race the writes even where the threads cannot all run at once.
    constexpr int kReaders = 2;
    std::atomic<int> readers_started{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; w++) {
        threads.emplace_back([&, w] {
            vorn_thread_info_attach();
            VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
            wait_or_abort([&] { return readers_started.load() == kReaders; });
            for (int r = 0; r < kRounds; r++) {
                auto* m = new Member;
                // Each writer has its own key range, so no insert can meet another writer's key:
                // writer 0 in round 65 uses 1000001, while writer 5 stays within 6000000 to
                // 6000063. Keys repeat after 64 rounds, but by then the earlier node has been
                // removed.
                m->node.key = static_cast<uintptr_t>(w + 1) * 1000000 + static_cast<uintptr_t>(r % 64);
                if (vorn_lls_insert(&set, hp, &m->node)) {
                    inserted++;
                    // After a successful removal the node belongs to the set and must not be
                    // touched here. A refused insert leaves it with the writer, which deletes it
                    // itself.
                    if (!vorn_lls_remove(&set, hp, &m->node))
                        bad = true;
                    else
                        removed++;
                } else {
                    bad = true;
                    delete m;
                }
                // The slots still name nodes from this round, and those could not be freed while
                // they stay published.
                vorn_hazard_pointer_clear_all(hp);
            }
            vorn_thread_info_detach();
        });
    }
    for (int r = 0; r < kReaders; r++) {
        threads.emplace_back([&] {
            vorn_thread_info_attach();
            VornThreadHazardPointers* hp = vorn_hazard_pointer_get();
            bool counted = false;
            while (!stop.load()) {
                // Starts again at 0 for each walk, so a key smaller than the one before it within
                // the same walk counts as a broken order.
                uintptr_t last = 0;
                vorn_lls_foreach_safe(&set, hp, [&](VornLinkedListSetNode* node) {
                    if (reinterpret_cast<Member*>(node)->alive.load() != 1 || node->key < last)
                        bad = true;
                    last = node->key;
                });
                if (!counted)
                    readers_started++;
                counted = true;
            }
            vorn_thread_info_detach();
        });
    }
    // The writers are the first kWriters entries. They are joined before stop is set, so the
    // readers keep walking until the last write is done.
    for (int w = 0; w < kWriters; w++)
        threads[static_cast<size_t>(w)].join();
    stop = true;
    for (size_t i = kWriters; i < threads.size(); i++)
        threads[i].join();
    vorn_thread_hazardous_try_free_all();
    EXPECT_FALSE(bad.load());
    EXPECT_EQ(inserted.load(), kWriters * kRounds);
    EXPECT_EQ(removed.load(), inserted.load());
    EXPECT_TRUE(keys_of(&set).empty());
}

} // namespace
