// The property bag: sorted insertion, lookup that stops at the first larger tag, the first item
// of a tag winning, and adders racing on one bag.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "metadata/class/class-property-bag.h"
#include "support/bounded-wait.h"

namespace {

// The bag links items through head and hands back the same addresses, so head must come first and
// an item must outlive its use in the bag.
struct Item {
    VornPropertyBagItem head;
    int payload;
};

TEST(PropertyBag, ItemsStaySortedAndASecondItemOfATagReturnsTheFirst)
{
    VornPropertyBag bag{};
    // Adding 7, 2, 9, 4 in turn inserts into an empty list, at the front, at the end and in the
    // middle.
    Item items[] = {{{nullptr, 7}, 1}, {{nullptr, 2}, 2}, {{nullptr, 9}, 3}, {{nullptr, 4}, 4}};
    for (Item &item : items)
        EXPECT_EQ(vorn_property_bag_add(&bag, &item), &item);
    std::vector<uint32_t> tags;
    for (VornPropertyBagItem *it = bag.head; it; it = it->next)
        tags.push_back(it->tag);
    EXPECT_EQ(tags, (std::vector<uint32_t>{2, 4, 7, 9}));

    Item again{{nullptr, 4}, 5};
    EXPECT_EQ(vorn_property_bag_add(&bag, &again), &items[3]);
    EXPECT_EQ(vorn_property_bag_get(&bag, 4), &items[3]);
    // Tag 1 lies below all tags, 3 and 8 fall in gaps, and 10 runs off the end.
    for (uint32_t missing : {1u, 3u, 8u, 10u})
        EXPECT_EQ(vorn_property_bag_get(&bag, missing), nullptr) << missing;
    EXPECT_EQ(vorn_property_bag_get(&bag, 9), &items[2]);
}

TEST(PropertyBag, RacingAddersAgreeOnOneItemPerTag)
{
    constexpr int kThreads = 8, kTags = 64;
    VornPropertyBag bag{};
    // Sized in full before the threads start, so item addresses stay fixed, and each thread writes
    // only its own row.
    std::vector<std::vector<Item>> items(kThreads, std::vector<Item>(kTags));
    std::vector<std::vector<void *>> winners(kThreads, std::vector<void *>(kTags));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            test_wait::arrive_and_wait(ready, kThreads);
            for (int k = 0; k < kTags; k++) {
                // 37 and 64 share no factor, so each thread visits each tag once. Thread 0 goes 0,
                // 37, 10 and thread 1 goes 1, 38, 11, which mixes the insertion points.
                uint32_t tag = (uint32_t)((k * 37 + t) % kTags);
                items[t][tag] = {{nullptr, tag}, t};
                winners[t][tag] = vorn_property_bag_add(&bag, &items[t][tag]);
            }
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (uint32_t tag = 0; tag < kTags; tag++) {
        void *item = vorn_property_bag_get(&bag, tag);
        ASSERT_NE(item, nullptr);
        for (int t = 0; t < kThreads; t++)
            EXPECT_EQ(winners[t][tag], item);
    }
    // Strictly rising tags and a count of 64 show that no losing item was linked.
    int count = 0;
    for (VornPropertyBagItem *it = bag.head; it; it = it->next, count++) {
        if (it->next) {
            EXPECT_LT(it->tag, it->next->tag);
        }
    }
    EXPECT_EQ(count, kTags);
}

} // namespace
