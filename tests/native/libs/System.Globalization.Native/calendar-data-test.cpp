// Calendars, calendar names and patterns through the managed callback, Japanese eras, time-zone
// display names and Windows/IANA identifiers.
#include <gtest/gtest.h>
#include <string>
#include <unicode/udat.h>
#include <vector>

#include "native/libs/System.Globalization.Native/calendar-data.h"
#include "test-strings.h"

namespace {

// Checks what the calendar and time-zone functions return for fixed locales, identifiers and
// buffer sizes, against literal strings or patterns read from ICU itself. Small wrappers convert
// the arguments to UTF-16, supply the buffer or callback, and hand back a vector or UTF-8 string,
// with the result code going through an out parameter where there is one. The tests call them and
// compare text, count and order together. Wrappers share no state: buffers are built afresh for
// each call. The name "en/US" serves throughout as the malformed locale that has to be rejected.
std::vector<uint16_t> Calendars(const char* locale, int32_t capacity = 16)
{
    std::vector<uint16_t> calendars(static_cast<size_t>(capacity));
    int32_t count = GlobalizationNative_GetCalendars(U16(locale).c_str(), calendars.data(), capacity);
    // Shrinking to the returned count makes the comparison with an expected list check count and
    // order at once; a return of 0 gives an empty vector.
    calendars.resize(static_cast<size_t>(count));
    return calendars;
}

TEST(GlobalizationCalendars, ListsTheKnownCalendarsInIcuOrder)
{
    EXPECT_EQ(Calendars("en-US"), (std::vector<uint16_t>{CalendarId_GREGORIAN}));
    EXPECT_EQ(Calendars("ja-JP"), (std::vector<uint16_t>{CalendarId_GREGORIAN, CalendarId_JAPAN}));
    // Order is part of the result: the Thai calendar comes before the Gregorian one here, whereas
    // Japan lists the Gregorian first.
    EXPECT_EQ(Calendars("th-TH"), (std::vector<uint16_t>{CalendarId_THAI, CalendarId_GREGORIAN}));
    // The Chinese calendar has no managed identifier and takes no slot.
    EXPECT_EQ(Calendars("zh-CN"), (std::vector<uint16_t>{CalendarId_GREGORIAN}));
    EXPECT_EQ(Calendars("zh-TW"), (std::vector<uint16_t>{CalendarId_GREGORIAN, CalendarId_TAIWAN}));
    EXPECT_EQ(Calendars("ar-SA"),
              (std::vector<uint16_t>{CalendarId_UMALQURA, CalendarId_GREGORIAN, CalendarId_HIJRI}));
    // A buffer smaller than the list is no error: the list is cut, so capacity 1 keeps only the
    // first of the two Thai entries.
    EXPECT_EQ(Calendars("th-TH", 1), (std::vector<uint16_t>{CalendarId_THAI}));
    EXPECT_EQ(Calendars("ja-JP", 0), (std::vector<uint16_t>{}));
    // A malformed locale gives a count of 0, the same result as a buffer with no room.
    EXPECT_EQ(Calendars("en/US"), (std::vector<uint16_t>{}));
}

TEST(GlobalizationCalendars, MapsIdentifiersBothWays)
{
    EXPECT_STREQ(GetCalendarName(CalendarId_JAPAN), "japanese");
    EXPECT_STREQ(GetCalendarName(CalendarId_UMALQURA), "islamic-umalqura");
    // Identifiers without a name of their own, such as 2 and 9999, fall back to "gregorian", so
    // mapping an identifier to a name and back need not return the same identifier.
    EXPECT_STREQ(GetCalendarName(2), "gregorian");
    EXPECT_STREQ(GetCalendarName(9999), "gregorian");
    // Names match without regard to case: GetCalendarName gives lower-case names, yet "Gregorian"
    // and "ROC" are found.
    EXPECT_EQ(GetCalendarId("Gregorian"), CalendarId_GREGORIAN);
    EXPECT_EQ(GetCalendarId("ROC"), CalendarId_TAIWAN);
    // An ICU calendar with no managed counterpart maps to the uninitialized value instead of
    // falling back to Gregorian.
    EXPECT_EQ(GetCalendarId("chinese"), CalendarId_UNINITIALIZED_VALUE);
}

// The string has one unit more than the capacity the function is told about. That unit stays zero,
// so c_str() ends inside the string even if the function fills the whole capacity without a
// terminator.
std::string CalendarInfo(const char* locale, uint16_t calendar, int32_t type, int32_t capacity, int32_t* code)
{
    std::u16string value(static_cast<size_t>(capacity) + 1, u'\0');
    *code = GlobalizationNative_GetCalendarInfo(U16(locale).c_str(), calendar, type, value.data(), capacity);
    return U8(value.c_str());
}

TEST(GlobalizationCalendars, CalendarInfoAndItsResultCodes)
{
    int32_t code = -1;
    EXPECT_EQ(CalendarInfo("en-US", CalendarId_GREGORIAN, CalendarData_NativeName, 64, &code), "Gregorian Calendar");
    EXPECT_EQ(code, GlobalizationResultCode_Success);
    EXPECT_EQ(CalendarInfo("ja-JP", CalendarId_JAPAN, CalendarData_NativeName, 64, &code), "\u548C\u66A6");
    EXPECT_EQ(CalendarInfo("en-US", CalendarId_GREGORIAN, CalendarData_MonthDay, 64, &code), "MMMM d");
    EXPECT_EQ(code, GlobalizationResultCode_Success);
    // "MMMM d" has 6 units and needs a seventh for its terminator, so capacity 6 fails for the
    // terminator alone, and 5 in the next call is too short for the text itself.
    CalendarInfo("en-US", CalendarId_GREGORIAN, CalendarData_MonthDay, 6, &code);
    EXPECT_EQ(code, GlobalizationResultCode_InsufficientBuffer);
    CalendarInfo("en-US", CalendarId_GREGORIAN, CalendarData_MonthDay, 5, &code);
    EXPECT_EQ(code, GlobalizationResultCode_InsufficientBuffer);
    // Day names are a list, which comes only through the enumerating function; asking for them as
    // a single string is an error.
    CalendarInfo("en-US", CalendarId_GREGORIAN, CalendarData_DayNames, 64, &code);
    EXPECT_EQ(code, GlobalizationResultCode_UnknownError);
    CalendarInfo("en/US", CalendarId_GREGORIAN, CalendarData_MonthDay, 64, &code);
    EXPECT_EQ(code, GlobalizationResultCode_UnknownError);
}

// The callback gets its context as a const pointer, so the const is cast away to reach the vector
// that Enumerate passed. The value is converted to a std::string at once, so nothing here depends
// on the UTF-16 text after the callback returns.
void Collect(const UChar* value, const void* context)
{
    static_cast<std::vector<std::string>*>(const_cast<void*>(context))->push_back(U8(value));
}

// Passes the address of a local vector as the callback's context, which works because the values
// are collected before the call returns. The result is 1 on success and 0 on failure, which tells
// a failed call from an empty list.
std::vector<std::string> Enumerate(const char* locale, uint16_t calendar, int32_t type, int32_t* result)
{
    std::vector<std::string> values;
    *result = GlobalizationNative_EnumCalendarInfo(Collect, U16(locale).c_str(), calendar, type, &values);
    return values;
}

// Reads the pattern from the ICU in use, so the expectations built on it follow its locale data
// instead of fixing one wording. The time style is none, which leaves a pure date pattern, and the
// false passed to udat_toPattern asks for the standard pattern letters, not localized ones.
std::string IcuDatePattern(const char* locale, UDateFormatStyle style)
{
    UErrorCode err = U_ZERO_ERROR;
    UDateFormat* format = udat_open(UDAT_NONE, style, locale, nullptr, 0, nullptr, 0, &err);
    UChar pattern[128] = {};
    udat_toPattern(format, false, pattern, 128, &err);
    udat_close(format);
    return U8(pattern);
}

TEST(GlobalizationCalendars, EnumeratesNamesAndPatterns)
{
    int32_t result = 0;
    std::vector<std::string> days = Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_DayNames, &result);
    EXPECT_EQ(result, 1);
    // ICU numbers weekdays from 1 and keeps an empty entry at 0; the seven names expected here
    // show that the empty entry is not passed on.
    EXPECT_EQ(days, (std::vector<std::string>{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                              "Saturday"}));
    EXPECT_EQ(Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_AbbrevDayNames, &result).front(), "Sun");
    EXPECT_EQ(Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_SuperShortDayNames, &result).front(), "Su");
    std::vector<std::string> months = Enumerate("fr-FR", CalendarId_GREGORIAN, CalendarData_MonthNames, &result);
    // Stops the test before months[0] is read from a list that may be empty.
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[0], "janvier");
    // The list counts from zero, so index 8 is the ninth month.
    EXPECT_EQ(Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_AbbrevMonthNames, &result)[8], "Sep");
    // Russian shows the two month forms apart: the genitive, used beside a day number, ends in
    // U+044F, and the standalone name on the next line ends in U+044C.
    EXPECT_EQ(Enumerate("ru-RU", CalendarId_GREGORIAN, CalendarData_MonthGenitiveNames, &result)[0], "\u044F\u043D\u0432\u0430\u0440\u044F");
    EXPECT_EQ(Enumerate("ru-RU", CalendarId_GREGORIAN, CalendarData_MonthNames, &result)[0], "\u044F\u043D\u0432\u0430\u0440\u044C");
    EXPECT_EQ(Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_EraNames, &result),
              (std::vector<std::string>{"BC", "AD"}));
    // Identifier 2 falls back to the Gregorian calendar here as it does in GetCalendarName.
    EXPECT_EQ(Enumerate("en-US", 2, CalendarData_EraNames, &result), (std::vector<std::string>{"BC", "AD"}));
    std::vector<std::string> shortDates = Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_ShortDates, &result);
    ASSERT_EQ(shortDates.size(), 3u);
    // The order is fixed: ICU's short pattern, then its medium one, then the numeric
    // year-month-day pattern.
    EXPECT_EQ(shortDates[0], IcuDatePattern("en_US", UDAT_SHORT));
    EXPECT_EQ(shortDates[1], IcuDatePattern("en_US", UDAT_MEDIUM));
    EXPECT_EQ(shortDates[2], "M/d/y");
    std::vector<std::string> longDates = Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_LongDates, &result);
    EXPECT_EQ(longDates, (std::vector<std::string>{IcuDatePattern("en_US", UDAT_FULL), IcuDatePattern("en_US", UDAT_LONG)}));
    EXPECT_EQ(Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_YearMonths, &result),
              (std::vector<std::string>{"MMMM y"}));
    // An unknown data type reports 0 and never reaches the callback, so the vector stays empty.
    EXPECT_TRUE(Enumerate("en-US", CalendarId_GREGORIAN, 99, &result).empty());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(Enumerate("en/US", CalendarId_GREGORIAN, CalendarData_DayNames, &result).empty());
    EXPECT_EQ(result, 0);
}

