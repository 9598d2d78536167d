// Stand-in for the platform's unified log (see os-log.h). Entry types are enabled through one
// atomic bit mask and the sink is a pair of atomics, so logging threads never take a lock;
// the setters are meant for start-up and tests.
#include "platform/os-log.h"

#include <atomic>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

os_log_s default_log_object = {nullptr, nullptr, nullptr};
// Every created object, newest first; guarded by created_logs_lock.
os_log_s *created_logs = nullptr;
std::mutex created_logs_lock;

bool same_text(const char *a, const char *b)
{
    return a == b || (a && b && strcmp(a, b) == 0);
}
std::atomic<VornOsLogSink> current_sink{nullptr};
std::atomic<void *> current_sink_user_data{nullptr};
std::atomic<uint32_t> disabled_types{0};

// One bit per known type; unknown types share the last bit.
uint32_t type_bit(os_log_type_t type)
{
    switch (type) {
    case OS_LOG_TYPE_DEFAULT: return 1u << 0;
    case OS_LOG_TYPE_INFO: return 1u << 1;
    case OS_LOG_TYPE_DEBUG: return 1u << 2;
    case OS_LOG_TYPE_ERROR: return 1u << 3;
    case OS_LOG_TYPE_FAULT: return 1u << 4;
    }
    return 1u << 5;
}

// Drops the "{...}" decoration that may follow a '%' so the C library sees a plain format.
// An object conversion ("%@") has no meaning here and prints the pointer; a '%' with an
// unclosed decoration or at the very end is kept as a literal.
std::string strip_privacy_decorations(const char *format)
{
    std::string plain;
    for (const char *p = format; *p; p++) {
        if (*p != '%') {
            plain += *p;
            continue;
        }
        if (p[1] == '%' || p[1] == '\0') {
            plain += "%%";
            p += p[1] == '%';
            continue;
        }
        if (p[1] == '{') {
            const char *close = strchr(p + 1, '}');
            if (!close) {
                plain += "%%";
                continue;
            }
            p = close;
        }
        plain += '%';
        if (p[1] == '@') {
            plain += 'p';
            p++;
        }
    }
    return plain;
}

std::string domain_of(os_log_t log)
{
    if (!log || (!log->subsystem && !log->category))
        return "default";
    std::string domain = log->subsystem ? log->subsystem : "";
    domain += ':';
    domain += log->category ? log->category : "";
    return domain;
}

void write_all(int fd, const char *data, size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

}  // namespace

extern "C" {

os_log_t os_log_default_object(void)
{
    return &default_log_object;
}

os_log_t os_log_create(const char *subsystem, const char *category)
{
    std::lock_guard<std::mutex> guard(created_logs_lock);
    for (os_log_s *log = created_logs; log; log = log->next_created) {
        if (same_text(log->subsystem, subsystem) && same_text(log->category, category))
            return log;
    }
    auto *log = static_cast<os_log_s *>(malloc(sizeof(os_log_s)));
    if (!log)
        abort();
    log->subsystem = subsystem ? strdup(subsystem) : nullptr;
    log->category = category ? strdup(category) : nullptr;
    log->next_created = created_logs;
    created_logs = log;
    return log;
}

bool os_log_type_enabled(os_log_t, os_log_type_t type)
{
    return (disabled_types.load(std::memory_order_relaxed) & type_bit(type)) == 0;
}

const char *os_log_type_name(os_log_type_t type)
{
    switch (type) {
    case OS_LOG_TYPE_DEFAULT: return "Default";
    case OS_LOG_TYPE_INFO: return "Info";
    case OS_LOG_TYPE_DEBUG: return "Debug";
    case OS_LOG_TYPE_ERROR: return "Error";
    case OS_LOG_TYPE_FAULT: return "Fault";
    }
    return "Unknown";
}

void os_log_with_type_v(os_log_t log, os_log_type_t type, const char *format, va_list args)
{
    if (!format || !os_log_type_enabled(log, type))
        return;
    std::string plain = strip_privacy_decorations(format);
    char *message = nullptr;
    if (vasprintf(&message, plain.c_str(), args) < 0)
        return;
    std::string domain = domain_of(log);
    VornOsLogSink sink = current_sink.load(std::memory_order_acquire);
    void *user_data = current_sink_user_data.load(std::memory_order_acquire);
    if (!sink)
        sink = vorn_os_log_write_stderr;
    sink(domain.c_str(), type, message, user_data);
    free(message);
}

void os_log_with_type(os_log_t log, os_log_type_t type, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    os_log_with_type_v(log, type, format, args);
    va_end(args);
}

void vorn_os_log_write_stderr(const char *domain, os_log_type_t type, const char *message,
                              void *)
{
    std::string line = domain;
    line += ' ';
    line += os_log_type_name(type);
    line += ": ";
    line += message;
    if (!line.empty() && line.back() == '\n')
        line.pop_back();
    line += '\n';
    write_all(STDERR_FILENO, line.data(), line.size());
}

VornOsLogSink vorn_os_log_set_sink(VornOsLogSink sink, void *user_data)
{
    current_sink_user_data.store(user_data, std::memory_order_release);
    return current_sink.exchange(sink, std::memory_order_acq_rel);
}

void vorn_os_log_set_type_enabled(os_log_type_t type, bool enabled)
{
    if (enabled)
        disabled_types.fetch_and(~type_bit(type), std::memory_order_relaxed);
    else
        disabled_types.fetch_or(type_bit(type), std::memory_order_relaxed);
}

}  // extern "C"
