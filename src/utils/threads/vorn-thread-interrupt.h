// Interruption, interruptible sleeping and joining. A thread in an interruptible wait installs
// a token in its record's interrupt-token word; another thread swaps the interrupted state into
// that word and runs the token's callback, which wakes the waiter. Because the interrupted state
// is a value of the same word, an interrupt before the install is reported by the install and
// one during the wait by the uninstall, and exactly one side frees each token.
// Thread handles are reference counted; their event is set when the thread detaches, which
// wakes every joiner.
#pragma once

#include <cstdint>

#include "utils/threads/vorn-threads.h"

#define INTERRUPT_STATE (reinterpret_cast<VornInterruptToken*>(static_cast<intptr_t>(-1)))

constexpr int32_t WAIT_IO_COMPLETION = 192;

typedef void (*VornThreadInterruptCallback)(void* data);

struct VornInterruptToken {
    VornThreadInterruptCallback callback;
    void* data;
};

void vorn_thread_info_install_interrupt(VornThreadInterruptCallback callback, void* data, bool* interrupted);
void vorn_thread_info_uninstall_interrupt(bool* interrupted);
VornInterruptToken* vorn_thread_info_prepare_interrupt(VornThreadInfo* info);
void vorn_thread_info_finish_interrupt(VornInterruptToken* token);
void vorn_thread_info_self_interrupt(void);
void vorn_thread_info_clear_self_interrupt(void);
void vorn_thread_info_describe_interrupt_token(VornThreadInfo* info, struct GString* text);
bool vorn_thread_info_is_interrupt_state(VornThreadInfo* info);

int32_t vorn_thread_info_sleep(uint32_t ms, bool* alerted);
void vorn_thread_info_usleep(uint64_t us);

// A new handle with one reference and an unsignalled event (attach).
VornThreadHandle* vorn_thread_handle_new(void);
// Sets the handle's event: the thread has detached.
void vorn_thread_handle_set_event(VornThreadHandle* handle);
VornThreadHandle* vorn_threads_open_thread_handle(VornThreadHandle* handle);
void vorn_threads_close_thread_handle(VornThreadHandle* handle);
void* vorn_threads_open_native_thread_handle(void);
void vorn_threads_close_native_thread_handle(void* handle);
int vorn_thread_info_wait_one_handle(VornThreadHandle* handle, uint32_t timeout, bool alertable);

void vorn_threads_join_mutex_init(void);
void vorn_threads_join_lock(void);
void vorn_threads_join_unlock(void);
