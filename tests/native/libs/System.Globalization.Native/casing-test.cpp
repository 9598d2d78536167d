// Simple case mapping in its three flavours and the ordinal casing pages.
#include <gtest/gtest.h>
#include <string>
#include <unicode/uchar.h>

#include "native/libs/System.Globalization.Native/casing.h"

namespace {

using ChangeCaseFunction = void (*)(const UChar*, int32_t, UChar*, int32_t, int32_t);

// The destination is as long as the source, because the mappings tested here keep the number of
// UTF-16 units. Comparing whole strings therefore also catches a unit that was skipped and left
// zero.
std::u16string Map(ChangeCaseFunction function, const std::u16string& source, bool toUpper)
{
    std::u16string destination(source.size(), u'\0');
    function(source.data(), static_cast<int32_t>(source.size()), destination.data(),
             static_cast<int32_t>(destination.size()), toUpper);
    return destination;
}

// One call and its expected result; what only labels a failure.
struct CaseMapping {
    const char* what;
    ChangeCaseFunction function;
    std::u16string source;
    bool toUpper;
    std::u16string expected;
};

const CaseMapping kCaseMappings[] = {
    {"neutral upper", GlobalizationNative_ChangeCase, u"abc\u00E9", true, u"ABC\u00C9"},
    {"neutral lower", GlobalizationNative_ChangeCase, u"ABC\u00C9", false, u"abc\u00E9"},
    {"neutral dotless i upper", GlobalizationNative_ChangeCase, u"\u0131", true, u"I"},
    {"neutral dotted I lower", GlobalizationNative_ChangeCase, u"\u0130", false, u"i"},
    {"neutral i and I", GlobalizationNative_ChangeCase, u"iI", true, u"II"},
    {"neutral sharp s stays (simple mapping)", GlobalizationNative_ChangeCase, u"\u00DF", true, u"\u00DF"},
    {"invariant dotless i upper stays", GlobalizationNative_ChangeCaseInvariant, u"\u0131i", true, u"\u0131I"},
    {"invariant dotted I lower stays", GlobalizationNative_ChangeCaseInvariant, u"\u0130I", false, u"\u0130i"},
    {"invariant dotted I upper", GlobalizationNative_ChangeCaseInvariant, u"\u0130", true, u"\u0130"},
    {"invariant dotless i lower", GlobalizationNative_ChangeCaseInvariant, u"\u0131", false, u"\u0131"},
    {"turkish i upper", GlobalizationNative_ChangeCaseTurkish, u"iI", true, u"\u0130I"},
    {"turkish I lower", GlobalizationNative_ChangeCaseTurkish, u"Ii", false, u"\u0131i"},
    {"turkish dotless i upper", GlobalizationNative_ChangeCaseTurkish, u"\u0131", true, u"I"},
    {"turkish dotted I lower", GlobalizationNative_ChangeCaseTurkish, u"\u0130", false, u"i"},
    {"supplementary upper (Deseret)", GlobalizationNative_ChangeCase, u"\U00010428x", true, u"\U00010400X"},
    {"supplementary lower (Deseret)", GlobalizationNative_ChangeCaseInvariant, u"\U00010400", false, u"\U00010428"},
    {"lone lead surrogate at the end", GlobalizationNative_ChangeCase, u"a\xD801", true, u"A\xD801"},
    {"lone trail surrogate", GlobalizationNative_ChangeCaseTurkish, u"\xDC00i", true, u"\xDC00\u0130"},
};

TEST(GlobalizationCasing, MapsByCodePoint)
{
    for (const CaseMapping& m : kCaseMappings)
        EXPECT_EQ(Map(m.function, m.source, m.toUpper), m.expected) << m.what;
}

TEST(GlobalizationCasing, DropsASupplementaryCharacterThatDoesNotFit)
{
    const std::u16string source = u"a\U00010428";
    std::u16string destination = u"..\u2603";
    // The source has 3 units, but only 2 may be written. The letter takes one, and the surrogate
    // pair needs two where one is left, so neither half is written: the second dot survives, and
    // so does the character beyond the limit.
    GlobalizationNative_ChangeCase(source.data(), 3, destination.data(), 2, true);
    EXPECT_EQ(destination, u"A.\u2603");
}

TEST(GlobalizationCasing, OrdinalCasingPages)
{
    UChar page[256];
    // Page n covers the code units from n * 256 to n * 256 + 255, indexed by the low byte.
    GlobalizationNative_InitOrdinalCasingPage(0, page);
    EXPECT_EQ(page[0x61], u'A');
    EXPECT_EQ(page[0x41], u'A');
    EXPECT_EQ(page[0xE9], 0x00C9);
    // An upper-case form may lie outside the page: U+00FF maps to U+0178.
    EXPECT_EQ(page[0xFF], 0x0178);
    GlobalizationNative_InitOrdinalCasingPage(1, page);
    EXPECT_EQ(page[0x31], 0x0131);
    EXPECT_EQ(page[0x7F], 0x017F);
    EXPECT_EQ(page[0x01], 0x0100);
    for (int32_t pageNumber : {0x03, 0x04, 0x1E, 0xFF}) {
        GlobalizationNative_InitOrdinalCasingPage(pageNumber, page);
        for (int32_t i = 0; i < 256; i++)
            ASSERT_EQ(page[i], static_cast<UChar>(u_toupper(pageNumber * 256 + i))) << pageNumber << ":" << i;
    }
}

} // namespace
