// Calendar and time-zone data on ICU. Stateless: every call opens and closes its own ICU
// objects, and callbacks run on the calling thread before the function returns. Local buffers
// that are compared as strings are checked to be NUL-terminated first.
#include "native/libs/System.Globalization.Native/calendar-data.h"

#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unicode/ucal.h>
#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uenum.h>
#include <unicode/uldnames.h>
#include <unicode/uloc.h>
#include <unicode/ures.h>
#include <unicode/ustring.h>

// ICU date pattern letters for the zone name without a place (vvvv), the zone name built from a
// location (VVVV) and the zone's exemplar city (VVV). They serve as whole patterns, so formatting
// an instant with one of them yields just the name.
static const UChar GENERIC_PATTERN_UCHAR[] = u"vvvv";
static const UChar GENERIC_LOCATION_PATTERN_UCHAR[] = u"VVVV";
static const UChar EXEMPLAR_CITY_PATTERN_UCHAR[] = u"VVV";
// Skeletons, not patterns: they say which fields are wanted and how wide, and the pattern
// generator picks the locale's order and separators. For yMd, US English puts the month first and
// German the day.
static const UChar UDAT_YEAR_NUM_MONTH_DAY_UCHAR[] = u"yMd";
static const UChar UDAT_YEAR_MONTH_UCHAR[] = u"yMMMM";
static const UChar UDAT_MONTH_DAY_UCHAR[] = u"MMMMd";

static const char JAPANESE_LOCALE_AND_CALENDAR[] = "ja_JP@calendar=japanese";

// Pairs an identifier of managed code with ICU's value for the "calendar" locale keyword.
struct CalendarName {
    uint16_t id;
    const char* name;
};

// Searched in both directions, so identifiers and names must both stay unique: the first match
// wins. A name must be spelled as ICU spells it, because it is also placed in locale names and
// used as a resource key.
static const CalendarName s_calendarNames[] = {
    {CalendarId_GREGORIAN, "gregorian"}, {CalendarId_JAPAN, "japanese"},  {CalendarId_TAIWAN, "roc"},
    {CalendarId_KOREA, "dangi"},         {CalendarId_HIJRI, "islamic"},   {CalendarId_THAI, "buddhist"},
    {CalendarId_HEBREW, "hebrew"},       {CalendarId_PERSIAN, "persian"}, {CalendarId_UMALQURA, "islamic-umalqura"},
};

// Falls back to "gregorian" for an identifier outside the table, so callers need no null check.
// The result points to a string literal and must not be freed.
const char* GetCalendarName(uint16_t calendarId)
{
    for (const CalendarName& entry : s_calendarNames) {
        if (entry.id == calendarId)
            return entry.name;
    }
    return "gregorian";
}

// Compares whole names without regard to case: "ROC" gives 4, while "islamic-civil" matches
// neither "islamic" nor "islamic-umalqura" and gives 0. The argument must not be null.
uint16_t GetCalendarId(const char* calendarName)
{
    for (const CalendarName& entry : s_calendarNames) {
        if (strcasecmp(entry.name, calendarName) == 0)
            return entry.id;
    }
    return CalendarId_UNINITIALIZED_VALUE;
}

// A local buffer that ICU filled without a NUL cannot be read as a string.
static void RequireTerminated(UErrorCode* status)
{
    // ICU reports a result that fills the buffer exactly as a warning, which U_SUCCESS accepts. In
    // a 256-unit buffer a 255-unit name still has its NUL and a 256-unit name does not. Turning
    // the warning into an error lets the caller's U_FAILURE check cover both this case and a real
    // overflow.
    if (*status == U_STRING_NOT_TERMINATED_WARNING)
        *status = U_BUFFER_OVERFLOW_ERROR;
}

