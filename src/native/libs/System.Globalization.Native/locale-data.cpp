// Locale data on ICU. No state of its own: each call opens and closes the ICU objects it needs.
// Every ICU string written into a caller's buffer is bounded by the capacity the caller gave;
// ASCII results are copied with u_charsToUChars_safe, which refuses what does not fit.
#include "native/libs/System.Globalization.Native/locale-data.h"

#include <stdlib.h>
#include <string.h>
#include <unicode/ucal.h>
#include <unicode/ucurr.h>
#include <unicode/udat.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>
#include <unicode/ures.h>
#include <unicode/ustring.h>

#include "native/libs/System.Globalization.Native/globalization-common.h"
#include "platform/number-patterns.h"
#include "platform/foundation-globalization.h"

// An ICU answer that exactly filled a char buffer has no NUL; treat it as too long.
static void RequireTerminated(UErrorCode* status)
{
    // ICU reports this case as a warning, so U_SUCCESS would let it through. Call this right after
    // ICU fills a char buffer and before anything reads the buffer as a C string, or the read
    // would run past its end.
    if (*status == U_STRING_NOT_TERMINATED_WARNING)
        *status = U_BUFFER_OVERFLOW_ERROR;
}

// --- Number patterns ---------------------------------------------------------------------

// Selects the positive part (before the last ';') or negative part (after it) of a pattern.
static void SelectPatternPart(const UChar* pattern, int32_t length, bool isNegative, int32_t* start, int32_t* end)
{
    // For "#,##0.00;(#,##0.00)" the separator is at index 8, so the positive part is [0, 8) and
    // the negative part starts at 9. The end is exclusive.
    int32_t separator = -1;
    for (int32_t i = 0; i < length; i++) {
        if (pattern[i] == ';')
            separator = i;
    }
    *start = 0;
    *end = length;
    // Without a separator both parts are the whole pattern. GetShortPatternForm then has to add
    // the minus sign itself, because nothing in the text marks the number as negative.
    if (separator >= 0) {
        if (isNegative)
            *start = separator + 1;
        else
            *end = separator;
    }
}

// Tells whether a negative part already shows that it is negative. A pattern with no part of its
// own for negatives normally has none of these characters, and then the caller supplies the '-'.
static bool HasSignOrParenthesis(const UChar* part, int32_t length)
{
    for (int32_t i = 0; i < length; i++) {
        if (part[i] == '-' || part[i] == '(' || part[i] == ')')
            return true;
    }
    return false;
}

// Reduces an ICU pattern to a few marks that can be looked up in a table: 'n' for the number, 'C'
// for the currency sign, and space, '%', '-', '(' and ')' as themselves. For
// "¤#,##0.00;(¤#,##0.00)" the negative form is "(Cn)"; for "#,##0.00 ¤", which has no separator,
// it is "-n C". Returns false when the result is empty or longer than five characters.
bool GetShortPatternForm(const UChar* pattern, int32_t patternLength, bool isNegative, char shortForm[6])
{
    int32_t start, end;
    SelectPatternPart(pattern, patternLength, isNegative, &start, &end);
    int32_t length = 0;
    bool seenSpace = false, seenDigit = false, seenCurrency = false;
    auto append = [&](char c) {
        // Writing stops at the end of the array but counting goes on, so a form that is too long
        // is noticed after the loop instead of being cut off and matched by mistake.
        if (length < 6)
            shortForm[length] = c;
        length++;
    };
    // This has to come before the loop so that the added sign leads the form, as in "-n".
    if (isNegative && !HasSignOrParenthesis(pattern + start, end - start))
        append('-');
    for (int32_t i = start; i < end; i++) {
        UChar c = pattern[i];
        // A no-break space counts as a plain space, since the form has one mark for both. Only the
        // first space of the part is kept.
        if (c == ' ' || c == 0x00A0) {
            if (!seenSpace)
                append(' ');
            seenSpace = true;
        } else if (c == '#' || c == '0') {
            // The first '#' or '0' stands for the whole number and later ones are dropped. Commas
            // and points match no branch and vanish, so "#,##0.00" becomes a single 'n'.
            if (!seenDigit)
                append('n');
            seenDigit = true;
        } else if (c == 0x00A4) {
            if (!seenCurrency)
                append('C');
            seenCurrency = true;
        } else if (c == '%' || c == '(' || c == ')' || c == '-') {
            // These marks are copied each time they occur, unlike the ones above, because an
            // opening and a closing parenthesis both matter. The cast loses nothing, as the value
            // is one of four ASCII characters.
            append(static_cast<char>(c));
        }
    }
    // Five characters is the limit because the sixth place of shortForm holds the terminator
    // written below.
    if (length < 1 || length > 5)
        return false;
    shortForm[length] = 0;
    return true;
}

