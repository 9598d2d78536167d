// Managed threads: the runtime side of the class library's Thread (attach, detach, the current
// thread, the thread table, creation and joining), the thread state bits, pending exceptions and
// the interruption protocol, and the start-up entries engine start-up calls. The managed thread
// object is VornThreadInternal (object-layout.h); its mutable fields are guarded by the
// long-lived record's synch_cs, and the interruption word (thread_state) changes only by
// compare-and-swap.
#pragma once

#include <cstdint>

#include "utils/diagnostics/vorn-error.h"
#include "utils/locks/vorn-os-mutex.h"

struct VornDomain;
struct VornMethod;
struct VornObject;
struct VornThreadInfo;
struct VornThreadInternal;

// (thread id, stack address, start function); the start function is not used.
typedef void (*VornThreadStartCB)(intptr_t tid, void *stack_start, void *func);
// (thread id, stack address).
typedef void (*VornThreadAttachCB)(intptr_t tid, void *stack_start);
// Called with a native thread id when the runtime cleans that thread up.
typedef void (*VornThreadCleanupFunc)(intptr_t tid);

// The class library's thread state bits.
enum VornManagedThreadState : uint32_t {
    ThreadState_StopRequested = 0x1,
    ThreadState_SuspendRequested = 0x2,
    ThreadState_Background = 0x4,
    ThreadState_Unstarted = 0x8,
    ThreadState_Stopped = 0x10,
    ThreadState_WaitSleepJoin = 0x20,
    ThreadState_Suspended = 0x40,
    ThreadState_AbortRequested = 0x80,
    ThreadState_Aborted = 0x100,
};

// Values of VornThreadInternal::flags.
enum : intptr_t {
    VORN_THREAD_FLAG_NAME_SET = 2,
    VORN_THREAD_FLAG_APPLE_AUTORELEASE_POOL = 4,
};

constexpr int32_t VORN_THREAD_PRIORITY_LOWEST = 0;
constexpr int32_t VORN_THREAD_PRIORITY_NORMAL = 2;
constexpr int32_t VORN_THREAD_PRIORITY_HIGHEST = 4;

enum VornThreadCreateFlags : uint32_t {
    VORN_THREAD_CREATE_FLAGS_NONE = 0,
    VORN_THREAD_CREATE_FLAGS_THREADPOOL = 1,
    VORN_THREAD_CREATE_FLAGS_DEBUGGER = 2,
    VORN_THREAD_CREATE_FLAGS_FORCE_CREATE = 4,
    VORN_THREAD_CREATE_FLAGS_SMALL_STACK = 8,
    VORN_THREAD_CREATE_FLAGS_EXTERNAL_EVENTLOOP = 16,
    // Runtime services only (vorn_thread_create_internal): the creator returns as soon as the OS
    // thread exists instead of waiting until it has attached. The thread object's tid and handle
    // are set later by the new thread itself, and a failed attach (only during shutdown) goes
    // unreported, so nothing may join the thread or read those fields at once.
    VORN_THREAD_CREATE_FLAGS_NO_WAIT = 32,
};

// Flags of vorn_thread_set_name.
enum VornSetThreadNameFlags : uint32_t {
    VORN_THREAD_NAME_PERMANENT = 1,
    VORN_THREAD_NAME_RESET = 2,
    VORN_THREAD_NAME_CONSTANT = 4,
    VORN_THREAD_NAME_REPEATED = 8,
};

typedef void (*VornThreadStartFunc)(void *arg);

// Shared by the managed object and the attached OS thread; freed when both have let go.
struct VornLongLivedThreadData {
    int32_t ref;
    void (*destructor)(VornLongLivedThreadData *data);
    vorn_mutex_t *synch_cs;
};

void vorn_thread_init(VornThreadStartCB start_cb, VornThreadAttachCB attach_cb);
void vorn_threads_install_cleanup(VornThreadCleanupFunc func);
// Installs the thread layer's callbacks (collector attach and detach, managed detach of an
// exiting native thread, critical locations); the collector's binding calls it once, before the
// thread layer is initialised.
void vorn_thread_callbacks_init(void);

// Attaching and detaching the calling native thread.
VornThreadInternal *vorn_thread_internal_attach(VornDomain *domain);
VornThreadInternal *vorn_thread_attach_external_native_thread(VornDomain *domain, bool background);
void vorn_thread_detach_internal(VornThreadInternal *thread);
// A foreign thread entering and leaving managed code (platform callbacks): attaches it (as a
// background thread) when needed and enters the GC-unsafe state; the cookie goes to detach.
extern "C" {
void *vorn_threads_attach_coop(VornDomain *domain, void **stackdata);
void vorn_threads_detach_coop(void *cookie, void **stackdata);
}
void vorn_thread_exit(void);
// On a native thread whose record is exiting (its TLS destructors run) with a managed thread
// attached: detaches both and answers true; otherwise false.
bool vorn_thread_detach_if_exiting(void);
VornThreadInternal *vorn_thread_internal_current(void);
VornThreadInternal *vorn_thread_current(void);
bool vorn_thread_internal_is_current(VornThreadInternal *thread);
// The attached managed thread of a native thread id, or null.
VornThreadInternal *vorn_thread_lookup(uint64_t tid);
// Whether the calling thread was started by the runtime (not attached from outside).
bool vorn_thread_current_is_runtime_started(void);

