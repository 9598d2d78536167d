// Memory managers: the manager of a set of load contexts, the set cache, merging, arena and
// lock-free allocation (also from racing threads), and the loader-allocator handle of
// managers that cannot be unloaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "metadata/image/image.h"
#include "metadata/image/mem-manager.h"
#include "types-fixture.h"
#include "utils/memory/vorn-mmap.h"
#include "metadata/assembly/assembly-load-context.h"
#include "support/bounded-wait.h"

using namespace types_test;

namespace {

TEST(MemManager, SetsOfContexts)
{
    // Called before any context is used, so that the runtime and the default context exist.
    images();
    VornMemManager *fallback = vorn_alc_get_memory_manager(vorn_alc_get_default());
    VornAssemblyLoadContext *p1 = new_context(false), *p2 = new_context(false);
    VornAssemblyLoadContext *c1 = new_context(true), *c2 = new_context(true);

    EXPECT_EQ(get_mem_manager_for_alcs(nullptr, 0), fallback);
    EXPECT_EQ(get_mem_manager_for_alcs(&p1, 1), vorn_alc_get_memory_manager(p1));
    VornAssemblyLoadContext *plain[] = {p1, p2};
    // A set without a collectible member gets no manager of its own. Two plain contexts share the
    // default context's manager, although each alone has its own.
    EXPECT_EQ(get_mem_manager_for_alcs(plain, 2), fallback);

    // One plain context among collectible ones still counts as a member, so the set manager
    // reports three contexts.
    VornAssemblyLoadContext *forward[] = {c1, p1, c2};
    VornAssemblyLoadContext *backward[] = {c2, c1, p1};
    // The counter is compared with a starting value because other lookups in the process may have
    // moved it. Two lookups raise it by one here: the first creates the manager and the second
    // finds it.
    int64_t hits = vorn_mem_manager_cache_hits();
    VornMemManager *shared = get_mem_manager_for_alcs(forward, 3);
    EXPECT_TRUE(shared->collectible);
    EXPECT_EQ(shared->n_alcs, 3);
    EXPECT_EQ(get_mem_manager_for_alcs(backward, 3), shared);
    EXPECT_EQ(vorn_mem_manager_cache_hits(), hits + 1);
    // The hash must not depend on order, or the same set listed backwards would look under a
    // different key.
    EXPECT_EQ(vorn_mem_manager_alcs_hash(forward, 3), vorn_mem_manager_alcs_hash(backward, 3));
    // Every member has to list the shared manager, including the plain context p1.
    for (VornAssemblyLoadContext *alc : forward) {
        GPtrArray *list = vorn_alc_get_generic_memory_managers(alc);
        EXPECT_TRUE(std::find(list->pdata, list->pdata + list->len, shared) != list->pdata + list->len);
    }
    VornAssemblyLoadContext *subset[] = {c1, p1};
    EXPECT_NE(get_mem_manager_for_alcs(subset, 2), shared);
}

TEST(MemManager, SetFoundAgainAfterItsCacheEntryIsReplaced)
{
    images();
    // Many distinct collectible pairs overwrite cache entries; each set still keeps one manager.
    std::vector<VornAssemblyLoadContext *> contexts;
    // Forty contexts give 39 neighbouring pairs, from (0, 1) to (38, 39). Neighbours overlap in
    // one context, so a match on a single member is not enough to identify a set.
    for (int i = 0; i < 40; i++)
        contexts.push_back(new_context(true));
    std::vector<VornMemManager *> first;
    // Round 0 records one manager per pair in index order, which lets round 1 compare pair i with
    // first[i].
    for (int round = 0; round < 2; round++) {
        for (int i = 0; i + 1 < 40; i++) {
            VornAssemblyLoadContext *pair[] = {contexts[static_cast<size_t>(i)], contexts[static_cast<size_t>(i + 1)]};
            VornMemManager *mm = get_mem_manager_for_alcs(pair, 2);
            if (round == 0)
                first.push_back(mm);
            else
                EXPECT_EQ(mm, first[static_cast<size_t>(i)]);
        }
    }
}

TEST(MemManager, ImagesChooseTheirContexts)
{
    images();
    VornAssemblyLoadContext *c1 = new_context(true);
    VornImage *a = other_image(c1);
    VornImage *b = images().image;
    VornImage *loose = loose_image();
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->alc, nullptr);
    // The list holds a duplicate and an image without a context. Only two distinct contexts remain
    // from four images: c1 from a, and the default one from b.
    VornImage *ab[] = {a, loose, b, a};
    VornAssemblyLoadContext *set[] = {c1, vorn_alc_get_default()};
    EXPECT_EQ(vorn_mem_manager_get_generic(ab, 4), get_mem_manager_for_alcs(set, 2));
    VornImage *only_loose[] = {loose};
    // With no context left to collect, the choice is the same as for an empty set.
    EXPECT_EQ(vorn_mem_manager_get_generic(only_loose, 1), vorn_alc_get_memory_manager(vorn_alc_get_default()));
}

