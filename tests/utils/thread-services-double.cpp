// Weak stand-ins for the thread layer's region and interrupt services, following their
// protocol: a token is swapped into a per-thread word only when the word is null; an
// interrupter swaps in the all-ones interrupted state and runs the token it found.
#include "utils/thread-services-double.h"

#include <atomic>
#include <mutex>
#include <sched.h>

struct VornStackData {
    void* stackpointer;
    const char* function_name;
};
typedef void (*VornThreadInfoInterruptCallback)(void* data);

struct TestThreadRecord {
    std::atomic<int> gc_safe_depth{0};
    std::atomic<void*> interrupt_word{nullptr};
};

namespace {

void* const kInterruptState = reinterpret_cast<void*>(~uintptr_t(0));

struct Token {
    VornThreadInfoInterruptCallback callback;
    void* data;
};

std::atomic<uint64_t> region_entries{0};
std::atomic<uint64_t> callbacks_run{0};

} // namespace

TestThreadRecord* test_thread_record_current(void)
{
    static thread_local TestThreadRecord record; // ends with its thread
    return &record;
}

int test_gc_safe_depth(void) { return test_thread_record_current()->gc_safe_depth.load(); }

int test_gc_safe_depth_of(TestThreadRecord* record) { return record->gc_safe_depth.load(); }

uint64_t test_gc_safe_entries(void) { return region_entries.load(); }

uint64_t test_interrupt_callbacks_run(void) { return callbacks_run.load(); }

void test_interrupt_thread(TestThreadRecord* record)
{
    void* previous = record->interrupt_word.exchange(kInterruptState);
    if (previous && previous != kInterruptState) {
        auto* token = static_cast<Token*>(previous);
        token->callback(token->data);
        callbacks_run++;
        delete token;
    }
}

void test_clear_interrupt(TestThreadRecord* record)
{
    void* expected = kInterruptState;
    record->interrupt_word.compare_exchange_strong(expected, nullptr);
}

__attribute__((weak)) void* vorn_threads_enter_gc_safe_region_internal(VornStackData* stackdata)
{
    (void)stackdata;
    TestThreadRecord* record = test_thread_record_current();
    record->gc_safe_depth++;
    region_entries++;
    return record;
}

__attribute__((weak)) void vorn_threads_exit_gc_safe_region_internal(void* cookie, VornStackData*)
{
    static_cast<TestThreadRecord*>(cookie)->gc_safe_depth--;
}

__attribute__((weak)) void vorn_thread_info_install_interrupt(VornThreadInfoInterruptCallback callback, void* data,
                                                              bool* interrupted)
{
    *interrupted = false;
    auto* token = new Token{callback, data};
    void* expected = nullptr;
    if (!test_thread_record_current()->interrupt_word.compare_exchange_strong(expected, token)) {
        delete token;
        *interrupted = true;
    }
}

__attribute__((weak)) void vorn_thread_info_uninstall_interrupt(bool* interrupted)
{
    void* previous = test_thread_record_current()->interrupt_word.exchange(nullptr);
    *interrupted = previous == kInterruptState;
    if (!*interrupted)
        delete static_cast<Token*>(previous);
}

__attribute__((weak)) bool vorn_thread_info_yield(void) { return sched_yield() == 0; }