// Returns how many identifiers were written, in ICU's order of preference for the locale. A
// failure to resolve the locale gives 0, and a failure during the enumeration gives what was
// written before it.
int32_t GlobalizationNative_GetCalendars(const UChar* localeName, uint16_t* calendars, int32_t calendarsCapacity)
{
    UErrorCode err = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &err);
    if (U_FAILURE(err))
        return 0;
    // The true argument restricts the list to calendars commonly used in the locale instead of all
    // that ICU knows.
    UEnumeration* values = ucal_getKeywordValuesForLocale("calendar", locale, true, &err);
    int32_t written = 0;
    // The capacity is tested before the next name is fetched, so a capacity of zero or less writes
    // nothing and a long list is cut off without an error.
    while (U_SUCCESS(err) && written < calendarsCapacity) {
        const char* name = uenum_next(values, nullptr, &err);
        if (name == nullptr)
            break;
        uint16_t id = GetCalendarId(name);
        // Calendars without a managed identifier are skipped and take no slot, so the output has
        // no gaps.
        if (id != CalendarId_UNINITIALIZED_VALUE)
            calendars[written++] = id;
    }
    if (values != nullptr)
        uenum_close(values);
    return written;
}

// Returns the raw ICU status, which the caller turns into a result code. The generator is closed
// on failure too, since the close depends on the pointer and not on the status.
static UErrorCode GetMonthDayPattern(const char* locale, UChar* result, int32_t resultCapacity)
{
    UErrorCode err = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(locale, &err);
    if (U_SUCCESS(err))
        udatpg_getBestPattern(generator, UDAT_MONTH_DAY_UCHAR, -1, result, resultCapacity, &err);
    if (generator != nullptr)
        udatpg_close(generator);
    return err;
}

// Asks ICU for the display name of the keyword value in the locale's own language. An identifier
// outside the table gets the name of the Gregorian calendar, through the fallback of
// GetCalendarName.
static UErrorCode GetNativeCalendarName(const char* locale, uint16_t calendarId, UChar* result, int32_t resultCapacity)
{
    UErrorCode err = U_ZERO_ERROR;
    ULocaleDisplayNames* names = uldn_open(locale, ULDN_STANDARD_NAMES, &err);
    if (U_SUCCESS(err))
        uldn_keyValueDisplayName(names, "calendar", GetCalendarName(calendarId), result, resultCapacity, &err);
    if (names != nullptr)
        uldn_close(names);
    return err;
}

// Delivers the two kinds of data that are a single string, written straight into the caller's
// buffer. The list-like kinds go through GlobalizationNative_EnumCalendarInfo and give
// UnknownError here.
GlobalizationResultCode GlobalizationNative_GetCalendarInfo(const UChar* localeName, uint16_t calendarId,
                                                            int32_t dataType, UChar* result, int32_t resultCapacity)
{
    UErrorCode err = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &err);
    // A negative capacity is refused before any ICU object is opened.
    if (U_FAILURE(err) || resultCapacity < 0)
        return GlobalizationResultCode_UnknownError;
    switch (dataType) {
    case CalendarData_NativeName:
        return GetResultCode(GetNativeCalendarName(locale, calendarId, result, resultCapacity));
    case CalendarData_MonthDay:
        return GetResultCode(GetMonthDayPattern(locale, result, resultCapacity));
    default:
        return GlobalizationResultCode_UnknownError;
    }
}

// A date format of the locale, or nullptr with the failure in *err (nothing left open).
static UDateFormat* OpenDateFormat(UDateFormatStyle timeStyle, UDateFormatStyle dateStyle, const char* locale,
                                   UErrorCode* err)
{
    // The time style comes first in ICU's parameter order, then the date style. The null zone and
    // pattern select the default time zone and the pattern that belongs to the styles.
    UDateFormat* format = udat_open(timeStyle, dateStyle, locale, nullptr, 0, nullptr, 0, err);
    if (U_FAILURE(*err) && format != nullptr) {
        udat_close(format);
        return nullptr;
    }
    return format;
}

