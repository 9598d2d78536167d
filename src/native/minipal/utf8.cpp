// UTF-8 <-> UTF-16 transcoder. Decoding splits the input into pieces: a well-formed scalar,
// an ill-formed piece (one U+FFFD, or failure under MINIPAL_NO_REPLACE_INVALID), or a sequence
// cut off by the end of the input. The length and conversion functions share that one piece
// decoder, so their results always agree. Runs of ASCII take a fast path that moves eight
// units at a time once more than 13 units remain; it gives the same results as the piece
// decoder.
#include "native/minipal/utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t replacement_char = 0xFFFD;
constexpr uint64_t ascii_high_bits = 0x8080808080808080ull;
constexpr size_t fast_path_minimum = 13;
constexpr size_t fast_path_width = 8;

enum class PieceKind { scalar, ill_formed, truncated };

struct Utf8Piece {
    PieceKind kind;
    uint32_t code_point;
    size_t size;
};

bool is_continuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Number of continuation bytes a lead announces and the range allowed for the second byte
// (which excludes overlong forms, surrogates and values above U+10FFFF). False for a byte
// that cannot start a sequence.
bool classify_lead(uint8_t lead, size_t *trail, uint32_t *bits, uint8_t *low, uint8_t *high) {
    *low = 0x80;
    *high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        *trail = 1;
        *bits = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        *trail = 2;
        *bits = lead & 0x0F;
        if (lead == 0xE0)
            *low = 0xA0;
        else if (lead == 0xED)
            *high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        *trail = 3;
        *bits = lead & 0x07;
        if (lead == 0xF0)
            *low = 0x90;
        else if (lead == 0xF4)
            *high = 0x8F;
    } else {
        return false;
    }
    return true;
}

// Decodes the piece at p; left (at least 1) is the number of bytes available.
Utf8Piece decode_piece(const uint8_t *p, size_t left) {
    uint8_t lead = p[0];
    if (lead < 0x80)
        return {PieceKind::scalar, lead, 1};
    size_t trail;
    uint32_t code_point;
    uint8_t low, high;
    if (!classify_lead(lead, &trail, &code_point, &low, &high))
        return {PieceKind::ill_formed, 0, 1};
    for (size_t i = 1; i <= trail; i++) {
        if (i >= left)
            return {PieceKind::truncated, 0, i};
        uint8_t byte = p[i];
        // The offending byte is not part of the piece: it is decoded afresh.
        if (!is_continuation(byte))
            return {PieceKind::ill_formed, 0, i};
        if (i == 1 && (byte < low || byte > high))
            return {PieceKind::ill_formed, 0, 2};
        code_point = (code_point << 6) | (byte & 0x3F);
    }
    return {PieceKind::scalar, code_point, trail + 1};
}

size_t utf16_units_of(uint32_t code_point) { return code_point > 0xFFFF ? 2 : 1; }

bool eight_ascii_bytes(const uint8_t *p) {
    uint64_t word;
    memcpy(&word, p, sizeof word);
    return (word & ascii_high_bits) == 0;
}

bool eight_ascii_units(const char16_t *p) {
    char16_t merged = 0;
    for (size_t k = 0; k < fast_path_width; k++)
        merged |= p[k];
    return (merged & 0xFF80) == 0;
}

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool is_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The scalar starting at src[i] (a valid pair or a single unit; a lone surrogate reads as
// U+FFFD) and the number of units it takes.
uint32_t read_utf16_scalar(const char16_t *src, size_t len, size_t i, size_t *units) {
    char16_t unit = src[i];
    *units = 1;
    if (!is_surrogate(unit))
        return unit;
    if (is_high_surrogate(unit) && i + 1 < len && is_low_surrogate(src[i + 1])) {
        *units = 2;
        return 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(src[i + 1]) - 0xDC00);
    }
    return replacement_char;
}

size_t utf8_bytes_of(uint32_t code_point) {
    if (code_point < 0x80)
        return 1;
    if (code_point < 0x800)
        return 2;
    if (code_point < 0x10000)
        return 3;
    return 4;
}

void write_utf8(uint32_t code_point, size_t size, char *dst) {
    auto *out = reinterpret_cast<uint8_t *>(dst);
    switch (size) {
    case 1:
        out[0] = uint8_t(code_point);
        break;
    case 2:
        out[0] = uint8_t(0xC0 | (code_point >> 6));
        out[1] = uint8_t(0x80 | (code_point & 0x3F));
        break;
    case 3:
        out[0] = uint8_t(0xE0 | (code_point >> 12));
        out[1] = uint8_t(0x80 | ((code_point >> 6) & 0x3F));
        out[2] = uint8_t(0x80 | (code_point & 0x3F));
        break;
    default:
        out[0] = uint8_t(0xF0 | (code_point >> 18));
        out[1] = uint8_t(0x80 | ((code_point >> 12) & 0x3F));
        out[2] = uint8_t(0x80 | ((code_point >> 6) & 0x3F));
        out[3] = uint8_t(0x80 | (code_point & 0x3F));
        break;
    }
}

