// Outside suspension on the Mach-style thread calls (see the header). Calls answering
// KERN_ABORTED are repeated. A suspend that races with the thread stopping itself is settled
// by the state machine: the loser's platform suspension is undone.
// The dead letter is a thread-local object whose destructor runs when the thread's platform
// thread storage is torn down, before the thread-specific-data destructors.
#include "utils/threads/vorn-threads-mach.h"

#include <cstdio>
#include <cstring>

#include "eglib/glib.h"
#include "utils/threads/vorn-threads-coop.h"
#include "utils/threads/vorn-threads-posix.h"
#include "utils/threads/vorn-threads-state-machine.h"

namespace {

// Takes the call as a callable so that each round issues it afresh. Any result other than
// KERN_ABORTED, failures included, goes back to the caller, and the number of rounds has no limit.
template <typename Call>
kern_return_t retry_aborted(Call call)
{
    kern_return_t ret;
    do
        ret = call();
    while (ret == KERN_ABORTED);
    return ret;
}

// Ties a thread's detach to its exit: the destructor detaches only where the flag was set, so a
// thread that used this object without registering ends without a detach.
struct DeadLetter {
    bool installed = false;
    ~DeadLetter()
    {
        if (installed)
            vorn_dead_letter_dealloc();
    }
};

thread_local DeadLetter dead_letter;
// Process-wide gate, unlike the per-thread object above: until it is set, installing a dead letter
// does nothing.
bool dead_letter_class_ready;

void context_to_thread_state(const VornContext* ctx, x86_thread_state64_t& s, x86_float_state64_t& fs);

} // namespace

void vorn_threads_suspend_init(void)
{
    vorn_threads_init_dead_letter();
}

// Must run on the thread being registered, since the port, the name and the dead letter are all
// taken from or set for the caller.
void vorn_threads_suspend_register(VornThreadInfo* info)
{
    // mach_thread_self hands out a port reference that the record now owns;
    // vorn_threads_suspend_free gives it back.
    info->native_handle = mach_thread_self();
    char name[64];
    // The port is printed in hex: 0x1a03 gives "tid_1a03".
    snprintf(name, sizeof name, "tid_%x", info->native_handle);
    vorn_native_thread_set_name(vorn_native_thread_id_get(), name);
    vorn_threads_install_dead_letter();
}

void vorn_threads_suspend_free(VornThreadInfo* info)
{
    mach_port_deallocate(mach_task_self(), info->native_handle);
}

// Returns false only when the platform suspend failed and the state machine took the request back.
// True means the request is settled, not that the thread's state was captured:
// vorn_threads_suspend_check_suspend_result tells that.
bool vorn_threads_suspend_begin_async_suspend(VornThreadInfo* info, bool interrupt_kernel)
{
    g_assert(info);
    kern_return_t ret = retry_aborted([&] { return thread_suspend(info->native_handle); });
    if (ret != KERN_SUCCESS) {
        if (vorn_threads_transition_abort_async_suspend(info))
            return false;
        // The platform refused, yet the request could not be withdrawn. Only under the hybrid
        // policy can a thread also stop itself, so the request counts as met without a platform
        // suspension.
        g_assert(vorn_threads_is_hybrid_suspension_enabled ());
        info->suspend_can_continue = 1;
        return true;
    }
    if (vorn_threads_transition_finish_async_suspend(info)) {
        // Before the engine has installed its capture there is no state to capture.
        bool can_continue = vorn_runtime_callbacks && vorn_runtime_callbacks->thread_state_init_from_handle &&
                            vorn_runtime_callbacks->thread_state_init_from_handle(
                                &info->thread_saved_state[ASYNC_SUSPEND_STATE_INDEX], info, nullptr);
        // The thread stays suspended even when the capture failed; the flag passes that failure on
        // to the caller.
        info->suspend_can_continue = can_continue;
        // Kernel calls are interrupted only after a successful capture, so the saved state
        // predates the abort.
        if (interrupt_kernel && can_continue)
            retry_aborted([&] { return thread_abort(info->native_handle); });
        return true;
    }
    // The thread's own transition won, so this platform suspension is surplus and is taken back
    // before the request is reported as met.
    ret = retry_aborted([&] { return thread_resume(info->native_handle); });
    g_assert(ret == KERN_SUCCESS);
    info->suspend_can_continue = 1;
    g_assert(vorn_threads_is_hybrid_suspension_enabled ());
    return true;
}

bool vorn_threads_suspend_check_suspend_result(VornThreadInfo* info)
{
    return info->suspend_can_continue != 0;
}