TEST(MemManager, Merge)
{
    images();
    VornAssemblyLoadContext *c1 = new_context(true), *c2 = new_context(true);
    VornMemManager *m1 = vorn_alc_get_memory_manager(c1), *m2 = vorn_alc_get_memory_manager(c2);
    EXPECT_EQ(vorn_mem_manager_merge(m1, m1), m1);
    VornAssemblyLoadContext *both[] = {c2, c1};
    VornMemManager *merged = vorn_mem_manager_merge(m1, m2);
    EXPECT_EQ(merged, get_mem_manager_for_alcs(both, 2));
    // The first manager already covers m1's context, so the union adds nothing and the same
    // manager must come back.
    EXPECT_EQ(vorn_mem_manager_merge(merged, m1), merged);
}

TEST(MemManager, Allocation)
{
    images();
    VornMemManager *mm = vorn_alc_get_memory_manager(new_context(false));
    auto *zeroed = static_cast<uint8_t *>(vorn_mem_manager_alloc0(mm, 100));
    EXPECT_TRUE(std::all_of(zeroed, zeroed + 100, [](uint8_t b) { return b == 0; }));
    char *copy = vorn_mem_manager_strdup(mm, "text");
    EXPECT_STREQ(copy, "text");
    EXPECT_EQ(vorn_mem_manager_get_loader_alloc(mm), 0u);
    EXPECT_FALSE(mm->collectible);

    size_t page = static_cast<size_t>(vorn_pagesize());
    // The sizes lie on both sides of a page boundary. With 4096-byte pages they are 1, 8, 4072,
    // 4088, 4096 and 12293.
    for (size_t size : {size_t(1), size_t(8), page - 24, page - 8, page, 3 * page + 5}) {
        auto *block = static_cast<uint8_t *>(vorn_mem_manager_alloc0_lock_free(mm, static_cast<uint32_t>(size)));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
        EXPECT_TRUE(std::all_of(block, block + size, [](uint8_t b) { return b == 0; })) << size;
        // Filling the block makes overlap visible: a later block that shares bytes with it would
        // fail its zero check.
        memset(block, 0xab, size);
    }
}

TEST(MemManager, LockFreeAllocationFromRacingThreads)
{
    images();
    VornMemManager *mm = vorn_alc_get_memory_manager(new_context(false));
    constexpr int kThreads = 8, kBlocks = 2000;
    // Sized before the threads start and never resized. Each thread appends only to its own inner
    // vector, so no lock is needed.
    std::vector<std::vector<uint64_t *>> blocks(kThreads);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
        threads.emplace_back([&, t] {
            // Lining the threads up first makes their allocations overlap in time instead of
            // running one thread after another.
            test_wait::arrive_and_wait(started, kThreads);
            for (int i = 0; i < kBlocks; i++) {
                // Sizes cycle through 24, 32, 40, 48 and 56 bytes; i = 7 gives 24 + 2 * 8 = 40.
                auto *block = static_cast<uint64_t *>(vorn_mem_manager_alloc0_lock_free(mm, 24 + (i % 5) * 8));
                EXPECT_EQ(block[0], 0u);
                // The stamp is unique to thread and index: t = 3, i = 5 gives 0x0000000300000005.
                block[0] = (static_cast<uint64_t>(t) << 32) | static_cast<uint64_t>(i);
                blocks[static_cast<size_t>(t)].push_back(block);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    // Stamps are read back only after every thread has finished. Had two blocks shared their first
    // word, the later stamp would have replaced the earlier one.
    for (int t = 0; t < kThreads; t++)
        for (int i = 0; i < kBlocks; i++)
            ASSERT_EQ(blocks[static_cast<size_t>(t)][static_cast<size_t>(i)][0], (static_cast<uint64_t>(t) << 32) | static_cast<uint64_t>(i));
}

TEST(MemManager, CodeReservations)
{
    images();
    VornMemManager *mm = vorn_alc_get_memory_manager(new_context(false));
    void *code = vorn_mem_manager_code_reserve(mm, 64);
    ASSERT_NE(code, nullptr);
    // The commit names both the 64 bytes reserved and the 32 actually used, as when code turns out
    // shorter than its reservation.
    vorn_mem_manager_code_commit(mm, code, 64, 32);
    void *aligned = vorn_mem_manager_code_reserve_align(mm, 16, 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 16, 0u);
    int chunks = 0;
    // The lambda captures nothing, so it converts to a plain function pointer; the counter travels
    // through the user-data argument instead.
    vorn_mem_manager_code_foreach(mm, [](void *, int, int, void *count) {
        ++*static_cast<int *>(count);
        return 0;
    }, &chunks);
    EXPECT_GE(chunks, 1);
}

} // namespace
