// Locale data for en-US, fr-FR, ja-JP and ar-SA, checked against what ICU itself answers and
// against facts of those cultures; pattern classification; the locale list; the default locale.
#include <gtest/gtest.h>
#include <string>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>

#include "foundation-double.h"
#include "native/libs/System.Globalization.Native/locale-data.h"
#include "test-strings.h"

namespace {

// Checks the locale-data calls by putting the same question to ICU directly and comparing the two
// answers as text, then pins some literal values so that an error common to both routes still
// shows. LocaleString and LocaleInt wrap the calls under test and turn a failure into a marker
// value, while IcuSymbol and IcuDisplay fetch ICU's own answer under the underscore name that
// IcuName builds. Pattern classification and the first-week rule are also called directly, on
// formats built from patterns and on plain day counts. ICU's default locale belongs to the whole
// process, so the test that changes it does so through a scoped guard.
const char* const kLocales[] = {"en-US", "fr-FR", "ja-JP", "ar-SA"};

// ICU separates the parts of a locale name with '_', so "zh-Hant-TW" becomes "zh_Hant_TW"; letter
// case and everything else pass through unchanged. Only the reference queries use this form,
// because the calls under test must cope with the hyphens themselves.
std::string IcuName(const std::string& managed)
{
    std::string name = managed;
    for (char& c : name)
        c = c == '-' ? '_' : c;
    return name;
}

// The string datum, or "<failed>".
std::string LocaleString(const char* locale, int32_t id, int32_t capacity = 256, const char* uiLocale = "en-US")
{
    // The names live in locals because the call below takes raw pointers into them.
    std::u16string name = U16(locale), ui = U16(uiLocale);
    // The buffer is sized to exactly the capacity that is passed on, so a test can state the
    // smallest size that works and the first that does not.
    std::u16string value(static_cast<size_t>(capacity), u'\0');
    if (!GlobalizationNative_GetLocaleInfoString(name.c_str(), id, value.data(), capacity, ui.c_str()))
        return "<failed>";
    // Going through c_str() stops at the first NUL; converting the whole string would carry the
    // unused zero units into the result and break each comparison.
    return U8(value.c_str());
}

// Reads one symbol from a decimal format opened for the locale. One status runs through the ICU
// calls, which return at once when it already holds a failure, and the zeroed buffer then reads as
// an empty string.
std::string IcuSymbol(const char* locale, UNumberFormatSymbol symbol)
{
    UErrorCode err = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, IcuName(locale).c_str(), nullptr, &err);
    UChar buffer[64] = {};
    unum_getSymbol(format, symbol, buffer, 64, &err);
    unum_close(format);
    return U8(buffer);
}

using DisplayQuery = int32_t (*)(const char*, const char*, UChar*, int32_t, UErrorCode*);

// The uloc_getDisplay functions for name, language and country share one signature, so the caller
// passes the one it wants. Only the locale is converted here; displayLocale goes to ICU as given,
// so callers write it in ICU's form, such as "fr_FR".
std::string IcuDisplay(DisplayQuery query, const char* locale, const char* displayLocale)
{
    UErrorCode err = U_ZERO_ERROR;
    UChar buffer[256] = {};
    query(IcuName(locale).c_str(), displayLocale, buffer, 256, &err);
    return U8(buffer);
}