// Resumes a platform-suspended thread, first redirecting it into async_target if one is set. On
// false from the register steps the thread has not been resumed, and the target is already
// cleared.
bool vorn_threads_suspend_begin_async_resume(VornThreadInfo* info)
{
    if (info->async_target) {
        g_assert(vorn_runtime_callbacks && vorn_runtime_callbacks->setup_async_callback);
        // The callback setup works on a copy, so the saved state keeps the registers as captured.
        VornContext ctx = info->thread_saved_state[ASYNC_SUSPEND_STATE_INDEX].ctx;
        vorn_runtime_callbacks->setup_async_callback(&ctx, info->async_target, info->user_data);
        info->async_target = nullptr;
        info->user_data = nullptr;

        x86_thread_state64_t state;
        x86_float_state64_t fpstate;
        mach_msg_type_number_t count, fpcount;
        // The current states are read first because a VornContext covers only part of them:
        // whatever context_to_thread_state does not overwrite is written back unchanged. A retry
        // repeats both reads and resets both counts.
        kern_return_t ret = retry_aborted([&] {
            return vorn_mach_arch_get_thread_states(info->native_handle, reinterpret_cast<thread_state_t>(&state),
                                                    &count, reinterpret_cast<thread_state_t>(&fpstate), &fpcount);
        });
        if (ret != KERN_SUCCESS)
            return false;
        context_to_thread_state(&ctx, state, fpstate);
        ret = retry_aborted([&] {
            return vorn_mach_arch_set_thread_states(info->native_handle, reinterpret_cast<thread_state_t>(&state),
                                                    count, reinterpret_cast<thread_state_t>(&fpstate), fpcount);
        });
        if (ret != KERN_SUCCESS)
            return false;
    }
    return retry_aborted([&] { return thread_resume(info->native_handle); }) == KERN_SUCCESS;
}

// Interrupts a blocking kernel call without going through the state machine. The suspend and
// resume here are a pair, and Mach counts suspensions, so a thread that was already suspended
// stays stopped afterwards.
void vorn_threads_suspend_abort_syscall(VornThreadInfo* info)
{
    kern_return_t ret = retry_aborted([&] { return thread_suspend(info->native_handle); });
    if (ret != KERN_SUCCESS)
        return;
    ret = retry_aborted([&] { return thread_abort_safely(info->native_handle); });
    // thread_abort can cut an operation off midway, so it runs only once thread_abort_safely has
    // succeeded. Otherwise the kernel call is left alone and the thread just resumes.
    if (ret == KERN_SUCCESS)
        retry_aborted([&] { return thread_abort(info->native_handle); });
    ret = retry_aborted([&] { return thread_resume(info->native_handle); });
    g_assert(ret == KERN_SUCCESS);
}

void vorn_threads_suspend_init_signals(void) {}

int vorn_threads_suspend_get_suspend_signal(void)
{
    // Suspension uses thread calls rather than signals, and -1 matches no real signal number.
    return -1;
}

int vorn_threads_suspend_get_restart_signal(void)
{
    return -1;
}

int vorn_mach_arch_get_thread_state_size(void)
{
    return sizeof(x86_thread_state64_t);
}

int vorn_mach_arch_get_thread_fpstate_size(void)
{
    return sizeof(x86_float_state64_t);
}

int vorn_mach_arch_get_mcontext_size(void)
{
    return sizeof(VornMachMcontext);
}

kern_return_t vorn_mach_arch_get_thread_states(thread_act_t thread, thread_state_t state,
                                               mach_msg_type_number_t* count, thread_state_t fpstate,
                                               mach_msg_type_number_t* fpcount)
{
    *count = x86_THREAD_STATE64_COUNT;
    *fpcount = x86_FLOAT_STATE64_COUNT;
    // The counts go in as the capacity of each buffer and come out as the amount filled, hence the
    // setting before each read. The thread should be stopped, or the two reads may belong to
    // different moments.
    kern_return_t ret = thread_get_state(thread, x86_THREAD_STATE64, state, count);
    if (ret != KERN_SUCCESS)
        return ret;
    return thread_get_state(thread, x86_FLOAT_STATE64, fpstate, fpcount);
}

kern_return_t vorn_mach_arch_set_thread_states(thread_act_t thread, thread_state_t state,
                                               mach_msg_type_number_t count, thread_state_t fpstate,
                                               mach_msg_type_number_t fpcount)
{
    // The two writes are not atomic: if the second fails, the general registers have already been
    // replaced.
    kern_return_t ret = thread_set_state(thread, x86_THREAD_STATE64, state, count);
    if (ret != KERN_SUCCESS)
        return ret;
    return thread_set_state(thread, x86_FLOAT_STATE64, fpstate, fpcount);
}

