// The JIT info table: lookups over fake code ranges, the three ways a full chunk is replaced
// (rebuild, split, purge), removal with tombstones, entry trailers, and a reader racing a writer.
// On the whole engine started as the host starts it: each table test sets the table of the code
// start-up compiled aside, starts from a fresh table and puts the engine's entries back when it
// ends; no code at the tests' addresses is ever run. The engine's own table is checked as
// start-up left it.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <chrono>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "support/bounded-wait.h"
#include "support/host-start.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/threads/vorn-threads.h"
#include "vm/tables/jit-info.h"
#include "support/death-test-child.h"

namespace {

// A fake address space the entries cover, 16 bytes per slot.
alignas(16) uint8_t code_space[1 << 16];
VornMethod *const kMethod = reinterpret_cast<VornMethod *>(0x1000);

// The entries the current test made: the table tests free those still in their table.
std::set<VornJitInfo *> made_entries;

VornJitInfo *make_entry(int slot, int size = 16, uint32_t flags = 0, int clauses = 0, int holes = 0)
{
    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, vorn_jit_info_size(flags, clauses, holes)));
    vorn_jit_info_init(ji, kMethod, code_space + slot * 16, size, flags, clauses, holes);
    made_entries.insert(ji);
    return ji;
}

uint8_t *addr(int slot, int offset = 0)
{
    return code_space + slot * 16 + offset;
}

std::vector<int> chunk_sizes(void)
{
    std::vector<int> sizes;
    VornJitInfoTable *table = vorn_jit_info_table_get_current();
    for (int i = 0; i < table->num_chunks; i++)
        sizes.push_back((int)table->chunks[i]->num_elements);
    return sizes;
}

// The live entries of table, in table order.
std::vector<VornJitInfo *> live_entries(VornJitInfoTable *table)
{
    std::vector<VornJitInfo *> live;
    for (int i = 0; i < table->num_chunks; i++) {
        VornJitInfoTableChunk *chunk = table->chunks[i];
        for (int j = 0; j < chunk->num_elements; j++) {
            VornJitInfo *ji = chunk->data[j];
            if (!IS_JIT_INFO_TOMBSTONE(ji))
                live.push_back(ji);
        }
    }
    return live;
}

// Frees table, its chunks and their tombstones, once replaced tables are gone; not the entries.
void free_table(VornJitInfoTable *table)
{
    vorn_thread_hazardous_try_free_all();
    for (int i = 0; i < table->num_chunks; i++) {
        VornJitInfoTableChunk *chunk = table->chunks[i];
        for (VornJitInfo *tomb = chunk->tombstones; tomb;) {
            VornJitInfo *next = tomb->next;
            vorneg_g_free(tomb);
            tomb = next;
        }
        vorneg_g_free(chunk);
    }
    vorneg_g_free(table);
}

class JitInfoTable : public testing::Test {
protected:
    // The engine's table is set aside: the tests count chunks and entries of a table of their own.
    void SetUp() override
    {
        engine_table = vorn_jit_info_table_get_current();
        ASSERT_NE(engine_table, nullptr) << "start-up made the table";
        engine_entries = live_entries(engine_table);
        vorn_jit_info_tables_init();
    }
    // Frees the tests' table with the entries the test made, and gives the engine a table of its
    // own entries again, with any the engine added meanwhile.
    void TearDown() override
    {
        VornJitInfoTable *tests_table = vorn_jit_info_table_get_current();
        int engine_added = 0;
        for (VornJitInfo *ji : live_entries(tests_table)) {
            if (made_entries.count(ji)) {
                vorneg_g_free(ji);
            } else {
                engine_entries.push_back(ji);
                engine_added++;
            }
        }
        made_entries.clear();
        free_table(tests_table);
        vorn_jit_info_tables_init();
        for (VornJitInfo *ji : engine_entries)
            vorn_jit_info_table_add(ji);
        free_table(engine_table);
        EXPECT_EQ(engine_added, 0) << "the engine compiled code while the test owned the table";
        EXPECT_EQ(live_entries(vorn_jit_info_table_get_current()).size(), engine_entries.size());
    }
    VornJitInfoTable *engine_table = nullptr;
    std::vector<VornJitInfo *> engine_entries;
};