// Twelve symbols over four locales give 48 comparisons with ICU, and the failure message names the
// locale and the id because a single EXPECT line serves them all.
TEST(GlobalizationLocaleData, NumberSymbolsMatchIcu)
{
    // Each row ties an id of the library to the ICU symbol it must answer with. A new symbol id
    // needs only a row here to be compared for all four locales.
    const std::pair<int32_t, UNumberFormatSymbol> symbols[] = {
        {LocaleString_DecimalSeparator, UNUM_DECIMAL_SEPARATOR_SYMBOL},
        {LocaleString_ThousandSeparator, UNUM_GROUPING_SEPARATOR_SYMBOL},
        {LocaleString_MonetarySymbol, UNUM_CURRENCY_SYMBOL},
        {LocaleString_Iso4217MonetarySymbol, UNUM_INTL_CURRENCY_SYMBOL},
        {LocaleString_MonetaryDecimalSeparator, UNUM_MONETARY_SEPARATOR_SYMBOL},
        {LocaleString_MonetaryThousandSeparator, UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL},
        {LocaleString_PositiveSign, UNUM_PLUS_SIGN_SYMBOL},
        {LocaleString_NegativeSign, UNUM_MINUS_SIGN_SYMBOL},
        {LocaleString_NaNSymbol, UNUM_NAN_SYMBOL},
        {LocaleString_PositiveInfinitySymbol, UNUM_INFINITY_SYMBOL},
        {LocaleString_PercentSymbol, UNUM_PERCENT_SYMBOL},
        {LocaleString_PerMilleSymbol, UNUM_PERMILL_SYMBOL},
    };
    for (const char* locale : kLocales) {
        for (const auto& [id, symbol] : symbols)
            EXPECT_EQ(LocaleString(locale, id), IcuSymbol(locale, symbol)) << locale << " id " << id;
    }
    // These values do not come from ICU at run time, so they would catch both sides falling back
    // to the same wrong locale: en-US and fr-FR must differ in the decimal separator, and the four
    // currency codes are all different.
    EXPECT_EQ(LocaleString("en-US", LocaleString_DecimalSeparator), ".");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_DecimalSeparator), ",");
    EXPECT_EQ(LocaleString("en-US", LocaleString_Iso4217MonetarySymbol), "USD");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_Iso4217MonetarySymbol), "EUR");
    EXPECT_EQ(LocaleString("ja-JP", LocaleString_Iso4217MonetarySymbol), "JPY");
    EXPECT_EQ(LocaleString("ar-SA", LocaleString_Iso4217MonetarySymbol), "SAR");
}

// Covers the ways a display language is chosen: fixed English, the locale's own language, and the
// language of the UI locale handed in as the last argument.
TEST(GlobalizationLocaleData, NamesMatchIcu)
{
    for (const char* locale : kLocales) {
        // Used as both the locale and the display locale, which is how ICU is asked for a name in
        // its own language.
        std::string icu = IcuName(locale);
        EXPECT_EQ(LocaleString(locale, LocaleString_EnglishDisplayName), IcuDisplay(uloc_getDisplayName, locale, "en"));
        EXPECT_EQ(LocaleString(locale, LocaleString_NativeDisplayName),
                  IcuDisplay(uloc_getDisplayName, locale, icu.c_str()));
        EXPECT_EQ(LocaleString(locale, LocaleString_LocalizedLanguageName),
                  IcuDisplay(uloc_getDisplayLanguage, locale, icu.c_str()));
        EXPECT_EQ(LocaleString(locale, LocaleString_LocalizedCountryName),
                  IcuDisplay(uloc_getDisplayCountry, locale, icu.c_str()));
        EXPECT_EQ(LocaleString(locale, LocaleString_EnglishLanguageName),
                  IcuDisplay(uloc_getDisplayLanguage, locale, "en"));
        EXPECT_EQ(LocaleString(locale, LocaleString_EnglishCountryName),
                  IcuDisplay(uloc_getDisplayCountry, locale, "en"));
        // The UI locale differs from LocaleString's default of en-US on purpose: if the call
        // ignored that argument, the answer would come back in English and not match ICU's French
        // one.
        EXPECT_EQ(LocaleString(locale, LocaleString_LocalizedDisplayName, 256, "fr-FR"),
                  IcuDisplay(uloc_getDisplayName, locale, "fr_FR"));
        EXPECT_EQ(LocaleString(locale, LocaleString_UILanguageName, 256, "ja-JP"),
                  IcuDisplay(uloc_getDisplayLanguage, locale, "ja_JP"));
    }
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_EnglishDisplayName), "French (France)");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_NativeDisplayName), "fran\u00E7ais (France)");
    EXPECT_EQ(LocaleString("ja-JP", LocaleString_LocalizedLanguageName), "\u65E5\u672C\u8A9E");
    // Currency names are not compared with ICU above, so they are pinned here. The euro shows that
    // the English and the native name are separate lookups: "Euro" in English, "euro" in French.
    EXPECT_EQ(LocaleString("en-US", LocaleString_EnglishCurrencyName), "US Dollar");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_EnglishCurrencyName), "Euro");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_NativeCurrencyName), "euro");
    EXPECT_EQ(LocaleString("ja-JP", LocaleString_NativeCurrencyName), "\u65E5\u672C\u5186");
}

