// Calendars, calendar names and patterns, day, month and era names (delivered one by one through
// a managed callback), the Japanese eras, time-zone display names and the mapping between
// Windows and IANA time-zone identifiers, on ICU.
#pragma once

#include <stdint.h>
#include <unicode/utypes.h>

#include "native/libs/System.Globalization.Native/globalization-common.h"

// Calendar identifiers of managed code.
enum CalendarId : uint16_t {
    CalendarId_UNINITIALIZED_VALUE = 0,
    CalendarId_GREGORIAN = 1,
    CalendarId_JAPAN = 3,
    CalendarId_TAIWAN = 4,
    CalendarId_KOREA = 5,
    CalendarId_HIJRI = 6,
    CalendarId_THAI = 7,
    CalendarId_HEBREW = 8,
    CalendarId_PERSIAN = 22,
    CalendarId_UMALQURA = 23,
};

// What GlobalizationNative_GetCalendarInfo and GlobalizationNative_EnumCalendarInfo deliver.
enum CalendarDataType : int32_t {
    CalendarData_NativeName = 1,
    CalendarData_MonthDay = 2,
    CalendarData_ShortDates = 3,
    CalendarData_LongDates = 4,
    CalendarData_YearMonths = 5,
    CalendarData_DayNames = 6,
    CalendarData_AbbrevDayNames = 7,
    CalendarData_MonthNames = 8,
    CalendarData_AbbrevMonthNames = 9,
    CalendarData_SuperShortDayNames = 10,
    CalendarData_MonthGenitiveNames = 11,
    CalendarData_AbbrevMonthGenitiveNames = 12,
    CalendarData_EraNames = 13,
    CalendarData_AbbrevEraNames = 14,
};

// Time-zone display-name types.
enum TimeZoneDisplayNameType : int32_t {
    TimeZoneDisplayName_Generic = 0,
    TimeZoneDisplayName_Standard = 1,
    TimeZoneDisplayName_DaylightSavings = 2,
    TimeZoneDisplayName_GenericLocationName = 3,
    TimeZoneDisplayName_ExemplarCity = 4,
};

typedef void (*EnumCalendarInfoCallback)(const UChar* value, const void* context);

extern "C" {

int32_t GlobalizationNative_GetCalendars(const UChar* localeName, uint16_t* calendars, int32_t calendarsCapacity);

GlobalizationResultCode GlobalizationNative_GetCalendarInfo(const UChar* localeName, uint16_t calendarId,
                                                            int32_t dataType, UChar* result, int32_t resultCapacity);

int32_t GlobalizationNative_EnumCalendarInfo(EnumCalendarInfoCallback callback, const UChar* localeName,
                                             uint16_t calendarId, int32_t dataType, const void* context);

int32_t GlobalizationNative_GetLatestJapaneseEra(void);

int32_t GlobalizationNative_GetJapaneseEraStartDate(int32_t era, int32_t* startYear, int32_t* startMonth,
                                                    int32_t* startDay);

int32_t GlobalizationNative_WindowsIdToIanaId(const UChar* windowsId, const char* region, UChar* ianaId,
                                              int32_t ianaIdLength);

int32_t GlobalizationNative_IanaIdToWindowsId(const UChar* ianaId, UChar* windowsId, int32_t windowsIdLength);

GlobalizationResultCode GlobalizationNative_GetTimeZoneDisplayName(const UChar* localeName, const UChar* timeZoneId,
                                                                   int32_t type, UChar* result, int32_t resultLength);
}

// The ICU calendar keyword value of a managed calendar identifier ("gregorian" when unknown).
const char* GetCalendarName(uint16_t calendarId);

// The managed identifier of an ICU calendar keyword value, or 0 when it has none.
uint16_t GetCalendarId(const char* calendarName);
