// The runtime binding's thread side: attaching and detaching a thread's collector record, the
// per-thread allocation query, leaving and rejoining collections, and the degraded-allocation
// warning.
// Invariant: a record is reachable through the collector's TLS slot exactly from attach to
// detach; its buffer pointers are null right after attach.
#pragma once

#include <cstdint>
#include <pthread.h>

#include "sgen/core/sgen-client-thread.h"
#include "sgen/core/sgen-gray.h"
#include "utils/threads/vorn-threads-posix.h"
#include "vm/tables/gc-services.h"

// The engine's callback table (VornGCCallbacks) is declared with the runtime's services of the
// collector (vm/gc-services.h).

void sgen_client_thread_attach(SgenClientThreadInfo *info);
void sgen_client_thread_detach_with_lock(SgenClientThreadInfo *info);
void sgen_thread_attach(SgenClientThreadInfo *info);
void sgen_thread_detach_with_lock(SgenClientThreadInfo *info);

// The thread layer's callbacks of the runtime core reach these.
void *vorn_gc_thread_attach(VornThreadInfo *info);
void vorn_gc_thread_detach(VornThreadInfo *info);
void vorn_gc_thread_detach_with_lock(VornThreadInfo *info);
void vorn_gc_skip_thread_changing(bool skip);
void vorn_gc_skip_thread_changed(bool skip);
bool vorn_gc_thread_in_critical_region(VornThreadInfo *info);
uint64_t vorn_gc_get_allocated_bytes_for_current_thread(void);

// As pthread_create, inside a GC-safe region and holding the thread layer's join lock; the
// collector's start-up registers it as the thread layer's way of creating threads.
int vorn_gc_pthread_create(pthread_t *new_thread, const pthread_attr_t *attr, VornThreadStart start_routine, void *arg);

// Pins conservatively from every stopped thread's stack, saved registers and saved stack data
// (pinning pass), or hands the stack to the engine's precise marker.
void sgen_client_scan_thread_data(void *start_nursery, void *end_nursery, bool precise, ScanCopyContext ctx);
extern bool conservative_stack_mark;
void sgen_disable_native_stack_scan(void);

void sgen_client_degraded_allocation(void);
// The number of degraded-allocation warnings given so far (tests).
int sgen_degraded_warning_count(void);

// Visits every thread whose stack a collection scans (taking part, not skipped, live, with a
// stack start), with the world stopped.
void sgen_client_foreach_reported_thread(void (*visit)(SgenClientThreadInfo *info, void *data), void *data);