// Checks the ISO codes and parent names against a table, then the AM and PM texts against the
// symbols ICU holds for the locale.
TEST(GlobalizationLocaleData, CodesParentsAndDesignators)
{
    // The fields two and three are the language codes of two and three letters, country and
    // country3 the same for the region, and parent is the name without its last part.
    struct Expected {
        const char* locale;
        const char* two;
        const char* country;
        const char* three;
        const char* country3;
        const char* parent;
    };
    // The zh-Hant-TW row has a script between language and region. It shows that the country is
    // "TW" and not "Hant", and that the parent drops one part only, giving "zh-Hant" and not "zh".
    const Expected expectations[] = {
        {"en-US", "en", "US", "eng", "USA", "en"},
        {"fr-FR", "fr", "FR", "fra", "FRA", "fr"},
        {"ja-JP", "ja", "JP", "jpn", "JPN", "ja"},
        {"ar-SA", "ar", "SA", "ara", "SAU", "ar"},
        {"zh-Hant-TW", "zh", "TW", "zho", "TWN", "zh-Hant"},
    };
    for (const Expected& e : expectations) {
        EXPECT_EQ(LocaleString(e.locale, LocaleString_Iso639LanguageTwoLetterName), e.two) << e.locale;
        EXPECT_EQ(LocaleString(e.locale, LocaleString_Iso3166CountryTwoLetterName), e.country) << e.locale;
        EXPECT_EQ(LocaleString(e.locale, LocaleString_Iso639LanguageThreeLetterName), e.three) << e.locale;
        EXPECT_EQ(LocaleString(e.locale, LocaleString_Iso3166CountryThreeLetterName), e.country3) << e.locale;
        EXPECT_EQ(LocaleString(e.locale, LocaleString_ParentName), e.parent) << e.locale;
    }
    // With no region in the name, the three-letter country lookup fails, while the parent lookup
    // succeeds with an empty text. LocaleString keeps the two outcomes apart.
    EXPECT_EQ(LocaleString("fr", LocaleString_Iso3166CountryThreeLetterName), "<failed>");
    EXPECT_EQ(LocaleString("fr", LocaleString_ParentName), "");
    for (const char* locale : kLocales) {
        UErrorCode err = U_ZERO_ERROR;
        // The date and time styles do not matter here, since only the locale's symbols are read
        // from the format and never its pattern.
        UDateFormat* format = udat_open(UDAT_DEFAULT, UDAT_DEFAULT, IcuName(locale).c_str(), nullptr, 0, nullptr, 0, &err);
        UChar am[32] = {}, pm[32] = {};
        // ICU lists the two day-period texts by index, 0 for AM and 1 for PM.
        udat_getSymbols(format, UDAT_AM_PMS, 0, am, 32, &err);
        udat_getSymbols(format, UDAT_AM_PMS, 1, pm, 32, &err);
        udat_close(format);
        EXPECT_EQ(LocaleString(locale, LocaleString_AMDesignator), U8(am)) << locale;
        EXPECT_EQ(LocaleString(locale, LocaleString_PMDesignator), U8(pm)) << locale;
    }
    EXPECT_EQ(LocaleString("en-US", LocaleString_AMDesignator), "AM");
}

// The digits come back as ten pairs, each a digit followed by 0xFFFF, with a NUL at index 20.
// Digit d is therefore at 2 * d: for ar-SA, whose zero is 0x0660, digit 3 is 0x0663 at index 6.
TEST(GlobalizationLocaleData, NativeDigits)
{
    for (const char* locale : kLocales) {
        std::u16string name = U16(locale);
        UChar value[32];
        // An ASSERT, because the array is not initialised and must not be read after a failed
        // call.
        ASSERT_TRUE(GlobalizationNative_GetLocaleInfoString(name.c_str(), LocaleString_Digits, value, 32, nullptr));
        std::u16string zero = U16(IcuSymbol(locale, UNUM_ZERO_DIGIT_SYMBOL));
        // The loop adds the digit's value to this one unit, which works only if the zero digit is
        // a single UTF-16 unit and not a surrogate pair.
        ASSERT_EQ(zero.size(), 1u);
        for (int digit = 0; digit < 10; digit++) {
            EXPECT_EQ(value[2 * digit], static_cast<UChar>(zero[0] + digit)) << locale << " digit " << digit;
            EXPECT_EQ(value[2 * digit + 1], 0xFFFF) << locale;
        }
        EXPECT_EQ(value[20], 0) << locale;
    }
    // A small buffer is not an error for digits: the call succeeds with what fits, here one pair
    // and the NUL. The array is filled with ones so that the zero at index 2 is known to have been
    // written by the call.
    UChar small[4] = {1, 1, 1, 1};
    std::u16string name = U16("ar-SA");
    EXPECT_TRUE(GlobalizationNative_GetLocaleInfoString(name.c_str(), LocaleString_Digits, small, 4, nullptr));
    EXPECT_EQ(small[0], 0x0660);
    EXPECT_EQ(small[1], 0xFFFF);
    EXPECT_EQ(small[2], 0);
}