// Thread object set-up: a fresh object of the core Thread class, not started.
VornThreadInternal *vorn_thread_object_new(VornError *error);

// Creating, starting and joining threads.
// A runtime thread (finalizer, sampler) running func(arg); null with error set on failure.
VornThreadInternal *vorn_thread_create_internal(VornThreadStartFunc func, void *arg, uint32_t flags,
                                                VornError *error);
// Runs the exit callbacks of detached threads (the finalizer thread calls it).
void vorn_threads_exiting(void);
// The collector tells that a thread record went away: a runtime-started thread becomes joinable.
void vorn_threads_add_joinable_runtime_thread(VornThreadInfo *thread_info);
void vorn_threads_join_threads(void);
void vorn_thread_join(uint64_t tid);
// Runtime-started threads that detached and are not joined yet (tests, shutdown).
int32_t vorn_threads_joinable_count(void);
// The collector's wake-up of its finalizer thread, registered at start-up.
void vorn_threads_set_finalizer_wakeup(void (*wakeup)(void));
// name is a heap text (or a constant with VORN_THREAD_NAME_CONSTANT); the thread takes it.
void vorn_thread_set_name(VornThreadInternal *thread, char *name, int32_t length, uint32_t flags, VornError *error);
// The OS priority a managed priority (0..4) maps to under a policy with the given range; false
// when the policy is unknown.
bool vorn_thread_priority_to_os(int policy, int min, int max, int32_t priority, int *os_priority);
void vorn_thread_internal_set_priority(VornThreadInternal *thread, int32_t priority);
// An exception that escaped a finalizer: the unhandled-exception path, then, when the stored
// exit code is 1, exit code 255 and the unhandled-exception hook (which does not return).
void vorn_thread_internal_unhandled_exception(VornObject *exc);
// Appends ", thread handle : %p", the interrupt state while attached and the owned mutexes.
struct GString;
void vorn_thread_internal_describe(VornThreadInternal *thread, GString *text);

// State bits, read and changed under synch_cs.
void vorn_thread_clear_and_set_state(VornThreadInternal *thread, uint32_t clear, uint32_t set);
void vorn_thread_set_state(VornThreadInternal *thread, uint32_t state);
void vorn_thread_qzr_state(VornThreadInternal *thread, uint32_t state);
bool vorn_thread_test_state(VornThreadInternal *thread, uint32_t test);
void vorn_thread_lock(VornThreadInternal *thread);
void vorn_thread_unlock(VornThreadInternal *thread);

// Pending exceptions and the interruption protocol.
extern int32_t vorn_thread_interruption_request_flag;
// Request bits and the abort-protected depth inside the interruption word.
constexpr intptr_t INTERRUPT_SYNC_REQUESTED_BIT = 0x1;
constexpr intptr_t INTERRUPT_ASYNC_REQUESTED_BIT = 0x2;
constexpr intptr_t INTERRUPT_REQUESTED_MASK = 0x3;
constexpr int ABORT_PROT_BLOCK_SHIFT = 2;
constexpr int ABORT_PROT_BLOCK_BITS = 8;
constexpr intptr_t ABORT_PROT_BLOCK_MASK = (((intptr_t)1 << ABORT_PROT_BLOCK_BITS) - 1) << ABORT_PROT_BLOCK_SHIFT;

void vorn_set_pending_exception(VornObject *exc);
void vorn_set_pending_exception_handle(VornObject **exc);
bool vorn_runtime_set_pending_exception(VornObject *exc, bool overwrite);
// Converts a set error into the calling thread's pending exception and clears the error.
void vorn_error_set_pending_exception(VornError *error);
// The same for a record the caller knows is set (the managed caller's wrapper raises the
// exception after the call); whether an exception was made pending.
bool vorn_error_set_pending_exception_slow(VornError *error);
bool vorn_thread_request_interruption_native(void);
extern "C" {
VornObject *vorn_thread_interruption_checkpoint(void);
VornObject *vorn_thread_force_interruption_checkpoint_noraise(void);
VornObject *vorn_thread_get_undeniable_exception(void);
// JIT helper after an asynchronous abort ran its handler block: the handler-block guard goes and
// the current thread gets an asynchronous request (counted once, and only when unprotected).
void ves_icall_thread_finish_async_abort(void);
}
bool vorn_thread_execute_interruption(VornObject **exc);
bool vorn_thread_resume_interruption(bool exec);
void vorn_threads_begin_abort_protected_block(void);
bool vorn_threads_end_abort_protected_block(void);
bool vorn_threads_is_current_thread_in_protected_block(void);
// Runtime-invoke wrappers are critical: an interruption is not delivered inside them.
bool vorn_threads_is_critical_method(VornMethod *method);
// Nested protected blocks past the word's 255 counted for the calling thread (tests).
int32_t vorn_threads_protected_overflow_depth(void);
void vorn_thread_internal_reset_abort(VornThreadInternal *thread);

