// Logging core, printing, assertions, GError and signal-safe output (see goutput.h).
// Default handlers write to the platform's unified log: ordinary levels as default entries,
// error and critical (and any unknown value) as error entries.
#include "eglib/goutput.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "platform/os-log.h"

extern "C" {
// Text of the failed assertion, stored by vorneg_assertion_message just before the process exits.
// C linkage keeps the symbol name unmangled.
char *failure_assertion = nullptr;
}

namespace {

// Direct output is cut to 1023 bytes, as one byte goes to the terminator.
constexpr size_t kDirectBufferSize = 1024;
constexpr uint32_t fatal = G_LOG_LEVEL_ERROR;
// Exit status when an error-level handler returns: the process failed, whatever the handler did.
constexpr int kFatalExitStatus = 1;

// Plain handler pointers in spirit: written during start-up, read by every logging thread.
// Relaxed atomics make the lazy default installation, which two threads may race to do with
// the same value, well defined without adding any ordering cost.
std::atomic<GLogFunc> default_log_func{nullptr};
// Passed to whichever log handler is installed; the built-in one ignores it.
std::atomic<void *> default_log_func_user_data{nullptr};
std::atomic<GPrintFunc> stdout_handler{nullptr};
std::atomic<GPrintFunc> stderr_handler{nullptr};
// Non-null means crash-report mode: logging goes straight to standard output and fatal exits skip
// the exit handlers.
std::atomic<VornAbortFunc> internal_abort_func{nullptr};

// A write may accept only part of the text, so the loop goes on from where it stopped. An error or
// a zero count drops the rest, which keeps a stuck descriptor from looping forever.
void write_fd1(const char *text, size_t size)
{
    while (size > 0) {
        ssize_t written = write(STDOUT_FILENO, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<size_t>(written);
    }
}

// The crash-report path: no allocation, no handler, no fatal rule.
void write_direct(const char *format, va_list args)
{
    char buffer[kDirectBufferSize];
    // Leaves an empty string to print should formatting fail without writing anything.
    buffer[0] = '\0';
    vsnprintf(buffer, sizeof(buffer), format, args);
    write_fd1(buffer, strlen(buffer));
}

// The handler stored in slot, after storing fallback there when it is empty.
template <typename Func>
Func installed_or_default(std::atomic<Func> &slot, Func fallback)
{
    Func func = slot.load(std::memory_order_relaxed);
    if (!func) {
        slot.store(fallback, std::memory_order_relaxed);
        func = fallback;
    }
    return func;
}

// Returns the handler that was there before, or null if none had been installed yet. Storing null
// makes the next use install the default again.
template <typename Func>
Func exchange_handler(std::atomic<Func> &slot, Func func)
{
    return slot.exchange(func, std::memory_order_relaxed);
}

// Formats and hands the text to a print handler; returns the byte count or -1.
int print_through(std::atomic<GPrintFunc> &handler, GPrintFunc fallback, const char *format, va_list args)
{
    char *text = nullptr;
    int count = vorneg_g_vasprintf(&text, format, args);
    if (count < 0)
        return -1;
    // The handler only borrows the text, which is freed as soon as it returns.
    installed_or_default(handler, fallback)(text);
    vorneg_g_free(text);
    return count;
}

// During a crash report the process may be inside a signal handler with locks held, so it
// ends without running exit handlers.
[[noreturn]] void exit_after_fatal()
{
    if (internal_abort_func.load(std::memory_order_relaxed))
        _exit(kFatalExitStatus);
    exit(kFatalExitStatus);
}

}  // namespace

// Formats the message, passes it to the log handler and returns it for the caller to free. The
// result is null when formatting fails or in crash-report mode, so callers must accept null. An
// error-level message comes back from here only if the handler returns, which the default one does
// not do outside that mode.
char *vorneg_g_logv_nofree(const char *log_domain, uint32_t log_level, const char *format, va_list args)
{
    if (internal_abort_func.load(std::memory_order_relaxed)) {
        write_direct(format, args);
        return nullptr;
    }
    char *message = nullptr;
    if (vorneg_g_vasprintf(&message, format, args) < 0)
        return nullptr;
    GLogFunc func = installed_or_default(default_log_func, &vorneg_log_default_handler);
    func(log_domain, log_level, message, default_log_func_user_data.load(std::memory_order_relaxed));
    return message;
}

// The null that may come back needs no test, because freeing null does nothing.
void vorneg_g_logv(const char *log_domain, uint32_t log_level, const char *format, va_list args)
{
    vorneg_g_free(vorneg_g_logv_nofree(log_domain, log_level, format, args));
}

void vorneg_g_log(const char *log_domain, uint32_t log_level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vorneg_g_logv(log_domain, log_level, format, args);
    va_end(args);
}

// Returns the previous function but not its user data, so a caller who wants to restore both must
// keep the data itself.
GLogFunc vorneg_log_set_default_handler(GLogFunc func, void *user_data)
{
    default_log_func_user_data.store(user_data, std::memory_order_relaxed);
    return exchange_handler(default_log_func, func);
}

const char *vorneg_log_level_name(uint32_t log_level)
{
    // The two lowest bits are masked off, so a level carrying either of them still gets its name.
    switch (log_level & ~3u) {
    case G_LOG_LEVEL_ERROR: return "error";
    case G_LOG_LEVEL_CRITICAL: return "critical";
    case G_LOG_LEVEL_WARNING: return "warning";
    case G_LOG_LEVEL_MESSAGE: return "message";
    case G_LOG_LEVEL_INFO: return "info";
    case G_LOG_LEVEL_DEBUG: return "debug";
    }
    return "unknown";
}

static os_log_type_t unified_log_type_of(uint32_t log_level)
{
    switch (log_level) {
    case G_LOG_LEVEL_WARNING:
    case G_LOG_LEVEL_MESSAGE:
    case G_LOG_LEVEL_INFO:
    case G_LOG_LEVEL_DEBUG:
        return OS_LOG_TYPE_DEFAULT;
    }
    return OS_LOG_TYPE_ERROR;
}

// Writes one unified log entry, with the domain and its separator left out when the domain is
// null, then applies the fatal rule. The message is written first, as the process may not survive
// the second step.
void vorneg_log_default_handler(const char *log_domain, uint32_t log_level, const char *message, void *)
{
    os_log_type_t type = unified_log_type_of(log_level);
    if (os_log_type_enabled(OS_LOG_DEFAULT, type)) {
        // The public marks are needed because the unified log hides dynamic strings by default.
        os_log_with_type(OS_LOG_DEFAULT, type, "%{public}s%{public}s%{public}s: %{public}s",
                         log_domain ? log_domain : "", log_domain ? ": " : "",
                         vorneg_log_level_name(log_level), message);
    }
    // A bit test, not a comparison, so the error bit is fatal even when combined with other bits.
    // It also applies when the log type is disabled and nothing was written.
    if (log_level & fatal) {
        if (VornAbortFunc abort_func = internal_abort_func.load(std::memory_order_relaxed)) {
            abort_func();
            return;
        }
        abort();
    }
}

GPrintFunc vorneg_set_print_handler(GPrintFunc func)
{
    return exchange_handler(stdout_handler, func);
}

GPrintFunc vorneg_set_printerr_handler(GPrintFunc func)
{
    return exchange_handler(stderr_handler, func);
}

// Print text goes to the unified log, not to file descriptor 1; only the direct path writes there.
void default_stdout_handler(const char *text)
{
    if (os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT))
        os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_DEFAULT, "%{public}s", text);
}