// Passes the locale's date pattern in the given style to the callback, once. UDAT_NONE as the time
// style keeps time fields out of the pattern.
static bool InvokeCallbackForDatePattern(const char* locale, UDateFormatStyle style, EnumCalendarInfoCallback callback,
                                         const void* context)
{
    UErrorCode err = U_ZERO_ERROR;
    UDateFormat* format = OpenDateFormat(UDAT_NONE, style, locale, &err);
    if (U_FAILURE(err))
        return false;
    // Measuring with no buffer makes ICU report an overflow along with the needed length. That
    // expected error goes to a separate status, because ICU functions do nothing when they are
    // handed a status that already holds a failure, and the real call below uses err.
    UErrorCode ignore = U_ZERO_ERROR;
    int32_t length = udat_toPattern(format, false, nullptr, 0, &ignore);
    // The length excludes the NUL, hence the extra unit. With the capacity of length + 1 passed
    // below, the pattern comes back terminated.
    UChar* pattern = static_cast<UChar*>(calloc(static_cast<size_t>(length) + 1, sizeof(UChar)));
    if (pattern == nullptr) {
        udat_close(format);
        return false;
    }
    udat_toPattern(format, false, pattern, length + 1, &err);
    udat_close(format);
    if (U_SUCCESS(err))
        callback(pattern, context);
    // The pattern lives only until here, so the callback has to copy what it wants to keep.
    free(pattern);
    return UErrorCodeToBool(err);
}

// Like InvokeCallbackForDatePattern, but the pattern comes from a skeleton, which allows field
// combinations that no date style offers, such as year and month alone. The same two steps apply:
// measure with a throwaway status, then fill.
static bool InvokeCallbackForDateTimePattern(const char* locale, const UChar* skeleton,
                                             EnumCalendarInfoCallback callback, const void* context)
{
    UErrorCode err = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(locale, &err);
    if (U_FAILURE(err)) {
        if (generator != nullptr)
            udatpg_close(generator);
        return false;
    }
    UErrorCode ignore = U_ZERO_ERROR;
    int32_t length = udatpg_getBestPattern(generator, skeleton, -1, nullptr, 0, &ignore);
    UChar* pattern = static_cast<UChar*>(calloc(static_cast<size_t>(length) + 1, sizeof(UChar)));
    if (pattern == nullptr) {
        udatpg_close(generator);
        return false;
    }
    udatpg_getBestPattern(generator, skeleton, -1, pattern, length + 1, &err);
    udatpg_close(generator);
    if (U_SUCCESS(err))
        callback(pattern, context);
    free(pattern);
    return UErrorCodeToBool(err);
}

// Delivers the symbols of one type from startIndex on, each read into a 100-unit local buffer
// when it fits and a heap buffer otherwise.
static void DeliverSymbols(UDateFormat* format, UDateFormatSymbolType type, int32_t startIndex,
                           EnumCalendarInfoCallback callback, const void* context, UErrorCode* err)
{
    int32_t count = udat_countSymbols(format, type);
    UChar stackBuffer[100];
    // An error ends the loop, but symbols already handed to the callback are not taken back. For
    // weekdays the count is 8 including the empty element, so starting at 1 gives seven callbacks.
    for (int32_t i = startIndex; U_SUCCESS(*err) && i < count; i++) {
        UErrorCode ignore = U_ZERO_ERROR;
        int32_t length = udat_getSymbols(format, type, i, nullptr, 0, &ignore);
        UChar* symbol = stackBuffer;
        // The NUL counts: a symbol of 99 units still fits the local buffer, one of 100 units goes
        // to the heap.
        if (length + 1 > 100) {
            symbol = static_cast<UChar*>(calloc(static_cast<size_t>(length) + 1, sizeof(UChar)));
            if (symbol == nullptr) {
                *err = U_MEMORY_ALLOCATION_ERROR;
                break;
            }
        }
        udat_getSymbols(format, type, i, symbol, length + 1, err);
        if (U_SUCCESS(*err))
            callback(symbol, context);
        if (symbol != stackBuffer)
            free(symbol);
    }
}

