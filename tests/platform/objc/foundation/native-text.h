// Texts for the Foundation-backed globalisation tests: UTF-16 literals as the functions take them,
// answers the functions return malloc'd, and the ICU-backed reference answers as UTF-8.
#pragma once

#include <stdint.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include <unicode/ustring.h>

#include "native/libs/System.Globalization.Native/calendar-data.h"
#include "native/libs/System.Globalization.Native/locale-data.h"

// The locales on which the Foundation-backed answers must agree with the ICU-backed ones.
inline constexpr const char* kAgreementLocales[] = {"en-US", "fr-FR", "de-DE"};

inline const uint16_t* Units(const std::u16string& text)
{
    return reinterpret_cast<const uint16_t*>(text.c_str());
}

inline int32_t Length(const std::u16string& text)
{
    return static_cast<int32_t>(text.size());
}

inline std::u16string Utf16(const std::string& utf8)
{
    std::vector<UChar> units(utf8.size() + 1);
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, utf8.c_str(),
                  static_cast<int32_t>(utf8.size()), &status);
    return U_SUCCESS(status) ? std::u16string(units.data(), static_cast<size_t>(length)) : std::u16string();
}

inline std::string Utf8(const UChar* units, int32_t length = -1)
{
    std::vector<char> bytes(4 * (length < 0 ? static_cast<size_t>(u_strlen(units)) : static_cast<size_t>(length)) + 1);
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(bytes.data(), static_cast<int32_t>(bytes.size()), &written, units, length, &status);
    return U_SUCCESS(status) ? std::string(bytes.data(), static_cast<size_t>(written)) : std::string("<bad UTF-16>");
}

// Takes a malloc'd answer; "<null>" stands for a null one.
inline std::string Taken(char* answer)
{
    std::unique_ptr<char, decltype(&free)> owned(answer, &free);
    return answer ? std::string(answer) : std::string("<null>");
}

// The ICU-backed locale string for a locale and datum, or "<failed>".
inline std::string IcuLocaleString(const std::string& locale, int32_t dataId)
{
    std::u16string name = Utf16(locale);
    UChar value[256] = {};
    if (!GlobalizationNative_GetLocaleInfoString(name.c_str(), dataId, value, 256, name.c_str()))
        return "<failed>";
    return Utf8(value);
}

// The ICU-backed calendar list for a locale and datum, joined with "||".
inline std::string IcuCalendarList(const std::string& locale, uint16_t calendarId, int32_t dataType)
{
    std::u16string name = Utf16(locale);
    std::vector<std::string> entries;
    auto collect = [](const UChar* value, const void* context) {
        static_cast<std::vector<std::string>*>(const_cast<void*>(context))->push_back(Utf8(value));
    };
    if (!GlobalizationNative_EnumCalendarInfo(collect, name.c_str(), calendarId, dataType, &entries))
        return "<failed>";
    std::string joined;
    for (size_t i = 0; i < entries.size(); i++)
        joined += (i ? "||" : "") + entries[i];
    return joined;
}
