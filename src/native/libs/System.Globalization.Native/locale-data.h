// Culture data asked of ICU one datum at a time: names, number and currency symbols and
// patterns, date and time patterns, calendar week rules, the list of locales and the default
// locale. Every function converts the managed locale name with GetLocale before touching ICU.
#pragma once

#include <stdint.h>
#include <unicode/unum.h>
#include <unicode/utypes.h>

#include "platform/number-patterns.h"

// Identifiers of GlobalizationNative_GetLocaleInfoString.
enum LocaleStringData : int32_t {
    LocaleString_LocalizedDisplayName = 2,
    LocaleString_LocalizedLanguageName = 4,
    LocaleString_LocalizedCountryName = 8,
    LocaleString_DecimalSeparator = 14,
    LocaleString_ThousandSeparator = 15,
    LocaleString_Digits = 19,
    LocaleString_MonetarySymbol = 20,
    LocaleString_Iso4217MonetarySymbol = 21,
    LocaleString_MonetaryDecimalSeparator = 22,
    LocaleString_MonetaryThousandSeparator = 23,
    LocaleString_AMDesignator = 40,
    LocaleString_PMDesignator = 41,
    LocaleString_PositiveSign = 80,
    LocaleString_NegativeSign = 81,
    LocaleString_Iso639LanguageTwoLetterName = 89,
    LocaleString_Iso3166CountryTwoLetterName = 90,
    LocaleString_Iso639LanguageThreeLetterName = 103,
    LocaleString_Iso3166CountryThreeLetterName = 104,
    LocaleString_NaNSymbol = 105,
    LocaleString_PositiveInfinitySymbol = 106,
    LocaleString_ParentName = 109,
    LocaleString_UILanguageName = 111,
    LocaleString_EnglishDisplayName = 114,
    LocaleString_NativeDisplayName = 115,
    LocaleString_PercentSymbol = 118,
    LocaleString_PerMilleSymbol = 119,
    LocaleString_EnglishLanguageName = 4097,
    LocaleString_EnglishCountryName = 4098,
    LocaleString_EnglishCurrencyName = 4103,
    LocaleString_NativeCurrencyName = 4104,
};

// Identifiers of GlobalizationNative_GetLocaleInfoInt and of the grouping sizes.
enum LocaleNumberData : int32_t {
    LocaleNumber_LanguageId = 1,
    LocaleNumber_MeasurementSystem = 13,
    LocaleNumber_FractionalDigitsCount = 17,
    LocaleNumber_MonetaryFractionalDigitsCount = 25,
    LocaleNumber_PositiveMonetaryNumberFormat = 27,
    LocaleNumber_NegativeMonetaryNumberFormat = 28,
    LocaleNumber_ReadingLayout = 112,
    LocaleNumber_NegativePercentFormat = 116,
    LocaleNumber_PositivePercentFormat = 117,
    LocaleNumber_FirstDayofWeek = 4108,
    LocaleNumber_FirstWeekOfYear = 4109,
    LocaleNumber_NegativeNumberFormat = 4112,
    LocaleNumber_Digit = 16,
    LocaleNumber_Monetary = 24,
};

extern "C" {

int32_t GlobalizationNative_GetLocales(UChar* value, int32_t valueLength);

int32_t GlobalizationNative_GetLocaleName(const UChar* localeName, UChar* value, int32_t valueLength);

int32_t GlobalizationNative_GetDefaultLocaleName(UChar* value, int32_t valueLength);

int32_t GlobalizationNative_IsPredefinedLocale(const UChar* localeName);

int32_t GlobalizationNative_GetLocaleTimeFormat(const UChar* localeName, int32_t shortFormat, UChar* value,
                                                int32_t valueLength);

int32_t GlobalizationNative_GetLocaleInfoInt(const UChar* localeName, int32_t localeNumberData, int32_t* value);

int32_t GlobalizationNative_GetLocaleInfoGroupingSizes(const UChar* localeName, int32_t localeGroupingData,
                                                       int32_t* primaryGroupSize, int32_t* secondaryGroupSize);

int32_t GlobalizationNative_GetLocaleInfoString(const UChar* localeName, int32_t localeStringData, UChar* value,
                                                int32_t valueLength, const UChar* uiLocaleName);
}

// The index of the short form of the format's positive (or negative) pattern in the table, or -1.
int32_t GetNumericPattern(const UNumberFormat* pNumberFormat, const char* const pattern[], int32_t patternsCount,
                          bool isNegative);

// The short form ("n", "C", ' ', '%', '(', ')', '-') of a number pattern's positive or negative
// part, written NUL-terminated into shortForm; false when it has no 1 to 5 characters.
bool GetShortPatternForm(const UChar* pattern, int32_t patternLength, bool isNegative, char shortForm[6]);

// The index of the short form of the format's pattern in the table; defaultIndex when the
// format is null (it could not be opened) or its pattern matches no entry.
int32_t GetPatternIndexOfFormat(const UNumberFormat* format, const NumericPatternTable* table, bool isNegative,
                                int32_t defaultIndex);

// The managed first-week rule for ICU's minimal days in the first week: 1 gives 0 (first day),
// 7 gives 1 (first full week), any other count of 4 or more gives 2 (first four-day week); 2, 3
// and counts below 1 set U_UNSUPPORTED_ERROR.
int32_t FirstWeekOfYearRule(int32_t minimalDays, UErrorCode* status);
