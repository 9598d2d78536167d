// The signal handlers (see signals.h).
//
// SIGSEGV and SIGBUS run on the thread's alternate signal stack (vorn_setup_altstack), so a
// stack overflow (a fault in the guard zone at the low end of the thread's stack) still gets its
// report, which says so and bounds the frames it prints; every fault handler is installed
// without deferral, so a fault inside the report reaches the handler again and ends as a double
// fault. A handler only picks the exception: the redirected thread creates it on its own stack
// (exceptions-amd64.h).
#include "engine/exceptions/signals.h"

#include <ucontext.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

#include "arch/amd64/amd64-cpu.h"
#include "eglib/glib.h"
#include "engine/diagnostics/call-trace.h"
#include "engine/diagnostics/crash-report.h"
#include "engine/runtime/debug-options.h"
#include "engine/exceptions/exceptions-amd64.h"
#include "engine/exceptions/exceptions.h"
#include "engine/runtime/jit-tls.h"
#include "engine/trampolines/thunks-amd64.h"
#include "utils/lock-free/hazard-pointer.h"
#include "utils/diagnostics/vorn-logger.h"
#include "utils/threads/vorn-threads-mach.h"
#include "utils/threads/vorn-tls.h"
#include "vm/tables/jit-info.h"
#include "vm/objects/object-services.h"
#include "vm/threads/threads.h"

// Set by the host before start-up (engine/startup.h).
bool vorn_do_signal_chaining;
bool vorn_do_crash_chaining;