// Gives the number, or -99 when the call reports failure. The starting value -12345 would come
// through if the call reported success without storing anything, so the two mistakes look
// different in a test log.
int32_t LocaleInt(const char* locale, int32_t id)
{
    std::u16string name = U16(locale);
    int32_t value = -12345;
    return GlobalizationNative_GetLocaleInfoInt(name.c_str(), id, &value) ? value : -99;
}

// Compares the integer data with a table of facts about each culture, and the fraction digit
// counts with the formats ICU opens for the same locale.
TEST(GlobalizationLocaleData, IntegersMatchIcuAndTheCultures)
{
    // The first day counts from 0 for Sunday, so Monday in fr-FR is 1. The first-week value 2 is
    // what FirstWeekOfYearRule gives for four to six minimal days, and 0 is its answer for one
    // day.
    struct Expected {
        const char* locale;
        int32_t lcid, measurement, readingLayout, firstDay, firstWeek;
    };
    // Each of measurement, reading layout and first day has one row that differs from the others,
    // so a constant answer could not pass.
    const Expected expectations[] = {
        {"en-US", 0x0409, 1, 0, 0, 0},
        {"fr-FR", 0x040C, 0, 0, 1, 2},
        {"ja-JP", 0x0411, 0, 0, 0, 0},
        {"ar-SA", 0x0401, 0, 1, 0, 0},
    };
    for (const Expected& e : expectations) {
        EXPECT_EQ(LocaleInt(e.locale, LocaleNumber_LanguageId), e.lcid) << e.locale;
        EXPECT_EQ(LocaleInt(e.locale, LocaleNumber_MeasurementSystem), e.measurement) << e.locale;
        EXPECT_EQ(LocaleInt(e.locale, LocaleNumber_ReadingLayout), e.readingLayout) << e.locale;
        EXPECT_EQ(LocaleInt(e.locale, LocaleNumber_FirstDayofWeek), e.firstDay) << e.locale;
        EXPECT_EQ(LocaleInt(e.locale, LocaleNumber_FirstWeekOfYear), e.firstWeek) << e.locale;
        UErrorCode err = U_ZERO_ERROR;
        // Two formats are needed because the limits have different sources: the decimal one
        // follows the locale's number pattern, the currency one the currency, which has no
        // decimals for the yen and two for the dollar.
        UNumberFormat* decimal = unum_open(UNUM_DECIMAL, nullptr, 0, IcuName(e.locale).c_str(), nullptr, &err);
        UNumberFormat* currency = unum_open(UNUM_CURRENCY, nullptr, 0, IcuName(e.locale).c_str(), nullptr, &err);
        EXPECT_EQ(LocaleInt(e.locale, LocaleNumber_FractionalDigitsCount),
                  unum_getAttribute(decimal, UNUM_MAX_FRACTION_DIGITS));
        EXPECT_EQ(LocaleInt(e.locale, LocaleNumber_MonetaryFractionalDigitsCount),
                  unum_getAttribute(currency, UNUM_MAX_FRACTION_DIGITS));
        unum_close(decimal);
        unum_close(currency);
    }
    EXPECT_EQ(LocaleInt("ja-JP", LocaleNumber_MonetaryFractionalDigitsCount), 0);
    EXPECT_EQ(LocaleInt("en-US", LocaleNumber_MonetaryFractionalDigitsCount), 2);
    // An id the function does not know must be reported as a failure, which LocaleInt shows as
    // -99.
    EXPECT_EQ(LocaleInt("en-US", 9999), -99);
    EXPECT_EQ(LocaleInt("en-US", 16), -99);
}

// Each expected number is an index into a table of short forms, in which n is the number, C the
// currency sign and - the minus sign. Reordering such a table would change these results even
// though the forms stayed the same.
TEST(GlobalizationLocaleData, NumberPatternsAreClassified)
{
    EXPECT_EQ(LocaleInt("en-US", LocaleNumber_PositiveMonetaryNumberFormat), 0);   // "Cn"
    EXPECT_EQ(LocaleInt("en-US", LocaleNumber_NegativeMonetaryNumberFormat), 1);   // "-Cn"
    EXPECT_EQ(LocaleInt("fr-FR", LocaleNumber_PositiveMonetaryNumberFormat), 3);   // "n C"
    EXPECT_EQ(LocaleInt("fr-FR", LocaleNumber_NegativeMonetaryNumberFormat), 8);   // "-n C"
    EXPECT_EQ(LocaleInt("en-US", LocaleNumber_PositivePercentFormat), 1);          // "n%"
    EXPECT_EQ(LocaleInt("en-US", LocaleNumber_NegativePercentFormat), 1);          // "-n%"
    EXPECT_EQ(LocaleInt("en-US", LocaleNumber_NegativeNumberFormat), 1);           // "-n"
    // The yen sign stands directly before the digits, so this is form "Cn" again, index 0 as for
    // en-US.
    EXPECT_EQ(LocaleInt("ja-JP", LocaleNumber_PositiveMonetaryNumberFormat), 0);
}