TEST(GlobalizationCalendars, EraNamesOfTheJapaneseCalendar)
{
    int32_t result = 0;
    std::vector<std::string> eras = Enumerate("ja-JP", CalendarId_JAPAN, CalendarData_EraNames, &result);
    EXPECT_EQ(result, 1);
    // The position in the list is the era number, so 237 entries are needed to read index 236. A
    // lower bound lets ICU data with later eras pass as well.
    ASSERT_GE(eras.size(), 237u);
    EXPECT_EQ(eras[236], "\u4EE4\u548C");
    EXPECT_EQ(eras[235], "\u5E73\u6210");
    std::vector<std::string> narrow = Enumerate("en-US", CalendarId_JAPAN, CalendarData_AbbrevEraNames, &result);
    EXPECT_EQ(result, 1);
    ASSERT_GE(narrow.size(), 237u);
    // The narrow English names are the initials of the same two eras whose full names were checked
    // above at 236 and 235.
    EXPECT_EQ(narrow[236], "R");
    EXPECT_EQ(narrow[235], "H");
    // English narrow Gregorian eras come from the locale's data; a locale without data of its own
    // uses its parent's.
    EXPECT_EQ(Enumerate("en-US", CalendarId_GREGORIAN, CalendarData_AbbrevEraNames, &result),
              (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Enumerate("en-AU", CalendarId_GREGORIAN, CalendarData_AbbrevEraNames, &result),
              Enumerate("en", CalendarId_GREGORIAN, CalendarData_AbbrevEraNames, &result));
}

// No locale up to the root has narrow era names for the Korean calendar, so its abbreviated era
// names are its full era names.
TEST(GlobalizationCalendars, AbbreviatedErasFallBackToTheFullNames)
{
    for (const char* locale : {"ko-KR", "en-US", "ja"}) {
        int32_t fullResult = 0, abbrevResult = 0;
        std::vector<std::string> full = Enumerate(locale, CalendarId_KOREA, CalendarData_EraNames, &fullResult);
        std::vector<std::string> abbrev = Enumerate(locale, CalendarId_KOREA, CalendarData_AbbrevEraNames, &abbrevResult);
        EXPECT_EQ(fullResult, 1) << locale;
        EXPECT_EQ(abbrevResult, 1) << locale;
        // Two empty lists would compare equal, so the full names must be shown to exist before the
        // comparison means anything.
        EXPECT_FALSE(full.empty()) << locale;
        EXPECT_EQ(abbrev, full) << locale;
    }
}

TEST(GlobalizationCalendars, JapaneseEras)
{
    int32_t latest = GlobalizationNative_GetLatestJapaneseEra();
    // Only a lower bound, so that ICU data with a newer era still passes.
    EXPECT_GE(latest, 236);
    struct Era {
        int32_t era, year, month, day;
    };
    const Era eras[] = {{236, 2019, 5, 1}, {235, 1989, 1, 8}, {234, 1926, 12, 25}, {233, 1912, 7, 30}};
    for (const Era& e : eras) {
        int32_t year = 0, month = 0, day = 0;
        EXPECT_TRUE(GlobalizationNative_GetJapaneseEraStartDate(e.era, &year, &month, &day)) << e.era;
        EXPECT_EQ(year, e.year) << e.era;
        // Months count from 1 in the result, though ICU's calendar fields count them from 0: era
        // 236 began on 1 May 2019 and must give 5, not 4.
        EXPECT_EQ(month, e.month) << e.era;
        EXPECT_EQ(day, e.day) << e.era;
    }
    int32_t year = 0, month = 0, day = 0;
    // One past the latest era does not exist. The call must fail and also overwrite the three
    // zeros set above with -1.
    EXPECT_FALSE(GlobalizationNative_GetJapaneseEraStartDate(latest + 1, &year, &month, &day));
    EXPECT_EQ(year, -1);
    EXPECT_EQ(month, -1);
    EXPECT_EQ(day, -1);
}

TEST(GlobalizationTimeZones, WindowsAndIanaIdentifiers)
{
    UChar out[64] = {};
    std::u16string pacific = U16("Pacific Standard Time");
    int32_t length = GlobalizationNative_WindowsIdToIanaId(pacific.c_str(), nullptr, out, 64);
    EXPECT_EQ(U8(out), "America/Los_Angeles");
    // The length leaves out the terminator: "America/" has 8 units and "Los_Angeles" 11, which
    // makes 19.
    EXPECT_EQ(length, 19);
    // One Windows zone covers several IANA zones; the region selects among them, and a null region
    // gave the default one above.
    GlobalizationNative_WindowsIdToIanaId(pacific.c_str(), "CA", out, 64);
    EXPECT_EQ(U8(out), "America/Vancouver");
    // Too small a buffer returns 0, as an unknown identifier does, so a caller can't tell the two
    // apart by the return value.
    EXPECT_EQ(GlobalizationNative_WindowsIdToIanaId(pacific.c_str(), nullptr, out, 10), 0);
    EXPECT_EQ(GlobalizationNative_WindowsIdToIanaId(U16("No Such Time").c_str(), nullptr, out, 64), 0);
    length = GlobalizationNative_IanaIdToWindowsId(U16("Europe/Paris").c_str(), out, 64);
    EXPECT_EQ(U8(out), "Romance Standard Time");
    EXPECT_EQ(length, 21);
    // "Romance Standard Time" has 21 units, so capacity 20 is one short of the text even without a
    // terminator.
    EXPECT_EQ(GlobalizationNative_IanaIdToWindowsId(U16("Europe/Paris").c_str(), out, 20), 0);
    EXPECT_EQ(GlobalizationNative_IanaIdToWindowsId(U16("Not/A_Zone").c_str(), out, 64), 0);
}

// Works as CalendarInfo does: the unit beyond the stated capacity stays zero, so the returned text
// always ends within the string.
std::string ZoneName(const char* locale, const char* zone, int32_t type, int32_t capacity, int32_t* code)
{
    std::u16string value(static_cast<size_t>(capacity) + 1, u'\0');
    *code = GlobalizationNative_GetTimeZoneDisplayName(U16(locale).c_str(), U16(zone).c_str(), type, value.data(),
                                                       capacity);
    return U8(value.c_str());
}

TEST(GlobalizationTimeZones, DisplayNames)
{
    struct Case {
        const char* zone;
        int32_t type;
        const char* expected;
    };
    const Case cases[] = {
        {"America/Los_Angeles", TimeZoneDisplayName_Generic, "Pacific Time"},
        {"America/Los_Angeles", TimeZoneDisplayName_Standard, "Pacific Standard Time"},
        {"America/Los_Angeles", TimeZoneDisplayName_DaylightSavings, "Pacific Daylight Time"},
        {"America/Los_Angeles", TimeZoneDisplayName_GenericLocationName, "Los Angeles Time"},
        {"America/Los_Angeles", TimeZoneDisplayName_ExemplarCity, "Los Angeles"},
        // Phoenix keeps standard time all year, so its own generic name is its standard name; a
        // zone with the same offset and standard name gives the better generic name.
        {"America/Phoenix", TimeZoneDisplayName_Generic, "Mountain Time"},
        {"Europe/Paris", TimeZoneDisplayName_Standard, "Central European Standard Time"},
    };
    for (const Case& c : cases) {
        int32_t code = -1;
        EXPECT_EQ(ZoneName("en-US", c.zone, c.type, 128, &code), c.expected) << c.zone << " " << c.type;
        EXPECT_EQ(code, GlobalizationResultCode_Success) << c.zone << " " << c.type;
    }
    int32_t code = -1;
    // The wording follows the display locale, not the zone: the table above has the same zone and
    // type in English.
    EXPECT_EQ(ZoneName("fr-FR", "Europe/Paris", TimeZoneDisplayName_Standard, 128, &code),
              "heure normale d\u2019Europe centrale");
    // "Pacific Standard Time" has 21 units, so capacity 21 lacks room for the terminator and
    // capacity 20 for the last letter.
    ZoneName("en-US", "America/Los_Angeles", TimeZoneDisplayName_Standard, 21, &code);
    EXPECT_EQ(code, GlobalizationResultCode_InsufficientBuffer);
    ZoneName("en-US", "America/Los_Angeles", TimeZoneDisplayName_Standard, 20, &code);
    EXPECT_EQ(code, GlobalizationResultCode_InsufficientBuffer);
    // The display types end below 5 and start above -1; a value on either side is refused as an
    // unknown error and leaves no text.
    EXPECT_EQ(ZoneName("en-US", "America/Los_Angeles", 5, 128, &code), "");
    EXPECT_EQ(code, GlobalizationResultCode_UnknownError);
    ZoneName("en-US", "America/Los_Angeles", -1, 128, &code);
    EXPECT_EQ(code, GlobalizationResultCode_UnknownError);
    ZoneName("en/US", "America/Los_Angeles", 1, 128, &code);
    EXPECT_EQ(code, GlobalizationResultCode_UnknownError);
}

} // namespace