// Fetches the format's pattern from ICU, shortens it and looks it up among the given entries.
// Returns -1 when the pattern can't be fetched, stored or shortened. The format stays open and
// remains the caller's.
int32_t GetNumericPattern(const UNumberFormat* pNumberFormat, const char* const pattern[], int32_t patternsCount,
                          bool isNegative)
{
    UErrorCode ignore = U_ZERO_ERROR;
    // With no buffer, ICU only reports the length it needs and sets an overflow error, which is
    // expected here. The false argument asks for the non-localized pattern, whose fixed characters
    // such as '#', '0' and ';' are what the code above looks for.
    int32_t length = unum_toPattern(pNumberFormat, false, nullptr, 0, &ignore);
    if (length < 0)
        return -1;
    UChar* icuPattern = static_cast<UChar*>(calloc(static_cast<size_t>(length) + 1, sizeof(UChar)));
    if (icuPattern == nullptr)
        return -1;
    // The second call needs a fresh status: ICU functions return at once when they are handed one
    // that already holds an error, and the sizing call has left one in the other variable.
    UErrorCode err = U_ZERO_ERROR;
    unum_toPattern(pNumberFormat, false, icuPattern, length + 1, &err);
    char shortForm[6];
    bool classified = U_SUCCESS(err) && GetShortPatternForm(icuPattern, length, isNegative, shortForm);
    free(icuPattern);
    if (!classified)
        return -1;
    NumericPatternTable table = {pattern, patternsCount};
    return NumericPatternIndex(&table, shortForm);
}

// Turns a failed lookup into defaultIndex, so callers get a usable index in either case. A null
// format is allowed and goes straight to the default.
int32_t GetPatternIndexOfFormat(const UNumberFormat* format, const NumericPatternTable* table, bool isNegative,
                                int32_t defaultIndex)
{
    int32_t index = format != nullptr ? GetNumericPattern(format, table->entries, table->count, isNegative) : -1;
    return index >= 0 ? index : defaultIndex;
}

// The pattern index of a number format of the given style, or the default when the format
// cannot be opened or its pattern matches no entry.
static int32_t GetPatternIndexOrDefault(const char* locale, UNumberFormatStyle style, const NumericPatternTable& table,
                                        bool isNegative, int32_t defaultIndex)
{
    // This status stays local. A format that fails to open yields the default index, and the
    // callers in GetLocaleIntForId still report success.
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(style, nullptr, 0, locale, nullptr, &status);
    // The index is worked out before the format is closed, since the lookup reads the pattern from
    // the open format.
    int32_t index = GetPatternIndexOfFormat(U_SUCCESS(status) ? format : nullptr, &table, isNegative, defaultIndex);
    if (format != nullptr)
        unum_close(format);
    return index;
}

// --- Locale strings ----------------------------------------------------------------------

static UErrorCode GetLocaleInfoDecimalFormatSymbol(const char* locale, UNumberFormatSymbol symbol, UChar* value,
                                                   int32_t valueLength)
{
    // The format is closed whenever the pointer is set, not only on success, and the status of the
    // open or of the symbol query goes back unchanged.
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, locale, nullptr, &status);
    if (U_SUCCESS(status))
        unum_getSymbol(format, symbol, value, valueLength, &status);
    if (format != nullptr)
        unum_close(format);
    return status;
}

// Writes one digit symbol into value, starting at the offset given by digit, which is a position
// in the buffer and not the digit's numeric value. symbolLength receives the UTF-16 units used, so
// the caller can move on; a digit outside the Basic Multilingual Plane takes two.
static UErrorCode GetDigitSymbol(const char* locale, UErrorCode previousStatus, UNumberFormatSymbol symbol,
                                 int32_t digit, UChar* value, int32_t valueLength, int32_t* symbolLength)
{
    // An earlier failure is handed back before symbolLength is touched, so the caller has to set
    // that variable itself.
    if (U_FAILURE(previousStatus))
        return previousStatus;
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, locale, nullptr, &status);
    *symbolLength = 0;
    if (U_SUCCESS(status))
        *symbolLength = unum_getSymbol(format, symbol, value + digit, valueLength - digit, &status);
    if (format != nullptr)
        unum_close(format);
    return status;
}