TEST(JitInfoEngineTable, StartupCodeRangesAscendWithoutOverlapAndEachIsFound)
{
    VornJitInfoTable *table = vorn_jit_info_table_get_current();
    ASSERT_NE(table, nullptr);
    std::vector<VornJitInfo *> live = live_entries(table);
    ASSERT_FALSE(live.empty()) << "start-up compiled code and trampolines";
    EXPECT_EQ(table->num_valid, (int)live.size());
    for (size_t i = 0; i < live.size(); i++) {
        auto *start = static_cast<uint8_t *>(live[i]->code_start);
        ASSERT_GT(live[i]->code_size, 0) << i;
        if (i > 0) {
            auto *previous_end = static_cast<uint8_t *>(live[i - 1]->code_start) + live[i - 1]->code_size;
            EXPECT_LE(previous_end, start) << i;
        }
        EXPECT_EQ(vorn_jit_info_table_find_internal(start, false, true), live[i]) << i;
        EXPECT_EQ(vorn_jit_info_table_find_internal(start + live[i]->code_size - 1, false, true), live[i]) << i;
    }
}

TEST_F(JitInfoTable, LookupHitsOnlyInsideRanges)
{
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(0), false, true), nullptr) << "empty table";
    VornJitInfo *a = make_entry(2, 16);
    VornJitInfo *b = make_entry(5, 10);
    vorn_jit_info_table_add(b);
    vorn_jit_info_table_add(a);
    struct Case {
        uint8_t *at;
        VornJitInfo *expected;
    } cases[] = {
        {addr(2), a}, {addr(2, 15), a}, {addr(3), nullptr}, {addr(4), nullptr},
        {addr(5), b}, {addr(5, 9), b},  {addr(5, 10), nullptr}, {addr(1), nullptr},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vorn_jit_info_table_find_internal(c.at, false, true), c.expected) << (c.at - code_space);
}

TEST_F(JitInfoTable, TrampolinesOnlyWhenAllowed)
{
    VornJitInfo *tramp = make_entry(7);
    tramp->is_trampoline = 1;
    vorn_jit_info_table_add(tramp);
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(7, 3), false, true), tramp);
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(7, 3), true, false), nullptr);
}

TEST_F(JitInfoTable, SixtyFifthInsertionRebuildsAs48And16)
{
    for (int i = 0; i < 64; i++)
        vorn_jit_info_table_add(make_entry(i * 2));
    EXPECT_EQ(chunk_sizes(), (std::vector<int> {64}));
    vorn_jit_info_table_add(make_entry(200));
    EXPECT_EQ(chunk_sizes(), (std::vector<int> {48, 17}));
    EXPECT_EQ(vorn_jit_info_table_get_current()->num_valid, 65);
    for (int i = 0; i < 64; i++)
        ASSERT_NE(vorn_jit_info_table_find_internal(addr(i * 2, 8), false, true), nullptr) << i;
}

TEST_F(JitInfoTable, FullLiveChunkSplitsInHalves)
{
    for (int i = 0; i < 65; i++)
        vorn_jit_info_table_add(make_entry(1000 + i * 2));
    ASSERT_EQ(chunk_sizes(), (std::vector<int> {48, 17}));
    // Fill the first chunk from below: its 64 live entries then split 32/32.
    for (int i = 0; i < 17; i++)
        vorn_jit_info_table_add(make_entry(i * 2));
    EXPECT_EQ(chunk_sizes(), (std::vector<int> {33, 32, 17}));
    EXPECT_EQ(vorn_jit_info_table_get_current()->num_valid, 82);
}

TEST_F(JitInfoTable, ChunkWithTombstonesIsPurged)
{
    std::vector<VornJitInfo *> entries;
    for (int i = 0; i < 65; i++) {
        entries.push_back(make_entry(1000 + i * 2));
        vorn_jit_info_table_add(entries.back());
    }
    for (int i = 0; i < 15; i++)
        vorn_jit_info_table_add(make_entry(i * 2));
    ASSERT_EQ(chunk_sizes(), (std::vector<int> {63, 17}));
    vorn_jit_info_table_remove(entries[0]);
    vorn_jit_info_table_add(make_entry(40));
    ASSERT_EQ(chunk_sizes(), (std::vector<int> {64, 17}));
    // Full with one tombstone and num_valid 80 of 128: purged, not split.
    vorn_jit_info_table_add(make_entry(42));
    EXPECT_EQ(chunk_sizes(), (std::vector<int> {64, 17}));
    EXPECT_EQ(vorn_jit_info_table_get_current()->num_valid, 81);
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(1000, 4), false, true), nullptr);
}