// What the interruption protocol needs from the execution engine, registered at engine start-up
// (a lower layer cannot call the engine directly). Every slot may be null: no runtime-invoke
// wrapper is then ever found, and an interrupted thread is always treated as blocked in a wait.
// One frame of a thread dump: a managed method and the native offset in its code, or an
// unmanaged frame (method null) with its offset.
struct VornThreadDumpFrame {
    VornMethod *method;
    uint32_t native_offset;
    bool managed;
};

struct VornThreadEngineHooks {
    // Whether a runtime-invoke wrapper is among the current thread's frames above its first
    // managed method (a checkpoint then leaves the request for later).
    bool (*runtime_invoke_wrapper_on_top)(void);
    // Whether the suspended thread stopped inside managed code (not a wrapper or trampoline).
    bool (*suspended_in_managed_code)(VornThreadInfo *info);
    // Raises exc from the saved context of the current thread after an asynchronous call.
    void (*raise_from_async_call)(VornObject *exc);
    void (*clear_abort_threshold)(void);
    // Whether the current stack is above the abort threshold the engine keeps.
    bool (*above_abort_threshold)(void);
    // At most max frames of the thread (the current one directly, another while suspended).
    int (*dump_frames)(VornThreadInternal *thread, VornThreadDumpFrame *frames, int max);
};
void vorn_threads_set_engine_hooks(const VornThreadEngineHooks *hooks);
// The current thread's pending exception (not taken).
VornObject *vorn_thread_pending_exception(void);

// The runtime's services for thread internal calls.
void ves_icall_System_Threading_Thread_InitInternal(VornThreadInternal *thread);
void ves_icall_System_Threading_Thread_StartInternal(VornThreadInternal *thread, int32_t stack_size, VornError *error);
void ves_icall_System_Threading_InternalThread_Thread_free_internal(VornThreadInternal *thread);
void ves_icall_System_Threading_Thread_SetName_icall(VornThreadInternal *thread, const uint16_t *name,
                                                     int32_t length, VornError *error);
void ves_icall_System_Threading_Thread_SetPriority(VornThreadInternal *thread, int32_t priority, VornError *error);
void ves_icall_System_Threading_Thread_Interrupt_internal(VornThreadInternal *thread);
bool ves_icall_System_Threading_Thread_Join_internal(VornThreadInternal *thread, int32_t ms, VornError *error);
uint32_t ves_icall_System_Threading_Thread_GetState(VornThreadInternal *thread);
void ves_icall_System_Threading_Thread_SetState(VornThreadInternal *thread, uint32_t state);
// Apartment state needs no platform set-up on this system: does nothing.
void vorn_thread_init_apartment_state(void);
void ves_icall_System_Threading_Thread_QzrState(VornThreadInternal *thread, uint32_t state);
uint64_t ves_icall_System_Threading_Thread_GetCurrentOSThreadId(VornError *error);

// Thread-static storage. vorn_alloc_special_static_data (object-services.h) answers this when
// no chunk can hold the field.
constexpr uint32_t VORN_SPECIAL_STATIC_NONE = 0xFFFFFFFFu;
// The calling thread's address of a thread-static field (its encoded offset).
extern "C" void *vorn_get_special_static_data(uint32_t offset);
// Creates the thread's chunk array (*static_data_ptr) and its chunks up to the offset's chunk.
void vorn_alloc_static_data(void ***static_data_ptr, uint32_t offset, uint64_t tid);

// Thread dumps. The directory is a heap text the thread layer takes over (the debug option
// "thread-dump-dir=" sets it); null sends dumps to standard output.
void vorn_set_thread_dump_dir(char *dir);
const char *vorn_threads_get_thread_dump_dir(void);
void vorn_threads_request_thread_dump(void);
// On the finalizer thread: writes the dump when one was requested.
void vorn_threads_perform_thread_dump(void);
void vorn_gstring_append_thread_name(GString *text, VornThreadInternal *thread);

// Tells the thread layer the runtime is shutting down.
void vorn_threads_set_shutting_down(void);