// The order of this array is the order of the digits in the output. Zero is missing because
// GetNativeDigits fetches it first, into the start of the buffer.
static const UNumberFormatSymbol s_digitSymbols[] = {
    UNUM_ONE_DIGIT_SYMBOL, UNUM_TWO_DIGIT_SYMBOL,   UNUM_THREE_DIGIT_SYMBOL, UNUM_FOUR_DIGIT_SYMBOL,
    UNUM_FIVE_DIGIT_SYMBOL, UNUM_SIX_DIGIT_SYMBOL,  UNUM_SEVEN_DIGIT_SYMBOL, UNUM_EIGHT_DIGIT_SYMBOL,
    UNUM_NINE_DIGIT_SYMBOL};

// The ten native digits, each followed by U+FFFF, as far as the buffer allows.
static UErrorCode GetNativeDigits(const char* locale, UChar* value, int32_t valueLength)
{
    // With one-unit digits the result is '0', U+FFFF, '1', U+FFFF and so on. After zero the length
    // is 1, each further digit adds 2 to reach 19, and the last separator makes it 20. With the
    // terminator a complete list takes 21 units.
    UErrorCode status = U_ZERO_ERROR;
    UNumberFormat* format = unum_open(UNUM_DECIMAL, nullptr, 0, locale, nullptr, &status);
    int32_t length = 0;
    if (U_SUCCESS(status))
        length = unum_getSymbol(format, UNUM_ZERO_DIGIT_SYMBOL, value, valueLength, &status);
    if (format != nullptr)
        unum_close(format);
    for (UNumberFormatSymbol symbol : s_digitSymbols) {
        // The margin of three leaves room for a separator and a digit, with space after them for
        // the closing separator and the terminator. In the one-unit case the length is 17 before
        // the last digit, so a capacity of 21 still passes (17 < 18) and 20 does not.
        if (U_FAILURE(status) || length >= valueLength - 3)
            break;
        value[length++] = 0xFFFF;
        int32_t symbolLength = 0;
        status = GetDigitSymbol(locale, status, symbol, length, value, valueLength, &symbolLength);
        length += symbolLength;
    }
    if (U_SUCCESS(status)) {
        // Both writes are checked on their own, because longer digit symbols may have used up the
        // margin kept in the loop.
        if (length < valueLength)
            value[length++] = 0xFFFF;
        if (length < valueLength)
            value[length] = 0;
    }
    return status;
}

// Finds the locale's currency code and then its long name, in the locale's own language or in
// English. Nothing is written to value unless the whole name and its terminator fit.
static UErrorCode GetLocaleCurrencyName(const char* locale, bool nativeName, UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    // Room for a three-letter ISO 4217 code, such as "USD", and its terminator.
    UChar currencyCode[4];
    ucurr_forLocale(locale, currencyCode, 4, &status);
    if (status == U_STRING_NOT_TERMINATED_WARNING)
        status = U_ZERO_ERROR;
    if (U_FAILURE(status))
        return status;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    // The returned name belongs to ICU and must not be freed. Its length comes back separately and
    // does not count the terminator.
    const UChar* name = ucurr_getName(currencyCode, nativeName ? locale : "en_US", UCURR_LONG_NAME, &isChoiceFormat,
                                      &length, &status);
    if (U_FAILURE(status))
        return status;
    if (length >= valueLength)
        return U_BUFFER_OVERFLOW_ERROR;
    // Copying exactly length units brings no terminator along, so the next statement adds it. The
    // check above keeps that index inside the buffer.
    u_strncpy(value, name, length);
    value[length] = 0;
    return status;
}

// Reads one entry of ICU's AM/PM symbol list, where index 0 is AM and 1 is PM. The date and time
// styles passed to udat_open don't matter, because only the symbols are read and nothing is
// formatted.
static UErrorCode GetLocaleInfoAmPm(const char* locale, bool am, UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(UDAT_DEFAULT, UDAT_DEFAULT, locale, nullptr, 0, nullptr, 0, &status);
    if (U_SUCCESS(status))
        udat_getSymbols(format, UDAT_AM_PMS, am ? 0 : 1, value, valueLength, &status);
    if (format != nullptr)
        udat_close(format);
    return status;
}

using TwoLetterCode = int32_t (*)(const char* locale, char* buffer, int32_t capacity, UErrorCode* err);