// Opens a format for the locale, gives it a calendar of the requested kind and reads the symbols
// from that format. Returns false if a step fails, even when some symbols were already delivered.
static bool EnumSymbols(const char* locale, uint16_t calendarId, UDateFormatSymbolType type, int32_t startIndex,
                        EnumCalendarInfoCallback callback, const void* context)
{
    UErrorCode err = U_ZERO_ERROR;
    UDateFormat* format = OpenDateFormat(UDAT_DEFAULT, UDAT_DEFAULT, locale, &err);
    if (U_FAILURE(err))
        return false;
    char localeWithCalendarName[ULOC_FULLNAME_CAPACITY];
    // strncpy leaves no NUL when it fills its range, so the last unit is set by hand. The copy is
    // needed because the next call edits the name in place.
    strncpy(localeWithCalendarName, locale, ULOC_FULLNAME_CAPACITY - 1);
    localeWithCalendarName[ULOC_FULLNAME_CAPACITY - 1] = 0;
    // Adds the calendar keyword or replaces one that is already there: "ja_JP" with the Japanese
    // calendar becomes "ja_JP@calendar=japanese". A name that no longer fits fails here or in
    // RequireTerminated, before it is used.
    uloc_setKeywordValue("calendar", GetCalendarName(calendarId), localeWithCalendarName, ULOC_FULLNAME_CAPACITY,
                         &err);
    RequireTerminated(&err);
    UCalendar* calendar = U_SUCCESS(err) ? ucal_open(nullptr, 0, localeWithCalendarName, UCAL_DEFAULT, &err) : nullptr;
    if (U_FAILURE(err)) {
        if (calendar != nullptr)
            ucal_close(calendar);
        udat_close(format);
        return false;
    }
    // Must come before the symbols are read: the format was opened for the plain locale, and month
    // and era names depend on its calendar.
    udat_setCalendar(format, calendar);
    DeliverSymbols(format, type, startIndex, callback, context, &err);
    udat_close(format);
    ucal_close(calendar);
    return UErrorCodeToBool(err);
}

// The narrow era names of the calendar from the locale's data or its nearest ancestor's; the
// full era names when no ancestor has them.
static bool EnumAbbrevEraNames(const char* locale, uint16_t calendarId, EnumCalendarInfoCallback callback,
                               const void* context)
{
    const char* calendarName = GetCalendarName(calendarId);
    char localeNamePtr[ULOC_FULLNAME_CAPACITY];
    strncpy(localeNamePtr, locale, ULOC_FULLNAME_CAPACITY - 1);
    localeNamePtr[ULOC_FULLNAME_CAPACITY - 1] = 0;
    // One pass per locale in the parent chain: "en_US", then "en", then the empty name, which
    // stands for ICU's root data. The walk stops at the first one that has narrow eras.
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        // The five calls share one status. Once one fails, the later ones do nothing and return
        // null, so the single check after the chain covers them all.
        UResourceBundle* rootResBundle = ures_open(nullptr, localeNamePtr, &status);
        UResourceBundle* calResBundle = ures_getByKey(rootResBundle, "calendar", nullptr, &status);
        UResourceBundle* targetCalResBundle = ures_getByKey(calResBundle, calendarName, nullptr, &status);
        UResourceBundle* erasColResBundle = ures_getByKey(targetCalResBundle, "eras", nullptr, &status);
        UResourceBundle* erasResBundle = ures_getByKey(erasColResBundle, "narrow", nullptr, &status);
        bool found = U_SUCCESS(status);
        if (found) {
            int32_t count = ures_getSize(erasResBundle);
            for (int32_t i = 0; i < count; i++) {
                UErrorCode stringStatus = U_ZERO_ERROR;
                int32_t length = 0;
                const UChar* era = ures_getStringByIndex(erasResBundle, i, &length, &stringStatus);
                // A string that cannot be read is skipped, and the function still reports success.
                // The callback receives a pointer into ICU's resource data, which is why the
                // bundles are closed only after this loop.
                if (U_SUCCESS(stringStatus))
                    callback(era, context);
            }
        }
        // Closed in the reverse order of opening. After a failed lookup some pointers are null,
        // which ures_close accepts.
        ures_close(erasResBundle);
        ures_close(erasColResBundle);
        ures_close(targetCalResBundle);
        ures_close(calResBundle);
        ures_close(rootResBundle);
        if (found)
            return true;
        // The empty name has no parent, so the search ends here and the full era names are used.
        if (localeNamePtr[0] == 0)
            break;
        // The parent is built in a second buffer and then copied back, so that ICU does not read
        // and write the same memory.
        char parentNamePtr[ULOC_FULLNAME_CAPACITY];
        status = U_ZERO_ERROR;
        uloc_getParent(localeNamePtr, parentNamePtr, ULOC_FULLNAME_CAPACITY, &status);
        RequireTerminated(&status);
        if (U_FAILURE(status))
            break;
        memcpy(localeNamePtr, parentNamePtr, sizeof localeNamePtr);
    }
    return EnumSymbols(locale, calendarId, UDAT_ERAS, 0, callback, context);
}