size_t fail(int code) {
    errno = code;
    return 0;
}

}  // namespace

size_t minipal_get_length_utf8_to_utf16(const char *src, size_t len, unsigned flags) {
    errno = 0;
    const auto *p = reinterpret_cast<const uint8_t *>(src);
    size_t units = 0;
    size_t i = 0;
    while (i < len) {
        if (len - i > fast_path_minimum && eight_ascii_bytes(p + i)) {
            units += fast_path_width;
            i += fast_path_width;
            continue;
        }
        Utf8Piece piece = decode_piece(p + i, len - i);
        if (piece.kind == PieceKind::scalar)
            units += utf16_units_of(piece.code_point);
        else if (piece.kind == PieceKind::ill_formed && (flags & MINIPAL_NO_REPLACE_INVALID))
            return fail(MINIPAL_ERROR_NO_UNICODE_TRANSLATION);
        else
            units += 1;
        i += piece.size;
    }
    return units;
}

size_t minipal_convert_utf8_to_utf16(const char *src, size_t len, char16_t *dst, size_t dst_len,
                                     unsigned flags) {
    errno = 0;
    const auto *p = reinterpret_cast<const uint8_t *>(src);
    size_t written = 0;
    size_t i = 0;
    while (i < len) {
        if (len - i > fast_path_minimum && dst_len - written >= fast_path_width &&
            eight_ascii_bytes(p + i)) {
            for (size_t k = 0; k < fast_path_width; k++)
                dst[written + k] = p[i + k];
            written += fast_path_width;
            i += fast_path_width;
            continue;
        }
        Utf8Piece piece = decode_piece(p + i, len - i);
        if (piece.kind == PieceKind::truncated) {
            if ((flags & MINIPAL_NO_REPLACE_INVALID) && written == 0)
                return fail(MINIPAL_ERROR_INSUFFICIENT_BUFFER);
            break;
        }
        uint32_t code_point = piece.code_point;
        if (piece.kind == PieceKind::ill_formed) {
            if (flags & MINIPAL_NO_REPLACE_INVALID)
                return fail(MINIPAL_ERROR_NO_UNICODE_TRANSLATION);
            code_point = replacement_char;
        }
        size_t units = utf16_units_of(code_point);
        if (dst_len - written < units)
            return fail(MINIPAL_ERROR_INSUFFICIENT_BUFFER);
        if (units == 1) {
            dst[written] = char16_t(code_point);
        } else {
            code_point -= 0x10000;
            dst[written] = char16_t(0xD800 + (code_point >> 10));
            dst[written + 1] = char16_t(0xDC00 + (code_point & 0x3FF));
        }
        written += units;
        i += piece.size;
    }
    return written;
}

size_t minipal_get_length_utf16_to_utf8(const char16_t *src, size_t len, unsigned flags) {
    (void)flags;
    errno = 0;
    size_t bytes = 0;
    size_t i = 0;
    while (i < len) {
        if (len - i > fast_path_minimum && eight_ascii_units(src + i)) {
            bytes += fast_path_width;
            i += fast_path_width;
            continue;
        }
        size_t units;
        uint32_t code_point = read_utf16_scalar(src, len, i, &units);
        bytes += utf8_bytes_of(code_point);
        i += units;
    }
    return bytes;
}

size_t minipal_convert_utf16_to_utf8(const char16_t *src, size_t len, char *dst, size_t dst_len,
                                     unsigned flags) {
    (void)flags;
    errno = 0;
    size_t written = 0;
    size_t i = 0;
    while (i < len) {
        if (len - i > fast_path_minimum && dst_len - written >= fast_path_width &&
            eight_ascii_units(src + i)) {
            for (size_t k = 0; k < fast_path_width; k++)
                dst[written + k] = char(src[i + k]);
            written += fast_path_width;
            i += fast_path_width;
            continue;
        }
        size_t units;
        uint32_t code_point = read_utf16_scalar(src, len, i, &units);
        size_t size = utf8_bytes_of(code_point);
        if (dst_len - written < size)
            return fail(MINIPAL_ERROR_INSUFFICIENT_BUFFER);
        write_utf8(code_point, size, dst + written);
        written += size;
        i += units;
    }
    return written;
}
