// The thread layer's outside-suspension back end on the Mach-style thread calls: stopping
// and restarting a thread, capturing its registers into its async-suspend saved state,
// redirecting a stopped thread into a planted function, breaking it out of a blocking system
// call, the platform register records and their conversion to VornContext, and the dead
// letter that detaches a thread when the platform destroys its thread object.
#pragma once

#include <cstdint>

#include "platform/mach-thread.h"
#include "utils/threads/vorn-context.h"
#include "utils/threads/vorn-threads.h"

// The machine context of a signal context (712 bytes as this layer allocates it).
struct VornMachMcontext {
    uint8_t exception_state[16];
    x86_thread_state64_t thread_state;
    x86_float_state64_t float_state;
    uint8_t padding[4];
};
static_assert(offsetof(VornMachMcontext, thread_state) == 16);
static_assert(offsetof(VornMachMcontext, float_state) == 184);
static_assert(sizeof(VornMachMcontext) == 712);

void vorn_threads_suspend_init(void);
void vorn_threads_suspend_register(VornThreadInfo* info);
void vorn_threads_suspend_free(VornThreadInfo* info);
bool vorn_threads_suspend_begin_async_suspend(VornThreadInfo* info, bool interrupt_kernel);
bool vorn_threads_suspend_check_suspend_result(VornThreadInfo* info);
bool vorn_threads_suspend_begin_async_resume(VornThreadInfo* info);
void vorn_threads_suspend_abort_syscall(VornThreadInfo* info);
void vorn_threads_suspend_init_signals(void);
int vorn_threads_suspend_get_suspend_signal(void);
int vorn_threads_suspend_get_restart_signal(void);

int vorn_mach_arch_get_thread_state_size(void);
int vorn_mach_arch_get_thread_fpstate_size(void);
int vorn_mach_arch_get_mcontext_size(void);
kern_return_t vorn_mach_arch_get_thread_states(thread_act_t thread, thread_state_t state,
                                               mach_msg_type_number_t* count, thread_state_t fpstate,
                                               mach_msg_type_number_t* fpcount);
kern_return_t vorn_mach_arch_set_thread_states(thread_act_t thread, thread_state_t state,
                                               mach_msg_type_number_t count, thread_state_t fpstate,
                                               mach_msg_type_number_t fpcount);
void vorn_mach_arch_thread_states_to_mcontext(thread_state_t state, thread_state_t fpstate, void* context);
void vorn_mach_arch_mcontext_to_thread_states(void* context, thread_state_t state, thread_state_t fpstate);
void vorn_mach_arch_thread_states_to_vorn_context(thread_state_t state, thread_state_t fpstate, VornContext* context);

void vorn_threads_init_dead_letter(void);
void vorn_threads_install_dead_letter(void);
void vorn_dead_letter_dealloc(void);
// Whether the calling thread holds its dead letter (tests).
bool vorn_threads_has_dead_letter(void);