// Maps one data type to the ICU symbol list that holds it and the index of its first real element.
// A further plain list needs only another row in the table below.
struct SymbolSource {
    int32_t dataType;
    UDateFormatSymbolType symbolType;
    int32_t startIndex;
};

// Weekday lists begin with an empty element, hence index 1.
static const SymbolSource s_symbolSources[] = {
    {CalendarData_DayNames, UDAT_STANDALONE_WEEKDAYS, 1},
    {CalendarData_AbbrevDayNames, UDAT_STANDALONE_SHORT_WEEKDAYS, 1},
    {CalendarData_MonthNames, UDAT_STANDALONE_MONTHS, 0},
    {CalendarData_AbbrevMonthNames, UDAT_STANDALONE_SHORT_MONTHS, 0},
    {CalendarData_SuperShortDayNames, UDAT_STANDALONE_SHORTER_WEEKDAYS, 1},
    {CalendarData_MonthGenitiveNames, UDAT_MONTHS, 0},
    {CalendarData_AbbrevMonthGenitiveNames, UDAT_SHORT_MONTHS, 0},
    {CalendarData_EraNames, UDAT_ERAS, 0},
};

// Returns 1 when the whole list was delivered and 0 otherwise. Values are handed over as they are
// read, so after a 0 the callback may already have received some of them. The context pointer is
// passed through untouched.
int32_t GlobalizationNative_EnumCalendarInfo(EnumCalendarInfoCallback callback, const UChar* localeName,
                                             uint16_t calendarId, int32_t dataType, const void* context)
{
    UErrorCode err = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &err);
    if (U_FAILURE(err) || callback == nullptr)
        return false;
    for (const SymbolSource& source : s_symbolSources) {
        if (source.dataType == dataType)
            return EnumSymbols(locale, calendarId, source.symbolType, source.startIndex, callback, context);
    }
    switch (dataType) {
    // The && chain fixes the order of delivery, short before medium before the yMd pattern, and
    // stops at the first failure. Patterns are not compared with each other, so the same one can
    // be delivered twice.
    case CalendarData_ShortDates:
        return InvokeCallbackForDatePattern(locale, UDAT_SHORT, callback, context) &&
               InvokeCallbackForDatePattern(locale, UDAT_MEDIUM, callback, context) &&
               InvokeCallbackForDateTimePattern(locale, UDAT_YEAR_NUM_MONTH_DAY_UCHAR, callback, context);
    case CalendarData_LongDates:
        return InvokeCallbackForDatePattern(locale, UDAT_FULL, callback, context) &&
               InvokeCallbackForDatePattern(locale, UDAT_LONG, callback, context);
    case CalendarData_YearMonths:
        return InvokeCallbackForDateTimePattern(locale, UDAT_YEAR_MONTH_UCHAR, callback, context);
    case CalendarData_AbbrevEraNames:
        return EnumAbbrevEraNames(locale, calendarId, callback, context);
    default:
        return false;
    }
}

static UCalendar* OpenJapaneseCalendar(UErrorCode* err)
{
    return ucal_open(nullptr, 0, JAPANESE_LOCALE_AND_CALENDAR, UCAL_DEFAULT, err);
}

// Sets a year far in the future and asks which era it falls in, which is the last one ICU knows.
// Returns 0 on failure.
int32_t GlobalizationNative_GetLatestJapaneseEra(void)
{
    UErrorCode err = U_ZERO_ERROR;
    UCalendar* calendar = OpenJapaneseCalendar(&err);
    if (U_FAILURE(err)) {
        if (calendar != nullptr)
            ucal_close(calendar);
        return 0;
    }
    ucal_set(calendar, UCAL_EXTENDED_YEAR, 9999);
    int32_t era = ucal_get(calendar, UCAL_ERA, &err);
    ucal_close(calendar);
    return U_SUCCESS(err) ? era : 0;
}