namespace {

// Dispositions in force before the engine's, by signal number; written only while installing.
struct SavedHandler {
    bool saved;
    struct sigaction action;
};
SavedHandler saved_handlers[NSIG];

void *ip_of(void *context)
{
    return vorn_arch_ip_from_context(context);
}

// The JIT info of the interrupted instruction. The interrupted code may itself hold hazard
// pointers (a lookup in progress): they are parked for the handler's own lookup.
VornJitInfo *compiled_code_at(void *context)
{
    int saved = vorn_hazard_pointer_save_for_signal_handler();
    VornJitInfo *ji = vorn_jit_info_table_find_internal(ip_of(context), true, true);
    vorn_hazard_pointer_restore_for_signal_handler(saved);
    return ji;
}

// The thread runs managed code: it has a domain and an engine record.
bool thread_runs_managed_code(void)
{
    return vorn_tls_get_jit_tls() && vorn_tls_get(TLS_KEY_DOMAIN);
}

void add_signal_handler(int signo, void (*handler)(int, siginfo_t *, void *), int flags)
{
    struct sigaction sa {};
    struct sigaction previous_sa {};
    sa.sa_sigaction = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | flags;
    g_assert(sigaction(signo, &sa, &previous_sa) != -1);
    bool plain_default = previous_sa.sa_handler == SIG_DFL && !(previous_sa.sa_flags & SA_SIGINFO);
    if (vorn_do_signal_chaining && (signo == SIGSEGV || !plain_default) && signo < NSIG) {
        vorn_trace(G_LOG_LEVEL_DEBUG, VORN_TRACE_ALL, "Saving old signal handler for signal %d.", signo);
        saved_handlers[signo].action = previous_sa;
        saved_handlers[signo].saved = true;
    }
}

// How far around the low end of a thread's recorded stack a fault counts as a stack overflow:
// below it lie the guard page of a thread's stack or the kernel's gap below the main thread's
// (whose recorded low end is an estimate from the stack limit); the margin above covers a guard
// counted inside the recorded stack.
constexpr uintptr_t kStackGuardBelow = 1024 * 1024;
constexpr uintptr_t kStackGuardAbove = 64 * 1024;

// A fault in the guard zone of the current thread's own stack.
bool is_stack_overflow(siginfo_t *info)
{
    VornThreadInfo *thread = vorn_thread_info_current_unchecked();
    if (!thread || !thread->stack_start_limit || info->si_code == SI_KERNEL)
        return false;
    uintptr_t addr = reinterpret_cast<uintptr_t>(info->si_addr);
    uintptr_t low = reinterpret_cast<uintptr_t>(thread->stack_start_limit);
    uintptr_t zone_start = low > kStackGuardBelow ? low - kStackGuardBelow : 0;
    return addr >= zone_start && addr < low + kStackGuardAbove;
}

// The report for a fault no handler of ours turns into an exception (by default the crash report),
// then chaining or abort.
void crash(const char *name, int signo, siginfo_t *info, void *context, bool default_sigsegv_fallback)
{
    if (!vorn_do_crash_chaining && vorn_chain_signal(signo, info, context))
        return;
    if (signo == SIGSEGV && is_stack_overflow(info))
        vorn_handle_stack_overflow(context);
    else
        vorn_handle_native_crash(name, context, info);
    if (vorn_do_crash_chaining) {
        if (!vorn_chain_signal(signo, info, context) && default_sigsegv_fallback)
            vorn_chain_signal_to_default_sigsegv_handler();
        return;
    }
    vorn_post_native_crash_handler(name, context, info, false);
}

void sigquit_signal_handler(int signo, siginfo_t *info, void *context)
{
    vorn_threads_request_thread_dump();
    vorn_chain_signal(signo, info, context);
}

void sigabrt_signal_handler(int signo, siginfo_t *info, void *context)
{
    if (thread_runs_managed_code() && compiled_code_at(context))
        return;
    if (vorn_chain_signal(signo, info, context))
        return;
    vorn_handle_native_crash("SIGABRT", context, info);
    abort();
}

void unblock_served_signals(void)
{
    sigset_t set;
    sigemptyset(&set);
    for (int signo : {SIGQUIT, SIGILL, SIGFPE, SIGBUS, SIGSYS, SIGABRT, SIGSEGV, SIGPIPE, SIGCHLD})
        sigaddset(&set, signo);
    if (mini_debug_options.handle_sigint)
        sigaddset(&set, SIGINT);
    if (vorn_jit_trace_calls)
        sigaddset(&set, SIGUSR2);
    // The collector's suspend and restart signals, whatever their numbers.
    for (int signo : {vorn_threads_suspend_get_suspend_signal(), vorn_threads_suspend_get_restart_signal()}) {
        if (signo > 0 && signo < NSIG)
            sigaddset(&set, signo);
    }
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

} // namespace

bool vorn_is_addr_implicit_null_check(void *addr)
{
    return (uintptr_t)addr <= (uintptr_t)vorn_target_pagesize();
}

bool vorn_chain_signal(int signo, siginfo_t *info, void *context)
{
    if (signo <= 0 || signo >= NSIG || !saved_handlers[signo].saved)
        return false;
    const struct sigaction &action = saved_handlers[signo].action;
    if (action.sa_flags & SA_SIGINFO) {
        if (!action.sa_sigaction)
            return false;
        action.sa_sigaction(signo, info, context);
        return true;
    }
    if (action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN)
        return false;
    action.sa_handler(signo);
    return true;
}

void vorn_chain_signal_to_default_sigsegv_handler(void)
{
    const SavedHandler &saved = saved_handlers[SIGSEGV];
    if (saved.saved && !(saved.action.sa_flags & SA_SIGINFO) && saved.action.sa_handler == SIG_DFL) {
        sigaction(SIGSEGV, &saved.action, nullptr);
        raise(SIGSEGV);
        return;
    }
    vorneg_g_async_safe_printf("\nFailed to chain SIGSEGV signal to the default handler.\n");
}

void vorn_sigsegv_signal_handler(int signo, siginfo_t *info, void *context)
{
    if (vorn_native_crash_in_progress())
        vorn_native_crash_double_fault();
    const char *name = signo == SIGBUS ? "SIGBUS" : "SIGSEGV";
    if (vorn_arch_is_single_step_event(info, context) || vorn_arch_is_breakpoint_event(info, context))
        return;
    // Nothing can run on the exhausted stack any more, in managed code or not: the report, then
    // the end of the process.
    if (signo == SIGSEGV && is_stack_overflow(info)) {
        crash(name, signo, info, context, true);
        return;
    }
    if (!thread_runs_managed_code()) {
        crash(name, signo, info, context, false);
        return;
    }
    VornJitInfo *ji = compiled_code_at(context);
    // A general-protection fault (a non-canonical address) reports address 0: never a null check.
    bool null_check = info->si_code != SI_KERNEL && vorn_is_addr_implicit_null_check(info->si_addr);
    if (ji && null_check) {
        vorn_arch_handle_signal_exception(context, VORN_SIGNAL_EXC_NULL_REFERENCE);
        return;
    }
    crash("SIGSEGV", signo, info, context, true);
}

void vorn_sigfpe_signal_handler(int signo, siginfo_t *info, void *context)
{
    if (vorn_native_crash_in_progress())
        vorn_native_crash_double_fault();
    if (!thread_runs_managed_code() || !compiled_code_at(context)) {
        crash("SIGFPE", signo, info, context, false);
        return;
    }
    VornContext ctx;
    vorn_sigctx_to_vornctx(context, &ctx);
    bool overflow = vorn_amd64_is_int_overflow(&ctx);
    vorn_arch_handle_signal_exception(context, overflow ? VORN_SIGNAL_EXC_OVERFLOW : VORN_SIGNAL_EXC_DIVIDE_BY_ZERO);
}

void vorn_crashing_signal_handler(int signo, siginfo_t *info, void *context)
{
    if (vorn_native_crash_in_progress())
        vorn_native_crash_double_fault();
    if (vorn_runtime_get_no_exec())
        _exit(1);
    const char *name = signo == SIGILL ? "SIGILL" : signo == SIGSYS ? "SIGSYS" : "SIGABRT";
    vorn_handle_native_crash(name, context, info);
    if (vorn_do_crash_chaining) {
        vorn_chain_signal(signo, info, context);
        return;
    }
    vorn_post_native_crash_handler(name, context, info, false);
}

void vorn_sigint_signal_handler(int signo, siginfo_t *info, void *context)
{
    // Native code may hold locks: only compiled code is interrupted with an exception.
    if (!thread_runs_managed_code() || !compiled_code_at(context)) {
        vorn_chain_signal(signo, info, context);
        return;
    }
    vorn_arch_handle_signal_exception(context, VORN_SIGNAL_EXC_INTERRUPTED);
}

void vorn_runtime_posix_install_handlers(void)
{
    constexpr int kFault = SA_NODEFER;
    if (mini_debug_options.handle_sigint)
        add_signal_handler(SIGINT, vorn_sigint_signal_handler, SA_RESTART);
    add_signal_handler(SIGFPE, vorn_sigfpe_signal_handler, kFault);
    add_signal_handler(SIGQUIT, sigquit_signal_handler, SA_RESTART);
    add_signal_handler(SIGILL, vorn_crashing_signal_handler, kFault);
    add_signal_handler(SIGBUS, vorn_sigsegv_signal_handler, kFault | SA_ONSTACK);
    add_signal_handler(SIGSYS, vorn_crashing_signal_handler, kFault);
    signal(SIGPIPE, SIG_IGN);
    add_signal_handler(SIGABRT, sigabrt_signal_handler, 0);
    add_signal_handler(SIGSEGV, vorn_sigsegv_signal_handler, kFault | SA_ONSTACK);
    if (vorn_jit_trace_calls)
        add_signal_handler(SIGUSR2, sigusr2_signal_handler, SA_RESTART);
    unblock_served_signals();
}

void vorn_install_signal_handler(int signo, void (*handler)(int, siginfo_t *, void *), int flags)
{
    add_signal_handler(signo, handler, flags);
}

void vorn_runtime_install_handlers(void)
{
    vorn_runtime_posix_install_handlers();
}
