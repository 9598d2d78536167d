// UTF helpers of the foundation library. The conversions size the result with the
// transcoder's length pass and convert into a buffer one unit larger, so the terminator
// always fits; errno codes 122 and 1113 of the transcoder become GError codes 6 and 1.
// The validator reads trailing bytes one at a time and stops at the first that is not a
// continuation byte, so it never reads past a terminator.
#include "eglib/gutf8.h"

#include <cerrno>
#include <cstring>

#include "eglib/gmem.h"
#include "eglib/gstr.h"
#include "native/minipal/utf8.h"

// Converts between UTF-8 and UTF-16, and checks and counts UTF-8 text. Both conversion directions
// follow the same path: measure, turn errno into an error record, allocate, convert, then look at
// errno again. The two UTF-8 to UTF-16 entries share one helper and differ only in the flags they
// pass. The validator and the counter both step through the text by the lead-byte table, but only
// the validator inspects the bytes that follow. Copying outside text depends on that validator.
const char G_CONVERT_ERROR[] = "ConvertError";

// No entry is 0, so a walk that steps by this table moves forward on every byte value. The lengths
// 5 and 6 are refused by vorneg_g_utf8_validate_part, while the counter steps by them as they
// stand.
const uint8_t vorneg_g_utf8_jump_table[256] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 1, 1,
};

namespace {

// Stores the GError for the transcoder's errno, if any; true when there was one.
bool report_errno(GError **error) {
    // Only the two transcoder codes count as failures; any other errno value is treated as
    // success. The callers ask straight after a transcoder call, before something else can change
    // errno.
    if (errno == MINIPAL_ERROR_INSUFFICIENT_BUFFER) {
        vorneg_g_set_error(error, G_CONVERT_ERROR, G_CONVERT_ERROR_NO_MEMORY, "Allocation failed.");
        return true;
    }
    if (errno == MINIPAL_ERROR_NO_UNICODE_TRANSLATION) {
        vorneg_g_set_error(error, G_CONVERT_ERROR, G_CONVERT_ERROR_ILLEGAL_SEQUENCE,
                           "Illegal byte sequence encountered in the input.");
        return true;
    }
    return false;
}

void store_count(ptrdiff_t *out, size_t count, bool failed) {
    if (out)
        *out = failed ? 0 : ptrdiff_t(count);
}

char16_t *utf8_to_utf16_with_flags(const char *str, ptrdiff_t len, ptrdiff_t *items_written, GError **error,
                                   unsigned flags) {
    g_return_val_if_fail(str != nullptr, nullptr);
    // A negative len includes the terminator in the source: "abc" is measured as 4 bytes, gives 4
    // units, and gets a buffer of 5 with a second terminator at index 4.
    size_t source_len = len < 0 ? strlen(str) + 1 : size_t(len);
    size_t length = minipal_get_length_utf8_to_utf16(str, source_len, flags);
    bool failed = report_errno(error);
    store_count(items_written, length, failed);
    // An early return here means the error record is set at most once per call, since the second
    // check runs only after the first found nothing.
    if (failed || length == 0)
        return nullptr;
    auto *result = static_cast<char16_t *>(vorneg_malloc((length + 1) * sizeof(char16_t)));
    size_t converted = minipal_convert_utf8_to_utf16(str, source_len, result, length, flags);
    // A failure in this pass still returns the buffer, with the count stored as 0, so the caller
    // must free the result even when an error was reported.
    failed = report_errno(error);
    result[converted] = 0;
    store_count(items_written, converted, failed);
    return result;
}

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The second byte has a narrower range after four leads: 0xE0 and 0xF0 would otherwise admit
// overlong forms, 0xED surrogates, and 0xF4 values above U+10FFFF.
bool second_byte_allowed(uint8_t lead, uint8_t second) {
    switch (lead) {
    case 0xE0: return second >= 0xA0;
    case 0xED: return second <= 0x9F;
    case 0xF0: return second >= 0x90;
    case 0xF4: return second <= 0x8F;
    default: return true;
    }
}

// Expects bytes whose structure has already been checked, as it compares values only.
bool is_noncharacter(const uint8_t *p, int length) {
    if (length == 3 && p[0] == 0xEF) {
        if (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF))
            return true; // U+FFFE, U+FFFF
        return p[1] == 0xB7 && p[2] >= 0x90 && p[2] <= 0xAF; // U+FDD0-U+FDEF
    }
    if (length == 4) {
        // These second bytes end in the bits 1111, which with the last two bytes gives a code
        // point ending in FFFE or FFFF: F0 9F BF BE is U+1FFFE.
        bool plane_end = p[1] == 0x8F || p[1] == 0x9F || p[1] == 0xAF || p[1] == 0xBF;
        return plane_end && p[2] == 0xBF && (p[3] == 0xBE || p[3] == 0xBF);
    }
    return false;
}

}  // namespace

char16_t *vorneg_g_utf8_to_utf16(const char *str, ptrdiff_t len, ptrdiff_t *items_read, ptrdiff_t *items_written,
                                 GError **error) {
    (void)items_read;
    return utf8_to_utf16_with_flags(str, len, items_written, error, MINIPAL_NO_REPLACE_INVALID);
}