// With the calendar on a day of the era, steps back (at most 31 days) to the era's first day.
static void StepBackToEraStart(UCalendar* calendar, int32_t era, UErrorCode* err)
{
    // A day outside the era ends the loop, and the add after it returns to the era. If the era
    // begins on January 8 and the calendar stands on February 1, the 25th step reaches January 7
    // and the final add gives January 8.
    for (int32_t day = 0; day < 31 && U_SUCCESS(*err); day++) {
        ucal_add(calendar, UCAL_DATE, -1, err);
        if (ucal_get(calendar, UCAL_ERA, err) != era)
            break;
    }
    ucal_add(calendar, UCAL_DATE, 1, err);
}

// Probes the first day of successive months until one lies in the era, then steps back by days.
// The outputs hold -1 unless the whole search succeeds, and the month is delivered as 1 to 12.
int32_t GlobalizationNative_GetJapaneseEraStartDate(int32_t era, int32_t* startYear, int32_t* startMonth,
                                                    int32_t* startDay)
{
    *startYear = *startMonth = *startDay = -1;
    UErrorCode err = U_ZERO_ERROR;
    UCalendar* calendar = OpenJapaneseCalendar(&err);
    if (U_FAILURE(err)) {
        if (calendar != nullptr)
            ucal_close(calendar);
        return false;
    }
    ucal_set(calendar, UCAL_ERA, era);
    ucal_set(calendar, UCAL_YEAR, 1);
    // The extended year of ICU's Japanese calendar is the Gregorian year, so year 1 of the Reiwa
    // era gives 2019. It is read before the search moves the calendar, which may carry it into the
    // following year.
    int32_t year = ucal_get(calendar, UCAL_EXTENDED_YEAR, &err);
    ucal_set(calendar, UCAL_MONTH, 0);
    ucal_set(calendar, UCAL_DATE, 1);
    // Thirteen probes, January 1 through January 1 of the next year. The last one is needed for an
    // era that begins after December 1: Showa began on December 25, 1926, and is first met on
    // January 1, 1927.
    for (int32_t month = 0; month <= 12 && U_SUCCESS(err); month++) {
        if (ucal_get(calendar, UCAL_ERA, &err) == era && U_SUCCESS(err)) {
            StepBackToEraStart(calendar, era, &err);
            // ICU counts months from 0.
            int32_t monthOfStart = ucal_get(calendar, UCAL_MONTH, &err) + 1;
            int32_t dayOfStart = ucal_get(calendar, UCAL_DATE, &err);
            ucal_close(calendar);
            if (U_FAILURE(err))
                return false;
            *startYear = year;
            *startMonth = monthOfStart;
            *startDay = dayOfStart;
            return true;
        }
        ucal_add(calendar, UCAL_MONTH, 1, &err);
    }
    ucal_close(calendar);
    return false;
}

// Returns the length without the NUL, or 0 on a failure, a buffer that is too small or an
// identifier with no counterpart. The region chooses among several IANA zones that share one
// Windows zone.
int32_t GlobalizationNative_WindowsIdToIanaId(const UChar* windowsId, const char* region, UChar* ianaId,
                                              int32_t ianaIdLength)
{
    if (windowsId == nullptr || ianaIdLength < 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getTimeZoneIDForWindowsID(windowsId, -1, region, ianaId, ianaIdLength, &status);
    return U_SUCCESS(status) ? length : 0;
}

// The reverse mapping, with the same meaning of 0. It takes no region, since many IANA zones lead
// to one Windows zone.
int32_t GlobalizationNative_IanaIdToWindowsId(const UChar* ianaId, UChar* windowsId, int32_t windowsIdLength)
{
    if (ianaId == nullptr || windowsIdLength < 0)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucal_getWindowsTimeZoneID(ianaId, -1, windowsId, windowsIdLength, &status);
    return U_SUCCESS(status) ? length : 0;
}

// Formats the instant with a pattern that consists only of a zone field, so the output is the name
// itself. An earlier failure in *err makes it a no-op, which lets callers chain calls and check
// once.
static void GetTimeZoneDisplayName_FromPattern(const char* locale, const UChar* timeZoneId, const UChar* pattern,
                                               UChar* result, int32_t resultLength, UErrorCode* err, UDate timestamp)
{
    if (U_FAILURE(*err))
        return;
    UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, locale, timeZoneId, -1, pattern, -1, err);
    if (U_SUCCESS(*err))
        udat_format(format, timestamp, result, resultLength, nullptr, err);
    if (format != nullptr)
        udat_close(format);
}

