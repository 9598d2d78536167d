// What the globalisation library asks of the platform's Foundation classes: the main bundle's
// directory and resources (NSBundle), the user's preferred locale (NSLocale), and the
// Foundation-backed rows of its entry table (locale data, comparison, search, casing and calendar
// data over NSLocale, the formatters, NSCalendar, NSRegularExpression and NSString).
// The engine's libraries implement none of them: the Foundation stand-in (or a test double)
// installs its table before main runs. Until then every entry is null, and a caller tests an
// entry before calling it; an absent entry means the platform has no answer.
// Every string returned is a newly malloc'd UTF-8 copy that the caller frees.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The result of the Foundation-backed index search, returned by value in one register: location
// in the low half, length in the high. Location -1: not found; -2: invalid options; -3: found in
// the canonical forms but not locatable in the source as passed in.
typedef struct GlobalizationRange {
    int32_t location;
    int32_t length;
} GlobalizationRange;

typedef struct VornFoundationGlobalizationCalls {
    // The main bundle's bundlePath, or null when there is no main bundle.
    char* (*NSBundle_mainBundle_bundlePath)(void);
    // The main bundle's pathForResource:ofType: for the resource name and type, or null when the
    // bundle holds no such resource.
    char* (*NSBundle_mainBundle_pathForResource_ofType)(const char* name, const char* type);
    // The user's preferred locale name as Foundation reports it (first preferred language, else
    // the current locale's language and country); the empty string when there is none.
    char* (*DetectDefaultAppleLocaleName)(void);

    // The entry table's Foundation rows, in row order.
    // Casing, code point by code point, into a destination of the given capacity: 0, or 2 when it
    // is too small (the units that fitted are written).
    int32_t (*GlobalizationNative_ChangeCaseInvariantNative)(const uint16_t* lpSrc, int32_t cwSrcLength,
                                                             uint16_t* lpDst, int32_t cwDstLength, int32_t bToUpper);
    int32_t (*GlobalizationNative_ChangeCaseNative)(const uint16_t* localeName, int32_t lNameLength,
                                                    const uint16_t* lpSrc, int32_t cwSrcLength, uint16_t* lpDst,
                                                    int32_t cwDstLength, int32_t bToUpper);
    // Comparison and search over UTF-16 texts with lengths; the locale name is UTF-16 with a
    // length (none or empty: the system locale). Options other than ignore case (1), ignore
    // non-spacing marks (2), ignore width (16) and 0x20000000 give -2.
    int32_t (*GlobalizationNative_CompareStringNative)(const uint16_t* localeName, int32_t lNameLength,
                                                       const uint16_t* lpStr1, int32_t cwStr1Length,
                                                       const uint16_t* lpStr2, int32_t cwStr2Length, int32_t options);
    int32_t (*GlobalizationNative_EndsWithNative)(const uint16_t* localeName, int32_t lNameLength,
                                                  const uint16_t* lpSuffix, int32_t cwSuffixLength,
                                                  const uint16_t* lpSource, int32_t cwSourceLength, int32_t options);
    // Calendar data for a UTF-8 locale name and a managed calendar identifier: the datum (lists
    // joined with "||") as a UTF-8 text the caller frees, or null when there is none.
    char* (*GlobalizationNative_GetCalendarInfoNative)(const char* localeName, int32_t calendarId, int32_t dataType);
    // Locale data. Names are UTF-8; text results are the caller's to free, the empty string when
    // there is no answer; integer results are -1 when there is none.
    int32_t (*GlobalizationNative_GetLocaleInfoIntNative)(const char* localeName, int32_t localeNumberData);
    int32_t (*GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative)(const char* localeName,
                                                                          int32_t localeGroupingData);
    int32_t (*GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative)(const char* localeName,
                                                                            int32_t localeGroupingData);
    char* (*GlobalizationNative_GetLocaleInfoStringNative)(const char* localeName, int32_t localeStringData);
    char* (*GlobalizationNative_GetLocaleNameNative)(const char* localeName);
    // The locale list (a length unit, then the name with '-' separators, per locale) into value;
    // with a null value the size it needs; -1 when there are no locales, -3 when value is too small.
    int32_t (*GlobalizationNative_GetLocalesNative)(uint16_t* value, int32_t valueLength);
    char* (*GlobalizationNative_GetLocaleTimeFormatNative)(const char* localeName, int32_t shortFormat);
    GlobalizationRange (*GlobalizationNative_IndexOfNative)(const uint16_t* localeName, int32_t lNameLength,
                                                           const uint16_t* lpTarget, int32_t cwTargetLength,
                                                           const uint16_t* lpSource, int32_t cwSourceLength,
                                                           int32_t options, int32_t fromBeginning);
    int32_t (*GlobalizationNative_StartsWithNative)(const uint16_t* localeName, int32_t lNameLength,
                                                    const uint16_t* lpPrefix, int32_t cwPrefixLength,
                                                    const uint16_t* lpSource, int32_t cwSourceLength, int32_t options);
} VornFoundationGlobalizationCalls;

// The installed table (never null; all entries null before an installation).
const VornFoundationGlobalizationCalls* vorn_foundation_globalization_calls(void);
// Installs calls (which must live for the rest of the process); null goes back to the empty table.
void vorn_foundation_install_globalization_calls(const VornFoundationGlobalizationCalls* calls);

#ifdef __cplusplus
}
#endif
