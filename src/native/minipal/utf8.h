// Portable UTF-8 <-> UTF-16 transcoder. Each direction has a length function and a
// conversion into a caller buffer; both walk the input by the same rules, so a buffer sized
// by the length function is always large enough. Problems are reported through errno with two
// fixed codes (every function first sets errno to 0). Lengths are counts of source units:
// bytes for UTF-8, 16-bit units for UTF-16. Nothing is read before src or at/after src + len,
// and nothing is written at/after dst + dst_len.
#pragma once

#include <cstddef>

// Decoder flag: fail on ill-formed UTF-8 instead of substituting U+FFFD.
constexpr unsigned MINIPAL_NO_REPLACE_INVALID = 8;

// errno values of the transcoder (the Windows codes of the same meaning).
constexpr int MINIPAL_ERROR_INSUFFICIENT_BUFFER = 122;
constexpr int MINIPAL_ERROR_NO_UNICODE_TRANSLATION = 1113;

// UTF-16 units the input decodes to; 0 with errno 1113 on ill-formed input under
// MINIPAL_NO_REPLACE_INVALID. A sequence cut off by the end of the input counts as one unit.
size_t minipal_get_length_utf8_to_utf16(const char *src, size_t len, unsigned flags);

// Units written; 0 with errno 122 when dst_len is too small, 0 with errno 1113 on ill-formed
// input under the flag. A sequence cut off by the end of the input is not written; under the
// flag it is reported as errno 122 when nothing else was converted.
size_t minipal_convert_utf8_to_utf16(const char *src, size_t len, char16_t *dst, size_t dst_len,
                                     unsigned flags);

// Bytes the input encodes to; lone surrogates count as U+FFFD. flags is ignored.
size_t minipal_get_length_utf16_to_utf8(const char16_t *src, size_t len, unsigned flags);

// Bytes written; 0 with errno 122 when dst_len is too small. Lone surrogates become
// EF BF BD. flags is ignored.
size_t minipal_convert_utf16_to_utf8(const char16_t *src, size_t len, char *dst, size_t dst_len,
                                     unsigned flags);