// Asks ICU for the length, allocates that much and asks again, so the code is not assumed to have
// two letters. A locale without a country has length 0 and gives an empty string, not an error.
static UErrorCode GetTwoLetterCode(const char* locale, TwoLetterCode get, UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = get(locale, nullptr, 0, &status);
    // Clears the overflow error that the sizing call is expected to leave; otherwise the second
    // call would do nothing.
    status = U_ZERO_ERROR;
    char* buffer = static_cast<char*>(calloc(static_cast<size_t>(length) + 1, 1));
    if (buffer == nullptr)
        return U_MEMORY_ALLOCATION_ERROR;
    get(locale, buffer, length + 1, &status);
    RequireTerminated(&status);
    u_charsToUChars_safe(buffer, value, valueLength, &status);
    free(buffer);
    return status;
}

// Copies a code that ICU returned as a pointer. ICU answers with an empty string when it knows no
// three-letter code, and that counts as a failure here, while GetTwoLetterCode passes an empty
// result on.
static UErrorCode GetThreeLetterCode(const char* code, UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    if (code == nullptr || code[0] == 0)
        return U_ILLEGAL_ARGUMENT_ERROR;
    u_charsToUChars_safe(code, value, valueLength, &status);
    return status;
}

// ICU cuts the last part off the name, so "en_US" gives "en", and "en" gives an empty string.
// FixupLocaleName works on UTF-16 text, so it has to run after the copy into value.
static UErrorCode GetParentName(const char* locale, UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    char parent[ULOC_FULLNAME_CAPACITY];
    uloc_getParent(locale, parent, ULOC_FULLNAME_CAPACITY, &status);
    RequireTerminated(&status);
    u_charsToUChars_safe(parent, value, valueLength, &status);
    if (U_SUCCESS(status))
        FixupLocaleName(value, valueLength);
    return status;
}

using DisplayNameQuery = int32_t (*)(const char* locale, const char* displayLocale, UChar* value, int32_t capacity,
                                     UErrorCode* status);

// A display name in displayLocale; when ICU can only answer from its root data, in English.
static UErrorCode GetDisplayNameOrEnglish(DisplayNameQuery query, const char* locale, const char* displayLocale,
                                          UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    query(locale, displayLocale, value, valueLength, &status);
    // This status is a warning, so a plain success check would accept the root answer. The second
    // query overwrites value and its status replaces the first.
    if (status == U_USING_DEFAULT_WARNING) {
        status = U_ZERO_ERROR;
        query(locale, "en", value, valueLength, &status);
    }
    return status;
}

// Converts the UI locale name to ICU's form and uses it as the display language. If the conversion
// fails, that error is returned and value is left alone.
static UErrorCode GetDisplayNameInUILocale(DisplayNameQuery query, const char* locale, const UChar* uiLocaleName,
                                           UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    char uiLocale[ULOC_FULLNAME_CAPACITY];
    GetLocale(uiLocaleName, uiLocale, ULOC_FULLNAME_CAPACITY, false, &status);
    if (U_FAILURE(status))
        return status;
    return GetDisplayNameOrEnglish(query, locale, uiLocale, value, valueLength);
}

// Maps an id to the ICU symbol that answers it. On false, symbol is left unset, so the caller must
// check the result before using it.
static bool GetNumberSymbolForId(int32_t id, UNumberFormatSymbol* symbol)
{
    switch (id) {
    case LocaleString_DecimalSeparator: *symbol = UNUM_DECIMAL_SEPARATOR_SYMBOL; return true;
    case LocaleString_ThousandSeparator: *symbol = UNUM_GROUPING_SEPARATOR_SYMBOL; return true;
    case LocaleString_MonetarySymbol: *symbol = UNUM_CURRENCY_SYMBOL; return true;
    case LocaleString_Iso4217MonetarySymbol: *symbol = UNUM_INTL_CURRENCY_SYMBOL; return true;
    case LocaleString_MonetaryDecimalSeparator: *symbol = UNUM_MONETARY_SEPARATOR_SYMBOL; return true;
    case LocaleString_MonetaryThousandSeparator: *symbol = UNUM_MONETARY_GROUPING_SEPARATOR_SYMBOL; return true;
    case LocaleString_PositiveSign: *symbol = UNUM_PLUS_SIGN_SYMBOL; return true;
    case LocaleString_NegativeSign: *symbol = UNUM_MINUS_SIGN_SYMBOL; return true;
    case LocaleString_NaNSymbol: *symbol = UNUM_NAN_SYMBOL; return true;
    case LocaleString_PositiveInfinitySymbol: *symbol = UNUM_INFINITY_SYMBOL; return true;
    case LocaleString_PercentSymbol: *symbol = UNUM_PERCENT_SYMBOL; return true;
    case LocaleString_PerMilleSymbol: *symbol = UNUM_PERMILL_SYMBOL; return true;
    default: return false;
    }
}

