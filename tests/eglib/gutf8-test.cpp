// Tests of the foundation library's UTF helpers: the GError codes and messages of the
// conversion wrappers, terminator counting, the strict validator with its noncharacter and
// bound rules, the character counter, and the check of external strings.
#include "eglib/gutf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eglib/gmem.h"
#include "owned-text.h"

namespace {

struct FreeDeleter {
    void operator()(void *block) const { vorneg_g_free(block); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;

std::u16string units_of(const char16_t *text, ptrdiff_t count) { return std::u16string(text, size_t(count)); }

TEST(Utf8ToUtf16, DecodesAndCountsTheTerminator) {
    ptrdiff_t written = -7, read = -7;
    GError *error = nullptr;
    Owned<char16_t> result(vorneg_g_utf8_to_utf16("\xC3\xA9" "a", -1, &read, &written, &error));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(written, 3); // two characters and the terminator
    EXPECT_EQ(read, -7);   // never written
    EXPECT_EQ(units_of(result.get(), 3), std::u16string(u"\u00E9a\0", 3));
    EXPECT_EQ(result.get()[3], 0);
}

TEST(Utf8ToUtf16, ExplicitLengthAddsTerminatorAfterUnits) {
    ptrdiff_t written = 0;
    Owned<char16_t> result(vorneg_g_utf8_to_utf16("\xF0\x9F\x98\x80xyz", 5, nullptr, &written, nullptr));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(written, 3);
    EXPECT_EQ(units_of(result.get(), 4), std::u16string(u"\xD83D\xDE00x\0", 4));
}

TEST(Utf8ToUtf16, IllFormedInputFailsWithCodeOne) {
    for (const char *input : {"\xC0\xAF", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "ok\xED\xA0\x80"}) {
        GError *raw = nullptr;
        ptrdiff_t written = 99;
        char16_t *result = vorneg_g_utf8_to_utf16(input, -1, nullptr, &written, &raw);
        std::unique_ptr<GError, ErrorDeleter> error(raw);
        EXPECT_EQ(result, nullptr) << input;
        EXPECT_EQ(written, 0);
        ASSERT_NE(error, nullptr) << input;
        EXPECT_EQ(error->domain, G_CONVERT_ERROR);
        EXPECT_EQ(error->code, 1);
        EXPECT_STREQ(error->message, "Illegal byte sequence encountered in the input.");
    }
}

TEST(Utf8ToUtf16, LenientFormReplacesInsteadOfFailing) {
    GError *error = nullptr;
    ptrdiff_t written = 0;
    Owned<char16_t> result(eg_wtf8_to_utf16("\xC0\xAF!", -1, nullptr, &written, &error));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(written, 4);
    EXPECT_EQ(units_of(result.get(), 4), std::u16string(u"\xFFFD\xFFFD!\0", 4));
}

TEST(Utf8ToUtf16, CutSequenceAloneReportsAllocationFailure) {
    GError *raw = nullptr;
    ptrdiff_t written = 5;
    Owned<char16_t> result(vorneg_g_utf8_to_utf16("\xE2\x82", 2, nullptr, &written, &raw));
    std::unique_ptr<GError, ErrorDeleter> error(raw);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, 6);
    EXPECT_STREQ(error->message, "Allocation failed.");
    EXPECT_EQ(written, 0);
    ASSERT_NE(result, nullptr); // the buffer comes back even with the error set
    EXPECT_EQ(result.get()[0], 0);
}

TEST(Utf8ToUtf16, EmptyInputGivesNullWithoutError) {
    GError *error = nullptr;
    ptrdiff_t written = 5;
    EXPECT_EQ(vorneg_g_utf8_to_utf16("abc", 0, nullptr, &written, &error), nullptr);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(written, 0);
}

TEST(Utf16ToUtf8, EncodesWithTerminatorAndReplacesLoneSurrogates) {
    const char16_t text[] = {u'a', 0xD83D, u'b', 0xD83D, 0xDE00, 0};
    ptrdiff_t written = 0;
    GError *error = nullptr;
    Owned<char> result(vorneg_g_utf16_to_utf8(text, -1, nullptr, &written, &error));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(error, nullptr);
    const std::string expected("a\xEF\xBF\xBD" "b\xF0\x9F\x98\x80", 9);
    EXPECT_EQ(written, ptrdiff_t(expected.size() + 1));
    EXPECT_EQ(std::string(result.get()), expected);

    Owned<char> part(vorneg_g_utf16_to_utf8(text, 2, nullptr, &written, nullptr));
    EXPECT_EQ(written, 4);
    EXPECT_STREQ(part.get(), "a\xEF\xBF\xBD");
}

TEST(Utf16Length, CountsUnitsBeforeZero) {
    EXPECT_EQ(vorneg_utf16_len(u""), 0);
    EXPECT_EQ(vorneg_utf16_len(u"abc"), 3);
    const char16_t with_zero[] = {u'x', 0, u'y', 0};
    EXPECT_EQ(vorneg_utf16_len(with_zero), 1);
}

struct ValidateCase {
    const char *name;
    std::string text;
    ptrdiff_t max_len;
    bool valid;
    ptrdiff_t end_offset; // -1: end must stay untouched
};

class Utf8Validate : public ::testing::TestWithParam<ValidateCase> {};

TEST_P(Utf8Validate, AcceptsOrStopsAtFirstBadCharacter) {
    const ValidateCase &c = GetParam();
    std::vector<char> buffer(c.text.begin(), c.text.end());
    buffer.push_back(0);
    const char sentinel = 0;
    const char *end = &sentinel;
    EXPECT_EQ(vorneg_g_utf8_validate(buffer.data(), c.max_len, &end), c.valid);
    if (c.end_offset < 0)
        EXPECT_EQ(end, &sentinel);
    else
        EXPECT_EQ(end - buffer.data(), c.end_offset);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Validate,
    ::testing::Values(
        ValidateCase{"zero_length", "abc", 0, false, -1},
        ValidateCase{"ascii", "abc", -1, true, 3},
        ValidateCase{"multibyte", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", -1, true, 9},
        ValidateCase{"u_ffff", "\xEF\xBF\xBF", -1, false, 0},
        ValidateCase{"u_fffe_after_text", "ab\xEF\xBF\xBE", -1, false, 2},
        ValidateCase{"u_fdd0", "\xEF\xB7\x90", -1, false, 0},
        ValidateCase{"u_fdef", "\xEF\xB7\xAF", -1, false, 0},
        ValidateCase{"u_fdf0_allowed", "\xEF\xB7\xB0", -1, true, 3},
        ValidateCase{"u_1fffe", "\xF0\x9F\xBF\xBE", -1, false, 0},
        ValidateCase{"u_10ffff", "\xF4\x8F\xBF\xBF", -1, false, 0},
        ValidateCase{"overlong", "\xC0\x80", -1, false, 0},
        ValidateCase{"overlong_three", "\xE0\x9F\xBF", -1, false, 0},
        ValidateCase{"surrogate", "\xED\xA0\x80", -1, false, 0},
        ValidateCase{"above_max", "\xF4\x90\x80\x80", -1, false, 0},
        ValidateCase{"five_byte_lead", "\xF8\x88\x80\x80\x80", -1, false, 0},
        ValidateCase{"continuation_lead", "a\x80", -1, false, 1},
        ValidateCase{"cut_by_terminator", "a\xE2\x82", -1, false, 1},
        ValidateCase{"bounded_exact", "abc\xC3\xA9", 5, true, 5},
        ValidateCase{"bounded_prefix", "abcdef", 3, true, 3},
        ValidateCase{"bounded_cut", "ab\xC3\xA9", 3, false, 2},
        ValidateCase{"bounded_zero_inside", std::string("ab\0cd", 5), 5, false, 2}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Utf8Strlen, CountsCharactersByLeadBytes) {
    EXPECT_EQ(vorneg_g_utf8_strlen("abc", 0), 0);
    EXPECT_EQ(vorneg_g_utf8_strlen("abc", -1), 3);
    EXPECT_EQ(vorneg_g_utf8_strlen("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", -1), 3);
    EXPECT_EQ(vorneg_g_utf8_strlen("\xC3\xA9\xE2\x82\xAC", 4), 1); // the euro sign would go past 4
    EXPECT_EQ(vorneg_g_utf8_strlen("\xC3\xA9\xE2\x82\xAC", 5), 2);
    EXPECT_EQ(vorneg_g_utf8_strlen("ab", 10), 2);
}

TEST(Utf8Strlen, UnboundedWalkStopsAtTerminatorInsideCutSequence) {
    // A heap block of exactly four bytes: the sanitizer build catches a read past it.
    Owned<char> text(static_cast<char *>(vorneg_malloc(4)));
    memcpy(text.get(), "a\xF0\x9F", 4);
    EXPECT_EQ(vorneg_g_utf8_strlen(text.get(), -1), 2);
}

TEST(Utf8FromExternal, CopiesOnlyValidText) {
    EXPECT_EQ(vorn_utf8_from_external(nullptr), nullptr);
    EXPECT_EQ(vorn_utf8_from_external("\xC0\x80"), nullptr);
    EXPECT_EQ(vorn_utf8_from_external("\xEF\xBF\xBF"), nullptr);
    const char *input = "caf\xC3\xA9";
    Owned<char> copy(vorn_utf8_from_external(input));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), input);
    EXPECT_STREQ(copy.get(), input);
}

TEST(Utf8JumpTable, LengthsByLeadByte) {
    struct Range {
        int first, last, length;
    };
    for (Range r : {Range{0x00, 0xBF, 1}, Range{0xC0, 0xDF, 2}, Range{0xE0, 0xEF, 3}, Range{0xF0, 0xF7, 4},
                    Range{0xF8, 0xFB, 5}, Range{0xFC, 0xFD, 6}, Range{0xFE, 0xFF, 1}})
        for (int b = r.first; b <= r.last; b++)
            EXPECT_EQ(vorneg_g_utf8_jump_table[b], r.length) << b;
}

}  // namespace
