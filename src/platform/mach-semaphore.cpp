// Futex-based counting semaphores behind 32-bit names.
// Records live in chunks that are never freed, so a name that a racing thread still holds
// always points at valid memory; destroyed names go back on a free list and are reused.
// Each record has a count (the futex word) and a waiter count: a poster raises the count and
// wakes one waiter only when one is registered; a waiter registers before it re-reads the
// count, and the futex compares the count atomically, so no post is lost between the two.
#include "platform/mach-semaphore.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <linux/futex.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr uint32_t kChunkBits = 10;
constexpr uint32_t kChunkSize = 1u << kChunkBits;
constexpr uint32_t kMaxChunks = 1024;

struct SemaphoreRecord {
    std::atomic<int32_t> count;
    std::atomic<int32_t> waiters;
    std::atomic<uint32_t> live;
    uint32_t next_free;
};

std::atomic<SemaphoreRecord*> chunks[kMaxChunks];
std::mutex registry_lock;
uint32_t chunk_count;
uint32_t free_head; // a name, 0 when the free list is empty

SemaphoreRecord* record_of(semaphore_t name)
{
    if (name == 0)
        return nullptr;
    uint32_t index = name - 1;
    uint32_t chunk = index >> kChunkBits;
    if (chunk >= kMaxChunks)
        return nullptr;
    SemaphoreRecord* records = chunks[chunk].load(std::memory_order_acquire);
    return records ? &records[index & (kChunkSize - 1)] : nullptr;
}

SemaphoreRecord* live_record_of(semaphore_t name)
{
    SemaphoreRecord* record = record_of(name);
    return record && record->live.load(std::memory_order_acquire) ? record : nullptr;
}

// Adds one chunk of free names; called with the registry lock held.
bool grow_registry()
{
    if (chunk_count == kMaxChunks)
        return false;
    auto* records = static_cast<SemaphoreRecord*>(calloc(kChunkSize, sizeof(SemaphoreRecord)));
    if (!records)
        return false;
    uint32_t first_name = chunk_count * kChunkSize + 1;
    for (uint32_t i = 0; i < kChunkSize; i++)
        records[i].next_free = i + 1 < kChunkSize ? first_name + i + 1 : free_head;
    chunks[chunk_count].store(records, std::memory_order_release);
    chunk_count++;
    free_head = first_name;
    return true;
}

long futex_wait_until(std::atomic<int32_t>* word, int32_t expected, const struct timespec* deadline)
{
    return syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG,
                   expected, deadline, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void futex_wake(std::atomic<int32_t>* word, int count)
{
    syscall(SYS_futex, reinterpret_cast<int32_t*>(word), FUTEX_WAKE | FUTEX_PRIVATE_FLAG, count, nullptr,
            nullptr, 0);
}

bool try_take(SemaphoreRecord* record)
{
    int32_t count = record->count.load(std::memory_order_acquire);
    while (count > 0) {
        if (record->count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

// Waits for a count until `deadline` (CLOCK_MONOTONIC, null for none).
kern_return_t wait_for_count(SemaphoreRecord* record, const struct timespec* deadline)
{
    for (;;) {
        if (try_take(record))
            return KERN_SUCCESS;
        record->waiters.fetch_add(1, std::memory_order_seq_cst);
        long result = 0;
        int error = 0;
        if (record->count.load(std::memory_order_seq_cst) == 0 && record->live.load(std::memory_order_acquire)) {
            result = futex_wait_until(&record->count, 0, deadline);
            error = result < 0 ? errno : 0;
        }
        record->waiters.fetch_sub(1, std::memory_order_seq_cst);
        if (!record->live.load(std::memory_order_acquire))
            return KERN_TERMINATED;
        if (error == EINTR)
            return KERN_ABORTED;
        if (error == ETIMEDOUT)
            return try_take(record) ? KERN_SUCCESS : KERN_OPERATION_TIMED_OUT;
    }
}

} // namespace

extern "C" {

kern_return_t semaphore_create(task_t task, semaphore_t* out_semaphore, int policy, int value)
{
    if (task != mach_task_self() || !out_semaphore || policy != SYNC_POLICY_FIFO || value < 0)
        return KERN_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> guard(registry_lock);
    if (free_head == 0 && !grow_registry())
        return KERN_FAILURE;
    semaphore_t name = free_head;
    SemaphoreRecord* record = record_of(name);
    free_head = record->next_free;
    record->count.store(value, std::memory_order_relaxed);
    record->live.store(1, std::memory_order_release);
    *out_semaphore = name;
    return KERN_SUCCESS;
}

kern_return_t semaphore_destroy(task_t task, semaphore_t semaphore)
{
    if (task != mach_task_self())
        return KERN_INVALID_ARGUMENT;
    std::lock_guard<std::mutex> guard(registry_lock);
    SemaphoreRecord* record = live_record_of(semaphore);
    if (!record)
        return KERN_INVALID_NAME;
    record->live.store(0, std::memory_order_release);
    record->count.fetch_add(1, std::memory_order_seq_cst);
    futex_wake(&record->count, INT_MAX);
    record->next_free = free_head;
    free_head = semaphore;
    return KERN_SUCCESS;
}

kern_return_t semaphore_signal(semaphore_t semaphore)
{
    SemaphoreRecord* record = live_record_of(semaphore);
    if (!record)
        return KERN_INVALID_NAME;
    record->count.fetch_add(1, std::memory_order_seq_cst);
    if (record->waiters.load(std::memory_order_seq_cst) > 0)
        futex_wake(&record->count, 1);
    return KERN_SUCCESS;
}

kern_return_t semaphore_wait(semaphore_t semaphore)
{
    SemaphoreRecord* record = live_record_of(semaphore);
    if (!record)
        return KERN_INVALID_NAME;
    return wait_for_count(record, nullptr);
}

kern_return_t semaphore_timedwait(semaphore_t semaphore, mach_timespec_t wait_time)
{
    SemaphoreRecord* record = live_record_of(semaphore);
    if (!record)
        return KERN_INVALID_NAME;
    if (wait_time.tv_nsec < 0 || wait_time.tv_nsec >= 1000000000)
        return KERN_INVALID_ARGUMENT;
    struct timespec deadline;
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += wait_time.tv_sec;
    deadline.tv_nsec += wait_time.tv_nsec;
    if (deadline.tv_nsec >= 1000000000) {
        deadline.tv_sec++;
        deadline.tv_nsec -= 1000000000;
    }
    return wait_for_count(record, &deadline);
}

} // extern "C"