static UErrorCode GetLocaleStringForId(const char* locale, int32_t id, UChar* value, int32_t valueLength,
                                       const UChar* uiLocaleName)
{
    UNumberFormatSymbol symbol;
    // Ids answered by a plain number symbol are dealt with first; the switch below handles those
    // that need a query of their own.
    if (GetNumberSymbolForId(id, &symbol))
        return GetLocaleInfoDecimalFormatSymbol(locale, symbol, value, valueLength);
    switch (id) {
    case LocaleString_LocalizedDisplayName:
        return GetDisplayNameInUILocale(uloc_getDisplayName, locale, uiLocaleName, value, valueLength);
    case LocaleString_UILanguageName:
        return GetDisplayNameInUILocale(uloc_getDisplayLanguage, locale, uiLocaleName, value, valueLength);
    case LocaleString_LocalizedLanguageName:
        // The locale is passed twice, as the subject and as the display language, so the name
        // comes back in the locale's own language. The UI language variant above takes
        // uiLocaleName instead.
        return GetDisplayNameOrEnglish(uloc_getDisplayLanguage, locale, locale, value, valueLength);
    case LocaleString_LocalizedCountryName:
        return GetDisplayNameOrEnglish(uloc_getDisplayCountry, locale, locale, value, valueLength);
    case LocaleString_NativeDisplayName:
        return GetDisplayNameOrEnglish(uloc_getDisplayName, locale, locale, value, valueLength);
    // The English names skip GetDisplayNameOrEnglish, since its fallback would only repeat the
    // same query in "en".
    case LocaleString_EnglishDisplayName: {
        UErrorCode status = U_ZERO_ERROR;
        uloc_getDisplayName(locale, "en", value, valueLength, &status);
        return status;
    }
    case LocaleString_EnglishLanguageName: {
        UErrorCode status = U_ZERO_ERROR;
        uloc_getDisplayLanguage(locale, "en", value, valueLength, &status);
        return status;
    }
    case LocaleString_EnglishCountryName: {
        UErrorCode status = U_ZERO_ERROR;
        uloc_getDisplayCountry(locale, "en", value, valueLength, &status);
        return status;
    }
    case LocaleString_Digits:
        return GetNativeDigits(locale, value, valueLength);
    case LocaleString_AMDesignator:
    case LocaleString_PMDesignator:
        return GetLocaleInfoAmPm(locale, id == LocaleString_AMDesignator, value, valueLength);
    case LocaleString_Iso639LanguageTwoLetterName:
        return GetTwoLetterCode(locale, uloc_getLanguage, value, valueLength);
    case LocaleString_Iso3166CountryTwoLetterName:
        return GetTwoLetterCode(locale, uloc_getCountry, value, valueLength);
    case LocaleString_Iso639LanguageThreeLetterName:
        return GetThreeLetterCode(uloc_getISO3Language(locale), value, valueLength);
    case LocaleString_Iso3166CountryThreeLetterName:
        return GetThreeLetterCode(uloc_getISO3Country(locale), value, valueLength);
    case LocaleString_ParentName:
        return GetParentName(locale, value, valueLength);
    case LocaleString_EnglishCurrencyName:
    case LocaleString_NativeCurrencyName:
        return GetLocaleCurrencyName(locale, id == LocaleString_NativeCurrencyName, value, valueLength);
    default:
        return U_UNSUPPORTED_ERROR;
    }
}

int32_t GlobalizationNative_GetLocaleInfoString(const UChar* localeName, int32_t localeStringData, UChar* value,
                                                int32_t valueLength, const UChar* uiLocaleName)
{
    // A zero capacity gets past this check, so the helpers have to bound their own writes.
    if (value == nullptr || valueLength < 0)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &status);
    if (U_FAILURE(status))
        return false;
    return UErrorCodeToBool(GetLocaleStringForId(locale, localeStringData, value, valueLength, uiLocaleName));
}

// --- Locale integers ---------------------------------------------------------------------

