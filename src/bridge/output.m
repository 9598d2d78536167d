// Output and fatal errors through NSLog: see output.h.
#define _GNU_SOURCE
#import <Foundation/Foundation.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bridge/output.h"

void quorvex_vprintf(const char *format, va_list args)
{
    NSString *format_string = [NSString stringWithUTF8String:format];
    NSString *text = [[NSString alloc] initWithFormat:format_string arguments:args];
    NSLog(@"%@", text);
    [text release];
}

void quorvex_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    quorvex_vprintf(format, args);
    va_end(args);
}

void quorvex_assertion_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = NULL;
    if (vasprintf(&text, format, args) >= 0 && text) {
        quorvex_printf("Halvergen.MacCatalyst: %s", text);
        free(text);
    }
    va_end(args);
    abort();
}

char *quorvex_strdup_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    char *text = NULL;
    if (vasprintf(&text, format, args) < 0)
        text = NULL;
    va_end(args);
    return text;
}

void quorvex_free(void *pointer) { free(pointer); }

void *quorvex_calloc(size_t size) { return calloc(1, size); }

size_t quorvex_log_piece_length(const char *text, size_t remaining)
{
    if (remaining <= QUORVEX_LOG_PIECE_LIMIT)
        return remaining;
    for (size_t i = QUORVEX_LOG_PIECE_LIMIT; i >= 1; i--) {
        if (text[i] == '\n')
            return i;
    }
    return QUORVEX_LOG_PIECE_LIMIT;
}

static bool is_high_surrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
static bool is_low_surrogate(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The message with every unpaired surrogate replaced by U+FFFD (Foundation refuses them).
static NSString *string_with_replacements(const uint16_t *message, size_t units)
{
    uint16_t *copy = malloc(units * 2 + 2);
    for (size_t i = 0; i < units; i++) {
        bool paired = is_high_surrogate(message[i]) ? i + 1 < units && is_low_surrogate(message[i + 1])
                      : is_low_surrogate(message[i]) ? i > 0 && is_high_surrogate(message[i - 1])
                                                     : true;
        copy[i] = paired ? message[i] : 0xFFFD;
    }
    NSString *text = [[NSString alloc] initWithBytes:copy length:units * 2 encoding:NSUTF16LittleEndianStringEncoding];
    free(copy);
    return text;
}

void quorvex_log(const uint16_t *message)
{
    size_t units = 0;
    while (message[units])
        units++;
    NSString *text = [[NSString alloc] initWithBytes:message
                                              length:units * 2
                                            encoding:NSUTF16LittleEndianStringEncoding];
    if (!text)
        text = string_with_replacements(message, units);
    if (units * 2 <= QUORVEX_LOG_PIECE_LIMIT) {
        NSLog(@"%@", text);
    } else {
        const char *utf8 = [text UTF8String];
        size_t remaining = utf8 ? strlen(utf8) : 0;
        while (remaining > 0) {
            size_t piece = quorvex_log_piece_length(utf8, remaining);
            NSLog(@"%.*s", (int)piece, utf8);
            utf8 += piece;
            remaining -= piece;
        }
    }
    [text release];
}
