// VornGHashTable: growth and shrinking over the foundation's primes, roots in the collector and
// barriers by GC type, backward-shift removal in clusters that wrap, destroy callbacks, the
// rehash under each suspend policy; and the fatal checks of all three tables' arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "collector-roots.h"
#include "eglib/glib.h"
#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm/tables/conc-gc-hash-table.h"
#include "vm/tables/gc-hash-table.h"
#include "vm/tables/weak-hash-table.h"
#include "vm/tables/gc-services.h"
#include "vm/domain/root-domain.h"
#include "vm/objects/string.h"
#include "vm/support/gc-lock-probe.h"
#include "support/death-test-child.h"

namespace {

// Keys encode their home slot in the bits above 8: key = home << 8 | serial.
uint32_t home_hash(const void *key) { return (uint32_t)(reinterpret_cast<uintptr_t>(key) >> 8); }
// The serial must stay below 256, or it would spill into the home slot's bits. key_at(3, 1) is
// 0x301, which home_hash turns back into 3. Home 0 with serial 0 would give a null key, which the
// slot walk below takes for an empty slot, so no test uses that pair.
void *key_at(uint32_t home, uint32_t serial) { return reinterpret_cast<void *>((uintptr_t)home << 8 | serial); }
// Gives each key a value of its own that is never null, so a lookup that misses cannot be mistaken
// for one that found its entry: key 0x301, or 769, gets 12312.
void *value_of(void *key) { return reinterpret_cast<void *>(reinterpret_cast<uintptr_t>(key) * 16 + 8); }

// Must stay in ascending order, since expected_size takes the first entry that is large enough.
const uint32_t kPrimes[] = {11, 19, 37, 73, 109, 163, 251, 367, 557, 823, 1237};

// The rehash size written out independently: the first prime not below in_use / 0.7 × 3.
int32_t expected_size(int32_t in_use)
{
    // The product is cut down to a whole number before the search. For 8 entries, 8 / 0.7 × 3 is
    // about 34.3, so 34 is wanted and 37 is chosen; for 0 entries the smallest prime, 11, is
    // chosen.
    uint32_t want = (uint32_t)((float)in_use / 0.7f * 3);
    for (uint32_t p : kPrimes)
        if (p >= want)
            return (int32_t)p;
    // Reached only when the wanted size is beyond 1237. No table has size -1, so the comparison in
    // the test then fails instead of passing by accident.
    return -1;
}

// Each test enters the managed thread state first and creates its own table, so tests share no
// entries. The tables get no equality function, and their keys are mostly plain numbers that must
// not be dereferenced.
class GHashTable : public testing::Test {
protected:
    void SetUp() override { test_host_start::enter_managed_thread(); }
    VornGHashTable *make(VornGHashGCType type, GHashFunc hash = nullptr)
    {
        return vorn_g_hash_table_new_type_internal(hash, nullptr, type, VORN_ROOT_SOURCE_DOMAIN, nullptr, "Test Table");
    }
};

// Keeps a model of the table size beside the real table and compares them after each insert. All
// keys are new, so insert i finds i - 1 entries in use. The model goes from 11 to 37 at insert 9,
// to 163 at insert 27 and to 557 at insert 116, where it stays up to 200.
TEST_F(GHashTable, GrowsOnTheInsertThatFindsUseAboveSevenTenths)
{
    VornGHashTable *hash = make(VORN_HASH_CONSERVATIVE_GC);
    EXPECT_EQ(hash->table_size, 11);
    int32_t size = hash->table_size;
    for (uint32_t i = 1; i <= 200; i++) {
        int32_t before = hash->in_use;
        // The limit is tested against the count before the insert: in 11 slots it is 7.7, so the
        // insert that finds 7 entries leaves the size alone and the one that finds 8 grows the
        // table first.
        bool grows = before > size * 0.7f;
        vorn_g_hash_table_insert_internal(hash, key_at(i, 1), value_of(key_at(i, 1)));
        // The new size follows from the entries already stored, without the one being inserted,
        // hence before and not before + 1.
        if (grows)
            size = expected_size(before);
        ASSERT_EQ(hash->table_size, size) << "insert " << i;
    }
    // Looks up every key once more at the end, because an entry lost or misplaced by any of the
    // three rehashes would not show in the table size.
    for (uint32_t i = 1; i <= 200; i++)
        ASSERT_EQ(vorn_g_hash_table_lookup(hash, key_at(i, 1)), value_of(key_at(i, 1)));
    vorn_g_hash_table_destroy(hash);
}

bool remove_all(void *, void *, void *) { return true; }
// The lowest bit of a key is the lowest bit of its serial, as the home slot starts at bit 8; the
// home therefore has no influence on which keys go.
bool remove_odd(void *key, void *, void *) { return reinterpret_cast<uintptr_t>(key) & 1; }

// Forty keys in one cluster are removed in two sweeps. The first takes the 20 odd serials and must
// leave the size alone; the second takes the rest. Since the second sweep matches every entry,
// stepping past a slot that a shift has just refilled with an unexamined key would leave keys
// behind and return fewer than 20.
TEST_F(GHashTable, ForeachRemoveReexaminesShiftedSlotsAndShrinksWhenNearlyEmpty)
{
    VornGHashTable *hash = make(VORN_HASH_CONSERVATIVE_GC, home_hash);
    // Every key shares one home slot, so each removal shifts the next one into the hole.
    for (uint32_t serial = 1; serial <= 40; serial++)
        vorn_g_hash_table_insert_internal(hash, key_at(3, serial), value_of(key_at(3, serial)));
    // With 40 entries the table has grown to 163 slots. Twenty entries left do not make it shrink,
    // while an empty table goes back to 11.
    int32_t grown = hash->table_size;
    EXPECT_EQ(vorn_g_hash_table_foreach_remove(hash, remove_odd, nullptr), 20u);
    EXPECT_EQ(hash->in_use, 20);
    EXPECT_EQ(hash->table_size, grown);
    // The surviving even serials were shifted towards their home during the sweep, so finding each
    // of them shows that no gap was left in the probe path.
    for (uint32_t serial = 2; serial <= 40; serial += 2)
        EXPECT_EQ(vorn_g_hash_table_lookup(hash, key_at(3, serial)), value_of(key_at(3, serial)));
    EXPECT_EQ(vorn_g_hash_table_foreach_remove(hash, remove_all, nullptr), 20u);
    EXPECT_EQ(hash->in_use, 0);
    EXPECT_EQ(hash->table_size, expected_size(0));
    vorn_g_hash_table_destroy(hash);
}

// Builds the same wrapped cluster once for each victim and removes a different key each time. The
// wrap is the hard part: the key with home 10 and serial 2 sits in slot 0, below its home by
// number, so a plain comparison of slot and home cannot tell whether it may move into a hole.
// Taking out serial 0 opens slot 9 and makes the hole travel past the end of the array.
TEST_F(GHashTable, RemovalFromAClusterWrappingPastTheEndKeepsEveryKeyReachable)
{
    // Homes 9, 9, 10, 9, 0, 10 in an 11-slot table fill slots 9, 10, 0, 1, 2, 3.
    const uint32_t homes[] = {9, 9, 10, 9, 0, 10};
    for (size_t victim = 0; victim < G_N_ELEMENTS(homes); victim++) {
        SCOPED_TRACE(victim);
        VornGHashTable *hash = make(VORN_HASH_CONSERVATIVE_GC, home_hash);
        for (size_t i = 0; i < G_N_ELEMENTS(homes); i++)
            vorn_g_hash_table_insert_internal(hash, key_at(homes[i], (uint32_t)i), value_of(key_at(homes[i], (uint32_t)i)));
        // The sixth insert finds 5 entries, below the limit of 7.7, so no rehash has spread the
        // cluster out.
        ASSERT_EQ(hash->table_size, 11);
        // Slot 1 is filled only if probing went on past slot 10 to the start: serial 3, with home
        // 9, finds 9, 10 and 0 taken.
        ASSERT_NE(hash->keys[1], nullptr);
        EXPECT_TRUE(vorn_g_hash_table_remove(hash, key_at(homes[victim], (uint32_t)victim)));
        // The second removal must find nothing, and must not lower the count either, which is
        // checked as 5 below.
        EXPECT_FALSE(vorn_g_hash_table_remove(hash, key_at(homes[victim], (uint32_t)victim)));
        for (size_t i = 0; i < G_N_ELEMENTS(homes); i++) {
            void *found = vorn_g_hash_table_lookup(hash, key_at(homes[i], (uint32_t)i));
            EXPECT_EQ(found, i == victim ? nullptr : value_of(key_at(homes[i], (uint32_t)i))) << i;
        }
        EXPECT_EQ(hash->in_use, 5);
        vorn_g_hash_table_destroy(hash);
    }
}

TEST_F(GHashTable, ArraysAreRootsAsTheGCTypeSays)
{
    struct Case {
        VornGHashGCType type;
        bool keys, values;
    } cases[] = {{VORN_HASH_CONSERVATIVE_GC, false, false},
                 {VORN_HASH_KEY_GC, true, false},
                 {VORN_HASH_VALUE_GC, false, true},
                 {VORN_HASH_KEY_VALUE_GC, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The count is taken before the table exists, so roots registered by the rest of the
        // engine cancel out of the comparisons.
        int roots = collector_roots::live_roots();
        VornGHashTable *hash = make(c.type);
        EXPECT_EQ(collector_roots::root_size(hash->keys), c.keys ? 11 * sizeof(void *) : 0);
        EXPECT_EQ(collector_roots::root_size(hash->values), c.values ? 11 * sizeof(void *) : 0);
        // Without a root the name comes back empty, so it is compared only where the key array is
        // registered.
        if (c.keys) {
            EXPECT_EQ(collector_roots::root_name(hash->keys), "Test Table");
        }
        // Nine inserts are the fewest that cause a rehash: the ninth finds 8 entries in 11 slots
        // and moves them to 37. The roots must then cover the new arrays at their new size.
        for (uint32_t i = 1; i <= 9; i++)
            vorn_g_hash_table_insert_internal(hash, key_at(i, 0), value_of(key_at(i, 0)));
        EXPECT_EQ(hash->table_size, 37);
        EXPECT_EQ(collector_roots::root_size(hash->keys), c.keys ? 37 * sizeof(void *) : 0);
        EXPECT_EQ(collector_roots::root_size(hash->values), c.values ? 37 * sizeof(void *) : 0);
        // One root for each managed side also means that the roots of the replaced arrays are
        // gone; a leftover would make the count too high.
        EXPECT_EQ(collector_roots::live_roots(), roots + (int)c.keys + (int)c.values);
        vorn_g_hash_table_destroy(hash);
        EXPECT_EQ(collector_roots::live_roots(), roots);
    }
}

// The text of a managed string, copied out.
std::string text_of(void *string)
{
    // The converted text is a separate allocation that this function owns, so it is copied into
    // the std::string before it is freed.
    char *utf8 = vorn_string_to_utf8(static_cast<VornString *>(string));
    std::string text = utf8 ? utf8 : "";
    vorneg_g_free(utf8);
    return text;
}

TEST_F(GHashTable, ObjectsStoredInRootArraysSurviveANurseryCollectionAndFollowTheirMoves)
{
    // The root arrays are scanned in a nursery collection only where the barrier marked a card:
    // nine young strings on each managed side, eight of them moved into new arrays by the rehash
    // of the ninth insert, are the only references to those strings. A thread of its own makes
    // and stores them and then ends, so no stack holds them and none is pinned: each survives only
    // through its slot, and its slot follows it out of the nursery.
    struct Case {
        // The conservative type is left out because neither of its arrays is registered as a root,
        // so nothing would keep the strings alive.
        VornGHashGCType type;
        bool keys, values;
    } cases[] = {{VORN_HASH_KEY_GC, true, false}, {VORN_HASH_VALUE_GC, false, true}, {VORN_HASH_KEY_VALUE_GC, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        VornGHashTable *hash = make(c.type);
        std::thread filler([&] {
            test_host_start::enter_managed_thread();
            for (uint32_t i = 1; i <= 9; i++) {
                // A side that is not managed gets a plain number instead of a string, so each case
                // tests only the arrays its type registers.
                void *key = c.keys ? static_cast<void *>(vorn_string_new(vorn_get_root_domain(),
                                                                         ("key " + std::to_string(i)).c_str()))
                                   : key_at(i, 0);
                void *value = c.values ? static_cast<void *>(vorn_string_new(vorn_get_root_domain(),
                                                                             ("value " + std::to_string(i)).c_str()))
                                       : value_of(key_at(i, 0));
                vorn_g_hash_table_insert_internal(hash, key, value);
            }
            test_host_start::leave_managed_thread();
        });
        // The join blocks, so it runs in the GC-safe state, where a collection started by the
        // filler's allocations need not wait for this thread.
        test_host_start::in_gc_safe([&] { filler.join(); });
        // Size 37 confirms that the rehash took place and that eight of the nine strings went
        // through the move to new arrays.
        ASSERT_EQ(hash->table_size, 37);
        ASSERT_EQ(hash->in_use, 9);
        vorn_gc_collect(0);
        std::set<std::string> keys, values;
        // Walks the slots directly, because this thread holds no reference to a string key that it
        // could look up.
        for (int32_t slot = 0; slot < hash->table_size; slot++) {
            if (!hash->keys[slot])
                continue;
            if (c.keys) {
                // Generation 1 means the object has left the nursery, and asking through the slot
                // shows that the slot was updated to the new address.
                EXPECT_EQ(vorn_gc_get_generation(static_cast<GCObject *>(hash->keys[slot])), 1) << slot;
                keys.insert(text_of(hash->keys[slot]));
            }
            if (c.values) {
                EXPECT_EQ(vorn_gc_get_generation(static_cast<GCObject *>(hash->values[slot])), 1) << slot;
                values.insert(text_of(hash->values[slot]));
            }
        }
        // The order of the slots is not known, so the texts are gathered in sets and checked by
        // membership. Reading the right text also shows that the slot points to the string itself
        // and not to reused memory.
        for (uint32_t i = 1; i <= 9; i++) {
            if (c.keys) {
                EXPECT_EQ(keys.count("key " + std::to_string(i)), 1u) << i;
            }
            if (c.values) {
                EXPECT_EQ(values.count("value " + std::to_string(i)), 1u) << i;
            }
        }
        vorn_g_hash_table_destroy(hash);
    }
}

// Global because the destroy callbacks receive nothing but the key or value; the test clears it
// before the first insert.
std::vector<std::string> destroyed;
void destroy_key(void *p) { destroyed.push_back("key " + std::to_string(reinterpret_cast<uintptr_t>(p))); }
void destroy_value(void *p) { destroyed.push_back("value " + std::to_string(reinterpret_cast<uintptr_t>(p))); }

// Checks the exact order of the callbacks. Inserting 2 over 1 destroys only the old value and
// keeps the stored key, while the replacing insert of 3 destroys the key as well as value 2.
// Removing k2 reports key 32 and value 4. That leaves a single entry for the table's destruction,
// so the order of its slots cannot affect the expected list.
TEST_F(GHashTable, DestroyCallbacksSeeReplacedRemovedAndRemainingEntries)
{
    VornGHashTable *hash = make(VORN_HASH_CONSERVATIVE_GC);
    vorn_g_hash_table_set_destroy_funcs(hash, destroy_key, destroy_value);
    destroyed.clear();
    void *k1 = reinterpret_cast<void *>(16), *k2 = reinterpret_cast<void *>(32);
    vorn_g_hash_table_insert_internal(hash, k1, reinterpret_cast<void *>(1));
    vorn_g_hash_table_insert_internal(hash, k1, reinterpret_cast<void *>(2));
    vorn_g_hash_table_insert_replace(hash, k1, reinterpret_cast<void *>(3), true);
    vorn_g_hash_table_insert_internal(hash, k2, reinterpret_cast<void *>(4));
    EXPECT_TRUE(vorn_g_hash_table_remove(hash, k2));
    vorn_g_hash_table_destroy(hash);
    // The list is in parentheses because the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(destroyed, (std::vector<std::string>{"value 1", "key 16", "value 2", "key 32", "value 4", "key 16",
                                                   "value 3"}));
}