// Takes the name from the zone's standard or daylight form as chosen by type. Like the pattern
// variant, it leaves result alone when *err already holds a failure.
static void GetTimeZoneDisplayName_FromCalendar(const char* locale, const UChar* timeZoneId,
                                                UCalendarDisplayNameType type, UChar* result, int32_t resultLength,
                                                UErrorCode* err, UDate timestamp)
{
    if (U_FAILURE(*err))
        return;
    UCalendar* calendar = ucal_open(timeZoneId, -1, locale, UCAL_DEFAULT, err);
    if (U_SUCCESS(*err)) {
        ucal_setMillis(calendar, timestamp, err);
        ucal_getTimeZoneDisplayName(calendar, type, locale, result, resultLength, err);
    }
    if (calendar != nullptr)
        ucal_close(calendar);
}

static int32_t GetRawOffset(const char* locale, const UChar* timeZoneId, UDate timestamp, UErrorCode* err)
{
    if (U_FAILURE(*err))
        return 0;
    UCalendar* calendar = ucal_open(timeZoneId, -1, locale, UCAL_DEFAULT, err);
    int32_t offset = 0;
    if (U_SUCCESS(*err)) {
        ucal_setMillis(calendar, timestamp, err);
        // UCAL_ZONE_OFFSET is the offset from UTC in milliseconds without daylight saving time, so
        // zones with and without daylight saving can share it.
        offset = ucal_get(calendar, UCAL_ZONE_OFFSET, err);
    }
    if (calendar != nullptr)
        ucal_close(calendar);
    return offset;
}

// True when a canonical zone with the same raw offset and standard name has a generic name that
// says more than the standard name; that generic name is then copied into result.
static bool TryGenericNameOfSiblingZone(const char* locale, const char* candidate, const UChar* standardName,
                                        int32_t genericLength, UChar* result, int32_t resultLength, UErrorCode* err,
                                        UDate timestamp)
{
    UChar candidateId[64];
    u_charsToUChars_safe(candidate, candidateId, 64, err);
    UChar candidateStandard[256], candidateGeneric[256], candidateLocation[256];
    GetTimeZoneDisplayName_FromCalendar(locale, candidateId, UCAL_STANDARD, candidateStandard, 256, err, timestamp);
    RequireTerminated(err);
    // The standard name is the sign that two zones belong together; an equal offset alone would
    // also join unrelated regions.
    if (U_FAILURE(*err) || u_strcmp(candidateStandard, standardName) != 0)
        return false;
    GetTimeZoneDisplayName_FromPattern(locale, candidateId, GENERIC_PATTERN_UCHAR, candidateGeneric, 256, err,
                                       timestamp);
    RequireTerminated(err);
    // Only a shorter generic name is accepted. Against "Mountain Standard Time" (22 units),
    // "Mountain Time" (13) passes, while a zone whose generic name is again the standard name does
    // not. This also rejects the original zone when the enumeration returns it.
    if (U_FAILURE(*err) || u_strlen(candidateGeneric) >= genericLength)
        return false;
    GetTimeZoneDisplayName_FromPattern(locale, candidateId, GENERIC_LOCATION_PATTERN_UCHAR, candidateLocation, 256,
                                       err, timestamp);
    RequireTerminated(err);
    // A generic name equal to the location name describes only that zone's place, so it would be
    // wrong for the zone being named.
    if (U_FAILURE(*err) || u_strcmp(candidateGeneric, candidateLocation) == 0)
        return false;
    int32_t length = u_strlen(candidateGeneric);
    if (length >= resultLength) {
        *err = U_BUFFER_OVERFLOW_ERROR;
        return false;
    }
    u_strcpy(result, candidateGeneric);
    return true;
}

