// Thread records and their registry. Every thread that takes part in the runtime owns one
// VornThreadInfo from attach to detach; the collector chooses the record's size (its own
// per-thread data follows the record in the same zeroed block). All records live in the
// lock-free set thread_list keyed by the native thread id; attach and detach change the set
// only under the suspend lock, so it never changes during a stop-the-world. A record is
// changed in its own fields only by its thread; other threads change its state word and its
// interrupt-token word atomically, and its saved states and async_target while it is stopped.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eglib/garray.h"
#include "platform/mach-semaphore.h"
#include "utils/threads/vorn-context.h"
#include "utils/lock-free/vorn-linked-list-set.h"

typedef uintptr_t VornNativeThreadId;

struct VornThreadHandle;

// The saved state of a stopped or GC-safe thread.
struct VornThreadUnwindState {
    VornContext ctx;
    void* unwind_data[3]; // domain, last-managed-frame pointer, engine per-thread data
    int32_t valid;
    void* gc_stackdata;
    int32_t gc_stackdata_size;
};

enum : int { VORN_THREAD_UNWIND_DOMAIN = 0, VORN_THREAD_UNWIND_LMF = 1, VORN_THREAD_UNWIND_JIT_TLS = 2 };

// Index of the runtime's thread-local values mirrored in the record.
enum VornTlsKey : int32_t {
    TLS_KEY_DOMAIN = 0,
    TLS_KEY_JIT_TLS = 1,
    TLS_KEY_LMF_ADDR = 2,
    TLS_KEY_SGEN_THREAD_INFO = 3,
    TLS_KEY_THREAD = 4,
    TLS_KEY_NUM = 5,
};

enum : int { SELF_SUSPEND_STATE_INDEX = 0, ASYNC_SUSPEND_STATE_INDEX = 1 };

enum VornThreadInfoFlags : uint32_t {
    VORN_THREAD_INFO_FLAGS_NONE = 0,
    VORN_THREAD_INFO_FLAGS_NO_GC = 1,
    VORN_THREAD_INFO_FLAGS_NO_SAMPLE = 2,
};

struct VornThreadInfo {
    VornLinkedListSetNode node; // key: the native thread id
    uint32_t small_id;
    uint32_t native_handle; // the thread's Mach port
    uint32_t thread_state;  // the suspend state word (see vorn-threads-state-machine.h)
    uint32_t flags;
    void* stack_start_limit;
    void* stack_end;
    semaphore_t resume_semaphore;
    int32_t suspend_can_continue;
    GByteArray* stackdata;
    VornThreadUnwindState thread_saved_state[2];
    void (*async_target)(void* user_data);
    void* user_data;
    int32_t inside_critical_region;
    int32_t is_async_context;
    void* tls[TLS_KEY_NUM];
    VornThreadHandle* handle;
    void* jit_data;
    void* interrupt_token;
    void* handle_stack;
    uintptr_t internal_thread_gchandle;
    int32_t profiler_signal_ack;
    // Open while the thread stores its own RUNNING/STATE_BLOCKING word without a swap; written
    // only by the thread itself (see vorn-threads-state-machine.h).
    uint32_t own_store_window;
};

// Generated code reads the state word and the stack bounds at these offsets.
static_assert(offsetof(VornThreadInfo, node) == 0);
static_assert(offsetof(VornThreadInfo, small_id) == 16);
static_assert(offsetof(VornThreadInfo, native_handle) == 20);
static_assert(offsetof(VornThreadInfo, thread_state) == 24);
static_assert(offsetof(VornThreadInfo, flags) == 28);
static_assert(offsetof(VornThreadInfo, stack_start_limit) == 32);
static_assert(offsetof(VornThreadInfo, stack_end) == 40);
static_assert(offsetof(VornThreadUnwindState, ctx) == 0);
static_assert(offsetof(VornThreadUnwindState, unwind_data) == sizeof(VornContext));

// The runtime core's seven thread callbacks, copied at installation.
struct VornThreadInfoCallbacks {
    void* (*thread_attach)(VornThreadInfo* info);
    void (*thread_detach)(VornThreadInfo* info);
    void (*thread_detach_with_lock)(VornThreadInfo* info);
    bool (*ip_in_critical_region)(void* ip);
    bool (*thread_in_critical_region)(VornThreadInfo* info);
    void (*thread_flags_changing)(uint32_t old_flags, uint32_t new_flags);
    void (*thread_flags_changed)(uint32_t old_flags, uint32_t new_flags);
};

// The engine's four state-capture callbacks, kept by pointer.
struct VornThreadInfoRuntimeCallbacks {
    void (*setup_async_callback)(VornContext* ctx, void (*async_cb)(void* fun), void* user_data);
    bool (*thread_state_init_from_sigctx)(VornThreadUnwindState* state, void* sigctx);
    bool (*thread_state_init_from_handle)(VornThreadUnwindState* tctx, VornThreadInfo* info, void* sigctx);
    bool (*thread_state_init)(VornThreadUnwindState* tctx);
};

extern VornLinkedListSet thread_list;
extern VornThreadInfoCallbacks threads_callbacks;
extern VornThreadInfoRuntimeCallbacks* vorn_runtime_callbacks;
extern bool vorn_threads_inited;

void vorn_thread_info_callbacks_init(const VornThreadInfoCallbacks* callbacks);
void vorn_thread_info_init(int thread_info_size);
void vorn_thread_info_runtime_init(VornThreadInfoRuntimeCallbacks* callbacks);
void vorn_thread_info_signals_init(void);

VornThreadInfo* vorn_thread_info_attach(void);
void vorn_thread_info_detach(void);
[[noreturn]] void vorn_thread_info_exit(intptr_t exit_code);
bool vorn_thread_info_is_exiting(void);

VornThreadInfo* vorn_thread_info_current(void);
VornThreadInfo* vorn_thread_info_current_unchecked(void);
VornThreadInfo* vorn_thread_info_lookup(VornNativeThreadId id);
uintptr_t* vorn_thread_info_list_head(void);
bool vorn_thread_info_is_current(VornThreadInfo* info);
int vorn_thread_info_register_small_id(void);
int vorn_thread_info_get_small_id(void);

static inline VornNativeThreadId vorn_thread_info_get_tid(VornThreadInfo* info)
{
    return static_cast<VornNativeThreadId>(info->node.key);
}

uint32_t vorn_thread_info_get_flags(VornThreadInfo* info);
void vorn_thread_info_set_flags(uint32_t flags);
void* vorn_thread_info_tls_get(VornThreadInfo* info, VornTlsKey key);
void vorn_thread_info_tls_set(VornThreadInfo* info, VornTlsKey key, void* value);
void vorn_thread_info_set_internal_thread_gchandle(VornThreadInfo* info, uintptr_t gchandle);
void vorn_thread_info_unset_internal_thread_gchandle(VornThreadInfo* info);
bool vorn_thread_info_try_get_internal_thread_gchandle(VornThreadInfo* info, uintptr_t* gchandle);
void vorn_thread_info_set_is_async_context(bool async_context);
bool vorn_thread_info_is_async_context(void);
bool vorn_thread_info_yield(void);

// The byte size of every record, as the collector passed it.
int vorn_thread_info_get_size(void);