TEST(GlobalizationLocaleData, ShortPatternForms)
{
    // The negative flag picks the part of the pattern after the semicolon.
    struct Case {
        std::u16string pattern;
        bool negative;
        const char* expected; // null: no short form
    };
    // Without a negative part, the negative form is the positive one with a minus in front, so the
    // "Cn" pattern also gives "-Cn". A no-break space before the currency sign becomes a plain
    // space, but the narrow space before the percent sign and the space before the closing
    // parenthesis are dropped. Quoted text, an empty pattern and a shape that is too long have no
    // short form.
    const Case cases[] = {
        {u"#,##0.00;(#,##0.00)", true, "(n)"},
        {u"#,##0.00;(#,##0.00)", false, "n"},
        {u"\u00A4#,##0.00", false, "Cn"},
        {u"\u00A4#,##0.00", true, "-Cn"},
        {u"#,##0.00\u00A0\u00A4", false, "n C"},
        {u"#,##0.00 \u00A4;-#,##0.00 \u00A4", true, "-n C"},
        {u"#,##0%", false, "n%"},
        {u"#,##0\u202F%", false, "n%"},
        {u"#,##0.###", true, "-n"},
        {u"\u00A4 #,##0.00;\u00A4 -#,##0.00", true, "C -n"},
        {u"(\u00A4 #,##0.00 )", false, "(C n)"},
        {u"'x'", false, nullptr},
        {u"((((#))))", false, nullptr},
        {u"", false, nullptr},
    };
    for (const Case& c : cases) {
        // Room for five characters and the NUL. "(C n)" fills it exactly, while "((((#))))" would
        // need nine characters and is refused.
        char form[6];
        bool classified = GetShortPatternForm(c.pattern.data(), static_cast<int32_t>(c.pattern.size()), c.negative, form);
        if (c.expected == nullptr) {
            EXPECT_FALSE(classified) << U8(c.pattern.c_str());
        } else {
            // The form is read only after success, since the array has no starting value; hence
            // ASSERT and not EXPECT.
            ASSERT_TRUE(classified) << U8(c.pattern.c_str());
            EXPECT_STREQ(form, c.expected) << U8(c.pattern.c_str());
        }
    }
}

// Uses formats whose negative shape is missing from the table and expects -1, which cannot be
// confused with a real index because those start at 0.
TEST(GlobalizationLocaleData, UnmatchedPatternsGiveMinusOne)
{
    // Negative parts "nC-" and "nC --" are in no number table.
    const char16_t* patterns[] = {u"#,##0.00;#,##0.00\u00A4-", u"\u00A4\u00A4#;#\u00A4\u00A4 - -"};
    // The result is a position in this list, and the 5 passed below is its length; the two must
    // change together.
    const char* numberTable[] = {"(n)", "-n", "- n", "n-", "n -"};
    for (const char16_t* pattern : patterns) {
        UErrorCode err = U_ZERO_ERROR;
        // UNUM_PATTERN_DECIMAL makes ICU use the given pattern in place of the locale's own; the
        // length -1 says that it ends with a NUL.
        UNumberFormat* format = unum_open(UNUM_PATTERN_DECIMAL, pattern, -1, "en_US", nullptr, &err);
        ASSERT_TRUE(U_SUCCESS(err)) << u_errorName(err);
        EXPECT_EQ(GetNumericPattern(format, numberTable, 5, true), -1) << U8(pattern);
        unum_close(format);
    }
}