using LockProbe = vm_test::GcLockProbe<VornGHashTable>;
// A hash function gets only the key, so the probe reaches it through this global. While it is
// null, probing_hash gives the same result as home_hash and does nothing else.
LockProbe *lock_probe;

// The hash of the probed table: its first call of a rehash starts the probe's thread.
uint32_t probing_hash(const void *key)
{
    if (LockProbe *probe = lock_probe)
        probe->on_hash();
    return home_hash(key);
}

// Runs the probed rehash under the suspend policy the engine started with; whether the rehash
// held the lock as that policy says, with the reason on standard error when not.
bool rehash_holds_the_lock_as_the_policy_says(VornThreadsSuspendPolicy expected_policy)
{
    // The expected result depends on the policy, so a process running another one is reported as a
    // failure rather than measured against the wrong size.
    if (vorn_threads_suspend_policy() != expected_policy) {
        std::fprintf(stderr, "the engine runs policy %d\n", (int)vorn_threads_suspend_policy());
        return false;
    }
    VornGHashTable *hash = vorn_g_hash_table_new_type_internal(probing_hash, nullptr, VORN_HASH_VALUE_GC,
                                                               VORN_ROOT_SOURCE_DOMAIN, nullptr, "Probed Table");
    LockProbe probe;
    probe.hash = hash;
    probe.size_of = [](const VornGHashTable *t) { return (int32_t)t->table_size; };
    lock_probe = &probe;
    // These eight inserts also call the probing hash, so the probe is left unarmed until they are
    // done; otherwise its thread could start before there is a rehash to observe.
    for (uint32_t i = 1; i <= 8; i++)
        vorn_g_hash_table_insert_internal(hash, key_at(i, 0), value_of(key_at(i, 0)));
    // The ninth insert rehashes first: its first hash call is the rehash's.
    probe.armed = true;
    vorn_g_hash_table_insert_internal(hash, key_at(9, 0), value_of(key_at(9, 0)));
    // Cleared before any return, since the probe is a local variable and the global must not
    // outlive it.
    lock_probe = nullptr;
    // No thread to join means that the armed probe was never triggered, so there is nothing to
    // judge.
    if (!probe.prober.joinable()) {
        std::fprintf(stderr, "no rehash\n");
        return false;
    }
    // The probe's results are read only after its thread has ended.
    test_host_start::in_gc_safe([&] { probe.prober.join(); });
    // If the rehash holds the lock, the probe's thread gets in only afterwards and sees 37 slots.
    // Under the other policies it gets in during the rehash and still sees 11.
    int32_t expected = expected_policy == VORN_THREADS_SUSPEND_FULL_PREEMPTIVE ? 37 : 11;
    bool held_as_said = hash->table_size == 37 && probe.entered.load() && probe.size_seen.load() == expected;
    if (!held_as_said)
        std::fprintf(stderr, "size %d, the probe saw %d, %d expected\n", (int)hash->table_size,
                     (int)probe.size_seen.load(), (int)expected);
    vorn_g_hash_table_destroy(hash);
    return held_as_said;
}

