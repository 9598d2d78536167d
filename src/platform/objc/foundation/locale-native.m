// Locale data answered by Foundation (NSLocale, NSNumberFormatter, NSDateFormatter), and the
// user's preferred locale. Where this platform's Foundation has no answer, ICU gives it: NSLocale
// here lacks the separator and symbol accessors (objectForKey: answers them) and the
// localizedStringFor*Code: family; its styled formatters answer nil for their formats and 0 for
// grouping sizes and fraction digits, and its calendars answer 1 for the first weekday and the
// minimal days of every locale.
// Every function pushes an autorelease pool and pops it before returning; text results are
// malloc'd UTF-8 copies the caller frees, the empty string when there is no answer.
#define _GNU_SOURCE
#import "platform/objc/foundation/globalization-foundation.h"
#import "platform/objc/foundation/locale-native.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unicode/ucal.h>
#include <unicode/ucurr.h>
#include <unicode/unum.h>

#include "platform/number-patterns.h"
#include "platform/objc/foundation/foundation-entries.h"

enum {
    kIcuTextCapacity = 256,
    kParentNameCapacity = ULOC_FULLNAME_CAPACITY - 1,
};

// --- ICU answers for what Foundation lacks -----------------------------------------------

static NSString *StringFromIcu(const UChar *text, int32_t length, UErrorCode status)
{
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return nil;
    return [NSString stringWithCharacters:(const unichar *)text length:(NSUInteger)length];
}

// The name of a language code in the display locale (localizedStringForLanguageCode:).
static NSString *LanguageName(NSString *code, const char *displayName)
{
    if ([code length] == 0)
        return nil;
    UChar name[kIcuTextCapacity];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getDisplayLanguage([code UTF8String], displayName, name, kIcuTextCapacity, &status);
    return StringFromIcu(name, length, status);
}

// The name of a country code in the display locale (localizedStringForCountryCode:).
static NSString *CountryName(NSString *code, const char *displayName)
{
    if ([code length] == 0)
        return nil;
    NSString *locale = [@"und_" stringByAppendingString:code];
    UChar name[kIcuTextCapacity];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_getDisplayCountry([locale UTF8String], displayName, name, kIcuTextCapacity, &status);
    return StringFromIcu(name, length, status);
}

// The long name of a currency code in the display locale (localizedStringForCurrencyCode:).
static NSString *CurrencyName(NSString *code, const char *displayName)
{
    if ([code length] != 3)
        return nil;
    UChar isoCode[4];
    [code getCharacters:(unichar *)isoCode range:NSMakeRange(0, 3)];
    isoCode[3] = 0;
    UBool isChoiceFormat = 0;
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    const UChar *name = ucurr_getName(isoCode, displayName, UCURR_LONG_NAME, &isChoiceFormat, &length, &status);
    return StringFromIcu(name, length, status);
}

// The three-letter code of a two-letter language or country code; the empty string for none.
static NSString *ThreeLetterCode(NSString *code, BOOL isCountry)
{
    if ([code length] == 0)
        return @"";
    const char *answer = isCountry ? uloc_getISO3Country([[@"und_" stringByAppendingString:code] UTF8String])
                                   : uloc_getISO3Language([code UTF8String]);
    return [NSString stringWithUTF8String:answer ? answer : ""];
}

// An attribute of an ICU number format of the given style for the locale; -1 when none opens.
static int32_t NumberFormatAttribute(const char *icuName, UNumberFormatStyle style, UNumberFormatAttribute attribute)
{
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat *format = unum_open(style, NULL, 0, icuName, NULL, &status);
    int32_t value = U_SUCCESS(status) ? unum_getAttribute(format, attribute) : -1;
    if (format)
        unum_close(format);
    return value;
}

// The pattern of an ICU number format of the given style (positiveFormat, negativeFormat).
static NSString *NumberFormatPattern(const char *icuName, UNumberFormatStyle style)
{
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat *format = unum_open(style, NULL, 0, icuName, NULL, &status);
    UChar pattern[kIcuTextCapacity];
    int32_t length = U_SUCCESS(status) ? unum_toPattern(format, 0, pattern, kIcuTextCapacity, &status) : 0;
    if (format)
        unum_close(format);
    return StringFromIcu(pattern, length, status);
}