// No ICU locale has an unmatched pattern, so the callers' defaults are checked on formats built
// from patterns: an unmatched negative number pattern gives 1, currency and percent patterns 0.
TEST(GlobalizationLocaleData, UnmatchedOrUnopenedFormatsGiveTheDefault)
{
    // The default is what comes back when nothing matches. Rows whose expected value differs from
    // the default prove a real match: "#,##0.00;(#,##0.00)" gives "(n)", index 0, although the
    // default is 1.
    struct Case {
        const char16_t* pattern; // null: the format could not be opened
        const NumericPatternTable* table;
        bool negative;
        int32_t defaultIndex;
        int32_t expected;
    };
    // "%#" has no negative part, so its negative form is "-%n", index 2 in the percent table. The
    // rows with a null pattern cover both defaults, 1 for negative numbers and 0 for percent.
    const Case cases[] = {
        {u"#,##0.00;#,##0.00\u00A4-", &kNumberNegativePatterns, true, 1, 1},
        {u"#,##0.00;(#,##0.00)", &kNumberNegativePatterns, true, 1, 0},
        {u"#\u00A4\u00A4%", &kCurrencyPositivePatterns, false, 0, 0},
        {u"#,##0.00 \u00A4;-#,##0.00 \u00A4", &kCurrencyPositivePatterns, false, 0, 3},
        {u"#;(#)-\u00A4", &kCurrencyNegativePatterns, true, 0, 0},
        {u"%#;-%#", &kCurrencyNegativePatterns, true, 0, 0},
        {u"# %% %", &kPercentPositivePatterns, false, 0, 0},
        {u"%#", &kPercentNegativePatterns, true, 0, 2},
        {u"#;((#))%", &kPercentNegativePatterns, true, 0, 0},
        {nullptr, &kNumberNegativePatterns, true, 1, 1},
        {nullptr, &kPercentPositivePatterns, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Stays null for the rows without a pattern, which is how a caller's failed open reaches
        // the function.
        UNumberFormat* format = nullptr;
        if (c.pattern != nullptr) {
            UErrorCode err = U_ZERO_ERROR;
            format = unum_open(UNUM_PATTERN_DECIMAL, c.pattern, -1, "en_US", nullptr, &err);
            ASSERT_TRUE(U_SUCCESS(err)) << U8(c.pattern) << " " << u_errorName(err);
        }
        // The message tests for null first, because a row without a pattern has no text to
        // convert.
        EXPECT_EQ(GetPatternIndexOfFormat(format, c.table, c.negative, c.defaultIndex), c.expected)
            << (c.pattern != nullptr ? U8(c.pattern) : "<null format>");
        if (format != nullptr)
            unum_close(format);
    }
}

// No ICU locale asks for two or three days in the first week, so the rule is checked by count.
TEST(GlobalizationLocaleData, FirstWeekRuleByMinimalDays)
{
    // One minimal day gives rule 0, four to six give 2, and seven, a full week, give 1. The -1 is
    // no result of the function: it marks the counts that must set U_UNSUPPORTED_ERROR, and the
    // returned rule is then not looked at.
    const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, -1}, {3, -1}, {4, 2}, {5, 2}, {6, 2}, {7, 1}, {0, -1}};
    for (const auto& [minimalDays, expected] : cases) {
        // Fresh for each count, so that an error from an earlier one cannot carry over into the
        // next.
        UErrorCode status = U_ZERO_ERROR;
        int32_t rule = FirstWeekOfYearRule(minimalDays, &status);
        if (expected < 0) {
            EXPECT_EQ(status, U_UNSUPPORTED_ERROR) << minimalDays;
        } else {
            EXPECT_EQ(status, U_ZERO_ERROR) << minimalDays;
            EXPECT_EQ(rule, expected) << minimalDays;
        }
    }
}

// Hindi groups three digits next to the decimal point and two in each further group, as in
// 12,34,56,789, so primary and secondary must come back as different numbers, 3 and 2.
TEST(GlobalizationLocaleData, GroupingSizes)
{
    std::u16string hindi = U16("hi-IN"), english = U16("en-US");
    // Neither -1 is a possible group size, so the 3 and 2 below must come from the call.
    int32_t primary = -1, secondary = -1;
    EXPECT_TRUE(GlobalizationNative_GetLocaleInfoGroupingSizes(hindi.c_str(), LocaleNumber_Digit, &primary, &secondary));
    EXPECT_EQ(primary, 3);
    EXPECT_EQ(secondary, 2);
    EXPECT_TRUE(GlobalizationNative_GetLocaleInfoGroupingSizes(english.c_str(), LocaleNumber_Monetary, &primary, &secondary));
    EXPECT_EQ(primary, 3);
    // A grouping kind that is not known is refused, just as an unknown id is elsewhere.
    EXPECT_FALSE(GlobalizationNative_GetLocaleInfoGroupingSizes(english.c_str(), 17, &primary, &secondary));
}

