// The locale and text conversions shared by the Foundation-backed globalisation functions.
#define _GNU_SOURCE
#import "platform/objc/foundation/globalization-foundation.h"

#include <stdlib.h>
#include <string.h>
#include <unicode/udat.h>

enum { kPatternCapacity = 256 };

// ICU's identifier for a UTF-8 name, checked as the ICU-backed functions check managed names.
static BOOL IcuNameOf(const char *name, char icuName[ULOC_FULLNAME_CAPACITY])
{
    size_t length = strnlen(name, ULOC_FULLNAME_CAPACITY);
    if (length >= ULOC_FULLNAME_CAPACITY)
        return NO;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)name[i];
        if (c > 127 || c == '/')
            return NO;
    }
    UErrorCode status = U_ZERO_ERROR;
    uloc_getName(name, icuName, ULOC_FULLNAME_CAPACITY, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING)
        return NO;
    char language[ULOC_LANG_CAPACITY];
    uloc_getLanguage(icuName, language, ULOC_LANG_CAPACITY, &status);
    return U_SUCCESS(status) && status != U_STRING_NOT_TERMINATED_WARNING;
}

BOOL NativeLocaleFromName(const char *name, NativeLocale *out)
{
    if (!name || !IcuNameOf(name, out->icuName))
        return NO;
    out->locale = nil;
    @try {
        out->locale = [NSLocale localeWithLocaleIdentifier:[NSString stringWithUTF8String:out->icuName]];
    } @catch (id raised) {
        out->locale = nil;
    }
    return out->locale != nil;
}

NativeLocale NativeSystemLocale(void)
{
    NativeLocale system;
    system.locale = [NSLocale systemLocale];
    system.icuName[0] = 0;
    return system;
}

NativeLocale GetCurrentLocale(const uint16_t *localeName, int32_t localeNameLength)
{
    NativeLocale resolved;
    if (!localeName || localeNameLength <= 0 || localeNameLength >= ULOC_FULLNAME_CAPACITY)
        return NativeSystemLocale();
    char name[ULOC_FULLNAME_CAPACITY];
    for (int32_t i = 0; i < localeNameLength; i++) {
        if (localeName[i] > 127)
            return NativeSystemLocale();
        name[i] = (char)localeName[i];
    }
    name[localeNameLength] = 0;
    return NativeLocaleFromName(name, &resolved) ? resolved : NativeSystemLocale();
}

NSString *NativeManagedIdentifier(NSLocale *locale)
{
    NSString *identifier = [locale localeIdentifier];
    return identifier ? [identifier stringByReplacingOccurrencesOfString:@"_" withString:@"-"] : nil;
}

NSString *NativeStringFromUnits(const uint16_t *units, int32_t length)
{
    if (!units || length <= 0)
        return @"";
    return [NSString stringWithCharacters:(const unichar *)units length:(NSUInteger)length];
}

char *NativeHeapCopy(NSString *text)
{
    const char *utf8 = text ? [text UTF8String] : NULL;
    return strdup(utf8 ? utf8 : "");
}

// The pattern of an ICU date format with the given styles (a formatter's dateFormat).
NSString *NativeIcuDatePattern(const char *icuName, UDateFormatStyle timeStyle, UDateFormatStyle dateStyle)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat *format = udat_open(timeStyle, dateStyle, icuName, NULL, 0, NULL, 0, &status);
    UChar pattern[kPatternCapacity];
    int32_t length = U_SUCCESS(status) ? udat_toPattern(format, 0, pattern, kPatternCapacity, &status) : 0;
    if (format)
        udat_close(format);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING || length <= 0)
        return nil;
    return [NSString stringWithCharacters:(const unichar *)pattern length:(NSUInteger)length];
}
