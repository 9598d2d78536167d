// Tests of the UTF-8 <-> UTF-16 transcoder: the ill-formed-input rules in both modes, cut
// sequences, buffer limits, surrogate handling, and agreement of the ASCII fast path with an
// independent byte-by-byte reference over random inputs. Buffers are heap blocks of exactly
// the size under test, so the sanitizer build catches any access beyond them.
#include "native/minipal/utf8.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Units = std::vector<char16_t>;
using Bytes = std::string;

// One input with its outcome in both modes. For a well-formed row, `replaced` is also the strict
// result. The name becomes part of the generated test's name, so it must be unique and use only
// letters, digits and underscores.
struct DecodeCase {
    const char *name;
    Bytes input;
    Units replaced;  // result with U+FFFD substitution
    bool ill_formed; // fails under MINIPAL_NO_REPLACE_INVALID
};

// Suitable for ASCII only: each char becomes one unit, and where char is signed a byte such as
// 0xC3 would widen to 0xFFC3.
Units widen_ascii(const std::string &text) { return Units(text.begin(), text.end()); }

Units concat(std::initializer_list<Units> parts) {
    Units all;
    for (const Units &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The table is built on the first call, so it does not depend on the initialization order of
// namespace-scope objects.
const std::vector<DecodeCase> &decode_cases() {
    // The count of U+FFFD shows how broken input is divided. C0 can never lead, so C0 AF gives
    // two. In E0 80 AF the out-of-range 80 goes with its lead and AF stands alone, again two; F4
    // 90 80 80 gives three by the same rule. In E2 82 41 the valid start E2 82 becomes one and the
    // 'A' survives. The row with an embedded zero passes its length, because a plain literal would
    // end at the zero.
    static const std::vector<DecodeCase> cases = {
        {"two_byte", "\xC3\xA9", {0x00E9}, false},
        {"overlong_two_byte", "\xC0\xAF", {0xFFFD, 0xFFFD}, true},
        {"overlong_three_byte", "\xE0\x80\xAF", {0xFFFD, 0xFFFD}, true},
        {"surrogate_encoded", "\xED\xA0\x80", {0xFFFD, 0xFFFD}, true},
        {"above_max", "\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD}, true},
        {"cut_before_ascii", "\xE2\x82\x41", {0xFFFD, 'A'}, true},
        {"cut_four_byte", "\x41\xF0\x9F\x98\x41", {'A', 0xFFFD, 'A'}, true},
        {"five_byte_lead", "\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}, true},
        {"astral", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}, false},
        {"noncharacter", "\xEF\xBF\xBE", {0xFFFE}, false},
        {"byte_order_mark", "\xEF\xBB\xBF" "a", {0xFEFF, 'a'}, false},
        {"embedded_zero", Bytes("a\0b", 3), {'a', 0, 'b'}, false},
        {"lone_continuation", "\x80", {0xFFFD}, true},
        {"lead_ff", "\xFF", {0xFFFD}, true},
        {"max_scalar", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, false},
        {"ascii_run_then_bad", "abcdefghijklmnop\xC1qrstuvwxyz0123456",
         concat({widen_ascii("abcdefghijklmnop"), {0xFFFD}, widen_ascii("qrstuvwxyz0123456")}), true},
    };
    return cases;
}

class Utf8Decode : public ::testing::TestWithParam<DecodeCase> {};

// The length call sizes the buffer exactly and the conversion must fill it. This works for every
// row because none ends in a cut sequence, which the two functions count differently.
TEST_P(Utf8Decode, ReplacesIllFormedPieces) {
    const DecodeCase &c = GetParam();
    const Units &expected = c.replaced;
    size_t length = minipal_get_length_utf8_to_utf16(c.input.data(), c.input.size(), 0);
    EXPECT_EQ(errno, 0);
    ASSERT_EQ(length, expected.size());
    auto buffer = std::make_unique<char16_t[]>(length);
    size_t written = minipal_convert_utf8_to_utf16(c.input.data(), c.input.size(), buffer.get(), length, 0);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(Units(buffer.get(), buffer.get() + written), expected);
}

TEST_P(Utf8Decode, StrictModeFailsOnIllFormedInput) {
    const DecodeCase &c = GetParam();
    size_t length = minipal_get_length_utf8_to_utf16(c.input.data(), c.input.size(), MINIPAL_NO_REPLACE_INVALID);
    // Saved at once, since the allocation and the conversion that follow can change errno.
    int length_errno = errno;
    // The longest result in the table has 34 units (16 + 1 + 17), so a lack of space cannot hide
    // the translation error.
    std::vector<char16_t> buffer(64);
    size_t written = minipal_convert_utf8_to_utf16(c.input.data(), c.input.size(), buffer.data(),
                                                   buffer.size(), MINIPAL_NO_REPLACE_INVALID);
    int convert_errno = errno;
    // Zero alone does not mean failure, as empty input gives it too; errno tells the two apart.
    if (c.ill_formed) {
        EXPECT_EQ(length, 0u);
        EXPECT_EQ(length_errno, MINIPAL_ERROR_NO_UNICODE_TRANSLATION);
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(convert_errno, MINIPAL_ERROR_NO_UNICODE_TRANSLATION);
    } else {
        EXPECT_EQ(length, c.replaced.size());
        EXPECT_EQ(length_errno, 0);
        EXPECT_EQ(written, c.replaced.size());
        EXPECT_EQ(convert_errno, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Utf8Decode, ::testing::ValuesIn(decode_cases()),
                         [](const auto &info) { return std::string(info.param.name); });

// E2 82 is the start of a three-byte sequence that the input ends inside. The length call counts
// one unit for it, even in strict mode, but the conversion writes nothing and leaves 0x1234 in
// place. Callers must therefore use the returned count of the conversion, not the measured length,
// as the size of the text.
TEST(Utf8CutSequence, LengthCountsItConversionDropsIt) {
    const char input[] = {'\xE2', '\x82'};
    EXPECT_EQ(minipal_get_length_utf8_to_utf16(input, 2, 0), 1u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(minipal_get_length_utf8_to_utf16(input, 2, MINIPAL_NO_REPLACE_INVALID), 1u);
    EXPECT_EQ(errno, 0);
    char16_t out[1] = {0x1234};
    EXPECT_EQ(minipal_convert_utf8_to_utf16(input, 2, out, 1, 0), 0u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(out[0], 0x1234);
}

// In strict mode a cut sequence with nothing converted before it gives 0 and the buffer error,
// although two units are free. After "ok" the same kind of tail is dropped without an error and
// the count is 2.
TEST(Utf8CutSequence, StrictModeReportsBufferWhenNothingElseConverted) {
    const char alone[] = {'\xF0', '\x9F', '\x98'};
    char16_t out[2];
    EXPECT_EQ(minipal_convert_utf8_to_utf16(alone, 3, out, 2, MINIPAL_NO_REPLACE_INVALID), 0u);
    EXPECT_EQ(errno, MINIPAL_ERROR_INSUFFICIENT_BUFFER);

    const char after_text[] = {'o', 'k', '\xE2', '\x82'};
    EXPECT_EQ(minipal_convert_utf8_to_utf16(after_text, 4, out, 2, MINIPAL_NO_REPLACE_INVALID), 2u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(out[0], u'o');
    EXPECT_EQ(out[1], u'k');
}

TEST(Utf8Limits, EmptyInputIsZeroWithoutError) {
    EXPECT_EQ(minipal_get_length_utf8_to_utf16("", 0, 0), 0u);
    EXPECT_EQ(errno, 0);
    // A null destination is accepted here together with a capacity of 0.
    EXPECT_EQ(minipal_convert_utf8_to_utf16("", 0, nullptr, 0, 0), 0u);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(minipal_get_length_utf16_to_utf8(u"", 0, 0), 0u);
    EXPECT_EQ(minipal_convert_utf16_to_utf8(u"", 0, nullptr, 0, 0), 0u);
    EXPECT_EQ(errno, 0);
}

// A destination one unit short fails with 122 for every kind of content, including the
// fast ASCII path and a surrogate pair that would only half fit.
TEST(Utf8Limits, DestinationOneUnitShortFails) {
    const std::vector<Bytes> inputs = {"abc", "\xC3\xA9\xC3\xA9", "0123456789abcdefghijklmnopqrstuvwxyz",
                                       "x\xF0\x9F\x98\x80", "\xC0"};
    for (const Bytes &input : inputs) {
        // Every input yields at least one unit, so length - 1 cannot wrap. "\xC0" measures 1 and
        // leaves a capacity of 0; the 'x' with the emoji measures 3 and leaves 2, room for the 'x'
        // and half of the pair.
        size_t length = minipal_get_length_utf8_to_utf16(input.data(), input.size(), 0);
        auto buffer = std::make_unique<char16_t[]>(length - 1);
        errno = 0;
        EXPECT_EQ(minipal_convert_utf8_to_utf16(input.data(), input.size(), buffer.get(), length - 1, 0), 0u)
            << input;
        EXPECT_EQ(errno, MINIPAL_ERROR_INSUFFICIENT_BUFFER) << input;
    }
}

// errno starts out non-zero, so reading 0 afterwards proves that success resets it. Many C library
// calls leave it alone on success, but callers here may test errno without clearing it first.
TEST(Utf8Limits, ErrnoIsClearedOnEntry) {
    errno = EINVAL;
    EXPECT_EQ(minipal_get_length_utf8_to_utf16("a", 1, 0), 1u);
    EXPECT_EQ(errno, 0);
    errno = EINVAL;
    char out[4];
    EXPECT_EQ(minipal_convert_utf16_to_utf8(u"a", 1, out, 4, 0), 1u);
    EXPECT_EQ(errno, 0);
}

struct EncodeCase {
    const char *name;
    Units input;
    Bytes expected;
};

class Utf16Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Utf16Encode, EncodesAndReplacesLoneSurrogates) {
    const EncodeCase &c = GetParam();
    // Both modes must give the same bytes: a lone surrogate becomes EF BF BD even with
    // MINIPAL_NO_REPLACE_INVALID, which has an effect only when decoding UTF-8.
    for (unsigned flags : {0u, MINIPAL_NO_REPLACE_INVALID}) {
        size_t length = minipal_get_length_utf16_to_utf8(c.input.data(), c.input.size(), flags);
        EXPECT_EQ(errno, 0);
        ASSERT_EQ(length, c.expected.size());
        auto buffer = std::make_unique<char[]>(length);
        size_t written = minipal_convert_utf16_to_utf8(c.input.data(), c.input.size(), buffer.get(), length, flags);
        EXPECT_EQ(errno, 0);
        EXPECT_EQ(Bytes(buffer.get(), written), c.expected);
        // Without this guard, length - 1 would wrap to a huge capacity for an empty result.
        if (length > 0) {
            EXPECT_EQ(minipal_convert_utf16_to_utf8(c.input.data(), c.input.size(), buffer.get(), length - 1, flags), 0u);
            EXPECT_EQ(errno, MINIPAL_ERROR_INSUFFICIENT_BUFFER);
        }
    }
}

// In D800 D800 DC00 the first unit has no partner and is replaced, while the second pairs with
// DC00 to give U+10000, encoded as F0 90 80 80. A reversed pair is two lone surrogates. The last
// row places a pair directly after 15 ASCII units.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf16Encode,
    ::testing::Values(EncodeCase{"ascii", {'h', 'i'}, "hi"},
                      EncodeCase{"two_byte", {0x00E9}, "\xC3\xA9"},
                      EncodeCase{"three_byte", {0x20AC}, "\xE2\x82\xAC"},
                      EncodeCase{"pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
                      EncodeCase{"lone_high", {0xD83D}, "\xEF\xBF\xBD"},
                      EncodeCase{"lone_low", {0xDC00, 'a'}, "\xEF\xBF\xBD" "a"},
                      EncodeCase{"high_high_low", {0xD800, 0xD800, 0xDC00}, "\xEF\xBF\xBD\xF0\x90\x80\x80"},
                      EncodeCase{"reversed_pair", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
                      EncodeCase{"zero_unit", {0, 'a'}, Bytes("\0a", 2)},
                      EncodeCase{"long_ascii_then_pair",
                                 {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 0xD83D, 0xDE00},
                                 "0123456789abcde\xF0\x9F\x98\x80"}),
    [](const auto &info) { return std::string(info.param.name); });

// Independent reference decoder written straight from the rules, one byte at a time.
Units reference_decode(const Bytes &input) {
    Units out;
    size_t i = 0;
    auto cont = [](uint8_t b) { return (b & 0xC0) == 0x80; };
    while (i < input.size()) {
        uint8_t lead = uint8_t(input[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            i++;
            continue;
        }
        // Number of continuation bytes the lead calls for. Stray continuations, C0, C1 and F5 to
        // FF get 0 and are replaced one byte at a time; C0 and C1 could only begin overlong forms.
        size_t trail = lead >= 0xC2 && lead <= 0xDF ? 1 : lead >= 0xE0 && lead <= 0xEF ? 2 : lead >= 0xF0 && lead <= 0xF4 ? 3 : 0;
        if (trail == 0) {
            out.push_back(0xFFFD);
            i++;
            continue;
        }
        // Some leads narrow the range of the second byte: E0 and F0 raise the lower end to exclude
        // overlong forms, ED lowers the upper end to exclude surrogates, and F4 lowers it to stay
        // within U+10FFFF.
        uint8_t low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        uint8_t high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
        // Keeps the payload bits of the lead; each continuation then adds six. For C3 A9 that is
        // 0x03 shifted left by six, plus 0x29, which makes 0xE9.
        uint32_t cp = lead & (trail == 1 ? 0x1F : trail == 2 ? 0x0F : 0x07);
        size_t k = 1;
        bool bad = false, cut = false;
        for (; k <= trail; k++) {
            // The end of input is tested before the byte is read, and a sequence that was valid so
            // far counts as cut, not as bad.
            if (i + k >= input.size()) {
                cut = true;
                break;
            }
            uint8_t b = uint8_t(input[i + k]);
            // k stays at the number of bytes accepted so far, so the offending byte is decoded
            // again as a new start. In E2 82 41 the loop stops with k = 2 and the 'A' is kept.
            if (!cont(b)) {
                bad = true;
                break;
            }
            if (k == 1 && (b < low || b > high)) {
                bad = true;
                // A continuation outside the narrowed range is consumed with its lead, so E0 80
                // costs two bytes and one U+FFFD.
                k = 2;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Leaves the outer loop without output, because the conversion drops a cut sequence at the
        // end of the input.
        if (cut)
            break;
        if (bad) {
            out.push_back(0xFFFD);
            i += k;
            continue;
        }
        if (cp > 0xFFFF) {
            // Splits the value above 0x10000 into two halves of ten bits. For U+1F600 the rest is
            // 0xF600, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += trail + 1;
    }
    return out;
}

Bytes random_text(std::mt19937 &rng) {
    // Whole characters, stray bytes and unfinished starts are mixed so that joining them creates
    // new cases: F0 9F before a letter is broken, but followed by two 80 fragments it becomes a
    // valid character. The zero byte needs its explicit length to be kept.
    static const std::vector<Bytes> fragments = {
        "a", "hello world, plain ascii text ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80",
        "\xC0", "\xE0\x80", "\xED\xA0", "\xF4\x90", "\xF8", "\xFF", "\xE2\x82", "\xF0\x9F", Bytes("\0", 1),
        "0123456789abcdef"};
    Bytes text;
    std::uniform_int_distribution<size_t> pick(0, fragments.size() - 1);
    // Zero fragments are allowed, so empty text is tested as well.
    std::uniform_int_distribution<int> count(0, 24);
    for (int n = count(rng); n > 0; n--)
        text += fragments[pick(rng)];
    return text;
}

TEST(Utf8FastPath, AgreesWithReferenceOnRandomText) {
    // The fixed seed repeats the same sequence of texts on each run with the same standard
    // library, so the round number in a failure message identifies its input.
    std::mt19937 rng(20261214);
    for (int round = 0; round < 3000; round++) {
        Bytes text = random_text(rng);
        Units expected = reference_decode(text);
        size_t length = minipal_get_length_utf8_to_utf16(text.data(), text.size(), 0);
        auto buffer = std::make_unique<char16_t[]>(length + 1);
        size_t written = minipal_convert_utf8_to_utf16(text.data(), text.size(), buffer.get(), length, 0);
        ASSERT_EQ(Units(buffer.get(), buffer.get() + written), expected) << "round " << round;
        // The length counts a trailing cut sequence as one unit that the conversion drops.
        ASSERT_TRUE(length == written || length == written + 1) << "round " << round;

        // Round trip of the decoded text back to UTF-8 and again to UTF-16 is stable.
        size_t bytes = minipal_get_length_utf16_to_utf8(buffer.get(), written, 0);
        // The decoded text contains neither lone surrogates nor a cut end, so here the measured
        // and written sizes must be equal. The bytes may differ from the original text, since
        // broken pieces are now encoded U+FFFD, but they must decode to the same units.
        auto encoded = std::make_unique<char[]>(bytes + 1);
        ASSERT_EQ(minipal_convert_utf16_to_utf8(buffer.get(), written, encoded.get(), bytes, 0), bytes);
        ASSERT_EQ(reference_decode(Bytes(encoded.get(), bytes)), expected) << "round " << round;
    }
}

TEST(Utf8FastPath, LongAsciiIntoExactBuffer) {
    // The buffers have no spare room, so a block copy reaching past the end would leave its
    // allocation. The 'Z' in the middle, at index 6 for size 13, exposes shifted or repeated
    // blocks, and the check of the last unit shows that the tail was written.
    for (size_t size : {13u, 14u, 15u, 21u, 22u, 64u, 1000u, 1001u}) {
        Bytes text(size, 'q');
        text[size / 2] = 'Z';
        auto buffer = std::make_unique<char16_t[]>(size);
        ASSERT_EQ(minipal_convert_utf8_to_utf16(text.data(), size, buffer.get(), size, 0), size);
        EXPECT_EQ(buffer[size / 2], u'Z');
        EXPECT_EQ(buffer[size - 1], u'q');
        auto back = std::make_unique<char[]>(size);
        ASSERT_EQ(minipal_convert_utf16_to_utf8(buffer.get(), size, back.get(), size, 0), size);
        EXPECT_EQ(Bytes(back.get(), size), text);
    }
}

}  // namespace
