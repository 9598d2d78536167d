// Locale data over Foundation: the entry-table rows, agreement with the ICU-backed functions,
// parent names, number-pattern numbering, the locale list and untrusted names.
#include <gtest/gtest.h>
#include <string.h>

#include "native-text.h"
#include "native/libs/System.Globalization.Native/entrypoints.h"
#include "platform/objc/foundation/foundation-entries.h"
#include "platform/objc/foundation/locale-native.h"

namespace {

// Checks the Foundation-backed locale functions against the entry table, fixed answers, the
// ICU-backed functions and malformed names. Strings arrive malloc'd and pass through Taken, which
// frees them and shows a null answer as "<null>". A datum that cannot be given is an empty string
// or -1, so the agreement tests need extra checks to tell a real answer from a missing one. This
// first test compares the address the table resolves for each name with the address of the linked
// function.
TEST(FoundationGlobalizationTable, PlatformRowsResolveToTheLinkedFunctions)
{
    struct Row {
        const char* name;
        const void* function;
    };
    const Row rows[] = {
        {"GlobalizationNative_ChangeCaseInvariantNative",
         reinterpret_cast<const void*>(&GlobalizationNative_ChangeCaseInvariantNative)},
        {"GlobalizationNative_ChangeCaseNative", reinterpret_cast<const void*>(&GlobalizationNative_ChangeCaseNative)},
        {"GlobalizationNative_CompareStringNative",
         reinterpret_cast<const void*>(&GlobalizationNative_CompareStringNative)},
        {"GlobalizationNative_EndsWithNative", reinterpret_cast<const void*>(&GlobalizationNative_EndsWithNative)},
        {"GlobalizationNative_GetCalendarInfoNative",
         reinterpret_cast<const void*>(&GlobalizationNative_GetCalendarInfoNative)},
        {"GlobalizationNative_GetLocaleInfoIntNative",
         reinterpret_cast<const void*>(&GlobalizationNative_GetLocaleInfoIntNative)},
        {"GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative",
         reinterpret_cast<const void*>(&GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative)},
        {"GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative",
         reinterpret_cast<const void*>(&GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative)},
        {"GlobalizationNative_GetLocaleInfoStringNative",
         reinterpret_cast<const void*>(&GlobalizationNative_GetLocaleInfoStringNative)},
        {"GlobalizationNative_GetLocaleNameNative", reinterpret_cast<const void*>(&GlobalizationNative_GetLocaleNameNative)},
        {"GlobalizationNative_GetLocalesNative", reinterpret_cast<const void*>(&GlobalizationNative_GetLocalesNative)},
        {"GlobalizationNative_GetLocaleTimeFormatNative",
         reinterpret_cast<const void*>(&GlobalizationNative_GetLocaleTimeFormatNative)},
        {"GlobalizationNative_IndexOfNative", reinterpret_cast<const void*>(&GlobalizationNative_IndexOfNative)},
        {"GlobalizationNative_StartsWithNative", reinterpret_cast<const void*>(&GlobalizationNative_StartsWithNative)},
    };
    // The count is fixed on purpose to catch a row that was added or dropped: change it together
    // with the table above.
    ASSERT_EQ(sizeof rows / sizeof rows[0], 14u);
    for (const Row& row : rows) {
        EXPECT_NE(row.function, nullptr) << row.name;
        // Equal addresses show that the table hands out the linked function itself and that no
        // name is tied to its neighbour's function.
        EXPECT_EQ(GlobalizationResolveDllImport(row.name), row.function) << row.name;
    }
}

TEST(FoundationLocaleData, SeparatorsAndSymbolsAgreeWithIcu)
{
    // Decimal and group separators, currency symbol and code, percent and per-mille signs.
    const int32_t ids[] = {14, 15, 20, 21, 118, 119, 89, 90, 103, 104};
    for (const char* locale : kAgreementLocales) {
        for (int32_t id : ids) {
            std::string native = Taken(GlobalizationNative_GetLocaleInfoStringNative(locale, id));
            EXPECT_EQ(native, IcuLocaleString(locale, id)) << locale << " id " << id;
            // Agreement alone would also accept two empty strings, and an empty string is what the
            // Foundation side answers for a datum it does not know.
            EXPECT_FALSE(native.empty()) << locale << " id " << id;
        }
    }
}

TEST(FoundationLocaleData, NamesComeFromTheLocaleAndTheEnglishReference)
{
    struct Case {
        const char* locale;
        int32_t id;
        const char* expected;
    };
    // Some data come in the locale's own language and some in English whatever the locale: 4 for
    // de-DE is "Deutsch", while 4097 for fr-FR is "French", not "français".
    const Case cases[] = {
        {"fr-FR", 4097, "French"},        {"fr-FR", 4098, "France"},   {"de-DE", 4, "Deutsch"},
        {"de-DE", 8, "Deutschland"},      {"fr-FR", 4103, "Euro"},     {"en-US", 4103, "US Dollar"},
        {"de-DE", 114, "German (Germany)"}, {"fr-FR", 111, "French"},  {"en-US", 21, "USD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Taken(GlobalizationNative_GetLocaleInfoStringNative(c.locale, c.id)), c.expected)
            << c.locale << " id " << c.id;
}

TEST(FoundationLocaleData, ParentIsTheNameBeforeTheLastHyphen)
{
    struct Case {
        const char* locale;
        const char* parent;
    };
    // "zh-Hant-TW" loses only its last part, and "en", having no separator, has the empty parent.
    // "de_DE" shows that an underscore is treated as a hyphen before the cut.
    const Case cases[] = {{"en-US", "en"}, {"en", ""}, {"zh-Hant-TW", "zh-Hant"}, {"de_DE", "de"}};
    for (const Case& c : cases)
        EXPECT_EQ(Taken(GlobalizationNative_GetLocaleInfoStringNative(c.locale, 109)), c.parent) << c.locale;
}

TEST(FoundationLocaleData, LocaleNameUsesManagedSeparators)
{
    // The name comes back with hyphens whichever separator it was given with.
    EXPECT_EQ(Taken(GlobalizationNative_GetLocaleNameNative("en-US")), "en-US");
    EXPECT_EQ(Taken(GlobalizationNative_GetLocaleNameNative("fr_FR")), "fr-FR");
}

TEST(FoundationLocaleData, IntegersAgreeWithIcuWhereThePatternIsNumbered)
{
    // First day, first-week rule, fraction digits, and the pattern numbers (the ICU-backed
    // function substitutes a default where the Foundation-backed one answers -1).
    const int32_t ids[] = {4108, 4109, 17, 25, 27, 28, 116, 117, 4112, 13, 112};
    for (const char* locale : kAgreementLocales) {
        std::u16string name = Utf16(locale);
        for (int32_t id : ids) {
            // -100 is no expected answer, so an output the ICU function never wrote would not pass
            // for real data.
            int32_t icu = -100;
            ASSERT_TRUE(GlobalizationNative_GetLocaleInfoInt(name.c_str(), id, &icu)) << locale << " id " << id;
            int32_t native = GlobalizationNative_GetLocaleInfoIntNative(locale, id);
            // -1 means the Foundation side has no number for the pattern, and such a datum is left
            // out of the comparison.
            if (native != -1) {
                EXPECT_EQ(native, icu) << locale << " id " << id;
            }
        }
    }
    // The loop above skips every -1, so it would pass even if nothing were answered. These fixed
    // values make sure that real numbers come back, and the last one that an unknown datum gives
    // -1.
    EXPECT_EQ(GlobalizationNative_GetLocaleInfoIntNative("de-DE", 4108), 1);
    EXPECT_EQ(GlobalizationNative_GetLocaleInfoIntNative("en-US", 13), 1);
    EXPECT_EQ(GlobalizationNative_GetLocaleInfoIntNative("fr-FR", 13), 0);
    EXPECT_EQ(GlobalizationNative_GetLocaleInfoIntNative("ar-EG", 112), 1);
    EXPECT_EQ(GlobalizationNative_GetLocaleInfoIntNative("en-US", 4112), 1);
    EXPECT_EQ(GlobalizationNative_GetLocaleInfoIntNative("en-US", 9999), -1);
}

TEST(FoundationLocaleData, GroupingSizesAgreeWithIcu)
{
    // Hindi is here because it groups digits as in 12,34,567: a primary size of 3 and a secondary
    // size of 2. With en-US and de-DE alone, mixing up the two functions would go unnoticed.
    const char* locales[] = {"en-US", "de-DE", "hi-IN"};
    for (const char* locale : locales) {
        std::u16string name = Utf16(locale);
        for (int32_t id : {16, 24}) {
            int32_t primary = -100, secondary = -100;
            ASSERT_TRUE(GlobalizationNative_GetLocaleInfoGroupingSizes(name.c_str(), id, &primary, &secondary));
            EXPECT_EQ(GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative(locale, id), primary) << locale;
            EXPECT_EQ(GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative(locale, id), secondary) << locale;
        }
    }
}

TEST(FoundationLocaleData, TimeFormatAgreesWithIcu)
{
    for (const char* locale : kAgreementLocales) {
        std::u16string name = Utf16(locale);
        for (int32_t isShort : {0, 1}) {
            // Zeroed because Utf8 is called without a length and reads up to the first zero unit.
            UChar pattern[128] = {};
            ASSERT_TRUE(GlobalizationNative_GetLocaleTimeFormat(name.c_str(), isShort, pattern, 128));
            EXPECT_EQ(Taken(GlobalizationNative_GetLocaleTimeFormatNative(locale, isShort)), Utf8(pattern)) << locale;
        }
    }
}

TEST(FoundationLocaleData, PatternsNormaliseToTheManagedShortForm)
{
    struct Case {
        const char* pattern;
        int isNegative;
        const char* shortForm; // null: no pattern
    };
    // A digit run such as "#,##0.00" becomes n, the currency sign C and the no-break space a plain
    // space, so the first row gives "n C". For a negative form the part after ';' is used, giving
    // "(Cn)"; without such a part a minus goes in front, giving "-n".
    const Case cases[] = {
        {"#,##0.00\xC2\xA0\xC2\xA4", 0, "n C"},
        {"\xC2\xA4#,##0.00", 0, "Cn"},
        {"\xC2\xA4#,##0.00;(\xC2\xA4#,##0.00)", 1, "(Cn)"},
        {"#,##0.###", 1, "-n"},
        {"#,##0%", 0, "n%"},
        {"#;", 1, "-"},
        {"#;(- \xC2\xA4 % #)", 1, nullptr}, // six characters
        {"abc", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Room for five characters and the terminator, which is the longest short form a caller
        // can receive.
        char shortForm[6] = {};
        int normalised = NormalizeNumericPattern(c.pattern, c.isNegative, shortForm);
        // Both sides are reduced to true or false, so a null shortForm in the table stands for a
        // pattern that must be refused.
        EXPECT_EQ(normalised != 0, c.shortForm != nullptr) << c.pattern;
        // The text is compared only when there is one on both sides; a mismatch in success has
        // already been reported above.
        if (normalised && c.shortForm) {
            EXPECT_STREQ(shortForm, c.shortForm) << c.pattern;
        }
    }
}

TEST(FoundationLocaleData, LocaleListSizesAndSeparators)
{
    // A null buffer with length 0 asks for the size, which is counted in UTF-16 units and includes
    // the length units between the names.
    int32_t needed = GlobalizationNative_GetLocalesNative(nullptr, 0);
    ASSERT_GT(needed, 0);
    std::vector<uint16_t> list(static_cast<size_t>(needed));
    EXPECT_EQ(GlobalizationNative_GetLocalesNative(list.data(), needed), needed);
    // One unit too few is already refused with -3, and a negative length likewise. The loop below
    // reads the buffer after these calls, so it also relies on them leaving the filled list
    // intact.
    EXPECT_EQ(GlobalizationNative_GetLocalesNative(list.data(), needed - 1), -3);
    EXPECT_EQ(GlobalizationNative_GetLocalesNative(list.data(), -5), -3);
    bool sawEnglishUs = false;
    // Each name is preceded by its length in one unit: 5, then the units of "en-US", then the next
    // length. From position 0 that entry moves the walk to 6.
    for (size_t at = 0; at < list.size();) {
        size_t length = list[at];
        // Stops the test before a wrong length could make the name below read past the end of the
        // list.
        ASSERT_LE(at + 1 + length, list.size());
        std::u16string name(reinterpret_cast<const char16_t*>(&list[at + 1]), length);
        EXPECT_EQ(name.find(u'_'), std::u16string::npos);
        sawEnglishUs = sawEnglishUs || name == u"en-US";
        // The extra 1 steps over the length unit, so the walk moves on even after an empty name
        // and always ends.
        at += 1 + length;
    }
    EXPECT_TRUE(sawEnglishUs);
}

TEST(FoundationLocaleData, UntrustedNamesGiveNoAnswer)
{
    std::string overLong(400, 'a');
    // Covers a null name, path separators, a non-ASCII letter, 400 characters, and a first part of
    // 16 letters. The pointer from overLong stays good because the string outlives the array.
    const char* names[] = {nullptr, "en/US", "x/../y", "fr-\xC3\xA9", overLong.c_str(), "abcdefghijklmnop-US"};
    for (const char* name : names) {
        const char* shown = name ? name : "<null>";
        // The shape of "no answer" depends on the function: an empty string for locale strings, -1
        // for integers, and a null pointer, shown as "<null>", for calendar data.
        EXPECT_EQ(Taken(GlobalizationNative_GetLocaleNameNative(name)), "") << shown;
        EXPECT_EQ(Taken(GlobalizationNative_GetLocaleInfoStringNative(name, 14)), "") << shown;
        EXPECT_EQ(Taken(GlobalizationNative_GetLocaleInfoStringNative(name, 109)), "") << shown;
        EXPECT_EQ(GlobalizationNative_GetLocaleInfoIntNative(name, 4108), -1) << shown;
        EXPECT_EQ(GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative(name, 16), -1) << shown;
        EXPECT_EQ(Taken(GlobalizationNative_GetLocaleTimeFormatNative(name, 1)), "") << shown;
        EXPECT_EQ(Taken(GlobalizationNative_GetCalendarInfoNative(name, 1, 6)), "<null>") << shown;
    }
    // Names with hyphens in every position reach Foundation only as ICU identifiers.
    const char* hyphenated[] = {"-", "--", "und-Latn-US", "a-b-c-d-e-f-g-h-i", "de-DE@collation=phonebook"};
    for (const char* name : hyphenated) {
        // No particular answer is expected for these names: the calls only have to return, and
        // Taken frees what they give.
        Taken(GlobalizationNative_GetLocaleInfoStringNative(name, 109));
        Taken(GlobalizationNative_GetLocaleNameNative(name));
    }
    // Here the locale is good and only the datum is unknown, which also gives an empty string.
    EXPECT_EQ(Taken(GlobalizationNative_GetLocaleInfoStringNative("en-US", 9999)), "");
}

TEST(FoundationLocaleData, PreferredLocaleIsNamed)
{
    // The name depends on the settings of the machine running the test, so no fixed value can be
    // expected and only an empty one fails.
    EXPECT_NE(Taken(DetectDefaultAppleLocaleName()), "");
}

} // namespace
