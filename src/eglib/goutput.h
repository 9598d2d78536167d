// Output layer of the foundation library: the six-level logging core with replaceable log and
// print handlers, the assertion and fatal-error helpers every subsystem reports broken
// invariants through, GError, and the signal-safe printf and memory dump used while a native
// crash is reported. The error level is always fatal; the other levels return. There is no
// lock: handlers are plain pointers set during start-up.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#define G_GNUC_PRINTF(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#define G_LIKELY(expr) (__builtin_expect(!!(expr), 1))
#define G_UNLIKELY(expr) (__builtin_expect(!!(expr), 0))

// One bit per level; bits 0 and 1 are flag bits that level names ignore.
enum GLogLevelFlags : uint32_t {
    G_LOG_FLAG_RECURSION = 1,
    G_LOG_FLAG_FATAL = 2,
    G_LOG_LEVEL_ERROR = 4,
    G_LOG_LEVEL_CRITICAL = 8,
    G_LOG_LEVEL_WARNING = 16,
    G_LOG_LEVEL_MESSAGE = 32,
    G_LOG_LEVEL_INFO = 64,
    G_LOG_LEVEL_DEBUG = 128,
};

typedef void (*GLogFunc)(const char *log_domain, uint32_t log_level, const char *message,
                         void *user_data);
typedef void (*GPrintFunc)(const char *text);
typedef void (*VornAbortFunc)(void);

// Logging. A null format result (bad format) drops the message silently.
void vorneg_g_log(const char *log_domain, uint32_t log_level, const char *format, ...) G_GNUC_PRINTF(3, 4);
void vorneg_g_logv(const char *log_domain, uint32_t log_level, const char *format, va_list args) G_GNUC_PRINTF(3, 0);
// Delivers like vorneg_g_logv, then hands the formatted message to the caller (who frees it);
// null when the message was written directly or could not be formatted.
char *vorneg_g_logv_nofree(const char *log_domain, uint32_t log_level, const char *format, va_list args) G_GNUC_PRINTF(3, 0);

GLogFunc vorneg_log_set_default_handler(GLogFunc func, void *user_data);
void vorneg_log_default_handler(const char *log_domain, uint32_t log_level, const char *message,
                                void *user_data);
// "error", "critical", ... for a level value (flag bits ignored); "unknown" otherwise.
const char *vorneg_log_level_name(uint32_t log_level);

// Printing through the print and error print handlers.
GPrintFunc vorneg_set_print_handler(GPrintFunc func);
GPrintFunc vorneg_set_printerr_handler(GPrintFunc func);
void vorneg_g_print(const char *format, ...) G_GNUC_PRINTF(1, 2);
int vorneg_g_printf(const char *format, ...) G_GNUC_PRINTF(1, 2);
int vorneg_g_printv(const char *format, va_list args) G_GNUC_PRINTF(1, 0);
void vorneg_g_printerr(const char *format, ...) G_GNUC_PRINTF(1, 2);
void default_stdout_handler(const char *text);
void default_stderr_handler(const char *text);

// Once set (when a crash report begins), log calls write straight to file descriptor 1 and
// fatal levels call func instead of aborting.
void vorneg_assertion_disable_global(VornAbortFunc func);

// Assertion reporting; none of these returns. Should the error-level handler return, the
// process exits with a failure status.
[[noreturn]] void vorneg_assertion_message(const char *format, ...) G_GNUC_PRINTF(1, 2);
[[noreturn]] void vorn_assertion_message(const char *file, int line, const char *condition);
[[noreturn]] void vorn_assertion_message_unreachable(const char *file, int line);
// g_error's body: logs at the error level with a null domain and never returns.
[[noreturn]] void vorneg_g_error_noreturn(const char *format, ...) G_GNUC_PRINTF(1, 2);

// The text of the last failed assertion, kept for crash reports and debuggers.
extern "C" char *failure_assertion;

#define g_error(...) vorneg_g_error_noreturn(__VA_ARGS__)
#define g_critical(...) vorneg_g_log(nullptr, G_LOG_LEVEL_CRITICAL, __VA_ARGS__)
#define g_warning(...) vorneg_g_log(nullptr, G_LOG_LEVEL_WARNING, __VA_ARGS__)
#define g_message(...) vorneg_g_log(nullptr, G_LOG_LEVEL_MESSAGE, __VA_ARGS__)
#define g_debug(...) vorneg_g_log(nullptr, G_LOG_LEVEL_DEBUG, __VA_ARGS__)

#define g_assert(expr)                                                   \
    do {                                                                 \
        if (G_UNLIKELY(!(expr)))                                         \
            vorn_assertion_message(__FILE__, __LINE__, #expr);           \
    } while (0)

#define g_assertf(expr, format, ...)                                                       \
    do {                                                                                   \
        if (G_UNLIKELY(!(expr)))                                                           \
            vorneg_assertion_message("* Assertion at %s:%d, condition `%s' not met, function:%s, " \
                                     format "\n", __FILE__, __LINE__, #expr, __func__,     \
                                     ##__VA_ARGS__);                                       \
    } while (0)

#define g_assert_not_reached() vorn_assertion_message_unreachable(__FILE__, __LINE__)

#define g_return_if_fail(expr)                                                            \
    do {                                                                                  \
        if (G_UNLIKELY(!(expr))) {                                                        \
            vorneg_g_log(nullptr, G_LOG_LEVEL_CRITICAL, "%s:%d: assertion '%s' failed\n", \
                         __FILE__, __LINE__, #expr);                                      \
            return;                                                                       \
        }                                                                                 \
    } while (0)

#define g_return_val_if_fail(expr, val)                                                   \
    do {                                                                                  \
        if (G_UNLIKELY(!(expr))) {                                                        \
            vorneg_g_log(nullptr, G_LOG_LEVEL_CRITICAL, "%s:%d: assertion '%s' failed\n", \
                         __FILE__, __LINE__, #expr);                                      \
            return (val);                                                                 \
        }                                                                                 \
    } while (0)

// The small error record of the containers and converters; the receiver frees it.
struct GError {
    const void *domain;
    int32_t code;
    char *message;
};

GError *vorneg_g_error_new(const void *domain, int32_t code, const char *format, ...) G_GNUC_PRINTF(3, 4);
void vorneg_g_set_error(GError **out, const void *domain, int32_t code, const char *format, ...) G_GNUC_PRINTF(4, 5);
void vorneg_g_error_free(GError *error);

// Signal-safe output: stack buffer of 1024 bytes, vsnprintf, write to file descriptor 1.
void vorneg_g_async_safe_printf(const char *format, ...) G_GNUC_PRINTF(1, 2);
// Hex and character dump of len bytes, 16 per line, through vorneg_g_async_safe_printf.
void vorn_dump_mem(const void *data, size_t len);