// Five entry points get the same bad names, since each takes a name from the caller and has to
// refuse it on its own.
TEST(GlobalizationLocaleData, RejectsBadNamesAndUnknownIds)
{
    // In turn a letter outside ASCII, a path-like name, a slash as separator, and a first part of
    // twelve letters where a language tag allows eight at most.
    const char16_t* badNames[] = {u"en-U\u00E9", u"../en", u"en/US", u"abcdefghijkl-US"};
    for (const char16_t* name : badNames) {
        UChar value[64];
        int32_t number = 0;
        EXPECT_FALSE(GlobalizationNative_GetLocaleInfoString(name, LocaleString_DecimalSeparator, value, 64, nullptr));
        EXPECT_FALSE(GlobalizationNative_GetLocaleInfoInt(name, LocaleNumber_LanguageId, &number));
        EXPECT_FALSE(GlobalizationNative_GetLocaleName(name, value, 64));
        EXPECT_FALSE(GlobalizationNative_IsPredefinedLocale(name));
        EXPECT_FALSE(GlobalizationNative_GetLocaleTimeFormat(name, 1, value, 64));
    }
    EXPECT_EQ(LocaleString("en-US", 3), "<failed>");
    // The locale is good and only the UI locale is bad, so this failure shows that the second name
    // is checked as well.
    EXPECT_EQ(LocaleString("en-US", LocaleString_LocalizedDisplayName, 256, "\u00E9"), "<failed>");
}

// A short buffer must make the call fail and not return cut text, which a caller could not tell
// from a real answer.
TEST(GlobalizationLocaleData, ABufferOneUnitTooShortFails)
{
    // "US Dollar" and "French (France)" need their length plus the NUL.
    EXPECT_EQ(LocaleString("en-US", LocaleString_EnglishCurrencyName, 10), "US Dollar");
    EXPECT_EQ(LocaleString("en-US", LocaleString_EnglishCurrencyName, 9), "<failed>");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_EnglishDisplayName, 16), "French (France)");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_EnglishDisplayName, 15), "<failed>");
    // The code is copied with its NUL, so "fra" needs four units; the parent "fr" needs three and
    // is refused with two.
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_Iso639LanguageThreeLetterName, 4), "fra");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_Iso639LanguageThreeLetterName, 3), "<failed>");
    EXPECT_EQ(LocaleString("fr-FR", LocaleString_ParentName, 2), "<failed>");
    // Underscore and lower case are accepted on input and come back in canonical form, "en-US".
    // The array is larger than the capacities passed, so it is the argument that decides: five
    // letters and the NUL need 6.
    std::u16string name = U16("en_us");
    UChar value[8];
    EXPECT_FALSE(GlobalizationNative_GetLocaleName(name.c_str(), value, 5));
    ASSERT_TRUE(GlobalizationNative_GetLocaleName(name.c_str(), value, 6));
    EXPECT_EQ(U8(value), "en-US");
}

// The list is one run of units in which each name is preceded by its length and has no NUL, so
// "en-US" takes six units: a 5 and its five letters.
TEST(GlobalizationLocaleData, ListsTheAvailableLocales)
{
    // A null buffer of size 0 asks for the number of units needed.
    int32_t size = GlobalizationNative_GetLocales(nullptr, 0);
    ASSERT_GT(size, 0);
    std::u16string list(static_cast<size_t>(size), u'\0');
    EXPECT_EQ(GlobalizationNative_GetLocales(list.data(), size), size);
    // One unit too few gives a negative code, so a caller can tell it from a size.
    EXPECT_EQ(GlobalizationNative_GetLocales(list.data(), size - 1), -3);
    int32_t entries = 0;
    bool sawEnUs = false;
    // The header counts the entries and the body moves i past the length and the name.
    for (size_t i = 0; i < list.size(); entries++) {
        size_t length = list[i];
        ASSERT_GT(length, 0u);
        // Keeps the walk inside the list: a wrong length ends the test here before it sends the
        // following reads astray.
        ASSERT_LE(i + 1 + length, list.size());
        std::u16string name = list.substr(i + 1, length);
        EXPECT_EQ(name.find(u'_'), std::u16string::npos);
        sawEnUs = sawEnUs || name == u"en-US";
        i += 1 + length;
    }
    // ICU's own count proves that no locale was skipped or listed twice over.
    EXPECT_EQ(entries, uloc_countAvailable());
    EXPECT_TRUE(sawEnUs);
}

