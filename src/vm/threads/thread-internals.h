// What the files of the managed-thread layer share among themselves (threads.cpp,
// thread-interrupt.cpp, thread-create.cpp, thread-statics.cpp): the threads mutex, the shutdown
// flag, attach steps and the interruption word's request operations. Not for other subsystems.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vm/tables/gc-services.h"
#include "vm/threads/threads.h"

struct VornThreadInternal;

void vorn_threads_lock(void);
void vorn_threads_unlock(void);
bool vorn_threads_is_shutting_down(void);
// Sets the shutdown flag; true for the first caller only.
bool vorn_threads_mark_shutting_down(void);

void vorn_thread_starting_up_add(VornThreadInternal *thread);
void vorn_thread_starting_up_remove(VornThreadInternal *thread);
// Attaches the current thread record to the object; false during shutdown unless forced.
bool vorn_thread_attach_internal(VornThreadInternal *thread, bool force_attach);
void vorn_thread_set_runtime_started(void);
// The object's finalizer work: closes its handle, drops its long-lived reference and name.
void vorn_thread_object_free(VornThreadInternal *thread);

// Object set-up shared by creation and InitInternal.
void vorn_thread_init_object(VornThreadInternal *thread);
void vorn_thread_run_start_callback(intptr_t tid, void *stack_start);
// Raises the name event and sets the OS name when the thread has a name and a tid.
void vorn_thread_apply_name(VornThreadInternal *thread);
bool vorn_thread_create(VornThreadInternal *thread, VornThreadStartFunc start_func, void *arg, size_t stack_size,
                        uint32_t flags, VornError *error);
void vorn_thread_joining_init(void);
// Queues the exit callback and, for a runtime-started thread, marks it pending-joinable.
void vorn_thread_joining_detach(VornThreadInternal *thread, bool runtime_started);

// Calls func on every attached thread; the caller holds the threads mutex.
void vorn_threads_foreach_locked(void (*func)(VornThreadInternal *thread, void *data), void *data);

// Thread-static chunks: set-up, a new thread's chunks (under the threads mutex), and freeing.
void vorn_thread_statics_init(void);
void vorn_thread_statics_attach(VornThreadInternal *thread);
void vorn_thread_statics_detach(VornThreadInternal *thread);
// The collector's marker of a thread's chunk array: mark_func on every non-null reference slot.
void mark_tls_slots(void *addr, VornGCMarkFunc mark_func, void *gc_data);

void vorn_threads_wake_finalizer(void);
const VornThreadEngineHooks *vorn_threads_get_engine_hooks(void);

// Requests an interruption of the thread (synchronous for the current thread, asynchronous for
// another); true when this call made a deliverable request.
bool vorn_thread_request_interruption_internal(VornThreadInternal *thread);
// Consumes one deliverable request; true when one was consumed.
bool vorn_thread_clear_interruption_request(VornThreadInternal *thread);

// Tells a profiler listening for roots of the thread's stack and handle stack (attached true) or
// of their end (false).
void vorn_thread_report_roots(VornThreadInternal *thread, bool attached);
