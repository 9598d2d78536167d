// The thread layer's POSIX side: native thread ids, names, joining, yielding and ending
// threads, the calling thread's stack bounds, and a memory barrier that reaches every thread
// of the process. Thread names are cut to Linux's limit of 15 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <pthread.h>

#include "utils/threads/vorn-threads.h"

typedef void* (*VornThreadStart)(void* argument);

constexpr size_t VORN_THREAD_NAME_MAX_BYTES = 15;

bool vorn_native_thread_create(VornNativeThreadId* tid, VornThreadStart func, void* arg);
VornNativeThreadId vorn_native_thread_id_get(void);
bool vorn_native_thread_id_equals(VornNativeThreadId id1, VornNativeThreadId id2);
uint64_t vorn_native_thread_os_id_get(void);
void vorn_native_thread_set_name(VornNativeThreadId tid, const char* name);
bool vorn_native_thread_join(VornNativeThreadId tid);
bool vorn_threads_platform_yield(void);
[[noreturn]] void vorn_threads_platform_exit(void* exit_code);
int vorn_threads_pthread_kill(VornThreadInfo* info, int signum);
void vorn_threads_platform_init(void);
bool vorn_threads_platform_in_critical_region(VornThreadInfo* info);
bool vorn_thread_platform_external_eventloop_keepalive_check(void);
void vorn_threads_platform_get_stack_bounds(uint8_t** staddr, size_t* stsize);
void vorn_memory_barrier_process_wide(void);
