// Normalisation forms, the normalised test, and domain names to ASCII and back.
#include <gtest/gtest.h>
#include <string>

#include "native/libs/System.Globalization.Native/normalization-idna.h"

namespace {

// Checks normalization and domain-name conversion against literal texts, with one table row per
// source, form and expected result. The conversions return the length the result needs, which may
// exceed the buffer, and 0 for refused input, while the normalized test answers 1, 0 or -1. The
// ToAscii and ToUnicode helpers return that length and also hand back the text that was written,
// so a test can check both.
struct NormalizationCase {
    int32_t form;
    std::u16string source;
    std::u16string expected;
};

// No source may already be in its form, because the test expects IsNormalized to answer 0 for it.
// The ligature U+FB01 is split into "fi" by the two compatibility forms, while U+212B changes to
// U+00C5 even under form C.
const NormalizationCase kNormalizationCases[] = {
    {NormalizationFormC, u"e\u0301", u"\u00E9"},
    {NormalizationFormD, u"\u00E9", u"e\u0301"},
    {NormalizationFormKC, u"\uFB01e\u0301", u"fi\u00E9"},
    {NormalizationFormKD, u"\uFB01\u00E9", u"fie\u0301"},
    {NormalizationFormC, u"\u212B", u"\u00C5"},
    {NormalizationFormKC, u"\u2460", u"1"},
};

TEST(GlobalizationNormalization, NormalizesEachForm)
{
    for (const NormalizationCase& c : kNormalizationCases) {
        UChar buffer[16];
        int32_t length = GlobalizationNative_NormalizeString(c.form, c.source.data(),
                                                             static_cast<int32_t>(c.source.size()), buffer, 16);
        // The text is built from the returned length, so the check does not depend on a NUL after
        // it.
        EXPECT_EQ(std::u16string(buffer, static_cast<size_t>(length)), c.expected) << c.form;
        EXPECT_EQ(GlobalizationNative_IsNormalized(c.form, c.source.data(), static_cast<int32_t>(c.source.size())), 0)
            << c.form;
        EXPECT_EQ(GlobalizationNative_IsNormalized(c.form, c.expected.data(), static_cast<int32_t>(c.expected.size())),
                  1)
            << c.form;
    }
}

TEST(GlobalizationNormalization, ReportsInvalidFormsAndShortBuffers)
{
    // An unknown form gives -1, which keeps it apart from 0, the answer for text that is not
    // normalized.
    for (int32_t form : {0, 3, 4, 7, -1})
        EXPECT_EQ(GlobalizationNative_IsNormalized(form, u"a", 1), -1) << form;
    UChar buffer[4];
    EXPECT_EQ(GlobalizationNative_NormalizeString(3, u"a", 1, buffer, 4), 0);
    // "\uFDFA" decomposes (NFKD) into 18 units.
    EXPECT_EQ(GlobalizationNative_NormalizeString(NormalizationFormKD, u"\uFDFA", 1, buffer, 4), 18);
    // The accented letter splits into two units. The result is 2 whether the buffer holds one or
    // two, so a caller compares it with the capacity to see whether the text fitted; no NUL is
    // counted.
    EXPECT_EQ(GlobalizationNative_NormalizeString(NormalizationFormD, u"\u00E9", 1, buffer, 1), 2);
    EXPECT_EQ(GlobalizationNative_NormalizeString(NormalizationFormD, u"\u00E9", 1, buffer, 2), 2);
    // A length of -1 is refused and not read as "ends with a NUL", which is what ICU itself would
    // make of it.
    EXPECT_EQ(GlobalizationNative_IsNormalized(NormalizationFormC, u"a", -1), -1);
    EXPECT_EQ(GlobalizationNative_NormalizeString(NormalizationFormC, u"a", -1, buffer, 4), 0);
}

int32_t ToAscii(uint32_t flags, const std::u16string& name, std::u16string* out, int32_t capacity = 64)
{
    out->assign(static_cast<size_t>(capacity), u'\0');
    int32_t length = GlobalizationNative_ToAscii(flags, name.data(), static_cast<int32_t>(name.size()), out->data(),
                                                 capacity);
    // The returned length can be larger than the buffer: 21 with a capacity of 5 trims to 5 units.
    // The lower bound keeps a negative result from becoming a huge size.
    out->resize(static_cast<size_t>(std::min(std::max(length, 0), capacity)));
    return length;
}

int32_t ToUnicode(uint32_t flags, const std::u16string& name, std::u16string* out, int32_t capacity = 64)
{
    out->assign(static_cast<size_t>(capacity), u'\0');
    int32_t length = GlobalizationNative_ToUnicode(flags, name.data(), static_cast<int32_t>(name.size()),
                                                   out->data(), capacity);
    out->resize(static_cast<size_t>(std::min(std::max(length, 0), capacity)));
    return length;
}

TEST(GlobalizationIdna, ConvertsToAsciiAndBack)
{
    std::u16string ascii, unicode;
    // The label with the umlaut becomes "xn--bcher-kva", 13 units, and ".example" adds 8, which
    // makes 21.
    EXPECT_EQ(ToAscii(0, u"b\u00FCcher.example", &ascii), 21);
    EXPECT_EQ(ascii, u"xn--bcher-kva.example");
    EXPECT_EQ(ToUnicode(0, ascii, &unicode), 14);
    EXPECT_EQ(unicode, u"b\u00FCcher.example");
    // Non-transitional: the sharp s is kept, not mapped to "ss".
    EXPECT_EQ(ToAscii(0, u"fa\u00DF.de", &ascii), 13);
    EXPECT_EQ(ascii, u"xn--fa-hia.de");
    EXPECT_EQ(ToAscii(0, u"EXAMPLE.com", &ascii), 11);
    EXPECT_EQ(ascii, u"example.com");
}

// The two directions differ on purpose for the same name: to ASCII lets the hyphens pass and
// copies all 14 units, while to Unicode reports an error as 0.
TEST(GlobalizationIdna, AcceptsHyphensInTheThirdAndFourthPlacesOnlyToAscii)
{
    std::u16string out;
    EXPECT_EQ(ToAscii(0, u"ab--cd.example", &out), 14);
    EXPECT_EQ(out, u"ab--cd.example");
    EXPECT_EQ(ToUnicode(0, u"ab--cd.example", &out), 0);
}

TEST(GlobalizationIdna, ReportsErrorsAndNeededLengths)
{
    std::u16string out;
    // The empty label between the two dots is an error.
    EXPECT_EQ(ToAscii(0, u"a..b", &out), 0);
    EXPECT_EQ(ToAscii(0, u"a\u200Db", &out), 0) << "CONTEXTJ is checked";
    // Flag 2 turns on the STD3 rules; the next line shows the same name passing without it.
    EXPECT_EQ(ToAscii(2, u"a_b.example", &out), 0) << "STD3 rules reject '_'";
    EXPECT_EQ(ToAscii(0, u"a_b.example", &out), 11);
    EXPECT_EQ(ToAscii(0, u"b\u00FCcher.example", &out, 5), 21) << "the needed length, not 0";
    EXPECT_EQ(ToUnicode(0, u"xn--bcher-kva.example", &out, 3), 14);
    EXPECT_EQ(GlobalizationNative_ToAscii(0, u"a", -1, nullptr, 0), 0);
}

} // namespace
