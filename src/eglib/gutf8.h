// UTF-8 and UTF-16 helpers of the foundation library: wrappers over the portable transcoder
// that return new terminated strings and report problems as GError records (domain
// G_CONVERT_ERROR), a strict UTF-8 validator that also rejects noncharacters, a character
// counter, and the check applied to strings that come from outside the process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eglib/goutput.h"

// The domain of conversion errors: compare by address.
extern const char G_CONVERT_ERROR[];
constexpr int32_t G_CONVERT_ERROR_ILLEGAL_SEQUENCE = 1;
constexpr int32_t G_CONVERT_ERROR_NO_MEMORY = 6;

// Sequence length announced by each lead byte (1 for continuation bytes and 0xFE/0xFF).
extern const uint8_t vorneg_g_utf8_jump_table[256];

// Conversions: len -1 converts up to and including the terminator (counted in
// items_written). items_read is never written. An empty input gives null without an error;
// otherwise the result is a new buffer with a terminator after the converted units, returned
// even when the error record was set. The caller frees it with vorneg_g_free.
// Strict: ill-formed input fails with G_CONVERT_ERROR_ILLEGAL_SEQUENCE.
char16_t *vorneg_g_utf8_to_utf16(const char *str, ptrdiff_t len, ptrdiff_t *items_read, ptrdiff_t *items_written,
                                 GError **error);
// Lenient: every ill-formed piece becomes U+FFFD.
char16_t *eg_wtf8_to_utf16(const char *str, ptrdiff_t len, ptrdiff_t *items_read, ptrdiff_t *items_written,
                           GError **error);
// Lone surrogates become U+FFFD.
char *vorneg_g_utf16_to_utf8(const char16_t *str, ptrdiff_t len, ptrdiff_t *items_read, ptrdiff_t *items_written,
                             GError **error);

// Units before the first 0 unit.
ptrdiff_t vorneg_utf16_len(const char16_t *str);

// Strict validation. max_len 0 is invalid (end untouched); negative walks to the terminator;
// positive requires exactly max_len bytes without a terminator. end receives where the walk
// stopped: the terminator, the end, or the first bad character.
bool vorneg_g_utf8_validate(const char *str, ptrdiff_t max_len, const char **end);
// One sequence of length bytes (1 to 4) starting at p.
bool vorneg_g_utf8_validate_part(const uint8_t *p, int length);

// Characters by lead bytes, without validation, up to the terminator; with a positive
// max_bytes, only characters that end within max_bytes count. 0 for max_bytes 0.
ptrdiff_t vorneg_g_utf8_strlen(const char *str, ptrdiff_t max_bytes);

// A copy of str when it is valid UTF-8 (by vorneg_g_utf8_validate); null otherwise or for null.
char *vorn_utf8_from_external(const char *str);
