// Result codes, locale-name conversion and the small helpers every ICU-backed function shares.
// GetLocale copies the managed name through a fixed 157-byte buffer, so an over-long name is cut
// rather than overrunning anything, and rejects characters ICU would misread as a path.
#include "native/libs/System.Globalization.Native/globalization-common.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <unicode/ustring.h>

GlobalizationResultCode GetResultCode(UErrorCode status)
{
    if (status == U_MEMORY_ALLOCATION_ERROR)
        return GlobalizationResultCode_OutOfMemory;
    if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING)
        return GlobalizationResultCode_InsufficientBuffer;
    if (U_FAILURE(status))
        return GlobalizationResultCode_UnknownError;
    return GlobalizationResultCode_Success;
}

// The not-terminated warning is the one warning that is no success: the string in the caller's
// buffer lacks its NUL, and the caller reads it as NUL-terminated.
bool UErrorCodeToBool(UErrorCode status)
{
    return status <= U_ZERO_ERROR && status != U_STRING_NOT_TERMINATED_WARNING;
}

// Copies the UTF-16 name into an ASCII buffer of ULOC_FULLNAME_CAPACITY bytes; false when a unit
// is outside ASCII or is '/'.
static bool CopyManagedLocaleName(const UChar* localeName, char* ascii)
{
    for (int32_t i = 0; i < ULOC_FULLNAME_CAPACITY - 1; i++) {
        UChar unit = localeName[i];
        if (unit > 127 || unit == '/')
            return false;
        ascii[i] = static_cast<char>(unit);
        if (unit == 0)
            break;
    }
    return true;
}

int32_t GetLocale(const UChar* localeName, char* localeNameResult, int32_t localeNameResultLength,
                  bool canonicalize, UErrorCode* err)
{
    if (U_FAILURE(*err))
        return 0;
    char localeNameTemp[ULOC_FULLNAME_CAPACITY] = {0};
    if (localeName == nullptr || !CopyManagedLocaleName(localeName, localeNameTemp)) {
        *err = U_ILLEGAL_ARGUMENT_ERROR;
        return ULOC_FULLNAME_CAPACITY;
    }
    int32_t length = canonicalize
        ? uloc_canonicalize(localeNameTemp, localeNameResult, localeNameResultLength, err)
        : uloc_getName(localeNameTemp, localeNameResult, localeNameResultLength, err);
    // An identifier that filled the buffer has no NUL and cannot be read as a string.
    if (*err == U_STRING_NOT_TERMINATED_WARNING)
        *err = U_BUFFER_OVERFLOW_ERROR;
    if (U_FAILURE(*err))
        return length;
    char language[ULOC_LANG_CAPACITY];
    UErrorCode languageStatus = U_ZERO_ERROR;
    uloc_getLanguage(localeNameResult, language, ULOC_LANG_CAPACITY, &languageStatus);
    if (languageStatus == U_BUFFER_OVERFLOW_ERROR || languageStatus == U_STRING_NOT_TERMINATED_WARNING)
        *err = U_ILLEGAL_ARGUMENT_ERROR;
    return length;
}

void u_charsToUChars_safe(const char* str, UChar* value, int32_t valueLength, UErrorCode* err)
{
    if (U_FAILURE(*err))
        return;
    size_t length = strlen(str);
    if (valueLength < 0 || length >= static_cast<size_t>(valueLength)) {
        *err = U_BUFFER_OVERFLOW_ERROR;
        return;
    }
    u_charsToUChars(str, value, static_cast<int32_t>(length + 1));
}

int32_t FixupLocaleName(UChar* value, int32_t valueLength)
{
    int32_t i = 0;
    for (; i < valueLength; i++) {
        if (value[i] == 0)
            break;
        if (value[i] == '_')
            value[i] = '-';
    }
    return i;
}

void log_shim_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    fputc('\n', stderr);
}