// When the generic name is only the standard name, looks for a sibling zone whose generic name
// is better.
static void FixupGenericName(const char* locale, const UChar* timeZoneId, UChar* result, int32_t resultLength,
                             UErrorCode* err, UDate timestamp)
{
    UChar standardName[256];
    GetTimeZoneDisplayName_FromCalendar(locale, timeZoneId, UCAL_STANDARD, standardName, 256, err, timestamp);
    RequireTerminated(err);
    // Most of the work is skipped here: a generic name that differs from the standard name is kept
    // as it is.
    if (U_FAILURE(*err) || u_strcmp(result, standardName) != 0)
        return;
    int32_t genericLength = u_strlen(result);
    int32_t rawOffset = GetRawOffset(locale, timeZoneId, timestamp, err);
    if (U_FAILURE(*err))
        return;
    // The raw offset filters the enumeration, so only canonical location zones at that offset are
    // examined.
    UEnumeration* zones = ucal_openTimeZoneIDEnumeration(UCAL_ZONE_TYPE_CANONICAL_LOCATION, nullptr, &rawOffset, err);
    // The first acceptable sibling wins. Without one, result keeps the standard name. A failure on
    // a candidate stays in *err, ends the search and becomes the outcome of the whole call.
    while (U_SUCCESS(*err)) {
        const char* candidate = uenum_next(zones, nullptr, err);
        if (candidate == nullptr)
            break;
        if (TryGenericNameOfSiblingZone(locale, candidate, standardName, genericLength, result, resultLength, err,
                                        timestamp))
            break;
    }
    if (zones != nullptr)
        uenum_close(zones);
}

GlobalizationResultCode GlobalizationNative_GetTimeZoneDisplayName(const UChar* localeName, const UChar* timeZoneId,
                                                                   int32_t type, UChar* result, int32_t resultLength)
{
    UErrorCode err = U_ZERO_ERROR;
    char locale[ULOC_FULLNAME_CAPACITY];
    GetLocale(localeName, locale, ULOC_FULLNAME_CAPACITY, false, &err);
    if (U_FAILURE(err))
        return GetResultCode(err);
    if (timeZoneId == nullptr || resultLength < 0)
        return GlobalizationResultCode_UnknownError;
    // Taken once, so that the name and the sibling names compared with it refer to the same
    // instant.
    UDate timestamp = ucal_getNow();
    switch (type) {
    case TimeZoneDisplayName_Generic:
        GetTimeZoneDisplayName_FromPattern(locale, timeZoneId, GENERIC_PATTERN_UCHAR, result, resultLength, &err,
                                           timestamp);
        // A result without its NUL cannot be compared; the caller hears of the short buffer.
        if (U_SUCCESS(err) && err != U_STRING_NOT_TERMINATED_WARNING)
            FixupGenericName(locale, timeZoneId, result, resultLength, &err, timestamp);
        break;
    case TimeZoneDisplayName_Standard:
    case TimeZoneDisplayName_DaylightSavings:
        GetTimeZoneDisplayName_FromCalendar(locale, timeZoneId,
                                            type == TimeZoneDisplayName_Standard ? UCAL_STANDARD : UCAL_DST, result,
                                            resultLength, &err, timestamp);
        break;
    case TimeZoneDisplayName_GenericLocationName:
        GetTimeZoneDisplayName_FromPattern(locale, timeZoneId, GENERIC_LOCATION_PATTERN_UCHAR, result, resultLength,
                                           &err, timestamp);
        break;
    case TimeZoneDisplayName_ExemplarCity:
        GetTimeZoneDisplayName_FromPattern(locale, timeZoneId, EXEMPLAR_CITY_PATTERN_UCHAR, result, resultLength,
                                           &err, timestamp);
        break;
    default:
        return GlobalizationResultCode_UnknownError;
    }
    return GetResultCode(err);
}