TEST_F(JitInfoTable, RemovedRangeFindsNothingAndNeighboursStayInOrder)
{
    VornJitInfo *a = make_entry(10), *b = make_entry(12), *c = make_entry(14);
    vorn_jit_info_table_add(a);
    vorn_jit_info_table_add(b);
    vorn_jit_info_table_add(c);
    vorn_jit_info_table_remove(b);
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(12, 1), false, true), nullptr);
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(14, 1), false, true), c);
    VornJitInfo *d = make_entry(13);
    vorn_jit_info_table_add(d);
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(13, 1), false, true), d);
    VornJitInfoTableChunk *chunk = vorn_jit_info_table_get_current()->chunks[0];
    ASSERT_EQ(chunk->num_elements, 4);
    EXPECT_EQ(chunk->data[0], a);
    EXPECT_TRUE(IS_JIT_INFO_TOMBSTONE(chunk->data[1]));
    EXPECT_EQ(chunk->data[2], d);
    EXPECT_EQ(chunk->data[3], c);
    EXPECT_EQ(vorn_jit_info_table_get_current()->num_valid, 3);
}

TEST_F(JitInfoTable, AllTombstoneChunkPurgeKeepsItsEnd)
{
    std::vector<VornJitInfo *> low;
    for (int i = 0; i < 65; i++) {
        low.push_back(make_entry(1000 + i * 2));
        vorn_jit_info_table_add(low.back());
    }
    ASSERT_EQ(chunk_sizes(), (std::vector<int> {48, 17}));
    low.resize(48); // the entries of the first chunk
    for (int i = 0; i < 47; i++)
        vorn_jit_info_table_add(make_entry(2000 + i * 2));
    for (int i = 0; i < 16; i++) {
        low.push_back(make_entry(i * 2));
        vorn_jit_info_table_add(low.back());
    }
    ASSERT_EQ(chunk_sizes(), (std::vector<int> {64, 64}));
    for (VornJitInfo *ji : low)
        vorn_jit_info_table_remove(ji);
    ASSERT_EQ(vorn_jit_info_table_get_current()->num_valid, 64);
    // 64 of 128 live is not below half and the full chunk holds only tombstones: it is purged to
    // an empty chunk that keeps its end, so the new entry still lands in the first chunk.
    VornJitInfo *fresh = make_entry(40);
    vorn_jit_info_table_add(fresh);
    EXPECT_EQ(chunk_sizes(), (std::vector<int> {1, 64}));
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(40, 1), false, true), fresh);
    EXPECT_EQ(vorn_jit_info_table_find_internal(addr(2000, 1), false, true)->code_start, addr(2000));
}

TEST(JitInfoEntry, InitKeepsFlagsAndTrailersFollowInOrder)
{
    uint32_t all = JIT_INFO_HAS_GENERIC_JIT_INFO | JIT_INFO_HAS_TRY_BLOCK_HOLES | JIT_INFO_HAS_ARCH_EH_INFO |
                   JIT_INFO_HAS_THUNK_INFO | JIT_INFO_HAS_UNWIND_INFO;
    size_t size = vorn_jit_info_size(all, 2, 3);
    EXPECT_EQ(size, offsetof(VornJitInfo, clauses) + 2 * sizeof(VornJitExceptionClause) + sizeof(VornGenericJitInfo) +
                        sizeof(VornTryBlockHoleTableJitInfo) + 3 * sizeof(VornTryBlockHole) +
                        sizeof(VornArchEHJitInfo) + sizeof(VornThunkJitInfo) + sizeof(VornUnwindJitInfo));
    auto *ji = static_cast<VornJitInfo *>(vorneg_g_calloc(1, size));
    ji->has_thunk_info = 1;
    vorn_jit_info_init(ji, kMethod, code_space, 100, JIT_INFO_HAS_GENERIC_JIT_INFO | JIT_INFO_HAS_TRY_BLOCK_HOLES |
                                                        JIT_INFO_HAS_ARCH_EH_INFO | JIT_INFO_HAS_UNWIND_INFO, 2, 3);
    EXPECT_TRUE(ji->has_thunk_info) << "init never clears a flag";
    EXPECT_EQ(ji->num_clauses, 2u);
    auto *base = reinterpret_cast<uint8_t *>(ji);
    auto *generic = vorn_jit_info_get_generic_jit_info(ji);
    EXPECT_EQ((uint8_t *)generic, base + offsetof(VornJitInfo, clauses) + 2 * sizeof(VornJitExceptionClause));
    auto *holes = vorn_jit_info_get_try_block_hole_table_info(ji);
    EXPECT_EQ((uint8_t *)holes, (uint8_t *)generic + sizeof(VornGenericJitInfo));
    holes->num_holes = 3;
    auto *arch = vorn_jit_info_get_arch_eh_info(ji);
    EXPECT_EQ((uint8_t *)arch, (uint8_t *)holes + sizeof(VornTryBlockHoleTableJitInfo) + 3 * sizeof(VornTryBlockHole));
    EXPECT_EQ((uint8_t *)vorn_jit_info_get_thunk_info(ji), (uint8_t *)arch + sizeof(VornArchEHJitInfo));
    EXPECT_EQ((uint8_t *)vorn_jit_info_get_unwind_info(ji),
              (uint8_t *)arch + sizeof(VornArchEHJitInfo) + sizeof(VornThunkJitInfo));
    EXPECT_EQ((uint8_t *)vorn_jit_info_get_unwind_info(ji) + sizeof(VornUnwindJitInfo), base + size);
    vorneg_g_free(ji);

    VornJitInfo *plain = make_entry(0);
    made_entries.erase(plain);
    EXPECT_EQ(vorn_jit_info_get_generic_jit_info(plain), nullptr);
    EXPECT_EQ(vorn_jit_info_get_generic_sharing_context(plain), nullptr);
    EXPECT_EQ(vorn_jit_info_get_unwind_info(plain), nullptr);
    vorneg_g_free(plain);
}