// An attribute of the locale's default ICU calendar; -1 when none opens.
static int32_t CalendarAttribute(const char *icuName, UCalendarAttribute attribute)
{
    UErrorCode status = U_ZERO_ERROR;
    UCalendar *calendar = ucal_open(NULL, 0, icuName, UCAL_DEFAULT, &status);
    int32_t value = U_SUCCESS(status) ? ucal_getAttribute(calendar, attribute) : -1;
    if (calendar)
        ucal_close(calendar);
    return value;
}

// --- Number patterns ---------------------------------------------------------------------

static int HoldsSignOrParenthesis(const char *part, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (part[i] == '-' || part[i] == '(' || part[i] == ')')
            return YES;
    }
    return NO;
}

int NormalizeNumericPattern(const char *pattern, int isNegative, char shortForm[6])
{
    const char *separator = strrchr(pattern, ';');
    const char *start = pattern, *end = pattern + strlen(pattern);
    if (separator && isNegative)
        start = separator + 1;
    else if (separator)
        end = separator;
    size_t length = 0;
    BOOL seenSpace = NO, seenDigit = NO, seenCurrency = NO;
#define APPEND(c) do { if (length < 6) shortForm[length] = (c); length++; } while (0)
    if (isNegative && !HoldsSignOrParenthesis(start, (size_t)(end - start)))
        APPEND('-');
    for (const char *p = start; p < end; p++) {
        unsigned char c = (unsigned char)*p;
        if (c == ' ' || c == 0xA0) {
            if (!seenSpace)
                APPEND(' ');
            seenSpace = YES;
        } else if (c == '#' || c == '0') {
            if (!seenDigit)
                APPEND('n');
            seenDigit = YES;
        } else if (c == 0xA4) {
            if (!seenCurrency)
                APPEND('C');
            seenCurrency = YES;
        } else if (c == '%' || c == '(' || c == ')' || c == '-') {
            APPEND((char)c);
        }
    }
#undef APPEND
    if (length < 1 || length > 5)
        return NO;
    shortForm[length] = 0;
    return YES;
}

// The managed number of a formatter style's positive or negative format; -1 when unmatched.
static int32_t PatternNumber(const NativeLocale *locale, NSNumberFormatterStyle style, BOOL isNegative,
                             const NumericPatternTable *table)
{
    NSNumberFormatter *formatter = [[[NSNumberFormatter alloc] init] autorelease];
    [formatter setLocale:locale->locale];
    [formatter setNumberStyle:style];
    NSString *format = isNegative ? [formatter negativeFormat] : [formatter positiveFormat];
    if (!format) {
        UNumberFormatStyle icuStyle = style == NSNumberFormatterCurrencyStyle  ? UNUM_CURRENCY
                                      : style == NSNumberFormatterPercentStyle ? UNUM_PERCENT
                                                                               : UNUM_DECIMAL;
        format = NumberFormatPattern(locale->icuName, icuStyle);
    }
    char shortForm[6];
    if (!format || !NormalizeNumericPattern([format UTF8String], isNegative, shortForm))
        return -1;
    return NumericPatternIndex(table, shortForm);
}

// --- Locale strings ----------------------------------------------------------------------

// Parent name: the identifier up to its last '-' ("und-" names from position 3).
static NSString *ParentName(NSLocale *locale)
{
    NSString *identifier = NativeManagedIdentifier(locale);
    if (!identifier)
        identifier = NativeManagedIdentifier([NSLocale systemLocale]);
    const char *text = identifier ? [identifier UTF8String] : "";
    const char *lastDash = strrchr(text, '-');
    if (!lastDash || lastDash == text)
        return @"";
    size_t start = strncasecmp(text, "und-", 4) == 0 ? 3 : 0;
    size_t length = (size_t)(lastDash - text) - start;
    if (length > kParentNameCapacity)
        length = kParentNameCapacity;
    return [[[NSString alloc] initWithBytes:text + start length:length encoding:NSUTF8StringEncoding] autorelease];
}

