// Managed threads: the start-up entries of the thread layer of the runtime core (thread
// initialisation, attaching the main thread, the clean-up hook, leaving a thread) and the
// thread-dump directory setting. Declared beside one another because engine start-up calls them.
#pragma once

#include <cstdint>

struct VornDomain;
struct VornThreadInternal;

// (thread id, stack address, start function); the start function is not used.
typedef void (*VornThreadStartCB)(intptr_t tid, void *stack_start, void *func);
// (thread id, stack address).
typedef void (*VornThreadAttachCB)(intptr_t tid, void *stack_start);
// Called with a native thread id when the runtime cleans that thread up.
typedef void (*VornThreadCleanupFunc)(intptr_t tid);

void vorn_thread_init(VornThreadStartCB start_cb, VornThreadAttachCB attach_cb);
VornThreadInternal *vorn_thread_internal_attach(VornDomain *domain);
void vorn_threads_install_cleanup(VornThreadCleanupFunc func);
void vorn_thread_exit(void);
// Takes ownership of dir (a heap text).
void vorn_set_thread_dump_dir(char *dir);

// Tells the thread layer the runtime is shutting down.
void vorn_threads_set_shutting_down(void);
// Whether the calling thread was started by the runtime (not attached from outside).
bool vorn_thread_current_is_runtime_started(void);