TEST_F(GHashTable, RehashHoldsTheInterruptionLockOnlyUnderThePreemptivePolicy)
{
    // The policy is the engine's from start-up on, for every thread: each case runs in a fresh
    // process whose engine starts under it.
    vm_test::expect_in_a_process_per_suspend_policy(rehash_holds_the_lock_as_the_policy_says);
}

TEST_F(GHashTable, ANullTableIsReportedAndAnswersNothing)
{
    // Static, so that the handler can reach it: a lambda that converts to a plain function pointer
    // cannot capture a local variable. Clearing it keeps a repeated run from counting older
    // messages.
    static std::vector<std::string> logged;
    logged.clear();
    GLogFunc previous = vorneg_log_set_default_handler(
        [](const char *, uint32_t, const char *message, void *) { logged.push_back(message); }, nullptr);
    EXPECT_EQ(vorn_g_hash_table_lookup(nullptr, key_at(1, 1)), nullptr);
    EXPECT_FALSE(vorn_g_hash_table_remove(nullptr, key_at(1, 1)));
    // Put back before the assertions, so that a failing one cannot leave this test's handler
    // installed.
    vorneg_log_set_default_handler(previous, nullptr);
    // One message for each call. This check must be fatal, because the next line reads the first
    // element.
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_NE(logged[0].find("assertion 'hash != NULL' failed"), std::string::npos);
}

