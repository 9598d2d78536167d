// Stand-in for the platform's unified log: a log object, five entry types and a C-callable
// way to write one entry. Each entry becomes one line on standard error, "<domain> <type>:
// <message>", written with a single write() so concurrent entries do not interleave.
// Formats accept the privacy decorations of the real interface ("%{public}s",
// "%{private}d"): the braces are dropped before the C library formats the text.
// Tests replace the sink to capture entries and can switch types off.
#pragma once

#include <cstdarg>
#include <cstdint>

extern "C" {

enum os_log_type_t : uint8_t {
    OS_LOG_TYPE_DEFAULT = 0x00,
    OS_LOG_TYPE_INFO = 0x01,
    OS_LOG_TYPE_DEBUG = 0x02,
    OS_LOG_TYPE_ERROR = 0x10,
    OS_LOG_TYPE_FAULT = 0x11,
};

// A log object: the subsystem and category that tag its entries. Created objects live for
// the rest of the process; asking again for the same pair gives the same object.
struct os_log_s {
    const char *subsystem;
    const char *category;
    os_log_s *next_created;
};
typedef struct os_log_s *os_log_t;

// The process-wide default log object (no subsystem, no category).
os_log_t os_log_default_object(void);
#define OS_LOG_DEFAULT (os_log_default_object())

// A new log object for subsystem and category (either may be null). Never null.
os_log_t os_log_create(const char *subsystem, const char *category);

// True when entries of this type are recorded for the object.
bool os_log_type_enabled(os_log_t log, os_log_type_t type);

// Formats and records one entry; nothing when the type is disabled.
void os_log_with_type(os_log_t log, os_log_type_t type, const char *format, ...);
void os_log_with_type_v(os_log_t log, os_log_type_t type, const char *format, va_list args);

// The name of a type as it appears in an entry: "Default", "Info", "Debug", "Error",
// "Fault"; "Unknown" for any other value.
const char *os_log_type_name(os_log_type_t type);

// Where entries go. The domain is "subsystem:category", or "default" for the default object.
typedef void (*VornOsLogSink)(const char *domain, os_log_type_t type, const char *message,
                              void *user_data);

// Installs a sink (null restores the standard-error writer) and returns the previous one
// (null when the standard-error writer was in use).
VornOsLogSink vorn_os_log_set_sink(VornOsLogSink sink, void *user_data);

// Enables or disables one type for every log object; all types start enabled.
void vorn_os_log_set_type_enabled(os_log_type_t type, bool enabled);

// The standard-error writer itself, usable from a replacement sink.
void vorn_os_log_write_stderr(const char *domain, os_log_type_t type, const char *message,
                              void *user_data);

}  // extern "C"
