// The native crash report: printed on standard output through the async-signal-safe printer by
// the fault handlers, for faults that do not become managed exceptions.
//
// A second fault while a report runs (the handlers are installed without deferral, so a fault in
// the report reaches them) ends the process with "Exiting early due to double fault.". The crash
// child's debugger command file is created exclusively and never through a symbolic link.
#pragma once

#include <signal.h>

// Preloads what the report calls (the platform backtrace), so the report loads nothing.
void vorn_init_native_crash_info(void);

// The whole report for a signal named `signal` (e.g. "SIGSEGV"); context is the signal context.
void vorn_handle_native_crash(const char *signal, void *context, siginfo_t *info);
void vorn_dump_native_crash_info(const char *signal, void *context, siginfo_t *info);
// The report for a fault in the guard zone of the thread's own stack: "Stack overflow" and the
// thread's managed frames, the innermost and outermost few with a count of those between. A fault
// while it runs is a double fault, as in the crash report.
void vorn_handle_stack_overflow(void *context);
// After the report: abort unless crashes are chained.
void vorn_post_native_crash_handler(const char *signal, void *context, siginfo_t *info, bool crash_chaining);

// Whether a crash report has started in this process (a fault now is a double fault).
bool vorn_native_crash_in_progress(void);
// Prints the double-fault line and ends the process.
[[noreturn]] void vorn_native_crash_double_fault(void);

// The debugger command file's path pattern (the crashing process's id).
constexpr const char *VORN_CRASH_COMMAND_FILE = "/tmp/vorn-gdb-commands.%d";
