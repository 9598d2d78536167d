// Small helpers for UTF-16 text in the globalisation tests.
#pragma once

#include <string>
#include <unicode/ustring.h>

// An ASCII or UTF-8 text as UTF-16.
inline std::u16string U16(const std::string& text)
{
    std::u16string result(text.size() * 2 + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(result.data(), static_cast<int32_t>(result.size()), &length, text.c_str(),
                  static_cast<int32_t>(text.size()), &status);
    result.resize(U_SUCCESS(status) ? static_cast<size_t>(length) : 0);
    return result;
}

// A NUL-terminated UTF-16 buffer as UTF-8, for readable comparisons.
inline std::string U8(const char16_t* text, int32_t length = -1)
{
    std::string result(static_cast<size_t>(length < 0 ? u_strlen(text) : length) * 4 + 1, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &written, text, length, &status);
    result.resize(U_SUCCESS(status) ? static_cast<size_t>(written) : 0);
    return result;
}