char16_t *eg_wtf8_to_utf16(const char *str, ptrdiff_t len, ptrdiff_t *items_read, ptrdiff_t *items_written,
                           GError **error) {
    (void)items_read;
    return utf8_to_utf16_with_flags(str, len, items_written, error, 0);
}

char *vorneg_g_utf16_to_utf8(const char16_t *str, ptrdiff_t len, ptrdiff_t *items_read, ptrdiff_t *items_written,
                             GError **error) {
    (void)items_read;
    g_return_val_if_fail(str != nullptr, nullptr);
    // The added 1 brings the terminator into the source, as in the other direction; here the
    // buffer is sized in bytes.
    size_t source_len = len < 0 ? size_t(vorneg_utf16_len(str)) + 1 : size_t(len);
    size_t length = minipal_get_length_utf16_to_utf8(str, source_len, 0);
    bool failed = report_errno(error);
    store_count(items_written, length, failed);
    if (failed || length == 0)
        return nullptr;
    auto *result = static_cast<char *>(vorneg_malloc(length + 1));
    size_t converted = minipal_convert_utf16_to_utf8(str, source_len, result, length, 0);
    failed = report_errno(error);
    result[converted] = 0;
    store_count(items_written, converted, failed);
    return result;
}

// Counts units, not characters, so a surrogate pair adds 2. The string must be non-null and end in
// a 0 unit.
ptrdiff_t vorneg_utf16_len(const char16_t *str) {
    ptrdiff_t length = 0;
    while (str[length])
        length++;
    return length;
}

// The length must be the one the table gives for p[0], because the two are not compared here. With
// length 1, a lead byte from 0xC2 to 0xF4 passes alone; the validator does not ask that, since the
// table gives those bytes 2 or more.
bool vorneg_g_utf8_validate_part(const uint8_t *p, int length) {
    if (length < 1 || length > 4)
        return false;
    uint8_t lead = p[0];
    if (length == 1)
        return lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4);
    for (int i = 1; i < length; i++)
        if (!is_continuation(p[i]))
            return false;
    // Refuses 0xC0 and 0xC1, which could only start overlong forms, and leads above 0xF4.
    if (lead < 0xC2 || lead > 0xF4)
        return false;
    if (!second_byte_allowed(lead, p[1]))
        return false;
    return !is_noncharacter(p, length);
}

bool vorneg_g_utf8_validate(const char *str, ptrdiff_t max_len, const char **end) {
    if (max_len == 0)
        return false;
    g_return_val_if_fail(str != nullptr, false);
    const auto *p = reinterpret_cast<const uint8_t *>(str);
    bool valid = true;
    if (max_len < 0) {
        while (*p) {
            int length = vorneg_g_utf8_jump_table[*p];
            if (!vorneg_g_utf8_validate_part(p, length)) {
                valid = false;
                break;
            }
            p += length;
        }
    } else {
        const uint8_t *stop = p + max_len;
        while (p < stop) {
            int length = vorneg_g_utf8_jump_table[*p];
            // The length test comes before the sequence check so that no byte at or past stop is
            // read. With max_len 4 and the bytes 61 62 63 C3, the last lead announces 2 bytes
            // where 1 remains, so the walk stops on it.
            if (*p == 0 || length > stop - p || !vorneg_g_utf8_validate_part(p, length)) {
                valid = false;
                break;
            }
            p += length;
        }
    }
    // p has not moved past a bad sequence, so on failure this is the start of that sequence, not
    // the offending byte within it.
    if (end)
        *end = reinterpret_cast<const char *>(p);
    return valid;
}

ptrdiff_t vorneg_g_utf8_strlen(const char *str, ptrdiff_t max_bytes) {
    if (max_bytes == 0)
        return 0;
    g_return_val_if_fail(str != nullptr, 0);
    const auto *p = reinterpret_cast<const uint8_t *>(str);
    ptrdiff_t count = 0;
    if (max_bytes < 0) {
        // Without a bound the terminator is the only limit: a cut sequence ends the walk at
        // the terminator inside it instead of stepping over it.
        while (*p) {
            // The bytes E2 82 00 count as one character: step stops at 2, and p lands on the
            // terminator.
            int length = vorneg_g_utf8_jump_table[*p];
            int step = 1;
            while (step < length && p[step])
                step++;
            p += step;
            count++;
        }
        return count;
    }
    ptrdiff_t used = 0;
    while (used < max_bytes && p[used]) {
        int length = vorneg_g_utf8_jump_table[p[used]];
        // A character cut by the limit is left out. For 61 E2 82 AC with max_bytes 3, the first
        // byte counts, then 3 bytes are announced where 2 remain, so the result is 1.
        if (length > max_bytes - used)
            break;
        used += length;
        count++;
    }
    return count;
}

char *vorn_utf8_from_external(const char *str) {
    // The empty string is valid here and yields an empty copy, so null means only null or
    // ill-formed input.
    if (!str || !vorneg_g_utf8_validate(str, -1, nullptr))
        return nullptr;
    return vorneg_strdup(str);
}
