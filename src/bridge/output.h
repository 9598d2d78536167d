// The bridge's output: every message goes to the platform log through NSLog. The print routine
// takes a UTF-8 format in which %@ formats an Objective-C object; text that comes from outside
// (exception messages, managed strings) is only ever passed as an argument, never as the format.
// The fatal routine prefixes "Halvergen.MacCatalyst: " and aborts. quorvex_log writes managed
// UTF-16 text, cutting what is longer than 4096 bytes of UTF-8 into pieces before line breaks.
#pragma once

#include <stdarg.h>
#include <stddef.h>

#include "bridge/bridge-types.h"

QUORVEX_BEGIN_DECLS

// Longest piece quorvex_log hands NSLog, in bytes of UTF-8.
#define QUORVEX_LOG_PIECE_LIMIT 4096

// %@ in format takes an Objective-C object, so the compilers cannot check these formats.
void quorvex_printf(const char *format, ...);
void quorvex_vprintf(const char *format, va_list args);
// Never returns, even when the message cannot be formatted.
__attribute__((noreturn)) void quorvex_assertion_message(const char *format, ...)
    __attribute__((format(printf, 1, 2)));
// A heap string (free with quorvex_free), or null when formatting failed.
char *quorvex_strdup_printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void quorvex_free(void *pointer);
void *quorvex_calloc(size_t size);
// Exported: writes a zero-terminated little-endian UTF-16 message to the platform log.
void quorvex_log(const uint16_t *message);
// The length of the next piece quorvex_log writes of the `remaining` bytes at `text`: all of
// them when they fit the limit, else up to (not including) the last line feed among bytes 1 to
// the limit, else the limit. Never 0 for a non-empty rest.
size_t quorvex_log_piece_length(const char *text, size_t remaining);

QUORVEX_END_DECLS