void vorn_mach_arch_thread_states_to_mcontext(thread_state_t state, thread_state_t fpstate, void* context)
{
    auto* mctx = static_cast<VornMachMcontext*>(context);
    // The length comes from the destination member, so the caller's buffer must hold a complete
    // state; other parts of the context are untouched.
    memcpy(&mctx->thread_state, state, sizeof mctx->thread_state);
    memcpy(&mctx->float_state, fpstate, sizeof mctx->float_state);
}

void vorn_mach_arch_mcontext_to_thread_states(void* context, thread_state_t state, thread_state_t fpstate)
{
    auto* mctx = static_cast<VornMachMcontext*>(context);
    memcpy(state, &mctx->thread_state, sizeof mctx->thread_state);
    memcpy(fpstate, &mctx->float_state, sizeof mctx->float_state);
}

namespace {

// Registers are matched by name, so the two layouts may order them differently. Only the sixteen
// general registers, the instruction pointer and the xmm area are carried over.
void thread_state_to_context(const x86_thread_state64_t& s, const x86_float_state64_t& fs, VornContext* ctx)
{
    uint64_t* g = ctx->gregs;
    g[VORN_AMD64_RAX] = s.__rax; g[VORN_AMD64_RCX] = s.__rcx; g[VORN_AMD64_RDX] = s.__rdx;
    g[VORN_AMD64_RBX] = s.__rbx; g[VORN_AMD64_RSP] = s.__rsp; g[VORN_AMD64_RBP] = s.__rbp;
    g[VORN_AMD64_RSI] = s.__rsi; g[VORN_AMD64_RDI] = s.__rdi; g[VORN_AMD64_R8] = s.__r8;
    g[VORN_AMD64_R9] = s.__r9; g[VORN_AMD64_R10] = s.__r10; g[VORN_AMD64_R11] = s.__r11;
    g[VORN_AMD64_R12] = s.__r12; g[VORN_AMD64_R13] = s.__r13; g[VORN_AMD64_R14] = s.__r14;
    g[VORN_AMD64_R15] = s.__r15; g[VORN_AMD64_RIP] = s.__rip;
    memcpy(ctx->fregs, fs.__fpu_xmm, sizeof ctx->fregs);
}

// Inverse of thread_state_to_context. It leaves the other fields of s and fs alone, so both must
// already hold valid values when they are to be loaded into a thread.
void context_to_thread_state(const VornContext* ctx, x86_thread_state64_t& s, x86_float_state64_t& fs)
{
    const uint64_t* g = ctx->gregs;
    s.__rax = g[VORN_AMD64_RAX]; s.__rcx = g[VORN_AMD64_RCX]; s.__rdx = g[VORN_AMD64_RDX];
    s.__rbx = g[VORN_AMD64_RBX]; s.__rsp = g[VORN_AMD64_RSP]; s.__rbp = g[VORN_AMD64_RBP];
    s.__rsi = g[VORN_AMD64_RSI]; s.__rdi = g[VORN_AMD64_RDI]; s.__r8 = g[VORN_AMD64_R8];
    s.__r9 = g[VORN_AMD64_R9]; s.__r10 = g[VORN_AMD64_R10]; s.__r11 = g[VORN_AMD64_R11];
    s.__r12 = g[VORN_AMD64_R12]; s.__r13 = g[VORN_AMD64_R13]; s.__r14 = g[VORN_AMD64_R14];
    s.__r15 = g[VORN_AMD64_R15]; s.__rip = g[VORN_AMD64_RIP];
    memcpy(fs.__fpu_xmm, ctx->fregs, sizeof ctx->fregs);
}

} // namespace

void vorn_mach_arch_thread_states_to_vorn_context(thread_state_t state, thread_state_t fpstate, VornContext* context)
{
    thread_state_to_context(*reinterpret_cast<x86_thread_state64_t*>(state),
                            *reinterpret_cast<x86_float_state64_t*>(fpstate), context);
}

void vorn_threads_init_dead_letter(void)
{
    // Must happen before threads register, as a thread registered earlier gets no dead letter.
    dead_letter_class_ready = true;
}

// Acts on the calling thread only; repeating it changes nothing.
void vorn_threads_install_dead_letter(void)
{
    if (!dead_letter_class_ready || dead_letter.installed)
        return;
    dead_letter.installed = true;
}

void vorn_dead_letter_dealloc(void)
{
    // Cleared before the detach, so vorn_threads_has_dead_letter answers false during it, and the
    // destructor does not detach again after a direct call.
    dead_letter.installed = false;
    vorn_thread_info_detach();
}

bool vorn_threads_has_dead_letter(void)
{
    return dead_letter.installed;
}