static int32_t GetNumberFormatAttribute(const char* locale, UNumberFormatStyle style, UNumberFormatAttribute attribute,
                                        UErrorCode* status)
{
    // On failure the result is 0, which can also be a real value, for example for a currency
    // without decimals. Callers must look at status to tell the two apart.
    UNumberFormat* format = unum_open(style, nullptr, 0, locale, nullptr, status);
    int32_t result = U_SUCCESS(*status) ? unum_getAttribute(format, attribute) : 0;
    if (format != nullptr)
        unum_close(format);
    return result;
}

static int32_t GetCalendarAttribute(const char* locale, UCalendarAttribute attribute, UErrorCode* status)
{
    // The null zone id selects ICU's default time zone. The week settings read through this
    // function come from the locale, so the zone has no effect on them.
    UCalendar* calendar = ucal_open(nullptr, 0, locale, UCAL_DEFAULT, status);
    int32_t result = U_SUCCESS(*status) ? ucal_getAttribute(calendar, attribute) : 0;
    if (calendar != nullptr)
        ucal_close(calendar);
    return result;
}

// Converts ICU's minimum number of days in the first week to a rule number: 1 gives 0, 7 gives 1,
// and other values from 4 up give 2. The test for 7 must come before the one for 4 and above, or a
// full first week would also give 2. Values such as 2 or 3 have no rule and set an error.
int32_t FirstWeekOfYearRule(int32_t minimalDays, UErrorCode* status)
{
    if (minimalDays == 1)
        return 0;
    if (minimalDays == 7)
        return 1;
    if (minimalDays >= 4)
        return 2;
    *status = U_UNSUPPORTED_ERROR;
    return 0;
}

static int32_t GetFirstWeekOfYearRule(const char* locale, UErrorCode* status)
{
    int32_t minimalDays = GetCalendarAttribute(locale, UCAL_MINIMAL_DAYS_IN_FIRST_WEEK, status);
    return U_SUCCESS(*status) ? FirstWeekOfYearRule(minimalDays, status) : 0;
}

// Answers one integer query. Failures are reported through status, except in the pattern cases,
// which fall back to a default index. The returned number means something only while status is a
// success.
static int32_t GetLocaleIntForId(const char* locale, int32_t id, UErrorCode* status)
{
    switch (id) {
    case LocaleNumber_LanguageId:
        return static_cast<int32_t>(uloc_getLCID(locale));
    case LocaleNumber_MeasurementSystem:
        // The US system gives 1; other systems, including ICU's separate UK one, give 0.
        return ulocdata_getMeasurementSystem(locale, status) == UMS_US ? 1 : 0;
    case LocaleNumber_FractionalDigitsCount:
        return GetNumberFormatAttribute(locale, UNUM_DECIMAL, UNUM_MAX_FRACTION_DIGITS, status);
    case LocaleNumber_MonetaryFractionalDigitsCount:
        return GetNumberFormatAttribute(locale, UNUM_CURRENCY, UNUM_MAX_FRACTION_DIGITS, status);
    case LocaleNumber_PositiveMonetaryNumberFormat:
        return GetPatternIndexOrDefault(locale, UNUM_CURRENCY, kCurrencyPositivePatterns, false, 0);
    case LocaleNumber_NegativeMonetaryNumberFormat:
        return GetPatternIndexOrDefault(locale, UNUM_CURRENCY, kCurrencyNegativePatterns, true, 0);
    case LocaleNumber_ReadingLayout:
        return uloc_getCharacterOrientation(locale, status) == ULOC_LAYOUT_RTL ? 1 : 0;
    case LocaleNumber_NegativePercentFormat:
        return GetPatternIndexOrDefault(locale, UNUM_PERCENT, kPercentNegativePatterns, true, 0);
    case LocaleNumber_PositivePercentFormat:
        return GetPatternIndexOrDefault(locale, UNUM_PERCENT, kPercentPositivePatterns, false, 0);
    case LocaleNumber_FirstDayofWeek:
        // ICU numbers the days from Sunday = 1, and the result counts from Sunday = 0, so Monday
        // goes from 2 to 1. If the calendar query fails this gives -1, which the caller drops
        // because status holds the error.
        return GetCalendarAttribute(locale, UCAL_FIRST_DAY_OF_WEEK, status) - 1;
    case LocaleNumber_FirstWeekOfYear:
        return GetFirstWeekOfYearRule(locale, status);
    case LocaleNumber_NegativeNumberFormat:
        // The default here is 1, unlike the 0 used by the other pattern queries.
        return GetPatternIndexOrDefault(locale, UNUM_DECIMAL, kNumberNegativePatterns, true, 1);
    default:
        *status = U_UNSUPPORTED_ERROR;
        return 0;
    }
}

