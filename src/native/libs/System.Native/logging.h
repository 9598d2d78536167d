// Exported logging calls: the system log (syslog) and the platform's unified log (through
// Foundation's NSLog).
#pragma once

#include <cstdint>
#include <string>

extern "C" {
void SystemNative_SysLog(int32_t priority, const char *message, const char *arg1);
void SystemNative_Log(uint8_t *buffer, int32_t length);
}

// The text a managed format with one string argument stands for: each "%s" becomes the
// argument ("(null)" when there is none), "%%" becomes "%", and every other character,
// other conversions included, is copied as it is. Nothing of the format is ever interpreted
// by a printf-family function.
std::string sysnative_render_log_format(const char *format, const char *argument);

// Hands `emit` the pieces in which a long UTF-8 message goes to the unified log: at most
// `limit` bytes each; a full-size piece followed by anything but a NUL or a line feed is cut just
// before its last line feed (found at offsets 1 to limit − 1), which then begins the next piece.
// Exposed for tests.
template <typename Emit>
void sysnative_split_log_text(const char *text, size_t length, size_t limit, Emit emit)
{
    size_t at = 0;
    while (at < length) {
        size_t piece = length - at < limit ? length - at : limit;
        if (piece == limit && at + piece < length && text[at + piece] != '\0' && text[at + piece] != '\n') {
            for (size_t i = piece - 1; i >= 1; --i) {
                if (text[at + i] == '\n') {
                    piece = i;
                    break;
                }
            }
        }
        emit(text + at, piece);
        at += piece;
    }
}
