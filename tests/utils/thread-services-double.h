// Test double for the thread layer's services used by the cooperative locks and the OS events:
// GC-safe region entry and exit, interrupt tokens, yielding and the current thread record. Its definitions are weak, so
// the thread layer's own functions take their place wherever they are linked in.
// The double keeps per-thread records so tests can see region depth and interrupt a waiter.
#pragma once

#include <cstdint>

struct TestThreadRecord;

// The calling thread's record in the double (created on first use).
TestThreadRecord* test_thread_record_current(void);
// Nesting depth of GC-safe regions of the calling thread, and the entries made by all threads.
int test_gc_safe_depth(void);
int test_gc_safe_depth_of(TestThreadRecord* record);
uint64_t test_gc_safe_entries(void);
// Interrupts a thread: marks it interrupted and runs the callback of its waiting token.
void test_interrupt_thread(TestThreadRecord* record);
// Clears an interrupted state the thread did not consume.
void test_clear_interrupt(TestThreadRecord* record);
// Counts interrupt callbacks that have run.
uint64_t test_interrupt_callbacks_run(void);
// The name the calling thread's latest GC-safe region was entered with.
const char* test_last_gc_safe_region_name(void);

struct VornThreadInfo;
// Gives the calling thread a zeroed stand-in record (answered as its current record) until
// it is detached again.
VornThreadInfo* test_attach_thread_record(void);
void test_detach_thread_record(void);