TEST_F(GHashTable, BrokenTableArgumentsAreFatal)
{
    // The threadsafe style runs the test binary anew for each death check instead of carrying on
    // in a forked copy, which matters in a process with several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first value past the last valid type, so it also catches a bound that is off by one. It
    // is static so that the lambdas can use it without a capture.
    static const VornGHashGCType type_beyond = static_cast<VornGHashGCType>(VORN_HASH_KEY_VALUE_GC + 1);
    // Each case pairs a call with the text its fatal message must contain, and breaks one argument
    // only: the inserts build a valid table first, and the weak table without a holder has a valid
    // type, so the check that fires is the one named.
    const test_death_child::FatalCase cases[] = {
        {"a table of an unknown GC type",
         [] { vorn_g_hash_table_new_type_internal(nullptr, nullptr, type_beyond, VORN_ROOT_SOURCE_DOMAIN, nullptr, "t"); },
         "wrong type for gc hashtable"},
        {"a concurrent table of an unknown GC type",
         [] { vorn_conc_g_hash_table_new_type(nullptr, nullptr, type_beyond, VORN_ROOT_SOURCE_DOMAIN, nullptr, "t"); },
         "wrong type for gc hashtable"},
        {"a concurrent insert of no key",
         [] {
             VornConcGHashTable *table = vorn_conc_g_hash_table_new_type(nullptr, nullptr, VORN_HASH_CONSERVATIVE_GC,
                                                                         VORN_ROOT_SOURCE_DOMAIN, nullptr, "t");
             vorn_conc_g_hash_table_insert(table, nullptr, key_at(1, 1));
         },
         "key != NULL"},
        {"a concurrent insert of no value",
         [] {
             VornConcGHashTable *table = vorn_conc_g_hash_table_new_type(nullptr, nullptr, VORN_HASH_CONSERVATIVE_GC,
                                                                         VORN_ROOT_SOURCE_DOMAIN, nullptr, "t");
             vorn_conc_g_hash_table_insert(table, key_at(1, 1), nullptr);
         },
         "value != NULL"},
        {"a weak table of an unknown GC type",
         [] { vorn_weak_hash_table_new(nullptr, nullptr, type_beyond, 1); }, "type <= VORN_HASH_KEY_VALUE_GC"},
        {"a weak table without a holder",
         [] { vorn_weak_hash_table_new(nullptr, nullptr, VORN_HASH_VALUE_GC, 0); }, "holder"},
    };
    test_death_child::expect_each_fatal(cases);
}

} // namespace
