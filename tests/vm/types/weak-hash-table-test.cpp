// VornWeakHashTable on real object arrays: values live in the holder's array, growth keeps every
// entry, and the growth moves entries under the collector's interruption lock when threads are
// stopped from outside (preemptive policy) and directly otherwise. The policy is the engine's from
// start-up on: each case runs in a fresh process whose engine starts under it.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/host-start.h"
#include "utils/threads/vorn-threads-coop.h"
#include "vm-types-fixture.h"
#include "vm/tables/gc-services.h"
#include "vm/objects/object.h"
#include "vm/support/gc-lock-probe.h"
#include "vm/tables/weak-hash-table.h"

namespace vm_test {
namespace {

class WeakHashTable : public TypesTest {};

void *key_of(uintptr_t n) { return reinterpret_cast<void *>(n * 8); }

using LockProbe = GcLockProbe<VornWeakHashTable>;
LockProbe *lock_probe;

// The table's hash: its first call of a growth starts the probe's thread.
uint32_t probing_hash(const void *key)
{
    if (LockProbe *probe = lock_probe)
        probe->on_hash();
    return (uint32_t)(reinterpret_cast<uintptr_t>(key) >> 3);
}

// The table's checks under the policy the engine started with; each mismatch as a line on
// standard error, whether there was none.
bool values_live_in_the_holder_under_the_engines_policy(VornThreadsSuspendPolicy expected_policy)
{
    int bad = 0;
    auto check = [&](bool ok, const std::string &what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what.c_str());
            bad++;
        }
    };
    check(vorn_threads_suspend_policy() == expected_policy, "the engine runs another policy");
    Error error;
    VornArray *holder = vorn_array_new_checked(vorn_defaults.object_class, 2, error.get());
    if (!holder) {
        std::fprintf(stderr, "no holder\n");
        return false;
    }
    VornGCHandle handle = vorn_gchandle_new_internal(&holder->object, false);
    VornWeakHashTable *hash = vorn_weak_hash_table_new(probing_hash, nullptr, VORN_HASH_VALUE_GC, handle);
    check(hash->size == 11, "initial size " + std::to_string(hash->size));
    auto *values = *reinterpret_cast<VornArray **>(vorn_array_addr_with_size(holder, 8, 1));
    check(values && values->max_length == 11u, "the holder's values array");
    // The objects live in a managed array of their own (a GC handle keeps it): the collector may
    // move them, and the checks read them through it.
    VornArray *objects = vorn_array_new_checked(vorn_defaults.object_class, 41, error.get());
    VornGCHandle objects_handle = vorn_gchandle_new_internal(&objects->object, false);
    auto object = [&](uintptr_t i) {
        auto *array = reinterpret_cast<VornArray *>(vorn_gchandle_get_target_internal(objects_handle));
        return reinterpret_cast<VornObject **>(array->vector)[i];
    };
    int growths = 0, held_as_said = 0;
    int32_t expected_seen = 0;
    for (uintptr_t i = 1; i <= 40; i++) {
        VornObject *obj = vorn_object_new_checked(vorn_defaults.object_class, error.get());
        auto *array = reinterpret_cast<VornArray *>(vorn_gchandle_get_target_internal(objects_handle));
        vorn_gc_wbarrier_set_arrayref_internal(array, &reinterpret_cast<VornObject **>(array->vector)[i], obj);
        LockProbe probe;
        probe.hash = hash;
        probe.size_of = [](const VornWeakHashTable *t) { return (int32_t)t->size; };
        bool grows = hash->in_use > hash->size * VORN_GC_HASH_MAX_LOAD;
        int32_t old_size = hash->size;
        if (grows) {
            lock_probe = &probe;
            probe.armed = true;
        }
        vorn_weak_hash_table_insert(hash, key_of(i), object(i));
        lock_probe = nullptr;
        if (!grows)
            continue;
        growths++;
        if (probe.prober.joinable())
            test_host_start::in_gc_safe([&] { probe.prober.join(); });
        expected_seen = expected_policy == VORN_THREADS_SUSPEND_FULL_PREEMPTIVE ? hash->size : old_size;
        if (probe.entered.load() && probe.size_seen.load() == expected_seen)
            held_as_said++;
        else
            std::fprintf(stderr, "growth %d: the probe saw size %d, %d expected\n", growths,
                         (int)probe.size_seen.load(), (int)expected_seen);
    }
    check(growths == 2, "growths " + std::to_string(growths));
    check(held_as_said == growths, "the lock is held through a growth only under the preemptive policy");
    check(hash->size > 40, "size " + std::to_string(hash->size));
    values = *reinterpret_cast<VornArray **>(vorn_array_addr_with_size(holder, 8, 1));
    check(values->max_length == (uint32_t)hash->size, "the holder's values array follows the size");
    for (uintptr_t i = 1; i <= 40; i++)
        check(vorn_weak_hash_table_lookup(hash, key_of(i)) == object(i), "entry " + std::to_string(i));
    check(vorn_weak_hash_table_lookup(hash, key_of(99)) == nullptr, "no entry 99");
    vorn_weak_hash_table_insert(hash, key_of(1), object(5));
    check(vorn_weak_hash_table_lookup(hash, key_of(1)) == object(5), "entry 1 replaced");
    check(hash->in_use == 40, "in use " + std::to_string(hash->in_use));
    vorn_weak_hash_table_destroy(hash);
    vorn_gchandle_free_internal(handle);
    vorn_gchandle_free_internal(objects_handle);
    return bad == 0;
}

TEST_F(WeakHashTable, ValuesLiveInTheHolderAndGrowthKeepsThemUnderEveryPolicy)
{
    expect_in_a_process_per_suspend_policy(values_live_in_the_holder_under_the_engines_policy);
}

} // namespace
} // namespace vm_test