TEST(GlobalizationLocaleData, PredefinedLocalesAndTimeFormats)
{
    // "en-ZZ" is well formed and its language exists, but no such locale does. ICU would fall back
    // to "en" for it, and that fallback must not count as predefined.
    const std::pair<const char*, bool> names[] = {
        {"en-US", true}, {"fr-FR", true}, {"ja", true}, {"xx-YY", false}, {"en-ZZ", false}};
    for (const auto& [name, predefined] : names)
        EXPECT_EQ(GlobalizationNative_IsPredefinedLocale(U16(name).c_str()), predefined) << name;
    for (const char* locale : kLocales) {
        for (int32_t isShort : {0, 1}) {
            UErrorCode err = U_ZERO_ERROR;
            // UDAT_NONE leaves the date out, so the pattern holds the time alone, short or medium
            // as the flag asks.
            UDateFormat* format = udat_open(isShort ? UDAT_SHORT : UDAT_MEDIUM, UDAT_NONE, IcuName(locale).c_str(),
                                            nullptr, 0, nullptr, 0, &err);
            UChar expected[64] = {}, actual[64] = {};
            // The false asks for the pattern in ICU's standard letters and not in localized ones,
            // which is the form the library must return.
            udat_toPattern(format, false, expected, 64, &err);
            udat_close(format);
            EXPECT_TRUE(GlobalizationNative_GetLocaleTimeFormat(U16(locale).c_str(), isShort, actual, 64));
            EXPECT_EQ(U8(actual), U8(expected)) << locale << " short " << isShort;
        }
    }
}

// Sets ICU's default locale for the scope of a test.
struct DefaultLocaleGuard {
    // A member initialiser runs before the constructor's body, so this reads the old default
    // before it is replaced. It is copied into a string because ICU's pointer refers to ICU's own
    // storage.
    std::string saved = uloc_getDefault();
    explicit DefaultLocaleGuard(const char* locale)
    {
        UErrorCode err = U_ZERO_ERROR;
        uloc_setDefault(locale, &err);
    }
    // Runs at the end of each block below, so one case's default is gone before the next is set,
    // and other tests do not see it.
    ~DefaultLocaleGuard()
    {
        UErrorCode err = U_ZERO_ERROR;
        uloc_setDefault(saved.c_str(), &err);
    }
};

// Like LocaleString, gives the name or "<failed>"; the capacity counts the NUL.
std::string DefaultLocaleName(int32_t capacity = 64)
{
    std::u16string value(static_cast<size_t>(capacity), u'\0');
    if (!GlobalizationNative_GetDefaultLocaleName(value.data(), capacity))
        return "<failed>";
    return U8(value.c_str());
}

TEST(GlobalizationLocaleData, DefaultLocaleName)
{
    {
        DefaultLocaleGuard locale("fr_FR");
        EXPECT_EQ(DefaultLocaleName(), "fr-FR");
        EXPECT_EQ(DefaultLocaleName(6), "fr-FR");
        EXPECT_EQ(DefaultLocaleName(5), "<failed>");
    }
    {
        // The collation keyword turns into a suffix after an underscore: "de-DE_phonebook" has 15
        // units and needs 16 with the NUL.
        DefaultLocaleGuard locale("de_DE@collation=phonebook");
        EXPECT_EQ(DefaultLocaleName(), "de-DE_phonebook");
        EXPECT_EQ(DefaultLocaleName(16), "de-DE_phonebook");
        EXPECT_EQ(DefaultLocaleName(15), "<failed>");
        // Seven units would hold "de-DE" but not the suffix. The call has to fail here, because a
        // name without its collation would mean a different sort order.
        EXPECT_EQ(DefaultLocaleName(7), "<failed>");
    }
    {
        // For this default the answer comes from the preferred locale set on the next line, not
        // from ICU's default.
        DefaultLocaleGuard locale("en_US_POSIX");
        SetTestPreferredLocale("ja_JP");
        // The counter is read before the call so that the check below proves exactly one query,
        // whatever ran earlier.
        int queries = TestPreferredLocaleQueries();
        EXPECT_EQ(DefaultLocaleName(), "ja-JP");
        EXPECT_EQ(TestPreferredLocaleQueries(), queries + 1);
        // A preferred locale takes the same conversion as ICU's default: hyphens are accepted and
        // the collation keyword becomes the suffix.
        SetTestPreferredLocale("sv-SE@collation=traditional");
        EXPECT_EQ(DefaultLocaleName(), "sv-SE_traditional");
        SetTestPreferredLocale("");
    }
}

} // namespace
