// VornWeakHashTable on real object arrays: values live in the holder's array, growth keeps every
// entry, and the growth moves entries under the collector's interruption lock when threads are
// stopped from outside (preemptive policy) and directly otherwise.
#include "utils/vorn-threads-coop.h"
#include "vm-types-fixture.h"
#include "vm/object.h"
#include "vm/support/gc-double.h"
#include "vm/weak-hash-table.h"

namespace vm_test {
namespace {

class WeakHashTable : public TypesTest {};

void *key_of(uintptr_t n) { return reinterpret_cast<void *>(n * 8); }

TEST_F(WeakHashTable, ValuesLiveInTheHolderAndGrowthKeepsThemUnderEveryPolicy)
{
    VornThreadsSuspendPolicy saved = vorn_threads_suspend_policy();
    for (VornThreadsSuspendPolicy policy :
         {VORN_THREADS_SUSPEND_FULL_PREEMPTIVE, VORN_THREADS_SUSPEND_FULL_COOP, VORN_THREADS_SUSPEND_HYBRID}) {
        SCOPED_TRACE(policy);
        vorn_threads_suspend_override_policy(policy);
        Error error;
        VornArray *holder = vorn_array_new_checked(vorn_defaults.object_class, 2, error.get());
        ASSERT_NE(holder, nullptr);
        VornGCHandle handle = vorn_gchandle_new_internal(&holder->object, false);
        VornWeakHashTable *hash = vorn_weak_hash_table_new(nullptr, nullptr, VORN_HASH_VALUE_GC, handle);
        EXPECT_EQ(hash->size, 11);
        auto *values = *reinterpret_cast<VornArray **>(vorn_array_addr_with_size(holder, 8, 1));
        ASSERT_NE(values, nullptr);
        EXPECT_EQ(values->max_length, 11u);
        std::vector<VornObject *> objects;
        gc_double::reset_counters();
        for (uintptr_t i = 1; i <= 40; i++) {
            objects.push_back(vorn_object_new_checked(vorn_defaults.object_class, error.get()));
            vorn_weak_hash_table_insert(hash, key_of(i), objects.back());
        }
        EXPECT_GT(hash->size, 40);
        int rehashes = policy == VORN_THREADS_SUSPEND_FULL_PREEMPTIVE ? 2 : 0;
        EXPECT_EQ(gc_double::counters().gc_lock_calls, rehashes);
        values = *reinterpret_cast<VornArray **>(vorn_array_addr_with_size(holder, 8, 1));
        EXPECT_EQ(values->max_length, (uint32_t)hash->size);
        for (uintptr_t i = 1; i <= 40; i++)
            EXPECT_EQ(vorn_weak_hash_table_lookup(hash, key_of(i)), objects[i - 1]) << i;
        EXPECT_EQ(vorn_weak_hash_table_lookup(hash, key_of(99)), nullptr);
        vorn_weak_hash_table_insert(hash, key_of(1), objects[5]);
        EXPECT_EQ(vorn_weak_hash_table_lookup(hash, key_of(1)), objects[5]);
        EXPECT_EQ(hash->in_use, 40);
        vorn_weak_hash_table_destroy(hash);
        vorn_gchandle_free_internal(handle);
    }
    vorn_threads_suspend_override_policy(saved);
}

} // namespace
} // namespace vm_test
