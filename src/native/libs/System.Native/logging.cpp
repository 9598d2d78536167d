// Logging to syslog and to the unified log. A message from managed code is never handed to a
// printf-family function as a format: syslog always gets "%s" and the text rendered here.
// Unified-log output goes through the Foundation stand-in; without one there is nowhere to
// write, and the message is dropped.
#include "native/libs/System.Native/logging.h"

#include "platform/foundation.h"

#include <syslog.h>

#include <cstring>

namespace {

// Messages up to this many UTF-16 bytes go to the log whole; longer ones in UTF-8 pieces of at
// most this many bytes, since the log truncates longer lines.
constexpr size_t kLogPieceLimit = 4096;

bool foundation_log_available(const VornFoundationCalls &ns)
{
    return ns.NSString_alloc_initWithBytes_length_encoding && ns.NSString_UTF8String && ns.NSLog_object &&
           ns.NSLog_utf8_length && ns.NSObject_release;
}

} // namespace

std::string sysnative_render_log_format(const char *format, const char *argument)
{
    std::string text;
    if (!format)
        return text;
    for (const char *p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            text += argument ? argument : "(null)";
            ++p;
        } else if (p[0] == '%' && p[1] == '%') {
            text += '%';
            ++p;
        } else {
            text += *p;
        }
    }
    return text;
}

extern "C" void SystemNative_SysLog(int32_t priority, const char *message, const char *arg1)
{
    std::string text = sysnative_render_log_format(message, arg1);
    syslog(priority | LOG_USER, "%s", text.c_str());
}

extern "C" void SystemNative_Log(uint8_t *buffer, int32_t length)
{
    const VornFoundationCalls &ns = *vorn_foundation_calls();
    if (!buffer || length < 0 || !foundation_log_available(ns))
        return;
    void *message = ns.NSString_alloc_initWithBytes_length_encoding(buffer, static_cast<uint64_t>(length),
                                                                    NSUTF16LittleEndianStringEncoding);
    if (!message)
        return;
    if (static_cast<size_t>(length) <= kLogPieceLimit) {
        ns.NSLog_object(message);
    } else if (const char *text = ns.NSString_UTF8String(message)) {
        sysnative_split_log_text(text, strlen(text), kLogPieceLimit, [&ns](const char *piece, size_t size) {
            ns.NSLog_utf8_length(static_cast<int>(size), piece);
        });
    }
    ns.NSObject_release(message);
}
