// The process's signal handlers: hardware faults in compiled code become managed exceptions,
// any other fault a native crash report (engine/diagnostics/crash-report.h) followed by chaining to the
// handler installed before the engine, or by abort.
//
// Everything reachable from a handler is async-signal-safe: no allocation, lock or stdio, only a
// lock-free JIT info lookup and a rewrite of the interrupted context. Previous dispositions are
// kept in a fixed table written only while handlers are installed (at start-up).
#pragma once

#include <signal.h>

#include <cstdint>

// Whether a signal the engine does not handle, and a native crash, go on to the handler
// installed before the engine (hosts set them through start-up).
extern bool vorn_do_signal_chaining;
extern bool vorn_do_crash_chaining;

// Installs every handler of the engine and unblocks the signals they serve.
void vorn_runtime_install_handlers(void);
void vorn_runtime_posix_install_handlers(void);

// Installs one handler (with the signal-information flag added), saving the previous
// disposition for chaining.
void vorn_install_signal_handler(int signo, void (*handler)(int, siginfo_t *, void *), int flags);

// Calls the handler saved for the signal; true when one was called.
bool vorn_chain_signal(int signo, siginfo_t *info, void *context);
// Reinstates a saved default SIGSEGV disposition and raises the signal again.
void vorn_chain_signal_to_default_sigsegv_handler(void);

// A fault at this address is a null check of compiled code.
bool vorn_is_addr_implicit_null_check(void *addr);

void vorn_sigsegv_signal_handler(int signo, siginfo_t *info, void *context);
void vorn_sigfpe_signal_handler(int signo, siginfo_t *info, void *context);
void vorn_crashing_signal_handler(int signo, siginfo_t *info, void *context);
void vorn_sigint_signal_handler(int signo, siginfo_t *info, void *context);
