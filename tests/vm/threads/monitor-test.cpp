// Monitors and identity hash codes: thin and inflated locks, ownership errors, try-enter, wait
// and pulse, record reuse after an object dies.
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "eglib/glib.h"
#include "threads-fixture.h"
#include "utils/diagnostics/vorn-error-services.h"
#include "vm/tables/gc-services.h"
#include "vm/threads/monitor.h"
#include "vm/icalls/thread-icall-entries.h"
#include "vm/threads/threads.h"

namespace threads_test {
namespace {

// The whole header word as a number, so a test can compare it before and after a call or check it
// against 0, the free state.
uintptr_t word(VornObject *obj) { return reinterpret_cast<uintptr_t>(obj->synchronisation); }
// Meaningful just for an inflated word. In a thin or hash-only word the same bits are not a
// pointer, so callers make sure of inflation first.
VornMonitorRecord *record(VornObject *obj) { return lock_word_get_inflated_lock(word(obj)); }

using Monitors = ThreadsTest;

TEST_F(Monitors, TwoHundredFiftySixEntersStayThinTheNextInflates)
{
    VornObject *obj = new_object();
    // The nest count in a thin word starts at 1 for the first enter, so it equals i in every
    // round.
    for (int i = 1; i <= LOCK_WORD_MAX_THIN_NEST; i++) {
        ASSERT_EQ(vorn_monitor_try_enter_internal(obj, 0, false), 1);
        ASSERT_TRUE(lock_word_is_thin(word(obj)));
        ASSERT_EQ(lock_word_get_nest(word(obj)), i);
    }
    // The word has no room for one more level, so this enter moves the lock into a record and
    // carries the full count over.
    ASSERT_EQ(vorn_monitor_try_enter_internal(obj, 0, false), 1);
    ASSERT_TRUE(lock_word_is_inflated(word(obj)));
    EXPECT_EQ(record(obj)->nest, LOCK_WORD_MAX_THIN_NEST + 1);
    EXPECT_TRUE(vorn_monitor_is_owned_by_current(obj));
    // Starting at 0 with <= gives one exit more than the thin limit, which matches the number of
    // enters.
    for (int i = 0; i <= LOCK_WORD_MAX_THIN_NEST; i++)
        vorn_monitor_exit_internal(obj);
    EXPECT_EQ(take_pending(), nullptr);
    // Releasing an inflated lock clears the owner in the record; the object keeps the record.
    EXPECT_EQ(monitor_status_owner(record(obj)->status), 0u);
    EXPECT_FALSE(vorn_monitor_is_owned_by_current(obj));
    vorn_monitor_exit_internal(obj);
    EXPECT_EQ(describe(take_pending()), kNotSynchronized) << "one exit too many";
}

TEST_F(Monitors, HashOfALockedObjectInflatesAndSurvivesAMove)
{
    VornObject *obj = new_object();
    vorn_monitor_enter_internal(obj);
    vorn_monitor_enter_internal(obj);
    // The word of a thin lock holds the owner and the nest count, so the hash has no place there
    // and the held lock must be inflated first.
    int32_t h = vorn_object_hash_internal(obj);
    ASSERT_NE(h, 0);
    ASSERT_TRUE(lock_word_is_inflated(word(obj)) && lock_word_has_hash(word(obj)));
    EXPECT_EQ(record(obj)->nest, 2) << "the thin nest count moves into the record";
    EXPECT_TRUE(vorn_monitor_is_owned_by_current(obj));
    // A moved object keeps its header word, and with it the hash.
    alignas(16) unsigned char moved[sizeof(VornObject)];
    memcpy(moved, obj, sizeof moved);
    // The copy lies at another address, where the formula would normally give another number.
    // Getting h again shows that the hash is read through the header and not computed anew.
    EXPECT_EQ(vorn_object_hash_internal(reinterpret_cast<VornObject *>(moved)), h);
    vorn_monitor_exit_internal(obj);
    vorn_monitor_exit_internal(obj);
    EXPECT_EQ(vorn_object_hash_internal(obj), h);
    EXPECT_EQ(vorn_object_try_get_hash_internal(obj), h);
}

TEST_F(Monitors, HashesFollowTheAddressFormula)
{
    // Zeroed stack objects have a header word of 0, the same as a free object, so they can be
    // hashed without an allocation.
    VornObject locals[3] = {};
    std::vector<VornObject *> objects = {new_object(), new_object(), &locals[0], &locals[1], &locals[2]};
    for (VornObject *obj : objects) {
        // The cast comes first, so just the low 32 bits of the address count. For low bits 0x1000
        // the shift gives 0x200, and the product modulo 2^32 is 0x6EF36200.
        uint32_t expected = (uint32_t)(((uint32_t)reinterpret_cast<uintptr_t>(obj) >> 3) * 0x9E3779B1u);
        int32_t h = vorn_object_hash_internal(obj);
        EXPECT_EQ((uint32_t)h, expected ? expected : 1u);
        // The hash sits above two tag bits, and tag 1 marks it. A hash of 1 makes the word 5.
        EXPECT_EQ(word(obj), ((uintptr_t)(uint32_t)h << 2) | 1) << "stored in the word, not locked";
        EXPECT_EQ(vorn_object_hash_internal(obj), h);
    }
    // An address whose low 32 bits are below 8 hashes to 0, which is stored as 1.
    void *want = reinterpret_cast<void *>((uintptr_t)0x3300000000);
    // Asks for exactly this address without displacing an existing mapping. The page comes zeroed,
    // so its first bytes are a free object's header.
    void *page = mmap(want, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    // The address may be taken, or the mapping may land elsewhere or fail. The check is then left
    // out, since the special address is its whole point.
    if (page == want) {
        auto *obj = static_cast<VornObject *>(page);
        EXPECT_EQ(vorn_object_hash_internal(obj), 1);
        munmap(page, 4096);
    }
    EXPECT_EQ(vorn_object_hash_internal(nullptr), 0);
    EXPECT_EQ(vorn_object_try_get_hash_internal(nullptr), 0);
}

TEST_F(Monitors, ExitWithoutOwnershipRaisesTheSynchronizationError)
{
    // The four objects cover the cases an exit can meet: a hash but no lock, untouched, a thin
    // lock of another thread, and an inflated lock of another thread.
    VornObject *hash_only = new_object();
    vorn_object_hash_internal(hash_only);
    VornObject *free_obj = new_object();
    VornObject *thin_foreign = new_object();
    VornObject *fat_foreign = new_object();
    std::atomic<int> stage{0};
    std::thread owner = managed_thread([&] {
        vorn_monitor_enter_internal(thin_foreign);
        vorn_monitor_enter_internal(fat_foreign);
        // Asking for the hash while the lock is held turns it into an inflated one, which the last
        // case needs.
        vorn_object_hash_internal(fat_foreign);
        stage = 1;
        while (stage.load() != 2)
            poll_and_yield();
        vorn_monitor_exit_internal(thin_foreign);
        vorn_monitor_exit_internal(fat_foreign);
    });
    while (stage.load() != 1)
        poll_and_yield();
    for (VornObject *obj : {hash_only, free_obj, thin_foreign, fat_foreign}) {
        uintptr_t before = word(obj);
        vorn_monitor_exit_internal(obj);
        EXPECT_EQ(describe(take_pending()), kNotSynchronized);
        EXPECT_EQ(word(obj), before) << "the word is left alone";
        Error error;
        ves_icall_System_Threading_Monitor_Monitor_pulse(&obj, error.get());
        EXPECT_EQ(error.exception(), kNotSynchronized);
        // Ownership is checked before any waiting, so even a zero timeout ends in the error and
        // not in a plain timeout.
        EXPECT_FALSE(ves_icall_System_Threading_Monitor_Monitor_wait(&obj, 0, true, error.get()));
        EXPECT_EQ(error.exception(), kNotSynchronized);
    }
    // The owner keeps both locks until here; had it left earlier, the foreign cases would have
    // turned into free ones.
    stage = 2;
    join_gc_safe(owner);
}

TEST_F(Monitors, NullObjectsAndLockTaken)
{
    vorn_monitor_enter_internal(nullptr);
    EXPECT_EQ(describe(take_pending()), "System.ArgumentNullException(obj)");
    vorn_monitor_exit_internal(nullptr);
    EXPECT_EQ(describe(take_pending()), "System.ArgumentNullException(obj)");
    EXPECT_EQ(vorn_monitor_enter_fast(nullptr), 0);
    EXPECT_EQ(take_pending(), nullptr) << "the fast helper leaves the error to the slow path";
    VornObject *obj = new_object();
    uint8_t taken = 1;
    // A flag that is already set makes the fast helper give up without an error; the slow call
    // after it raises the exception and leaves the object unlocked.
    EXPECT_FALSE(vorn_monitor_enter_v4_fast(obj, &taken));
    vorn_monitor_enter_v4_internal(obj, &taken);
    EXPECT_EQ(describe(take_pending()), "System.ArgumentException(lockTaken is already true|lockTaken)");
    EXPECT_EQ(word(obj), 0u);
    taken = 0;
    EXPECT_EQ(vorn_monitor_enter_v4_fast(obj, &taken), 1) << "compiled code reads all 32 bits";
    EXPECT_EQ(taken, 1);
    // Gives the lock back, because the checks below expect the word to be 0.
    vorn_monitor_exit_icall(obj);
    // A null lock-taken address (unverifiable IL) is a NullReferenceException, never a fault.
    EXPECT_EQ(vorn_monitor_enter_v4_fast(obj, nullptr), 0);
    EXPECT_EQ(take_pending(), nullptr);
    vorn_monitor_enter_v4_internal(obj, nullptr);
    EXPECT_EQ(describe(take_pending()).rfind("System.NullReferenceException", 0), 0u);
    EXPECT_EQ(word(obj), 0u);
    Error error;
    VornObject *null_obj = nullptr;
    taken = 0;
    // The address passed is valid and the object behind it is null. The timeout -1 is allowed, so
    // the error must come from the object.
    ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var(&null_obj, -1, true, &taken, error.get());
    EXPECT_EQ(error.exception(), "System.ArgumentNullException(obj)");
    taken = 0;
    // -2 is refused before the lock is touched: both the flag and the word stay 0.
    ves_icall_System_Threading_Monitor_Monitor_try_enter_with_atomic_var(&obj, -2, true, &taken, error.get());
    EXPECT_EQ(error.exception().rfind("System.ArgumentOutOfRangeException(millisecondsTimeout", 0), 0u);
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(word(obj), 0u);
}

TEST_F(Monitors, TryEnterZeroOnAHeldLockFailsAndCountsOneContention)
{
    VornObject *obj = new_object();
    std::atomic<int> stage{0};
    std::thread owner = managed_thread([&] {
        vorn_monitor_enter_internal(obj);
        stage = 1;
        while (stage.load() != 2)
            poll_and_yield();
        vorn_monitor_exit_internal(obj);
    });
    while (stage.load() != 1)
        poll_and_yield();
    // The count covers the whole process, so the test looks at the difference. It is compared
    // before the 50 ms try, so that this later attempt plays no part.
    int64_t before = vorn_monitor_contention_count();
    EXPECT_EQ(vorn_monitor_try_enter_internal(obj, 0, true), 0);
    EXPECT_EQ(vorn_monitor_contention_count() - before, 1);
    EXPECT_EQ(ves_icall_System_Threading_Monitor_Monitor_LockContentionCount(), before + 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(vorn_monitor_try_enter_internal(obj, 50, true), 0) << "a finite timeout runs out";
    // 5 ms less than the timeout, as a margin for clock error.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
    stage = 2;
    join_gc_safe(owner);
    // The owner has left and been joined, so even a timeout of 0 gets the lock.
    EXPECT_EQ(vorn_monitor_try_enter_internal(obj, 0, true), 1);
    vorn_monitor_exit_internal(obj);
}

TEST_F(Monitors, WaitTimesOutAndPulseWakesOneWaiter)
{
    VornObject *obj = new_object();
    vorn_monitor_enter_internal(obj);
    Error error;
    // Nobody pulses, so the result is false and no error is set: running out of time is not a
    // failure.
    EXPECT_FALSE(ves_icall_System_Threading_Monitor_Monitor_wait(&obj, 20, true, error.get()));
    EXPECT_TRUE(error.ok());
    EXPECT_TRUE(vorn_monitor_is_owned_by_current(obj)) << "the lock is regained";
    EXPECT_EQ(record(obj)->wait_list, nullptr) << "a timed-out waiter takes its event off the list";
    vorn_monitor_exit_internal(obj);

    std::atomic<int> waiting{0}, woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; i++)
        waiters.push_back(managed_thread([&] {
            vorn_monitor_enter_internal(obj);
            // Counted while the lock is held, just before the wait. It shows that the thread has
            // come this far, not that its event is queued, so the loop below also asks for the
            // list length.
            waiting++;
            Error e;
            if (ves_icall_System_Threading_Monitor_Monitor_wait(&obj, 5000, true, e.get()))
                woken++;
            vorn_monitor_exit_internal(obj);
        }));
    auto queued = [&] {
        vorn_monitor_enter_internal(obj);
        // The list is read under the lock, because waiters and pulsers change it there. The
        // earlier timed wait has already given the object a record.
        uint32_t n = vorneg_g_slist_length(record(obj)->wait_list);
        vorn_monitor_exit_internal(obj);
        return n;
    };
    while (waiting.load() < 3 || queued() < 3)
        poll_and_yield();
    vorn_monitor_enter_internal(obj);
    ves_icall_System_Threading_Monitor_Monitor_pulse(&obj, error.get());
    // Checked before the pulser leaves the lock, so no waiter can have run yet: the list went from
    // 3 to 2 by the pulse itself.
    EXPECT_EQ(vorneg_g_slist_length(record(obj)->wait_list), 2u) << "the pulser removes the event";
    vorn_monitor_exit_internal(obj);
    while (woken.load() < 1)
        poll_and_yield();
    // Gives a second waiter, woken by mistake, time to raise the count before it is compared with
    // 1.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(woken.load(), 1);
    vorn_monitor_enter_internal(obj);
    ves_icall_System_Threading_Monitor_Monitor_pulse_all(&obj, error.get());
    EXPECT_EQ(record(obj)->wait_list, nullptr);
    vorn_monitor_exit_internal(obj);
    for (auto &t : waiters)
        join_gc_safe(t);
    EXPECT_EQ(woken.load(), 3);
}

TEST_F(Monitors, WaitZeroPulsedWhileRegainingReturnsTrue)
{
    // The waiter's result must say whether a pulse reached its event, including a pulse given
    // by another owner between the waiter's release and its regain.
    for (int round = 0; round < 40; round++) {
        VornObject *obj = new_object();
        std::atomic<bool> contender_waiting{false};
        std::atomic<bool> pulsed_waiter{false};
        vorn_monitor_enter_internal(obj);
        vorn_object_hash_internal(obj); // a hash inflates the held lock, so the contender sleeps on the record
        ASSERT_FALSE(lock_word_is_thin(word(obj)));
        std::thread contender = managed_thread([&] {
            contender_waiting = true;
            vorn_monitor_enter_internal(obj);
            // Read under the lock. If the waiter's event is still listed, the pulse that follows
            // will reach it; if not, the waiter has already given up.
            pulsed_waiter = record(obj)->wait_list != nullptr;
            Error e;
            ves_icall_System_Threading_Monitor_Monitor_pulse(&obj, e.get());
            vorn_monitor_exit_internal(obj);
        });
        // The flag is set before the contender enters, so it is not enough. The loop also waits
        // until the status, read as a signed number, turns negative, which happens once the
        // contender is registered in the record.
        while (!contender_waiting.load() || (int32_t)__atomic_load_n(&record(obj)->status, __ATOMIC_SEQ_CST) >= 0)
            poll_and_yield();
        Error error;
        // Releases the lock to the contender and runs out at once, so the pulse may come just
        // before or just after the waiter withdraws its event.
        bool result = ves_icall_System_Threading_Monitor_Monitor_wait(&obj, 0, true, error.get());
        vorn_monitor_exit_internal(obj);
        join_gc_safe(contender);
        // Either outcome is right in a given round. What must hold is that the waiter's answer
        // agrees with what the pulser saw.
        EXPECT_EQ(result, pulsed_waiter.load()) << "round " << round;
    }
}

TEST_F(Monitors, ADeadObjectsRecordIsReused)
{
    VornObject *victim = new_object();
    vorn_object_hash_internal(victim);
    // A word that holds a hash cannot become a thin lock as well, so this enter inflates the
    // object and record can be read next.
    vorn_monitor_enter_internal(victim);
    VornMonitorRecord *dead = record(victim);
    // Released before the object dies, so the record has no owner when it is taken back.
    vorn_monitor_exit_internal(victim);
    // The object dies: its weak handle no longer has a target.
    vorn_gchandle_set_target((VornGCHandle)reinterpret_cast<uintptr_t>(dead->data), nullptr);
    // Dead objects' records are taken back only once the free list runs out, so how many new
    // records come first depends on what earlier tests left, not on a fixed count. The free list
    // never holds more than the records in use plus one first array (it is refilled only when
    // empty, by a new array the size of the pool or by one array's dead records), and the dead
    // records taken back ahead of this one are among those in use. A collection during the loop
    // can add as many again: the loop's own earlier objects, dead by then, in the arrays taken
    // back first. The margin covers records returned by lost inflation races.
    const int32_t bound = 4 * vorn_monitor_records_in_use() + 64;
    bool reused = false;
    // With 10 records in use the bound is 4 * 10 + 64 = 104 rounds; the loop stops earlier once
    // the record turns up.
    for (int32_t i = 0; i < bound && !reused; i++) {
        VornObject *obj = new_object();
        vorn_monitor_enter_internal(obj);
        // The hash of a held object forces inflation, so every round uses up one record from the
        // free list and brings the dead one nearer.
        vorn_object_hash_internal(obj);
        reused = record(obj) == dead;
        vorn_monitor_exit_internal(obj);
    }
    EXPECT_TRUE(reused) << "not within " << bound << " records";
}

} // namespace
} // namespace threads_test