TEST_F(JitInfoTable, ReaderRacingWriterNeverSeesAWrongEntry)
{
    // Even slots hold stable entries; the writer inserts and removes entries in odd slots.
    constexpr int kStable = 200;
    for (int i = 0; i < kStable; i++)
        vorn_jit_info_table_add(make_entry(i * 2));
    VornJitInfoStats before = vorn_jit_info_get_stats();
    int per_round = 0;
    std::atomic<bool> done {false}, reading {false};
    std::atomic<int> wrong {0};
    // The reader is a thread of the thread layer, with its own hazard slots, as every thread that
    // looks up code is; it runs no managed code, so it needs no managed thread (attaching one
    // would compile code into the test's table).
    std::thread reader([&] {
        vorn_thread_info_attach();
        reading = true;
        unsigned seed = 1;
        while (!done.load()) {
            seed = seed * 1103515245 + 12345;
            int slot = (int)((seed >> 8) % (kStable * 2));
            VornJitInfo *ji = vorn_jit_info_table_find_internal(addr(slot, 5), false, true);
            bool stable = slot % 2 == 0;
            if ((stable && (!ji || ji->code_start != addr(slot))) || (ji && ji->code_start != addr(slot)))
                wrong++;
        }
        vorn_thread_info_detach();
    });
    // The test thread waits GC-safe until the reader runs.
    bool started = false;
    test_host_start::in_gc_safe(
        [&] { started = test_wait::wait_bounded([&] { return reading.load(); }, std::chrono::seconds(30)); });
    if (!started) {
        done = true;
        test_host_start::in_gc_safe([&] { reader.join(); });
        FAIL() << "the reader did not attach";
    }
    for (int round = 0; round < 300; round++) {
        std::vector<VornJitInfo *> added;
        for (int i = 1; i < kStable * 2; i += 6) {
            added.push_back(make_entry(i));
            vorn_jit_info_table_add(added.back());
        }
        for (VornJitInfo *ji : added)
            vorn_jit_info_table_remove(ji);
        per_round = (int)added.size();
    }
    done = true;
    test_host_start::in_gc_safe([&] { reader.join(); });
    EXPECT_EQ(wrong.load(), 0);
    VornJitInfoStats after = vorn_jit_info_get_stats();
    EXPECT_EQ(after.inserts - before.inserts, 300 * per_round);
    EXPECT_EQ(after.removes - before.removes, 300 * per_round);
    EXPECT_EQ(vorn_jit_info_table_get_current()->num_valid, kStable);
}

// Broken uses are fatal: an entry of no method, and removing an entry the table does not hold
// where a live entry stands in its place.
TEST_F(JitInfoTable, BrokenAddsAndRemovalsAreFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const test_death_child::FatalCase cases[] = {
        {"an entry without a method",
         [] {
             VornJitInfo *ji = make_entry(20);
             ji->d.method = nullptr;
             vorn_jit_info_table_add(ji);
         },
         "ji->d\\.method != NULL"},
        {"removing an entry never added",
         [] {
             vorn_jit_info_table_add(make_entry(20));
             vorn_jit_info_table_remove(make_entry(20));
         },
         "IS_JIT_INFO_TOMBSTONE \\(chunk->data \\[pos\\]\\)"},
        {"removing from a table that holds nothing",
         [] { vorn_jit_info_table_remove(make_entry(20)); },
         "chunk->data \\[pos\\] == ji"},
        {"removing a range a second time, past its tombstone",
         [] {
             VornJitInfo *ji = make_entry(20);
             VornJitInfo *copy = make_entry(20);
             vorn_jit_info_table_add(ji);
             vorn_jit_info_table_remove(ji);
             vorn_jit_info_table_remove(copy);
         },
         "chunk->data \\[pos\\] == ji"},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