void default_stderr_handler(const char *text)
{
    if (os_log_type_enabled(OS_LOG_DEFAULT, OS_LOG_TYPE_ERROR))
        os_log_with_type(OS_LOG_DEFAULT, OS_LOG_TYPE_ERROR, "%{public}s", text);
}

// Returns the number of bytes formatted, or -1 when formatting fails and the handler is not
// called.
int vorneg_g_printv(const char *format, va_list args)
{
    return print_through(stdout_handler, default_stdout_handler, format, args);
}

int vorneg_g_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int count = vorneg_g_printv(format, args);
    va_end(args);
    return count;
}

void vorneg_g_print(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vorneg_g_printv(format, args);
    va_end(args);
}

void vorneg_g_printerr(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    print_through(stderr_handler, default_stderr_handler, format, args);
    va_end(args);
}

// Turns crash-report mode on, or off again when func is null. Besides redirecting log output, it
// makes the default log handler call func where it would otherwise abort.
void vorneg_assertion_disable_global(VornAbortFunc func)
{
    internal_abort_func.store(func, std::memory_order_relaxed);
}

// Logs at error level and then ends the process, so it does not return even if the log handler
// does.
void vorneg_assertion_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = vorneg_g_logv_nofree(nullptr, G_LOG_LEVEL_ERROR, format, args);
    va_end(args);
    // Reached only if logging returned. The text is deliberately not freed, since
    // failure_assertion now points to it; in crash-report mode it is null and the earlier value
    // stays.
    if (text)
        failure_assertion = text;
    exit_after_fatal();
}

