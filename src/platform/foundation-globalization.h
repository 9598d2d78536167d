// What the globalisation library asks of the platform's Foundation classes: the main bundle's
// directory and resources (NSBundle), the user's preferred locale (NSLocale), and the
// Foundation-backed rows of its entry table (locale data, comparison, search, casing and calendar
// data over NSLocale, the formatters, NSCalendar, NSRegularExpression and NSString).
// Declared weak and implemented nowhere in the engine's libraries: the Foundation stand-in (or a
// test double) supplies them. A caller must test a function's address before calling it; an
// absent function means the platform has no answer. A weak reference does not pull a member out
// of a static library: the object that defines these must be linked in by the host itself.
// Every string returned is a newly malloc'd UTF-8 copy that the caller frees.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The main bundle's bundlePath, or null when there is no main bundle.
__attribute__((weak)) char* NSBundle_mainBundle_bundlePath(void);

// The main bundle's pathForResource:ofType: for the resource name and type, or null when the
// bundle holds no such resource.
__attribute__((weak)) char* NSBundle_mainBundle_pathForResource_ofType(const char* name, const char* type);

// The user's preferred locale name as Foundation reports it (first preferred language, else the
// current locale's language and country); the empty string when there is none.
__attribute__((weak)) char* DetectDefaultAppleLocaleName(void);

// The result of the Foundation-backed index search, returned by value in one register: location
// in the low half, length in the high. Location -1: not found; -2: invalid options; -3: found in
// the canonical forms but not locatable in the source as passed in.
typedef struct GlobalizationRange {
    int32_t location;
    int32_t length;
} GlobalizationRange;

// Locale data. Names are UTF-8; text results are the caller's to free, the empty string when
// there is no answer; integer results are -1 when there is none.
__attribute__((weak)) char* GlobalizationNative_GetLocaleNameNative(const char* localeName);
__attribute__((weak)) char* GlobalizationNative_GetLocaleInfoStringNative(const char* localeName, int32_t localeStringData);
__attribute__((weak)) int32_t GlobalizationNative_GetLocaleInfoIntNative(const char* localeName, int32_t localeNumberData);
__attribute__((weak)) int32_t GlobalizationNative_GetLocaleInfoPrimaryGroupingSizeNative(const char* localeName,
                                                                                         int32_t localeGroupingData);
__attribute__((weak)) int32_t GlobalizationNative_GetLocaleInfoSecondaryGroupingSizeNative(const char* localeName,
                                                                                           int32_t localeGroupingData);
__attribute__((weak)) char* GlobalizationNative_GetLocaleTimeFormatNative(const char* localeName, int32_t shortFormat);
// The locale list (a length unit, then the name with '-' separators, per locale) into value;
// with a null value the size it needs; -1 when there are no locales, -3 when value is too small.
__attribute__((weak)) int32_t GlobalizationNative_GetLocalesNative(uint16_t* value, int32_t valueLength);

// Comparison and search over UTF-16 texts with lengths; the locale name is UTF-16 with a length
// (none or empty: the system locale). Options other than ignore case (1), ignore non-spacing
// marks (2), ignore width (16) and 0x20000000 give -2.
__attribute__((weak)) int32_t GlobalizationNative_CompareStringNative(const uint16_t* localeName, int32_t lNameLength,
                                                                      const uint16_t* lpStr1, int32_t cwStr1Length,
                                                                      const uint16_t* lpStr2, int32_t cwStr2Length,
                                                                      int32_t options);
__attribute__((weak)) GlobalizationRange GlobalizationNative_IndexOfNative(const uint16_t* localeName,
                                                                           int32_t lNameLength,
                                                                           const uint16_t* lpTarget, int32_t cwTargetLength,
                                                                           const uint16_t* lpSource, int32_t cwSourceLength,
                                                                           int32_t options, int32_t fromBeginning);
__attribute__((weak)) int32_t GlobalizationNative_StartsWithNative(const uint16_t* localeName, int32_t lNameLength,
                                                                   const uint16_t* lpPrefix, int32_t cwPrefixLength,
                                                                   const uint16_t* lpSource, int32_t cwSourceLength,
                                                                   int32_t options);
__attribute__((weak)) int32_t GlobalizationNative_EndsWithNative(const uint16_t* localeName, int32_t lNameLength,
                                                                 const uint16_t* lpSuffix, int32_t cwSuffixLength,
                                                                 const uint16_t* lpSource, int32_t cwSourceLength,
                                                                 int32_t options);

// Casing, code point by code point, into a destination of the given capacity: 0, or 2 when it is
// too small (the units that fitted are written).
__attribute__((weak)) int32_t GlobalizationNative_ChangeCaseNative(const uint16_t* localeName, int32_t lNameLength,
                                                                   const uint16_t* lpSrc, int32_t cwSrcLength,
                                                                   uint16_t* lpDst, int32_t cwDstLength, int32_t bToUpper);
__attribute__((weak)) int32_t GlobalizationNative_ChangeCaseInvariantNative(const uint16_t* lpSrc, int32_t cwSrcLength,
                                                                            uint16_t* lpDst, int32_t cwDstLength,
                                                                            int32_t bToUpper);

// Calendar data for a UTF-8 locale name and a managed calendar identifier: the datum (lists
// joined with "||") as a UTF-8 text the caller frees, or null when there is none.
__attribute__((weak)) char* GlobalizationNative_GetCalendarInfoNative(const char* localeName, int32_t calendarId,
                                                                      int32_t dataType);

#ifdef __cplusplus
}
#endif