static NSString *DisplayNameOf(NSLocale *displayLocale, NSLocale *locale)
{
    return [displayLocale displayNameForKey:NSLocaleIdentifier value:[locale localeIdentifier]];
}

static NSString *NumberFormatterString(NSLocale *locale, int32_t dataId)
{
    NSNumberFormatter *formatter = [[[NSNumberFormatter alloc] init] autorelease];
    [formatter setLocale:locale];
    switch (dataId) {
    case 22: return [formatter currencyDecimalSeparator];
    case 23: return [formatter currencyGroupingSeparator];
    case 80: return [formatter plusSign];
    case 81: return [formatter minusSign];
    case 105: return [formatter notANumberSymbol];
    case 106: return [formatter positiveInfinitySymbol];
    case 107: return [formatter negativeInfinitySymbol];
    case 118: return [formatter percentSymbol];
    case 119: return [formatter perMillSymbol];
    case 19: return [[formatter numberFromString:@"0123456789"] stringValue];
    default: return nil;
    }
}

static NSString *DateFormatterString(NSLocale *locale, int32_t dataId)
{
    NSDateFormatter *formatter = [[[NSDateFormatter alloc] init] autorelease];
    [formatter setLocale:locale];
    return dataId == 40 ? [formatter AMSymbol] : [formatter PMSymbol];
}

static NSString *LocaleString(const NativeLocale *subject, const NativeLocale *english, int32_t dataId)
{
    NSLocale *locale = subject->locale;
    NSString *language = [locale objectForKey:NSLocaleLanguageCode];
    NSString *country = [locale objectForKey:NSLocaleCountryCode];
    switch (dataId) {
    case 2:
    case 114: return DisplayNameOf(english->locale, locale);
    case 115: return DisplayNameOf(locale, locale);
    case 4: return LanguageName(language, subject->icuName);
    case 111:
    case 4097: return LanguageName(language, english->icuName);
    case 8: return CountryName(country, subject->icuName);
    case 4098: return CountryName(country, english->icuName);
    case 4103: return CurrencyName([locale objectForKey:NSLocaleCurrencyCode], english->icuName);
    case 4104: return CurrencyName([locale objectForKey:NSLocaleCurrencyCode], subject->icuName);
    case 14: return [locale objectForKey:NSLocaleDecimalSeparator];
    case 15: return [locale objectForKey:NSLocaleGroupingSeparator];
    case 20: return [locale objectForKey:NSLocaleCurrencySymbol];
    case 21: return [locale objectForKey:NSLocaleCurrencyCode];
    case 19:
    case 22:
    case 23:
    case 80:
    case 81:
    case 105:
    case 106:
    case 107:
    case 118:
    case 119: return NumberFormatterString(locale, dataId);
    case 40:
    case 41: return DateFormatterString(locale, dataId);
    case 89: return language;
    case 90: return country;
    case 103: return ThreeLetterCode(language, NO);
    case 104: return ThreeLetterCode(country, YES);
    case 109: return ParentName(locale);
    default: return nil;
    }
}

// --- Locale integers ---------------------------------------------------------------------

static int32_t FirstWeekRule(int32_t minimalDays)
{
    if (minimalDays == 1)
        return 0;
    if (minimalDays == 7)
        return 1;
    return minimalDays >= 4 ? 2 : -1;
}

static int32_t IsMeasuredInUsUnits(NSLocale *locale)
{
    NativeLocale unitedStates;
    if (!NativeLocaleFromName("en_US", &unitedStates))
        return -1;
    id system = [locale objectForKey:NSLocaleMeasurementSystem];
    return [system isEqual:[unitedStates.locale objectForKey:NSLocaleMeasurementSystem]] ? 1 : 0;
}