int32_t GlobalizationNative_GetLocaleInfoInt(const UChar* localeName, int32_t localeNumberData, int32_t* value)
{
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &status);
    if (U_FAILURE(status))
        return false;
    int32_t result = GetLocaleIntForId(locale, localeNumberData, &status);
    // The caller's value is written only on success, so a failed query leaves what was there
    // before.
    if (U_SUCCESS(status))
        *value = result;
    return UErrorCodeToBool(status);
}

// Reads the size of the group next to the decimal separator and the size of the groups beyond it.
// In Hindi (India), where a number looks like 12,34,567, these are 3 and 2. Both outputs stay
// untouched if the id is unknown or the format can't be opened.
int32_t GlobalizationNative_GetLocaleInfoGroupingSizes(const UChar* localeName, int32_t localeGroupingData,
                                                       int32_t* primaryGroupSize, int32_t* secondaryGroupSize)
{
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &status);
    if (U_FAILURE(status))
        return false;
    UNumberFormatStyle style;
    if (localeGroupingData == LocaleNumber_Digit)
        style = UNUM_DECIMAL;
    else if (localeGroupingData == LocaleNumber_Monetary)
        style = UNUM_CURRENCY;
    else
        return UErrorCodeToBool(U_UNSUPPORTED_ERROR);
    UNumberFormat* format = unum_open(style, nullptr, 0, locale, nullptr, &status);
    if (U_SUCCESS(status)) {
        *primaryGroupSize = unum_getAttribute(format, UNUM_GROUPING_SIZE);
        *secondaryGroupSize = unum_getAttribute(format, UNUM_SECONDARY_GROUPING_SIZE);
    }
    if (format != nullptr)
        unum_close(format);
    return UErrorCodeToBool(status);
}

// --- Locale names ------------------------------------------------------------------------

int32_t GlobalizationNative_GetLocales(UChar* value, int32_t valueLength)
{
    // Each locale is stored as one unit holding the name's length, followed by the name without a
    // terminator. "en_US" becomes 5, 'e', 'n', '-', 'U', 'S' and takes six units. With a null
    // value nothing is written and the total is still returned, so a caller can measure first and
    // fill on a second call.
    int32_t localeCount = uloc_countAvailable();
    if (localeCount < 1)
        return -1;
    int32_t totalLength = 0;
    for (int32_t i = 0; i < localeCount; i++) {
        const char* name = uloc_getAvailable(i);
        size_t length = name != nullptr ? strlen(name) : 0;
        // The length has to fit into a single 16-bit unit, hence the upper limit. The error
        // results differ: -1 when ICU lists no locales, -2 for an unusable name, -3 for a buffer
        // that is too small.
        if (length == 0 || length > 0xFFFF)
            return -2;
        int32_t entryLength = static_cast<int32_t>(length) + 1;
        if (value != nullptr) {
            // Compares the space left with the whole entry, so an entry is never written in part.
            // Entries stored before this point remain in the buffer when -3 is returned.
            if (valueLength - totalLength < entryLength)
                return -3;
            value[totalLength] = static_cast<UChar>(length);
            for (size_t j = 0; j < length; j++)
                value[totalLength + 1 + static_cast<int32_t>(j)] = name[j] == '_' ? u'-' : static_cast<UChar>(name[j]);
        }
        totalLength += entryLength;
    }
    return totalLength;
}

int32_t GlobalizationNative_GetLocaleName(const UChar* localeName, UChar* value, int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    int32_t length = GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, true, &status);
    // The length doesn't count the terminator, so a name of five characters needs a capacity of at
    // least six; an equal length is already too long.
    if (U_SUCCESS(status) && length >= valueLength)
        status = U_BUFFER_OVERFLOW_ERROR;
    u_charsToUChars_safe(locale, value, valueLength, &status);
    if (U_SUCCESS(status))
        FixupLocaleName(value, valueLength);
    return UErrorCodeToBool(status);
}