void vorn_assertion_message(const char *file, int line, const char *condition)
{
    vorneg_assertion_message("* Assertion at %s:%d, condition `%s' not met\n", file, line, condition);
}

void vorn_assertion_message_unreachable(const char *file, int line)
{
    vorneg_assertion_message("* Assertion: should not be reached at %s:%d\n", file, line);
}

// The exit call covers the cases where logging returns: a custom handler that comes back, failed
// formatting or crash-report mode. Callers such as the allocation wrappers rely on this and do not
// handle a return.
void vorneg_g_error_noreturn(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vorneg_g_logv(nullptr, G_LOG_LEVEL_ERROR, format, args);
    va_end(args);
    exit_after_fatal();
}

// The domain pointer is stored as given, while the message is a fresh allocation owned by the
// error.
static GError *error_new_valist(const void *domain, int32_t code, const char *format, va_list args)
{
    auto *error = static_cast<GError *>(vorneg_malloc(sizeof(GError)));
    error->domain = domain;
    error->code = code;
    // If formatting fails, the raw format string is reported in its place, so the error still
    // carries a message.
    if (vorneg_g_vasprintf(&error->message, format, args) == -1)
        error->message = vorneg_g_strdup_printf("internal: invalid format string %s", format);
    return error;
}

GError *vorneg_g_error_new(const void *domain, int32_t code, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    GError *error = error_new_valist(domain, code, format, args);
    va_end(args);
    return error;
}

// A null out means the caller does not want the error, and nothing is allocated. Otherwise *out is
// overwritten without being read, so an error already held there must be freed first.
void vorneg_g_set_error(GError **out, const void *domain, int32_t code, const char *format, ...)
{
    if (!out)
        return;
    va_list args;
    va_start(args, format);
    *out = error_new_valist(domain, code, format, args);
    va_end(args);
}

// Frees the message before the record that points to it; the domain is left alone because the
// error does not own it.
void vorneg_g_error_free(GError *error)
{
    if (!error)
        return;
    vorneg_g_free(error->message);
    vorneg_g_free(error);
}

// Uses a stack buffer and bypasses the installed handlers, so it works the same in and out of
// crash-report mode.
void vorneg_g_async_safe_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    write_direct(format, args);
    va_end(args);
}

// Prints an address, 16 hex columns and the same bytes as text. available may exceed 16; when it
// is smaller, blanks fill the missing columns so that the text part stays aligned, and no byte
// past the end is read.
static void dump_line(const unsigned char *line, size_t available)
{
    vorneg_g_async_safe_printf("%p  ", static_cast<const void *>(line));
    for (size_t j = 0; j < 16; j++) {
        if (j < available)
            vorneg_g_async_safe_printf("%02x ", line[j]);
        else
            vorneg_g_async_safe_printf("   ");
    }
    vorneg_g_async_safe_printf(" ");
    for (size_t j = 0; j < 16; j++) {
        // Bytes outside 32 to 126 show as a dot, so control characters cannot disturb the output.
        if (j < available)
            vorneg_g_async_safe_printf("%c", line[j] >= 32 && line[j] <= 126 ? line[j] : '.');
        else
            vorneg_g_async_safe_printf(" ");
    }
    vorneg_g_async_safe_printf("\n");
}

void vorn_dump_mem(const void *data, size_t len)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    // For len 20 this prints two lines, the second with 4 bytes available and 12 blank columns. A
    // zero len prints nothing.
    for (size_t i = 0; i < len; i += 16)
        dump_line(bytes + i, len - i);
}