static int32_t LocaleInteger(const NativeLocale *locale, int32_t dataId)
{
    switch (dataId) {
    case 13: return IsMeasuredInUsUnits(locale->locale);
    case 17: return NumberFormatAttribute(locale->icuName, UNUM_DECIMAL, UNUM_MAX_FRACTION_DIGITS);
    case 25: return NumberFormatAttribute(locale->icuName, UNUM_CURRENCY, UNUM_MAX_FRACTION_DIGITS);
    case 27: return PatternNumber(locale, NSNumberFormatterCurrencyStyle, NO, &kCurrencyPositivePatterns);
    case 117: return PatternNumber(locale, NSNumberFormatterPercentStyle, NO, &kPercentPositivePatterns);
    case 28: return PatternNumber(locale, NSNumberFormatterCurrencyStyle, YES, &kCurrencyNegativePatterns);
    case 116: return PatternNumber(locale, NSNumberFormatterPercentStyle, YES, &kPercentNegativePatterns);
    case 4112: return PatternNumber(locale, NSNumberFormatterDecimalStyle, YES, &kNumberNegativePatterns);
    case 112: {
        NSString *language = [locale->locale objectForKey:NSLocaleLanguageCode];
        if ([language length] == 0)
            return 0;
        return [NSLocale characterDirectionForLanguage:language] == NSLocaleLanguageDirectionRightToLeft ? 1 : 0;
    }
    case 4108: {
        int32_t firstDay = CalendarAttribute(locale->icuName, UCAL_FIRST_DAY_OF_WEEK);
        return firstDay > 0 ? firstDay - 1 : -1;
    }
    case 4109: return FirstWeekRule(CalendarAttribute(locale->icuName, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK));
    default: return -1;
    }
}

static int32_t GroupingSize(const char *localeName, int32_t dataId, BOOL secondary)
{
    NativeLocale locale;
    if (!NativeLocaleFromName(localeName, &locale))
        return -1;
    UNumberFormatAttribute attribute = secondary ? UNUM_SECONDARY_GROUPING_SIZE : UNUM_GROUPING_SIZE;
    if (dataId == 16)
        return NumberFormatAttribute(locale.icuName, UNUM_DECIMAL, attribute);
    if (dataId == 24)
        return NumberFormatAttribute(locale.icuName, UNUM_CURRENCY, attribute);
    NSNumberFormatter *formatter = [[[NSNumberFormatter alloc] init] autorelease];
    [formatter setLocale:locale.locale];
    return (int32_t)(secondary ? [formatter secondaryGroupingSize] : [formatter groupingSize]);
}

// --- Exported functions --------------------------------------------------------------------

// Each runs body in its own pool; a Foundation raise gives the failure answer.
#define ANSWER_TEXT(body)                                                                          \
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];                                    \
    char *answer = NULL;                                                                           \
    @try {                                                                                         \
        answer = NativeHeapCopy(body);                                                             \
    } @catch (id raised) {                                                                         \
        answer = NativeHeapCopy(nil);                                                              \
    }                                                                                              \
    [pool drain];                                                                                  \
    return answer
#define ANSWER_INTEGER(body)                                                                       \
    NSAutoreleasePool *pool = [[NSAutoreleasePool alloc] init];                                    \
    int32_t answer = -1;                                                                           \
    @try {                                                                                         \
        answer = (body);                                                                           \
    } @catch (id raised) {                                                                         \
        answer = -1;                                                                               \
    }                                                                                              \
    [pool drain];                                                                                  \
    return answer

static NSString *PreferredLocaleName(void)
{
    NSArray *preferred = [NSLocale preferredLanguages];
    if ([preferred count] > 0)
        return [preferred objectAtIndex:0];
    NSLocale *current = [NSLocale currentLocale];
    if (!current)
        return @"";
    NSString *language = [current objectForKey:NSLocaleLanguageCode];
    NSString *country = [current objectForKey:NSLocaleCountryCode];
    if ([language length] > 0 && [country length] > 0)
        return [NSString stringWithFormat:@"%@-%@", language, country];
    return [current localeIdentifier];
}

char *DetectDefaultAppleLocaleName(void)
{
    ANSWER_TEXT(PreferredLocaleName());
}