// ICU's default locale, or the platform's preferred one when ICU only knows the POSIX locale.
// *detected receives a platform string the caller frees.
static const char* ChooseDefaultLocale(char** detected)
{
    // This pointer belongs to ICU, while a platform string belongs to the caller. The function may
    // return either one, so the caller frees detected and not the return value.
    const char* defaultLocale = uloc_getDefault();
    *detected = nullptr;
    if (strcmp(defaultLocale, "en_US_POSIX") != 0 && defaultLocale[0] != 0)
        return defaultLocale;
    const VornFoundationGlobalizationCalls& ns = *vorn_foundation_globalization_calls();
    if (ns.DetectDefaultAppleLocaleName != nullptr)
        *detected = ns.DetectDefaultAppleLocaleName();
    // If the platform has no answer, ICU's own default is used after all, even when it is the
    // POSIX locale.
    return *detected != nullptr ? *detected : defaultLocale;
}

// Appends '_' and the locale's collation keyword value (if any) after the name in value.
static void AppendCollationKeyword(const char* locale, int32_t nameLength, UChar* value, int32_t valueLength,
                                   UErrorCode* status)
{
    char collation[96];
    // A locale without the keyword gives a length of 0, and the name in value is left as it is.
    int32_t collationLength = uloc_getKeywordValue(locale, "collation", collation, sizeof collation, status);
    RequireTerminated(status);
    if (U_FAILURE(*status) || collationLength <= 0)
        return;
    // There must be room for the '_' and at least one unit after it. With a name of 5 units, a
    // capacity of 6 is refused here; with 7 the copy below gets a single unit to work with.
    if (nameLength >= valueLength - 1) {
        *status = U_BUFFER_OVERFLOW_ERROR;
        return;
    }
    // The '_' replaces the name's terminator and the copied keyword value brings a new one. For
    // "de_DE@collation=phonebook" the base name has 5 units, so '_' goes to index 5 and
    // "phonebook" starts at index 6.
    value[nameLength] = '_';
    u_charsToUChars_safe(collation, value + nameLength + 1, valueLength - nameLength - 1, status);
}

int32_t GlobalizationNative_GetDefaultLocaleName(UChar* value, int32_t valueLength)
{
    char* detected = nullptr;
    const char* defaultLocale = ChooseDefaultLocale(&detected);
    UErrorCode status = U_ZERO_ERROR;
    char baseName[ULOC_FULLNAME_CAPACITY];
    // The base name leaves out the keywords after '@', so the collation has to be read later from
    // defaultLocale and not from baseName.
    int32_t baseLength = uloc_getBaseName(defaultLocale, baseName, ULOC_FULLNAME_CAPACITY, &status);
    RequireTerminated(&status);
    if (U_SUCCESS(status) && baseLength >= valueLength)
        status = U_BUFFER_OVERFLOW_ERROR;
    u_charsToUChars_safe(baseName, value, valueLength, &status);
    if (U_SUCCESS(status)) {
        // The name is fixed up before the keyword is added, so the '_' in front of the collation
        // is not part of the text handed to FixupLocaleName. baseLength is used again afterwards,
        // which relies on the fixup keeping the length.
        FixupLocaleName(value, valueLength);
        AppendCollationKeyword(defaultLocale, baseLength, value, valueLength, &status);
    }
    // defaultLocale may point to this string, so it can be freed only after the last use above.
    // When ICU's default was used, the pointer is null and free does nothing.
    free(detected);
    return UErrorCodeToBool(status);
}

int32_t GlobalizationNative_IsPredefinedLocale(const UChar* localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &status);
    if (U_FAILURE(status))
        return false;
    UResourceBundle* bundle = ures_open(nullptr, locale, &status);
    if (bundle != nullptr)
        ures_close(bundle);
    // Compares with U_ZERO_ERROR instead of using U_SUCCESS, because ICU opens a parent or root
    // bundle for a locale it lacks and reports that only as a warning. Such a locale must not
    // count as predefined.
    return status == U_ZERO_ERROR;
}

int32_t GlobalizationNative_GetLocaleTimeFormat(const UChar* localeName, int32_t shortFormat, UChar* value,
                                                int32_t valueLength)
{
    UErrorCode status = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &status);
    if (U_FAILURE(status))
        return false;
    UDateFormatStyle style = shortFormat != 0 ? UDAT_SHORT : UDAT_MEDIUM;
    // udat_open takes the time style first and the date style second, so UDAT_NONE leaves a
    // pattern with the time alone. The medium style adds seconds to what the short one shows.
    UDateFormat* format = udat_open(style, UDAT_NONE, locale, nullptr, 0, nullptr, 0, &status);
    if (U_SUCCESS(status))
        udat_toPattern(format, false, value, valueLength, &status);
    if (format != nullptr)
        udat_close(format);
    return UErrorCodeToBool(status);
}
