// Weak stand-ins for the thread layer's region and interrupt services, following their
// protocol: a token is swapped into a per-thread word only when the word is null; an
// interrupter swaps in the all-ones interrupted state and runs the token it found.
#include "utils/thread-services-double.h"

#include "utils/vorn-thread-interrupt.h"
#include "utils/vorn-threads-coop.h"
#include "utils/vorn-threads.h"

#include <atomic>
#include <cstring>
#include <sched.h>

// Keeps one record per thread, holding its region depth and a single atomic word that waiter and
// interrupter exchange. Installing moves the word from null to a heap token; interrupting replaces
// whatever is there with the all-ones state and runs a token it finds; uninstalling sets it back
// to null. Whoever takes a token out of the word owns it and deletes it, so each token is freed by
// one side only.
struct TestThreadRecord {
    std::atomic<int> gc_safe_depth{0};
    std::atomic<void*> interrupt_word{nullptr};
    const char* last_region_name = nullptr;
    VornThreadInfo* info = nullptr; // the stand-in thread record, once attached
};

namespace {

void* const kInterruptState = reinterpret_cast<void*>(~uintptr_t(0));

struct Token {
    VornThreadInterruptCallback callback;
    void* data;
};

std::atomic<uint64_t> region_entries{0};
std::atomic<uint64_t> callbacks_run{0};

} // namespace

TestThreadRecord* test_thread_record_current(void)
{
    // Other threads may hold this pointer to inspect or interrupt the thread, but only while that
    // thread is still running.
    static thread_local TestThreadRecord record; // ends with its thread
    return &record;
}

int test_gc_safe_depth(void) { return test_thread_record_current()->gc_safe_depth.load(); }

int test_gc_safe_depth_of(TestThreadRecord* record) { return record->gc_safe_depth.load(); }

uint64_t test_gc_safe_entries(void) { return region_entries.load(); }

uint64_t test_interrupt_callbacks_run(void) { return callbacks_run.load(); }

void test_interrupt_thread(TestThreadRecord* record)
{
    // One atomic exchange decides the race with the waiter's uninstall: if the token comes out
    // here, the waiter later finds the interrupted state and leaves the deletion to this side.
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
    // Only the interrupted state is cleared; a token that is waiting in the word stays installed.
    void* expected = kInterruptState;
    record->interrupt_word.compare_exchange_strong(expected, nullptr);
}

const char* test_last_gc_safe_region_name(void) { return test_thread_record_current()->last_region_name; }

VornThreadInfo* test_attach_thread_record(void)
{
    TestThreadRecord* record = test_thread_record_current();
    if (!record->info) {
        // Raw memory filled with zeros, with no constructor run, which is why the detach function
        // pairs it with a plain operator delete.
        record->info = static_cast<VornThreadInfo*>(operator new(sizeof(VornThreadInfo)));
        memset(static_cast<void*>(record->info), 0, sizeof(VornThreadInfo));
    }
    return record->info;
}

void test_detach_thread_record(void)
{
    TestThreadRecord* record = test_thread_record_current();
    operator delete(record->info);
    record->info = nullptr;
}

__attribute__((weak)) void* vorn_threads_enter_gc_safe_region_internal(VornStackData* stackdata)
{
    TestThreadRecord* record = test_thread_record_current();
    record->last_region_name = stackdata->function_name;
    record->gc_safe_depth++;
    region_entries++;
    // The record doubles as the cookie, so the exit call lowers the same counter this call raised.
    return record;
}

__attribute__((weak)) void vorn_threads_exit_gc_safe_region_internal(void* cookie, VornStackData*)
{
    static_cast<TestThreadRecord*>(cookie)->gc_safe_depth--;
}

__attribute__((weak)) void vorn_thread_info_install_interrupt(VornThreadInterruptCallback callback, void* data,
                                                              bool* interrupted)
{
    *interrupted = false;
    auto* token = new Token{callback, data};
    void* expected = nullptr;
    // The swap succeeds only from null. After an earlier interrupt the token is never published,
    // so it can be deleted here at once.
    if (!test_thread_record_current()->interrupt_word.compare_exchange_strong(expected, token)) {
        delete token;
        *interrupted = true;
    }
}

__attribute__((weak)) void vorn_thread_info_uninstall_interrupt(bool* interrupted)
{
    // Emptying the word also consumes an interrupted state, so the next install succeeds. With
    // nothing installed, previous is null and the delete does nothing.
    void* previous = test_thread_record_current()->interrupt_word.exchange(nullptr);
    *interrupted = previous == kInterruptState;
    if (!*interrupted)
        delete static_cast<Token*>(previous);
}

__attribute__((weak)) bool vorn_thread_info_yield(void) { return sched_yield() == 0; }

__attribute__((weak)) VornThreadInfo* vorn_thread_info_current_unchecked(void) { return test_thread_record_current()->info; }