static NSString *LocaleNameOf(const char *localeName)
{
    NativeLocale locale;
    return NativeLocaleFromName(localeName, &locale) ? NativeManagedIdentifier(locale.locale) : nil;
}

char *GlobalizationNative_GetLocaleNameNative(const char *localeName)
{
    ANSWER_TEXT(LocaleNameOf(localeName));
}

static NSString *LocaleStringOf(const char *localeName, int32_t dataId)
{
    NativeLocale locale, english;
    if (!NativeLocaleFromName(localeName, &locale) || !NativeLocaleFromName("en_GB", &english))
        return nil;
    return LocaleString(&locale, &english, dataId);
}

char *GlobalizationNative_GetLocaleInfoStringNative(const char *localeName, int32_t localeStringData)
{
    ANSWER_TEXT(LocaleStringOf(localeName, localeStringData));
}

static int32_t LocaleIntegerOf(const char *localeName, int32_t dataId)
{
    NativeLocale locale;
    return NativeLocaleFromName(localeName, &locale) ? LocaleInteger(&locale, dataId) : -1;
}

int32_t GlobalizationNative_GetLocaleInfoIntNative(const char *localeName, int32_t localeNumberData)
{
    ANSWER_INTEGER(LocaleIntegerOf(localeName, localeNumberData));
}

int32_t GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative(const char *localeName, int32_t localeGroupingData)
{
    ANSWER_INTEGER(GroupingSize(localeName, localeGroupingData, NO));
}

int32_t GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative(const char *localeName, int32_t localeGroupingData)
{
    ANSWER_INTEGER(GroupingSize(localeName, localeGroupingData, YES));
}

static NSString *TimeFormatOf(const char *localeName, int32_t shortFormat)
{
    NativeLocale locale;
    if (!NativeLocaleFromName(localeName, &locale))
        return nil;
    NSDateFormatterStyle style = shortFormat ? NSDateFormatterShortStyle : NSDateFormatterMediumStyle;
    NSDateFormatter *formatter = [[[NSDateFormatter alloc] init] autorelease];
    [formatter setLocale:locale.locale];
    [formatter setTimeStyle:style];
    [formatter setDateStyle:NSDateFormatterNoStyle];
    NSString *format = [formatter dateFormat];
    return format ? format : NativeIcuDatePattern(locale.icuName, shortFormat ? UDAT_SHORT : UDAT_MEDIUM, UDAT_NONE);
}

char *GlobalizationNative_GetLocaleTimeFormatNative(const char *localeName, int32_t shortFormat)
{
    ANSWER_TEXT(TimeFormatOf(localeName, shortFormat));
}

// Writes the list format; the size written or needed, -3 when the next entry would not fit.
static int32_t WriteLocaleList(NSArray *identifiers, uint16_t *value, int32_t valueLength)
{
    int32_t size = 0;
    for (NSString *identifier in identifiers) {
        NSUInteger length = [identifier length];
        if (length > 0xFFFF || (int64_t)size + (int64_t)length + 1 > INT32_MAX)
            return -3;
        if (value) {
            if ((int64_t)size + (int64_t)length + 1 > valueLength)
                return -3;
            value[size] = (uint16_t)length;
            [identifier getCharacters:(unichar *)value + size + 1 range:NSMakeRange(0, length)];
            for (NSUInteger i = 0; i < length; i++) {
                if (value[size + 1 + i] == '_')
                    value[size + 1 + i] = '-';
            }
        }
        size += (int32_t)length + 1;
    }
    return size;
}

static int32_t LocaleList(uint16_t *value, int32_t valueLength)
{
    NSArray *identifiers = [NSLocale availableLocaleIdentifiers];
    if ([identifiers count] == 0)
        return -1;
    return WriteLocaleList(identifiers, value, valueLength);
}

int32_t GlobalizationNative_GetLocalesNative(uint16_t *value, int32_t valueLength)
{
    ANSWER_INTEGER(LocaleList(value, valueLength));
}
